#include "practice/drill_setup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/sjis.h"
#include "console/storage.h"
#include "practice/bank.h"
#include "practice/calendar.h"
#include "practice/input_method.h"
#include "practice/practice.h"
#include "practice/record.h"
#include "practice/run.h"
#include "practice/skills.h"
#include "screens/focus_line.h"

namespace {

// The drill's picks are rand()'s, which the game seeds with the second it
// starts in: runs started in the same second would ask the same words. So
// a run reseeds it with a seed of its own, from the system's random source
// and the monotonic clock's milliseconds beside it (where that source is
// poor or missing). Off for tests that replay a run (lbSeedEachRun).
unsigned Run_Seed() {
    uint64_t liSeed = static_cast<uint64_t>(Clock_Now_Ms()) * 0x9E3779B97F4A7C15ULL;
    try {
        std::random_device lDevice;
        liSeed ^= static_cast<uint64_t>(lDevice()) << 32 ^ lDevice();
    } catch (...) {
        // No random source: the clock's milliseconds alone.
    }
    return static_cast<unsigned>(liSeed ^ liSeed >> 32);
}

}  // namespace

void Setup_Add_Past_Run(Drill& lsDrill, const History_Run& lsRun) {
    // Mastered, then, by the target the player had then.
    if (lsRun.lsRecord.lbTimed) lsDrill.lsSkills.liTargetMs = lsRun.lsRecord.liTargetMs;
    Skills_Add_Run(lsDrill.lsSkills, lsRun);
}

namespace {

// The skills so far: every run of the history in order, rows let in after
// each as they were then. A history that cannot be read only leaves them
// unknown; recording the run will tell what is wrong with the file.
void Prepare_Drill(Practice_Setup& lsSetup) {
    if (lsSetup.lbReady) return;
    lsSetup.lbReady = true;
    Drill_Init(lsSetup.lsDrill, lsSetup.lbOwnWords ? lsSetup.lsOwnWords : Word_Bank(), !lsSetup.lbOwnWords);
    if (lsSetup.lbSeedEachRun) std::srand(Run_Seed());
    std::string lsError;
    Storage_Read_Lines(
        RECORD_HISTORY_NAME, HISTORY_LINE_MAX,
        [&](const std::string& lsLine) {
            History_Run lsRun;
            // Skills, mastery and rows are the method's own: a kana mastered
            // by multi-tap is not yet by flick.
            if (History_Parse_Run(lsLine, lsRun) && lsRun.lsRecord.liInput == lsSetup.liInput) {
                Setup_Add_Past_Run(lsSetup.lsDrill, lsRun);
                Drill_Update_Rows(lsSetup.lsDrill);
            }
            return true;
        },
        nullptr, lsError);
    lsSetup.lsDrill.lsSkills.liTargetMs = lsSetup.liTargetMs;
    Drill_Update_Rows(lsSetup.lsDrill);
    Seeded_Draw& lsSeeded = lsSetup.lsSeeded;
    if (lsSeeded.lbOn) Seed_Start(lsSeeded, lsSeeded.liSeed, lsSetup.lsDrill.lsWords.size());
}

}  // namespace

int Setup_Focus(const Drill& d, int* liFocus) {
    uint64_t liBits = d.liKanaOfRows[d.liRows];
    int liCount = 0;
    // A selection by insertion of the weakest: the focus is small.
    for (int k = 0; k < SKILL_KANA_COUNT; ++k) {
        if ((liBits >> k & 1) == 0) continue;
        int liAt = liCount;
        while (liAt > 0 && Skill_Weaker(d.lsSkills.ls[k], d.lsSkills.ls[liFocus[liAt - 1]], d.lsSkills.liTargetMs)) {
            --liAt;
        }
        if (liAt >= SETUP_FOCUS_MAX) continue;
        int liLast = liCount < SETUP_FOCUS_MAX ? liCount : SETUP_FOCUS_MAX - 1;
        for (int j = liLast; j > liAt; --j) liFocus[j] = liFocus[j - 1];
        liFocus[liAt] = k;
        if (liCount < SETUP_FOCUS_MAX) ++liCount;
    }
    // The third only while it still needs the work.
    if (liCount == SETUP_FOCUS_MAX && Skill_Mastered(d.lsSkills.ls[liFocus[2]], d.lsSkills.liTargetMs)) --liCount;
    return liCount;
}

