// The screen that closes the game.
#pragma once

// The result code that means every question was answered (the judge's
// all-clear code); any other code is the end of the time.
constexpr int ENDING_ALL_CLEAR = 2;

// Shows the all-clear or the Game Over screen and waits for a key. Leaves
// the cursor display off.
void Ending_Screen(int liResult);
