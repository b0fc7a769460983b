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

// Flick input: a touch keypad's gesture on a kana key gives one kana at
// once, with no run of presses. Lifted where it landed: the first kana of
// the key's row (the あ段); flicked left, up, right, down: the い, う, え,
// お段. The や key has や, ゆ up and よ down; the わ key わ, を left, ん up
// and ー right. The kana come from the multi-tap table itself. Copies the
// kana (two bytes and a NUL) into lcKana and returns true; false, leaving
// lcKana as it is, for a gesture that gives no kana (the '*' key's
// gestures are the marks', below).
bool Kana_For_Flick(char lcKey, int liGesture, char* lcKana);

// The marks key of flick input ('*'): small kana, ゛ and ゜ on the kana
// just typed, as phones do. A kana and its forms:
//
//   あ い え お       ぁ ぃ ぇ ぉ
//   う               ぅ う゛
//   か..こ さ..そ た ち て と   +゛
//   つ               っ つ゛
//   は..ほ           +゛ +゜
//   や ゆ よ         ゃ ゅ ょ
//
// The forms are written as the game writes voiced kana: the plain kana and
// the sign after it, two characters. A tap steps to the next form in the
// order shown (plain, small, ゛, ゜, and back to plain); a flick left picks
// the small form, up the ゛ form, down the ゜ form; right picks nothing.
//
// lcForm holds the form now (one character, or a kana and its sign:
// liChars 1 or 2, Shift_JIS). Copies the form the gesture leads to into
// lcForm (its bytes and a NUL, at most five) and returns its length in
// characters; 0, leaving lcForm as it is, when there is none (a kana with
// no other form, a form it lacks, a character that is no kana's form).
int Marks_Form(const char* lcUnit, int liChars, int liGesture, char* lcForm);

// Whether the character at lcChar is one of the signs ゛ and ゜.
bool Is_Voicing_Mark(const char* lcChar);

// The inverse look-up of flick input: the key and the gesture whose flick
// gives the kana at lcKana (its two bytes). False for a character no
// flick gives (small kana and the signs come from the marks key).
bool Flick_For_Kana(const char* lcKana, char* lcKey, int* liGesture);

// The kana whose small form is the character at lcKana (ぁ for あ, っ for
// つ, ゃ for や, ...), its two bytes and a NUL into lcPlain; false for a
// character that is no small kana.
bool Plain_Of_Small(const char* lcKana, char* lcPlain);
