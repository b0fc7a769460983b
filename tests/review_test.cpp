// Reviews in-process: the kanas' memory fading with the days away and
// coming due, the half-life that grows with spaced reviews and shrinks with
// a miss, and the forecast of the questions to the next row.
#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/cp932.h"
#include "practice/bank.h"
#include "practice/drill.h"
#include "practice/history_v2.h"
#include "practice/review.h"
#include "practice/skills.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kStart = 1797724800;  // 2026-12-20 00:00:00 UTC

const char* const kFirstRows[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ"};

// A run at `when` in which every kana of the first two rows came up six
// times, at 250 ms a press without a slip (within the targets), or at
// 500 ms (a miss).
History_Run First_Rows_Run(int64_t when, bool good = true) {
    History_Run run = {};
    for (const char* kana : kFirstRows) {
        const std::string sjis = Sjis_From_Utf8(kana);
        for (int n = 0; n < 6; ++n) History_Add_Occurrence(run, sjis.c_str(), 2, 2, good ? 500 : 2000);
    }
    run.lsRecord.liQuestions = 10;
    run.lsRecord.ltWhen = when;
    return run;
}

// The bank's drill with these runs' skills and memory.
struct Player {
    Drill drill;
    Review_State review;
    explicit Player(const std::vector<History_Run>& runs) {
        Drill_Init(drill, Word_Bank(), true);
        for (const History_Run& run : runs) {
            Skills_Add_Run(drill.lsSkills, run);
            Drill_Update_Rows(drill);
            Review_Add_Run(review, run.lsRecord);
        }
    }
};

int Index(const char* kana) {
    return Skill_Index(Sjis_From_Utf8(kana).c_str());
}

// Mastered kana come due once their memory is down to a half: a day after
// the first practice, and later after each spaced review that went well;
// a miss brings them back sooner. Never before.
TEST(Review, KanaComeDueAfterDaysAwayAndNotBefore) {
    const struct {
        const char* name;
        std::vector<History_Run> runs;
        int64_t not_yet;  // seconds after the last run: nothing due yet
        int64_t due;      // and due
    } kCases[] = {
        {"one practice: a half-life of a day", {First_Rows_Run(kStart)}, kDay - 60, kDay},
        // 1 day, then reviews a day and two days later: 2, then 4 days.
        {"spaced reviews double it",
         {First_Rows_Run(kStart), First_Rows_Run(kStart + kDay), First_Rows_Run(kStart + 3 * kDay)},
         4 * kDay - 60,
         4 * kDay},
        // Practised again the same hour: nothing learnt beyond the day.
        {"massed practice does not", {First_Rows_Run(kStart), First_Rows_Run(kStart + 3600)}, kDay - 60, kDay},
        // 1, 2, 4 days, then a miss after them: back to 2 (a kana once
        // mastered stays so for the rows, and for its reviews).
        {"a miss halves it",
         {First_Rows_Run(kStart), First_Rows_Run(kStart + kDay), First_Rows_Run(kStart + 3 * kDay),
          First_Rows_Run(kStart + 7 * kDay, false)},
         2 * kDay - 60,
         2 * kDay},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Player p(c.runs);
        const int64_t last = c.runs.back().lsRecord.ltWhen;
        ASSERT_TRUE(Skill_Counts_Mastered(p.drill.lsSkills.ls[Index("あ")]));
        EXPECT_TRUE(Review_Due_Kana(p.review, p.drill, last + c.not_yet).empty());
        std::vector<int> due = Review_Due_Kana(p.review, p.drill, last + c.due);
        ASSERT_EQ(due.size(), 10u);
        for (const char* kana : kFirstRows) {
            EXPECT_NE(std::find(due.begin(), due.end(), Index(kana)), due.end()) << kana;
        }
    }
}

// Due kana come back as a share of the drill: the third question and every
// third after it has one, until each has come up; the summary's counts say
// how many were due and done.
TEST(Review, DueKanaComeBackAsAShareOfTheDrill) {
    Player p({First_Rows_Run(kStart)});
    // Let the さ row in: the first rows are mastered; the player is new to
    // it, so the drill's own focus is there.
    Drill_Update_Rows(p.drill);
    ASSERT_GE(p.drill.liRows, 3);
    p.review.liDue = Review_Due_Kana(p.review, p.drill, kStart + 2 * kDay);
    p.review.lbDone.assign(p.review.liDue.size(), false);
    p.review.lbReady = true;
    ASSERT_EQ(p.review.liDue.size(), 10u);
    uint64_t first_rows = 0;
    for (const char* kana : kFirstRows) first_rows |= uint64_t{1} << Index(kana);
    // A review's word may hold two due kana, so the reviews may be done
    // before the tenth review question: how many there are follows the
    // drill's picks, and each of them holds a due kana.
    int reviews = 0;
    int with_due = 0;
    for (int q = 0; q < 30; ++q) {
        int before = Review_Count(p.review).liDueDone;
        int word = Review_Pick(p.review, p.drill);
        EXPECT_EQ(word >= 0, q % 3 == 2 && before < 10) << q;
        if (word >= 0) {
            ++reviews;
            if ((p.drill.liKanaOf[static_cast<size_t>(word)] & first_rows) != 0) ++with_due;
        } else {
            word = Drill_Pick(p.drill, Drill_Focus(p.drill));
        }
        ASSERT_GE(word, 0);
        Review_Answer(p.review, p.drill.lsWords[static_cast<size_t>(word)].c_str(), 10, 10, 1000, SKILL_TARGET_MS_DEFAULT);
    }
    EXPECT_GT(reviews, 0);
    EXPECT_EQ(with_due, reviews) << "each review question has a due kana";
    Review_Counts c = Review_Count(p.review);
    EXPECT_EQ(c.liDue, 10);
    EXPECT_EQ(c.liDueDone, 10) << "each due kana came up in thirty questions";
}

// The forecast follows the trend of the kana the next row waits for: where
// the last practice was within the targets, the occurrences the averages
// need to come down (and to be seen five times); where not, none.
TEST(Review, ForecastOnlyWhenTheTrendIsClear) {
    Player p({});
    const struct {
        const char* name;
        double last_ms;   // the last practice's time a press
        int64_t expected;
    } kCases[] = {
        // 500 ms on average against a target of 400, 300 the last time:
        // (400 - 300) / (500 - 300) = (1 - w)^n, for each of the ten kana.
        {"getting faster", 300,
         10 * static_cast<int64_t>(std::ceil(std::log(0.5) / std::log(1.0 - SKILL_WEIGHT)))},
        {"as slow as the target", 400, -1},
        {"slower", 600, -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Player q({});
        q.drill.lsSkills.liTargetMs = 400;
        for (const char* kana : kFirstRows) {
            Kana_Skill& k = q.drill.lsSkills.ls[Index(kana)];
            k = {4, 4, 500.0, 0.0, false};
            Review_Kana& r = q.review.ls[Index(kana)];
            r.ltLast = kStart;
            r.ldLastMsPerPress = c.last_ms;
            r.ldLastExtra = 0;
        }
        EXPECT_EQ(Review_Forecast(q.review, q.drill), c.expected);
    }
    EXPECT_EQ(Review_Forecast(p.review, p.drill), -1) << "a new player: no trend";
}

}  // namespace
