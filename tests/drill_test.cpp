// The history's version 2 line, the per-kana skills kept from it, the rows
// let in as the player masters them, the focus and the drill's pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "console/sjis.h"
#include "game/kana_map.h"
#include "practice/bank.h"
#include "practice/drill.h"
#include "practice/drill_setup.h"
#include "practice/history_v2.h"
#include "practice/seed.h"
#include "practice/skills.h"
#include "practice/word_list.h"

namespace {

// ---------------------------------------------------------------------
// The line.

const char kSampleV2[] = "2 2026-12-20T00:00:05Z 2 5200 20 18 ひ:6:4:1600:2 ゛:1:1:200:1 ぁ:6:6:900:1 ー:7:7:2500:3";

TEST(HistoryV2, RunWrittenAndReadBackWithItsOccurrences) {
    History_Run run = {};
    run.lsRecord.ltWhen = 1797724805;  // 2026-12-20T00:00:05Z
    run.lsRecord.liQuestions = 2;
    EXPECT_TRUE(History_Add_Occurrence(run, SJIS("ひ"), 4, 2, 1500));
    EXPECT_TRUE(History_Add_Occurrence(run, SJIS("゛"), 1, 1, 200));
    EXPECT_TRUE(History_Add_Occurrence(run, SJIS("ぁ"), 6, 6, 900));
    EXPECT_TRUE(History_Add_Occurrence(run, SJIS("ー"), 3, 3, 1000));
    EXPECT_TRUE(History_Add_Occurrence(run, SJIS("ひ"), 2, 2, 100));
    EXPECT_TRUE(History_Add_Occurrence(run, SJIS("ー"), 2, 2, 700));
    EXPECT_TRUE(History_Add_Occurrence(run, SJIS("ー"), 2, 2, 800));
    EXPECT_FALSE(History_Add_Occurrence(run, SJIS("カ"), 1, 1, 1));
    EXPECT_EQ(History_Format_Run(run), kSampleV2);

    History_Run back;
    ASSERT_TRUE(History_Parse_Run(kSampleV2, back));
    EXPECT_EQ(back.lsRecord.liKanaCount, 4);
    EXPECT_EQ(back.lsRecord.lsKana[0].liOccurrences, 2);
    EXPECT_EQ(back.lsRecord.lsKana[3].liOccurrences, 3);
    EXPECT_EQ(back.lsRecord.lsKana[3].ltMs, 2500);
    EXPECT_EQ(History_Format_Run(back), kSampleV2);
}

TEST(HistoryV2, VersionOneIsReadAsItWasWithOccurrencesUnknown) {
    History_Run run;
    ASSERT_TRUE(History_Parse_Run("1 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100", run));
    EXPECT_EQ(run.lsRecord.liKanaCount, 1);
    EXPECT_EQ(run.lsRecord.lsKana[0].liPresses, 2);
    EXPECT_EQ(run.lsRecord.lsKana[0].liOccurrences, 0);
}

TEST(HistoryV2, LinesThatAreNoRecordAreRefused) {
    for (const char* line : {
             "2 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100",       // no occurrences
             "2 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100:0",     // none
             "2 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100:3",     // more than its presses allow
             "2 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100:01",    // a leading zero
             "2 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100:+1",
             "2 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100:1:1",
             "2 2026-12-20T00:00:05Z 1 100 3 2 か:2:2:100:1",     // presses do not add up
             "2 2026-12-20T00:00:05Z 1 100 2 2",                  // no character
             "4 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100:1",     // a version to come
             "1 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100:1",     // version 1 with a count
         }) {
        History_Run run;
        EXPECT_FALSE(History_Parse_Run(line, run)) << line;
    }
}

// The one writer's line reads back to the very record it was made from,
// down to each character's occurrences, for records at the edges of what a
// line holds; and the line read is written again byte for byte.
struct Kana_Figures {
    std::string kana;  // Shift_JIS
    int64_t presses, shortest, ms, occurrences;
};

struct Round_Trip_Case {
    const char* what;
    int64_t when;
    int64_t questions;
    std::vector<Kana_Figures> kana;
    char version;  // of the line written
};

// Every character the keypad gives, once, each with figures of its own.
std::vector<Kana_Figures> Every_Kana(int64_t occurrences) {
    std::vector<Kana_Figures> all;
    for (char key : std::string("1234567890*")) {
        for (int press = 1; press <= 10; ++press) {
            char k[3] = {0, 0, 0};
            Kana_For_Key(press, key, k);
            bool seen = false;
            for (const Kana_Figures& f : all) seen = seen || f.kana == k;
            int64_t n = static_cast<int64_t>(all.size());
            if (!seen) all.push_back({k, occurrences + n + 3, occurrences + n, 1000 * n + 1, occurrences});
        }
    }
    return all;
}

History_Record Made_Of(const Round_Trip_Case& c) {
    History_Record r = {};
    r.ltWhen = c.when;
    r.liQuestions = c.questions;
    for (const Kana_Figures& f : c.kana) {
        EXPECT_TRUE(History_Add_Kana(r, f.kana.c_str(), f.presses, f.shortest, f.ms)) << c.what;
        r.lsKana[r.liKanaCount - 1].liOccurrences = f.occurrences;
    }
    return r;
}

void Expect_Same_Record(const History_Record& a, const History_Record& b) {
    EXPECT_EQ(a.ltWhen, b.ltWhen);
    EXPECT_EQ(a.liQuestions, b.liQuestions);
    EXPECT_EQ(a.ltMs, b.ltMs);
    EXPECT_EQ(a.liPresses, b.liPresses);
    EXPECT_EQ(a.liShortest, b.liShortest);
    ASSERT_EQ(a.liKanaCount, b.liKanaCount);
    for (int i = 0; i < a.liKanaCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(a.lsKana[i].lcKana, b.lsKana[i].lcKana);
        EXPECT_EQ(a.lsKana[i].liPresses, b.lsKana[i].liPresses);
        EXPECT_EQ(a.lsKana[i].liShortest, b.lsKana[i].liShortest);
        EXPECT_EQ(a.lsKana[i].ltMs, b.lsKana[i].ltMs);
        EXPECT_EQ(a.lsKana[i].liOccurrences, b.lsKana[i].liOccurrences);
    }
}

TEST(HistoryV2, TheWrittenLineReadsBackToTheSameRecord) {
    const int64_t kMax = 1000000000;  // every count and time of a line
    const Round_Trip_Case kCases[] = {
        {"the smallest run", 0, 1, {{SJIS("あ"), 1, 1, 0, 1}}, '2'},
        {"the last second a line holds", 253402300799, 30, {{SJIS("ん"), 3, 2, 999, 2}}, '2'},
        {"the largest figures", 1797724805, 30, {{SJIS("か"), kMax, kMax, kMax, 999999999}}, '2'},
        {"the largest figures shared out", 1797724805, 30,
         {{SJIS("か"), kMax - 1, 1, 1, 1}, {SJIS("き"), 1, kMax - 1, kMax - 1, 999999999}}, '2'},
        {"the marks and the long vowel", 1797724805, 3,
         {{SJIS("゛"), 1, 1, 200, 1}, {SJIS("゜"), 4, 2, 300, 2}, {SJIS("ー"), 7, 7, 2500, 7}}, '2'},
        {"a character charged fewer presses than its share", 1797724805, 1,
         {{SJIS("か"), 4, 2, 100, 2}, {SJIS("き"), 1, 3, 100, 3}}, '2'},
        {"every character many times over", 1797724805, 30, Every_Kana(1000000), '2'},
        {"every character, occurrences not known", 1797724805, 30, Every_Kana(0), '1'},
        {"occurrences not known", 1797724805, 2, {{SJIS("ひ"), 6, 4, 1600, 0}, {SJIS("ぁ"), 6, 6, 900, 0}}, '1'},
    };
    for (const Round_Trip_Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const History_Record made = Made_Of(c);
        const std::string line = History_Format(made);
        EXPECT_EQ(line.substr(0, 2), std::string(1, c.version) + " ") << line;
        EXPECT_LE(line.size(), HISTORY_LINE_MAX);
        History_Record back;
        ASSERT_TRUE(History_Parse(line, back)) << line;
        Expect_Same_Record(made, back);
        EXPECT_EQ(History_Format(back), line);
    }
}

// ---------------------------------------------------------------------
// Skills.

TEST(Skills, TheKeypadsKanaInItsOrderAndTheirGroups) {
    EXPECT_EQ(Skill_Index(SJIS("あ")), 0);
    EXPECT_EQ(Skill_Index(SJIS("ぉ")), 9);
    EXPECT_EQ(Skill_Index(SJIS("か")), 10);
    EXPECT_EQ(Skill_Index(SJIS("ー")), 55);
    EXPECT_EQ(Skill_Index(SJIS("゜")), 57);
    EXPECT_EQ(Skill_Index(SJIS("ゐ")), -1);
    const struct {
        const char* kana;
        int row;
    } kCases[] = {
        {SJIS("あ"), 0}, {SJIS("お"), 0}, {SJIS("ぁ"), 10}, {SJIS("こ"), 1}, {SJIS("そ"), 2},
        {SJIS("と"), 3}, {SJIS("っ"), 10}, {SJIS("の"), 4}, {SJIS("ほ"), 5}, {SJIS("も"), 6},
        {SJIS("よ"), 7}, {SJIS("ゃ"), 10}, {SJIS("ろ"), 8}, {SJIS("わ"), 9}, {SJIS("ー"), 9},
        {SJIS("ん"), 9}, {SJIS("゛"), 10}, {SJIS("゜"), 10},
    };
    for (const auto& c : kCases) {
        int i = Skill_Index(c.kana);
        ASSERT_GE(i, 0);
        EXPECT_EQ(Skill_Row(i), c.row) << i;
        EXPECT_EQ(std::string(Skill_Kana(i)), c.kana);
    }
}

// One occurrence of a kana as a run of this program gives it.
History_Kana Typed(const char* kana, int64_t occurrences, int64_t presses, int64_t shortest, int64_t ms,
                   int64_t slips, int64_t timed, int64_t repeats) {
    return {{kana[0], kana[1], '\0'}, presses, shortest, ms, occurrences, slips, timed, repeats};
}

Kana_Skill Skill(int64_t seen, double ms, double slips) {
    return {seen, seen, ms, slips, false};
}

TEST(Skills, SpeedIsAMeanAtFirstThenAMovingAverageOfTimeAPress) {
    Skills s = {};
    const Kana_Skill& k = s.ls[Skill_Index(SJIS("か"))];
    // Two presses timed, 800 ms: 400 a press, the first occurrence.
    Skills_Add_Kana(s, Typed(SJIS("か"), 1, 2, 2, 800, 0, 2, 0), true);
    EXPECT_EQ(k.liSeen, 1);
    EXPECT_DOUBLE_EQ(k.lfMsPerPress, 400.0);
    // 200 ms a press: the mean of the two.
    Skills_Add_Kana(s, Typed(SJIS("か"), 1, 1, 1, 200, 0, 1, 0), true);
    EXPECT_DOUBLE_EQ(k.lfMsPerPress, 300.0);
    // Three more at 100: the mean of five.
    Skills_Add_Kana(s, Typed(SJIS("か"), 3, 3, 3, 300, 0, 3, 0), true);
    EXPECT_NEAR(k.lfMsPerPress, (400 + 200 + 300) / 5.0, 1e-9);
    // From then on each occurrence weighs SKILL_SPEED_WEIGHT.
    Skills_Add_Kana(s, Typed(SJIS("か"), 1, 1, 1, 480, 0, 1, 0), true);
    EXPECT_NEAR(k.lfMsPerPress, 0.8 * 180 + 0.2 * 480, 1e-9);
    // A press the first of its question is not timed: none, no sample.
    Skills_Add_Kana(s, Typed(SJIS("か"), 1, 1, 1, 0, 0, 0, 0), true);
    EXPECT_NEAR(k.lfMsPerPress, 0.8 * 180 + 0.2 * 480, 1e-9);
    EXPECT_EQ(k.liSeen, 7);
    EXPECT_EQ(k.liTimedSeen, 6);
}

// A repeat of the key is SKILL_REPEAT_SHARE of a press: お's five presses
// (a reach and four repeats) at the target take 500 + 4 x 333 ms.
TEST(Skills, ARepeatOfTheKeyIsASharedPress) {
    const struct {
        const char* kana;
        int64_t timed, repeats, ms;
        double ms_a_press;
    } kCases[] = {
        {SJIS("か"), 1, 0, 500, 500.0},
        {SJIS("お"), 5, 4, 500 + 4 * 1000 / 3, 500.0},
        {SJIS("お"), 5, 4, 2500, 2500.0 / (1 + 4 * SKILL_REPEAT_SHARE)},
        {SJIS("お"), 5, 0, 2500, 500.0},  // five reaches: no repeat among them
        {SJIS("こ"), 5, 4, 1000, 1000.0 / (1 + 4 * SKILL_REPEAT_SHARE)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.timed) + " " + std::to_string(c.repeats) + " " + std::to_string(c.ms));
        Skills s = {};
        Skills_Add_Kana(s, Typed(c.kana, 1, c.timed, c.timed, c.ms, 0, c.timed, c.repeats), true);
        EXPECT_NEAR(s.ls[Skill_Index(c.kana)].lfMsPerPress, c.ms_a_press, 1.0);
    }
}

