#include "game/kana_map.h"

#include <cstddef>
#include <cstring>

#include "console/platform.h"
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


namespace {

// The flick's kana of each gesture, as the entry of the key's row in the
// multi-tap table (0 for its first kana); -1 where the gesture gives none.
// Rows in the order the table's are ('1'..'9', '0'); gestures from the tap.
constexpr int FLICK_GESTURES = 5;
constexpr int kFlickEntry[10][FLICK_GESTURES] = {
    {0, 1, 2, 3, 4},    // あ い う え お
    {0, 1, 2, 3, 4},    // か
    {0, 1, 2, 3, 4},    // さ
    {0, 1, 2, 3, 4},    // た
    {0, 1, 2, 3, 4},    // な
    {0, 1, 2, 3, 4},    // は
    {0, 1, 2, 3, 4},    // ま
    {0, -1, 1, -1, 2},  // や, ゆ up, よ down
    {0, 1, 2, 3, 4},    // ら
    {0, 1, 2, 3, -1},   // わ, を left, ん up, ー right
};

struct Marks_Family {
    const char* lcPlain;
    const char* lcSmall;  // or null
    bool lbVoiced;
    bool lbSemiVoiced;
};

const Marks_Family* Marks_Families(int* liCount) {
    static const Marks_Family kFamilies[] = {
        {SJIS("あ"), SJIS("ぁ"), false, false}, {SJIS("い"), SJIS("ぃ"), false, false},
        {SJIS("う"), SJIS("ぅ"), true, false},  {SJIS("え"), SJIS("ぇ"), false, false},
        {SJIS("お"), SJIS("ぉ"), false, false}, {SJIS("か"), nullptr, true, false},
        {SJIS("き"), nullptr, true, false},     {SJIS("く"), nullptr, true, false},
        {SJIS("け"), nullptr, true, false},     {SJIS("こ"), nullptr, true, false},
        {SJIS("さ"), nullptr, true, false},     {SJIS("し"), nullptr, true, false},
        {SJIS("す"), nullptr, true, false},     {SJIS("せ"), nullptr, true, false},
        {SJIS("そ"), nullptr, true, false},     {SJIS("た"), nullptr, true, false},
        {SJIS("ち"), nullptr, true, false},     {SJIS("つ"), SJIS("っ"), true, false},
        {SJIS("て"), nullptr, true, false},     {SJIS("と"), nullptr, true, false},
        {SJIS("は"), nullptr, true, true},      {SJIS("ひ"), nullptr, true, true},
        {SJIS("ふ"), nullptr, true, true},      {SJIS("へ"), nullptr, true, true},
        {SJIS("ほ"), nullptr, true, true},      {SJIS("や"), SJIS("ゃ"), false, false},
        {SJIS("ゆ"), SJIS("ゅ"), false, false}, {SJIS("よ"), SJIS("ょ"), false, false},
    };
    *liCount = static_cast<int>(sizeof kFamilies / sizeof kFamilies[0]);
    return kFamilies;
}

// A family's forms in the order a tap steps through them, each as its
// Shift_JIS text: the plain kana, the small one, with ゛, with ゜.
int Family_Forms(const Marks_Family& f, char lcForms[4][5]) {
    int n = 0;
    auto Add = [&](const char* lcKana, const char* lcSign) {
        std::memset(lcForms[n], 0, sizeof lcForms[n]);
        std::memcpy(lcForms[n], lcKana, 2);
        if (lcSign != nullptr) std::memcpy(lcForms[n] + 2, lcSign, 2);
        ++n;
    };
    Add(f.lcPlain, nullptr);
    if (f.lcSmall != nullptr) Add(f.lcSmall, nullptr);
    if (f.lbVoiced) Add(f.lcPlain, SJIS("゛"));
    if (f.lbSemiVoiced) Add(f.lcPlain, SJIS("゜"));
    return n;
}

}  // namespace

bool Kana_For_Flick(char lcKey, int liGesture, char* lcKana) {
    if (lcKey < '0' || lcKey > '9' || liGesture < 1 || liGesture > FLICK_GESTURES) return false;
    int liRow = lcKey == '0' ? 9 : lcKey - '1';
    int liEntry = kFlickEntry[liRow][liGesture - 1];
    if (liEntry < 0) return false;
    Kana_For_Key(liEntry + 1, lcKey, lcKana);
    return true;
}

bool Is_Voicing_Mark(const char* lcChar) {
    return Same_Char(lcChar, SJIS("゛")) || Same_Char(lcChar, SJIS("゜"));
}

int Marks_Form(const char* lcUnit, int liChars, int liGesture, char* lcForm) {
    if (liChars < 1 || liChars > 2) return 0;
    int liFamilies = 0;
    const Marks_Family* lsFamilies = Marks_Families(&liFamilies);
    for (int i = 0; i < liFamilies; ++i) {
        char lcForms[4][5];
        int liForms = Family_Forms(lsFamilies[i], lcForms);
        for (int liNow = 0; liNow < liForms; ++liNow) {
            const char* lcNow = lcForms[liNow];
            int liNowChars = lcNow[2] != 0 ? 2 : 1;
            if (liNowChars != liChars || std::memcmp(lcNow, lcUnit, 2 * liChars) != 0) continue;
            // The form the gesture wants, by what it is.
            int liWanted = -1;
            if (liGesture == GESTURE_TAP) {
                liWanted = (liNow + 1) % liForms;
            } else {
                for (int j = 0; j < liForms; ++j) {
                    bool lbSmall = j > 0 && lcForms[j][2] == 0;
                    bool lbVoiced = Same_Char(lcForms[j] + 2, SJIS("゛"));
                    bool lbSemi = Same_Char(lcForms[j] + 2, SJIS("゜"));
                    if ((liGesture == GESTURE_LEFT && lbSmall) || (liGesture == GESTURE_UP && lbVoiced) ||
                        (liGesture == GESTURE_DOWN && lbSemi)) {
                        liWanted = j;
                    }
                }
            }
            // Picking the form it has already changes nothing.
            if (liWanted < 0 || liWanted == liNow) return 0;
            std::memcpy(lcForm, lcForms[liWanted], sizeof lcForms[liWanted]);
            return lcForms[liWanted][2] != 0 ? 2 : 1;
        }
    }
    return 0;
}

bool Flick_For_Kana(const char* lcKana, char* lcKey, int* liGesture) {
    for (char c = '0'; c <= '9'; ++c) {
        for (int g = GESTURE_TAP; g <= GESTURE_DOWN; ++g) {
            char lcGot[3] = {0, 0, 0};
            if (Kana_For_Flick(c, g, lcGot) && Same_Char(lcGot, lcKana)) {
                *lcKey = c;
                *liGesture = g;
                return true;
            }
        }
    }
    return false;
}

bool Plain_Of_Small(const char* lcKana, char* lcPlain) {
    int liFamilies = 0;
    const Marks_Family* lsFamilies = Marks_Families(&liFamilies);
    for (int i = 0; i < liFamilies; ++i) {
        const Marks_Family& f = lsFamilies[i];
        if (f.lcSmall != nullptr && Same_Char(f.lcSmall, lcKana)) {
            std::memcpy(lcPlain, f.lcPlain, 3);
            return true;
        }
    }
    return false;
}
