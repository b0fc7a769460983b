// The one seam between the console layer and the outside world.
//
// The console layer (output buffer, keyboard, clock) never touches a file
// descriptor or the system clock itself: it goes through the functions of the
// platform attached here. Each platform fills this struct in a place of its
// own (console/posix/ for terminals, console/windows/ for the Windows
// console, console/web/ for the browser); the tests attach a scripted
// keyboard, a settable clock and a captured output stream. Nothing above the
// console layer knows which. Every callback is handed the table's user
// pointer first, as a libvterm callback is handed its user data: what the
// platform keeps between calls lives there.
#pragma once

#include <cstddef>
#include <cstdint>

// Input as a platform hands it over, one unit at a time and in the order it
// arrived. A terminal (or a terminal widget) sends bytes, which go through
// the key decoder (console/keys.h); a console that reports key events (the
// Windows console) may hand over key codes already decoded, which have no
// byte form in some cases (the keypad's lead-0 codes with NumLock off); and a
// cursor position report may come either way. A touch keypad's gestures
// (the page's flick input) have no key code at all: they come as units of
// their own, which only the web backend makes.
using Console_Unit = uint32_t;

enum Console_Unit_Kind : uint32_t {
    UNIT_BYTE = 0x00000000u,    // bits 0..7: one input byte
    UNIT_KEY = 0x01000000u,     // bits 0..7: the code, or the lead; 8..15: the second code;
                                // bit 16: a two-code key
    UNIT_REPORT = 0x02000000u,  // bits 0..11: the column, 12..23: the row (1-based)
    UNIT_GESTURE = 0x03000000u, // bits 0..7: the key's code; 8..10: the gesture (GESTURE_*)
};
constexpr uint32_t kUnitKindMask = 0xFF000000u;
constexpr uint32_t kUnitTwoCodes = 0x00010000u;

constexpr Console_Unit Unit_Byte(unsigned char b) {
    return UNIT_BYTE | b;
}
constexpr Console_Unit Unit_Key(int code) {
    return UNIT_KEY | (static_cast<uint32_t>(code) & 0xFFu);
}
constexpr Console_Unit Unit_Key(int lead, int second) {
    return UNIT_KEY | kUnitTwoCodes | (static_cast<uint32_t>(lead) & 0xFFu) |
           ((static_cast<uint32_t>(second) & 0xFFu) << 8);
}
// What a finger did on a key of a touch keypad: lifted where it landed, or
// flicked one way. A flick that slid back to where it started is no
// gesture and is never sent.
constexpr int GESTURE_NONE = 0;  // not a gesture: a key press
constexpr int GESTURE_TAP = 1;
constexpr int GESTURE_LEFT = 2;
constexpr int GESTURE_UP = 3;
constexpr int GESTURE_RIGHT = 4;
constexpr int GESTURE_DOWN = 5;

constexpr Console_Unit Unit_Gesture(int key, int gesture) {
    return UNIT_GESTURE | (static_cast<uint32_t>(key) & 0xFFu) | ((static_cast<uint32_t>(gesture) & 0x7u) << 8);
}
constexpr Console_Unit Unit_Report(int row, int column) {
    return UNIT_REPORT | ((static_cast<uint32_t>(row) & 0xFFFu) << 12) |
           (static_cast<uint32_t>(column) & 0xFFFu);
}

struct Console_Platform {
    // Handed to every callback; the platform's, never looked into here.
    void* user;

    // Receives the game's bytes exactly as drawn (Shift_JIS text and the
    // PC-98 style sequences) whenever the output buffer is flushed.
    void (*Write)(void* user, const char* bytes, size_t len);

    // Waits at most timeout_ms (-1: without limit, 0: not at all) for input
    // and stores what has arrived, at most cap units, in units. Returns the
    // number of units stored, 0 when the time ran out, or -1 when input is
    // gone for good (end of file, hang-up, a closed console). With cap 0
    // there is no room for anything: it sleeps the whole timeout_ms (never
    // -1 then) in the kernel, leaving waiting input where it is, and returns
    // 0. This is the only place where the console layer waits.
    long (*Read)(void* user, Console_Unit* units, size_t cap, int timeout_ms);

    // Milliseconds on a clock that only runs forward at the pace of real
    // time, from an arbitrary start (a monotonic clock): every elapsed time,
    // deadline and time-out is measured on it, so setting the calendar
    // clock moves none of them.
    int64_t (*Now_Ms)(void* user);

    // The calendar: milliseconds since 1970-01-01 UTC, for dates and the
    // random seed only.
    int64_t (*Calendar_Ms)(void* user);

    // Called when Read reported -1: the program cannot go on. The real
    // terminal restores its settings and ends as a hang-up ends a program;
    // tests stop the scripted run by throwing. Must not return.
    void (*Input_Gone)(void* user);

    // Where the game reads a key and waits for it (the title, the rules,
    // the comments, the endings), Ctrl+C is an ordinary key (code 3): the
    // keyboard says so (true) at every such read, and it stays so until the
    // game polls again or waits for the next second (false), where Ctrl+C
    // interrupts the program. Keeping it a key between two reads means a
    // Ctrl+C typed ahead, while the game handles the key before, is still
    // read as a key there. May be null.
    void (*Ctrl_C_Is_Key)(void* user, bool lbKey);

    // Receives each cursor position report that nobody in the console layer
    // asked for (Query_Cursor asks for its own): the platform's own probes
    // are answered this way. May be null; the report is dropped then.
    void (*Unclaimed_Report)(void* user, int row, int column);

    // Receives the game's notices (console/notice.h), which have no byte
    // form. May be null; they are dropped then.
    void (*Notice)(void* user, const struct Console_Notice& notice);
};

struct Console_State;

// Attaches the platform used from now on, and the console layer's state
// that goes with it (console/console_state.h): a fresh one is a console
// that has read, timed and drawn nothing yet. Both must stay valid.
void Console_Attach(const Console_Platform* platform, Console_State* state);

// The attached platform.
const Console_Platform& Console();

// The attached console state, for the console layer's own parts.
Console_State& Console_Now();

// Whether a platform is attached: a program that prints and never takes
// the terminal (--stats) has none, and reads the system's clock itself.
bool Console_Attached();
