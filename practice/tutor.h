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

// Draws the keypad panel with the next press towards lcQuestion, tells it
// (NOTICE_NEXT_PRESS), and puts the cursor back on its slot of the line.
void Tutor_Show(const Edit_State& state, const char* lcQuestion);
