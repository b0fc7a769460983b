// Judging a confirmed answer, the level progression, and the time limit of
// a question.
#pragma once

#include <cstdint>

// Every time limit and both praise thresholds times liMillionths / 10^6 (a
// player who needs more time; 1000000, the game's own, until set), and the
// rules page's limits with them.
void Set_Time_Scale(int64_t liMillionths);

// Compares the text of lcAnswer with the current question. Wrong: returns
// JUDGE_WRONG and leaves the screen alone. Right: shows the comment for the
// time taken on a cleared screen, waits for a key and moves on to the next
// question or level (JUDGE_NEXT); the tenth answer of level 3 shows nothing
// and returns JUDGE_ALL_CLEAR.
int Check_Answer(const char* lcAnswer);

// TIME_OK while gdElapsed is below the level's limit; at the limit shows the
// time-up message on the timer's row, waits for a key and returns TIME_UP.
int Check_Time_Limit();
