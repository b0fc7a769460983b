// Reviews that come due, over the skills' and the drill's public functions.
//
// A kana's memory fades with the days since it was last practised, as
// Duolingo's half-life model has it: recall p = 2^(-days / h). The
// half-life h starts at a day, doubles with each successful review (a run
// that meets the kana's targets at least half a half-life after the last
// practice, as Anki's intervals grow) and halves, down to a day, with a run
// that misses them. A mastered kana of a row in play is due once p is down
// to a half (days >= h): due kana come back as a share of the drill (every
// third question, beside the focus) until each has come up once in the run.
//
// Words answered with a slip (more presses than the fewest) or slowly (more
// than the targets' time a press) go into a small Leitner box, kept in a
// store of its own; they come back in later runs, another share of the
// drill, until answered well, when they leave it.
//
// And a forecast: about how many questions the next row is away, from the
// trend of the kana it waits for, where the trend is clear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "practice/drill.h"
#include "practice/history.h"

// The store of the box: one word a line, UTF-8.
constexpr char REVIEW_BOX_NAME[] = "review-words";
// The most words the box keeps: the newest stay.
constexpr size_t REVIEW_BOX_MAX = 50;
constexpr double REVIEW_HALF_LIFE_MIN_DAYS = 1.0;
constexpr double REVIEW_HALF_LIFE_MAX_DAYS = 180.0;

struct Review_Kana {
    int64_t ltLast = -1;  // when last practised, seconds since 1970; -1 never
    double ldHalfLife = REVIEW_HALF_LIFE_MIN_DAYS;
    // The means of its last practice, the trend the forecast follows.
    double ldLastMsPerPress = 0;
    double ldLastExtra = 0;  // its share of occurrences with a slip then
};

struct Review_State {
    bool lbReady = false;
    Review_Kana ls[SKILL_KANA_COUNT];
    std::vector<int> liDue;              // due at the run's start
    std::vector<bool> lbDone;            // the due ones come up in the run
    std::vector<std::string> lsBox;      // Shift_JIS, oldest first
    std::vector<std::string> lsBoxOther; // lines of the store of no word of the list, kept
    size_t liBoxAtStart = 0;
    std::vector<bool> lbBoxDone;         // the box's words at the start answered well
    std::vector<std::string> lsAsked;    // box words asked in this run
    bool lbChanged = false;
};

// Adds a run of the history (in order) to the kanas' memory.
void Review_Add_Run(Review_State& lsState, const History_Record& lsRecord);

// What is due at ltNow among the mastered kana of the drill's rows in play.
std::vector<int> Review_Due_Kana(const Review_State& lsState, const Drill& lsDrill, int64_t ltNow);

// Makes the state for a run from the history and the box's store, with the
// drill (its skills and rows already made from the history), at ltNow.
void Review_Prepare(Review_State& lsState, const Drill& lsDrill, int64_t ltNow);

// The next word's index for a review, or -1 for the drill's own pick: at
// the second question and every third after it a word of the box not
// asked yet in this run, at the third and every third after it a word
// with a due kana not yet come up. Marks the word used as Drill_Pick does.
int Review_Pick(Review_State& lsState, Drill& lsDrill);

// A right answer of lcText (Shift_JIS) that took liPresses against
// liShortest in ltMs: its kana are done, and the word leaves the box or
// goes into it.
void Review_Answer(Review_State& lsState, const char* lcText, int64_t liPresses, int64_t liShortest, int64_t ltMs,
                   int64_t liTargetMs);

// Writes the box back when it changed. False with the reason when it could
// not be kept.
bool Review_Save(Review_State& lsState, std::string& lsError);

// The run's reviews: due kana and how many came up, box words at the start
// and how many were answered well.
struct Review_Counts {
    int liDue;
    int liDueDone;
    int liWords;
    int liWordsDone;
};
Review_Counts Review_Count(const Review_State& lsState);

// About how many questions the next row is away: for each kana it waits
// for, the occurrences its averages need to reach the targets at the pace
// of its last practice (and to be seen often enough), one a question, as
// the drill aims at one kana a question. -1 while the trend is not clear
// (a kana whose last practice was not within its targets, or never seen),
// or when no row waits.
int64_t Review_Forecast(const Review_State& lsState, const Drill& lsDrill);
