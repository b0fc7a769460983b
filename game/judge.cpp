#include "game/judge.h"

#include <cstdint>
#include <cstring>

#include "console/keyboard.h"
#include "console/notice.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/sjis.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/play_screen.h"
#include "game/questions.h"
#include "screens/ending.h"
#include "screens/title.h"

static_assert(JUDGE_ALL_CLEAR == ENDING_ALL_CLEAR, "the ending screen knows the all-clear code");

namespace {

// Levels 1 and 2 share their figures; the last level has its own.
constexpr int64_t PRAISE_SECONDS_LV12 = 6;
constexpr int64_t PRAISE_SECONDS_LV3 = 10;
constexpr int64_t LIMIT_SECONDS_LV12 = 12;
constexpr int64_t LIMIT_SECONDS_LV3 = 20;

// The limits and thresholds are these times the scale, in millionths: the
// seconds are whole, so comparing seconds times a million with the figure
// times the scale is exact, where a product of doubles might land a hair
// beside the whole second it means.
constexpr int64_t SCALE_ONE = 1000000;
int64_t giScaleMillionths = SCALE_ONE;

int64_t Elapsed_Millionths() {
    return static_cast<int64_t>(gdElapsed) * SCALE_ONE;
}

void Show_Comment(int64_t liPraiseSeconds) {
    bool lbPraised = Elapsed_Millionths() <= liPraiseSeconds * giScaleMillionths &&
                     (Hooks().Praise == nullptr || Hooks().Praise(Hooks().user));
    const char* lcComment = lbPraised ? SJIS("おみごと！！最短記録です") : SJIS("せいか～い！次行ってみよ");
    Clear_Screen();
    Move_Cursor(COMMENT_COLUMN, COMMENT_ROW);
    Out_Printf("%s", lcComment);
    // The words go with the notice: which of the two it is tells the
    // player how fast the answer was, and a page should not read it back
    // off the screen.
    Console_Notify({NOTICE_SCREEN, NOTICE_SCREEN_COMMENT, lcComment, 0, 0});
    if (Hooks().Comment != nullptr) Hooks().Comment(Hooks().user);
    Wait_Key();
}

}  // namespace

void Set_Time_Scale(int64_t liMillionths) {
    giScaleMillionths = liMillionths;
    // The rules page states the limits in force, rounded up to whole
    // seconds.
    auto Whole_Seconds_Up = [](int64_t liSeconds) {
        return static_cast<int>((liSeconds * giScaleMillionths + SCALE_ONE - 1) / SCALE_ONE);
    };
    Rules_Set_Limits(Whole_Seconds_Up(LIMIT_SECONDS_LV12), Whole_Seconds_Up(LIMIT_SECONDS_LV3));
}

int Check_Answer(const char* lcAnswer) {
    int liResult;
    Cursor_Off();
    if (std::strcmp(lcAnswer, Current_Question()) != 0) {
        // The player keeps editing the same line: nothing on screen changes.
        Console_Notify({NOTICE_WRONG, 0, nullptr, 0, 0});
        Cursor_On();
        return JUDGE_WRONG;
    }
    if (Hooks().Answer_Right != nullptr) Hooks().Answer_Right(Hooks().user);
    if (giLevel < LEVEL_COUNT) {
        Show_Comment(PRAISE_SECONDS_LV12);
        if (giQuestionNo != QUESTIONS_PER_LEVEL) {
            giQuestionNo += 1;
        } else {
            giLevel += 1;
            giQuestionNo = 1;
        }
        liResult = JUDGE_NEXT;
    } else if (giQuestionNo != QUESTIONS_PER_LEVEL) {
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
    int64_t liLimit = giLevel < LEVEL_COUNT ? LIMIT_SECONDS_LV12 : LIMIT_SECONDS_LV3;
    bool lbTimed = Hooks().Timed == nullptr || Hooks().Timed(Hooks().user);
    // The first whole second at or over the limit.
    if (lbTimed && Elapsed_Millionths() >= liLimit * giScaleMillionths) {
        // Drawn over the timer's row without clearing, so the question, the
        // answer and the final count stay in view while the game waits.
        // Beside the count this pass drew (Show_Elapsed's gdElapsed).
        Move_Cursor(Time_Up_Column(static_cast<int>(gdElapsed)), TIME_UP_ROW);
        Out_Printf("%s", SJIS("残念、時間オーバーです！\n"));
        Console_Notify_Screen(NOTICE_SCREEN_TIME_UP);
        Wait_Key();
        liResult = TIME_UP;
    }
    Cursor_On();
    return liResult;
}
