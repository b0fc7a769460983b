#include "game/editor.h"

#include <cstring>

#include "console/notice.h"
#include "console/output.h"
#include "console/screen.h"
#include "game/game_state.h"
#include "game/judge.h"
#include "game/kana_map.h"
#include "game/play_screen.h"
#include "game/questions.h"

namespace {

constexpr int SCRATCH_BYTES = 24;

int Text_Length(const Edit_State& state) {
    return static_cast<int>(std::strlen(state.lcAnswer) / 2);
}

// The candidate's two bytes into slot giCursorSlot of lcLine.
void Commit_Into(const Edit_State& state, char* lcLine) {
    lcLine[2 * giCursorSlot] = state.lcCandidate[0];
    lcLine[2 * giCursorSlot + 1] = state.lcCandidate[1];
}

void Commit(Edit_State& state) {
    Commit_Into(state, state.lcAnswer);
}

// Enter commits whatever the last kana key left pending; in EDIT_TYPING
// with nothing typed yet the candidate is empty and commits NUL bytes.
bool Enter_Commits(const Edit_State& state) {
    return state.liEditState == EDIT_TYPING;
}

// A kana key that starts a run inserts when the cursor stands on a
// character of a line with room left: first kana after a move, a delete
// or a rejected answer.
bool Kana_Key_Inserts(const Edit_State& state) {
    int liLength = Text_Length(state);
    return state.liPressCount == 0 && liLength >= 1 && giCursorSlot < liLength &&
           liLength != ANSWER_SLOTS;
}

void Clear_Candidate(Edit_State& state) {
    state.lcCandidate[0] = 0;
    state.lcCandidate[1] = 0;
}

// Blanks the 21 columns of the answer row one by one and writes the text
// again. Only the text up to the first NUL is shown: kana stored beyond a
// gap left by Right stay out of sight until the gap is closed.
void Redraw_Line(const Edit_State& state) {
    for (int liColumn = ANSWER_COLUMN; liColumn <= ANSWER_BLANK_LAST_COLUMN; ++liColumn) {
        Move_Cursor(liColumn, ANSWER_ROW);
        Out_Printf(" ");
    }
    Move_Cursor(ANSWER_COLUMN, ANSWER_ROW);
    Out_Printf("%s", state.lcAnswer);
    Move_To_Cursor_Slot();
}

// Opens one slot after the character under the cursor: everything from
// slot giCursorSlot + 1 on moves one slot right, so that character is there
// twice until the new kana's commit replaces the first copy. The text is
// below ten characters here, so at most 17 bytes move and byte 20 stays NUL.
void Open_Slot_After_Cursor(Edit_State& state) {
    char lcMoved[SCRATCH_BYTES];
    std::strcpy(lcMoved, state.lcAnswer + 2 * (giCursorSlot + 1));
    std::strcpy(state.lcAnswer + 2 * (giCursorSlot + 2), lcMoved);
}

// Forward delete: everything from slot giCursorSlot + 1 up to the next NUL
// moves one slot left. That NUL may lie beyond a gap, so deleting inside a
// gap closes it and brings the kana stored beyond it back into the text.
void Remove_Slot_At_Cursor(Edit_State& state) {
    char lcMoved[SCRATCH_BYTES];
    std::strcpy(lcMoved, state.lcAnswer + 2 * (giCursorSlot + 1));
    std::strcpy(state.lcAnswer + 2 * giCursorSlot, lcMoved);
}

void Same_Key_Again(Edit_State& state) {
    state.liPressCount += 1;
    Kana_For_Key(state.liPressCount, state.lcKey, state.lcCandidate);
    Show_Candidate(state.lcCandidate);
}

void New_Kana_Key(Edit_State& state) {
    if (Kana_Key_Inserts(state)) {
        Open_Slot_After_Cursor(state);
        giCursorSlot += 1;
        Redraw_Line(state);
    }
    if (state.lcPrevKey != 0) {
        // After a rejected answer there is nothing pending to commit: the
        // last kana went into the line with that Enter.
        if (giCursorSlot < ANSWER_SLOTS && state.liEditState != EDIT_REJECTED) Commit(state);
        state.liPressCount = 0;
        // Committing the tenth character takes the slot to 10 for a moment;
        // Show_Candidate takes it back to 9.
        if (giCursorSlot < ANSWER_SLOTS) giCursorSlot += 1;
    }
    state.liPressCount += 1;
    Kana_For_Key(state.liPressCount, state.lcKey, state.lcCandidate);
    // The rejected Enter did not advance the slot, so the step above went
    // one too far.
    if (state.liEditState == EDIT_REJECTED) giCursorSlot -= 1;
    Show_Candidate(state.lcCandidate);
    state.lcPrevKey = state.lcKey;
    state.liEditState = EDIT_TYPING;
}

// Right goes up to slot 9 whatever the text's length, so a kana can be
// committed beyond the end with NUL bytes in between.
void Arrow(Edit_State& state) {
    if (Arrows_Act(state)) {
        if (state.liEditState == EDIT_TYPING) {
            Commit(state);
            state.liPressCount = 0;
        }
        if (state.lcKey == KEY_RIGHT && giCursorSlot != ANSWER_SLOTS - 1) {
            giCursorSlot += 1;
            Move_To_Cursor_Slot();
        } else if (state.lcKey == KEY_LEFT && giCursorSlot > 0) {
            giCursorSlot -= 1;
            Move_To_Cursor_Slot();
        }
    }
    Clear_Candidate(state);
    state.lcPrevKey = 0;
    state.liEditState = EDIT_MOVED;
}

// The candidate keeps its bytes, but with lcPrevKey 0 and EDIT_MOVED no
// later key commits it: a pending kana is dropped.
void Delete(Edit_State& state) {
    Remove_Slot_At_Cursor(state);
    Redraw_Line(state);
    state.liPressCount = 0;
    state.lcPrevKey = 0;
    state.liEditState = EDIT_MOVED;
}

bool Enter(Edit_State& state, int& liResult) {
    // Also on the very first key of a question, when the candidate is
    // empty: its NUL bytes go into slot 0 and the empty line is judged.
    if (Enter_Commits(state)) Commit(state);
    state.liPressCount = 0;
    state.lcPrevKey = 0;
    Clear_Candidate(state);
    liResult = Check_Answer(state.lcAnswer);
    if (liResult == JUDGE_NEXT) {
        std::memset(state.lcAnswer, 0, sizeof state.lcAnswer);
        Show_Question();
        giCursorSlot = 0;
        state.liEditState = EDIT_TYPING;
        return true;
    }
    if (liResult == JUDGE_ALL_CLEAR) return true;
    state.liEditState = EDIT_REJECTED;
    state.lcPrevKey = KEY_ENTER;
    return false;
}

}  // namespace

