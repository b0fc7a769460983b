// How the player types in practice: multi-tap (toggle input), or flick
// gestures on a touch keypad, which only the page has. A run is of one
// method: its fewest actions, its tutor, its comment and the skills it
// counts towards follow it, and its history line says it.
#pragma once

constexpr int INPUT_TOGGLE = 0;
constexpr int INPUT_FLICK = 1;

// The method of the runs from now on (INPUT_TOGGLE until told).
void Practice_Set_Input(int liMethod);
int Practice_Input();
