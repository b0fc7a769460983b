// The answer line editor: multi-tap selection, commitment, cursor moves,
// insertion, deletion and confirmation, one accepted key per step, with the
// answer row of the play screen kept up to date.
//
// Its rule stands once, as a pure step (Edit_Rule: the editor and a key to
// the editor after it, with what changed); the game's step (Edit_Step)
// draws that and judges. Whoever needs to know what a key would do (the
// practice tutor, a search over presses) asks Edit_Rule rather than
// working it out again.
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
    int liGesture;                // GESTURE_NONE for a key press; else the gesture on lcKey
};

// lcPrevKey after a flick or the marks key: a kana typed whole, committed
// where the cursor stands, with no run that the next key could go on with.
// No key has this code.
constexpr char PREV_TYPED_WHOLE = 1;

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

// The editor between two keys: its working state and the slot it works on
// (giCursorSlot, which the game state holds).
struct Edit_Point {
    Edit_State lsState;
    int liCursorSlot;
};

// The editor as it stands now: state with giCursorSlot.
Edit_Point Edit_Now(const Edit_State& state);

// Which rule a key met (the first that applies, in this order).
constexpr int EDIT_DID_NOTHING = 0;  // none: Enter after a rejected answer, an arrow off the line
constexpr int EDIT_DID_AGAIN = 1;    // the run's kana key again: its candidate steps on
constexpr int EDIT_DID_KANA = 2;     // another kana key: a new run, the last one committed
constexpr int EDIT_DID_ARROW = 3;    // Left or Right
constexpr int EDIT_DID_DELETE = 4;   // '-'
constexpr int EDIT_DID_ENTER = 5;    // Enter: the line goes to the judge
constexpr int EDIT_DID_FLICK = 6;    // a flick's kana, committed at once
constexpr int EDIT_DID_MARKS = 7;    // the marks key changed the kana at the cursor

// One key's work, without drawing or judging: the state it leaves and what
// the answer row has to show of it.
struct Edit_Move {
    // After the key. For Enter: with the pending kana committed, the line
    // as the judge gets it; Edit_Judged then gives the state after the
    // verdict.
    Edit_Point lsAfter;
    int liRule;  // EDIT_DID_*
    // A kana key opened a slot after the character under the cursor: the
    // row is redrawn from lsOpened (the line and slot the opening left)
    // before the candidate is drawn.
    bool lbLineOpened;
    Edit_Point lsOpened;
    // EDIT_DID_AGAIN and EDIT_DID_KANA: the slot Show_Candidate draws the
    // candidate on; outside 0..9 it draws nothing and lsAfter holds the
    // slot it takes back to. -1 for the other rules.
    int liShownSlot;
    bool lbCursorMoved;  // EDIT_DID_ARROW: the arrow moved the cursor
};

// The editor's rule: what lcKey, one of '0'..'9', '*', '-', 13 (Enter),
// 'K' (Left) and 'M' (Right), does to the editor at lsFrom. Pure: it draws
// nothing, judges nothing and touches no global, so the tutor, a search
// over presses and the game's own step all ask the same rule.
Edit_Move Edit_Rule(const Edit_Point& lsFrom, char lcKey);

// A touch keypad's gesture (console/platform.h GESTURE_TAP..GESTURE_DOWN)
// on lcKey, by the same rule, without drawing or judging. On '0'..'9' it is
// a flick (Kana_For_Flick): like the first press of a kana key it commits a
// pending candidate and moves on (or opens a slot, as a press would), and
// its kana is committed at once where it lands, the cursor staying on it,
// so that the next kana goes after it and '-' takes it away again; it is
// drawn where it lands, on the tenth slot too. On '*' it is the marks key
// (Marks_Form): a pending candidate is committed where it stands, and the
// kana at the cursor (with the sign after it, or the kana before a sign
// the cursor is on) takes the form the gesture leads to, the rest of the
// line moving to make or close room for a sign; the cursor ends on the
// form's last character. No form, or no room for its sign in a full line:
// EDIT_DID_NOTHING, and nothing changes. After either, lcPrevKey is
// PREV_TYPED_WHOLE, liPressCount 1 and the candidate the character under
// the cursor, so arrows, Enter and kana keys treat it as a kana just typed.
Edit_Move Edit_Gesture(const Edit_Point& lsFrom, char lcKey, int liGesture);

// The editor after the judge gave liResult for the line of an Enter's
// move (lsJudged, that move's lsAfter): emptied for the next question on
// JUDGE_NEXT, as it was on JUDGE_ALL_CLEAR, rejected on any other result.
Edit_Point Edit_Judged(const Edit_Point& lsJudged, int liResult);

// The game's step: handles state.lcKey (a gesture when state.liGesture
// says so) by the rule, drawing what it did on
// the answer row and keeping giCursorSlot. An Enter stores the judge's
// result in liResult. Returns true when that result ends the question
// (JUDGE_NEXT, with the next question already drawn and the line emptied,
// or JUDGE_ALL_CLEAR).
bool Edit_Step(Edit_State& state, int& liResult);

// The line as an Enter now would hand it to the judge: lcAnswer with the
// pending kana committed, when one is pending. lcLine has ANSWER_BYTES.
void Line_As_Judged(const Edit_State& state, char* lcLine);
// The same at lsAt, a point of the editor that need not be the game's.
void Line_As_Judged(const Edit_Point& lsAt, char* lcLine);

// Puts the terminal's cursor on slot giCursorSlot of the answer row, where
// it rests between passes.
void Move_To_Cursor_Slot();

// Draws the candidate at giCursorSlot, between switching the cursor display
// on and then off. A slot of 10 is not drawn but taken back to 9.
void Show_Candidate(const char* lcCandidate);
