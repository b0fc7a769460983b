#include "game/game_state.h"

#include "game/judge.h"
#include "game/questions.h"

int giLevel = 1;
int giQuestionNo = 1;
int giQuestionIndex = 0;
int giCursorSlot = 0;
time_t gtStartTime = 0;
time_t gtNowTime = 0;
double gdElapsed = 0.0;

void Game_State_Reset() {
    giLevel = 1;
    giQuestionNo = 1;
    giQuestionIndex = 0;
    giCursorSlot = 0;
    gtStartTime = 0;
    gtNowTime = 0;
    gdElapsed = 0.0;
    Question_Reset();
    Set_Time_Scale(1000000);
}
