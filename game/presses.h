// What typing a text on the multi-tap keypad takes: the key and press count
// of each kana, and the fewest presses that type a question from an empty
// answer line and confirm it.
#pragma once

// Texts here are Shift_JIS strings of two-byte characters, as the question
// bank stores them.
constexpr int PRESSES_MAX_CHARS = 10;

// Whether the two-byte characters at a and b are the same.
inline bool Same_Char(const char* a, const char* b) {
    return a[0] == b[0] && a[1] == b[1];
}

// The key and the number of presses in one run that select the kana at
// lcKana (its two bytes). Returns false for a character no key gives.
bool Key_For_Kana(const char* lcKana, char* lcKey, int* liPresses);

// How many more presses of lcKey, after liPressed presses of it in one run,
// select the kana at lcKana; 0 when no number of them does.
int Presses_To_Reach(char lcKey, int liPressed, const char* lcKana);

// The fewest presses that type lcText on an empty line and confirm it:
// each kana's place in its row, a Right before a kana whose key is the key
// of the kana before it (another press of that key would step the run on),
// and Enter at the end. liPerChar, when given, receives each character's
// share: its own presses, the Right that has to come before it, and for the
// last character the Enter, so the shares add up to the whole. Returns -1
// for a text that is no question: empty, more than ten characters, an odd
// byte, or a character no key gives.
int Shortest_Presses(const char* lcText, int* liPerChar = nullptr);

// The first character (0-based) where lcLine differs from lcText, both
// texts up to their NUL compared character by character; -1 when they are
// the same. A line that is a beginning of the text differs where it ends,
// and one that goes on beyond the text differs where the text ends.
int First_Difference(const char* lcLine, const char* lcText);
