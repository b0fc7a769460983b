#include "game/practice.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/platform.h"
#include "console/screen.h"
#include "console/storage.h"
#include "game/game_state.h"
#include "game/presses.h"
#include "game/questions.h"
#include "screens/keypad_panel.h"
#include "screens/summary.h"

bool gbPractice = false;

namespace {

constexpr char gcHistoryName[] = "history";

// The question being answered, and what it has cost so far, character by
// character.
const char* gcQuestion = "";
int giQuestionChars = 0;
int giShortest[PRESSES_MAX_CHARS];
int64_t giCharPresses[PRESSES_MAX_CHARS];
int64_t gtCharMs[PRESSES_MAX_CHARS];
int64_t gtQuestionStartMs = 0;
int64_t gtLastPressMs = 0;

// The answered questions of the run.
History_Record gsRun;
std::string gsHistoryError;

// A run of presses whose kana the next key would commit.
bool Run_Pending(const Edit_State& state) {
    return state.liEditState == EDIT_TYPING && state.lcPrevKey != 0 && state.liPressCount > 0;
}

// The line as the next commit leaves it: what Enter would judge, and what
// the player sees on the answer row.
void Line_As_It_Stands(const Edit_State& state, char* lcLine) {
    std::memcpy(lcLine, state.lcAnswer, ANSWER_BYTES);
    if (Run_Pending(state) && giCursorSlot >= 0 && giCursorSlot < ANSWER_SLOTS) {
        lcLine[2 * giCursorSlot] = state.lcCandidate[0];
        lcLine[2 * giCursorSlot + 1] = state.lcCandidate[1];
    }
}

int Text_Chars(const char* lcText) {
    return static_cast<int>(std::strlen(lcText) / 2);
}

int64_t Sum(const int64_t* liValues, int liCount) {
    int64_t liSum = 0;
    for (int i = 0; i < liCount; ++i) liSum += liValues[i];
    return liSum;
}

int Shortest_Of_Question() {
    int liSum = 0;
    for (int i = 0; i < giQuestionChars; ++i) liSum += giShortest[i];
    return liSum;
}

Summary_Figures Figures_Of(const History_Record& lsRun) {
    Summary_Figures f = {};
    f.liAnswered = lsRun.liQuestions;
    f.ltMs = lsRun.ltMs;
    f.liPresses = lsRun.liPresses;
    f.liShortest = lsRun.liShortest;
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

void Record_Run() {
    int64_t ltNowMs = Console().Now_Ms();
    gsRun.ltWhen = ltNowMs / 1000 - (ltNowMs % 1000 < 0 ? 1 : 0);
    Storage_Append_Line(gcHistoryName, History_Format(gsRun), gsHistoryError);
}

}  // namespace

Next_Press Next_Press_For(const Edit_State& state, const char* lcQuestion) {
    char lcLine[ANSWER_BYTES];
    Line_As_It_Stands(state, lcLine);
    int liDiff = First_Difference(lcLine, lcQuestion);
    if (liDiff < 0) return {PANEL_ENTER, 0, 0, -1};

    int liSlot = giCursorSlot;
    int liLength = Text_Chars(lcLine);
    bool lbPending = Run_Pending(state);
    char lcKey = 0;
    int liPresses = 0;
    bool lbHasChar = liDiff < Text_Chars(lcQuestion) &&
                     Key_For_Kana(lcQuestion + 2 * liDiff, &lcKey, &liPresses);
    int liChar = lbHasChar ? liDiff : -1;
    auto Arrow = [&](bool lbLeft) {
        return Next_Press{lbLeft ? PANEL_LEFT : PANEL_RIGHT, 0, 0, liChar};
    };

    // The pending kana is the one to fix and its key is the right one: the
    // run goes on round its row.
    if (lbPending && liSlot == liDiff && lbHasChar && state.lcPrevKey == lcKey) {
        int liMore = Presses_To_Reach(lcKey, state.liPressCount, lcQuestion + 2 * liDiff);
        return {PANEL_AGAIN, lcKey, liMore, liChar};
    }
    // A wrong character (the pending kana, or one of the line's) stands
    // where the question goes on: go there and delete it. '-' also drops a
    // pending kana without committing it.
    if (liDiff < liLength) {
        if (liSlot == liDiff) return {PANEL_DELETE, '-', 1, liChar};
        return Arrow(liSlot > liDiff);
    }
    // The line is right as far as it goes; the next character is missing.
    if (lbPending) {
        // Another key commits the pending kana and starts on the next
        // slot; the same key would only step the run on.
        if (liSlot != liDiff - 1) return Arrow(liSlot > liDiff - 1);
        if (state.lcPrevKey == lcKey) return {PANEL_SAME_KEY, 0, 0, liChar};
        return {PANEL_KEY, lcKey, liPresses, liChar};
    }
    // Nothing pending: a kana key inserts after the character under the
    // cursor when there is one and the line has room, else it goes to the
    // cursor's own slot.
    int liLands = liLength >= 1 && liSlot < liLength && liLength != ANSWER_SLOTS ? liSlot + 1 : liSlot;
    if (liLands == liDiff) return {PANEL_KEY, lcKey, liPresses, liChar};
    return Arrow(liLands > liDiff);
}

void Practice_Question_Start(const Edit_State& state) {
    gcQuestion = Question_Text(giLevel, giQuestionIndex);
    giQuestionChars = Text_Chars(gcQuestion);
    Shortest_Presses(gcQuestion, giShortest);
    for (int i = 0; i < PRESSES_MAX_CHARS; ++i) {
        giCharPresses[i] = 0;
        gtCharMs[i] = 0;
    }
    gtQuestionStartMs = Console().Now_Ms();
    gtLastPressMs = gtQuestionStartMs;
    Practice_Show_Panel(state);
}

void Practice_Press(const Edit_State& state) {
    char lcLine[ANSWER_BYTES];
    Line_As_It_Stands(state, lcLine);
    // A press made on a complete line (the Enter that confirms it, or one
    // that only spoils it) or on characters beyond the question goes to the
    // question's last character, which holds the Enter's share of the
    // fewest presses.
    int liChar = First_Difference(lcLine, gcQuestion);
    if (liChar < 0 || liChar >= giQuestionChars) liChar = giQuestionChars - 1;
    int64_t ltNowMs = Console().Now_Ms();
    giCharPresses[liChar] += 1;
    gtCharMs[liChar] += ltNowMs - gtLastPressMs;
    gtLastPressMs = ltNowMs;
}

void Practice_Show_Panel(const Edit_State& state) {
    Next_Press lsNext = Next_Press_For(state, gcQuestion);
    char lcKana[3] = {0, 0, 0};
    if (lsNext.liChar >= 0) std::memcpy(lcKana, gcQuestion + 2 * lsNext.liChar, 2);
    Keypad_Panel(lsNext.liHint, lsNext.lcKey, lsNext.liCount, lsNext.liChar >= 0 ? lcKana : nullptr);
    Move_To_Cursor_Slot();
    Cursor_On();
}

void Practice_Comment() {
    Show_Answer_Figures(Sum(giCharPresses, giQuestionChars), Shortest_Of_Question(),
                        gtLastPressMs - gtQuestionStartMs);
}

bool Practice_Question_End(int liResult) {
    if (liResult == JUDGE_NEXT || liResult == JUDGE_ALL_CLEAR) {
        for (int i = 0; i < giQuestionChars; ++i) {
            History_Add_Kana(gsRun, gcQuestion + 2 * i, giCharPresses[i], giShortest[i], gtCharMs[i]);
        }
        gsRun.liQuestions += 1;
    }
    if (liResult != PRACTICE_STOPPED && liResult != JUDGE_ALL_CLEAR) return false;
    // A run without an answer has nothing worth keeping.
    if (gsRun.liQuestions > 0) Record_Run();
    Summary_Screen(Figures_Of(gsRun));
    return true;
}

int Practice_Report(int liStatus) {
    if (gsHistoryError.empty()) return liStatus;
    std::fprintf(stderr, "rumpo: the practice run was not recorded: %s\n", gsHistoryError.c_str());
    return 1;
}

const History_Record& Practice_Run() {
    return gsRun;
}

void Practice_Reset() {
    gsRun = History_Record{};
    gsHistoryError.clear();
    gcQuestion = "";
    giQuestionChars = 0;
}
