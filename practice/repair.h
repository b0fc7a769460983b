// The shortest repair: from any state of the answer line editor, the fewest
// presses that make the line the question and confirm it (the Enter judged
// right included), found by a search over the editor's own rule (Edit_Rule,
// Edit_Judged), so that what the tutor teaches is what the editor does.
#pragma once

#include <string>

#include "game/editor.h"

// One shortest way from an editor's state to the right answer.
struct Repair_Plan {
    // The presses, the closing Enter included; -1 when no press sequence
    // types the question (it is empty, longer than the line, or holds a
    // character no key gives), REPAIR_TOO_FAR when the search gave up.
    int liPresses = -1;
    // The keys of one shortest sequence, in order, as the editor takes
    // them ('0'..'9', '*', '-', 13, 'K' Left, 'M' Right); the last is the
    // Enter judged right.
    std::string lsKeys;
    // How many times the sequence presses its first key in a row (1 for
    // any key but a kana key): as long as a shortest sequence goes on with
    // it and the rule of ties would take it again.
    int liFirstRun = 0;
};

// The shortest repair from lsFrom to lcQuestion (Shift_JIS). Of the first
// presses that begin a shortest sequence it takes the one a teacher would
// show, by this rule of ties, each deciding only between presses equal in
// all before it:
//   1. one that spoils nothing already right (the line's beginning that is
//      the question's) before one that does: work from the left;
//   2. one that leaves no hole in the line (a kana stored beyond the end
//      of its text, which the row does not show and a learner cannot
//      follow) before one that does;
//   3. by what it does: the pending run's own key, going on round its row;
//      then typing (a new run, in keypad order 1..9, 0, *); then Right,
//      going on forward; then '-', deleting; then Left, going back; and
//      last an Enter that is judged wrong.
// The rest of lsKeys is one shortest way on from there. The tutor, asked
// again after each press, takes the next by the same rule.
//
// liStateLimit bounds the work: with it above 0 a search that has met that
// many states gives up, and the plan's liPresses is REPAIR_TOO_FAR.
Repair_Plan Shortest_Repair(const Edit_Point& lsFrom, const char* lcQuestion, int liStateLimit = 0);
constexpr int REPAIR_TOO_FAR = -2;

// Its length alone: the fewest presses from lsFrom to the right answer,
// its Enter included; -1 when the question cannot be typed.
int Shortest_Presses_From(const Edit_Point& lsFrom, const char* lcQuestion);

