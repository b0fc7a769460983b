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
