// Decoding what terminals send into the console's key codes.
//
// A pure function over a byte buffer: no I/O, and the time the bytes have
// waited is passed in, so every case (including the escape time-out) can be
// tested without a terminal or a clock.
#pragma once

#include <cstddef>

// How long bytes that may still become a key wait for the rest before they
// are decided. A lone ESC (or ESC ESC) waits kEscapeTimeoutMs and is then
// the Escape key: Esc ends a practice run and must answer at once, and a
// terminal sends the bytes of one key together, so 50 ms is ample on a
// local line. Once a sequence has begun (ESC [ or ESC O, with or without
// the ESC of Alt in front) it is no Escape any more, and a slow link (ssh
// over a busy network, a serial line) may well split it, so it waits
// kSequenceTimeoutMs for the rest; then it is dropped. A UTF-8 character
// cut short keeps the short wait.
constexpr int kEscapeTimeoutMs = 50;
constexpr int kSequenceTimeoutMs = 500;

// A sequence whose final byte is not among its first kMaxSequenceBytes
// bytes is overlong: it is dropped at that many bytes without waiting for
// the rest, and the rest, when it comes, is no key either (see
// Skip_Sequence_Tail). Terminals send nothing near this long for a key; the
// bound keeps one that never ends from filling the keyboard's input buffer,
// which holds at least this much, so how the reads cut a long sequence does
// not change what it gives.
constexpr size_t kMaxSequenceBytes = 256;

// What is still to come of a sequence dropped as overlong, and what its
// remaining bytes look like: a CSI's parameter and intermediate bytes
// (0x20..0x3F) up to its final byte (0x40..0x7E), or an SS3's modifier
// digits ('0'..';') up to the one character it shifts (0x20..0x7E).
enum Sequence_Tail {
    TAIL_NONE,
    TAIL_CSI,
    TAIL_SS3,
};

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
    // DECODE_NEED_MORE: the waited time at which these bytes are decided,
    // kEscapeTimeoutMs or kSequenceTimeoutMs.
    int decide_at_ms;
    // DECODE_DROPPED: an overlong sequence whose rest is still to come and
    // is to be discarded with Skip_Sequence_Tail; TAIL_NONE otherwise.
    Sequence_Tail tail;
};

// The code given for a character typed outside ASCII (a UTF-8 character, as
// an input method sends it) and for Alt with a character: one key that is
// none of the game's keys.
constexpr int kForeignCharCode = 0xFF;

// Decodes the first key at buf[0..len). len must be at least 1. waited_ms is
// how long these bytes have waited without more arriving; once it reaches
// the answer's decide_at_ms (kEscapeTimeoutMs for a lone ESC or a UTF-8
// character cut short, kSequenceTimeoutMs for a begun sequence) the bytes
// are decided instead of waiting, so DECODE_NEED_MORE never comes back at
// kSequenceTimeoutMs or later. Every other answer consumes at least one
// byte.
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
// - a lone ESC, once its short time-out has passed, is the Escape key (27); ESC
//   before a key sequence is Alt on that key; ESC and a printable character
//   (Alt+x) is one kForeignCharCode key; ESC before a control byte is
//   Escape, and the control byte is a key of its own;
// - a UTF-8 character is one kForeignCharCode key, ill-formed bytes are
//   dropped;
// - ESC [ row ; column R with a row of 2 or more is DECODE_REPORT;
// - any other well-formed sequence (mouse, focus, paste markers, replies)
//   is dropped whole; one cut short by a byte that cannot belong to it is
//   dropped up to that byte, which is decoded afresh; one still open at its
//   time-out is dropped, and what comes later is decoded afresh;
// - an overlong sequence is dropped at kMaxSequenceBytes bytes with its
//   tail set, whether or not its final byte is already in the buffer.
Decoded_Key Decode_Key(const unsigned char* buf, size_t len, int waited_ms);

struct Skipped_Tail {
    size_t consumed;  // bytes of the buffer that belong to the tail
    bool ended;       // the tail is over: its final byte was among them, or
                      // buf[consumed] cannot belong to it and is decoded afresh
};

// Discards the rest of a sequence that Decode_Key dropped as overlong, from
// buf[0..len) (len may be 0): its continuation bytes up to and including
// its final byte. Without the end in the buffer everything is consumed and
// the caller goes on skipping in the bytes that come next; a byte that
// cannot belong to the sequence (a control byte, ESC, a byte above 0x7E)
// ends the skip before it, as it cuts any sequence short. A caller that
// sees no byte for kSequenceTimeoutMs stops skipping: the sequence was cut
// short by the time-out.
Skipped_Tail Skip_Sequence_Tail(Sequence_Tail tail, const unsigned char* buf, size_t len);

// What Decode_Keys hands its caller as it goes, each with the caller's user
// pointer; any of them may be null.
struct Key_Callbacks {
    // Asked before each key is decoded: false stops the loop there, the rest
    // left undecoded (the caller has no room for the codes a key may give).
    // Not asked before a tail is skipped: that gives no codes.
    bool (*has_room)(void* user);
    // Each answer of Decode_Key but DECODE_NEED_MORE, and the bytes it was
    // given, buf[0..len).
    void (*decided)(void* user, const Decoded_Key& key, const unsigned char* buf, size_t len);
    // Each skip of an overlong sequence's tail, and the bytes it was given.
    void (*skipped)(void* user, const Skipped_Tail& skip, const unsigned char* buf, size_t len);
};

struct Decoded_Run {
    size_t consumed;  // bytes from the front decided, dropped or skipped
    // Stopped at bytes that begin a key not complete yet: pending is
    // Decode_Key's DECODE_NEED_MORE answer for buf[consumed..len).
    bool waiting;
    Decoded_Key pending;
    // Stopped at a final CR kept for its LF (hold_final_cr).
    bool held_cr;
};

// Decodes buf[0..len) key after key, all of it waited_ms old, as far as it
// can be decided: until the bytes left begin a key that waits for more, the
// caller has no room, or all is done. *tail is the overlong sequence whose
// rest is still being discarded, carried from one call to the next; it is
// set when one is dropped and cleared when its tail ends. With
// hold_final_cr a CR that is the last byte stays undecoded: the LF that
// makes CR LF one Enter may still be on its way (the read that brought it
// filled all the room it had).
Decoded_Run Decode_Keys(Sequence_Tail* tail, const unsigned char* buf, size_t len, int waited_ms,
                        bool hold_final_cr, const Key_Callbacks& callbacks, void* user);
