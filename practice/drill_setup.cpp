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
#include "practice/input_method.h"
#include "practice/practice.h"
#include "practice/record.h"
#include "practice/skills.h"
#include "screens/focus_line.h"

namespace {

// The drill's picks are rand()'s, which the game seeds with the second it
// starts in: runs started in the same second would ask the same words. So
// a run reseeds it with a seed of its own, from the system's random source
// and the monotonic clock's milliseconds beside it (where that source is
// poor or missing). Off for tests that replay a run (Practice_Reset).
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
            if (History_Parse_Run(lsLine, lsRun) && lsRun.lsRecord.liInput == Practice_Input()) {
                Skills_Add_Run(lsSetup.lsDrill.lsSkills, lsRun);
                Drill_Update_Rows(lsSetup.lsDrill);
            }
            return true;
        },
        nullptr, lsError);
    Drill_Update_Rows(lsSetup.lsDrill);
}

}  // namespace

const char* Setup_Next_Word(Practice_Setup& lsSetup) {
    Prepare_Drill(lsSetup);
    lsSetup.liFocus = Drill_Focus(lsSetup.lsDrill);
    int liWord = Drill_Pick(lsSetup.lsDrill, lsSetup.liFocus);
    lsSetup.lsAsked = liWord >= 0 ? lsSetup.lsDrill.lsWords[static_cast<size_t>(liWord)] : std::string();
    return lsSetup.lsAsked.c_str();
}

void Setup_Show_Focus(const Practice_Setup& lsSetup) {
    if (lsSetup.liFocus < 0) return;
    const Kana_Skill& k = lsSetup.lsDrill.lsSkills.ls[lsSetup.liFocus];
    Focus_Line(Skill_Kana(lsSetup.liFocus), k.liSeen, k.lfMsPerPress, k.lfExtra);
}

void Setup_Learn(Practice_Setup& lsSetup, const Question_Cost& lsCost) {
    for (int i = 0; i < lsCost.liChars; ++i) {
        Skills_Add(lsSetup.lsDrill.lsSkills, lsCost.lsText.c_str() + 2 * i, 1, lsCost.liPresses[i],
                   lsCost.liShortest[i], lsCost.ltMs[i]);
    }
    Drill_Update_Rows(lsSetup.lsDrill);
}

const char* Practice_Targets_Text() {
    static char lcText[128];
    std::snprintf(lcText, sizeof lcText, SJIS("習得の目安：%lld回以上、1押し%.2f秒以下、余分%.1f回以下"),
                  static_cast<long long>(SKILL_SEEN_MIN), SKILL_MS_PER_PRESS_MAX / 1000.0, SKILL_EXTRA_MAX);
    return lcText;
}

std::string Practice_Next_Row_Text() {
    Practice_Setup& lsSetup = Practice_State_Of_Program().lsSetup;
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

void Practice_Use_Words(const std::vector<std::string>& lsTexts) {
    Practice_Setup& lsSetup = Practice_State_Of_Program().lsSetup;
    lsSetup.lsOwnWords = lsTexts;
    lsSetup.lbOwnWords = true;
    lsSetup.lbReady = false;
}

const Drill& Practice_Drill() {
    Practice_Setup& lsSetup = Practice_State_Of_Program().lsSetup;
    Prepare_Drill(lsSetup);
    return lsSetup.lsDrill;
}

void Practice_Seed_Each_Run() {
    Practice_State_Of_Program().lsSetup.lbSeedEachRun = true;
}

