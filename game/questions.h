// The question bank and the question on the top row of the play screen.
#pragma once

// Ten fixed-width entries a level, each exactly the level's number of
// two-byte Shift_JIS characters (3, 5 and 10) and a NUL.
constexpr int QUESTION_COUNT = 10;
constexpr int QUESTION_WIDTH_LV1 = 7;
constexpr int QUESTION_WIDTH_LV2 = 11;
constexpr int QUESTION_WIDTH_LV3 = 21;

extern const char gcQuestionLv1[QUESTION_COUNT][QUESTION_WIDTH_LV1];
extern const char gcQuestionLv2[QUESTION_COUNT][QUESTION_WIDTH_LV2];
extern const char gcQuestionLv3[QUESTION_COUNT][QUESTION_WIDTH_LV3];

// Entry liIndex of level liLevel's table (level 3's for any level above 2).
const char* Question_Text(int liLevel, int liIndex);

// Draws the level label and a question of giLevel picked at random into
// giQuestionIndex, with the cursor display off while drawing.
void Show_Question();
