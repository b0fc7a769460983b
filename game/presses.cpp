#include "game/presses.h"

#include <cstring>

#include "game/kana_map.h"

namespace {

// The keys that select kana, in no particular order.
constexpr char gcKanaKeys[] = "1234567890*";

// No row of the keypad is longer: a search this long has come round the
// whole row.
constexpr int KANA_ROW_LIMIT = 16;

bool Same_Char(const char* a, const char* b) {
    return a[0] == b[0] && a[1] == b[1];
}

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
    for (const char* p = gcKanaKeys; *p != '\0'; ++p) {
        int n = Presses_To_Reach(*p, 0, lcKana);
        if (n > 0) {
            *lcKey = *p;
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
