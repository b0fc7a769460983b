#include "console/shadow.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// One cell: its byte, or the lead of a two-byte character whose trail is
// in the next cell (marked kTrail there), and its attributes.
constexpr uint8_t kTrail = 0x01;  // the second half of a two-column character
constexpr uint8_t kBold = 0x80;     // attribute bits; the low bits hold the colour
constexpr uint8_t kReverse = 0x40;  // 0 (default) or 1..8 for SGR 30..37
constexpr uint8_t kColour = 0x0F;

struct Cell {
    uint8_t b0;
    uint8_t b1;
    uint8_t flags;
    uint8_t attr;
};

struct Shadow {
    Cell cells[SHADOW_ROWS][SHADOW_COLUMNS];
    int row;
    int column;
    uint8_t attr;
    bool cursor_hidden;
    // The parser: text, ESC seen, inside ESC [ ... with its parameters.
    int state;
    char params[16];
    size_t params_len;
    int lead;  // a two-byte character's lead waiting for its trail, or -1
};

Shadow gShadow;
bool gbReady = false;

constexpr int kText = 0;
constexpr int kEscape = 1;
constexpr int kCsi = 2;

void Clear_Cells() {
    std::memset(gShadow.cells, 0, sizeof gShadow.cells);
}

void Ready() {
    if (gbReady) return;
    gbReady = true;
    Shadow_Reset();
}

void Scroll_Up() {
    std::memmove(gShadow.cells[0], gShadow.cells[1], sizeof(Cell) * SHADOW_COLUMNS * (SHADOW_ROWS - 1));
    std::memset(gShadow.cells[SHADOW_ROWS - 1], 0, sizeof(Cell) * SHADOW_COLUMNS);
}

void Line_Feed() {
    gShadow.column = 0;
    if (gShadow.row < SHADOW_ROWS - 1) {
        gShadow.row += 1;
    } else {
        Scroll_Up();
    }
}

// A character of width columns (1 or 2) at the cursor, wrapping at the
// right edge as a terminal does: a character that fills the last column
// leaves the cursor after it (column SHADOW_COLUMNS), and only the next
// one goes to the next line.
void Put(uint8_t b0, uint8_t b1, int width) {
    if (gShadow.column + width > SHADOW_COLUMNS) Line_Feed();
    Cell& c = gShadow.cells[gShadow.row][gShadow.column];
    c = {b0, b1, 0, gShadow.attr};
    if (width == 2) gShadow.cells[gShadow.row][gShadow.column + 1] = {0, 0, kTrail, gShadow.attr};
    gShadow.column += width;
}

