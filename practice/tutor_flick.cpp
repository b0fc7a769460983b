// The tutor of flick input: the next gesture towards the question, worked
// out, like the multi-tap tutor's next press, with the editor's own rule
// (Edit_Gesture, Edit_Rule), so that what it shows is what the gesture
// does.
#include <initializer_list>

#include "console/platform.h"
#include "game/kana_map.h"
#include "practice/presses.h"
#include "practice/tutor.h"
#include "screens/keypad_panel.h"

namespace {

Next_Gesture Hint(int liHint, char lcKey, int liChar, int liGesture = GESTURE_NONE) {
    return {{liHint, lcKey, liHint == PANEL_KEY || liHint == PANEL_DELETE ? 1 : 0, liChar}, liGesture};
}

}  // namespace

Next_Gesture Next_Gesture_For(const Edit_State& state, const char* lcQuestion) {
    const Edit_Point lsNow = Edit_Now(state);
    char lcLine[ANSWER_BYTES];
    Line_As_Judged(lsNow, lcLine);
    int liDiff = First_Difference(lcLine, lcQuestion);
    if (liDiff < 0) return Hint(PANEL_ENTER, 0, -1);
    int liLength = Text_Chars(lcLine);
    int liSlot = lsNow.liCursorSlot;
    bool lbHasChar = liDiff < Text_Chars(lcQuestion);
    int liChar = lbHasChar ? liDiff : -1;
    const char* lcWanted = lcQuestion + 2 * liDiff;
    auto Arrow = [&](bool lbLeft) {
        // As the multi-tap tutor's: with nothing to move along, Enter first.
        if (!Edit_Rule(lsNow, KEY_LEFT).lbCursorMoved && !Edit_Rule(lsNow, KEY_RIGHT).lbCursorMoved) {
            return Hint(PANEL_ENTER_FIRST, 0, liChar);
        }
        return Hint(lbLeft ? PANEL_LEFT : PANEL_RIGHT, 0, liChar);
    };

    // The marks key gives the kana at the cursor the form the question
    // has there (small, or with its sign): the line is right further.
    if (lbHasChar) {
        for (int liGesture : {GESTURE_LEFT, GESTURE_UP, GESTURE_DOWN}) {
            Edit_Move lsMarks = Edit_Gesture(lsNow, '*', liGesture);
            if (lsMarks.liRule != EDIT_DID_MARKS) continue;
            char lcAfter[ANSWER_BYTES];
            Line_As_Judged(lsMarks.lsAfter, lcAfter);
            int liAfter = First_Difference(lcAfter, lcQuestion);
            if (liAfter < 0 || liAfter > liDiff) return Hint(PANEL_KEY, '*', liChar, liGesture);
        }
    }
    // Where the marks key would: the kana before a missing sign, or the
    // plain kana where its small one goes. The cursor goes there first.
    char lcPlain[3] = {0, 0, 0};
    int liMarksAt = -1;
    if (lbHasChar && Is_Voicing_Mark(lcWanted) && liDiff > 0) {
        liMarksAt = liDiff - 1;
    } else if (lbHasChar && liDiff < liLength && Plain_Of_Small(lcWanted, lcPlain) &&
               Same_Char(lcLine + 2 * liDiff, lcPlain)) {
        liMarksAt = liDiff;
    }
    if (liMarksAt >= 0 && liSlot != liMarksAt) return Arrow(liSlot > liMarksAt);
    // A wrong character stands where the question goes on: go there and
    // delete it.
    if (liDiff < liLength) {
        if (liSlot == liDiff) return Hint(PANEL_DELETE, '-', liChar);
        return Arrow(liSlot > liDiff);
    }
    // The next character is missing: its flick (a small kana's plain one
    // first), where a flick lands; elsewhere, go there first.
    if (!lbHasChar || Is_Voicing_Mark(lcWanted)) return Hint(PANEL_KEY, '*', liChar, GESTURE_UP);
    const char* lcFlicked = Plain_Of_Small(lcWanted, lcPlain) ? lcPlain : lcWanted;
    char lcKey = 0;
    int liGesture = GESTURE_NONE;
    if (!Flick_For_Kana(lcFlicked, &lcKey, &liGesture)) return Hint(PANEL_ENTER, 0, liChar);
    int liLands = Edit_Gesture(lsNow, '1', GESTURE_TAP).lsAfter.liCursorSlot;
    if (liLands != liDiff) return Arrow(liLands > liDiff);
    return Hint(PANEL_KEY, lcKey, liChar, liGesture);
}
