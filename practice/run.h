// The run's accounting: what each question costs, press by press and
// character by character, what an answer adds to the run, and what the
// summary shows of it.
#pragma once

#include "game/editor.h"
#include "practice/history_v2.h"
#include "practice/state.h"

// The question lcText has started: its cost starts at nothing, now.
void Run_Start_Question(Question_Cost& lsCost, const char* lcText);

// An accepted key read: charged, with the time since the one before, to
// the first character where the line differs from the question. Returns
// whether it is the Enter of a right answer.
bool Run_Charge_Key(Question_Cost& lsCost, const Edit_State& state);

// On the comment screen: the answer's presses and seconds.
void Run_Show_Answer_Figures(const Question_Cost& lsCost);

// A right answer: its characters' occurrences and one question more.
void Run_Add_Answer(const Question_Cost& lsCost, History_Run& lsRun);
