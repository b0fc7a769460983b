#include "screens/focus_line.h"

#include <cstdio>

#include "console/output.h"
#include "console/screen.h"
#include "console/sjis.h"

namespace {

// Up to the right edge of the 80 columns. Shift_JIS gives every character
// as many bytes as columns, so padding by bytes pads by columns.
constexpr int FOCUS_LINE_WIDTH = 39;

}  // namespace

void Focus_Line(const char* lcKana, int64_t liSeen, double lfMsPerPress, double lfSlips) {
    char lcText[96] = "";
    if (lcKana != nullptr && liSeen == 0) {
        std::snprintf(lcText, sizeof lcText, SJIS("ねらい %s：はじめての字"), lcKana);
    } else if (lcKana != nullptr) {
        std::snprintf(lcText, sizeof lcText, SJIS("ねらい %s：1押し%.2f秒 ミス%.0f%%"), lcKana,
                      lfMsPerPress / 1000.0, lfSlips * 100);
    }
    Cursor_Off();
    Move_Cursor(FOCUS_LINE_COLUMN, FOCUS_LINE_ROW);
    Out_Printf("%-*s", FOCUS_LINE_WIDTH, lcText);
}
