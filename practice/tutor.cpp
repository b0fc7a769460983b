#include "practice/tutor.h"

#include <cstring>

#include "console/notice.h"
#include "console/screen.h"
#include "game/kana_map.h"
#include "practice/presses.h"
#include "practice/repair.h"
#include "screens/keypad_panel.h"

namespace {

// The key a hint means, as the editor takes it.
char Key_Of_Hint(const Next_Press& lsNext) {
    switch (lsNext.liHint) {
        case PANEL_KEY:
        case PANEL_AGAIN: return lsNext.lcKey;
        case PANEL_SAME_KEY:
        case PANEL_RIGHT: return KEY_RIGHT;
        case PANEL_LEFT: return KEY_LEFT;
        case PANEL_DELETE: return KEY_DELETE;
        default: return KEY_ENTER;
    }
}

// The next press by the line's first wrong place alone: go there, delete
// what is wrong, type what is missing. Always a way to the right answer,
// though not always a shortest one; the tutor falls back on it only where
// the search for a shortest repair gives up (see TUTOR_STATE_LIMIT).
Next_Press Next_Press_By_First_Difference(const Edit_State& state, const char* lcQuestion) {
    // Everything it knows of the editor it asks the editor's own rule.
    const Edit_Point lsNow = Edit_Now(state);
    char lcLine[ANSWER_BYTES];
    Line_As_Judged(state, lcLine);
    int liDiff = First_Difference(lcLine, lcQuestion);
    if (liDiff < 0) return {PANEL_ENTER, 0, 0, -1};

    int liSlot = lsNow.liCursorSlot;
    int liLength = Text_Chars(lcLine);
    char lcKey = 0;
    int liPresses = 0;
    bool lbHasChar = liDiff < Text_Chars(lcQuestion) &&
                     Key_For_Kana(lcQuestion + 2 * liDiff, &lcKey, &liPresses);
    int liChar = lbHasChar ? liDiff : -1;
    // The character's key would step on the run pending on the cursor's
    // slot rather than start one of its own.
    bool lbGoesOn = lbHasChar && Edit_Rule(lsNow, lcKey).liRule == EDIT_DID_AGAIN;
    auto Arrow = [&](bool lbLeft) {
        // With the line empty and nothing typed since the last move, the
        // arrows do nothing; an Enter, judged wrong, makes the next one
        // move. No slot is at both ends of the line, so the arrows act
        // exactly when one of them moves the cursor.
        if (!Edit_Rule(lsNow, KEY_LEFT).lbCursorMoved && !Edit_Rule(lsNow, KEY_RIGHT).lbCursorMoved) {
            return Next_Press{PANEL_ENTER_FIRST, 0, 0, liChar};
        }
        return Next_Press{lbLeft ? PANEL_LEFT : PANEL_RIGHT, 0, 0, liChar};
    };

    // The pending kana is the one to fix and its key is the right one: the
    // run goes on round its row.
    if (lbGoesOn && liSlot == liDiff) {
        int liMore = Presses_To_Reach(lcKey, state.liPressCount, lcQuestion + 2 * liDiff);
        return {PANEL_AGAIN, lcKey, liMore, liChar};
    }
    // A wrong character (the pending kana, or one of the line's) stands
    // where the question goes on: go there and delete it. '-' also drops a
    // pending kana without committing it.
    if (liDiff < liLength) {
        if (liSlot == liDiff) return {PANEL_DELETE, '-', 1, liChar};
        return Arrow(liSlot > liDiff);
    }
    // The line is right as far as it goes; the next character is missing.
    // A kana key puts it where the editor says; elsewhere, go there first.
    // Where a new run lands is the same for every kana key, so any key but
    // the run's own tells it.
    char lcNewRun = state.lcPrevKey == '1' ? '2' : '1';
    int liLands = Edit_Rule(lsNow, lcNewRun).lsAfter.liCursorSlot;
    if (liLands != liDiff) return Arrow(liLands > liDiff);
    // The same key would only step the pending run on.
    if (lbGoesOn) return {PANEL_SAME_KEY, 0, 0, liChar};
    return {PANEL_KEY, lcKey, liPresses, liChar};
}

// The character of the question that liCount presses of lcKey type: the
// one on the slot their kana is drawn on, when it is that kana; else the
// first one that is (from the first wrong place on, if there is one
// there); -1 for none.
int Char_Typed(const Edit_Point& lsNow, char lcKey, int liCount, const char* lcQuestion, int liDiff) {
    Edit_Move m{};
    m.lsAfter = lsNow;
    for (int n = 0; n < liCount; ++n) m = Edit_Rule(m.lsAfter, lcKey);
    const char* lcKana = m.lsAfter.lsState.lcCandidate;
    int liChars = Text_Chars(lcQuestion);
    int liSlot = m.liShownSlot >= 0 ? m.liShownSlot : m.lsAfter.liCursorSlot;
    if (liSlot >= 0 && liSlot < liChars && Same_Char(lcQuestion + 2 * liSlot, lcKana)) return liSlot;
    for (int liFrom : {liDiff < 0 ? 0 : liDiff, 0}) {
        for (int i = liFrom; i < liChars; ++i) {
            if (Same_Char(lcQuestion + 2 * i, lcKana)) return i;
        }
    }
    return -1;
}

}  // namespace

