// The multi-tap keypad: each of '1'..'9', '0' and '*' stands for one row of
// the kana table, and the n-th press of a key in a run selects the n-th kana
// of its row, round again after the last.
#pragma once

// Whether lcKey stands for a row of the table: '0'..'9' and '*'.
bool Is_Kana_Key(char lcKey);

// Copies the Shift_JIS kana (two bytes and a NUL) that press number
// liPressCount (1 for the first press) of lcKey selects into lcCandidate.
// Leaves lcCandidate as it is for any other key.
void Kana_For_Key(int liPressCount, char lcKey, char* lcCandidate);

// Whether the two-byte characters at a and b are the same.
inline bool Same_Char(const char* a, const char* b) {
    return a[0] == b[0] && a[1] == b[1];
}

// The inverse look-ups, for whoever wants to say which key gives a kana.
// The key and the number of presses in one run that select the kana at
// lcKana (its two bytes). Returns false for a character no key gives.
bool Key_For_Kana(const char* lcKana, char* lcKey, int* liPresses);

// How many more presses of lcKey, after liPressed presses of it in one run,
// select the kana at lcKana; 0 when no number of them does.
int Presses_To_Reach(char lcKey, int liPressed, const char* lcKana);
