// rumpo --stats: the history of practice runs as plain text on standard
// output, for a terminal or a pipe alike.
#pragma once

#include "practice/days.h"

// The wordings of the report: English, for a terminal's 80 columns, by
// default; Japanese (--lang ja), narrow enough for a phone, which the page
// shows.
enum Stats_Language {
    STATS_ENGLISH,
    STATS_JAPANESE,
};

// Prints the history: the last runs, a chart of their seconds a question
// and efficiency, and the characters that cost the most over all runs; or
// that there is none yet. Lines of the history that are no record are
// skipped with one warning on standard error. The history is read a line
// at a time and only what the output needs is kept (the last runs shown,
// totals of the rest), so its memory is the same whatever the history's
// length. Returns the exit status: 0, or 1 when the history cannot be read
// or the output cannot be written. Japanese needs a locale that can show
// kana: without one the report is in English, and says so on standard
// error. The calendar of the days practised marks those that met lsGoal
// (--goal, the page's setting).
int Print_Stats(Stats_Language leLanguage = STATS_ENGLISH, const Daily_Goal& lsGoal = DAILY_GOAL_DEFAULT);

// --stats --path: where the history is kept, on a line of its own, for a
// script or for copying the file to another device. Returns the exit
// status.
int Print_History_Path();
