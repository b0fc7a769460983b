#include "practice/run.h"

#include <cstring>

#include "console/clock.h"
#include "console/platform.h"
#include "practice/input_method.h"
#include "practice/practice.h"
#include "practice/presses.h"
#include "practice/skills.h"
#include "screens/summary.h"

namespace {

int64_t Sum(const int64_t* liValues, int liCount) {
    int64_t liSum = 0;
    for (int i = 0; i < liCount; ++i) liSum += liValues[i];
    return liSum;
}

int Shortest_Of_Question(const Question_Cost& lsCost) {
    int liSum = 0;
    for (int i = 0; i < lsCost.liChars; ++i) liSum += lsCost.liShortest[i];
    return liSum;
}

}  // namespace

Summary_Figures Practice_Summary_Figures(const History_Record& lsRun, const Skills& lsSkills) {
    Summary_Figures f = {};
    f.liAnswered = lsRun.liQuestions;
    f.ltMs = lsRun.ltMs;
    f.liPresses = lsRun.liPresses;
    f.liShortest = lsRun.liShortest;
    f.liPercent = Efficiency_Percent(lsRun.liShortest, lsRun.liPresses);
    f.ltReadMs = lsRun.ltReadMs;
    // The run's kana by the skills they leave, the furthest from mastery
    // first: what the player should work on, not what came up most.
    f.liTargetMs = lsSkills.liTargetMs;
    f.lfSlipsMax = SKILL_SLIPS_MAX;
    f.lbGestures = lsRun.liInput == INPUT_FLICK;
    int liOrder[SUMMARY_KANA_MAX];
    int liCount = 0;
    for (int i = 0; i < lsRun.liKanaCount; ++i) {
        int k = Skill_Index(lsRun.lsKana[i].lcKana);
        if (k < 0) continue;
        int liAt = liCount;
        while (liAt > 0 && Skill_Weaker(lsSkills.ls[k], lsSkills.ls[liOrder[liAt - 1]], lsSkills.liTargetMs)) --liAt;
        if (liAt >= SUMMARY_KANA_MAX) continue;
        int liLast = liCount < SUMMARY_KANA_MAX ? liCount : SUMMARY_KANA_MAX - 1;
        for (int j = liLast; j > liAt; --j) liOrder[j] = liOrder[j - 1];
        liOrder[liAt] = k;
        if (liCount < SUMMARY_KANA_MAX) ++liCount;
    }
    f.liKanaCount = liCount;
    for (int i = 0; i < liCount; ++i) {
        const Kana_Skill& k = lsSkills.ls[liOrder[i]];
        std::memcpy(f.lsKana[i].lcKana, Skill_Kana(liOrder[i]), 3);
        f.lsKana[i].lfMsPerPress = k.lfMsPerPress;
        f.lsKana[i].lfSlips = k.lfSlips;
    }
    return f;
}

void Run_Start_Question(Question_Cost& lsCost, const char* lcText, int liInput) {
    lsCost.lsText = lcText;
    lsCost.liChars = Text_Chars(lsCost.lsText.c_str());
    // By flick the fewest are gestures, by multi-tap presses.
    if (liInput == INPUT_FLICK) {
        Shortest_Gestures(lsCost.lsText.c_str(), lsCost.liShortest);
    } else {
        Shortest_Presses(lsCost.lsText.c_str(), lsCost.liShortest);
    }
    for (int i = 0; i < PRESSES_MAX_CHARS; ++i) {
        lsCost.liPresses[i] = 0;
        lsCost.ltMs[i] = 0;
        lsCost.liTimed[i] = 0;
        lsCost.liRepeats[i] = 0;
    }
    lsCost.ltStartMs = Clock_Now_Ms();
    lsCost.ltLastPressMs = lsCost.ltStartMs;
    lsCost.ltReadMs = 0;
    lsCost.lbPressed = false;
    lsCost.lcLastKey = 0;
}

