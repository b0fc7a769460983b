// The game from the title to the ending, over whatever console platform is
// attached. Returns the program's exit status.
#pragma once

#include "game/editor.h"

int Rumpo_Main();

// Reads the input a poll found waiting into state: a key's code into lcKey
// (the second code of a two-code key after its lead 224) with liGesture
// GESTURE_NONE, or a touch keypad's gesture, its key in lcKey.
void Read_Edit_Input(Edit_State& state);

// Reads the clock into gtNowTime and gdElapsed and redraws the elapsed
// whole seconds on the timer's row, leaving the cursor on the current slot
// of the answer row.
void Show_Elapsed();
