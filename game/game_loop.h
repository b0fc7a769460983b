// The game from the title to the ending, over whatever console platform is
// attached. Returns the program's exit status.
#pragma once

int Rumpo_Main();

// Reads the clock into gtNowTime and gdElapsed and redraws the elapsed
// whole seconds on the timer's row, leaving the cursor on the current slot
// of the answer row.
void Show_Elapsed();
