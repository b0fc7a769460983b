// How the player types in practice: multi-tap (toggle input), or flick
// gestures on a touch keypad, which only the page has. A run is of one
// method: its fewest actions, its tutor, its comment and the skills it
// counts towards follow it, and its history line says it.
#pragma once

constexpr int INPUT_TOGGLE = 0;
constexpr int INPUT_FLICK = 1;

// A practice state's method is set with Practice_Set_Input
// (practice/practice.h), INPUT_TOGGLE until then.
