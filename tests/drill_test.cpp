// The history's version 2 line, the per-kana skills kept from it, the rows
// let in as the player masters them, the focus and the drill's pick.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "console/sjis.h"
#include "game/kana_map.h"
#include "practice/bank.h"
#include "practice/drill.h"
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
             "3 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100:1",     // a version to come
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

TEST(Skills, MovingAverageWeighsEachOccurrence) {
    Skills s = {};
    // First seen: 4 presses (2 extra) in 800 ms: the averages start there.
    Skills_Add(s, SJIS("か"), 1, 4, 2, 800);
    const Kana_Skill& k = s.ls[Skill_Index(SJIS("か"))];
    EXPECT_EQ(k.liSeen, 1);
    EXPECT_DOUBLE_EQ(k.lfMsPerPress, 200.0);
    EXPECT_DOUBLE_EQ(k.lfExtra, 2.0);
    // One more occurrence at 1 press, 0 extra, 400 ms: 0.9 old + 0.1 new.
    Skills_Add(s, SJIS("か"), 1, 1, 1, 400);
    EXPECT_DOUBLE_EQ(k.lfMsPerPress, 0.9 * 200 + 0.1 * 400);
    EXPECT_DOUBLE_EQ(k.lfExtra, 0.9 * 2.0);
    // Two occurrences in one run, 6 presses against 4 in 1200 ms: each
    // counts as the run's mean, 200 ms a press and one extra press.
    Skills_Add(s, SJIS("か"), 2, 6, 4, 1200);
    EXPECT_NEAR(k.lfMsPerPress, 0.81 * 220 + 0.19 * 200, 1e-9);
    EXPECT_NEAR(k.lfExtra, 0.81 * 1.8 + 0.19 * 1.0, 1e-9);
    EXPECT_EQ(k.liSeen, 4);
    // A version 1 line's character (count unknown) counts once.
    Skills_Add(s, SJIS("か"), 0, 2, 2, 100);
    EXPECT_EQ(k.liSeen, 5);
}

TEST(Skills, MasteredAtFiveOccurrencesFourHundredMsAndATenthOfAnExtraPress) {
    const struct {
        int64_t seen;
        double ms, extra;
        bool mastered;
    } kCases[] = {
        {5, 400.0, 0.1, true},   {4, 100.0, 0.0, false}, {5, 400.1, 0.0, false},
        {5, 100.0, 0.11, false}, {0, 0.0, 0.0, false},   {400, 10.0, 0.0, true},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Skill_Mastered({c.seen, c.ms, c.extra}), c.mastered) << c.seen << " " << c.ms << " " << c.extra;
    }
}

TEST(Skills, TheWeakerIsTheLessSeenThenTheFurthestFromItsTargets) {
    EXPECT_TRUE(Skill_Weaker({0, 0, 0}, {3, 900, 2}));
    EXPECT_TRUE(Skill_Weaker({3, 100, 0}, {4, 900, 2}));
    EXPECT_TRUE(Skill_Weaker({4, 100, 0}, {9, 900, 2}));
    EXPECT_TRUE(Skill_Weaker({9, 900, 0}, {9, 300, 0.05}));  // 2.25 times the time
    EXPECT_TRUE(Skill_Weaker({9, 300, 0.5}, {9, 900, 0}));   // 5 times the extra
    EXPECT_FALSE(Skill_Weaker({9, 300, 0}, {9, 300, 0}));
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

// A run's line in which each kana of the groups below liRows came up five
// times, typed with no extra press at 300 ms a press.
History_Run Masterful_Run(int rows) {
    History_Run run = {};
    run.lsRecord.ltWhen = 1797724805;
    run.lsRecord.liQuestions = 5;
    for (int k = 0; k < SKILL_KANA_COUNT; ++k) {
        if (Skill_Row(k) >= rows) continue;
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
    History_Run run = Masterful_Run(2);
    Skills_Add_Run(d.lsSkills, run);
    Kana_Skill& ko = d.lsSkills.ls[Skill_Index(SJIS("こ"))];
    Skills_Add(d.lsSkills, SJIS("こ"), 5, 30, 10, 9000);  // 4 extra presses each, slow
    EXPECT_FALSE(Skill_Mastered(ko));
    Drill_Update_Rows(d);
    EXPECT_EQ(d.liRows, 2);
    int waiting[SKILL_KANA_COUNT];
    ASSERT_EQ(Drill_Still_To_Master(d, waiting, SKILL_KANA_COUNT), 1);
    EXPECT_EQ(waiting[0], Skill_Index(SJIS("こ")));
    EXPECT_EQ(Drill_Focus(d), Skill_Index(SJIS("こ")));

    // Now こ too: the さ row comes in, and only it (its kana are new).
    for (int n = 0; n < 40; ++n) Skills_Add(d.lsSkills, SJIS("こ"), 1, 1, 1, 200);
    EXPECT_TRUE(Skill_Mastered(ko));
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
