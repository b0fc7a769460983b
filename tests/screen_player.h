// What a player reads off the game's screen in the pseudo-terminal, and the
// checks of it that more than one end-to-end test makes.
#pragma once

#include <string>

#include "tests/pty_harness.h"

// UTF-8 text, as the screen shows it, in the game's Shift_JIS (code page
// 932); empty when it does not convert.
std::string Utf8_To_Sjis(const std::string& utf8);

// The question on the top row as the screen shows it, in UTF-8: the
// characters from column 9 (the game's column 10) up to the first empty
// cell.
std::string Question_Utf8(const pty::Pty_Session& s);

// The same question as Shift_JIS, as the game stores it.
std::string Question_On_Screen(const pty::Pty_Session& s);

// The first row of the rules box on the screen, or -1.
int Box_Top(const pty::Pty_Session& s);

// Checks that the rules box on the screen stands aligned: there (a fatal
// failure when not, so call it under ASSERT_NO_FATAL_FAILURE), sixty columns
// wide and sixteen rows high, so that its right corners start on column 58
// of its first and last row. Its first row goes to *top (-1 when there is no
// box), for a test that checks the rows between as well.
void Check_Rules_Box_Corners(const pty::Pty_Session& s, int* top = nullptr);

// Play is on: the level label and a question are drawn and the timer runs.
bool Playing(const pty::Pty_Session& s);
// A practice question is on the screen: 練習 in place of the level, the
// word and the elapsed seconds.
bool Practicing(const pty::Pty_Session& s);

// From the title of a practice run: starts it, answers its first question
// and dismisses the comment, and waits for the next question. A fatal
// failure when a step does not come within timeout_ms; call it under
// ASSERT_NO_FATAL_FAILURE.
void Answer_First_Practice_Question(pty::Pty_Session& s, int timeout_ms);
