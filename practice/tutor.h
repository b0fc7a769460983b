// The tutor: the next press that brings the answer line closer to the
// question, worked out from the editor's state with the editor's own rule
// (Edit_Rule), and the keypad panel that shows it.
#pragma once

#include "game/editor.h"

// What the tutor shows: the next press that brings the line closer to
// lcQuestion, worked out from the editor's state. liHint is one of the
// panel's PANEL_* codes; liChar the character of the question it is for,
// or -1.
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

// Draws the keypad panel with the next press towards lcQuestion (the next
// gesture when lbFlick), tells it (NOTICE_NEXT_PRESS), and puts the cursor
// back on its slot of the line.
void Tutor_Show(const Edit_State& state, const char* lcQuestion, bool lbFlick);
