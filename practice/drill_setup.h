// The drill's set-up for a run: made on first use from the bank or the
// player's own words and from the skills of every run in the history, its
// words asked one by one at the weakest kana in play, and taught by each
// right answer.
#pragma once

#include "practice/state.h"

// The focus: the kana in play furthest from mastery, the weakest first,
// SETUP_FOCUS_MAX of them at most: the two weakest, and a third unless it
// is mastered. Returns how many there are in liFocus.
constexpr int SETUP_FOCUS_MAX = 3;
int Setup_Focus(const Drill& d, int* liFocus);

// A word for the focus (Setup_Focus's liCount kana, the weakest first): one
// kana of it chosen at random, the weakest most often (weights 3, 2, 1),
// then an unused word of the run in play that holds it (Drill_Pick), or
// else one that holds another of the focus. When no unused word holds
// any, the word of the run with the chosen kana (else another focus kana)
// used longest ago comes back; when every word of the run is used (a
// short list), the one used longest ago, whatever it holds. Puts in liHeld the focus kana the word
// holds, the weakest first, and returns their count through liHeldCount.
// Returns the word's index, -1 when no word is in play.
int Setup_Pick(Drill& d, const int* liFocus, int liCount, int* liHeld, int& liHeldCount);

// The next word to ask (the question hook's text), aimed at the focus,
// valid until the next call.
const char* Setup_Next_Word(Practice_Setup& lsSetup);

// At a question's start: the line that names the focus.
void Setup_Show_Focus(const Practice_Setup& lsSetup);

// A run of the history, in its turn: its kana's figures, mastered by the
// target of that run.
void Setup_Add_Past_Run(Drill& lsDrill, const History_Run& lsRun);

// The Enter of a right answer: the skills learn what each character of the
// question cost, and further rows come in once earned.
void Setup_Learn(Practice_Setup& lsSetup, const Question_Cost& lsCost);
