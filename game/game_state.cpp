#include "game/game_state.h"

int giLevel = 1;
int giQuestionNo = 1;
int giQuestionIndex = 0;
int giCursorSlot = 0;
time_t gtStartTime = 0;
time_t gtNowTime = 0;
double gdElapsed = 0.0;
