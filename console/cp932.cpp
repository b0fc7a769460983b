#include "console/cp932.h"

#include <cstdint>

#include "console/cp932_table.h"
#include "console/utf8.h"

bool Cp932_Decode(unsigned char lead, unsigned char trail, char32_t* cp) {
    unsigned liCode = static_cast<unsigned>(lead) << 8 | trail;
    // The last run that starts at or before the code; only codes that decode
    // are in a run, so bytes that are no code fall between runs or before
    // the first.
    size_t liLow = 0;
    size_t liHigh = sizeof kCp932DecodeRuns / sizeof kCp932DecodeRuns[0];
    while (liLow < liHigh) {
        size_t liMid = (liLow + liHigh) / 2;
        if (kCp932DecodeRuns[liMid][0] <= liCode) {
            liLow = liMid + 1;
        } else {
            liHigh = liMid;
        }
    }
    if (liLow == 0) return false;
    const std::uint16_t(&lsRun)[4] = kCp932DecodeRuns[liLow - 1];
    unsigned liOffset = liCode - lsRun[0];
    if (liOffset >= lsRun[1]) return false;
    *cp = lsRun[2] != 0 ? static_cast<char32_t>(lsRun[3] + liOffset) : kCp932DecodeColumn[lsRun[3] + liOffset];
    return true;
}

std::string Utf8_From_Sjis(const char* sjis) {
    std::string lsOut;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(sjis);
    while (*p != 0) {
        char32_t cp = 0;
        if (*p < 0x80) {
            lsOut.push_back(static_cast<char>(*p++));
            continue;
        }
        if (p[1] != 0 && Cp932_Decode(p[0], p[1], &cp)) {
            char lcUtf8[4];
            lsOut.append(lcUtf8, Utf8_Encode(cp, lcUtf8));
            p += 2;
            continue;
        }
        lsOut.push_back('?');
        p += p[1] != 0 ? 2 : 1;
    }
    return lsOut;
}
