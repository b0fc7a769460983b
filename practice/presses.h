// What typing a text on the multi-tap keypad takes: the fewest presses that
// type a question from an empty answer line and confirm it, and where a line
// first parts from its question.
#pragma once

#include <cstdint>

#include "game/kana_map.h"

// Texts here are Shift_JIS strings of two-byte characters, as the question
// bank stores them.
constexpr int PRESSES_MAX_CHARS = 10;

// The fewest presses that type lcText on an empty line and confirm it:
// each kana's place in its row, a Right before a kana whose key is the key
// of the kana before it (another press of that key would step the run on),
// and Enter at the end. liPerChar, when given, receives each character's
// share: its own presses, the Right that has to come before it, and for the
// last character the Enter, so the shares add up to the whole. Returns -1
// for a text that is no question: empty, more than ten characters, an odd
// byte, or a character no key gives.
int Shortest_Presses(const char* lcText, int* liPerChar = nullptr);

// The same for flick input: the fewest gestures. Each kana a flick gives
// is one; a small kana two (its plain kana, then the marks key); ゛ and ゜
// one each (the marks key on the kana before); no Right is ever needed;
// and Enter at the end. liPerChar as above. -1 for a text that is no
// question, or has a character no gesture gives.
int Shortest_Gestures(const char* lcText, int* liPerChar = nullptr);

// The fewest presses against those made, in whole percent rounded down, so
// that 100 means no press wasted (199 fewest in 200 made is 99); 0 when
// none were made. The one figure the summary and --stats both show.
int64_t Efficiency_Percent(int64_t liShortest, int64_t liPresses);

// How many characters a text has (up to its NUL).
int Text_Chars(const char* lcText);

// The first character (0-based) where lcLine differs from lcText, both
// texts up to their NUL compared character by character; -1 when they are
// the same. A line that is a beginning of the text differs where it ends,
// and one that goes on beyond the text differs where the text ends.
int First_Difference(const char* lcLine, const char* lcText);
