// Speed in the unit of mobile input: kana a minute, with the presses a
// kana took beside it, and the grade it earns.
//
// A kana is a character of the answers other than the marks ゛ and ゜,
// which belong to the kana they mark (が is one kana, typed as か and ゛),
// as a phone's input counts them; ー counts, as a character of its own.
// The minutes are the run's own: each question from its start to its
// right Enter.
#pragma once

#include <cstdint>

#include "practice/history.h"

// The kana of a run's answers; -1 when its line does not say how often
// each character came up (version 1).
int64_t Speed_Kana(const History_Record& lsRecord);

// Kana a minute, rounded to the nearest; -1 without kana or time.
int64_t Speed_Kana_Per_Minute(int64_t liKana, int64_t ltMs);

// Presses a kana in tenths (all the presses, those of the marks too, which
// are the kana's), rounded to the nearest; -1 without kana.
int64_t Speed_Presses_Per_Kana_Tenths(int64_t liPresses, int64_t liKana);

// A grade, named in Japanese, from kana a minute.
struct Speed_Grade {
    int64_t liFrom;        // kana a minute at which it starts
    const char* lcName;    // UTF-8
    const char* lcRomaji;  // the same name in ASCII, for the English report
};
constexpr int SPEED_GRADE_COUNT = 9;
extern const Speed_Grade kSpeedGrades[SPEED_GRADE_COUNT];

// The grade of a speed (the first for none), in Japanese or in romaji.
const char* Speed_Grade_Name(int64_t liKanaPerMinute, bool lbRomaji = false);
