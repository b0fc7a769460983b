/*
 * Walks Shift_JIS texts two bytes at a time, to price them in key presses or flick gestures and to
 * find where two of them part. The two counters refuse a malformed text before their loop and
 * share no state with the other functions.
 */
#include "practice/presses.h"

#include <cstring>

int Shortest_Presses(const char* lcText, int* liPerChar) {
    size_t liBytes = std::strlen(lcText);
    if (liBytes == 0 || liBytes % 2 != 0 || liBytes > 2 * PRESSES_MAX_CHARS) return -1;
    int liChars = static_cast<int>(liBytes / 2);
    int liTotal = 0;
    char lcPrevKey = 0;
    for (int i = 0; i < liChars; ++i) {
        char lcKey = 0;
        int liPresses = 0;
        if (!Key_For_Kana(lcText + 2 * i, &lcKey, &liPresses)) return -1;
        // Two kana on one key at 1 and 2 presses get shares 1 and 2+1+1=4, five in all.
        int liShare = liPresses + (lcKey == lcPrevKey ? 1 : 0);
        if (i == liChars - 1) liShare += 1;  // Enter
        // Filled as the loop goes, so a later -1 leaves the earlier shares written; the array
        // needs a place for each character.
        if (liPerChar != nullptr) liPerChar[i] = liShare;
        liTotal += liShare;
        lcPrevKey = lcKey;
    }
    return liTotal;
}

int Shortest_Gestures(const char* lcText, int* liPerChar) {
    size_t liBytes = std::strlen(lcText);
    if (liBytes == 0 || liBytes % 2 != 0 || liBytes > 2 * PRESSES_MAX_CHARS) return -1;
    int liChars = static_cast<int>(liBytes / 2);
    int liTotal = 0;
    for (int i = 0; i < liChars; ++i) {
        const char* lcKana = lcText + 2 * i;
        char lcKey = 0;
        int liGesture = 0;
        char lcPlain[3];
        int liShare = 0;
        // The small-kana branch is reached only when no single gesture gives the character.
        if (Is_Voicing_Mark(lcKana) || Flick_For_Kana(lcKana, &lcKey, &liGesture)) {
            liShare = 1;
        } else if (Plain_Of_Small(lcKana, lcPlain) && Flick_For_Kana(lcPlain, &lcKey, &liGesture)) {
            liShare = 2;
        } else {
            return -1;
        }
        if (i == liChars - 1) liShare += 1;  // Enter
        if (liPerChar != nullptr) liPerChar[i] = liShare;
        liTotal += liShare;
    }
    return liTotal;
}

int64_t Efficiency_Percent(int64_t liShortest, int64_t liPresses) {
    // Multiplying first keeps the integer division from dropping the fraction too early.
    return liPresses > 0 ? liShortest * 100 / liPresses : 0;
}

int Text_Chars(const char* lcText) {
    return static_cast<int>(std::strlen(lcText) / 2);
}

int First_Difference(const char* lcLine, const char* lcText) {
    for (int i = 0;; ++i) {
        const char* lcA = lcLine + 2 * i;
        const char* lcB = lcText + 2 * i;
        // The first byte is tested before the second, so nothing past the NUL is read; a lone last
        // byte counts as the end.
        bool lbEndA = lcA[0] == '\0' || lcA[1] == '\0';
        bool lbEndB = lcB[0] == '\0' || lcB[1] == '\0';
        if (lbEndA && lbEndB) return -1;
        if (lbEndA || lbEndB || !Same_Char(lcA, lcB)) return i;
    }
}
