#include "practice/run.h"

#include <cstring>

#include "console/clock.h"
#include "practice/input_method.h"
#include "practice/practice.h"
#include "practice/presses.h"
#include "screens/summary.h"

namespace {

int Text_Chars(const char* lcText) {
    return static_cast<int>(std::strlen(lcText) / 2);
}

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

Summary_Figures Practice_Summary_Figures(const History_Record& lsRun) {
    Summary_Figures f = {};
    f.liAnswered = lsRun.liQuestions;
    f.ltMs = lsRun.ltMs;
    f.liPresses = lsRun.liPresses;
    f.liShortest = lsRun.liShortest;
    f.liPercent = Efficiency_Percent(lsRun.liShortest, lsRun.liPresses);
    f.lbGestures = lsRun.liInput == INPUT_FLICK;
    int liOrder[SUMMARY_KANA_MAX];
    f.liKanaCount = History_Costliest(lsRun, liOrder, SUMMARY_KANA_MAX);
    for (int i = 0; i < f.liKanaCount; ++i) {
        const History_Kana& k = lsRun.lsKana[liOrder[i]];
        std::memcpy(f.lsKana[i].lcKana, k.lcKana, 3);
        f.lsKana[i].liExtra = k.liPresses - k.liShortest;
        f.lsKana[i].ltMs = k.ltMs;
    }
    return f;
}

void Run_Start_Question(Question_Cost& lsCost, const char* lcText) {
    lsCost.lsText = lcText;
    lsCost.liChars = Text_Chars(lsCost.lsText.c_str());
    // By flick the fewest are gestures, by multi-tap presses.
    if (Practice_Input() == INPUT_FLICK) {
        Shortest_Gestures(lsCost.lsText.c_str(), lsCost.liShortest);
    } else {
        Shortest_Presses(lsCost.lsText.c_str(), lsCost.liShortest);
    }
    for (int i = 0; i < PRESSES_MAX_CHARS; ++i) {
        lsCost.liPresses[i] = 0;
        lsCost.ltMs[i] = 0;
    }
    lsCost.ltStartMs = Clock_Now_Ms();
    lsCost.ltLastPressMs = lsCost.ltStartMs;
}

bool Run_Charge_Key(Question_Cost& lsCost, const Edit_State& state) {
    const char* lcQuestion = lsCost.lsText.c_str();
    char lcLine[ANSWER_BYTES];
    Line_As_Judged(state, lcLine);
    // A press made on a complete line (the Enter that confirms it, or one
    // that only spoils it) or on characters beyond the question goes to the
    // question's last character, which holds the Enter's share of the
    // fewest presses.
    int liChar = First_Difference(lcLine, lcQuestion);
    if (liChar < 0 || liChar >= lsCost.liChars) liChar = lsCost.liChars - 1;
    int64_t ltNowMs = Clock_Now_Ms();
    lsCost.liPresses[liChar] += 1;
    lsCost.ltMs[liChar] += ltNowMs - lsCost.ltLastPressMs;
    lsCost.ltLastPressMs = ltNowMs;
    return state.lcKey == KEY_ENTER && First_Difference(lcLine, lcQuestion) < 0;
}

bool Run_Fewest_Presses(const Question_Cost& lsCost) {
    return Sum(lsCost.liPresses, lsCost.liChars) <= Shortest_Of_Question(lsCost);
}

void Run_Show_Answer_Figures(const Question_Cost& lsCost) {
    if (Practice_Input() == INPUT_FLICK) {
        Show_Answer_Gesture_Figures(Sum(lsCost.liPresses, lsCost.liChars), Shortest_Of_Question(lsCost),
                                    lsCost.ltLastPressMs - lsCost.ltStartMs);
        return;
    }
    Show_Answer_Figures(Sum(lsCost.liPresses, lsCost.liChars), Shortest_Of_Question(lsCost),
                        lsCost.ltLastPressMs - lsCost.ltStartMs);
}

void Run_Add_Answer(const Question_Cost& lsCost, History_Run& lsRun) {
    for (int i = 0; i < lsCost.liChars; ++i) {
        const char* lcKana = lsCost.lsText.c_str() + 2 * i;
        History_Add_Occurrence(lsRun, lcKana, lsCost.liPresses[i], lsCost.liShortest[i], lsCost.ltMs[i]);
    }
    lsRun.lsRecord.liQuestions += 1;
    lsRun.lsRecord.liInput = Practice_Input();
}
