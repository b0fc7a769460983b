// The title menu and the two rules pages, plain text from the top of a
// cleared screen.
#pragma once

// Shows the title until 'a' (start) or 'b' (the rules, then start) is
// pressed; returns on a cleared screen when the game is to start.
void Start_Gamen();

// The time limits page 2 states, in whole seconds: 12 at levels 1 and 2
// and 20 at level 3 unless set otherwise.
void Rules_Set_Limits(int liLevel12Seconds, int liLevel3Seconds);

// Shows page 1, turns to page 2 on any key, and returns on 'a' there; any
// other key on page 2 goes back to page 1.
void Rules_Screen();
