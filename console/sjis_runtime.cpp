// Apart from Cp932_Decode, so that a program that only decodes (through the
// output translator) does not link the encoding table too.
#include "console/cp932.h"

#include "console/sjis.h"

std::string Sjis_From_Utf8(const char* utf8, size_t len) {
    std::string lsOut;
    lsOut.reserve(len);
    for (size_t i = 0; i < len;) {
        size_t liStart = i;
        long cp = Utf8_Next(utf8, len, i);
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
