#include "console/cp932.h"

#include "console/cp932_table.h"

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
