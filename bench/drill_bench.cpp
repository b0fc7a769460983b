// How long the drill takes to pick the next word over the whole bank
// (doc/performance.md): the focus and the pick of each of many questions,
// as a practice run makes them, timed against the monotonic clock. A
// measurement, not a test: it prints figures and fails only when it cannot
// measure.
//
//   build/bench/drill_bench [questions]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "practice/bank.h"
#include "practice/drill.h"
#include "practice/skills.h"

namespace {

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// One drill, a new run every 30 questions, the player's answers fed back
// into the skills; timed are Drill_Focus and Drill_Pick together.
std::vector<double> Time_Picks(Drill& d, int liQuestions) {
    std::vector<double> lsUs;
    lsUs.reserve(static_cast<size_t>(liQuestions));
    for (int q = 0; q < liQuestions; ++q) {
        if (q % 30 == 0) Drill_Start_Run(d);
        auto t0 = std::chrono::steady_clock::now();
        int liFocus = Drill_Focus(d);
        int liWord = Drill_Pick(d, liFocus);
        auto t1 = std::chrono::steady_clock::now();
        lsUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (liWord < 0) {
            std::fprintf(stderr, "drill_bench: no word in play\n");
            std::exit(1);
        }
        const std::string& w = d.lsWords[static_cast<size_t>(liWord)];
        for (size_t i = 0; i + 1 < w.size(); i += 2) Skills_Add(d.lsSkills, w.c_str() + i, 1, 2, 2, 900);
        Drill_Update_Rows(d);
    }
    return lsUs;
}

void Report(const char* lcWhat, const std::vector<double>& lsUs) {
    std::printf("%-44s median %7.1f us  p99 %7.1f us  max %7.1f us  (%zu picks)\n", lcWhat,
                Quantile(lsUs, 0.5), Quantile(lsUs, 0.99), Quantile(lsUs, 1.0), lsUs.size());
}

}  // namespace

int main(int argc, char** argv) {
    int liQuestions = argc > 1 ? std::atoi(argv[1]) : 30000;
    if (liQuestions < 30) liQuestions = 30;
    std::srand(1);
    const std::vector<std::string>& lsBank = Word_Bank();
    std::printf("word bank: %zu words\n", lsBank.size());

    // A new player: the あ and か rows, a hundred words or so in play.
    Drill lsNew;
    Drill_Init(lsNew, lsBank, true);
    Report("new player (two rows in play)", Time_Picks(lsNew, liQuestions));

    // Every row in play: the pick goes over all 10,000 words.
    Drill lsAll;
    Drill_Init(lsAll, lsBank, false);
    Report("every row in play (the whole bank)", Time_Picks(lsAll, liQuestions));
    return 0;
}
