// The part of --stats that shows the coach's view of the history: a
// picture of the keypad with how well each key's kana are mastered, the
// targets, and the rows in play.
#pragma once

#include "practice/history_v2.h"
#include "practice/skills.h"

// Adds a run of the history, in the history's order.
void Stats_Keypad_Add(const History_Run& lsRun);

struct Stats_Wording;

// Prints the picture in the wording's words and width; block characters
// and kana where the locale can show them, plain ASCII where it cannot.
void Stats_Keypad_Print(const Stats_Wording& w);

// The skills of the runs added so far, each kana's as the drill keeps it.
const Skills& Stats_Keypad_Skills();

// Forgets the runs added (a fresh start for tests).
void Stats_Keypad_Reset();
