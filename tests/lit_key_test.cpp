// The practice keypad's lit key as terminals paint it: the keypad's bytes
// through the translator (with and without --no-color) into a libvterm
// screen set up with a terminal's colours, light and dark, and the painted
// colours of the lit key's cells read back. The key must stand out from the
// others by more than its brackets and read as well as text does, whatever
// the terminal's background.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/sjis.h"
#include "console/translate.h"
#include "screens/keypad_panel.h"
#include "tests/fake_console.h"
#include "tests/vterm_screen.h"

namespace {

// xterm's sixteen colours (urxvt's and mlterm's are much the same); bold
// text in the first eight is drawn in the bright eight, as xterm does.
constexpr unsigned kXtermColours[16] = {
    0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
    0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff,
};

vt::Palette Terminal(unsigned fg, unsigned bg) {
    vt::Palette p;
    p.fg = fg;
    p.bg = bg;
    for (int i = 0; i < 16; ++i) p.ansi[i] = kXtermColours[i];
    p.bold_is_bright = true;
    return p;
}

std::string Hex(unsigned rgb) {
    char s[8];
    std::snprintf(s, sizeof s, "#%06x", rgb);
    return s;
}

// WCAG's minimum for text.
constexpr double kReadable = 4.5;

TEST(LitKeyTest, ReadsOnLightAndDarkBackgroundsWithAndWithoutColour) {
    const struct {
        const char* terminal;
        vt::Palette palette;
    } kTerminals[] = {
        // xterm, urxvt and mlterm as they come: black on white.
        {"black on white", Terminal(0x000000, 0xffffff)},
        {"grey on black", Terminal(0xe5e5e5, 0x000000)},
        // The page's terminal.
        {"the page's", Terminal(0xd8dee4, 0x101418)},
    };
    for (const auto& t : kTerminals) {
        for (bool no_color : {false, true}) {
            SCOPED_TRACE(std::string(t.terminal) + (no_color ? ", --no-color" : ", colours"));
            fake::Start();
            Keypad_Panel(PANEL_KEY, '6', 2, SJIS("ひ"));
            const std::string game = fake::Take_Output();
            Output_Translator translator;
            ASSERT_TRUE(translator.Open(OUTPUT_UTF8));
            translator.Set_No_Color(no_color);
            std::string bytes;
            translator.Translate(game.data(), game.size(), bytes);
            // Reverse video is no colour: --no-color leaves it.
            EXPECT_NE(bytes.find("\x1b[7m[6 "), std::string::npos) << bytes;

            vt::Vterm_Screen screen(80, 25);
            screen.Set_Palette(t.palette);
            screen.Feed(bytes);
            auto lit = screen.Find_Text("[6 は]");
            auto plain = screen.Find_Text(" 1 あ ");
            ASSERT_TRUE(lit.has_value()) << screen.Dump();
            ASSERT_TRUE(plain.has_value()) << screen.Dump();
            const vt::Painted unlit = screen.Painted_Colours(plain->column + 1, plain->row);
            EXPECT_GE(vt::Contrast_Ratio(unlit.fg, unlit.bg), kReadable) << "the terminal itself";
            // Every cell of the lit key, brackets and the wide kana's two
            // halves included: six columns.
            for (int column = lit->column; column < lit->column + 6; ++column) {
                SCOPED_TRACE("column " + std::to_string(column));
                const vt::Cell_Info cell = screen.Cell(column, lit->row);
                if (!cell.continuation) {
                    EXPECT_TRUE(cell.reverse) << cell.chars;
                }
                const vt::Painted p = screen.Painted_Colours(column, lit->row);
                EXPECT_GE(vt::Contrast_Ratio(p.fg, p.bg), kReadable)
                    << Hex(p.fg) << " on " << Hex(p.bg);
                EXPECT_NE(p.bg, unlit.bg) << "the lit key stands out by its background";
            }
        }
    }
}

// What the test's painting rests on: xterm's bright yellow on white, the
// lit key as it was, is the 1.07:1 that nobody reads; black on white the
// 21:1 of the best.
TEST(LitKeyTest, ContrastRatioOfKnownPairs) {
    EXPECT_NEAR(vt::Contrast_Ratio(0xffff00, 0xffffff), 1.07, 0.005);
    EXPECT_NEAR(vt::Contrast_Ratio(0x000000, 0xffffff), 21.0, 1e-9);
    EXPECT_NEAR(vt::Contrast_Ratio(0xffffff, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(vt::Contrast_Ratio(0x767676, 0xffffff), 4.54, 0.005);
    EXPECT_DOUBLE_EQ(vt::Contrast_Ratio(0x336699, 0x336699), 1.0);
}

// The painting itself: libvterm's cells resolved with the palette, bold
// yellow brightened as xterm does, reverse video swapped.
TEST(LitKeyTest, PaintedColoursFollowThePalette) {
    vt::Vterm_Screen screen(20, 2);
    screen.Set_Palette(Terminal(0x000000, 0xffffff));
    screen.Feed("a\x1b[33mb\x1b[1mc\x1b[m\x1b[7md\x1b[m\x1b[1;7;33me\x1b[m");
    const struct {
        int column;
        unsigned fg, bg;
    } kCells[] = {
        {0, 0x000000, 0xffffff},
        {1, 0xcdcd00, 0xffffff},
        {2, 0xffff00, 0xffffff},
        {3, 0xffffff, 0x000000},
        {4, 0xffffff, 0xffff00},
    };
    for (const auto& c : kCells) {
        SCOPED_TRACE(c.column);
        vt::Painted p = screen.Painted_Colours(c.column, 0);
        EXPECT_EQ(Hex(p.fg), Hex(c.fg));
        EXPECT_EQ(Hex(p.bg), Hex(c.bg));
    }
}

}  // namespace
