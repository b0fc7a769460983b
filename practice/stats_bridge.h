// The part of --stats for a player going from multi-tap to flick (the
// page's flick input): for each kana typed both ways, its time a kana by
// each, side by side; and for the last runs, what their words cost both
// ways, the fewest presses against the fewest gestures. Shown only for a
// history that holds a flick run: a multi-tap history's report is as it
// was.
#pragma once

#include <cstdint>

#include "practice/history_v2.h"
#include "practice/stats.h"

constexpr int BRIDGE_RUNS = 10;

// A kana's occurrences and time by each method (INPUT_TOGGLE, INPUT_FLICK).
struct Kana_Ways {
    int64_t liSeen[2];
    int64_t ltMs[2];
};

// A run: when, by which method, the actions it made, and the fewest its
// words take each way; -1 where its line does not tell (a version 1 line
// knows no occurrences). The fewest presses of a flick run's words leave
// out the Rights that two kana of one key in a row would need, which its
// line cannot tell: they are the least they can be.
struct Run_Ways {
    int64_t ltWhen;
    int liInput;
    int64_t liMade;
    int64_t liPresses;
    int64_t liGestures;
};

// The runs added so far, which a report makes fresh.
struct Stats_Bridge {
    Kana_Ways lsKana[HISTORY_KANA_MAX] = {};
    Run_Ways lsLast[BRIDGE_RUNS] = {};
    int64_t liRuns = 0;
    bool lbFlick = false;
};

// Adds a run of the history, in the history's order.
void Stats_Bridge_Add(Stats_Bridge& lsBridge, const History_Run& lsRun);

// Prints the two tables in the language's words, when a flick run was
// added.
void Stats_Bridge_Print(const Stats_Bridge& lsBridge, Stats_Language leLanguage);
