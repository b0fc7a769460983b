// The part of --stats that counts days: each day's speed in kana a minute,
// the days practised as a calendar of the last weeks with the streak and
// the daily goal, and the line to share.
#pragma once

#include "practice/days.h"
#include "practice/history.h"

// Adds a run of the history to the days being counted, which a report
// makes fresh.
void Stats_Days_Add(Day_Log& lsLog, const History_Record& lsRecord);

struct Stats_Wording;

// Prints it in the wording's language and width, the calendar marking the
// days that met lsGoal; today is the clock's.
void Stats_Days_Print(const Day_Log& lsLog, const Stats_Wording& w, bool lbJapanese, const Daily_Goal& lsGoal);

// --stats --share: only the line to share of the last day practised, in
// Japanese or English, or nothing without a run. Returns the exit status.
int Print_Share_Line(bool lbJapanese);
