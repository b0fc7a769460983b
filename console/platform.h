// The one seam between the console layer and the outside world.
//
// The console layer (output buffer, keyboard, clock) never touches a file
// descriptor or the system clock itself: it goes through the functions of the
// platform attached here. The program attaches the real terminal
// (terminal.cpp); the tests attach a scripted keyboard, a settable clock and a
// captured output stream. Nothing above the console layer knows which.
#pragma once

#include <cstddef>
#include <cstdint>

struct Console_Platform {
    // Receives the game's bytes exactly as drawn (Shift_JIS text and the
    // PC-98 style sequences) whenever the output buffer is flushed.
    void (*Write)(const char* bytes, size_t len);

    // Waits at most timeout_ms (-1: without limit, 0: not at all) for input
    // and reads what has arrived into buf. Returns the number of bytes read,
    // 0 when the time ran out, or -1 when input is gone for good (end of
    // file, hang-up, a closed terminal).
    long (*Read)(unsigned char* buf, size_t cap, int timeout_ms);

    // Wall clock: milliseconds since 1970-01-01 UTC.
    int64_t (*Now_Ms)();

    // Sleeps in the kernel until Now_Ms() has reached the given value.
    void (*Sleep_Until_Ms)(int64_t when_ms);

    // Called when Read reported -1: the program cannot go on. The real
    // terminal restores its settings and ends as a hang-up ends a program;
    // tests stop the scripted run by throwing. Must not return.
    void (*Input_Gone)();

    // Bracket a key read that has to block. Only inside such a read is
    // Ctrl+C an ordinary key (code 3); everywhere else it interrupts the
    // program. May be null.
    void (*Block_Begin)();
    void (*Block_End)();

    // Receives the cursor position report that answers the terminal's width
    // probe (see Keyboard_Expect_Report). May be null.
    void (*Probe_Reply)(int row, int column);
};

// Attaches the platform used from now on. The pointer must stay valid.
void Console_Attach(const Console_Platform* platform);

// The attached platform.
const Console_Platform& Console();
