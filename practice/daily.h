// What the summary says of the day beside the run: the run's speed, today's
// goal and the streak, the reviews, and the line to share.
#pragma once

#include <cstdint>
#include <string>

#include "practice/days.h"

#include "practice/history_v2.h"

struct Practice_State;
struct Practice_Setup;

// The summary's lines, Shift_JIS; an empty one is not shown.
struct Daily_Lines {
    std::string lsSpeed;
    std::string lsToday;
    std::string lsReviews;
    std::string lsShare;
};

// The lines for the run of s, just ended (stamped with its end), with the
// days of the history as it stands: the run's own line there, once recorded,
// is not counted twice.
Daily_Lines Daily_Summary_Lines(const Practice_State& s);

// The pieces of these lines that --stats says too, UTF-8: a speed with its
// presses a kana (in tenths) and grade, what is left of a day's goal, and a
// streak with the longest.
std::string Daily_Speed_Text(int64_t liKanaPerMinute, int64_t liPressesTenths);
std::string Daily_Goal_Text(const Daily_Goal& lsGoal, const Day_Figures& lsDay);
std::string Daily_Streak_Text(int64_t liStreak, int64_t liLongest);

// The summary's line of reviews: the due kana that came up of those due,
// the box's words answered well of those in it at the start, and about how
// many questions the next row is away where the trend is clear.
std::string Daily_Reviews_Text(const Practice_Setup& lsSetup);
