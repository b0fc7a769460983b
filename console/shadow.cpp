#include "console/shadow.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// A cell's flag: the second half of a two-column character, whose lead is
// in the cell before.
constexpr uint8_t kTrail = 0x01;  // the second half of a two-column character
constexpr uint8_t kBold = 0x80;     // attribute bits; the low bits hold the colour
constexpr uint8_t kReverse = 0x40;  // 0 (default) or 1..8 for SGR 30..37
constexpr uint8_t kColour = 0x0F;

constexpr int kText = 0;
constexpr int kEscape = 1;
constexpr int kCsi = 2;

void Clear_Cells(Shadow_Screen& sh) {
    std::memset(sh.cells, 0, sizeof sh.cells);
}

void Scroll_Up(Shadow_Screen& sh) {
    std::memmove(sh.cells[0], sh.cells[1], sizeof(Shadow_Cell) * SHADOW_COLUMNS * (SHADOW_ROWS - 1));
    std::memset(sh.cells[SHADOW_ROWS - 1], 0, sizeof(Shadow_Cell) * SHADOW_COLUMNS);
}

void Line_Feed(Shadow_Screen& sh) {
    sh.column = 0;
    if (sh.row < SHADOW_ROWS - 1) {
        sh.row += 1;
    } else {
        Scroll_Up(sh);
    }
}

// A character of width columns (1 or 2) at the cursor, wrapping at the
// right edge as a terminal does: a character that fills the last column
// leaves the cursor after it (column SHADOW_COLUMNS), and only the next
// one goes to the next line.
void Put(Shadow_Screen& sh, uint8_t b0, uint8_t b1, int width) {
    if (sh.column + width > SHADOW_COLUMNS) Line_Feed(sh);
    Shadow_Cell& c = sh.cells[sh.row][sh.column];
    c = {b0, b1, 0, sh.attr};
    if (width == 2) sh.cells[sh.row][sh.column + 1] = {0, 0, kTrail, sh.attr};
    sh.column += width;
}

// Before a relative move: a wrap that was due is dropped, and the cursor
// stands on the last column.
void Settle(Shadow_Screen& sh) {
    if (sh.column >= SHADOW_COLUMNS) sh.column = SHADOW_COLUMNS - 1;
}

int Param(const char* params, size_t len, int index, int fallback) {
    int value = -1;
    int at = 0;
    for (size_t i = 0; i <= len; ++i) {
        if (i == len || params[i] == ';') {
            if (at == index) return value < 0 ? fallback : value;
            ++at;
            value = -1;
        } else if (params[i] >= '0' && params[i] <= '9') {
            value = (value < 0 ? 0 : value * 10) + (params[i] - '0');
        }
    }
    return fallback;
}

void Finish_Csi(Shadow_Screen& sh, char final_byte) {
    const char* p = sh.params;
    size_t n = sh.params_len;
    if (n > 0 && p[0] == '>') {
        // The cursor display switch: ESC [>5h hides, ESC [>5l shows.
        if (n == 2 && p[1] == '5') {
            if (final_byte == 'h') sh.cursor_hidden = true;
            if (final_byte == 'l') sh.cursor_hidden = false;
        }
        return;
    }
    switch (final_byte) {
    case 'H':
    case 'f': {
        // Row and column from 1; 0 names the first as 1 does.
        int row = Param(p, n, 0, 1);
        int column = Param(p, n, 1, 1);
        sh.row = (row < 1 ? 1 : row > SHADOW_ROWS ? SHADOW_ROWS : row) - 1;
        sh.column = (column < 1 ? 1 : column > SHADOW_COLUMNS ? SHADOW_COLUMNS : column) - 1;
        break;
    }
    case 'J':
        // The console homes the cursor when it erases the screen.
        if (Param(p, n, 0, 0) == 2) {
            Clear_Cells(sh);
            sh.row = 0;
            sh.column = 0;
        }
        break;
    case 'A': {
        Settle(sh);
        int up = Param(p, n, 0, 1);
        sh.row = sh.row - up < 0 ? 0 : sh.row - up;
        break;
    }
    case 'm':
        for (int i = 0;; ++i) {
            int v = Param(p, n, i, i == 0 ? 0 : -1);
            if (v < 0) break;
            if (v == 0) sh.attr = 0;
            if (v == 1) sh.attr |= kBold;
            if (v == 7) sh.attr |= kReverse;
            if (v == 27) sh.attr &= static_cast<uint8_t>(~kReverse);
            if (v >= 30 && v <= 37) sh.attr = static_cast<uint8_t>((sh.attr & ~kColour) | (v - 29));
            if (v == 39) sh.attr &= static_cast<uint8_t>(~kColour);
        }
        break;
    default:
        break;
    }
}

