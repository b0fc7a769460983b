#include "tests/vterm_screen.h"

#include <vterm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "console/utf8.h"

namespace vt {
namespace {

void Append_Utf8(std::string& out, uint32_t cp) {
    char lcBytes[kUtf8Max];
    out.append(lcBytes, Utf8_Encode(cp, lcBytes));
}

// Malformed bytes become U+FFFD, so a test with a bad literal fails to find
// its text instead of matching something else.
std::vector<uint32_t> Decode_Utf8(const std::string& s) {
    std::vector<uint32_t> cps;
    size_t i = 0;
    while (i < s.size()) {
        long cp = Utf8_Next(s.data(), s.size(), i);
        if (cp < 0) {
            cp = 0xFFFD;
            ++i;
        }
        cps.push_back(static_cast<uint32_t>(cp));
    }
    return cps;
}

int Color_Code(const VTermColor& c, unsigned* rgb) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    *rgb = (unsigned(c.rgb.red) << 16) | (unsigned(c.rgb.green) << 8) | c.rgb.blue;
    return -2;
}

int On_Move_Cursor(VTermPos, VTermPos, int, void*) { return 1; }

VTermColor Rgb_Colour(unsigned rgb) {
    VTermColor c;
    vterm_color_rgb(&c, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
    return c;
}

// sRGB to linear light, one channel of 0..255.
double Linear(unsigned channel) {
    double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(unsigned rgb) {
    return 0.2126 * Linear((rgb >> 16) & 0xFF) + 0.7152 * Linear((rgb >> 8) & 0xFF) + 0.0722 * Linear(rgb & 0xFF);
}

}  // namespace

double Contrast_Ratio(unsigned a, unsigned b) {
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

void PrintTo(const Position& p, std::ostream* os) {
    *os << "(column " << p.column << ", row " << p.row << ")";
}

Vterm_Screen::Vterm_Screen(int columns, int rows) : columns_(columns), rows_(rows) {
    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Vterm_Screen::On_Output, this);
    screen_ = vterm_obtain_screen(vt_);
    // The screen layer keeps its own handling of every property (the
    // alternate screen buffer switch among them) and passes each on to
    // these callbacks afterwards; returning 0 would make the state refuse
    // the change. Set before the reset so that its initial values arrive.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks cb = {};
        cb.movecursor = On_Move_Cursor;
        cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) -> int {
            auto* self = static_cast<Vterm_Screen*>(user);
            if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean;
            if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = val->boolean;
            return 1;
        };
        return cb;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

Vterm_Screen::~Vterm_Screen() {
    vterm_free(vt_);
}

void Vterm_Screen::On_Output(const char* bytes, size_t len, void* user) {
    static_cast<Vterm_Screen*>(user)->replies_.append(bytes, len);
}

void Vterm_Screen::Feed(const char* bytes, size_t len) {
    vterm_input_write(vt_, bytes, len);
}

std::string Vterm_Screen::Take_Replies() {
    return std::exchange(replies_, std::string());
}

void Vterm_Screen::Resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vt_, rows, columns);
}

Cell_Info Vterm_Screen::Cell(int column, int row) const {
    Cell_Info info;
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return info;
    VTermScreenCell c;
    VTermPos pos;
    pos.row = row;
    pos.col = column;
    if (!vterm_screen_get_cell(screen_, pos, &c)) return info;
    // The right half of a wide character is stored as the character -1.
    if (c.chars[0] == static_cast<uint32_t>(-1)) {
        info.continuation = true;
    } else {
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) Append_Utf8(info.chars, c.chars[i]);
    }
    info.width = c.width;
    info.fg = Color_Code(c.fg, &info.fg_rgb);
    info.bg = Color_Code(c.bg, &info.bg_rgb);
    info.bold = c.attrs.bold;
    info.underline = c.attrs.underline != 0;
    info.italic = c.attrs.italic;
    info.blink = c.attrs.blink;
    info.reverse = c.attrs.reverse;
    return info;
}

void Vterm_Screen::Set_Palette(const Palette& palette) {
    VTermState* state = vterm_obtain_state(vt_);
    VTermColor fg = Rgb_Colour(palette.fg), bg = Rgb_Colour(palette.bg);
    vterm_state_set_default_colors(state, &fg, &bg);
    for (int i = 0; i < 16; ++i) {
        VTermColor c = Rgb_Colour(palette.ansi[i]);
        vterm_state_set_palette_color(state, i, &c);
    }
    vterm_state_set_bold_highbright(state, palette.bold_is_bright ? 1 : 0);
}