// Accuracy counts occurrences: one slip is one slip, whether it took one
// press more or nine.
TEST(Skills, OneSlipCountsOnceHoweverManyPressesItTook) {
    const int64_t kExtra[] = {1, 2, 9};
    double slips_after[3];
    for (int i = 0; i < 3; ++i) {
        Skills s = {};
        for (int n = 0; n < 5; ++n) Skills_Add_Kana(s, Typed(SJIS("あ"), 1, 2, 2, 300, 0, 1, 0), true);
        Skills_Add_Kana(s, Typed(SJIS("あ"), 1, 1 + kExtra[i], 1, 300, 1, kExtra[i], kExtra[i] - 1), true);
        const Kana_Skill& k = s.ls[Skill_Index(SJIS("あ"))];
        slips_after[i] = k.lfSlips;
        EXPECT_NEAR(k.lfSlips, SKILL_WEIGHT, 1e-12) << kExtra[i];
        // One slip in ten is the most a mastered kana has.
        EXPECT_TRUE(Skill_Mastered(k, 500)) << kExtra[i];
    }
    EXPECT_EQ(slips_after[0], slips_after[2]);
    // A second one soon after is too many.
    Skills s = {};
    for (int n = 0; n < 5; ++n) Skills_Add_Kana(s, Typed(SJIS("あ"), 1, 1, 1, 300, 0, 1, 0), true);
    Skills_Add_Kana(s, Typed(SJIS("あ"), 2, 4, 2, 600, 2, 4, 2), true);
    EXPECT_FALSE(Skill_Mastered(s.ls[Skill_Index(SJIS("あ"))], 500));
}