bool Run_Charge_Key(Question_Cost& lsCost, const Edit_State& state) {
    const char* lcQuestion = lsCost.lsText.c_str();
    char lcLine[ANSWER_BYTES];
    Line_As_Judged(state, lcLine);
    // The line after the press, as an Enter then would judge it: the
    // editor's own rule, asked from the point the press leaves.
    const bool lbGesture = state.liGesture != GESTURE_NONE;
    Edit_Point lsAfter = lbGesture ? Edit_Gesture(Edit_Now(state), state.lcKey, state.liGesture).lsAfter
                                   : Edit_Rule(Edit_Now(state), state.lcKey).lsAfter;
    const Edit_Move lsJudged = Edit_Rule(lsAfter, KEY_ENTER);
    const char* lcAfter = lsJudged.lsAfter.lsState.lcAnswer;
    // Where the line parts from the question before the press and after
    // it; a complete line parts nowhere, which counts as beyond its end. A
    // press that takes the line further is the character's it worked on
    // (the one where the line parted before it); any other goes to where
    // the line parts after it: a press that spoils a character (one press
    // too many steps it on), and every press that repairs it, are the
    // spoilt character's, not the next one's. A press beyond the question
    // (the Enter that confirms it, or one that only spoils it) goes to the
    // question's last character, which holds the Enter's share of the
    // fewest presses.
    int liBefore = First_Difference(lcLine, lcQuestion);
    int liAfter = First_Difference(lcAfter, lcQuestion);
    if (liBefore < 0) liBefore = lsCost.liChars;
    if (liAfter < 0) liAfter = lsCost.liChars;
    int liChar = liAfter > liBefore ? liBefore : liAfter;
    if (liChar >= lsCost.liChars) liChar = lsCost.liChars - 1;
    int64_t ltNowMs = Clock_Now_Ms();
    lsCost.liPresses[liChar] += 1;
    // The pause before a question's first press is reading it: no
    // character's time. Every later press is timed from the one before.
    if (lsCost.lbPressed) {
        lsCost.ltMs[liChar] += ltNowMs - lsCost.ltLastPressMs;
        lsCost.liTimed[liChar] += 1;
        // A repeat is a press of the key just pressed; a flick is a whole
        // gesture of its own, quick or not on the same key.
        if (!lbGesture && state.lcKey == lsCost.lcLastKey) lsCost.liRepeats[liChar] += 1;
    } else {
        lsCost.ltReadMs = ltNowMs - lsCost.ltLastPressMs;
        lsCost.lbPressed = true;
    }
    lsCost.lcLastKey = lbGesture ? 0 : state.lcKey;
    lsCost.ltLastPressMs = ltNowMs;
    return state.lcKey == KEY_ENTER && First_Difference(lcLine, lcQuestion) < 0;
}

bool Run_Fewest_Presses(const Question_Cost& lsCost) {
    return Sum(lsCost.liPresses, lsCost.liChars) <= Shortest_Of_Question(lsCost);
}

void Run_Show_Answer_Figures(const Question_Cost& lsCost, int liInput) {
    if (liInput == INPUT_FLICK) {
        Show_Answer_Gesture_Figures(Sum(lsCost.liPresses, lsCost.liChars), Shortest_Of_Question(lsCost),
                                    lsCost.ltLastPressMs - lsCost.ltStartMs);
        return;
    }
    Show_Answer_Figures(Sum(lsCost.liPresses, lsCost.liChars), Shortest_Of_Question(lsCost),
                        lsCost.ltLastPressMs - lsCost.ltStartMs);
}

History_Occurrence Run_Occurrence(const Question_Cost& lsCost, int i) {
    return {lsCost.liPresses[i], lsCost.liShortest[i],          lsCost.ltMs[i],
            lsCost.liPresses[i] > lsCost.liShortest[i], lsCost.liTimed[i], lsCost.liRepeats[i]};
}

void Run_Add_Answer(const Question_Cost& lsCost, int64_t liTargetMs, int liInput, History_Run& lsRun) {
    History_Record& r = lsRun.lsRecord;
    for (int i = 0; i < lsCost.liChars; ++i) {
        History_Add_Timed(r, lsCost.lsText.c_str() + 2 * i, Run_Occurrence(lsCost, i));
    }
    r.lbTimed = true;
    r.liTargetMs = liTargetMs;
    r.ltReadMs += lsCost.ltReadMs;
    r.ltMs += lsCost.ltReadMs;
    r.liQuestions += 1;
    r.liInput = liInput;
}