namespace {

bool Has_Kana(const Drill& d, int liWord, int liKana) {
    return (d.liKanaOf[static_cast<size_t>(liWord)] >> liKana & 1) != 0;
}

bool Unused_Word_With(const Drill& d, int liKana) {
    for (int i : d.liInPlay) {
        if (d.liUsedAt[static_cast<size_t>(i)] == 0 && Has_Kana(d, i, liKana)) return true;
    }
    return false;
}

// The word in play with liKana used longest ago; -1 for none.
int Oldest_Word_With(const Drill& d, int liKana) {
    int liOldest = -1;
    for (int i : d.liInPlay) {
        size_t u = static_cast<size_t>(i);
        if (!Has_Kana(d, i, liKana)) continue;
        if (liOldest < 0 || d.liUsedAt[u] < d.liUsedAt[static_cast<size_t>(liOldest)]) liOldest = i;
    }
    return liOldest;
}

}  // namespace

int Setup_Pick(Drill& d, const int* liFocus, int liCount, int* liHeld, int& liHeldCount) {
    liHeldCount = 0;
    // The kana to try, in order: one drawn by weight, then the others from
    // the weakest.
    int liOrder[SETUP_FOCUS_MAX];
    int liTries = 0;
    if (liCount > 0) {
        static const int kWeight[SETUP_FOCUS_MAX] = {3, 2, 1};
        int liSum = 0;
        for (int i = 0; i < liCount; ++i) liSum += kWeight[i];
        int liDraw = std::rand() % liSum;
        int liChosen = 0;
        while (liDraw >= kWeight[liChosen]) liDraw -= kWeight[liChosen++];
        liOrder[liTries++] = liFocus[liChosen];
        for (int i = 0; i < liCount; ++i) {
            if (i != liChosen) liOrder[liTries++] = liFocus[i];
        }
    }
    int liWord = -1;
    for (int t = 0; t < liTries && liWord < 0; ++t) {
        if (Unused_Word_With(d, liOrder[t])) liWord = Drill_Pick(d, liOrder[t]);
    }
    // Every word of the run used: the list comes round again, the word
    // asked longest ago first, whatever it holds.
    bool lbAnyUnused = false;
    for (int i : d.liInPlay) lbAnyUnused = lbAnyUnused || d.liUsedAt[static_cast<size_t>(i)] == 0;
    if (liWord < 0 && !lbAnyUnused) liWord = Drill_Pick(d, -1);
    // Words left, but none with a focus kana: one of the run that has it
    // comes back.
    for (int t = 0; t < liTries && liWord < 0; ++t) {
        liWord = Oldest_Word_With(d, liOrder[t]);
        if (liWord >= 0) d.liUsedAt[static_cast<size_t>(liWord)] = ++d.liPicks;
    }
    if (liWord < 0) liWord = Drill_Pick(d, -1);
    if (liWord < 0) return -1;
    for (int i = 0; i < liCount; ++i) {
        if (Has_Kana(d, liWord, liFocus[i])) liHeld[liHeldCount++] = liFocus[i];
    }
    return liWord;
}

const char* Setup_Next_Word(Practice_Setup& lsSetup) {
    Prepare_Drill(lsSetup);
    // Seeded, the words of the seed whatever the player's skills; else a
    // review that has come due, else a word for the focus.
    lsSetup.liHeldCount = 0;
    long liWord = -1;
    if (lsSetup.lsSeeded.lbOn) {
        liWord = Seed_Next(lsSetup.lsSeeded);
    } else {
        Review_Prepare(lsSetup.lsReview, lsSetup.lsDrill, Calendar_Now());
        liWord = Review_Pick(lsSetup.lsReview, lsSetup.lsDrill);
        if (liWord < 0) {
            int liFocus[SETUP_FOCUS_MAX];
            int liCount = Setup_Focus(lsSetup.lsDrill, liFocus);
            liWord = Setup_Pick(lsSetup.lsDrill, liFocus, liCount, lsSetup.liHeld, lsSetup.liHeldCount);
        }
    }
    lsSetup.liFocus = lsSetup.liHeldCount > 0 ? lsSetup.liHeld[0] : -1;
    lsSetup.lsAsked = liWord >= 0 ? lsSetup.lsDrill.lsWords[static_cast<size_t>(liWord)] : std::string();
    // The drill holds the bank's words in the bank's order.
    lsSetup.lsAskedShown = liWord >= 0 && !lsSetup.lbOwnWords ? Word_Bank_Shown()[static_cast<size_t>(liWord)]
                                                              : std::string();
    return lsSetup.lsAsked.c_str();
}

// The focus kana the word holds, named; the figures are the weakest's.
void Setup_Show_Focus(const Practice_Setup& lsSetup) {
    // A word that holds none (a list come round again): no line, rather
    // than the last word's.
    if (lsSetup.liFocus < 0) return Focus_Line(nullptr, 0, 0, 0);
    std::string lsKana;
    for (int i = 0; i < lsSetup.liHeldCount; ++i) {
        if (i > 0) lsKana += SJIS("・");
        lsKana += Skill_Kana(lsSetup.liHeld[i]);
    }
    const Kana_Skill& k = lsSetup.lsDrill.lsSkills.ls[lsSetup.liFocus];
    Focus_Line(lsKana.c_str(), k.liSeen, k.lfMsPerPress, k.lfSlips);
}

