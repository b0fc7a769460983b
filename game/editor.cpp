#include "game/editor.h"

#include <cstring>

#include "console/notice.h"
#include "console/output.h"
#include "console/platform.h"
#include "console/screen.h"
#include "game/game_state.h"
#include "game/judge.h"
#include "game/kana_map.h"
#include "game/play_screen.h"
#include "game/questions.h"

namespace {

constexpr int SCRATCH_BYTES = 24;

// ---------------------------------------------------------------------
// The rule: every key's work on a copy of the editor, without a byte of
// output, so that whoever asks what a key would do gets the game's answer.

int Text_Length(const Edit_State& state) {
    return static_cast<int>(std::strlen(state.lcAnswer) / 2);
}

// The candidate's two bytes into slot liSlot of lcLine.
void Commit_Into(const Edit_State& state, int liSlot, char* lcLine) {
    lcLine[2 * liSlot] = state.lcCandidate[0];
    lcLine[2 * liSlot + 1] = state.lcCandidate[1];
}

void Commit(Edit_Point& lsAt) {
    Commit_Into(lsAt.lsState, lsAt.liCursorSlot, lsAt.lsState.lcAnswer);
}

bool On_Line(int liSlot) {
    return liSlot >= 0 && liSlot < ANSWER_SLOTS;
}

// Show_Candidate draws nothing on a slot off the line, and takes the slot
// back by one instead.
int Slot_After_Showing(int liSlot) {
    return On_Line(liSlot) ? liSlot : liSlot - 1;
}

// Enter commits whatever the last kana key left pending; in EDIT_TYPING
// with nothing typed yet the candidate is empty and commits NUL bytes.
bool Enter_Commits(const Edit_State& state) {
    return state.liEditState == EDIT_TYPING;
}

// A kana key that starts a run inserts when the cursor stands on a
// character of a line with room left: first kana after a move, a delete
// or a rejected answer.
bool Kana_Key_Inserts(const Edit_Point& lsAt) {
    int liLength = Text_Length(lsAt.lsState);
    return lsAt.lsState.liPressCount == 0 && liLength >= 1 && lsAt.liCursorSlot < liLength &&
           liLength != ANSWER_SLOTS;
}

// Left and Right move the cursor, except while the line is empty and
// nothing has been typed since the last move, '-' or right answer.
bool Arrows_Act(const Edit_State& state) {
    return state.lcPrevKey != 0 || state.lcAnswer[0] != 0;
}

void Clear_Candidate(Edit_State& state) {
    state.lcCandidate[0] = 0;
    state.lcCandidate[1] = 0;
}

// Opens one slot after the character under the cursor: everything from
// the slot after it on moves one slot right, so that character is there
// twice until the new kana's commit replaces the first copy. The text is
// below ten characters here, so at most 17 bytes move and byte 20 stays NUL.
void Open_Slot_After_Cursor(Edit_Point& lsAt) {
    char lcMoved[SCRATCH_BYTES];
    char* lcAnswer = lsAt.lsState.lcAnswer;
    std::strcpy(lcMoved, lcAnswer + 2 * (lsAt.liCursorSlot + 1));
    std::strcpy(lcAnswer + 2 * (lsAt.liCursorSlot + 2), lcMoved);
}

// Forward delete: everything from the slot after the cursor up to the next
// NUL moves one slot left. That NUL may lie beyond a gap, so deleting
// inside a gap closes it and brings the kana stored beyond it back into
// the text.
void Remove_Slot_At_Cursor(Edit_Point& lsAt) {
    char lcMoved[SCRATCH_BYTES];
    char* lcAnswer = lsAt.lsState.lcAnswer;
    std::strcpy(lcMoved, lcAnswer + 2 * (lsAt.liCursorSlot + 1));
    std::strcpy(lcAnswer + 2 * lsAt.liCursorSlot, lcMoved);
}

// The candidate is shown where the slot stands now.
void Show_At_Slot(Edit_Move& lsMove) {
    int& liSlot = lsMove.lsAfter.liCursorSlot;
    lsMove.liShownSlot = liSlot;
    liSlot = Slot_After_Showing(liSlot);
}

void Same_Key_Again(Edit_Move& lsMove) {
    Edit_State& s = lsMove.lsAfter.lsState;
    lsMove.liRule = EDIT_DID_AGAIN;
    s.liPressCount += 1;
    Kana_For_Key(s.liPressCount, s.lcKey, s.lcCandidate);
    Show_At_Slot(lsMove);
}

// The first kana of a run, or a flick's: a slot opened when the cursor
// stands on a character, the run before ended (its candidate committed)
// and the slot moved on.
void Begin_Kana(Edit_Move& lsMove) {
    Edit_Point& lsAt = lsMove.lsAfter;
    Edit_State& s = lsAt.lsState;
    int& liSlot = lsAt.liCursorSlot;
    if (Kana_Key_Inserts(lsAt)) {
        Open_Slot_After_Cursor(lsAt);
        liSlot += 1;
        lsMove.lbLineOpened = true;
        lsMove.lsOpened = lsAt;
    }
    if (s.lcPrevKey != 0) {
        // After a rejected answer there is nothing pending to commit: the
        // last kana went into the line with that Enter.
        if (liSlot < ANSWER_SLOTS && s.liEditState != EDIT_REJECTED) Commit(lsAt);
        s.liPressCount = 0;
        // Committing the tenth character takes the slot to 10 for a moment;
        // Show_Candidate takes it back to 9.
        if (liSlot < ANSWER_SLOTS) liSlot += 1;
    }
}

// The new candidate chosen: it is shown, and the run is lcPrevKey's.
void End_Kana(Edit_Move& lsMove, char lcPrevKey) {
    Edit_State& s = lsMove.lsAfter.lsState;
    // The rejected Enter did not advance the slot, so the step above went
    // one too far.
    if (s.liEditState == EDIT_REJECTED) lsMove.lsAfter.liCursorSlot -= 1;
    Show_At_Slot(lsMove);
    s.lcPrevKey = lcPrevKey;
    s.liEditState = EDIT_TYPING;
}

void New_Kana_Key(Edit_Move& lsMove) {
    Edit_State& s = lsMove.lsAfter.lsState;
    lsMove.liRule = EDIT_DID_KANA;
    Begin_Kana(lsMove);
    s.liPressCount += 1;
    Kana_For_Key(s.liPressCount, s.lcKey, s.lcCandidate);
    End_Kana(lsMove, s.lcKey);
}

// A flick starts as a kana key's first press does, and its kana goes into
// the line at once. The slot past the tenth, where a press's candidate
// waits unseen for its commit, is taken back to the tenth, so the kana
// committed there is drawn there.
void Flick(Edit_Move& lsMove, const char* lcKana) {
    Edit_State& s = lsMove.lsAfter.lsState;
    lsMove.liRule = EDIT_DID_FLICK;
    Begin_Kana(lsMove);
    s.liPressCount = 1;
    std::memcpy(s.lcCandidate, lcKana, sizeof s.lcCandidate);
    End_Kana(lsMove, PREV_TYPED_WHOLE);
    lsMove.liShownSlot = lsMove.lsAfter.liCursorSlot;
    Commit(lsMove.lsAfter);
}

// Where the marks key acts: the kana under the cursor and the sign after
// it, or the kana before the sign the cursor is on. Its first slot and its
// characters (1 or 2); 0 characters off the text.
int Marks_Unit(const Edit_Point& lsAt, int* liFirst) {
    const char* lcAnswer = lsAt.lsState.lcAnswer;
    int liLength = Text_Length(lsAt.lsState);
    int liSlot = lsAt.liCursorSlot;
    if (liSlot < 0 || liSlot >= liLength) return 0;
    if (Is_Voicing_Mark(lcAnswer + 2 * liSlot) && liSlot > 0) {
        *liFirst = liSlot - 1;
        return 2;
    }
    *liFirst = liSlot;
    return liSlot + 1 < liLength && Is_Voicing_Mark(lcAnswer + 2 * (liSlot + 1)) ? 2 : 1;
}

void Marks(Edit_Move& lsMove, int liGesture) {
    Edit_Point lsAt = lsMove.lsAfter;
    Edit_State& s = lsAt.lsState;
    // A pending candidate is committed where it stands, as another kana
    // key would commit it: it is the kana the marks act on.
    if (s.lcPrevKey != 0 && s.liEditState != EDIT_REJECTED && On_Line(lsAt.liCursorSlot)) Commit(lsAt);
    int liFirst = 0;
    int liChars = Marks_Unit(lsAt, &liFirst);
    char lcForm[5] = {};
    int liFormChars = liChars > 0 ? Marks_Form(s.lcAnswer + 2 * liFirst, liChars, liGesture, lcForm) : 0;
    // A sign more must fit in the line's ten characters.
    if (liFormChars == 0 || Text_Length(s) - liChars + liFormChars > ANSWER_SLOTS) return;
    // What follows the kana moves to where the new form ends, closing or
    // opening the room of one sign.
    char lcMoved[SCRATCH_BYTES];
    std::strcpy(lcMoved, s.lcAnswer + 2 * (liFirst + liChars));
    std::memcpy(s.lcAnswer + 2 * liFirst, lcForm, 2 * liFormChars);
    std::strcpy(s.lcAnswer + 2 * (liFirst + liFormChars), lcMoved);
    lsAt.liCursorSlot = liFirst + liFormChars - 1;
    std::memcpy(s.lcCandidate, s.lcAnswer + 2 * lsAt.liCursorSlot, 2);
    s.lcCandidate[2] = 0;
    s.liPressCount = 1;
    s.lcPrevKey = PREV_TYPED_WHOLE;
    s.liEditState = EDIT_TYPING;
    lsMove.lsAfter = lsAt;
    lsMove.liRule = EDIT_DID_MARKS;
    lsMove.liShownSlot = lsAt.liCursorSlot;
}

// Right goes up to slot 9 whatever the text's length, so a kana can be
// committed beyond the end with NUL bytes in between.
void Arrow(Edit_Move& lsMove) {
    Edit_Point& lsAt = lsMove.lsAfter;
    Edit_State& s = lsAt.lsState;
    int& liSlot = lsAt.liCursorSlot;
    lsMove.liRule = EDIT_DID_ARROW;
    if (Arrows_Act(s)) {
        if (s.liEditState == EDIT_TYPING) {
            Commit(lsAt);
            s.liPressCount = 0;
        }
        if (s.lcKey == KEY_RIGHT && liSlot != ANSWER_SLOTS - 1) {
            liSlot += 1;
            lsMove.lbCursorMoved = true;
        } else if (s.lcKey == KEY_LEFT && liSlot > 0) {
            liSlot -= 1;
            lsMove.lbCursorMoved = true;
        }
    }
    Clear_Candidate(s);
    s.lcPrevKey = 0;
    s.liEditState = EDIT_MOVED;
}

// The candidate keeps its bytes, but with lcPrevKey 0 and EDIT_MOVED no
// later key commits it: a pending kana is dropped.
void Delete(Edit_Move& lsMove) {
    Edit_State& s = lsMove.lsAfter.lsState;
    lsMove.liRule = EDIT_DID_DELETE;
    Remove_Slot_At_Cursor(lsMove.lsAfter);
    s.liPressCount = 0;
    s.lcPrevKey = 0;
    s.liEditState = EDIT_MOVED;
}

// Also on the very first key of a question, when the candidate is empty:
// its NUL bytes go into slot 0 and the empty line is judged.
void Enter(Edit_Move& lsMove) {
    Edit_State& s = lsMove.lsAfter.lsState;
    lsMove.liRule = EDIT_DID_ENTER;
    if (Enter_Commits(s)) Commit(lsMove.lsAfter);
    s.liPressCount = 0;
    s.lcPrevKey = 0;
    Clear_Candidate(s);
}

// ---------------------------------------------------------------------
// The drawing: what a move shows on the answer row, byte for byte as the
// rule's steps would draw them one after another.

// Blanks the 21 columns of the answer row one by one and writes the text
// again. Only the text up to the first NUL is shown: kana stored beyond a
// gap left by Right stay out of sight until the gap is closed.
void Redraw_Line(const Edit_Point& lsAt) {
    for (int liColumn = ANSWER_COLUMN; liColumn <= ANSWER_BLANK_LAST_COLUMN; ++liColumn) {
        Move_Cursor(liColumn, ANSWER_ROW);
        Out_Printf(" ");
    }
    Move_Cursor(ANSWER_COLUMN, ANSWER_ROW);
    Out_Printf("%s", lsAt.lsState.lcAnswer);
    giCursorSlot = lsAt.liCursorSlot;
    Move_To_Cursor_Slot();
}

// Draws lsMove and leaves giCursorSlot where it took the cursor.
void Draw_Move(const Edit_Move& lsMove) {
    const Edit_Point& lsAfter = lsMove.lsAfter;
    switch (lsMove.liRule) {
        case EDIT_DID_AGAIN:
        case EDIT_DID_KANA:
        case EDIT_DID_FLICK:
            if (lsMove.lbLineOpened) Redraw_Line(lsMove.lsOpened);
            giCursorSlot = lsMove.liShownSlot;
            Show_Candidate(lsAfter.lsState.lcCandidate);
            break;
        case EDIT_DID_ARROW:
            giCursorSlot = lsAfter.liCursorSlot;
            if (lsMove.lbCursorMoved) Move_To_Cursor_Slot();
            break;
        case EDIT_DID_DELETE:
            Redraw_Line(lsAfter);
            break;
        case EDIT_DID_MARKS:
            // The kana and everything after it may have moved by a sign.
            Redraw_Line(lsAfter);
            Show_Candidate(lsAfter.lsState.lcCandidate);
            break;
        default:
            break;
    }
    giCursorSlot = lsAfter.liCursorSlot;
}

}  // namespace

