#include "game/game_loop.h"

#include <cstdlib>
#include <ctime>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/output.h"
#include "console/platform.h"
#include "console/screen.h"
#include "console/sjis.h"
#include "game/editor.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/judge.h"
#include "game/play_screen.h"
#include "game/questions.h"
#include "screens/countdown.h"
#include "screens/ending.h"
#include "screens/title.h"

namespace {

constexpr char KEY_EXTENDED = static_cast<char>(224);

}  // namespace

void Show_Elapsed() {
    Clock_Time(&gtNowTime);
    gdElapsed = difftime(gtNowTime, gtStartTime);
    int liSecs = static_cast<int>(gdElapsed);
    Cursor_Off();
    Move_Cursor(ELAPSED_COLUMN, ELAPSED_ROW);
    // Precision 0: no digit at all for 0 seconds, just the two columns,
    // unless an embedder wants the 0 shown.
    bool lbZeroShown = Hooks().Timer_Shows_Zero != nullptr && Hooks().Timer_Shows_Zero(Hooks().user);
    Out_Printf(lbZeroShown ? SJIS("%2d秒経過") : SJIS("%2.0d秒経過"), liSecs);
    Move_To_Cursor_Slot();
    Cursor_On();
}

void Read_Edit_Input(Edit_State& state) {
    state.liGesture = Take_Gesture(&state.lcKey);
    if (state.liGesture != GESTURE_NONE) return;
    state.lcKey = static_cast<char>(rumpo::_getch());
    if (state.lcKey == KEY_EXTENDED) state.lcKey = static_cast<char>(rumpo::_getche());
}

int Rumpo_Main() {
    // Value-initialised: an empty line and candidate, no run, EDIT_TYPING.
    Edit_State lsEdit = {};
    int liResult = 0;
    const Game_Hooks& lsHooks = Hooks();

    srand(static_cast<unsigned>(Clock_Calendar_Seconds()));
    giLevel = 1;
    giCursorSlot = 0;
    giQuestionNo = 1;
    Start_Gamen();
    Countdown_Screen();
    Show_Question();

    for (;;) {
        // Keys pressed during this pause wait and are read by the first
        // passes; the question's clock starts after it.
        if (lsHooks.Opening_Pause == nullptr || lsHooks.Opening_Pause(lsHooks.user)) {
            Wait_One_Second();
        } else {
            // No pause to put the start on a second: the seconds are
            // counted from the start itself, or the timer would turn to 1
            // at the next second of the clock, however soon that comes.
            Clock_Count_Seconds_From(Clock_Now_Ms());
        }
        Move_To_Cursor_Slot();
        Clock_Time(&gtStartTime);
        if (lsHooks.Question_Start != nullptr) lsHooks.Question_Start(lsHooks.user, lsEdit);
        for (;;) {
            // The clock is read before the key, so the judge sees the
            // elapsed time of the pass in which Enter came, and a right
            // answer in the pass that reached the limit still counts.
            Show_Elapsed();
            if (rumpo::_kbhit()) {
                Read_Edit_Input(lsEdit);
                if (lsHooks.Key != nullptr) {
                    int liHooked = lsHooks.Key(lsHooks.user, lsEdit);
                    if (liHooked != HOOK_GO_ON) {
                        liResult = liHooked;
                        break;
                    }
                }
                // A lead code 0 is ignored here; its second code comes in
                // the next pass as a key of its own, so the keypad's arrows
                // with NumLock off move the cursor too.
                if (Is_Accepted_Key(lsEdit.lcKey)) {
                    if (Edit_Step(lsEdit, liResult)) break;
                    if (lsHooks.After_Edit != nullptr) lsHooks.After_Edit(lsHooks.user, lsEdit);
                }
            }
            liResult = Check_Time_Limit();
            if (liResult == TIME_UP) break;
        }
        if (lsHooks.Question_End != nullptr && lsHooks.Question_End(lsHooks.user, liResult)) return 0;
        if (liResult == TIME_UP || liResult == JUDGE_ALL_CLEAR) {
            Ending_Screen(liResult);
            return 0;
        }
    }
}
