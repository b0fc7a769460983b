// The part of --stats for a player going from multi-tap to flick (the
// page's flick input): for each kana typed both ways, its time a kana by
// each, side by side; and for the last runs, what their words cost both
// ways, the fewest presses against the fewest gestures. Shown only for a
// history that holds a flick run: a multi-tap history's report is as it
// was.
#pragma once

#include "practice/history_v2.h"
#include "practice/stats.h"

// Adds a run of the history, in the history's order.
void Stats_Bridge_Add(const History_Run& lsRun);

// Prints the two tables in the language's words, when a flick run was
// added.
void Stats_Bridge_Print(Stats_Language leLanguage);

// Forgets the runs added (a fresh start for tests).
void Stats_Bridge_Reset();
