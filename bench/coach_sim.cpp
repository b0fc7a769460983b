// Scripted players through whole practice runs, in process, on the fake
// console and its settable clock (tests/fake_console.h, tests/game_driver.h):
// what the coach makes of players whose way of typing is known, thousands of
// questions in seconds, with fixed seeds (doc/performance.md).
//
// Each run is what a new `rumpo --practice` does: practice forgotten, the
// history in the store, 30 questions through the game's loop with
// practice's hooks. The players read the tutor's lit key (its
// NOTICE_NEXT_PRESS notice) and press it, one press at a time, each after
// its own delay on the fake clock:
//   fast     0.15 s a press, never a slip: the fewest presses;
//   reader   0.3 s a press, and 1 s reading each word before its first;
//   slow     0.9 s a press on き and け, 0.15 s on the rest, one word in ten
//            with one overshoot;
//   sloppy   0.15 s a press, one word in ten with one overshoot.
// An overshoot is one press too many on the last press of a kana's run;
// the player then follows the tutor back to the right answer, and the
// presses that took are held against a breadth-first search over the
// editor's own step (Edit_Rule, Edit_Judged) from the same state.
//
// It prints, for each player, the questions answered when each row came
// into play, the share of questions whose focus held the slow kana (while
// they were in play and not mastered), and the tutor's repairs against the
// shortest; then each goal, met or not met. The goals are reported, not
// asserted: the status is 1 only when a run failed (the game ended
// otherwise than the player meant, the tutor led nowhere, or the search
// contradicted itself), 2 for a usage error.
//
//   build/bench/coach_sim [--questions N] [--seed S] [--check-search]
//
// --check-search searches each repair of up to six presses again without
// the lower bound (below), every state within reach tried, and fails the
// run where the two disagree.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "console/cp932.h"
#include "console/notice.h"
#include "console/sjis.h"
#include "game/editor.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/kana_map.h"
#include "game/questions.h"
#include "practice/drill.h"
#include "practice/practice.h"
#include "practice/presses.h"
#include "practice/skills.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"

// ---------------------------------------------------------------------
// What the benchmark reads of practice's state, all of it here, so that
// a change inside practice is mended in this one place. Everything else
// below goes through the game's hooks, its notices and its editor.
namespace coach {

// The practice state of the run being played: a fresh one each run, as a
// new program has.
Practice_State* gpState = nullptr;

// The rows of the keypad (practice's groups: あ, か, …, わ, then the small
// kana and marks together) and how many a new player starts with.
int Row_Count() {
    return SKILL_ROW_COUNT;
}
int Rows_At_Start() {
    return SKILL_ROWS_AT_START;
}

// The groups the drill has in play now.
int Rows_In_Play() {
    return Practice_Drill(*gpState).liRows;
}

// The kana practice knows, by index; -1 for a character no key gives.
int Kana_Index(const char* lcSjis) {
    return Skill_Index(lcSjis);
}
std::string Kana_Name(int liKana) {
    return Utf8_From_Sjis(Skill_Kana(liKana));
}
std::string Row_Name(int liRow) {
    return Utf8_From_Sjis(Skill_Row_Name(liRow));
}

// The kana the question now asked aims at (the focus kana the drill
// picked it for, which it holds); empty for none.
std::vector<int> Focus_Kana() {
    const Practice_Setup& lsSetup = gpState->lsSetup;
    return std::vector<int>(lsSetup.liHeld, lsSetup.liHeld + lsSetup.liHeldCount);
}

// Whether a kana is in play (its row is) and whether practice counts it
// mastered.
bool In_Play(int liKana) {
    return Skill_Row(liKana) < Rows_In_Play();
}
bool Mastered(int liKana) {
    const Skills& lsSkills = Practice_Drill(*gpState).lsSkills;
    return Skill_Mastered(lsSkills.ls[liKana], lsSkills.liTargetMs);
}

}  // namespace coach