bool Is_Accepted_Key(char lcKey) {
    return Is_Kana_Key(lcKey) || lcKey == KEY_ENTER || lcKey == KEY_DELETE || lcKey == KEY_LEFT ||
           lcKey == KEY_RIGHT;
}

Edit_Point Edit_Now(const Edit_State& state) {
    return Edit_Point{state, giCursorSlot};
}

Edit_Move Edit_Rule(const Edit_Point& lsFrom, char lcKey) {
    Edit_Move lsMove = {};
    lsMove.lsAfter = lsFrom;
    lsMove.lsAfter.lsState.lcKey = lcKey;
    lsMove.lsAfter.lsState.liGesture = GESTURE_NONE;
    lsMove.liRule = EDIT_DID_NOTHING;
    lsMove.liShownSlot = -1;
    const Edit_State& s = lsFrom.lsState;
    // The rules are tried in this order and only the first that applies
    // acts; a key that meets none (Enter right after a rejected answer, an
    // arrow off the line) changes nothing.
    if (s.lcPrevKey == lcKey && lcKey != KEY_ENTER) {
        Same_Key_Again(lsMove);
    } else if (Is_Kana_Key(lcKey)) {
        New_Kana_Key(lsMove);
    } else if ((lcKey == KEY_RIGHT || lcKey == KEY_LEFT) && On_Line(lsFrom.liCursorSlot)) {
        Arrow(lsMove);
    } else if (lcKey == KEY_DELETE) {
        Delete(lsMove);
    } else if (lcKey == KEY_ENTER && s.lcPrevKey != KEY_ENTER && s.liEditState != EDIT_REJECTED) {
        Enter(lsMove);
    }
    return lsMove;
}

