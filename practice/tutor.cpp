#include "practice/tutor.h"

#include <cstring>

#include "console/notice.h"
#include "console/screen.h"
#include "game/kana_map.h"
#include "practice/presses.h"
#include "screens/keypad_panel.h"

namespace {

int Text_Chars(const char* lcText) {
    return static_cast<int>(std::strlen(lcText) / 2);
}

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

}  // namespace

Next_Press Next_Press_For(const Edit_State& state, const char* lcQuestion) {
    // Everything the tutor knows of the editor it asks the editor's own
    // rule, so the two cannot drift apart.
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
