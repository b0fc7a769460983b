// The player's days in-process, over the fake console's clock and store:
// kana a minute and its grades, the local days runs fall on, the streak,
// the daily goal, and the calendar and the line to share of --stats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "console/message.h"
#include "console/sjis.h"
#include "console/utf8.h"
#include "practice/calendar.h"
#include "practice/days.h"
#include "practice/history_v2.h"
#include "practice/share.h"
#include "practice/speed.h"
#include "practice/stats.h"
#include "practice/stats_days.h"
#include "practice/stats_keypad.h"
#include "tests/fake_console.h"
#include "tests/message_capture.h"
#include "tests/time_zone.h"

namespace {

// Seconds since 1970 of a UTC time given as text.
int64_t Utc(const char* when) {
    History_Run run;
    std::string line = std::string("2 ") + when + " 1 1000 2 2 か:2:2:1000:1";
    EXPECT_TRUE(History_Parse_Run(line, run)) << when;
    return run.lsRecord.ltWhen;
}

// A run ending at `when`: `questions` answers of the kana given, `ms` in
// all.
History_Record Run_At(const char* when, int questions, int64_t ms) {
    History_Run run = {};
    for (int i = 0; i < questions; ++i) History_Add_Occurrence(run, SJIS("か"), 2, 1, ms / questions);
    run.lsRecord.liQuestions = questions;
    run.lsRecord.ltWhen = Utc(when);
    return run.lsRecord;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Days : testing::Test {
    void SetUp() override {
        fake::Start();
        Messages_Attach(&kCaptureMessages);
        gCaptured = Captured_Messages{};
        // Nine hours east of UTC: a run at 20:00 UTC is the next day here.
        Set_Time_Zone("JST-9");
    }
    void TearDown() override {
        Messages_Attach(nullptr);
    }
};

TEST_F(Days, KanaAMinuteCountsTheKanaNotTheirMarks) {
    const struct {
        const char* name;
        std::string line;
        int64_t kana, per_minute, presses_tenths;
        const char* grade;
    } kCases[] = {
        // が and ぎ: two kana, their ゛ not one more; 9 presses in 6 s.
        {"voiced kana", "2 2026-12-20T10:00:00Z 1 6000 9 8 か:3:2:2000:1 ゛:2:2:1000:2 き:4:4:3000:1", 2, 20, 45,
         "4級"},
        // ー is a character of its own.
        {"long vowel mark", "2 2026-12-20T10:00:00Z 2 2000 6 6 ら:2:2:1000:1 ー:4:4:1000:1", 2, 60, 30, "初段"},
        {"fast", "2 2026-12-20T10:00:00Z 5 3000 10 10 あ:10:10:3000:10", 10, 200, 10, "名人"},
        // Version 1 does not say how often: no speed.
        {"version 1", "1 2026-12-20T10:00:00Z 1 6000 9 7 か:9:7:6000", -1, -1, -1, "5級"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        History_Run run;
        ASSERT_TRUE(History_Parse_Run(c.line, run));
        int64_t kana = Speed_Kana(run.lsRecord);
        EXPECT_EQ(kana, c.kana);
        EXPECT_EQ(Speed_Kana_Per_Minute(kana, run.lsRecord.ltMs), c.per_minute);
        EXPECT_EQ(Speed_Presses_Per_Kana_Tenths(run.lsRecord.liPresses, kana), c.presses_tenths);
        EXPECT_STREQ(Speed_Grade_Name(c.per_minute), c.grade);
    }
}

TEST_F(Days, EachGradeStartsAtItsThreshold) {
    for (int i = 0; i < SPEED_GRADE_COUNT; ++i) {
        const Speed_Grade& g = kSpeedGrades[i];
        SCOPED_TRACE(g.lcRomaji);
        EXPECT_STREQ(Speed_Grade_Name(g.liFrom), g.lcName);
        EXPECT_STREQ(Speed_Grade_Name(g.liFrom, true), g.lcRomaji);
        if (i > 0) {
            EXPECT_GT(g.liFrom, kSpeedGrades[i - 1].liFrom);
            EXPECT_STREQ(Speed_Grade_Name(g.liFrom - 1), kSpeedGrades[i - 1].lcName);
        }
    }
}

// Runs count for the player's local day, and the streak is the days in a
// row up to today, or up to yesterday while today has none yet.
TEST_F(Days, StreakOfLocalDaysAcrossMidnight) {
    Day_Log log;
    // In Tokyo: the 18th, the 19th (20:30 UTC on the 18th), the 20th, and
    // the 22nd; then the 10th alone, earlier.
    for (const char* when : {"2026-12-10T03:00:00Z", "2026-12-18T03:00:00Z", "2026-12-18T20:30:00Z",
                             "2026-12-20T14:59:59Z", "2026-12-22T01:00:00Z"}) {
        Days_Add(log, Run_At(when, 2, 8000));
    }
    EXPECT_EQ(log.lsDays.size(), 5u);
    const int64_t d18 = Calendar_Local_Day(Utc("2026-12-18T03:00:00Z"));
    EXPECT_EQ(Calendar_Date(d18), "2026-12-18");
    EXPECT_EQ(Calendar_Local_Day(Utc("2026-12-18T20:30:00Z")), d18 + 1);
    EXPECT_EQ(Calendar_Local_Day(Utc("2026-12-20T15:00:00Z")), d18 + 3) << "midnight in Tokyo";
    const struct {
        int64_t today;
        int64_t streak;
    } kCases[] = {
        {d18 + 2, 3},  // the 20th: the 18th to the 20th
        {d18 + 3, 3},  // the 21st, nothing yet: the streak still stands
        {d18 + 4, 1},  // the 22nd: the 21st broke it
        {d18 + 5, 1},  // the 23rd, nothing yet
        {d18 + 6, 0},  // the 24th: gone
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Days_Streak(log, c.today), c.streak) << Calendar_Date(c.today);
    }
    EXPECT_EQ(Days_Longest_Streak(log), 3);
    EXPECT_EQ(Calendar_Weekday(d18), 4) << "2026-12-18 is a Friday";
}

TEST_F(Days, GoalsOfMinutesOrQuestions) {
    const struct {
        const char* text;
        bool ok;
        Daily_Goal goal;
    } kParse[] = {
        {"10", true, {false, 10}},   {"15m", true, {false, 15}},  {"30q", true, {true, 30}},
        {"600", true, {false, 600}}, {"601", false, {}},          {"3000q", true, {true, 3000}},
        {"3001q", false, {}},        {"0", false, {}},            {"0q", false, {}},
        {"q", false, {}},            {"10x", false, {}},          {"-5", false, {}},
        {"", false, {}},             {"10 q", false, {}},
    };
    for (const auto& c : kParse) {
        Daily_Goal goal = {false, -1};
        EXPECT_EQ(Goal_Parse(c.text, goal), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(goal.lbQuestions, c.goal.lbQuestions) << c.text;
            EXPECT_EQ(goal.liAmount, c.goal.liAmount) << c.text;
        }
    }
    Day_Figures day;
    day.liRuns = 1;
    day.liQuestions = 12;
    day.ltMs = 9 * 60000 + 1;
    EXPECT_EQ(Goal_Left({false, 10}, day), 1) << "a part of a minute left is a minute";
    EXPECT_FALSE(Goal_Met({false, 10}, day));
    EXPECT_TRUE(Goal_Met({false, 9}, day));
    EXPECT_EQ(Goal_Left({true, 20}, day), 8);
    EXPECT_TRUE(Goal_Met({true, 12}, day));
    EXPECT_FALSE(Goal_Met({true, 1}, Day_Figures{})) << "no goal is met by a day without a run";
}

// --stats over a history of days around a faked today: the speed by day,
// the calendar with its goal met and missed, the streak and the line to
// share, in both wordings.
TEST_F(Days, StatsShowTheCalendarStreakGoalAndShareLine) {
    std::string history;
    // Tokyo days: Mon 14th 3 questions in 12 min (goal met), Tue 15th one
    // question, Thu 17th and Fri 18th (20:30 UTC on the 17th) a run each.
    for (auto r : {Run_At("2026-12-14T01:00:00Z", 3, 720000), Run_At("2026-12-15T01:00:00Z", 1, 30000),
                   Run_At("2026-12-17T01:00:00Z", 2, 60000), Run_At("2026-12-17T20:30:00Z", 4, 12000)}) {
        History_Run run = {r};
        history += History_Format_Run(run) + "\n";
    }
    fake::Set_Store_Bytes("history", history);
    // Today: Saturday the 19th in Tokyo.
    fake::Set_Now_Ms(Utc("2026-12-19T03:00:00Z") * 1000);
    ASSERT_EQ(Print_Stats(STATS_JAPANESE), 0);
    std::vector<std::string> ja = Lines(gCaptured.out);
    auto Has = [](const std::vector<std::string>& lines, const std::string& want) {
        for (const std::string& line : lines) {
            if (line == want) return true;
        }
        return false;
    };
    for (const std::string& want :
         {std::string(" 2026-12-14   1回     3問     0   2.0 5級"), std::string(" 2026-12-18   1回     4問    20   2.0 4級"),
          std::string("練習した日（#は目標10分達成、+は練習）"), std::string("       月火水木金土日"),
          std::string(" 11-09 . . . . . . ."), std::string(" 12-14 # + . + + ."), std::string("連続2日（最長2日）"),
          std::string("今日の目標（10分）まであと10分"), std::string(" RUMPO 2026-12-18 4問 20字/分 効率50%"),
          // broken where the phone's width ends
          std::string(" 連続2日")}) {
        EXPECT_TRUE(Has(ja, want)) << "no line \"" << want << "\" in:\n" << gCaptured.out;
    }
    // A goal of questions: the 14th and the 18th meet three.
    gCaptured = Captured_Messages{};
    ASSERT_EQ(Print_Stats(STATS_ENGLISH, {true, 3}), 0);
    std::vector<std::string> en = Lines(gCaptured.out);
    for (const std::string& want :
         {std::string("Days practised (# the goal of 3 questions met, + practised)"),
          std::string("        Mo Tu We Th Fr Sa Su"), std::string("  12-14 #  +  .  +  #  ."),
          std::string("Streak: 2 days in a row (longest 2)"), std::string("Today's goal (3 questions): 3 questions to go"),
          std::string("  RUMPO 2026-12-18 4 questions, 20 kana/min, 50% efficiency, 2-day streak")}) {
        EXPECT_TRUE(Has(en, want)) << "no line \"" << want << "\" in:\n" << gCaptured.out;
    }
    for (const std::string& line : en) {
        size_t at = 0, chars = 0;
        while (at < line.size() && Utf8_Next(line.data(), line.size(), at) >= 0) ++chars;
        EXPECT_LE(chars, 78u) << line;
    }
    // --stats --share: the same line whole.
    gCaptured = Captured_Messages{};
    ASSERT_EQ(Print_Share_Line(false), 0);
    EXPECT_EQ(gCaptured.out, "RUMPO 2026-12-18 4 questions, 20 kana/min, 50% efficiency, 2-day streak\n");
}

}  // namespace