namespace {

// ---------------------------------------------------------------------
// The shortest way from a state of the editor to the right answer and its
// Enter: a breadth-first search over the editor's own pure step, every key
// the editor takes tried from every state, states met before not tried
// again.
//
// Searched plainly, a repair ten presses long goes through millions of
// lines of kana that have nothing to do with the word. So each pass is
// bounded: a state is kept only while the presses so far and a lower bound
// of the presses still needed stay within the pass's bound, and the bound
// grows by one a pass from the lower bound of the start, so the first pass
// that reaches the answer has found a shortest way.
//
// The lower bound holds for any way the editor may go. The right line is
// made of characters the line holds now, kept in their order (no key
// reorders slots), and of kana typed anew; a kana typed anew is the last
// candidate of a run of presses of its key, each run commits once, and a
// run reaches the kana at place p of its key's row after at least p
// presses, or, for the run pending now, after Presses_To_Reach more. A
// character of the line that is not kept costs a '-', unless a run types
// over it, or it is stored out of sight beyond a gap (Right past the end
// stores a kana there), where it may stay. So: the final Enter, and the
// cheapest alignment of the line (as the judge would get it, the pending
// kana committed, with what lies beyond the gap) with the question, at
// those costs.

const char kAllKeys[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '*',
                         KEY_DELETE, KEY_ENTER, KEY_LEFT, KEY_RIGHT};

// The question as the lower bound reads it: each character's key and its
// place in the key's row, looked up once a search.
struct Target {
    const char* lcText;
    int liChars;
    char lcKey[PRESSES_MAX_CHARS];
    int liPlace[PRESSES_MAX_CHARS];
};

Target Target_Of(const char* lcQuestion) {
    Target t = {};
    t.lcText = lcQuestion;
    t.liChars = static_cast<int>(std::strlen(lcQuestion) / 2);
    for (int j = 0; j < t.liChars; ++j) Key_For_Kana(lcQuestion + 2 * j, &t.lcKey[j], &t.liPlace[j]);
    return t;
}

int Lower_Bound(const Edit_Point& lsAt, const Target& t) {
    const Edit_State& s = lsAt.lsState;
    const Edit_Move lsEnter = Edit_Rule(lsAt, KEY_ENTER);
    const char* lcJudged = lsEnter.lsAfter.lsState.lcAnswer;
    const bool lbPendingRun = s.liEditState == EDIT_TYPING && s.liPressCount > 0 && Is_Kana_Key(s.lcPrevKey);
    // cost[j]: the cheapest alignment of the line so far with the
    // question's first j characters.
    int liCost[PRESSES_MAX_CHARS + 1], liNext[PRESSES_MAX_CHARS + 1];
    const int n = t.liChars;
    liCost[0] = 0;
    for (int j = 1; j <= n; ++j) liCost[j] = liCost[j - 1] + t.liPlace[j - 1];
    bool lbGap = false;
    for (int liSlot = 0; liSlot < ANSWER_SLOTS; ++liSlot) {
        const char* c = lcJudged + 2 * liSlot;
        if (c[0] == 0) {
            lbGap = true;
            continue;
        }
        // Beyond the gap a character may stay unseen for nothing.
        const int liDrop = lbGap ? 0 : 1;
        const bool lbPending = lbPendingRun && liSlot == lsAt.liCursorSlot;
        liNext[0] = liCost[0] + liDrop;
        for (int j = 1; j <= n; ++j) {
            const char* q = t.lcText + 2 * (j - 1);
            int liOver = t.liPlace[j - 1];
            if (c[0] == q[0] && c[1] == q[1]) {
                liOver = 0;
            } else if (lbPending && s.lcPrevKey == t.lcKey[j - 1]) {
                int liMore = Presses_To_Reach(s.lcPrevKey, s.liPressCount, q);
                if (liMore > 0 && liMore < liOver) liOver = liMore;
            }
            liNext[j] = std::min({liCost[j - 1] + liOver, liCost[j] + liDrop, liNext[j - 1] + t.liPlace[j - 1]});
        }
        std::memcpy(liCost, liNext, sizeof liCost);
    }
    return 1 + liCost[n];
}

// Every byte of the editor's state that a step may read, as one key.
struct State_Key {
    char lcBytes[ANSWER_BYTES + 3 + 2 + 3 * sizeof(int)];
    bool operator==(const State_Key& o) const { return std::memcmp(lcBytes, o.lcBytes, sizeof lcBytes) == 0; }
};

State_Key Key_Of(const Edit_Point& p) {
    const Edit_State& s = p.lsState;
    State_Key k;
    char* at = k.lcBytes;
    std::memcpy(at, s.lcAnswer, ANSWER_BYTES);
    at += ANSWER_BYTES;
    std::memcpy(at, s.lcCandidate, 3);
    at += 3;
    *at++ = s.lcKey;
    *at++ = s.lcPrevKey;
    std::memcpy(at, &s.liPressCount, sizeof(int));
    at += sizeof(int);
    std::memcpy(at, &s.liEditState, sizeof(int));
    at += sizeof(int);
    std::memcpy(at, &p.liCursorSlot, sizeof(int));
    return k;
}

struct State_Key_Hash {
    size_t operator()(const State_Key& k) const {
        uint64_t h = 1469598103934665603ULL;  // FNV-1a
        for (char c : k.lcBytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        return static_cast<size_t>(h);
    }
};

struct Search_Result {
    int liPresses = -1;  // the fewest, Enter included; -1: none within the limit
    std::string lsKeys;  // one shortest way
    long liStates = 0;   // states kept, over all passes
};

// lbBounded false: one pass to liLimit presses without the lower bound,
// every state within reach tried, to check the bounded search by.
Search_Result Shortest_To_Answer(const Edit_Point& lsFrom, const char* lcQuestion, int liLimit,
                                 bool lbBounded = true) {
    // Each layer's states with the key that led there and where from in
    // the layer before, so that the way is read back from its end.
    struct Node {
        Edit_Point lsAt;
        int liParent;
        char lcKey;
    };
    Search_Result r;
    const Target t = Target_Of(lcQuestion);
    for (int liBound = lbBounded ? Lower_Bound(lsFrom, t) : liLimit; liBound <= liLimit; ++liBound) {
        std::vector<std::vector<Node>> lsLayers{{{lsFrom, -1, 0}}};
        std::unordered_set<State_Key, State_Key_Hash> lsSeen{Key_Of(lsFrom)};
        for (int liDepth = 0; liDepth < liBound && !lsLayers.back().empty(); ++liDepth) {
            std::vector<Node> lsNext;
            const std::vector<Node>& lsLayer = lsLayers.back();
            for (size_t i = 0; i < lsLayer.size(); ++i) {
                for (char lcKey : kAllKeys) {
                    Edit_Move m = Edit_Rule(lsLayer[i].lsAt, lcKey);
                    Edit_Point lsTo = m.lsAfter;
                    if (m.liRule == EDIT_DID_ENTER) {
                        if (std::strcmp(m.lsAfter.lsState.lcAnswer, lcQuestion) == 0) {
                            r.liPresses = liDepth + 1;
                            r.lsKeys = std::string(1, lcKey);
                            for (int d = liDepth, at = static_cast<int>(i); d > 0; --d) {
                                const Node& n = lsLayers[static_cast<size_t>(d)][static_cast<size_t>(at)];
                                r.lsKeys.insert(r.lsKeys.begin(), n.lcKey);
                                at = n.liParent;
                            }
                            return r;
                        }
                        lsTo = Edit_Judged(m.lsAfter, JUDGE_WRONG);
                    }
                    if (lbBounded && liDepth + 1 + Lower_Bound(lsTo, t) > liBound) continue;
                    if (!lsSeen.insert(Key_Of(lsTo)).second) continue;
                    lsNext.push_back({lsTo, static_cast<int>(i), lcKey});
                }
            }
            r.liStates += static_cast<long>(lsNext.size());
            lsLayers.push_back(std::move(lsNext));
        }
    }
    return r;
}

// ---------------------------------------------------------------------
// The players.

struct Player_Kind {
    const char* lcName;
    int64_t ltPressMs;   // each press
    int64_t ltReadMs;    // before the first press of a word, on top
    int64_t ltSlowMs;    // a press for き or け instead, 0: as any other
    double lfSlipShare;  // of the words, with one overshoot
};

const Player_Kind kPlayers[] = {
    {"fast", 150, 0, 0, 0.0},
    {"reader", 300, 1000, 0, 0.0},
    {"slow", 150, 0, 900, 0.1},
    {"sloppy", 150, 0, 0, 0.1},
};

struct Repair {
    std::string lsWord;  // Shift_JIS
    int liTutor;         // presses the tutor's way took after the slip, Enter included
    int liShortest;      // the search's fewest from the same state
    std::string lsTutorKeys, lsShortestKeys;
};

struct Player_Result {
    const Player_Kind* lpKind = nullptr;
    int liAnswered = 0;
    int liRuns = 0;
    std::vector<int> liRowAt;  // answered questions when the row came into play, -1 never
    // Questions asked while a slow kana was in play and not mastered, and
    // how many of them had one in the focus.
    int liSlowInPlay = 0;
    int liSlowInFocus = 0;
    std::map<int, int> lsFocusCount;  // kana: questions it was (one of) the focus
    int liFocused = 0;                // questions with a focus at all
    std::vector<Repair> lsRepairs;
    int liCleanWords = 0;             // without a slip
    int64_t liCleanExtra = 0;         // their presses over the fewest
    long liSearchStates = 0;
    int liSearchesChecked = 0;
    double lfSearchMs = 0;
    std::vector<double> lfAfterKeyUs;  // practice's work after each key
    std::string lsFailure;
};

// Everything one player's runs share. The hooks are plain functions, so
// they find it here.
struct Sim {
    const Player_Kind* lpKind = nullptr;
    std::mt19937 lsRandom;
    int liBudget = 0;
    Player_Result* lpResult = nullptr;
    int liSlowKana[2] = {-1, -1};

