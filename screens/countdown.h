// The 3-2-1 countdown between the title and the first question.
#pragma once

// Three full-screen digits in bright red, yellow and blue, each held for one
// tick of the whole-second clock; ends on a cleared screen with the cursor
// display off.
void Countdown_Screen();
