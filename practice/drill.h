// The drill: which word practice asks next. Words come from the bank, the
// rows of the keypad let in one after the other as the player masters
// them, or from the player's own list, all at once. Each question aims at
// the focus, the weakest kana in play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "practice/skills.h"

struct Drill {
    std::vector<std::string> lsWords;   // Shift_JIS, 1 to 10 characters
    std::vector<uint64_t> liKanaOf;     // bit i: the word has kana i (skills.h)
    std::vector<int> liRowOf;           // the last group a word needs
    // Kana of the words that need no group beyond r - 1, for r = 1 .. 11.
    uint64_t liKanaOfRows[SKILL_ROW_COUNT + 1];
    bool lbGated;                       // the bank: rows come in one by one
    int liRows;                         // groups in play (all when not gated)
    std::vector<int> liInPlay;          // the words of those groups, in order
    Skills lsSkills;
    std::vector<int64_t> liUsedAt;      // pick number in this run, 0 unused
    int64_t liPicks;
};

// A drill over lsWords (the game's texts); bGated for the bank. Skills
// start unknown, with the first rows in play.
void Drill_Init(Drill& d, const std::vector<std::string>& lsWords, bool lbGated);

// After the skills changed: lets further rows in while every kana in play
// that occurs in the words in play is mastered. Rows never go out again.
void Drill_Update_Rows(Drill& d);

// Whether every kana of word i is in play.
bool Drill_In_Play(const Drill& d, int i);

// The weakest kana in play that some word in play has; -1 for none.
int Drill_Focus(const Drill& d);

// A new run: every word unused again.
void Drill_Start_Run(Drill& d);

// The next word: an unused word of the run in play with liFocus, else an
// unused word in play, else the word in play used longest ago; at random
// among the candidates of the first kind there are, each as often as its
// weight (Drill_Weight) says. Marks it used. Returns its index, -1 when no
// word is in play.
int Drill_Pick(Drill& d, int liFocus);

// How often the word of rank liRank (0 the commonest) comes against the
// others, in the bank: falling with the rank, so that common words come
// more often; never 0, and 10,000 of them add up to less than 2^30.
int64_t Drill_Rank_Weight(size_t liRank);

// Word i's weight in its drill: by its rank for the bank (whose order is
// its ranking), the same for every word of a player's own list.
int64_t Drill_Weight(const Drill& d, int i);

// What the next group waits for: the kana in play, of the words in play,
// not mastered yet, up to liMax of them into liKana. Returns how many there
// are in all; 0 when every group is in play.
int Drill_Still_To_Master(const Drill& d, int* liKana, int liMax);
