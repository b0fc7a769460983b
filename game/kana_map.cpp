#include "game/kana_map.h"

#include <cstring>

namespace {

constexpr int KANA_ROWS = 11;
constexpr int KANA_ROW_MAX = 10;

// The row of a key: '1'..'9' are rows 0..8, '0' row 9, '*' row 10; -1 for
// every other code, among them '+', ',', '-', '.' and '/', which lie between
// '*' and '0'.
int Row_For_Key(char lcKey) {
    if (lcKey >= '1' && lcKey <= '9') return lcKey - '1';
    if (lcKey == '0') return 9;
    if (lcKey == '*') return 10;
    return -1;
}

}  // namespace

void Kana_For_Key(int liPressCount, char lcKey, char* lcCandidate) {
    // Voiced kana have no entries of their own: they are typed as the plain
    // kana followed by the sign from the '*' row, as the questions are
    // written.
    static const char lcKanaTable[KANA_ROWS][KANA_ROW_MAX][3] = {
        {"あ", "い", "う", "え", "お", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ"},
        {"か", "き", "く", "け", "こ"},
        {"さ", "し", "す", "せ", "そ"},
        {"た", "ち", "つ", "て", "と", "っ"},
        {"な", "に", "ぬ", "ね", "の"},
        {"は", "ひ", "ふ", "へ", "ほ"},
        {"ま", "み", "む", "め", "も"},
        {"や", "ゆ", "よ", "ゃ", "ゅ", "ょ"},
        {"ら", "り", "る", "れ", "ろ"},
        {"わ", "を", "ん", "ー"},
        {"゛", "゜"},
    };
    static const int liRowSize[KANA_ROWS] = {10, 5, 5, 6, 5, 5, 5, 6, 5, 4, 2};

    int liRow = Row_For_Key(lcKey);
    // A run always starts at press 1; a count below that has no kana and
    // must not index before the row.
    if (liRow < 0 || liPressCount < 1) return;
    std::memcpy(lcCandidate, lcKanaTable[liRow][(liPressCount - 1) % liRowSize[liRow]], 3);
}
