// The drill's set-up for a run: made on first use from the bank or the
// player's own words and from the skills of every run in the history, its
// words asked one by one at the weakest kana in play, and taught by each
// right answer.
#pragma once

#include "practice/state.h"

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