// Lines before version 3 say nothing of slips and repeats: each extra
// press is a slip, up to every occurrence, and every press a reach.
TEST(Skills, OlderLinesCountEachExtraPressAsASlipAndEveryPressAsAReach) {
    Skills s = {};
    Skills_Add(s, SJIS("か"), 4, 12, 8, 1200);  // four extra in four occurrences
    const Kana_Skill& k = s.ls[Skill_Index(SJIS("か"))];
    EXPECT_NEAR(k.lfSlips, 1 - std::pow(0.9, 4), 1e-12);
    EXPECT_DOUBLE_EQ(k.lfMsPerPress, 100.0);
    Skills t = {};
    Skills_Add(t, SJIS("か"), 4, 6, 8, 1200);  // fewer than the fewest: no slip
    EXPECT_DOUBLE_EQ(t.ls[Skill_Index(SJIS("か"))].lfSlips, 0.0);
}

TEST(Skills, MasteredAtFiveOccurrencesTheTargetAndOneSlipInTen) {
    const struct {
        int64_t seen;
        double ms, slips;
        int64_t target;
        bool mastered;
    } kCases[] = {
        {5, 500.0, 0.1, 500, true},  {4, 100.0, 0.0, 500, false},  {5, 500.1, 0.0, 500, false},
        {5, 100.0, 0.11, 500, false}, {0, 0.0, 0.0, 500, false},   {400, 10.0, 0.0, 500, true},
        {5, 900.0, 0.0, 1000, true},  {5, 900.0, 0.0, 800, false}, {5, 199.0, 0.0, 200, true},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Skill_Mastered(Skill(c.seen, c.ms, c.slips), c.target), c.mastered)
            << c.seen << " " << c.ms << " " << c.slips << " " << c.target;
    }
}

