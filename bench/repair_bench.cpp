// What the tutor's shortest repair costs a key, and how short its way is.
// From random states of the editor (random presses on a fresh line) for
// words of the word bank, a player does what the tutor says until the
// answer is right. For each key: the time of the tutor's next press
// (Next_Press_For, one search over the editor's rule) against the
// monotonic clock, and whether its search met TUTOR_STATE_LIMIT states and
// gave up. For each state: the presses the tutor's way took beyond the
// shortest, which a search without the limit works out (where even that
// search, held to REFERENCE_LIMIT states, cannot, the state is counted
// apart). Two kinds of line: a learner's slips (up to four random presses,
// as the tests draw them) and lines tangled by up to thirty. A
// measurement, not a test: it prints figures and fails only when it cannot
// measure.
//
//   build/bench/repair_bench [states]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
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

constexpr int REFERENCE_LIMIT = 200000;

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

struct Measured {
    std::vector<double> lsUs;   // each key's next press
    int liGaveUp = 0;           // keys whose search met the limit
    std::map<int, int> lsOver;  // presses beyond the shortest: states
    int liUnknown = 0;          // states whose shortest not even the reference search found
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

// liStates random states of up to liMostPresses presses on words of
// lsWords, each followed by the tutor to the right answer.
Measured Measure(const std::vector<std::string>& lsWords, int liStates, int liMostPresses, std::mt19937& random) {
    Measured t;
    for (int n = 0; n < liStates; ++n) {
        const std::string& w = lsWords[random() % lsWords.size()];
        Edit_Point at = Random_State(random, w, static_cast<int>(random() % (liMostPresses + 1)));
        const int liShortest = Shortest_Repair(at, w.c_str(), REFERENCE_LIMIT).liPresses;
        int liMade = 0;
        bool lbRight = false;
        for (int liStep = 0; liStep < 200 && !lbRight; ++liStep) {
            giCursorSlot = at.liCursorSlot;
            auto t0 = std::chrono::steady_clock::now();
            Next_Press lsNext = Next_Press_For(at.lsState, w.c_str());
            auto t1 = std::chrono::steady_clock::now();
            t.lsUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            if (Shortest_Repair(at, w.c_str(), TUTOR_STATE_LIMIT).liPresses == REPAIR_TOO_FAR) t.liGaveUp += 1;
            for (char lcKey : Keys_Of(lsNext)) {
                ++liMade;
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
        if (liShortest > 0) {
            t.lsOver[liMade - liShortest] += 1;
        } else {
            t.liUnknown += 1;
        }
    }
    return t;
}

void Report(const char* lcWhat, const Measured& t) {
    std::printf("%s\n", lcWhat);
    std::printf("  a key:   median %6.1f us  p99 %7.1f us  worst %7.1f us  (%zu keys; search gave up on %d)\n",
                Quantile(t.lsUs, 0.5), Quantile(t.lsUs, 0.99), Quantile(t.lsUs, 1.0), t.lsUs.size(), t.liGaveUp);
    std::printf("  a state: presses beyond the shortest");
    for (const auto& [liOver, liStates] : t.lsOver) std::printf("  +%d: %d", liOver, liStates);
    if (t.liUnknown > 0) std::printf("  (shortest not found within %d states: %d)", REFERENCE_LIMIT, t.liUnknown);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    int liStates = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (liStates < 1) liStates = 1;
    std::mt19937 random(20261221);
    const std::vector<std::string>& lsBank = Word_Bank();
    if (lsBank.empty()) {
        std::fprintf(stderr, "repair_bench: no word bank\n");
        return 1;
    }
    std::printf("word bank: %zu words; the tutor's search gives up at %d states\n", lsBank.size(), TUTOR_STATE_LIMIT);
    Report("a learner's slips (up to 4 random presses)", Measure(lsBank, liStates, 4, random));
    Report("tangled lines (up to 30 random presses)", Measure(lsBank, liStates, 30, random));
    return 0;
}
