#include "practice/practice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/message.h"
#include "console/notice.h"
#include "console/screen.h"
#include "console/storage.h"
#include "game/game_state.h"
#include "game/questions.h"
#include "practice/bank.h"
#include "practice/drill.h"
#include "practice/history_v2.h"
#include "practice/presses.h"
#include "practice/skills.h"
#include "practice/state.h"
#include "screens/focus_line.h"
#include "screens/keypad_panel.h"
#include "screens/summary.h"

namespace {

constexpr char gcHistoryName[] = "history";
// The run still going: its history line as it would be if the run ended
// now, replaced after each answer, so that a run cut off (a reload, a
// closed tab, a killed process) leaves what it answered for the next start
// to record (Practice_Recover_Run).
constexpr char gcPendingName[] = "history.pending";

Practice_State gsPractice;

Practice_State& S() {
    return gsPractice;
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
    for (int i = 0; i < S().lsQuestion.liChars; ++i) liSum += S().lsQuestion.liShortest[i];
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

namespace {

// The run so far as the pending record, if this run keeps one. A record
// that could not be replaced still holds the run's line of an answer
// before, or none; the history's own write tells what is wrong with the
// store at the end of the run.
void Keep_Pending_Run() {
    if (!S().lsKeeping.lbKeepsPending) return;
    S().lsRun.lsRecord.ltWhen = Clock_Calendar_Seconds();
    std::string lsError;
    if (Storage_Replace_Line(gcPendingName, History_Format_Run(S().lsRun), lsError)) S().lsKeeping.lbPendingWritten = true;
}

// The pending record is made the very line the history gets before the
// line is added and is removed after: a crash in between leaves a record
// that the next start finds in the history already. A record that cannot
// be made that line goes before the line is added, as it would be taken
// for another run; one that can neither be replaced nor removed keeps the
// run for the next start, which is one line all the same. A history that
// refuses the line leaves the record for the next start to try again.
void Record_Run() {
    if (S().lsKeeping.lbRecorded) return;
    S().lsKeeping.lbRecorded = true;
    S().lsRun.lsRecord.ltWhen = Clock_Calendar_Seconds();
    std::string lsLine = History_Format_Run(S().lsRun);
    std::string lsError;
    if (S().lsKeeping.lbPendingWritten && !Storage_Replace_Line(gcPendingName, lsLine, lsError)) {
        if (!Storage_Remove(gcPendingName, lsError)) {
            S().lsKeeping.lsHistoryError = lsError;
            return;
        }
        S().lsKeeping.lbPendingWritten = false;
    }
    if (Storage_Append_Line(gcHistoryName, lsLine, S().lsKeeping.lsHistoryError)) {
        if (S().lsKeeping.lbPendingWritten) Storage_Remove(gcPendingName, lsError);
        S().lsKeeping.lbPendingWritten = false;
    } else if (S().lsKeeping.lbPendingWritten) {
        // The record holds the very line: a later start adds it.
        S().lsKeeping.lsHistoryError += "; the run is kept in " + Storage_Location(gcPendingName) + " for the next start to add";
    }
}

// Whether the history holds lsLine already: the line of a run whose end was
// cut off between adding it and removing its pending record. The line is
// the run's to the millisecond of every character, and its end to the
// second: no other run's is the same. Lines added after it (another
// program's runs) are no matter, so the whole history is looked through.
bool In_History(const std::string& lsLine, bool& lbFound, std::string& lsError) {
    lbFound = false;
    return Storage_Read_Lines(
        gcHistoryName, HISTORY_LINE_MAX,
        [&](const std::string& lsHistoryLine) {
            lbFound = lsHistoryLine == lsLine;
            return !lbFound;
        },
        nullptr, lsError);
}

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
void Prepare_Drill() {
    if (S().lsSetup.lbReady) return;
    S().lsSetup.lbReady = true;
    Drill_Init(S().lsSetup.lsDrill, S().lsSetup.lbOwnWords ? S().lsSetup.lsOwnWords : Word_Bank(), !S().lsSetup.lbOwnWords);
    if (S().lsSetup.lbSeedEachRun) std::srand(Run_Seed());
    std::string lsError;
    Storage_Read_Lines(
        gcHistoryName, HISTORY_LINE_MAX,
        [](const std::string& lsLine) {
            History_Run lsRun;
            if (History_Parse_Run(lsLine, lsRun)) {
                Skills_Add_Run(S().lsSetup.lsDrill.lsSkills, lsRun);
                Drill_Update_Rows(S().lsSetup.lsDrill);
            }
            return true;
        },
        nullptr, lsError);
    Drill_Update_Rows(S().lsSetup.lsDrill);
}

const char* Practice_Question(int) {
    Prepare_Drill();
    S().lsSetup.liFocus = Drill_Focus(S().lsSetup.lsDrill);
    int liWord = Drill_Pick(S().lsSetup.lsDrill, S().lsSetup.liFocus);
    S().lsSetup.lsAsked = liWord >= 0 ? S().lsSetup.lsDrill.lsWords[static_cast<size_t>(liWord)] : std::string();
    return S().lsSetup.lsAsked.c_str();
}

const char* Practice_Label(int) {
    return SJIS("練習");
}

// A practice question starts at once: the pause to the next second is the
// timed game's, which counts whole seconds.
bool No_Opening_Pause() {
    return false;
}

// The key a hint means, as the editor takes it.
char Key_Of_Hint(const Next_Press& lsNext) {
    switch (lsNext.liHint) {
        case PANEL_KEY:
        case PANEL_AGAIN: return lsNext.lcKey;
        case PANEL_SAME_KEY:
        case PANEL_RIGHT: return KEY_RIGHT;
        case PANEL_LEFT: return KEY_LEFT;
        case PANEL_DELETE: return KEY_DELETE;
        default: return KEY_ENTER;
    }
}

bool Untimed() {
    return false;
}

const Game_Hooks kPracticeHooks = {
    Practice_Question,
    Practice_Label,
    No_Opening_Pause,
    Practice_Question_Start,
    Practice_Key,
    Practice_Show_Panel,
    Practice_Comment,
    Practice_Question_End,
    Untimed,
    Practice_Answer_Right,
};

}  // namespace

const char* Practice_Targets_Text() {
    static char lcText[128];
    std::snprintf(lcText, sizeof lcText, SJIS("習得の目安：%lld回以上、1押し%.2f秒以下、余分%.1f回以下"),
                  static_cast<long long>(SKILL_SEEN_MIN), SKILL_MS_PER_PRESS_MAX / 1000.0, SKILL_EXTRA_MAX);
    return lcText;
}

std::string Practice_Next_Row_Text() {
    Prepare_Drill();
    if (!S().lsSetup.lsDrill.lbGated) return SJIS("自分の単語：行の順はなく、全部の字で練習");
    if (S().lsSetup.lsDrill.liRows >= SKILL_ROW_COUNT) return SJIS("すべての行が練習に入っています");
    int liKana[5];
    int liCount = Drill_Still_To_Master(S().lsSetup.lsDrill, liKana, 5);
    std::string lsKana;
    for (int i = 0; i < liCount && i < 5; ++i) lsKana += Skill_Kana(liKana[i]);
    if (liCount > 5) lsKana += SJIS("…");
    char lcText[160];
    std::snprintf(lcText, sizeof lcText, SJIS("次は %s の行：あと%d字（%s）を習得すると入ります"),
                  Skill_Row_Name(S().lsSetup.lsDrill.liRows), liCount, lsKana.c_str());
    return lcText;
}

const Game_Hooks& Practice_Hooks() {
    return kPracticeHooks;
}

Next_Press Next_Press_For(const Edit_State& state, const char* lcQuestion) {
    // Everything the tutor knows of the editor it asks the editor's own
    // rule, so the two cannot drift apart.
    const Edit_Point lsNow = Edit_Now(state);
    char lcLine[ANSWER_BYTES];
    Line_As_Judged(state, lcLine);
    int liDiff = First_Difference(lcLine, lcQuestion);
    if (liDiff < 0) return {PANEL_ENTER, 0, 0, -1};

    int liSlot = lsNow.liCursorSlot;
    int liLength = Text_Chars(lcLine);
    char lcKey = 0;
    int liPresses = 0;
    bool lbHasChar = liDiff < Text_Chars(lcQuestion) &&
                     Key_For_Kana(lcQuestion + 2 * liDiff, &lcKey, &liPresses);
    int liChar = lbHasChar ? liDiff : -1;
    // The character's key would step on the run pending on the cursor's
    // slot rather than start one of its own.
    bool lbGoesOn = lbHasChar && Edit_Rule(lsNow, lcKey).liRule == EDIT_DID_AGAIN;
    auto Arrow = [&](bool lbLeft) {
        // With the line empty and nothing typed since the last move, the
        // arrows do nothing; an Enter, judged wrong, makes the next one
        // move. No slot is at both ends of the line, so the arrows act
        // exactly when one of them moves the cursor.
        if (!Edit_Rule(lsNow, KEY_LEFT).lbCursorMoved && !Edit_Rule(lsNow, KEY_RIGHT).lbCursorMoved) {
            return Next_Press{PANEL_ENTER_FIRST, 0, 0, liChar};
        }
        return Next_Press{lbLeft ? PANEL_LEFT : PANEL_RIGHT, 0, 0, liChar};
    };

    // The pending kana is the one to fix and its key is the right one: the
    // run goes on round its row.
    if (lbGoesOn && liSlot == liDiff) {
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
    // A kana key puts it where the editor says; elsewhere, go there first.
    // Where a new run lands is the same for every kana key, so any key but
    // the run's own tells it.
    char lcNewRun = state.lcPrevKey == '1' ? '2' : '1';
    int liLands = Edit_Rule(lsNow, lcNewRun).lsAfter.liCursorSlot;
    if (liLands != liDiff) return Arrow(liLands > liDiff);
    // The same key would only step the pending run on.
    if (lbGoesOn) return {PANEL_SAME_KEY, 0, 0, liChar};
    return {PANEL_KEY, lcKey, liPresses, liChar};
}

void Practice_Question_Start(const Edit_State& state) {
    S().lsQuestion.lsText = Current_Question();
    S().lsQuestion.liChars = Text_Chars(S().lsQuestion.lsText.c_str());
    Shortest_Presses(S().lsQuestion.lsText.c_str(), S().lsQuestion.liShortest);
    for (int i = 0; i < PRESSES_MAX_CHARS; ++i) {
        S().lsQuestion.liPresses[i] = 0;
        S().lsQuestion.ltMs[i] = 0;
    }
    S().lsQuestion.ltStartMs = Clock_Now_Ms();
    S().lsQuestion.ltLastPressMs = S().lsQuestion.ltStartMs;
    if (S().lsSetup.liFocus >= 0) {
        const Kana_Skill& k = S().lsSetup.lsDrill.lsSkills.ls[S().lsSetup.liFocus];
        Focus_Line(Skill_Kana(S().lsSetup.liFocus), k.liSeen, k.lfMsPerPress, k.lfExtra);
    }
    Practice_Show_Panel(state);
}

int Practice_Key(const Edit_State& state) {
    if (state.lcKey == KEY_ESCAPE) return PRACTICE_STOPPED;
    if (!Is_Accepted_Key(state.lcKey)) return HOOK_GO_ON;
    char lcLine[ANSWER_BYTES];
    Line_As_Judged(state, lcLine);
    // A press made on a complete line (the Enter that confirms it, or one
    // that only spoils it) or on characters beyond the question goes to the
    // question's last character, which holds the Enter's share of the
    // fewest presses.
    int liChar = First_Difference(lcLine, S().lsQuestion.lsText.c_str());
    if (liChar < 0 || liChar >= S().lsQuestion.liChars) liChar = S().lsQuestion.liChars - 1;
    int64_t ltNowMs = Clock_Now_Ms();
    S().lsQuestion.liPresses[liChar] += 1;
    S().lsQuestion.ltMs[liChar] += ltNowMs - S().lsQuestion.ltLastPressMs;
    S().lsQuestion.ltLastPressMs = ltNowMs;
    // The Enter of a right answer: the drill learns from it now, before
    // the editor asks for the next question, so that the next question
    // already aims at what this one showed.
    if (state.lcKey == KEY_ENTER && First_Difference(lcLine, S().lsQuestion.lsText.c_str()) < 0) {
        for (int i = 0; i < S().lsQuestion.liChars; ++i) {
            Skills_Add(S().lsSetup.lsDrill.lsSkills, S().lsQuestion.lsText.c_str() + 2 * i, 1, S().lsQuestion.liPresses[i], S().lsQuestion.liShortest[i],
                       S().lsQuestion.ltMs[i]);
        }
        Drill_Update_Rows(S().lsSetup.lsDrill);
    }
    return HOOK_GO_ON;
}

void Practice_Show_Panel(const Edit_State& state) {
    Next_Press lsNext = Next_Press_For(state, S().lsQuestion.lsText.c_str());
    char lcKana[3] = {0, 0, 0};
    if (lsNext.liChar >= 0) std::memcpy(lcKana, S().lsQuestion.lsText.c_str() + 2 * lsNext.liChar, 2);
    const char* lcFor = lsNext.liChar >= 0 ? lcKana : nullptr;
    Keypad_Panel(lsNext.liHint, lsNext.lcKey, lsNext.liCount, lcFor);
    Console_Notify({NOTICE_NEXT_PRESS, 0, lcFor, Key_Of_Hint(lsNext), lsNext.liCount > 0 ? lsNext.liCount : 1});
    Move_To_Cursor_Slot();
    Cursor_On();
}

void Practice_Comment() {
    Show_Answer_Figures(Sum(S().lsQuestion.liPresses, S().lsQuestion.liChars), Shortest_Of_Question(),
                        S().lsQuestion.ltLastPressMs - S().lsQuestion.ltStartMs);
}

void Practice_Answer_Right() {
    for (int i = 0; i < S().lsQuestion.liChars; ++i) {
        const char* lcKana = S().lsQuestion.lsText.c_str() + 2 * i;
        History_Add_Occurrence(S().lsRun, lcKana, S().lsQuestion.liPresses[i], S().lsQuestion.liShortest[i], S().lsQuestion.ltMs[i]);
    }
    S().lsRun.lsRecord.liQuestions += 1;
    Keep_Pending_Run();
}

bool Practice_Question_End(int liResult) {
    if (liResult != PRACTICE_STOPPED && liResult != JUDGE_ALL_CLEAR) return false;
    // A run without an answer has nothing worth keeping.
    if (S().lsRun.lsRecord.liQuestions > 0) Record_Run();
    Summary_Figures lsFigures = Practice_Summary_Figures(S().lsRun.lsRecord);
    std::string lsNext = Practice_Next_Row_Text();
    lsFigures.lcTargets = Practice_Targets_Text();
    lsFigures.lcNext = lsNext.c_str();
    Summary_Screen(lsFigures);
    return true;
}

void Practice_Save_Run() {
    if (S().lsRun.lsRecord.liQuestions > 0) Record_Run();
}

namespace {

// Whether the pending record holds anything: without it, and without a
// run to keep one, there is nothing to hold the record for. One that
// cannot be read may hold something; why it cannot goes to lsError.
bool Pending_There(std::string& lsError) {
    bool lbAny = false;
    long liOverlong = 0;
    bool lbRead = Storage_Read_Lines(
        gcPendingName, HISTORY_LINE_MAX,
        [&](const std::string&) {
            lbAny = true;
            return false;
        },
        &liOverlong, lsError);
    return !lbRead || lbAny || liOverlong > 0;
}

}  // namespace

void Practice_Recover_Run(bool lbRunFollows) {
    S().lsKeeping.lbKeepsPending = false;
    // --stats with no record makes nothing: no directory, no lock.
    std::string lsThereError;
    if (!lbRunFollows && !Pending_There(lsThereError)) return;
    std::string lsHoldError;
    int liHold = Storage_Take_Hold(gcPendingName, lsHoldError);
    if (liHold == HOLD_BUSY) return;
    // Neither the record nor its lock reached for the one reason (their
    // directory refused): --stats' own read of the history tells it.
    if (liHold != HOLD_TAKEN && !lbRunFollows && lsHoldError == lsThereError) return;
    // Not held, no one can tell a record cut off from the live one of a run
    // in another terminal: it is neither recorded (that run would add its
    // line again) nor written over (that run would lose it).
    if (liHold != HOLD_TAKEN) {
        S().lsKeeping.lsRecoverError = std::string("the record of a practice run still going cannot be locked, so none was ") +
                         (lbRunFollows ? "recovered or kept: " : "recovered: ") + lsHoldError;
        return;
    }
    std::vector<std::string> lsLines;
    long liOverlong = 0;
    std::string lsReadError;
    std::string& lsError = S().lsKeeping.lsRecoverError;
    if (!Storage_Read_Lines(
            gcPendingName, HISTORY_LINE_MAX,
            [&](const std::string& lsLine) {
                lsLines.push_back(lsLine);
                return lsLines.size() < 2;
            },
            &liOverlong, lsReadError)) {
        // What holds no run (a FIFO, a device) goes, and this run keeps its
        // record in its place. What may hold one (a file of another user's,
        // left by a run under sudo; one without read permission) stays for
        // a start that can read it, and this run keeps none, so as not to
        // write over it.
        std::string lsRemoveError;
        if (Storage_Holds_Nothing(gcPendingName) && Storage_Remove(gcPendingName, lsRemoveError)) {
            S().lsKeeping.lsRecoverNote = lsReadError + "; it held no practice run and was removed";
            S().lsKeeping.lbKeepsPending = true;
            return;
        }
        lsError = std::string("the record of a practice run cut off earlier cannot be read") +
                  (lbRunFollows ? ", and this run kept none so as not to write over it: " : ": ") + lsReadError;
        return;
    }
    // A record of a later version of the program is that version's run: it
    // stays for it, and this run keeps none in its place.
    if (lsLines.size() == 1 && History_Later_Version(lsLines[0])) {
        S().lsKeeping.lsRecoverNote = std::string("the record of a practice run in ") + Storage_Location(gcPendingName) +
                        " is of a later version of rumpo and is left for it" +
                        (lbRunFollows ? "; this run kept none" : "");
        return;
    }
    // Anything but one whole record (a record is written whole, so this is
    // a store someone else wrote) is no run's, and goes.
    History_Run lsRun;
    bool lbRun = lsLines.size() == 1 && liOverlong == 0 && History_Parse_Run(lsLines[0], lsRun);
    if (lbRun) {
        bool lbFound = false;
        std::string lsWhy;
        if (!In_History(lsLines[0], lbFound, lsWhy) ||
            (!lbFound && !Storage_Append_Line(gcHistoryName, lsLines[0], lsWhy))) {
            lsError = "the practice run cut off earlier was not recorded: " + lsWhy;
            return;
        }
    }
    // The run is in the history now: a record that stays only keeps this
    // run from keeping one, and is taken for that run's again next time.
    if (!Storage_Remove(gcPendingName, lsError)) return;
    S().lsKeeping.lbKeepsPending = true;
}

void Practice_Let_Go() {
    S().lsKeeping.lbKeepsPending = false;
    Storage_Let_Go(gcPendingName);
}

int Practice_Report(int liStatus) {
    if (!S().lsKeeping.lsRecoverNote.empty()) Message_Printf(true, "rumpo: %s\n", S().lsKeeping.lsRecoverNote.c_str());
    if (!S().lsKeeping.lsRecoverError.empty()) {
        Message_Printf(true, "rumpo: %s\n", S().lsKeeping.lsRecoverError.c_str());
        liStatus = 1;
    }
    if (S().lsKeeping.lsHistoryError.empty()) return liStatus;
    Message_Printf(true, "rumpo: the practice run was not recorded: %s\n", S().lsKeeping.lsHistoryError.c_str());
    return 1;
}

const History_Record& Practice_Run() {
    return S().lsRun.lsRecord;
}

void Practice_Use_Words(const std::vector<std::string>& lsTexts) {
    S().lsSetup.lsOwnWords = lsTexts;
    S().lsSetup.lbOwnWords = true;
    S().lsSetup.lbReady = false;
}

const Drill& Practice_Drill() {
    Prepare_Drill();
    return S().lsSetup.lsDrill;
}

void Practice_Seed_Each_Run() {
    S().lsSetup.lbSeedEachRun = true;
}

void Practice_Reset() {
    S() = Practice_State{};
    S().lsSetup.lbSeedEachRun = false;
}

Practice_State& Practice_State_Of_Program() {
    return S();
}
