// What the player can do, kana by kana, kept from the history across runs,
// and what follows from it: which rows of the keypad are in play, and the
// kana a drill aims at.
//
// A kana's skill is two things apart, each a moving average kept across
// runs: its speed, the time of its own presses against the time they take
// at the player's target, and its accuracy, the share of its occurrences
// typed without a press more than the fewest.
//
// Speed counts a press that reaches a key (from another key) as one press
// at the target and a repeat of the key just pressed as SKILL_REPEAT_SHARE
// of one: a repeat moves no finger, so it is quicker, and a kana of five
// presses on one key (お) would otherwise meet an easier bar than one of a
// single press (か). The average is of milliseconds a press so counted;
// each sample is capped at SKILL_SPEED_CAP targets (a pause to think is no
// speed), and the first occurrences are a plain mean before the weight
// SKILL_SPEED_WEIGHT takes over, so that a first slow session is soon
// outweighed.
//
// Accuracy is the moving average, weight SKILL_WEIGHT an occurrence, of
// its slips (1 for an occurrence with a press too many, however many more
// it took), starting from none: one slip is one slip.
//
// A run's line gives a kana's sums over its occurrences in that run, so
// each of them counts as one occurrence of the run's mean; a version 1
// line, which does not give the count, counts as one. Lines before
// version 3 do not say which presses were timed, repeats or slips: their
// presses count as reaches, and an occurrence as slipped for each extra
// press, up to all of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "practice/history_v2.h"

constexpr double SKILL_WEIGHT = 0.1;
constexpr double SKILL_SPEED_WEIGHT = 0.2;
constexpr double SKILL_SPEED_CAP = 2.0;
constexpr double SKILL_REPEAT_SHARE = 2.0 / 3.0;
// The target a press when the player sets none (--target-ms): a reach of
// a key in half a second, a repeat in a third.
constexpr int64_t SKILL_TARGET_MS_DEFAULT = 500;
// Mastered: at least this often seen, at most the target a press, and at
// most this share of its occurrences slipped.
constexpr int64_t SKILL_SEEN_MIN = 5;
constexpr double SKILL_SLIPS_MAX = 0.1;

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
    int64_t liTimedSeen;   // occurrences with a timed press, which speed averages
    double lfMsPerPress;   // moving average of milliseconds a press (a repeat a share of one)
    double lfSlips;        // moving average of slips an occurrence
    bool lbMastered;       // mastered once: it counts so for the rows ever after
};

struct Skills {
    Kana_Skill ls[SKILL_KANA_COUNT];
    int64_t liTargetMs = SKILL_TARGET_MS_DEFAULT;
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
// (0: unknown, counted as one), with these sums, from a line without the
// timing (before version 3).
void Skills_Add(Skills& lsSkills, const char* lcKana, int64_t liOccurrences, int64_t liPresses,
                int64_t liShortest, int64_t ltMs);
// The same from the sums of a run that knows them: lbTimed says whether
// k's slips, timed presses and repeats are known.
void Skills_Add_Kana(Skills& lsSkills, const History_Kana& k, bool lbTimed);
// Adds a whole run.
void Skills_Add_Run(Skills& lsSkills, const History_Run& lsRun);

// Mastered now, against the target of lsSkills: seen often enough, quick
// enough and accurate enough.
bool Skill_Mastered(const Kana_Skill& k, int64_t liTargetMs);
// Mastered now or once: what the next row waits for.
bool Skill_Counts_Mastered(const Kana_Skill& k);

// How far a kana is from mastery: its time a press against the target
// and its slips against their most, whichever is further; 1 at the bar.
double Skill_Distance(const Kana_Skill& k, int64_t liTargetMs);

// Whether a is weaker than b: one not yet seen often enough comes first
// (the fewer times seen, the weaker), then the one further from mastery.
bool Skill_Weaker(const Kana_Skill& a, const Kana_Skill& b, int64_t liTargetMs);
