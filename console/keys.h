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

// A sequence still open after this many bytes is dropped without waiting
// for the rest. Terminals send nothing near this long for a key; the bound
// keeps one that never ends from filling the keyboard's input buffer, which
// holds at least this much, so a long sequence is dropped whole however the
// reads cut it.
constexpr size_t kMaxSequenceBytes = 256;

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
// an input method sends it) and for Alt with a character: one key that is
// none of the game's keys.
constexpr int kForeignCharCode = 0xFF;

// Decodes the first key at buf[0..len). len must be at least 1. waited_ms is
// how long these bytes have waited without more arriving; once it reaches
// kEscapeTimeoutMs an incomplete sequence is decided instead of waiting, so
// DECODE_NEED_MORE never comes back then. Every other answer consumes at
// least one byte.
//
// What comes out:
// - printable ASCII and control bytes are their own codes (Tab 9,
//   Backspace 8 or 127, Ctrl+C 3); CR, LF, CR LF together and the keypad's
//   ESC OM are one Enter (13); NUL is dropped, 0 being a lead code only;
// - the arrow and navigation block, F1..F12 and Shift+Tab in all the forms
//   terminals send, with or without a modifier, as the console's two codes
//   (Ctrl and Alt give the PC keyboard's codes for the navigation block;
//   F keys keep theirs under any modifier); the application keypad as the
//   characters of its keys;
// - a lone ESC, once the time-out has passed, is the Escape key (27); ESC
//   before a key sequence is Alt on that key; ESC and a printable character
//   (Alt+x) is one kForeignCharCode key; ESC before a control byte is
//   Escape, and the control byte is a key of its own;
// - a UTF-8 character is one kForeignCharCode key, ill-formed bytes are
//   dropped;
// - ESC [ row ; column R with a row of 2 or more is DECODE_REPORT;
// - any other well-formed sequence (mouse, focus, paste markers, replies)
//   is dropped whole; one cut short by a byte that cannot belong to it is
//   dropped up to that byte, which is decoded afresh.
Decoded_Key Decode_Key(const unsigned char* buf, size_t len, int waited_ms);
