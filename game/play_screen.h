// The play screen and the shape of a game, named once.
//
// Positions are (column, row) as Move_Cursor takes them; column 0 and
// column 1 name the same cell, so the game's column 3 is the terminal's.
#pragma once

constexpr int LEVEL_LABEL_COLUMN = 0;  // "レベル%d"
constexpr int LEVEL_LABEL_ROW = 0;
constexpr int QUESTION_COLUMN = 10;
constexpr int QUESTION_ROW = 0;
constexpr int ANSWER_COLUMN = 3;  // slot i at column ANSWER_COLUMN + 2i
constexpr int ANSWER_ROW = 3;
constexpr int ANSWER_BLANK_LAST_COLUMN = 23;  // the line's redraw blanks columns 3..23
constexpr int ELAPSED_COLUMN = 0;             // "%2.0d秒経過"
constexpr int ELAPSED_ROW = 5;
constexpr int TIME_UP_COLUMN = 10;  // drawn over the timer's row
constexpr int TIME_UP_ROW = 5;
constexpr int COMMENT_COLUMN = 3;  // on a cleared screen
constexpr int COMMENT_ROW = 3;

// Three levels of ten questions each; the thirtieth right answer ends the
// game.
constexpr int LEVEL_COUNT = 3;
constexpr int QUESTIONS_PER_LEVEL = 10;

constexpr int Slot_Column(int liSlot) {
    return ANSWER_COLUMN + 2 * liSlot;
}
