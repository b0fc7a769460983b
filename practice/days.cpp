/*
 * Sums runs into one set of figures per local day and answers streak and goal questions from them.
 * Days_Add is what creates a day, so a key in the map means that day had a run, and the streak
 * functions look at keys alone. Lookups use find and count, which never add an empty day.
 */
#include "practice/days.h"

#include "console/storage.h"
#include "practice/calendar.h"
#include "practice/history_v2.h"
#include "practice/record.h"
#include "practice/speed.h"

void Days_Add(Day_Log& lsLog, const History_Record& r) {
    Day_Figures& d = lsLog.lsDays[Calendar_Local_Day(r.ltWhen)];
    d.liRuns += 1;
    d.liQuestions += r.liQuestions;
    d.ltMs += r.ltMs;
    d.liPresses += r.liPresses;
    d.liShortest += r.liShortest;
    int64_t liKana = Speed_Kana(r);
    // A run without a kana count stays out of all three sums, so the day's speed sets kana against
    // the time of the same runs.
    if (liKana > 0) {
        d.liKana += liKana;
        d.liKanaPresses += r.liPresses;
        d.ltKanaMs += r.ltMs;
    }
}

Day_Figures Days_Of(const Day_Log& lsLog, int64_t liDay) {
    auto lAt = lsLog.lsDays.find(liDay);
    return lAt != lsLog.lsDays.end() ? lAt->second : Day_Figures{};
}

int64_t Days_Streak(const Day_Log& lsLog, int64_t liToday) {
    // With runs on days 10 to 12, asking on day 13 starts from 12 and gives 3; on day 14 it starts
    // from 13 and gives 0.
    int64_t liDay = lsLog.lsDays.count(liToday) != 0 ? liToday : liToday - 1;
    int64_t liStreak = 0;
    while (lsLog.lsDays.count(liDay - liStreak) != 0) ++liStreak;
    return liStreak;
}

int64_t Days_Longest_Streak(const Day_Log& lsLog) {
    int64_t liLongest = 0, liRun = 0, liLast = 0;
    for (const auto& lDay : lsLog.lsDays) {
        // Relies on the map's ascending order: days 5, 6, 8, 9, 10 count 1, 2, 1, 2, 3.
        liRun = liRun > 0 && lDay.first == liLast + 1 ? liRun + 1 : 1;
        liLast = lDay.first;
        if (liRun > liLongest) liLongest = liRun;
    }
    return liLongest;
}

bool Goal_Parse(const char* lcText, Daily_Goal& lsGoal) {
    if (lcText == nullptr || *lcText < '0' || *lcText > '9') return false;
    int64_t liAmount = 0;
    const char* p = lcText;
    for (; *p >= '0' && *p <= '9'; ++p) {
        liAmount = liAmount * 10 + (*p - '0');
        // Checked at each digit, so a long number cannot overflow. This is the larger bound; the
        // minutes' own waits until the suffix is known, so 700q passes and 700 does not.
        if (liAmount > DAILY_GOAL_QUESTIONS_MAX) return false;
    }
    bool lbQuestions = *p == 'q';
    if (*p == 'q' || *p == 'm') ++p;
    if (*p != '\0' || liAmount < 1) return false;
    if (!lbQuestions && liAmount > DAILY_GOAL_MINUTES_MAX) return false;
    lsGoal = {lbQuestions, liAmount};
    return true;
}

int64_t Goal_Left(const Daily_Goal& g, const Day_Figures& d) {
    if (g.lbQuestions) return d.liQuestions >= g.liAmount ? 0 : g.liAmount - d.liQuestions;
    int64_t ltLeftMs = g.liAmount * 60000 - d.ltMs;
    // Rounds up: a goal of 10 minutes with 9.5 done leaves 30000 ms, and 89999 / 60000 gives 1.
    return ltLeftMs <= 0 ? 0 : (ltLeftMs + 59999) / 60000;
}

bool Days_Read_History(Day_Log& lsLog, const std::string& lsLeaveOut) {
    // Starts true when there is nothing to leave out, and turns true at the first match, so a
    // second identical line still counts.
    bool lbLeftOut = lsLeaveOut.empty();
    std::string lsError;
    History_Run lsRun;
    return Storage_Read_Lines(
        RECORD_HISTORY_NAME, HISTORY_LINE_MAX,
        [&](const std::string& lsLine) {
            if (!lbLeftOut && lsLine == lsLeaveOut) {
                lbLeftOut = true;
            } else if (History_Parse_Run(lsLine, lsRun)) {
                Days_Add(lsLog, lsRun.lsRecord);
            }
            return true;
        },
        nullptr, lsError);
}
