// What the tutor's shortest repair costs a key: from random states of the
// editor (random presses on a fresh line) for words of the word bank, the
// time of the tutor's next press (Next_Press_For, one search over the
// editor's rule) against the monotonic clock, the worst and the median, for
// the longest words (ten characters) and for all. A measurement, not a
// test: it prints figures and fails only when it cannot measure.
//
//   build/bench/repair_bench [states]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/editor.h"
#include "game/game_state.h"
#include "practice/bank.h"
#include "practice/repair.h"
#include "practice/tutor.h"
#include "screens/keypad_panel.h"

namespace {

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

const char kKeys[] = "1234567890*-KM\r";

// A state the editor reaches from a fresh line by liPresses random keys, as
// the rule takes them; an Enter judged right is left out, since it would
// end the question.
Edit_Point Random_State(std::mt19937& random, const std::string& lsWord, int liPresses) {
    Edit_Point at{Edit_State{}, 0};
    for (int i = 0; i < liPresses; ++i) {
        char lcKey = kKeys[random() % (sizeof kKeys - 1)];
        Edit_Move m = Edit_Rule(at, lcKey);
        if (m.liRule == EDIT_DID_ENTER) {
            if (lsWord == m.lsAfter.lsState.lcAnswer) continue;
            at = Edit_Judged(m.lsAfter, JUDGE_WRONG);
        } else {
            at = m.lsAfter;
        }
    }
    return at;
}

struct Timed {
    std::vector<double> lsUs;
    int liGaveUp = 0;
};

// The keys a hint stands for.
std::string Keys_Of(const Next_Press& n) {
    switch (n.liHint) {
        case PANEL_KEY:
        case PANEL_AGAIN: return std::string(static_cast<size_t>(n.liCount), n.lcKey);
        case PANEL_SAME_KEY:
        case PANEL_RIGHT: return std::string(1, KEY_RIGHT);
        case PANEL_LEFT: return std::string(1, KEY_LEFT);
        case PANEL_DELETE: return std::string(1, KEY_DELETE);
        default: return std::string(1, KEY_ENTER);
    }
}

// Times the tutor's next press (Next_Press_For: the search, and the hint
// made of it) on every key of a player who, from liStates random states of
// words of lsWords, does what the tutor says until the answer is right.
Timed Time_Keys(const std::vector<std::string>& lsWords, int liStates, std::mt19937& random) {
    Timed t;
    for (int n = 0; n < liStates; ++n) {
        const std::string& w = lsWords[random() % lsWords.size()];
        Edit_Point at = Random_State(random, w, static_cast<int>(random() % 31));
        bool lbRight = false;
        for (int liStep = 0; liStep < 200 && !lbRight; ++liStep) {
            giCursorSlot = at.liCursorSlot;
            auto t0 = std::chrono::steady_clock::now();
            Next_Press lsNext = Next_Press_For(at.lsState, w.c_str());
            auto t1 = std::chrono::steady_clock::now();
            t.lsUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            if (Shortest_Repair(at, w.c_str(), TUTOR_STATE_LIMIT).liPresses == REPAIR_TOO_FAR) t.liGaveUp += 1;
            for (char lcKey : Keys_Of(lsNext)) {
                Edit_Move m = Edit_Rule(at, lcKey);
                if (m.liRule == EDIT_DID_ENTER) {
                    if (w == m.lsAfter.lsState.lcAnswer) {
                        lbRight = true;
                        break;
                    }
                    at = Edit_Judged(m.lsAfter, JUDGE_WRONG);
                } else {
                    at = m.lsAfter;
                }
            }
        }
        if (!lbRight) {
            std::fprintf(stderr, "repair_bench: the tutor led nowhere\n");
            std::exit(1);
        }
    }
    return t;
}

void Report(const char* lcWhat, const Timed& t) {
    std::printf("%-36s median %6.1f us  p99 %7.1f us  worst %7.1f us  (%zu keys; search gave up on %d)\n",
                lcWhat, Quantile(t.lsUs, 0.5), Quantile(t.lsUs, 0.99), Quantile(t.lsUs, 1.0), t.lsUs.size(),
                t.liGaveUp);
}

}  // namespace

int main(int argc, char** argv) {
    int liStates = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (liStates < 1) liStates = 1;
    std::mt19937 random(20261221);
    const std::vector<std::string>& lsBank = Word_Bank();
    std::vector<std::string> lsLongest;
    for (const std::string& w : lsBank) {
        if (w.size() == 2 * ANSWER_SLOTS) lsLongest.push_back(w);
    }
    if (lsBank.empty() || lsLongest.empty()) {
        std::fprintf(stderr, "repair_bench: no words of ten characters in the bank\n");
        return 1;
    }
    std::printf("word bank: %zu words, %zu of ten characters\n", lsBank.size(), lsLongest.size());
    Report("ten-character words, random states", Time_Keys(lsLongest, liStates, random));
    Report("all words, random states", Time_Keys(lsBank, liStates, random));
    return 0;
}