Painted Vterm_Screen::Painted_Colours(int column, int row) const {
    Painted p;
    VTermScreenCell c;
    VTermPos pos;
    pos.row = row;
    pos.col = column;
    if (!vterm_screen_get_cell(screen_, pos, &c)) return p;
    // The right half of a wide character keeps no attributes of its own:
    // the terminal paints it with its left half.
    if (c.chars[0] == static_cast<uint32_t>(-1) && column > 0) {
        pos.col = column - 1;
        vterm_screen_get_cell(screen_, pos, &c);
    }
    // A default colour is the terminal's default of the moment, whatever
    // the cell was written with.
    VTermState* state = vterm_obtain_state(vt_);
    VTermColor default_fg, default_bg;
    vterm_state_get_default_colors(state, &default_fg, &default_bg);
    auto Rgb_Of = [&](VTermColor col) {
        if (VTERM_COLOR_IS_DEFAULT_FG(&col)) col = default_fg;
        if (VTERM_COLOR_IS_DEFAULT_BG(&col)) col = default_bg;
        vterm_screen_convert_color_to_rgb(screen_, &col);
        return (unsigned(col.rgb.red) << 16) | (unsigned(col.rgb.green) << 8) | col.rgb.blue;
    };
    p.fg = Rgb_Of(c.fg);
    p.bg = Rgb_Of(c.bg);
    if (c.attrs.reverse) std::swap(p.fg, p.bg);
    return p;
}

std::string Vterm_Screen::Row_Text(int row) const {
    return Row_Text(row, 0, columns_ - 1);
}

std::string Vterm_Screen::Row_Text(int row, int first_column, int last_column) const {
    std::string s;
    for (int col = std::max(first_column, 0); col <= last_column && col < columns_; ++col) {
        Cell_Info c = Cell(col, row);
        if (c.continuation) continue;
        s += c.chars.empty() ? " " : c.chars;
    }
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::optional<Position> Vterm_Screen::Find_Text(const std::string& text) const {
    std::vector<uint32_t> want = Decode_Utf8(text);
    if (want.empty()) return Position{0, 0};
    for (int row = 0; row < rows_; ++row) {
        // The characters of each cell of the row, right halves left out.
        std::vector<std::pair<int, std::vector<uint32_t>>> cells;
        for (int col = 0; col < columns_; ++col) {
            VTermScreenCell c;
            VTermPos pos;
            pos.row = row;
            pos.col = col;
            vterm_screen_get_cell(screen_, pos, &c);
            if (c.chars[0] == static_cast<uint32_t>(-1)) continue;
            std::vector<uint32_t> cps;
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) cps.push_back(c.chars[i]);
            if (cps.empty()) cps.push_back(' ');
            cells.emplace_back(col, std::move(cps));
        }
        for (size_t start = 0; start < cells.size(); ++start) {
            size_t k = 0;
            for (size_t j = start; j < cells.size() && k < want.size(); ++j) {
                const auto& cps = cells[j].second;
                if (cps.size() > want.size() - k || !std::equal(cps.begin(), cps.end(), want.begin() + k)) break;
                k += cps.size();
            }
            if (k == want.size()) return Position{cells[start].first, row};
        }
    }
    return std::nullopt;
}

Position Vterm_Screen::Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return Position{pos.col, pos.row};
}

std::string Vterm_Screen::Dump(const std::string& about) const {
    std::ostringstream out;
    Position cur = Cursor();
    out << "\n--- screen " << columns_ << "x" << rows_ << ", cursor (column " << cur.column << ", row "
        << cur.row << ") " << (cursor_visible_ ? "visible" : "hidden") << ", "
        << (alt_screen_ ? "alternate" : "main") << " screen" << about << "\n";
    std::string tens = "   |", units = "   |";
    for (int col = 0; col < columns_; ++col) {
        tens += col % 10 == 0 ? static_cast<char>('0' + col / 10 % 10) : ' ';
        units += static_cast<char>('0' + col % 10);
    }
    out << tens << "|\n" << units << "|\n";
    for (int row = 0; row < rows_; ++row) {
        char num[16];
        std::snprintf(num, sizeof num, "%2d |", row);
        out << num;
        for (int col = 0; col < columns_; ++col) {
            Cell_Info c = Cell(col, row);
            if (c.continuation) continue;
            out << (c.chars.empty() ? " " : c.chars);
        }
        out << "|\n";
    }
    out << "---\n";
    return out.str();
}

}  // namespace vt
