// The keys a player presses to type a Shift_JIS answer, worked out from the
// game's own keypad map (Kana_For_Key), so that they stay right whatever the
// table holds.
#pragma once

#include <string>

// Key_For_Kana: the key and the number of presses in a run that select one
// kana.
#include "game/kana_map.h"

// The bytes a terminal sends for typing sjis and confirming it: each kana
// as its key pressed the needed number of times, a Right arrow (ESC [ C)
// between two kana of the same key so that the second starts a new run,
// and Enter (CR) at the end. Empty when some character cannot be typed.
std::string Keys_For_Answer(const char* sjis);
