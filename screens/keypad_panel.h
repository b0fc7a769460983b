// The practice tutor: a phone keypad in the right half of the play screen
// (columns 40 and beyond, clear of everything else the play screen shows),
// with the key the next press needs highlighted and a line that says what
// to press.
#pragma once

// What the next press is.
constexpr int PANEL_KEY = 0;        // lcKey, liCount times, for the character lcKana
constexpr int PANEL_AGAIN = 1;      // lcKey liCount times more: the run goes on to lcKana
constexpr int PANEL_SAME_KEY = 2;   // Right first: lcKana is on the key of the kana before it
constexpr int PANEL_RIGHT = 3;      // Right, to where the next character goes
constexpr int PANEL_LEFT = 4;       // Left, back to a wrong character or to where one goes
constexpr int PANEL_DELETE = 5;     // '-': the character under the cursor is wrong
constexpr int PANEL_ENTER = 6;      // Enter: the answer is complete
constexpr int PANEL_ENTER_FIRST = 7;  // Enter, judged wrong, so that Left moves again
constexpr int PANEL_ENTER_COMMIT = 8;  // Enter, judged wrong, to commit the pending kana where it stands

// Draws the whole panel with the cursor display off. Leaves the cursor
// where the panel ended and the display off: the caller puts it back.
// lcKey matters for PANEL_KEY and PANEL_AGAIN, lcKana (a Shift_JIS
// character, or null) for the hints that name the next character.
void Keypad_Panel(int liHint, char lcKey, int liCount, const char* lcKana);

// The same panel for flick input: the hint names the way to flick lcKey
// (console/platform.h GESTURE_*) instead of a number of presses, for
// PANEL_KEY; the other hints are the same.
void Keypad_Panel_Gesture(int liHint, char lcKey, int liGesture, const char* lcKana);

// The keys as a PC's numeric keypad has them (/ * - on top, then 7 8 9,
// 4 5 6, 1 2 3, and 0 at the bottom left: a row more than the phone's,
// which still ends above the hint) when lbPc, else as a phone's (1 2 3 on
// top, * 0 - at the bottom), which is where the panel starts.
void Keypad_Panel_Layout(bool lbPc);