Next_Press Next_Press_For(const Edit_State& state, const char* lcQuestion) {
    // The press to light is the first of a shortest repair, which a search
    // over the editor's own rule finds (practice/repair.h, where its rule
    // of ties stands): the tutor and the editor cannot drift apart, and no
    // way round is taught where a shorter one exists.
    const Edit_Point lsNow = Edit_Now(state);
    char lcLine[ANSWER_BYTES];
    Line_As_Judged(state, lcLine);
    int liDiff = First_Difference(lcLine, lcQuestion);
    char lcKey = 0;
    int liPresses = 0;
    // The character where the line and the question part, the one the
    // moves and deletes are for; -1 past the question's end.
    int liDiffChar = liDiff >= 0 && liDiff < Text_Chars(lcQuestion) &&
                             Key_For_Kana(lcQuestion + 2 * liDiff, &lcKey, &liPresses)
                         ? liDiff
                         : -1;
    const Repair_Plan lsPlan = Shortest_Repair(lsNow, lcQuestion, TUTOR_STATE_LIMIT);
    if (lsPlan.liPresses < 0) return Next_Press_By_First_Difference(state, lcQuestion);
    const char lcFirst = lsPlan.lsKeys[0];
    switch (lcFirst) {
        case KEY_ENTER:
            if (lsPlan.liPresses == 1) return {PANEL_ENTER, 0, 0, -1};
            // Judged wrong on purpose. With a kana pending it commits that
            // kana where it stands and ends its run without moving, so the
            // next run of the same key starts afresh there, or a full
            // line's next kana takes that slot; with none, only so can the
            // arrows move again on a line that shows nothing.
            if (state.liEditState == EDIT_TYPING && state.lcCandidate[0] != 0) {
                return {PANEL_ENTER_COMMIT, 0, 0, liDiffChar};
            }
            return {PANEL_ENTER_FIRST, 0, 0, liDiffChar};
        case KEY_RIGHT:
            // Right, and then the pending run's own key: the next kana is
            // on it, and pressed at once it would only step the run on.
            if (lsPlan.lsKeys.size() > 2 && Edit_Rule(lsNow, lsPlan.lsKeys[1]).liRule == EDIT_DID_AGAIN) {
                return {PANEL_SAME_KEY, 0, 0, liDiffChar};
            }
            return {PANEL_RIGHT, 0, 0, liDiffChar};
        case KEY_LEFT: return {PANEL_LEFT, 0, 0, liDiffChar};
        case KEY_DELETE: return {PANEL_DELETE, KEY_DELETE, 1, liDiffChar};
        default: break;
    }
    int liHint = Edit_Rule(lsNow, lcFirst).liRule == EDIT_DID_AGAIN ? PANEL_AGAIN : PANEL_KEY;
    return {liHint, lcFirst, lsPlan.liFirstRun, Char_Typed(lsNow, lcFirst, lsPlan.liFirstRun, lcQuestion, liDiff)};
}

void Tutor_Show(const Edit_State& state, const char* lcQuestion, bool lbFlick) {
    // By flick the next gesture, its way told as the notice's value.
    Next_Gesture lsGesture = lbFlick ? Next_Gesture_For(state, lcQuestion) : Next_Gesture{};
    Next_Press lsNext = lbFlick ? lsGesture.lsPress : Next_Press_For(state, lcQuestion);
    char lcKana[3] = {0, 0, 0};
    if (lsNext.liChar >= 0) std::memcpy(lcKana, lcQuestion + 2 * lsNext.liChar, 2);
    const char* lcFor = lsNext.liChar >= 0 ? lcKana : nullptr;
    if (lbFlick) {
        Keypad_Panel_Gesture(lsNext.liHint, lsNext.lcKey, lsGesture.liGesture, lcFor);
    } else {
        Keypad_Panel(lsNext.liHint, lsNext.lcKey, lsNext.liCount, lcFor);
    }
    Console_Notify({NOTICE_NEXT_PRESS, lsGesture.liGesture, lcFor, Key_Of_Hint(lsNext),
                    lsNext.liCount > 0 ? lsNext.liCount : 1});
    Move_To_Cursor_Slot();
    Cursor_On();
}
