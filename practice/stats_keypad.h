// The part of --stats that shows the coach's view of the history: a
// picture of the keypad with how well each key's kana are mastered, the
// targets, and the rows in play.
#pragma once

#include "practice/drill.h"
#include "practice/history_v2.h"
#include "practice/review.h"
#include "practice/skills.h"

// The picture being made: the drill of the bank, taught by the runs added
// so far, made on first use. A report makes a fresh one, so that a second
// report (the page's stats view, asked again) counts each run once.
struct Stats_Keypad {
    Drill lsDrill = {};
    bool lbReady = false;
    // The kanas' memory of the same runs, whose trend the forecast of the
    // next row follows.
    Review_State lsMemory;
};

// Adds a run of the history, in the history's order.
void Stats_Keypad_Add(Stats_Keypad& lsKeypad, const History_Run& lsRun);

struct Stats_Wording;

// Prints the picture in the wording's words and width; block characters
// and kana where the locale can show them, plain ASCII where it cannot.
// Under it the rows in play, what the next one waits for and, where the
// trend of those kana is clear, about how many questions it is away.
void Stats_Keypad_Print(Stats_Keypad& lsKeypad, const Stats_Wording& w);

// The skills of the runs added so far, each kana's as the drill keeps it.
const Skills& Stats_Keypad_Skills(Stats_Keypad& lsKeypad);