Edit_Move Edit_Gesture(const Edit_Point& lsFrom, char lcKey, int liGesture) {
    Edit_Move lsMove = {};
    lsMove.lsAfter = lsFrom;
    lsMove.lsAfter.lsState.lcKey = lcKey;
    lsMove.lsAfter.lsState.liGesture = liGesture;
    lsMove.liRule = EDIT_DID_NOTHING;
    lsMove.liShownSlot = -1;
    char lcKana[3] = {};
    if (lcKey == '*') {
        Marks(lsMove, liGesture);
    } else if (Kana_For_Flick(lcKey, liGesture, lcKana)) {
        Flick(lsMove, lcKana);
    }
    return lsMove;
}

Edit_Point Edit_Judged(const Edit_Point& lsJudged, int liResult) {
    Edit_Point lsAt = lsJudged;
    Edit_State& s = lsAt.lsState;
    if (liResult == JUDGE_NEXT) {
        std::memset(s.lcAnswer, 0, sizeof s.lcAnswer);
        lsAt.liCursorSlot = 0;
        s.liEditState = EDIT_TYPING;
    } else if (liResult != JUDGE_ALL_CLEAR) {
        s.liEditState = EDIT_REJECTED;
        s.lcPrevKey = KEY_ENTER;
    }
    return lsAt;
}

