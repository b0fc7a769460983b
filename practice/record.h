// The run's record, kept so that no answer is lost however the program
// ends: the history line of the run so far in the pending record, replaced
// after each right answer, and the history's line at the run's end, which
// the pending record becomes before it is removed. A start takes care of a
// record that a run cut off left (Practice_Recover_Run, in practice.h).
#pragma once

#include "practice/history_v2.h"
#include "practice/state.h"

// The store of the history: one line a run (practice/history.h).
constexpr char RECORD_HISTORY_NAME[] = "history";

// A right answer has been added to lsRun: the run so far becomes the
// pending record, if this run keeps one.
void Record_Keep_Pending(Practice_Keeping& lsKeeping, History_Run& lsRun);

// The run's end, or its being cut off from outside: a run with an answer
// is added to the history, once.
void Record_Run(Practice_Keeping& lsKeeping, History_Run& lsRun);
