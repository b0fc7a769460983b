// The question bank and the question on the top row of the play screen.
#pragma once

#include "console/sjis.h"

// Ten fixed-width entries a level, each exactly the level's number of
// two-byte Shift_JIS characters (3, 5 and 10) and a NUL; entry i starts at
// byte i times the width.
constexpr int QUESTION_COUNT = 10;
constexpr int QUESTION_WIDTH_LV1 = 7;
constexpr int QUESTION_WIDTH_LV2 = 11;
constexpr int QUESTION_WIDTH_LV3 = 21;

extern const Sjis_Array<QUESTION_COUNT * QUESTION_WIDTH_LV1> gcQuestionLv1;
extern const Sjis_Array<QUESTION_COUNT * QUESTION_WIDTH_LV2> gcQuestionLv2;
extern const Sjis_Array<QUESTION_COUNT * QUESTION_WIDTH_LV3> gcQuestionLv3;

// Entry liIndex of level liLevel's table (level 3's for any level above 2).
const char* Question_Text(int liLevel, int liIndex);

// Draws the level label and the next question of giLevel, with the cursor
// display off while drawing. The question is one of the bank's, picked at
// random into giQuestionIndex, unless the attached hooks give their own
// (game/game_hooks.h).
void Show_Question();

// The question on the screen, as the judge compares the answer with it.
const char* Current_Question();

// Forgets a question the hooks gave: the bank's entry giQuestionIndex of
// giLevel is the current question again.
void Question_Reset();