TEST(Skills, TheWeakerIsTheLessSeenThenTheFurthestFromMastery) {
    EXPECT_TRUE(Skill_Weaker(Skill(0, 0, 0), Skill(3, 900, 0.5), 500));
    EXPECT_TRUE(Skill_Weaker(Skill(3, 100, 0), Skill(4, 900, 0.5), 500));
    EXPECT_TRUE(Skill_Weaker(Skill(4, 100, 0), Skill(9, 900, 0.5), 500));
    EXPECT_TRUE(Skill_Weaker(Skill(9, 900, 0), Skill(9, 300, 0.15), 500));  // 1.8 times the time
    EXPECT_TRUE(Skill_Weaker(Skill(9, 300, 0.3), Skill(9, 900, 0), 500));   // 3 times the slips
    EXPECT_FALSE(Skill_Weaker(Skill(9, 300, 0), Skill(9, 300, 0), 500));
    // The same time is further from a stricter target.
    EXPECT_DOUBLE_EQ(Skill_Distance(Skill(9, 600, 0), 300), 2.0);
    EXPECT_DOUBLE_EQ(Skill_Distance(Skill(9, 600, 0), 1200), 0.5);
    EXPECT_DOUBLE_EQ(Skill_Distance(Skill(9, 100, 0.2), 500), 2.0);
}

// A first session at three times the target, twenty occurrences of it,
// then the player at 0.7 of it: mastered again within eight occurrences
// (each sample counts for at most twice the target, and the average's
// weight is a fifth).
TEST(Skills, AFirstSlowSessionDoesNotHoldAKanaBackForLong) {
    Skills s = {};
    Skills_Add_Kana(s, Typed(SJIS("き"), 20, 40, 40, 20 * 2 * 1500, 0, 40, 20), true);
    const Kana_Skill& k = s.ls[Skill_Index(SJIS("き"))];
    EXPECT_FALSE(Skill_Mastered(k, 500));
    int occurrences = 0;
    while (!Skill_Mastered(k, 500) && occurrences < 100) {
        // Two presses, a reach and a repeat, at 0.7 of their target.
        Skills_Add_Kana(s, Typed(SJIS("き"), 1, 2, 2, static_cast<int64_t>(0.7 * 500 * (1 + SKILL_REPEAT_SHARE)), 0, 2, 1),
                        true);
        ++occurrences;
    }
    EXPECT_LE(occurrences, 8);
}

