// The days practised, from the history: what each local day
// (practice/calendar.h) holds, the streak of days in a row, and the daily
// goal.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "practice/history.h"

struct Day_Figures {
    int64_t liRuns = 0;
    int64_t liQuestions = 0;
    int64_t ltMs = 0;
    int64_t liPresses = 0;
    int64_t liShortest = 0;
    // The kana, presses and time of the runs whose lines count their kana
    // (practice/speed.h), for the day's speed.
    int64_t liKana = 0;
    int64_t liKanaPresses = 0;
    int64_t ltKanaMs = 0;
};

// Each day with a run, by its local day number.
struct Day_Log {
    std::map<int64_t, Day_Figures> lsDays;
};

void Days_Add(Day_Log& lsLog, const History_Record& lsRecord);

// The figures of one day (none for a day without a run).
Day_Figures Days_Of(const Day_Log& lsLog, int64_t liDay);

// The days in a row practised up to liToday: ending today, or yesterday
// while today has no run yet (a streak is not broken before its day is
// over). 0 when neither day has one.
int64_t Days_Streak(const Day_Log& lsLog, int64_t liToday);

// The longest run of days in a row in the whole log.
int64_t Days_Longest_Streak(const Day_Log& lsLog);

// A goal a day: minutes of practice (the time of the questions, as the
// history counts it) or questions answered.
struct Daily_Goal {
    bool lbQuestions;
    int64_t liAmount;
};

// Ten minutes: two or three runs of a beginner's pace, little enough to fit
// in any day.
constexpr Daily_Goal DAILY_GOAL_DEFAULT = {false, 10};
constexpr int64_t DAILY_GOAL_MINUTES_MAX = 600;
constexpr int64_t DAILY_GOAL_QUESTIONS_MAX = 3000;

// "N" or "Nm" for minutes, "Nq" for questions, N from 1 to the bound.
bool Goal_Parse(const char* lcText, Daily_Goal& lsGoal);

// What is left of the goal after the day's figures: minutes (rounded up)
// or questions; 0 when it is met.
int64_t Goal_Left(const Daily_Goal& lsGoal, const Day_Figures& lsDay);

inline bool Goal_Met(const Daily_Goal& lsGoal, const Day_Figures& lsDay) {
    return lsDay.liRuns > 0 && Goal_Left(lsGoal, lsDay) == 0;
}

// Every day of the history, read from its store: the figures of the runs
// that parse. lsLeaveOut, when not empty, is one line not counted (the run
// just recorded, which its caller adds itself). False when the history
// cannot be read (the log is then what was read of it).
bool Days_Read_History(Day_Log& lsLog, const std::string& lsLeaveOut);