bool Is_Lead(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

void Text_Byte(Shadow_Screen& sh, uint8_t b) {
    if (sh.lead >= 0) {
        uint8_t lead = static_cast<uint8_t>(sh.lead);
        sh.lead = -1;
        if (b >= 0x40 && b <= 0xFC && b != 0x7F) {
            Put(sh, lead, b, 2);
            return;
        }
        Put(sh, '?', 0, 1);
    }
    if (b == 0x1B) {
        sh.state = kEscape;
    } else if (b == '\n') {
        Line_Feed(sh);
    } else if (b == '\r') {
        sh.column = 0;
    } else if (b == '\t') {
        Settle(sh);
        sh.column = (sh.column / 8 + 1) * 8;
        if (sh.column >= SHADOW_COLUMNS) sh.column = SHADOW_COLUMNS - 1;
    } else if (b == 0x1E) {
        sh.row = 0;
        sh.column = 0;
    } else if (b == '\b') {
        Settle(sh);
        if (sh.column > 0) sh.column -= 1;
    } else if (b >= 0x20 && b < 0x7F) {
        Put(sh, b, 0, 1);
    } else if (Is_Lead(b)) {
        sh.lead = b;
    } else if (b >= 0xA1 && b <= 0xDF) {
        Put(sh, b, 0, 1);
    }
}

void Append_Attr(uint8_t attr, std::string& out) {
    out += "\x1b[m";
    if (attr & kBold) out += "\x1b[1m";
    if (attr & kReverse) out += "\x1b[7m";
    if ((attr & kColour) != 0) {
        char seq[8];
        std::snprintf(seq, sizeof seq, "\x1b[%dm", 29 + (attr & kColour));
        out += seq;
    }
}

void Append_Move(int row, int column, std::string& out) {
    char seq[32];
    std::snprintf(seq, sizeof seq, "\x1b[%02d;%02dH", row + 1, column + 1);
    out += seq;
}

// The last column of row that holds a character or a coloured blank, or -1.
int Row_End(const Shadow_Screen& sh, int row) {
    for (int c = SHADOW_COLUMNS - 1; c >= 0; --c) {
        const Shadow_Cell& cell = sh.cells[row][c];
        if (cell.b0 != 0 || cell.flags != 0 || cell.attr != 0) return c;
    }
    return -1;
}

}  // namespace

void Shadow_Feed(Shadow_Screen& sh, const char* bytes, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        uint8_t b = static_cast<uint8_t>(bytes[i]);
        switch (sh.state) {
        case kEscape:
            if (b == '[') {
                sh.state = kCsi;
                sh.params_len = 0;
            } else {
                sh.state = kText;
            }
            continue;
        case kCsi:
            if (b >= 0x20 && b <= 0x3F) {
                if (sh.params_len < sizeof sh.params) sh.params[sh.params_len++] = static_cast<char>(b);
                continue;
            }
            sh.state = kText;
            if (b >= 0x40 && b <= 0x7E) Finish_Csi(sh, static_cast<char>(b));
            continue;
        default:
            Text_Byte(sh, b);
        }
    }
}

void Shadow_Repaint(const Shadow_Screen& sh, std::string& out) {
    out += "\x1b[>5h\x1b[m\x1b[2J";
    // The attributes the terminal has now, carried from row to row.
    uint8_t attr = 0;
    for (int row = 0; row < SHADOW_ROWS; ++row) {
        int end = Row_End(sh, row);
        if (end < 0) continue;
        Append_Move(row, 0, out);
        for (int c = 0; c <= end; ++c) {
            const Shadow_Cell& cell = sh.cells[row][c];
            if (cell.flags & kTrail) continue;
            if (cell.attr != attr) {
                Append_Attr(cell.attr, out);
                attr = cell.attr;
            }
            if (cell.b0 == 0) {
                out += ' ';
            } else {
                out += static_cast<char>(cell.b0);
                if (cell.b1 != 0) out += static_cast<char>(cell.b1);
            }
        }
    }
    if (sh.column < SHADOW_COLUMNS) {
        Append_Attr(sh.attr, out);
        Append_Move(sh.row, sh.column, out);
    } else {
        // Text filled the row and the next character wraps: the row's last
        // character written again leaves the cursor so.
        int start = sh.cells[sh.row][SHADOW_COLUMNS - 1].flags & kTrail ? SHADOW_COLUMNS - 2
                                                                                  : SHADOW_COLUMNS - 1;
        const Shadow_Cell& cell = sh.cells[sh.row][start];
        Append_Move(sh.row, start, out);
        Append_Attr(cell.attr, out);
        out += cell.b0 == 0 ? ' ' : static_cast<char>(cell.b0);
        if (cell.b0 != 0 && cell.b1 != 0) out += static_cast<char>(cell.b1);
        Append_Attr(sh.attr, out);
    }
    if (!sh.cursor_hidden) out += "\x1b[>5l";
}
