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
constexpr int ELAPSED_DIGITS = 2;             // the count's columns, which the game's limits fill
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

// Where the time-up message starts when the timer shows liSecs. The game's
// own limits (20 seconds at most) keep the count to its two columns and the
// message at TIME_UP_COLUMN, one blank cell after the timer; a limit made
// longer (Set_Time_Scale) reaches three digits, and the message moves right
// by the digits beyond two, so that the blank still parts them.
constexpr int Time_Up_Column(int liSecs) {
    int liDigits = 1;
    for (int liRest = liSecs; liRest >= 10; liRest /= 10) ++liDigits;
    return liDigits > ELAPSED_DIGITS ? TIME_UP_COLUMN + liDigits - ELAPSED_DIGITS : TIME_UP_COLUMN;
}
