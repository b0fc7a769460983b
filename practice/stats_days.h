// The part of --stats that counts days: each day's speed in kana a minute,
// the days practised as a calendar of the last weeks with the streak and
// the daily goal, and the line to share.
#pragma once

#include "practice/history.h"

// Adds a run of the history.
void Stats_Days_Add(const History_Record& lsRecord);

struct Stats_Wording;

// Prints it in the wording's language and width; today is the clock's.
void Stats_Days_Print(const Stats_Wording& w, bool lbJapanese);

// Forgets the runs added (a fresh start for tests).
void Stats_Days_Reset();

// --stats --share: only the line to share of the last day practised, in
// Japanese or English, or nothing without a run. Returns the exit status.
int Print_Share_Line(bool lbJapanese);