    // What the player sees.
    int liScreen = -1;
    bool lbFreshHint = false;
    char lcHintKey = 0;
    int liHintCount = 0;
    std::string lsHintKana;  // Shift_JIS, the kana the lit key is for
    Edit_State lsEdit = {};  // as the last step left it

    // The question being answered.
    std::string lsQuestion;
    std::vector<int> lsFocus;
    bool lbSlowInPlay = false, lbSlowInFocus = false;
    int liPresses = 0;
    bool lbSlipWord = false;
    int liSlipChar = -1;
    bool lbSlipped = false;
    bool lbRepairing = false;
    bool lbRepairStart = false;  // the overshoot is in, the repair starts at the next look
    Edit_Point lsSlipPoint = {};
    int liRepairPresses = 0;
    std::string lsRepairKeys;
    bool lbStopping = false;  // Esc typed
    int liDismissed = 0;      // keys typed since the last look at a question
};

Sim gsSim;
Game_Hooks gsHooks;
// --check-search: repairs of up to kCheckedPresses searched again without
// the lower bound.
bool gbCheckSearch = false;
constexpr int kCheckedPresses = 6;

void Fail(const std::string& lsWhy) {
    if (gsSim.lpResult->lsFailure.empty()) gsSim.lpResult->lsFailure = lsWhy;
}

bool Is_Slow_Kana(const std::string& lsKana) {
    int k = lsKana.size() == 2 ? coach::Kana_Index(lsKana.c_str()) : -1;
    return k >= 0 && (k == gsSim.liSlowKana[0] || k == gsSim.liSlowKana[1]);
}

void Note_Rows() {
    int liRows = coach::Rows_In_Play();
    for (int r = 0; r < liRows && r < coach::Row_Count(); ++r) {
        int& at = gsSim.lpResult->liRowAt[static_cast<size_t>(r)];
        if (at < 0) at = gsSim.lpResult->liAnswered;
    }
}

// The practice hooks the simulation's own wrap, for the run's state.
Game_Hooks gsPracticeHooks = {};

void Sim_Question_Start(void* lpUser, const Edit_State& state) {
    gsPracticeHooks.Question_Start(lpUser, state);
    Sim& s = gsSim;
    s.lsEdit = state;
    s.lsQuestion = Current_Question();
    s.liPresses = 0;
    s.lbSlipped = false;
    s.lbRepairing = false;
    s.lbRepairStart = false;
    int liChars = static_cast<int>(s.lsQuestion.size() / 2);
    s.lbSlipWord = std::uniform_real_distribution<double>(0.0, 1.0)(s.lsRandom) < s.lpKind->lfSlipShare;
    s.liSlipChar = s.lbSlipWord ? std::uniform_int_distribution<int>(0, liChars - 1)(s.lsRandom) : -1;
    Note_Rows();

    // Counted once the question is answered: the one Esc ends is not.
    s.lsFocus = coach::Focus_Kana();
    s.lbSlowInPlay = s.lbSlowInFocus = false;
    for (int k : s.liSlowKana) {
        if (!coach::In_Play(k) || coach::Mastered(k)) continue;
        s.lbSlowInPlay = true;
        if (std::find(s.lsFocus.begin(), s.lsFocus.end(), k) != s.lsFocus.end()) s.lbSlowInFocus = true;
    }
}

// Timed: practice's work after each key, the tutor's next press and its
// panel drawn, which the player waits for.
void Sim_After_Edit(void* lpUser, const Edit_State& state) {
    gsSim.lsEdit = state;
    auto t0 = std::chrono::steady_clock::now();
    gsPracticeHooks.After_Edit(lpUser, state);
    gsSim.lpResult->lfAfterKeyUs.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
}

void Sim_Answer_Right(void* lpUser) {
    gsPracticeHooks.Answer_Right(lpUser);
    Sim& s = gsSim;
    Player_Result& res = *s.lpResult;
    ++res.liAnswered;
    if (!s.lsFocus.empty()) ++res.liFocused;
    for (int k : s.lsFocus) ++res.lsFocusCount[k];
    res.liSlowInPlay += s.lbSlowInPlay ? 1 : 0;
    res.liSlowInFocus += s.lbSlowInFocus ? 1 : 0;
    Note_Rows();
    if (!s.lbSlipped) {
        ++res.liCleanWords;
        res.liCleanExtra += s.liPresses - Shortest_Presses(s.lsQuestion.c_str());
    }
    if (!s.lbRepairing) return;
    s.lbRepairing = false;
    auto t0 = std::chrono::steady_clock::now();
    Search_Result lsSearch = Shortest_To_Answer(s.lsSlipPoint, s.lsQuestion.c_str(), s.liRepairPresses);
    res.lfSearchMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    res.liSearchStates += lsSearch.liStates;
    if (lsSearch.liPresses < 0) {
        Fail("the search found no way as short as the tutor's after a slip in " +
             Utf8_From_Sjis(s.lsQuestion.c_str()));
        return;
    }
    if (gbCheckSearch && lsSearch.liPresses <= kCheckedPresses) {
        // The same from the same state without the lower bound: were the
        // bound wrong somewhere, this finds the shorter way it cut off.
        ++res.liSearchesChecked;
        Search_Result lsPlain = Shortest_To_Answer(s.lsSlipPoint, s.lsQuestion.c_str(), lsSearch.liPresses, false);
        if (lsPlain.liPresses != lsSearch.liPresses) {
            Fail("the bounded search found " + std::to_string(lsSearch.liPresses) + " presses and the plain one " +
                 std::to_string(lsPlain.liPresses) + " after a slip in " + Utf8_From_Sjis(s.lsQuestion.c_str()));
        }
    }
    res.lsRepairs.push_back({s.lsQuestion, s.liRepairPresses, lsSearch.liPresses, s.lsRepairKeys, lsSearch.lsKeys});
}

// The bytes a terminal sends for a key the editor takes.
std::string Bytes_For(char lcKey) {
    switch (lcKey) {
        case KEY_LEFT: return "\x1b[D";
        case KEY_RIGHT: return "\x1b[C";
        case KEY_ENTER: return "\r";
        default: return std::string(1, lcKey);
    }
}

void Press(char lcKey, int64_t ltAfterMs) {
    Sim& s = gsSim;
    fake::Type(Bytes_For(lcKey), ltAfterMs);
    ++s.liPresses;
    if (s.lbRepairing) {
        ++s.liRepairPresses;
        s.lsRepairKeys += lcKey;
    }
}

// The player looks at the screen: called whenever the game waits for a key
// with none typed.
void Look() {
    Sim& s = gsSim;
    for (const fake::Notice& n : fake::Take_Notices()) {
        if (n.kind == NOTICE_SCREEN) s.liScreen = n.value;
        if (n.kind == NOTICE_NEXT_PRESS) {
            s.lbFreshHint = true;
            s.lcHintKey = n.key;
            s.liHintCount = n.count;
            s.lsHintKana = n.text;
        }
    }
    if (s.liScreen != NOTICE_SCREEN_QUESTION) {
        // A comment or the summary, which a key dismisses; a screen that
        // keeps waiting however often it is dismissed would wait for ever.
        if (++s.liDismissed > 100) {
            Fail("a screen other than a question's kept waiting for a key");
            throw fake::Script_Ended{};
        }
        fake::Type(" ", 300);
        return;
    }
    s.liDismissed = 0;
    if (s.lbStopping) {
        Fail("the game went on after Esc");
        throw fake::Script_Ended{};
    }
    if (!s.lbFreshHint) {
        Fail("the tutor lit no key after a press in " + Utf8_From_Sjis(s.lsQuestion.c_str()));
        throw fake::Script_Ended{};
    }
    s.lbFreshHint = false;
    if (s.liPresses == 0 && s.lpResult->liAnswered >= s.liBudget) {
        s.lbStopping = true;
        fake::Type("\x1b", 300);
        return;
    }
    if (s.liPresses > 300) {
        Fail("the tutor led nowhere in " + Utf8_From_Sjis(s.lsQuestion.c_str()));
        s.lbStopping = true;
        fake::Type("\x1b", 300);
        return;
    }
    if (s.lbRepairStart) {
        s.lbRepairStart = false;
        s.lbRepairing = true;
        s.lsSlipPoint = Edit_Now(s.lsEdit);
        s.liRepairPresses = 0;
        s.lsRepairKeys.clear();
    }
    int64_t ltMs = Is_Slow_Kana(s.lsHintKana) && s.lpKind->ltSlowMs > 0 ? s.lpKind->ltSlowMs : s.lpKind->ltPressMs;
    if (s.liPresses == 0) ltMs += s.lpKind->ltReadMs;
    char lcKey = s.lcHintKey;
    if (s.lbSlipWord && !s.lbSlipped && Is_Kana_Key(lcKey) && s.liHintCount == 1) {
        char lcLine[ANSWER_BYTES];
        Line_As_Judged(s.lsEdit, lcLine);
        if (First_Difference(lcLine, s.lsQuestion.c_str()) == s.liSlipChar) {
            // The last press of the kana's run, and one more.
            s.lbSlipped = true;
            s.lbRepairStart = true;
            Press(lcKey, ltMs);
            Press(lcKey, ltMs);
            return;
        }
    }
    Press(lcKey, ltMs);
}

// One run, as a new `rumpo --practice` makes it over the history so far.
// Returns false when it did not end as the player meant.
bool Play_Run(std::string& lsHistory, int64_t& ltNowMs) {
    Start_Fresh(ltNowMs);
    if (!lsHistory.empty()) fake::Set_Store_Bytes("history", lsHistory);
    Practice_State lsState;
    // The drill's picks follow rand() as the game seeds it from the
    // (fake) clock, not a fresh seed of the system's, so that a run
    // replays.
    lsState.lsSetup.lbSeedEachRun = false;
    coach::gpState = &lsState;
    gsPracticeHooks = Practice_Hooks(&lsState);
    gsHooks = gsPracticeHooks;
    gsHooks.Question_Start = Sim_Question_Start;
    gsHooks.After_Edit = Sim_After_Edit;
    gsHooks.Answer_Right = Sim_Answer_Right;
    Game_Attach_Hooks(&gsHooks);
    Practice_Recover_Run(lsState, true);
    gsSim.liScreen = -1;
    gsSim.lbFreshHint = false;
    gsSim.lbStopping = false;
    gsSim.liDismissed = 0;
    Game_Run lsRun = Play_Game("a", Look);
    Practice_Let_Go(lsState);
    Game_Attach_Hooks(nullptr);
    coach::gpState = nullptr;
    ++gsSim.lpResult->liRuns;
    if (lsRun.script_ended || lsRun.status != 0) {
        Fail("a run ended with status " + std::to_string(lsRun.status) +
             (lsRun.script_ended ? " (the player stopped)" : ""));
        return false;
    }
    lsHistory = fake::Store_Bytes("history");
    if (lsHistory.empty()) {
        Fail("a run left no history");
        return false;
    }
    // The next run starts a minute later: another second, another seed of
    // the game's picks.
    ltNowMs = fake::Now_Ms() + 60000;
    return true;
}

Player_Result Play(const Player_Kind& lsKind, int liQuestions, unsigned liSeed) {
    Player_Result res;
    res.lpKind = &lsKind;
    res.liRowAt.assign(static_cast<size_t>(coach::Row_Count()), -1);
    gsSim = Sim{};
    gsSim.lpKind = &lsKind;
    gsSim.lsRandom.seed(liSeed);
    gsSim.liBudget = liQuestions;
    gsSim.lpResult = &res;
    gsSim.liSlowKana[0] = coach::Kana_Index(SJIS("き"));
    gsSim.liSlowKana[1] = coach::Kana_Index(SJIS("け"));
    std::string lsHistory;
    // The seed also sets the day the runs start on, which seeds the
    // game's picks.
    int64_t ltNowMs = fake::kDefaultStartMs + static_cast<int64_t>(liSeed % 100000) * 86400000;
    while (res.liAnswered < liQuestions && res.lsFailure.empty()) {
        int liBefore = res.liAnswered;
        if (!Play_Run(lsHistory, ltNowMs)) break;
        if (res.liAnswered == liBefore) {
            Fail("a run answered nothing");
            break;
        }
    }
    return res;
}

// ---------------------------------------------------------------------
// The report.

std::string Keys_Shown(const std::string& lsKeys) {
    std::string s;
    for (char c : lsKeys) {
        switch (c) {
            case KEY_LEFT: s += "←"; break;
            case KEY_RIGHT: s += "→"; break;
            case KEY_ENTER: s += "⏎"; break;
            default: s += c;
        }
    }
    return s;
}

std::string Row_Cell(int liAt) {
    return liAt < 0 ? "-" : std::to_string(liAt);
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

const char* Met(bool lbMet) {
    return lbMet ? "met" : "not met";
}

int Usage(const char* lcWhy) {
    std::fprintf(stderr, "coach_sim: %s\nusage: coach_sim [--questions N] [--seed S] [--check-search]\n", lcWhy);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int liQuestions = 1000;
    unsigned liSeed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string lsArg = argv[i];
        if ((lsArg == "--questions" || lsArg == "--seed") && i + 1 < argc) {
            char* lcEnd = nullptr;
            long liValue = std::strtol(argv[++i], &lcEnd, 10);
            if (*lcEnd != '\0' || liValue < 1 || liValue > 1000000) return Usage("a number from 1 to 1000000, please");
            if (lsArg == "--questions") liQuestions = static_cast<int>(liValue);
            else liSeed = static_cast<unsigned>(liValue);
        } else if (lsArg == "--check-search") {
            gbCheckSearch = true;
        } else {
            return Usage(("unknown argument " + lsArg).c_str());
        }
    }

    auto t0 = std::chrono::steady_clock::now();
    std::vector<Player_Result> lsResults;
    for (size_t p = 0; p < sizeof kPlayers / sizeof kPlayers[0]; ++p) {
        lsResults.push_back(Play(kPlayers[p], liQuestions, liSeed * 1000 + static_cast<unsigned>(p)));
    }
    double lfSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int liTotal = 0;
    for (const Player_Result& r : lsResults) liTotal += r.liAnswered;
    std::printf("coach_sim: %zu players, up to %d questions each, seed %u: %d questions in %.2f s\n\n",
                lsResults.size(), liQuestions, liSeed, liTotal, lfSeconds);

    // Rows.
    const int liRows = coach::Row_Count();
    std::printf("Questions answered when each row came into play (- not within the run):\n\n| player | answered | runs |");
    for (int r = coach::Rows_At_Start(); r < liRows; ++r) std::printf(" %s |", coach::Row_Name(r).c_str());
    std::printf("\n|---|---|---|");
    for (int r = coach::Rows_At_Start(); r < liRows; ++r) std::printf("---|");
    std::printf("\n");
    for (const Player_Result& res : lsResults) {
        std::printf("| %s | %d | %d |", res.lpKind->lcName, res.liAnswered, res.liRuns);
        for (int r = coach::Rows_At_Start(); r < liRows; ++r) {
            std::printf(" %s |", Row_Cell(res.liRowAt[static_cast<size_t>(r)]).c_str());
        }
        std::printf("\n");
    }

    // Focus and repairs.
    std::printf("\nThe focus, the presses and the repairs:\n\n"
                "| player | commonest focus | slow kana in focus | presses over the fewest, words without a slip "
                "| slips | repairs shortest | repair presses, tutor / shortest | search "
                "| tutor after a key, median / p99 / max |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    for (const Player_Result& res : lsResults) {
        std::vector<std::pair<int, int>> lsFocus(res.lsFocusCount.begin(), res.lsFocusCount.end());
        std::sort(lsFocus.begin(), lsFocus.end(),
                  [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.second > b.second; });
        std::string lsCommon;
        for (size_t i = 0; i < lsFocus.size() && i < 3; ++i) {
            if (i > 0) lsCommon += ", ";
            lsCommon += coach::Kana_Name(lsFocus[i].first) + " " + std::to_string(lsFocus[i].second);
        }
        if (lsCommon.empty()) lsCommon = "-";
        lsCommon += " of " + std::to_string(res.liFocused);
        std::string lsSlow = "n/a";
        if (res.lpKind->ltSlowMs > 0) {
            lsSlow = std::to_string(res.liSlowInFocus) + " / " + std::to_string(res.liSlowInPlay);
            if (res.liSlowInPlay > 0) {
                char lcShare[32];
                std::snprintf(lcShare, sizeof lcShare, " (%.0f %%)", 100.0 * res.liSlowInFocus / res.liSlowInPlay);
                lsSlow += lcShare;
            }
        }
        int liShortest = 0;
        long liTutorSum = 0, liShortestSum = 0;
        for (const Repair& r : res.lsRepairs) {
            if (r.liTutor == r.liShortest) ++liShortest;
            liTutorSum += r.liTutor;
            liShortestSum += r.liShortest;
        }
        std::string lsRepairs = res.lsRepairs.empty() ? "n/a" : std::to_string(liShortest) + " / " +
                                                                     std::to_string(res.lsRepairs.size());
        std::string lsLengths = res.lsRepairs.empty() ? "n/a" : std::to_string(liTutorSum) + " / " +
                                                                     std::to_string(liShortestSum);
        char lcSearch[96] = "n/a";
        if (!res.lsRepairs.empty()) {
            std::snprintf(lcSearch, sizeof lcSearch, "%.2f ms, %ld states a repair",
                          res.lfSearchMs / static_cast<double>(res.lsRepairs.size()),
                          res.liSearchStates / static_cast<long>(res.lsRepairs.size()));
            if (gbCheckSearch) {
                std::snprintf(lcSearch + std::strlen(lcSearch), sizeof lcSearch - std::strlen(lcSearch),
                              "; %d checked without the bound", res.liSearchesChecked);
            }
        }
        std::printf("| %s | %s | %s | %lld in %d | %zu | %s | %s | %s | %.1f / %.1f / %.1f us (%zu keys) |\n",
                    res.lpKind->lcName, lsCommon.c_str(), lsSlow.c_str(), static_cast<long long>(res.liCleanExtra),
                    res.liCleanWords, res.lsRepairs.size(), lsRepairs.c_str(), lsLengths.c_str(), lcSearch,
                    Quantile(res.lfAfterKeyUs, 0.5), Quantile(res.lfAfterKeyUs, 0.99),
                    Quantile(res.lfAfterKeyUs, 1.0), res.lfAfterKeyUs.size());
    }

    // The longest ways round, for whoever mends the tutor.
    std::vector<const Repair*> lsWorst;
    for (const Player_Result& res : lsResults) {
        for (const Repair& r : res.lsRepairs) {
            if (r.liTutor > r.liShortest) lsWorst.push_back(&r);
        }
    }
    std::stable_sort(lsWorst.begin(), lsWorst.end(), [](const Repair* a, const Repair* b) {
        return a->liTutor - a->liShortest > b->liTutor - b->liShortest;
    });
    if (!lsWorst.empty()) {
        std::printf("\nRepairs longer than the shortest (%zu; the longest ways round, from the state after the slip):\n\n",
                    lsWorst.size());
        for (size_t i = 0; i < lsWorst.size() && i < 5; ++i) {
            const Repair& r = *lsWorst[i];
            std::printf("  %s: tutor %s (%d), shortest %s (%d)\n", Utf8_From_Sjis(r.lsWord.c_str()).c_str(),
                        Keys_Shown(r.lsTutorKeys).c_str(), r.liTutor, Keys_Shown(r.lsShortestKeys).c_str(),
                        r.liShortest);
        }
    }

    // The goals.
    const Player_Result& fast = lsResults[0];
    const Player_Result& reader = lsResults[1];
    const Player_Result& slow = lsResults[2];
    const Player_Result& sloppy = lsResults[3];
    std::printf("\nGoals:\n\n| goal | figure | |\n|---|---|---|\n");
    int liSa = reader.liRowAt[2];
    std::printf("| the reader reaches the %s row within 40 questions | %s | %s |\n", coach::Row_Name(2).c_str(),
                liSa < 0 ? "not reached" : (std::to_string(liSa) + " questions").c_str(), Met(liSa >= 0 && liSa <= 40));
    int liAll = reader.liRowAt[static_cast<size_t>(liRows - 1)];
    std::printf("| the reader has the whole keypad within 400 questions | %s | %s |\n",
                liAll < 0 ? "not reached" : (std::to_string(liAll) + " questions").c_str(),
                Met(liAll >= 0 && liAll <= 400));
    double lfShare = slow.liSlowInPlay > 0 ? static_cast<double>(slow.liSlowInFocus) / slow.liSlowInPlay : 0.0;
    std::printf("| the slow player's focus holds き or け in at least half the questions they are in play "
                "and not mastered | %.0f %% of %d | %s |\n",
                100.0 * lfShare, slow.liSlowInPlay, Met(slow.liSlowInPlay > 0 && lfShare >= 0.5));
    std::string lsLate;
    bool lbWithin = true;
    int liCompared = 0;
    for (int r = coach::Rows_At_Start(); r < liRows; ++r) {
        int f = fast.liRowAt[static_cast<size_t>(r)];
        int s = sloppy.liRowAt[static_cast<size_t>(r)];
        if (f < 0) continue;
        ++liCompared;
        if (s < 0 || s > 2 * f) {
            lbWithin = false;
            if (!lsLate.empty()) lsLate += ", ";
            lsLate += coach::Row_Name(r) + " " + Row_Cell(s) + " against " + std::to_string(f);
        }
    }
    std::printf("| the sloppy player reaches each row within twice the fast one's questions | %s | %s |\n",
                lsLate.empty() ? (std::to_string(liCompared) + " rows compared, none late").c_str()
                               : ("late: " + lsLate).c_str(),
                Met(lbWithin && liCompared > 0));
    size_t liRepairs = 0, liShortRepairs = 0;
    for (const Player_Result& res : lsResults) {
        for (const Repair& r : res.lsRepairs) {
            ++liRepairs;
            if (r.liTutor == r.liShortest) ++liShortRepairs;
        }
    }
    std::printf("| every repair the tutor gives is a shortest one | %zu of %zu | %s |\n", liShortRepairs, liRepairs,
                Met(liRepairs > 0 && liShortRepairs == liRepairs));

    int liStatus = 0;
    for (const Player_Result& res : lsResults) {
        if (res.lsFailure.empty()) continue;
        std::fprintf(stderr, "coach_sim: the %s player's runs failed: %s\n", res.lpKind->lcName, res.lsFailure.c_str());
        liStatus = 1;
    }
    return liStatus;
}