// Before a relative move: a wrap that was due is dropped, and the cursor
// stands on the last column.
void Settle() {
    if (gShadow.column >= SHADOW_COLUMNS) gShadow.column = SHADOW_COLUMNS - 1;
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

void Finish_Csi(char final_byte) {
    const char* p = gShadow.params;
    size_t n = gShadow.params_len;
    if (n > 0 && p[0] == '>') {
        // The cursor display switch: ESC [>5h hides, ESC [>5l shows.
        if (n == 2 && p[1] == '5') {
            if (final_byte == 'h') gShadow.cursor_hidden = true;
            if (final_byte == 'l') gShadow.cursor_hidden = false;
        }
        return;
    }
    switch (final_byte) {
    case 'H':
    case 'f': {
        // Row and column from 1; 0 names the first as 1 does.
        int row = Param(p, n, 0, 1);
        int column = Param(p, n, 1, 1);
        gShadow.row = (row < 1 ? 1 : row > SHADOW_ROWS ? SHADOW_ROWS : row) - 1;
        gShadow.column = (column < 1 ? 1 : column > SHADOW_COLUMNS ? SHADOW_COLUMNS : column) - 1;
        break;
    }
    case 'J':
        // The console homes the cursor when it erases the screen.
        if (Param(p, n, 0, 0) == 2) {
            Clear_Cells();
            gShadow.row = 0;
            gShadow.column = 0;
        }
        break;
    case 'A': {
        Settle();
        int up = Param(p, n, 0, 1);
        gShadow.row = gShadow.row - up < 0 ? 0 : gShadow.row - up;
        break;
    }
    case 'm':
        for (int i = 0;; ++i) {
            int v = Param(p, n, i, i == 0 ? 0 : -1);
            if (v < 0) break;
            if (v == 0) gShadow.attr = 0;
            if (v == 1) gShadow.attr |= kBold;
            if (v == 7) gShadow.attr |= kReverse;
            if (v == 27) gShadow.attr &= static_cast<uint8_t>(~kReverse);
            if (v >= 30 && v <= 37) gShadow.attr = static_cast<uint8_t>((gShadow.attr & ~kColour) | (v - 29));
            if (v == 39) gShadow.attr &= static_cast<uint8_t>(~kColour);
        }
        break;
    default:
        break;
    }
}

bool Is_Lead(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

void Text_Byte(uint8_t b) {
    if (gShadow.lead >= 0) {
        uint8_t lead = static_cast<uint8_t>(gShadow.lead);
        gShadow.lead = -1;
        if (b >= 0x40 && b <= 0xFC && b != 0x7F) {
            Put(lead, b, 2);
            return;
        }
        Put('?', 0, 1);
    }
    if (b == 0x1B) {
        gShadow.state = kEscape;
    } else if (b == '\n') {
        Line_Feed();
    } else if (b == '\r') {
        gShadow.column = 0;
    } else if (b == '\t') {
        Settle();
        gShadow.column = (gShadow.column / 8 + 1) * 8;
        if (gShadow.column >= SHADOW_COLUMNS) gShadow.column = SHADOW_COLUMNS - 1;
    } else if (b == 0x1E) {
        gShadow.row = 0;
        gShadow.column = 0;
    } else if (b == '\b') {
        Settle();
        if (gShadow.column > 0) gShadow.column -= 1;
    } else if (b >= 0x20 && b < 0x7F) {
        Put(b, 0, 1);
    } else if (Is_Lead(b)) {
        gShadow.lead = b;
    } else if (b >= 0xA1 && b <= 0xDF) {
        Put(b, 0, 1);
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
int Row_End(int row) {
    for (int c = SHADOW_COLUMNS - 1; c >= 0; --c) {
        const Cell& cell = gShadow.cells[row][c];
        if (cell.b0 != 0 || cell.flags != 0 || cell.attr != 0) return c;
    }
    return -1;
}

}  // namespace

void Shadow_Reset() {
    gbReady = true;
    std::memset(&gShadow, 0, sizeof gShadow);
    gShadow.lead = -1;
}

void Shadow_Feed(const char* bytes, size_t len) {
    Ready();
    for (size_t i = 0; i < len; ++i) {
        uint8_t b = static_cast<uint8_t>(bytes[i]);
        switch (gShadow.state) {
        case kEscape:
            if (b == '[') {
                gShadow.state = kCsi;
                gShadow.params_len = 0;
            } else {
                gShadow.state = kText;
            }
            continue;
        case kCsi:
            if (b >= 0x20 && b <= 0x3F) {
                if (gShadow.params_len < sizeof gShadow.params) gShadow.params[gShadow.params_len++] = static_cast<char>(b);
                continue;
            }
            gShadow.state = kText;
            if (b >= 0x40 && b <= 0x7E) Finish_Csi(static_cast<char>(b));
            continue;
        default:
            Text_Byte(b);
        }
    }
}

void Shadow_Repaint(std::string& out) {
    Ready();
    out += "\x1b[>5h\x1b[m\x1b[2J";
    // The attributes the terminal has now, carried from row to row.
    uint8_t attr = 0;
    for (int row = 0; row < SHADOW_ROWS; ++row) {
        int end = Row_End(row);
        if (end < 0) continue;
        Append_Move(row, 0, out);
        for (int c = 0; c <= end; ++c) {
            const Cell& cell = gShadow.cells[row][c];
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
    if (gShadow.column < SHADOW_COLUMNS) {
        Append_Attr(gShadow.attr, out);
        Append_Move(gShadow.row, gShadow.column, out);
    } else {
        // Text filled the row and the next character wraps: the row's last
        // character written again leaves the cursor so.
        int start = gShadow.cells[gShadow.row][SHADOW_COLUMNS - 1].flags & kTrail ? SHADOW_COLUMNS - 2
                                                                                  : SHADOW_COLUMNS - 1;
        const Cell& cell = gShadow.cells[gShadow.row][start];
        Append_Move(gShadow.row, start, out);
        Append_Attr(cell.attr, out);
        out += cell.b0 == 0 ? ' ' : static_cast<char>(cell.b0);
        if (cell.b0 != 0 && cell.b1 != 0) out += static_cast<char>(cell.b1);
        Append_Attr(gShadow.attr, out);
    }
    if (!gShadow.cursor_hidden) out += "\x1b[>5l";
}