// ---------------------------------------------------------------------
// Rows, focus and pick over the real bank.

bool Only_Rows(const std::string& text, int rows) {
    for (size_t i = 0; i < text.size(); i += 2) {
        int k = Skill_Index(text.c_str() + i);
        if (k < 0 || Skill_Row(k) >= rows) return false;
    }
    return true;
}

bool Has_Kana(const std::string& text, int kana) {
    for (size_t i = 0; i < text.size(); i += 2) {
        if (Skill_Index(text.c_str() + i) == kana) return true;
    }
    return false;
}

// A run's line in which each kana of the groups below liRows (but
// `except`) came up five times, typed with no extra press at 300 ms a
// press.
History_Run Masterful_Run(int rows, const char* except = nullptr) {
    History_Run run = {};
    run.lsRecord.ltWhen = 1797724805;
    run.lsRecord.liQuestions = 5;
    for (int k = 0; k < SKILL_KANA_COUNT; ++k) {
        if (Skill_Row(k) >= rows || (except != nullptr && Same_Char(Skill_Kana(k), except))) continue;
        for (int n = 0; n < 5; ++n) History_Add_Occurrence(run, Skill_Kana(k), 2, 2, 600);
    }
    return run;
}

TEST(Drill, ANewPlayerGetsWordsOfTheAAndKaRowsEachWithTheFocusNoneTwice) {
    std::srand(7);
    Drill d;
    Drill_Init(d, Word_Bank(), true);
    Drill_Update_Rows(d);
    EXPECT_EQ(d.liRows, SKILL_ROWS_AT_START);
    std::set<int> seen;
    int with_focus = 0;
    for (int q = 0; q < 30; ++q) {
        int focus = Drill_Focus(d);
        ASSERT_GE(focus, 0);
        EXPECT_LT(Skill_Row(focus), 2);
        // Whether a word of the kind the pick must prefer is left.
        bool focus_left = false;
        for (size_t i = 0; i < d.lsWords.size(); ++i) {
            focus_left = focus_left || (Only_Rows(d.lsWords[i], 2) && Has_Kana(d.lsWords[i], focus) &&
                                        seen.count(static_cast<int>(i)) == 0);
        }
        int w = Drill_Pick(d, focus);
        ASSERT_GE(w, 0);
        const std::string& text = d.lsWords[static_cast<size_t>(w)];
        EXPECT_TRUE(Only_Rows(text, 2)) << q;
        EXPECT_EQ(Has_Kana(text, focus), focus_left) << q;
        with_focus += focus_left;
        EXPECT_TRUE(seen.insert(w).second) << "word " << w << " twice in the run";
        // The player typed it cleanly and slowly: seen, not mastered.
        for (size_t i = 0; i < text.size(); i += 2) Skills_Add(d.lsSkills, text.c_str() + i, 1, 2, 2, 2000);
        Drill_Update_Rows(d);
    }
    EXPECT_GE(with_focus, 20) << "the bank's first rows have words for most foci";
    EXPECT_EQ(d.liRows, 2) << "nothing mastered, nothing let in";
}

TEST(Drill, ScriptedHistoryLetsTheSaRowInOnceTheFirstTwoAreMastered) {
    Drill d;
    Drill_Init(d, Word_Bank(), true);
    // Every kana of あ and か but one mastered: the row waits for it, and
    // it is the focus.
    History_Run run = Masterful_Run(2, SJIS("こ"));
    Skills_Add_Run(d.lsSkills, run);
    Kana_Skill& ko = d.lsSkills.ls[Skill_Index(SJIS("こ"))];
    Skills_Add(d.lsSkills, SJIS("こ"), 5, 30, 10, 9000);  // 4 extra presses each, slow
    EXPECT_FALSE(Skill_Mastered(ko, d.lsSkills.liTargetMs));
    Drill_Update_Rows(d);
    EXPECT_EQ(d.liRows, 2);
    int waiting[SKILL_KANA_COUNT];
    ASSERT_EQ(Drill_Still_To_Master(d, waiting, SKILL_KANA_COUNT), 1);
    EXPECT_EQ(waiting[0], Skill_Index(SJIS("こ")));
    EXPECT_EQ(Drill_Focus(d), Skill_Index(SJIS("こ")));

    // Now こ too: the さ row comes in, and only it (its kana are new).
    for (int n = 0; n < 40; ++n) Skills_Add(d.lsSkills, SJIS("こ"), 1, 1, 1, 200);
    EXPECT_TRUE(Skill_Mastered(ko, d.lsSkills.liTargetMs));
    Drill_Update_Rows(d);
    EXPECT_EQ(d.liRows, 3);
    int focus = Drill_Focus(d);
    EXPECT_EQ(Skill_Row(focus), 2) << "a new kana of the さ row";
    for (int q = 0; q < 10; ++q) {
        int w = Drill_Pick(d, focus);
        ASSERT_GE(w, 0);
        EXPECT_TRUE(Only_Rows(d.lsWords[static_cast<size_t>(w)], 3));
        EXPECT_TRUE(Has_Kana(d.lsWords[static_cast<size_t>(w)], focus));
    }

    // A slip afterwards does not take the row out again.
    Skills_Add(d.lsSkills, SJIS("こ"), 3, 30, 3, 30000);
    Drill_Update_Rows(d);
    EXPECT_EQ(d.liRows, 3);
}

