#include "screens/keypad_panel.h"

#include <cstdio>

#include "console/output.h"
#include "console/platform.h"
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
    char lcKey;         // 0: no key in this place
    const char* lcRow;  // the kana row of the key, what it does, or nothing
};

constexpr int PANEL_KEY_ROWS_MAX = 5;

struct Panel_Layout {
    int liRows;
    Panel_Key ls[PANEL_KEY_ROWS_MAX][3];
};

// As on a phone: 1 2 3 / 4 5 6 / 7 8 9 / * 0 #, with '-' where # is.
const Panel_Layout gsPhoneLayout = {4, {
    {{'1', SJIS("あ")}, {'2', SJIS("か")}, {'3', SJIS("さ")}},
    {{'4', SJIS("た")}, {'5', SJIS("な")}, {'6', SJIS("は")}},
    {{'7', SJIS("ま")}, {'8', SJIS("や")}, {'9', SJIS("ら")}},
    {{'*', SJIS("゛゜")}, {'0', SJIS("わ")}, {'-', SJIS("削除")}},
}};

// As on a PC's numeric keypad, so that the lit key stands where the finger
// finds it: / * - above 7 8 9, then 4 5 6 and 1 2 3, and 0 alone at the
// bottom left, under 1. '/' does nothing in the game but is drawn, so that
// * and - are in their own places, not shifted to the left; Num Lock, +,
// the decimal point and Enter, which the game does not read as keys of the
// pad (Enter confirms wherever it comes from), are left out.
const Panel_Layout gsPcLayout = {5, {
    {{'/', ""}, {'*', SJIS("゛゜")}, {'-', SJIS("削除")}},
    {{'7', SJIS("ま")}, {'8', SJIS("や")}, {'9', SJIS("ら")}},
    {{'4', SJIS("た")}, {'5', SJIS("な")}, {'6', SJIS("は")}},
    {{'1', SJIS("あ")}, {'2', SJIS("か")}, {'3', SJIS("さ")}},
    {{'0', SJIS("わ")}, {0, nullptr}, {0, nullptr}},
}};

const Panel_Layout* gpLayout = &gsPhoneLayout;

static_assert(PANEL_FIRST_KEY_ROW + PANEL_KEY_ROWS_MAX <= PANEL_HINT_ROW, "the keys end above the hint");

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
    case PANEL_ENTER_COMMIT:
        std::snprintf(lcText, liSize, "%s", SJIS("先に Enter：今の字をその場で確定"));
        break;
    default:
        std::snprintf(lcText, liSize, "%s", SJIS("できた！ Enter で確定"));
        break;
    }
}

// The panel's keys with lcLit lit, and the hint under them.
void Draw_Panel(char lcLit, const char* lcHint) {
    Cursor_Off();
    Move_Cursor(PANEL_COLUMN, PANEL_TITLE_ROW);
    Out_Printf("%s", SJIS("練習モード　Esc で終わる"));
    for (int liRow = 0; liRow < gpLayout->liRows; ++liRow) {
        for (int liColumn = 0; liColumn < 3; ++liColumn) {
            const Panel_Key& k = gpLayout->ls[liRow][liColumn];
            if (k.lcKey == 0) continue;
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
            } else if (k.lcRow[0] == '\0') {
                Out_Printf(" %c ", k.lcKey);
            } else {
                Out_Printf(" %c %s ", k.lcKey, k.lcRow);
            }
        }
    }
    Move_Cursor(PANEL_COLUMN, PANEL_HINT_ROW);
    Out_Printf("%-*s", PANEL_HINT_WIDTH, lcHint);
}

char Lit_Key(int liHint, char lcKey) {
    return liHint == PANEL_KEY || liHint == PANEL_AGAIN ? lcKey : liHint == PANEL_DELETE ? '-' : 0;
}

// How a way to flick is told: its arrow and its word.
const char* Gesture_Words(int liGesture) {
    switch (liGesture) {
        case GESTURE_LEFT: return SJIS("← 左へ");
        case GESTURE_UP: return SJIS("↑ 上へ");
        case GESTURE_RIGHT: return SJIS("→ 右へ");
        case GESTURE_DOWN: return SJIS("↓ 下へ");
        default: return SJIS("・ タップ");
    }
}

}  // namespace

void Keypad_Panel_Layout(bool lbPc) {
    gpLayout = lbPc ? &gsPcLayout : &gsPhoneLayout;
}

void Keypad_Panel(int liHint, char lcKey, int liCount, const char* lcKana) {
    char lcHint[64];
    Hint_Text(liHint, lcKey, liCount, lcKana, lcHint, sizeof lcHint);
    Draw_Panel(Lit_Key(liHint, lcKey), lcHint);
}

void Keypad_Panel_Gesture(int liHint, char lcKey, int liGesture, const char* lcKana) {
    char lcHint[64];
    if (liHint == PANEL_KEY) {
        std::snprintf(lcHint, sizeof lcHint, SJIS("次の字 %s：%c を %s"), lcKana != nullptr ? lcKana : "", lcKey,
                      Gesture_Words(liGesture));
    } else {
        Hint_Text(liHint, lcKey, 1, lcKana, lcHint, sizeof lcHint);
    }
    Draw_Panel(Lit_Key(liHint, lcKey), lcHint);
}
