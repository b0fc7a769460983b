// What the player can do, kana by kana, kept from the history across runs,
// and what follows from it: which rows of the keypad are in play, and the
// kana a drill aims at.
//
// A kana's skill is a moving average, weight SKILL_WEIGHT for each new
// occurrence, of the time per press spent on it and of its extra presses
// per occurrence (presses made against the fewest). A run's line gives a
// kana's sums over its occurrences in that run, so each of them counts as
// one occurrence of the run's mean; a version 1 line, which does not give
// the count, counts as one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "practice/history_v2.h"

constexpr double SKILL_WEIGHT = 0.1;
// The target a press when the player sets none (--target-ms).
constexpr int64_t SKILL_TARGET_MS_DEFAULT = 500;
// Mastered: at least this often seen, at most this slow and this wasteful.
constexpr int64_t SKILL_SEEN_MIN = 5;
constexpr double SKILL_MS_PER_PRESS_MAX = 400.0;
constexpr double SKILL_EXTRA_MAX = 0.1;

// Every character a key gives, in the order of the keypad: '1' to '9', '0',
// '*', each key's row in the order of its presses.
constexpr int SKILL_KANA_COUNT = 58;

// The groups that come into play one after the other: the plain kana of
// '1' (あいうえお) to '9', of '0' (わをんー), then the small kana and the
// marks together.
constexpr int SKILL_ROW_COUNT = 11;
// A new player starts with the あ and か rows.
constexpr int SKILL_ROWS_AT_START = 2;

struct Kana_Skill {
    int64_t liSeen;        // occurrences
    double lfMsPerPress;   // moving averages, meaningful once seen
    double lfExtra;
};

struct Skills {
    Kana_Skill ls[SKILL_KANA_COUNT];
};

// The index of the Shift_JIS character at lcKana, or -1 for one no key gives.
int Skill_Index(const char* lcKana);
// The character of an index (two bytes and a NUL).
const char* Skill_Kana(int liIndex);
// The group (0 to SKILL_ROW_COUNT - 1) an index belongs to.
int Skill_Row(int liIndex);
// The name of a group for the player: its first kana, or the whole of the
// last group.
const char* Skill_Row_Name(int liRow);

// Adds one character's figures from a run: liOccurrences times it came up
// (0: unknown, counted as one), with these sums.
void Skills_Add(Skills& lsSkills, const char* lcKana, int64_t liOccurrences, int64_t liPresses,
                int64_t liShortest, int64_t ltMs);
// Adds a whole run.
void Skills_Add_Run(Skills& lsSkills, const History_Run& lsRun);

bool Skill_Mastered(const Kana_Skill& k);

// Whether a is weaker than b: one not yet seen often enough comes first
// (the fewer times seen, the weaker), then the one furthest from its
// targets.
bool Skill_Weaker(const Kana_Skill& a, const Kana_Skill& b);
