// The tutor: the next press, the first of a shortest repair from the
// editor's state to the right answer (practice/repair.h, a search over the
// editor's own rule), and the keypad panel that shows it.
#pragma once

#include "game/editor.h"
#include "practice/repair.h"

// What the tutor shows: the first press of a shortest repair towards
// lcQuestion from the editor's state. liHint is one of the panel's PANEL_*
// codes; liCount, for a kana key, how many times in a row the repair
// presses it; liChar the character of the question it is for (for a kana
// key the one its presses type), or -1.
struct Next_Press {
    int liHint;
    char lcKey;
    int liCount;
    int liChar;
};
Next_Press Next_Press_For(const Edit_State& state, const char* lcQuestion);

// The next gesture of flick input (practice/input_method.h) towards
// lcQuestion: the same hints, a kana's (PANEL_KEY, liCount 1) with its key
// and liGesture the way to flick it (console/platform.h GESTURE_*), the
// marks key's ('*') for a small kana or a sign; GESTURE_NONE for the
// other keys' hints.
struct Next_Gesture {
    Next_Press lsPress;
    int liGesture;
};
Next_Gesture Next_Gesture_For(const Edit_State& state, const char* lcQuestion);

// The most states the tutor's search for a shortest repair meets before it
// gives up, so that a key's work stays bounded however tangled the line;
// then the next press is the one towards the line's first wrong place,
// which always leads to the right answer but not always by the fewest
// presses (bench/repair_bench measures both).
constexpr int TUTOR_STATE_LIMIT = 1300;

// Draws the keypad panel with the next press towards lcQuestion (the next
// gesture when lbFlick), tells it (NOTICE_NEXT_PRESS), and puts the cursor
// back on its slot of the line.
void Tutor_Show(const Edit_State& state, const char* lcQuestion, bool lbFlick);
