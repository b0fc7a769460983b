#include "screens/keypad_panel.h"

#include <cstdio>

#include "console/output.h"
#include "console/screen.h"
#include "console/sjis.h"

namespace {

constexpr int PANEL_COLUMN = 40;
constexpr int PANEL_CELL_WIDTH = 10;
constexpr int PANEL_TITLE_ROW = 0;
constexpr int PANEL_FIRST_KEY_ROW = 3;
constexpr int PANEL_HINT_ROW = 8;
// The hint is padded to this many columns, so a shorter one wipes out a
// longer one before it. Shift_JIS gives every character as many bytes as
// columns, so padding by bytes pads by columns.
constexpr int PANEL_HINT_WIDTH = 38;

struct Panel_Key {
    char lcKey;
    const char* lcRow;  // the kana row of the key, or what it does
};

// As on a phone: 1 2 3 / 4 5 6 / 7 8 9 / * 0 #, with '-' where # is.
const Panel_Key gsPanelKeys[4][3] = {
    {{'1', SJIS("あ")}, {'2', SJIS("か")}, {'3', SJIS("さ")}},
    {{'4', SJIS("た")}, {'5', SJIS("な")}, {'6', SJIS("は")}},
    {{'7', SJIS("ま")}, {'8', SJIS("や")}, {'9', SJIS("ら")}},
    {{'*', SJIS("゛゜")}, {'0', SJIS("わ")}, {'-', SJIS("削除")}},
};

// As on a PC's numeric keypad, where 7 8 9 are the top row: the lit key
// stands where the finger finds it. * 0 - along the bottom as on the phone.
const Panel_Key gsPcKeys[4][3] = {
    {{'7', SJIS("ま")}, {'8', SJIS("や")}, {'9', SJIS("ら")}},
    {{'4', SJIS("た")}, {'5', SJIS("な")}, {'6', SJIS("は")}},
    {{'1', SJIS("あ")}, {'2', SJIS("か")}, {'3', SJIS("さ")}},
    {{'*', SJIS("゛゜")}, {'0', SJIS("わ")}, {'-', SJIS("削除")}},
};

bool gbPcLayout = false;

void Hint_Text(int liHint, char lcKey, int liCount, const char* lcKana, char* lcText, size_t liSize) {
    const char* lcChar = lcKana != nullptr ? lcKana : "";
    switch (liHint) {
    case PANEL_KEY:
        std::snprintf(lcText, liSize, SJIS("次の字 %s：%c を %d回"), lcChar, lcKey, liCount);
        break;
    case PANEL_AGAIN:
        std::snprintf(lcText, liSize, SJIS("次の字 %s：%c をあと %d回"), lcChar, lcKey, liCount);
        break;
    case PANEL_SAME_KEY:
        std::snprintf(lcText, liSize, SJIS("次の字 %s：同じキーなので先に →"), lcChar);
        break;
    case PANEL_RIGHT:
        std::snprintf(lcText, liSize, "%s", SJIS("→ でカーソルを進める"));
        break;
    case PANEL_LEFT:
        std::snprintf(lcText, liSize, "%s", SJIS("← でカーソルを戻す"));
        break;
    case PANEL_DELETE:
        std::snprintf(lcText, liSize, "%s", SJIS("違う字を - で消す"));
        break;
    case PANEL_ENTER_FIRST:
        std::snprintf(lcText, liSize, "%s", SJIS("空の行は ← が効かない：先に Enter"));
        break;
    default:
        std::snprintf(lcText, liSize, "%s", SJIS("できた！ Enter で確定"));
        break;
    }
}

}  // namespace

void Keypad_Panel_Layout(bool lbPc) {
    gbPcLayout = lbPc;
}

void Keypad_Panel(int liHint, char lcKey, int liCount, const char* lcKana) {
    char lcLit = liHint == PANEL_KEY || liHint == PANEL_AGAIN ? lcKey
                 : liHint == PANEL_DELETE                     ? '-'
                                                              : 0;
    Cursor_Off();
    Move_Cursor(PANEL_COLUMN, PANEL_TITLE_ROW);
    Out_Printf("%s", SJIS("練習モード　Esc で終わる"));
    for (int liRow = 0; liRow < 4; ++liRow) {
        for (int liColumn = 0; liColumn < 3; ++liColumn) {
            const Panel_Key& k = gbPcLayout ? gsPcKeys[liRow][liColumn] : gsPanelKeys[liRow][liColumn];
            Move_Cursor(PANEL_COLUMN + PANEL_CELL_WIDTH * liColumn, PANEL_FIRST_KEY_ROW + liRow);
            if (k.lcKey == lcLit) {
                // Bold, in reverse video and bracketed. Reverse video swaps
                // the terminal's own colours, so the key reads as well as
                // any text does on a light background or a dark one (a
                // colour such as bright yellow all but vanishes on white),
                // and it is no colour, so it stays with --no-color; the
                // brackets stay on a terminal that shows no attributes.
                Set_Color(COLOR_BRIGHT);
                Set_Reverse();
                Out_Printf("[%c %s]", k.lcKey, k.lcRow);
                Set_Color(COLOR_NORMAL);
            } else {
                Out_Printf(" %c %s ", k.lcKey, k.lcRow);
            }
        }
    }
    char lcHint[64];
    Hint_Text(liHint, lcKey, liCount, lcKana, lcHint, sizeof lcHint);
    Move_Cursor(PANEL_COLUMN, PANEL_HINT_ROW);
    Out_Printf("%-*s", PANEL_HINT_WIDTH, lcHint);
}
