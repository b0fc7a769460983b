// The console layer's own state between calls, in one struct: what the
// keyboard has read and not handed out yet, where the clock read last, and
// what is drawn and not written yet. It is attached with the platform
// (Console_Attach), so a test makes a fresh one, a console that has read,
// timed and drawn nothing, instead of resetting each part of a shared one.
//
// Plain data that needs no destructor: a flush during exit, after static
// destructors, still finds the output buffer whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <type_traits>

#include "console/keys.h"

// Raw bytes from the platform not yet decoded. Room for the longest sequence
// the decoder keeps open, with the ESC that makes it an Alt key in front: a
// buffer full of an open sequence could otherwise neither take the byte
// that decides it nor be decided before its time-out.
constexpr size_t KEYBOARD_INPUT_CAPACITY = kMaxSequenceBytes + 1;

// Decoded key codes not yet handed out: the held second code of a two-code
// key, and keys that arrived together (a paste, a fast typist).
constexpr int KEYBOARD_CODE_CAPACITY = 512;

struct Keyboard_State {
    unsigned char lcInput[KEYBOARD_INPUT_CAPACITY];
    size_t liInputLen = 0;
    int64_t ltLastArrivalMs = 0;  // when the newest of those bytes came in
    // The waited time at which the bytes left undecoded are decided, as the
    // decoder last said (a lone ESC waits less than a begun sequence). The
    // short one when it has not said: a wait that ends too early only
    // decodes once more.
    int liDecideAtMs = kEscapeTimeoutMs;
    // The rest of an overlong sequence the decoder dropped, still to be
    // discarded as it arrives, so that none of its bytes become keys.
    Sequence_Tail lTail = TAIL_NONE;

    // The codes, a ring; a held second code carries a mark of its own
    // (console/keyboard.cpp), since only it is handed out by _getche
    // without waiting and without echo.
    int liCodes[KEYBOARD_CODE_CAPACITY];
    int liCodeHead = 0;
    int liCodeCount = 0;
    // Counts every code ever queued, so that a wait can tell new input from
    // codes that were already waiting.
    unsigned liCodesQueued = 0;

    // Cursor position reports the game asked for (Query_Cursor) and has
    // not got.
    int liGameReports = 0;

    // Set by a _kbhit that found nothing, cleared by every read and taken
    // by the clock (Keyboard_Take_Idle_Mark).
    bool lbIdleMark = false;

    // Set by a _kbhit that found a key, cleared by every read: the read that
    // follows takes a key play found waiting, and leaves the Ctrl+C mode as
    // play's poll set it (no mode switch for every key of play).
    bool lbPolledKey = false;
};

struct Clock_State {
    // The whole second Clock_Time read last.
    time_t ltLastRead = 0;
    // Where within a millisecond second the whole seconds of Clock_Time
    // turn over: 0 until Clock_Count_Seconds_From moves it.
    int64_t ltPhaseMs = 0;
};

// Large enough for any screen the game draws (the rules page is the largest,
// under 3 KiB); a fuller buffer is flushed early rather than grown.
constexpr size_t OUTPUT_BUFFER_CAPACITY = 16384;

struct Output_Buffer {
    char lcBytes[OUTPUT_BUFFER_CAPACITY];
    size_t liUsed = 0;
};

struct Console_State {
    Keyboard_State lsKeyboard;
    Clock_State lsClock;
    Output_Buffer lsOutput;
};

static_assert(std::is_trivially_destructible<Console_State>::value,
              "the console's state outlives static destructors");