// こ mastered and then slipped back below the bar before the rows were
// looked at again: once mastered counts for the next row, and the kana is
// still the one the focus goes to.
TEST(Drill, AKanaOnceMasteredStillLetsTheNextRowInAfterSlippingBack) {
    Drill d;
    Drill_Init(d, Word_Bank(), true);
    Skills_Add_Run(d.lsSkills, Masterful_Run(2));
    Kana_Skill& ko = d.lsSkills.ls[Skill_Index(SJIS("こ"))];
    ASSERT_TRUE(Skill_Mastered(ko, d.lsSkills.liTargetMs));
    // Two slips and a slow press: no longer mastered now.
    Skills_Add_Kana(d.lsSkills, {{SJIS("こ")[0], SJIS("こ")[1], '\0'}, 20, 10, 6000, 2, 2, 20, 16}, true);
    EXPECT_FALSE(Skill_Mastered(ko, d.lsSkills.liTargetMs));
    EXPECT_TRUE(Skill_Counts_Mastered(ko));
    Drill_Update_Rows(d);
    EXPECT_EQ(d.liRows, 3);
    // Among the kana seen often enough, こ is the weakest.
    int weakest = -1;
    for (int k = 0; k < SKILL_KANA_COUNT; ++k) {
        if (Skill_Row(k) >= 2 || d.lsSkills.ls[k].liSeen < SKILL_SEEN_MIN) continue;
        if (weakest < 0 || Skill_Weaker(d.lsSkills.ls[k], d.lsSkills.ls[weakest], d.lsSkills.liTargetMs)) weakest = k;
    }
    EXPECT_EQ(weakest, Skill_Index(SJIS("こ")));
}

// The focus over a new player's thirty questions, typed slowly and with a
// slip now and then: two or three kana, the weakest first; each word holds
// one at least, and the focus named is only what the word holds.
TEST(Drill, EachWordHoldsAFocusKanaAndNamesOnlyThoseItHolds) {
    std::srand(11);
    Drill d;
    Drill_Init(d, Word_Bank(), true);
    for (int q = 0; q < 120; ++q) {
        if (q % 30 == 0) Drill_Start_Run(d);
        int focus[SETUP_FOCUS_MAX];
        int count = Setup_Focus(d, focus);
        ASSERT_GE(count, 2);
        for (int i = 1; i < count; ++i) {
            EXPECT_FALSE(Skill_Weaker(d.lsSkills.ls[focus[i]], d.lsSkills.ls[focus[i - 1]], d.lsSkills.liTargetMs));
        }
        int held[SETUP_FOCUS_MAX];
        int held_count = 0;
        int w = Setup_Pick(d, focus, count, held, held_count);
        ASSERT_GE(w, 0);
        const std::string& text = d.lsWords[static_cast<size_t>(w)];
        EXPECT_GE(held_count, 1) << q << ": " << "a word without a focus kana";
        for (int i = 0; i < held_count; ++i) {
            EXPECT_TRUE(Has_Kana(text, held[i])) << q;
            EXPECT_NE(std::find(focus, focus + count, held[i]), focus + count) << q;
        }
        for (int i = 0; i < count; ++i) {
            bool named = std::find(held, held + held_count, focus[i]) != held + held_count;
            EXPECT_EQ(named, Has_Kana(text, focus[i])) << q;
        }
        for (size_t i = 0; i < text.size(); i += 2) {
            bool slip = (q + static_cast<int>(i)) % 7 == 0;
            Skills_Add_Kana(d.lsSkills, {{text[i], text[i + 1], '\0'}, slip ? 3 : 2, 2, 1400, 1, slip ? 1 : 0, 2, 1},
                            true);
        }
        Drill_Update_Rows(d);
    }
}

