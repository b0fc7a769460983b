// A terminal screen in-process: bytes go in, libvterm draws them, the test
// reads cells, rows and the cursor back.
//
// A Vterm_Screen is a UTF-8 xterm-like screen of a fixed size with the
// alternate screen enabled. It does not care where its bytes come from: the
// pty harness (tests/pty_harness.h) feeds it what a program writes to its
// terminal, in-process tests feed it the game's output after the
// translator. What libvterm answers to status requests (ESC [6n and the
// like) is kept for the owner to hand back to whoever asked.
//
// Coordinates are 0-based (column, row) of the screen: the terminal's first
// column is column 0. A program that sends ESC [ r ; c H puts its cursor on
// column c-1, row r-1 (a parameter of 0 counts as 1, so ESC [00;00H is
// (0, 0) too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

struct VTerm;
struct VTermScreen;

namespace vt {

struct Position {
    int column = 0;
    int row = 0;
    bool operator==(const Position& o) const { return column == o.column && row == o.row; }
    bool operator!=(const Position& o) const { return !(*this == o); }
};
void PrintTo(const Position& p, std::ostream* os);

// One rendered cell.
struct Cell_Info {
    std::string chars;   // UTF-8; "" for a cell that is erased or was never
                         // written and for the right half of a wide
                         // character; a space that was written is " "
    int width = 1;       // 2 for the left half of a wide character, else 1
    bool continuation = false;  // the right half of a wide character
    // Foreground and background: -1 for the terminal's default, else the
    // palette index (0..15 for the ANSI colours, up to 255), or -2 for a
    // direct RGB colour (then fg_rgb / bg_rgb hold 0xRRGGBB).
    int fg = -1, bg = -1;
    unsigned fg_rgb = 0, bg_rgb = 0;
    bool bold = false, underline = false, italic = false, blink = false,
         reverse = false;
};

// The colours a terminal paints a cell in, as 0xRRGGBB.
struct Painted {
    unsigned fg = 0, bg = 0;
};

// How a terminal is set up to paint: its default foreground and
// background, its sixteen ANSI colours, and whether it draws bold text of
// the first eight in their bright counterparts (as xterm does by default).
struct Palette {
    unsigned fg = 0, bg = 0;
    unsigned ansi[16] = {};
    bool bold_is_bright = false;
};

// WCAG's contrast ratio of two colours (0xRRGGBB), from 1 (the same) to 21
// (black and white).
double Contrast_Ratio(unsigned a, unsigned b);

class Vterm_Screen {
public:
    Vterm_Screen(int columns, int rows);
    ~Vterm_Screen();
    Vterm_Screen(const Vterm_Screen&) = delete;
    Vterm_Screen& operator=(const Vterm_Screen&) = delete;

    // Draws the bytes. A character or sequence cut in two by the end of one
    // call is completed by the next.
    void Feed(const char* bytes, size_t len);
    void Feed(const std::string& bytes) { Feed(bytes.data(), bytes.size()); }

    // What the terminal has answered since the last call (cursor position
    // reports and the like), and forgets it.
    std::string Take_Replies();

    void Resize(int columns, int rows);
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    // The text of one row in UTF-8: a wide character contributes its
    // character once (its right half adds nothing), an empty cell is a
    // space, and trailing spaces are trimmed. So the byte offset of a
    // character is not its column: use Find_Text or Cell for columns.
    std::string Row_Text(int row) const;
    // The same for the cells first_column..last_column of the row.
    std::string Row_Text(int row, int first_column, int last_column) const;

    // One cell; out of range gives an empty Cell_Info.
    Cell_Info Cell(int column, int row) const;

    // Paints with these colours from now on; Painted_Colours resolves a
    // cell's colours with them. Until then libvterm's own palette and
    // defaults hold (light grey on black), and bold does not brighten.
    void Set_Palette(const Palette& palette);
    // The colours the cell shows on a real screen: the defaults and the
    // palette's entries looked up, and foreground and background swapped
    // for reverse video. The right half of a wide character is painted as
    // its left half.
    Painted Painted_Colours(int column, int row) const;

    // The first place, scanning rows from the top and columns from the
    // left, where the UTF-8 text begins on the screen. Characters are
    // matched cell by cell (the right half of a wide character is skipped,
    // an empty cell matches a space); a match does not wrap to the next row.
    // An empty text is found at (0, 0).
    std::optional<Position> Find_Text(const std::string& text) const;

    Position Cursor() const;
    bool Cursor_Visible() const { return cursor_visible_; }
    bool Alt_Screen() const { return alt_screen_; }

    // The whole screen, one line per row with its number, between '|'
    // marks (trailing blanks kept), under a heading with the size, the
    // cursor, its visibility, the screen in use and then `about`. Meant for
    // failure messages.
    std::string Dump(const std::string& about = "") const;

private:
    static void On_Output(const char* bytes, size_t len, void* user);

    int columns_, rows_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool cursor_visible_ = true;
    bool alt_screen_ = false;
    std::string replies_;
};

}  // namespace vt
