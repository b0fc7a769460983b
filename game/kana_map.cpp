#include "game/kana_map.h"

#include <cstddef>
#include <cstring>

#include "console/sjis.h"

namespace {

constexpr int KANA_ROWS = 11;
constexpr int KANA_ROW_MAX = 10;
constexpr int KANA_BYTES = 3;

// The row of a key: '1'..'9' are rows 0..8, '0' row 9, '*' row 10; -1 for
// every other code, among them '+', ',', '-', '.' and '/', which lie between
// '*' and '0'.
int Row_For_Key(char lcKey) {
    if (lcKey >= '1' && lcKey <= '9') return lcKey - '1';
    if (lcKey == '0') return 9;
    if (lcKey == '*') return 10;
    return -1;
}

struct Kana_Table {
    char lcKanaTable[KANA_ROWS][KANA_ROW_MAX][KANA_BYTES];
    int liRowSize[KANA_ROWS];
};

// Each row is written as one string of its kana with a NUL after each, so
// that every entry comes out as the three bytes a candidate holds; the row
// sizes follow from the strings (0 for a string that is no whole number of
// entries). A row longer than the table does not compile.
template <size_t... N>
constexpr Kana_Table Make_Kana_Table(const Sjis_Array<N>&... lcRows) {
    static_assert(sizeof...(N) == KANA_ROWS, "one string a row");
    const char* const lcRowBytes[] = {lcRows.bytes...};
    const size_t liRowBytes[] = {N...};
    Kana_Table lsTable{};
    for (int liRow = 0; liRow < KANA_ROWS; ++liRow) {
        for (size_t b = 0; b < liRowBytes[liRow]; ++b) {
            lsTable.lcKanaTable[liRow][b / KANA_BYTES][b % KANA_BYTES] = lcRowBytes[liRow][b];
        }
        if (liRowBytes[liRow] % KANA_BYTES == 0) {
            lsTable.liRowSize[liRow] = static_cast<int>(liRowBytes[liRow] / KANA_BYTES);
        }
    }
    return lsTable;
}

// Every row has kana, and each of them is a two-byte code and its NUL.
constexpr bool All_Entries_Are_Kana_Codes(const Kana_Table& lsTable) {
    for (int liRow = 0; liRow < KANA_ROWS; ++liRow) {
        if (lsTable.liRowSize[liRow] < 1) return false;
        for (int i = 0; i < lsTable.liRowSize[liRow]; ++i) {
            const char* lcEntry = lsTable.lcKanaTable[liRow][i];
            if (lcEntry[0] == 0 || lcEntry[1] == 0 || lcEntry[2] != 0) return false;
        }
    }
    return true;
}

}  // namespace

bool Is_Kana_Key(char lcKey) {
    return Row_For_Key(lcKey) >= 0;
}

void Kana_For_Key(int liPressCount, char lcKey, char* lcCandidate) {
    // Voiced kana have no entries of their own: they are typed as the plain
    // kana followed by the sign from the '*' row, as the questions are
    // written.
    static constexpr Kana_Table lsKana = Make_Kana_Table(
        SJIS_ARRAY("あ\0い\0う\0え\0お\0ぁ\0ぃ\0ぅ\0ぇ\0ぉ"),
        SJIS_ARRAY("か\0き\0く\0け\0こ"),
        SJIS_ARRAY("さ\0し\0す\0せ\0そ"),
        SJIS_ARRAY("た\0ち\0つ\0て\0と\0っ"),
        SJIS_ARRAY("な\0に\0ぬ\0ね\0の"),
        SJIS_ARRAY("は\0ひ\0ふ\0へ\0ほ"),
        SJIS_ARRAY("ま\0み\0む\0め\0も"),
        SJIS_ARRAY("や\0ゆ\0よ\0ゃ\0ゅ\0ょ"),
        SJIS_ARRAY("ら\0り\0る\0れ\0ろ"),
        SJIS_ARRAY("わ\0を\0ん\0ー"),
        SJIS_ARRAY("゛\0゜"));
    static_assert(All_Entries_Are_Kana_Codes(lsKana), "each entry two bytes and a NUL");

    int liRow = Row_For_Key(lcKey);
    // A run always starts at press 1; a count below that has no kana and
    // must not index before the row.
    if (liRow < 0 || liPressCount < 1) return;
    std::memcpy(lcCandidate,
                lsKana.lcKanaTable[liRow][(liPressCount - 1) % lsKana.liRowSize[liRow]],
                KANA_BYTES);
}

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

