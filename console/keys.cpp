// Interim decoder: plain bytes and the four CSI arrows only.
#include "console/keys.h"

Decoded_Key Decode_Key(const unsigned char* buf, size_t len, int waited_ms) {
    Decoded_Key k{DECODE_KEY, 1, {buf[0], 0}, 1, 0, 0};
    if (buf[0] == '\n' || buf[0] == '\r') { k.codes[0] = 13; return k; }
    if (buf[0] != 0x1b) return k;
    if (len < 3) {
        if (waited_ms < kEscapeTimeoutMs) return {DECODE_NEED_MORE, 0, {0, 0}, 0, 0, 0};
        k.codes[0] = 27;
        return k;
    }
    k.consumed = 3;
    k.count = 2;
    k.codes[0] = 224;
    switch (buf[2]) {
        case 'A': k.codes[1] = 72; break;
        case 'B': k.codes[1] = 80; break;
        case 'C': k.codes[1] = 77; break;
        case 'D': k.codes[1] = 75; break;
        default: k.result = DECODE_DROPPED; break;
    }
    return k;
}
