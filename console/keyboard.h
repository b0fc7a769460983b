// The console keyboard: one key press gives one key code.
//
// Keys with a character give its code ('0'..'9', '*', '-', letters, 13 for
// Enter). Keys without one give two codes in a row, a lead code (224 for the
// arrow and navigation block, F11 and F12; 0 for F1..F10 and Alt
// combinations) and a second code, which is held back and handed out by the
// next read of any kind. What the platform delivers comes either as bytes,
// decoded here from the terminal's escape sequences (console/keys.h), or as
// key codes already decoded (console/platform.h).
#pragma once

#include <cstdint>

// The three reads keep the console's own names, in the project's
// namespace: a C run-time library may declare functions of these names at
// global scope (<conio.h> under MinGW, which some system headers pull in),
// where a leading underscore is the library's; within a namespace it is
// free.
namespace rumpo {

// Non-zero when a key code is waiting, a held second code included. Consumes
// nothing and never waits.
int _kbhit();

// Blocks until a key is there and returns its code (0..255) without echo; for
// a two-code key returns the lead code and holds the second. A held code is
// returned at once. Ctrl+C is the key 3 here, and stays a key until the
// next _kbhit or one-second wait.
int _getch();

// Meant right after _getch returned 224: returns the held second code at once
// without echo; with nothing held it waits for a key and echoes it.
int _getche();

}  // namespace rumpo

// A touch keypad's gesture (console/platform.h) waits among the key codes,
// in the order it came. When the code next in line (the one _kbhit found)
// is a gesture's, takes it, stores its key's code in lcKey and returns the
// gesture (GESTURE_TAP..GESTURE_DOWN); otherwise takes nothing and returns
// GESTURE_NONE. A read that does not ask this (a screen that waits for any
// key) gets a gesture as its key's code from _getch.
int Take_Gesture(char* lcKey);

// The game waits for no key now (it polls, or waits for a second): from
// here on Ctrl+C interrupts the program, until the next _getch makes it a
// key again (console/platform.h). _kbhit calls it itself.
void Keyboard_Ctrl_C_Interrupts();

// Reads one key code and throws it away.
void Wait_Key();

// The one place where the console layer waits. Flushes everything drawn,
// then sleeps in the kernel until new input has been decoded into key codes
// or the wall clock reaches deadline_ms (-1: no deadline), whichever comes
// first. What arrives is kept for the reads above, not handed out. Codes
// already waiting do not end the wait, and with no room left for input it
// sleeps to the deadline. Returns true when new codes arrived.
bool Keyboard_Wait(int64_t deadline_ms);

// True when the last keyboard call was a _kbhit that found nothing, and
// clears that mark: a polling loop may sleep before its next clock reading
// (Clock_Time) instead of repeating a pass that would find nothing new.
bool Keyboard_Take_Idle_Mark();

// The next cursor position report from the terminal is the game's own
// (Query_Cursor): hand its bytes out as key codes. Every other report goes
// to the platform's Unclaimed_Report.
void Keyboard_Expect_Report();
