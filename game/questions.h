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

// Draws the level label and a question of giLevel picked at random into
// giQuestionIndex, with the cursor display off while drawing.
void Show_Question();
