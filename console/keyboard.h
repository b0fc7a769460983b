// The console keyboard: one key press gives one key code.
//
// Keys with a character give its code ('0'..'9', '*', '-', letters, 13 for
// Enter). Keys without one give two codes in a row, a lead code (224 for the
// arrow and navigation block, F11 and F12; 0 for F1..F10 and Alt
// combinations) and a second code, which is held back and handed out by the
// next read of any kind. The terminal's escape sequences are decoded into
// these codes (console/keys.h).
#pragma once

// Non-zero when a key code is waiting, a held second code included. Consumes
// nothing and never waits. A key test that finds nothing lets the next
// clock reading sleep instead (see Keyboard_Idle_Wait).
int _kbhit();

// Blocks until a key is there and returns its code (0..255) without echo; for
// a two-code key returns the lead code and holds the second. A held code is
// returned at once. Inside a blocked read Ctrl+C is the key 3.
int _getch();

// Meant right after _getch returned 224: returns the held second code at once
// without echo; with nothing held it waits for a key and echoes it.
int _getche();

// Reads one key code and throws it away.
void Wait_Key();

// Called by Clock_Time before it reads the clock. When the last keyboard
// call was a _kbhit that found nothing and the clock still shows the second
// it showed then, sleeps in the kernel until a key arrives or that second
// ends. A polling loop (read the clock, draw, test for a key, test the
// time) thus sleeps between its passes exactly where a loop that never
// slept would only repeat the same pass: it wakes for each key and once a
// second, and the pass it wakes reads the new second and tests it at once.
void Keyboard_Idle_Wait();

// The next cursor position report from the terminal is the game's own
// (Query_Cursor): hand its bytes out as key codes instead of dropping it.
void Keyboard_Expect_Report();

// The next cursor position report answers the terminal backend's width
// probe: pass it to Console().Probe_Reply and keep it from the game.
void Keyboard_Expect_Probe();

// Forgets held codes, buffered input and expected reports (a fresh start for
// tests).
void Keyboard_Reset();
