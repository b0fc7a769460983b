// The line above the practice tutor that names the kana the question aims
// at (the weakest kana in play) and where the player stands with it.
#pragma once

#include <cstdint>

// Row 2 of the play screen from column 40: the rows 0 and 1 share the
// terminal's first line, and the keypad starts on row 3.
constexpr int FOCUS_LINE_ROW = 2;
constexpr int FOCUS_LINE_COLUMN = 40;

// Draws "ねらい か" and, for a kana seen before, its time a press and the
// share of its occurrences that slipped (liSeen 0: that it is new), padded
// so that a shorter line wipes out a longer one. lcKana null: a blank line.
// Leaves the cursor display off.
void Focus_Line(const char* lcKana, int64_t liSeen, double lfMsPerPress, double lfSlips);
