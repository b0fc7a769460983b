#include "console/cp932.h"

#include "console/cp932_table.h"
#include "console/utf8.h"

bool Cp932_Decode(unsigned char lead, unsigned char trail, char32_t* cp) {
    unsigned liCode = static_cast<unsigned>(lead) << 8 | trail;
    size_t liLow = 0;
    size_t liHigh = sizeof kCp932ToUnicode / sizeof kCp932ToUnicode[0];
    while (liLow < liHigh) {
        size_t liMid = (liLow + liHigh) / 2;
        if (kCp932ToUnicode[liMid][0] < liCode) {
            liLow = liMid + 1;
        } else if (kCp932ToUnicode[liMid][0] > liCode) {
            liHigh = liMid;
        } else {
            *cp = kCp932ToUnicode[liMid][1];
            return true;
        }
    }
    return false;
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