// き far the weakest and け next: き is in the word most often, then け,
// and each more often than the kana beyond the focus.
TEST(Drill, TheWeakestKanaComesMostOften) {
    std::srand(5);
    Drill d;
    Drill_Init(d, Word_Bank(), true);
    Skills_Add_Run(d.lsSkills, Masterful_Run(2));
    Skills_Add_Kana(d.lsSkills, {{SJIS("き")[0], SJIS("き")[1], '\0'}, 10, 10, 9000, 5, 1, 10, 5}, true);
    Skills_Add_Kana(d.lsSkills, {{SJIS("け")[0], SJIS("け")[1], '\0'}, 20, 20, 9000, 5, 1, 20, 15}, true);
    int focus[SETUP_FOCUS_MAX];
    int count = Setup_Focus(d, focus);
    ASSERT_EQ(count, 2) << "the third is mastered";
    EXPECT_EQ(focus[0], Skill_Index(SJIS("き")));
    EXPECT_EQ(focus[1], Skill_Index(SJIS("け")));
    int with_ki = 0, with_ke = 0, with_ko = 0;
    for (int q = 0; q < 300; ++q) {
        if (q % 30 == 0) Drill_Start_Run(d);
        int held[SETUP_FOCUS_MAX];
        int held_count = 0;
        int w = Setup_Pick(d, focus, count, held, held_count);
        ASSERT_GE(w, 0);
        const std::string& text = d.lsWords[static_cast<size_t>(w)];
        with_ki += Has_Kana(text, Skill_Index(SJIS("き")));
        with_ke += Has_Kana(text, Skill_Index(SJIS("け")));
        with_ko += Has_Kana(text, Skill_Index(SJIS("こ")));
    }
    EXPECT_GT(with_ki, with_ke);
    EXPECT_GE(with_ki, 150) << "three picks in five aim at き";
    EXPECT_GE(with_ke, 100);
    EXPECT_GT(with_ke, with_ko);
}

// A list whose one word with the focus kana is used: that word comes back
// rather than a word without it.
TEST(Drill, AWordOfTheRunComesBackWhenNoUnusedOneHoldsTheFocus) {
    Word_List list = Word_List_From_Text("いぬ\nねこ\nとり\nかさ\n");
    Drill d;
    Drill_Init(d, list.lsTexts, false);
    int focus[1] = {Skill_Index(SJIS("ぬ"))};
    for (int q = 0; q < 3; ++q) {
        int held[SETUP_FOCUS_MAX];
        int held_count = 0;
        int w = Setup_Pick(d, focus, 1, held, held_count);
        ASSERT_GE(w, 0);
        EXPECT_EQ(d.lsWords[static_cast<size_t>(w)], SJIS("いぬ")) << q;
        ASSERT_EQ(held_count, 1);
        EXPECT_EQ(held[0], focus[0]);
    }
}

TEST(Drill, EveryRowMasteredLetsAllElevenIn) {
    Drill d;
    Drill_Init(d, Word_Bank(), true);
    Skills_Add_Run(d.lsSkills, Masterful_Run(SKILL_ROW_COUNT));
    Drill_Update_Rows(d);
    EXPECT_EQ(d.liRows, SKILL_ROW_COUNT);
    int waiting[1];
    EXPECT_EQ(Drill_Still_To_Master(d, waiting, 1), 0);
    int in_play = 0;
    for (size_t i = 0; i < d.lsWords.size(); ++i) in_play += Drill_In_Play(d, static_cast<int>(i));
    EXPECT_EQ(in_play, 10000);
}

// A word's weight falls with its rank and never reaches nothing; the
// bank's weights add up within the range of two rand()s of the narrowest
// (RAND_MAX 32767).
TEST(Drill, RankWeightsFallWithTheRank) {
    int64_t sum = 0;
    for (size_t r = 0; r < 10000; ++r) {
        int64_t w = Drill_Rank_Weight(r);
        ASSERT_GT(w, 0) << r;
        if (r > 0) {
            ASSERT_LE(w, Drill_Rank_Weight(r - 1)) << r;
        }
        sum += w;
    }
    EXPECT_GT(Drill_Rank_Weight(0), 50 * Drill_Rank_Weight(9000));
    EXPECT_LT(sum, int64_t{1} << 30);
}