bool Is_Accepted_Key(char lcKey) {
    return Is_Kana_Key(lcKey) || lcKey == KEY_ENTER || lcKey == KEY_DELETE || lcKey == KEY_LEFT ||
           lcKey == KEY_RIGHT;
}

bool Arrows_Act(const Edit_State& state) {
    return state.lcPrevKey != 0 || state.lcAnswer[0] != 0;
}

void Line_As_Judged(const Edit_State& state, char* lcLine) {
    std::memcpy(lcLine, state.lcAnswer, ANSWER_BYTES);
    if (Enter_Commits(state) && giCursorSlot >= 0 && giCursorSlot < ANSWER_SLOTS) {
        Commit_Into(state, lcLine);
    }
}

int Next_Kana_Slot(const Edit_State& state) {
    // New_Kana_Key's moves of the slot, without its drawing.
    int liSlot = giCursorSlot;
    if (Kana_Key_Inserts(state)) liSlot += 1;
    if (state.lcPrevKey != 0 && liSlot < ANSWER_SLOTS) liSlot += 1;
    if (state.liEditState == EDIT_REJECTED) liSlot -= 1;
    // Show_Candidate's step back from slot 10.
    return liSlot < ANSWER_SLOTS ? liSlot : ANSWER_SLOTS - 1;
}

void Move_To_Cursor_Slot() {
    Move_Cursor(Slot_Column(giCursorSlot), ANSWER_ROW);
}

void Show_Candidate(const char* lcCandidate) {
    Cursor_On();
    if (giCursorSlot >= 0 && giCursorSlot < ANSWER_SLOTS) {
        Move_To_Cursor_Slot();
        Out_Printf("%s", lcCandidate);
        Move_To_Cursor_Slot();
        // Only a kana that is drawn is told: past the tenth slot nothing
        // shows, and a player who cannot see the line must not hear more
        // than it holds.
        if (lcCandidate[0] != 0) Console_Notify_Text(NOTICE_KANA, lcCandidate);
    } else {
        giCursorSlot -= 1;
    }
    Cursor_Off();
}

bool Edit_Step(Edit_State& state, int& liResult) {
    // The rules are tried in this order and only the first that applies
    // acts; a key that meets none (Enter right after a rejected answer, an
    // arrow off the line) changes nothing.
    char lcKey = state.lcKey;
    if (state.lcPrevKey == lcKey && lcKey != KEY_ENTER) {
        Same_Key_Again(state);
    } else if (Is_Kana_Key(lcKey)) {
        New_Kana_Key(state);
    } else if ((lcKey == KEY_RIGHT || lcKey == KEY_LEFT) && giCursorSlot >= 0 &&
               giCursorSlot < ANSWER_SLOTS) {
        Arrow(state);
    } else if (lcKey == KEY_DELETE) {
        Delete(state);
    } else if (lcKey == KEY_ENTER && state.lcPrevKey != KEY_ENTER &&
               state.liEditState != EDIT_REJECTED) {
        return Enter(state, liResult);
    }
    return false;
}
