// Decoding what terminals send into the console's key codes.
//
// A pure function over a byte buffer: no I/O, and the time the bytes have
// waited is passed in, so every case (including the escape time-out) can be
// tested without a terminal or a clock.
#pragma once

#include <cstddef>

// How long a sequence cut short may wait for the rest of its bytes before it
// is decided: a lone ESC is then the Escape key, anything else is dropped.
constexpr int kEscapeTimeoutMs = 50;

enum Decode_Result {
    DECODE_NEED_MORE,  // the bytes begin a sequence that is not complete yet
    DECODE_KEY,        // one key: codes[0..count-1]
    DECODE_REPORT,     // a cursor position report ESC [ row ; column R
    DECODE_DROPPED,    // bytes that are no key (unknown or malformed): drop them
};

struct Decoded_Key {
    Decode_Result result;
    size_t consumed;  // bytes of the buffer taken; 0 only with DECODE_NEED_MORE
    int codes[2];     // DECODE_KEY: the code, or the lead and the second code
    int count;        // DECODE_KEY: 1 or 2
    int row;          // DECODE_REPORT
    int column;       // DECODE_REPORT
};

// The code given for a character typed outside ASCII (a UTF-8 character, as
// an input method sends it): one key that is none of the game's keys.
constexpr int kForeignCharCode = 0xFF;

// Decodes the first key at buf[0..len). len must be at least 1. waited_ms is
// how long these bytes have waited without more arriving; once it reaches
// kEscapeTimeoutMs an incomplete sequence is decided instead of waiting.
Decoded_Key Decode_Key(const unsigned char* buf, size_t len, int waited_ms);
