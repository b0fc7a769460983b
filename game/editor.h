// The answer line editor: multi-tap selection, commitment, cursor moves,
// insertion, deletion and confirmation, one accepted key per step, with the
// answer row of the play screen kept up to date.
#pragma once

constexpr int EDIT_TYPING = 0;    // a candidate is pending, or nothing typed yet
constexpr int EDIT_MOVED = 1;     // the last key was an arrow or '-'
constexpr int EDIT_REJECTED = 3;  // the last key was an Enter judged wrong

constexpr int ANSWER_BYTES = 22;  // ten two-byte slots and a NUL that stays
constexpr int ANSWER_SLOTS = 10;

// The editor's working state. It belongs to the game loop, which keeps it
// for the whole run and hands it to every step.
struct Edit_State {
    char lcAnswer[ANSWER_BYTES];  // slot i is bytes 2i and 2i+1; text up to the first NUL
    char lcCandidate[3];          // the kana of the current run of presses, or empty
    char lcKey;                   // the key being handled
    char lcPrevKey;               // the kana key of the run; 13 after a rejected answer; 0
    int liPressCount;             // presses in the current run, 0 when there is none
    int liEditState;              // EDIT_TYPING, EDIT_MOVED or EDIT_REJECTED
};

// The keys of the play screen, besides the kana keys of the keypad map
// (Is_Kana_Key). Left and Right come as the second codes of the arrow keys,
// which are also the capital letters K and M.
constexpr char KEY_ENTER = 13;
constexpr char KEY_LEFT = 'K';
constexpr char KEY_RIGHT = 'M';
constexpr char KEY_DELETE = '-';

// The keys the editor acts on: the kana keys, Enter, '-', Left and Right.
// The game loop ignores every other code.
bool Is_Accepted_Key(char lcKey);

// Handles state.lcKey, one of '0'..'9', '*', '-', 13 (Enter), 'K' (Left)
// and 'M' (Right). An Enter stores the judge's result in liResult. Returns
// true when that result ends the question (JUDGE_NEXT, with the next
// question already drawn and the line emptied, or JUDGE_ALL_CLEAR).
bool Edit_Step(Edit_State& state, int& liResult);

// The line as an Enter now would hand it to the judge: lcAnswer with the
// pending kana committed, when one is pending. lcLine has ANSWER_BYTES.
void Line_As_Judged(const Edit_State& state, char* lcLine);

// The slot on which a kana key that starts a new run would now draw its
// kana and later commit it: after the character under the cursor when it
// inserts, after a pending kana that it commits, else the cursor's own.
int Next_Kana_Slot(const Edit_State& state);

// Whether Left and Right move the cursor now: not while the line is empty
// and nothing has been typed since the last move, '-' or right answer.
bool Arrows_Act(const Edit_State& state);

// Puts the terminal's cursor on slot giCursorSlot of the answer row, where
// it rests between passes.
void Move_To_Cursor_Slot();

// Draws the candidate at giCursorSlot, between switching the cursor display
// on and then off. A slot of 10 is not drawn but taken back to 9.
void Show_Candidate(const char* lcCandidate);