// Over thousands of first picks of a run, seeded, with every row in play
// and no focus: the bank's commonest words come far more often than those
// near its end, rank 1 more often than rank 9000; the same words as a
// player's own list come evenly.
TEST(Drill, TheBanksCommonWordsComeMoreOften) {
    for (bool bank : {true, false}) {
        SCOPED_TRACE(bank ? "bank" : "own list");
        std::srand(11);
        Drill d;
        Drill_Init(d, Word_Bank(), bank);
        Skills_Add_Run(d.lsSkills, Masterful_Run(SKILL_ROW_COUNT));
        Drill_Update_Rows(d);
        ASSERT_EQ(d.liInPlay.size(), 10000u);
        std::vector<int> count(10000);
        for (int n = 0; n < 4000; ++n) {
            Drill_Start_Run(d);
            int w = Drill_Pick(d, -1);
            ASSERT_GE(w, 0);
            ++count[static_cast<size_t>(w)];
        }
        int top = 0, end = 0;
        for (size_t r = 0; r < 100; ++r) top += count[r];
        for (size_t r = 8950; r < 9050; ++r) end += count[r];
        if (bank) {
            EXPECT_GT(top, 10 * end) << top << " " << end;
            EXPECT_GT(top, 400) << "a seventh of the picks from the first hundred";
            EXPECT_GT(count[1], count[9000]);
        } else {
            EXPECT_LT(top, 3 * end) << top << " " << end;
            EXPECT_LT(end, 3 * top) << top << " " << end;
        }
    }
}

TEST(Drill, AShortListComesRoundAgainOldestFirstOnlyOnceEveryWordWasUsed) {
    Word_List list = Word_List_From_Text("ねこ\nいぬ\nとり\n");
    Drill d;
    Drill_Init(d, list.lsTexts, false);
    EXPECT_EQ(d.liRows, SKILL_ROW_COUNT) << "a list is not gated";
    std::vector<int> order;
    for (int q = 0; q < 3; ++q) order.push_back(Drill_Pick(d, Drill_Focus(d)));
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 3u);
    // Round again in the same order: the one used longest ago first.
    for (int q = 0; q < 6; ++q) EXPECT_EQ(Drill_Pick(d, Drill_Focus(d)), order[static_cast<size_t>(q % 3)]);
    Drill_Start_Run(d);
    std::set<int> fresh;
    for (int q = 0; q < 3; ++q) fresh.insert(Drill_Pick(d, -1));
    EXPECT_EQ(fresh.size(), 3u);
}

TEST(Drill, TheFocusIsTheWeakestKanaOfTheListsWords) {
    Word_List list = Word_List_From_Text("ねこ\nいぬ\n");
    Drill d;
    Drill_Init(d, list.lsTexts, false);
    for (const char* kana : {SJIS("ね"), SJIS("こ"), SJIS("い")}) Skills_Add(d.lsSkills, kana, 9, 9, 9, 900);
    Skills_Add(d.lsSkills, SJIS("ぬ"), 9, 30, 9, 900);
    EXPECT_EQ(Drill_Focus(d), Skill_Index(SJIS("ぬ")));
    int w = Drill_Pick(d, Drill_Focus(d));
    EXPECT_EQ(d.lsWords[static_cast<size_t>(w)], SJIS("いぬ"));
}

// A seeded draw: every word once before any comes again, each round in
// an order of its own, the same for the same seed and other for another;
// rand() in between changes nothing of it.
TEST(Seed, EachWordOncePerRoundAndTheSameForTheSameSeed) {
    const size_t kWords = 50;
    auto Draw = [&](uint32_t seed, size_t count) {
        Seeded_Draw draw;
        Seed_Start(draw, seed, kWords);
        std::vector<long> order;
        for (size_t i = 0; i < count; ++i) {
            std::rand();
            order.push_back(Seed_Next(draw));
        }
        return order;
    };
    std::vector<long> a = Draw(7, 3 * kWords);
    EXPECT_EQ(a, Draw(7, 3 * kWords));
    EXPECT_NE(a, Draw(8, 3 * kWords));
    for (size_t round = 0; round < 3; ++round) {
        std::set<long> seen(a.begin() + static_cast<long>(round * kWords),
                            a.begin() + static_cast<long>((round + 1) * kWords));
        EXPECT_EQ(seen.size(), kWords) << round;
        EXPECT_GE(*seen.begin(), 0);
        EXPECT_LT(*seen.rbegin(), static_cast<long>(kWords));
    }
    EXPECT_NE(std::vector<long>(a.begin(), a.begin() + kWords),
              std::vector<long>(a.begin() + kWords, a.begin() + 2 * kWords));
    Seeded_Draw none;
    Seed_Start(none, 7, 0);
    EXPECT_EQ(Seed_Next(none), -1);
}

TEST(Seed, ParsedAsDecimalDigitsUpToThirtyTwoBits) {
    const struct {
        const char* text;
        bool ok;
        uint32_t seed;
    } kCases[] = {
        {"0", true, 0},           {"42", true, 42},       {"4294967295", true, 4294967295u},
        {"4294967296", false, 0}, {"", false, 0},         {"-1", false, 0},
        {"+1", false, 0},         {"1.5", false, 0},      {"12a", false, 0},
        {" 1", false, 0},         {"99999999999999999999", false, 0},
    };
    for (const auto& c : kCases) {
        uint32_t seed = 77;
        EXPECT_EQ(Seed_Parse(c.text, seed), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(seed, c.seed) << c.text;
        }
    }
}

}  // namespace