void Setup_Learn(Practice_Setup& lsSetup, const Question_Cost& lsCost) {
    for (int i = 0; i < lsCost.liChars; ++i) {
        History_Record lsOne = {};
        History_Add_Timed(lsOne, lsCost.lsText.c_str() + 2 * i, Run_Occurrence(lsCost, i));
        if (lsOne.liKanaCount == 1) Skills_Add_Kana(lsSetup.lsDrill.lsSkills, lsOne.lsKana[0], true);
    }
    int64_t liPresses = 0, liShortest = 0, ltMs = 0;
    for (int i = 0; i < lsCost.liChars; ++i) {
        liPresses += lsCost.liPresses[i];
        liShortest += lsCost.liShortest[i];
        ltMs += lsCost.ltMs[i];
    }
    if (!lsSetup.lsSeeded.lbOn) Review_Answer(lsSetup.lsReview, lsCost.lsText.c_str(), liPresses, liShortest, ltMs,
                                                 lsSetup.liTargetMs);
    Drill_Update_Rows(lsSetup.lsDrill);
}

const char* Practice_Targets_Text(const Practice_State& s) {
    static char lcText[160];
    int64_t liTarget = s.lsSetup.liTargetMs;
    std::snprintf(lcText, sizeof lcText, SJIS("習得の目安：%lld回以上、1押し%.2f秒（同じキーの続き%.2f秒）、ミス%d割まで"),
                  static_cast<long long>(SKILL_SEEN_MIN), static_cast<double>(liTarget) / 1000.0,
                  static_cast<double>(liTarget) * SKILL_REPEAT_SHARE / 1000.0,
                  static_cast<int>(SKILL_SLIPS_MAX * 10 + 0.5));
    return lcText;
}

std::string Practice_Next_Row_Text(Practice_State& s) {
    Practice_Setup& lsSetup = s.lsSetup;
    Prepare_Drill(lsSetup);
    if (!lsSetup.lsDrill.lbGated) return SJIS("自分の単語：行の順はなく、全部の字で練習");
    if (lsSetup.lsDrill.liRows >= SKILL_ROW_COUNT) return SJIS("すべての行が練習に入っています");
    int liKana[5];
    int liCount = Drill_Still_To_Master(lsSetup.lsDrill, liKana, 5);
    std::string lsKana;
    for (int i = 0; i < liCount && i < 5; ++i) lsKana += Skill_Kana(liKana[i]);
    if (liCount > 5) lsKana += SJIS("…");
    char lcText[160];
    std::snprintf(lcText, sizeof lcText, SJIS("次は %s の行：あと%d字（%s）を習得すると入ります"),
                  Skill_Row_Name(lsSetup.lsDrill.liRows), liCount, lsKana.c_str());
    return lcText;
}

void Practice_Use_Words(Practice_State& s, const std::vector<std::string>& lsTexts) {
    Practice_Setup& lsSetup = s.lsSetup;
    lsSetup.lsOwnWords = lsTexts;
    lsSetup.lbOwnWords = true;
    lsSetup.lbReady = false;
}

void Practice_Set_Target_Ms(Practice_State& s, int64_t liTargetMs) {
    Practice_Setup& lsSetup = s.lsSetup;
    lsSetup.liTargetMs = liTargetMs;
    lsSetup.lsDrill.lsSkills.liTargetMs = liTargetMs;
}

void Practice_Set_Input(Practice_State& s, int liMethod) {
    s.lsSetup.liInput = liMethod == INPUT_FLICK ? INPUT_FLICK : INPUT_TOGGLE;
}

void Practice_Set_Goal(Practice_State& s, const Daily_Goal& lsGoal) {
    s.lsSetup.lsGoal = lsGoal;
}

const Drill& Practice_Drill(Practice_State& s) {
    Practice_Setup& lsSetup = s.lsSetup;
    Prepare_Drill(lsSetup);
    return lsSetup.lsDrill;
}

void Practice_Use_Seed(Practice_State& s, uint32_t liSeed) {
    Practice_Setup& lsSetup = s.lsSetup;
    lsSetup.lsSeeded.lbOn = true;
    lsSetup.lsSeeded.liSeed = liSeed;
    lsSetup.lbReady = false;
}

bool Practice_Seed(const Practice_State& s, uint32_t& liSeed) {
    const Seeded_Draw& lsSeeded = s.lsSetup.lsSeeded;
    liSeed = lsSeeded.liSeed;
    return lsSeeded.lbOn;
}

