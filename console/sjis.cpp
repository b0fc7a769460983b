#include "console/sjis.h"

std::string Sjis_From_Utf8(const char* utf8, size_t len) {
    std::string lsOut;
    lsOut.reserve(len);
    for (size_t i = 0; i < len;) {
        size_t liStart = i;
        long cp = sjis_detail::Utf8_Next(utf8, len, i);
        if (cp < 0) {
            lsOut.push_back(utf8[i++]);
            continue;
        }
        long code = sjis_detail::Cp932_Encode(cp);
        if (code < 0) {
            lsOut.append(utf8 + liStart, i - liStart);
        } else {
            if (code >= 0x100) lsOut.push_back(static_cast<char>(code >> 8));
            lsOut.push_back(static_cast<char>(code & 0xFF));
        }
    }
    return lsOut;
}

std::string Sjis_From_Utf8(const std::string& utf8) {
    return Sjis_From_Utf8(utf8.data(), utf8.size());
}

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
