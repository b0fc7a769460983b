// What a player reads off the game's screen in the pseudo-terminal.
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

// Play is on: the level label and a question are drawn and the timer runs.
bool Playing(const pty::Pty_Session& s);
