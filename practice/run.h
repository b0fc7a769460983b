// The run's accounting: what each question costs, press by press and
// character by character, what an answer adds to the run, and what the
// summary shows of it.
#pragma once

#include "game/editor.h"
#include "practice/history_v2.h"
#include "practice/state.h"

// The question lcText has started, to be typed by the method liInput
// (practice/input_method.h): its cost starts at nothing, now, against the
// fewest of that method.
void Run_Start_Question(Question_Cost& lsCost, const char* lcText, int liInput);

// An accepted key read: charged, with the time since the one before (for
// the question's first press, reading time, which no character is
// charged), to the character it worked on: where the line differs from
// the question before it, for a press that takes the line further, and
// else where it differs after it, so that a slip and its repair are the
// slipped character's. Returns whether it is the Enter of a right answer.
bool Run_Charge_Key(Question_Cost& lsCost, const Edit_State& state);

// Whether the answer so far took no more presses than the fewest that type
// the question: what earns the praise of the comment.
bool Run_Fewest_Presses(const Question_Cost& lsCost);

// On the comment screen: the answer's presses (gestures by flick) and
// seconds.
void Run_Show_Answer_Figures(const Question_Cost& lsCost, int liInput);

// Character i of the question as it was typed.
History_Occurrence Run_Occurrence(const Question_Cost& lsCost, int i);

// A right answer: its characters' occurrences, its reading time and one
// question more, in a run of this target and method.
void Run_Add_Answer(const Question_Cost& lsCost, int64_t liTargetMs, int liInput, History_Run& lsRun);
