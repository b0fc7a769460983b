#include "game/judge.h"

#include <cstring>

#include "console/keyboard.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/sjis.h"
#include "game/game_state.h"
#include "game/questions.h"
#include "screens/ending.h"

static_assert(JUDGE_ALL_CLEAR == ENDING_ALL_CLEAR, "the ending screen knows the all-clear code");

namespace {

constexpr double PRAISE_SECONDS_LV12 = 6.0;
constexpr double PRAISE_SECONDS_LV3 = 10.0;
constexpr double LIMIT_SECONDS_LV12 = 12.0;
constexpr double LIMIT_SECONDS_LV3 = 20.0;

void Show_Comment(double ldPraiseSeconds) {
    const char* lcComment = gdElapsed <= ldPraiseSeconds ? SJIS("おみごと！！最短記録です")
                                                         : SJIS("せいか～い！次行ってみよ");
    Clear_Screen();
    Move_Cursor(3, 3);
    Out_Printf("%s", lcComment);
    Wait_Key();
}

}  // namespace

int Check_Answer(const char* lcAnswer) {
    int liResult;
    Cursor_Off();
    if (std::strcmp(lcAnswer, Question_Text(giLevel, giQuestionIndex)) != 0) {
        // The player keeps editing the same line: nothing on screen changes.
        Cursor_On();
        return JUDGE_WRONG;
    }
    if (giLevel < 3) {
        Show_Comment(PRAISE_SECONDS_LV12);
        if (giQuestionNo != 10) {
            giQuestionNo += 1;
        } else {
            giLevel += 1;
            giQuestionNo = 1;
        }
        liResult = JUDGE_NEXT;
    } else if (giQuestionNo != 10) {
        Show_Comment(PRAISE_SECONDS_LV3);
        giQuestionNo += 1;
        liResult = JUDGE_NEXT;
    } else {
        // The last answer of the game goes straight to the ending screen.
        liResult = JUDGE_ALL_CLEAR;
    }
    Clear_Screen();
    Cursor_On();
    return liResult;
}

int Check_Time_Limit() {
    int liResult = TIME_OK;
    Cursor_Off();
    double ldLimit = giLevel < 3 ? LIMIT_SECONDS_LV12 : LIMIT_SECONDS_LV3;
    if (gdElapsed >= ldLimit) {
        // Drawn over the timer's row without clearing, so the question, the
        // answer and the final count stay in view while the game waits.
        Move_Cursor(10, 5);
        Out_Printf("%s", SJIS("残念、時間オーバーです！\n"));
        Wait_Key();
        liResult = TIME_UP;
    }
    Cursor_On();
    return liResult;
}