void Line_As_Judged(const Edit_State& state, char* lcLine) {
    Line_As_Judged(Edit_Now(state), lcLine);
}

void Line_As_Judged(const Edit_Point& lsAt, char* lcLine) {
    Edit_Move lsEnter = Edit_Rule(lsAt, KEY_ENTER);
    std::memcpy(lcLine, lsEnter.lsAfter.lsState.lcAnswer, ANSWER_BYTES);
}

void Move_To_Cursor_Slot() {
    Move_Cursor(Slot_Column(giCursorSlot), ANSWER_ROW);
}

void Show_Candidate(const char* lcCandidate) {
    Cursor_On();
    if (On_Line(giCursorSlot)) {
        Move_To_Cursor_Slot();
        Out_Printf("%s", lcCandidate);
        Move_To_Cursor_Slot();
        // Only a kana that is drawn is told: past the tenth slot nothing
        // shows, and a player who cannot see the line must not hear more
        // than it holds.
        if (lcCandidate[0] != 0) Console_Notify_Text(NOTICE_KANA, lcCandidate);
    }
    giCursorSlot = Slot_After_Showing(giCursorSlot);
    Cursor_Off();
}

bool Edit_Step(Edit_State& state, int& liResult) {
    Edit_Move lsMove = state.liGesture != GESTURE_NONE ? Edit_Gesture(Edit_Now(state), state.lcKey, state.liGesture)
                                                       : Edit_Rule(Edit_Now(state), state.lcKey);
    Draw_Move(lsMove);
    state = lsMove.lsAfter.lsState;
    if (lsMove.liRule != EDIT_DID_ENTER) return false;
    liResult = Check_Answer(state.lcAnswer);
    Edit_Point lsJudged = Edit_Judged(Edit_Now(state), liResult);
    state = lsJudged.lsState;
    if (liResult == JUDGE_NEXT) {
        Show_Question();
        giCursorSlot = lsJudged.liCursorSlot;
        return true;
    }
    return liResult == JUDGE_ALL_CLEAR;
}
