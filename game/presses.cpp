#include "game/presses.h"

#include <cstring>

#include "game/kana_map.h"

namespace {

// No row of the keypad is longer: a search this long has come round the
// whole row.
constexpr int KANA_ROW_LIMIT = 16;

}  // namespace

int Presses_To_Reach(char lcKey, int liPressed, const char* lcKana) {
    // Searched through Kana_For_Key itself, so the answer follows the
    // table whatever it holds; the first hit is the fewest.
    for (int n = 1; n <= KANA_ROW_LIMIT; ++n) {
        char lcGot[3] = {0, 0, 0};
        Kana_For_Key(liPressed + n, lcKey, lcGot);
        if (lcGot[0] != 0 && Same_Char(lcGot, lcKana)) return n;
    }
    return 0;
}

bool Key_For_Kana(const char* lcKana, char* lcKey, int* liPresses) {
    // Each kana is on one key only, so the order of the search is free: the
    // kana keys lie between '*' and '9'.
    for (char c = '*'; c <= '9'; ++c) {
        if (!Is_Kana_Key(c)) continue;
        int n = Presses_To_Reach(c, 0, lcKana);
        if (n > 0) {
            *lcKey = c;
            *liPresses = n;
            return true;
        }
    }
    return false;
}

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
        int liShare = liPresses + (lcKey == lcPrevKey ? 1 : 0);
        if (i == liChars - 1) liShare += 1;  // Enter
        if (liPerChar != nullptr) liPerChar[i] = liShare;
        liTotal += liShare;
        lcPrevKey = lcKey;
    }
    return liTotal;
}

int First_Difference(const char* lcLine, const char* lcText) {
    for (int i = 0;; ++i) {
        const char* lcA = lcLine + 2 * i;
        const char* lcB = lcText + 2 * i;
        bool lbEndA = lcA[0] == '\0' || lcA[1] == '\0';
        bool lbEndB = lcB[0] == '\0' || lcB[1] == '\0';
        if (lbEndA && lbEndB) return -1;
        if (lbEndA || lbEndB || !Same_Char(lcA, lcB)) return i;
    }
}
