// The shadow of the game's screen (console/shadow.h): fed a whole scripted
// game's stream, cut anywhere, its repaint draws on a fresh terminal what
// the stream itself drew, cell for cell, with the cursor where it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/shadow.h"
#include "console/sjis.h"
#include "console/translate.h"
#include "game/game_hooks.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/questions.h"
#include "practice/practice.h"
#include "tests/fake_console.h"
#include "tests/fresh_practice.h"
#include "tests/kana_keys.h"
#include "tests/vterm_screen.h"

namespace {

// The game's stream up to each screen a player meets: the title, the
// rules, a question with a half-typed answer, a comment, the time-up.
// In practice the keypad beside the question has its lit key in bold
// reverse video.
std::vector<std::string> Streams_Of_A_Game(bool practice) {
    std::vector<std::string> streams;
    fake::Start();
    Game_State_Reset();
    // The plain game without hooks, or practice with a state of its own.
    std::optional<Fresh_Practice> run_of;
    if (practice) run_of.emplace();
    std::string out;
    auto Snap = [&] {
        out += fake::Take_Output();
        streams.push_back(out);
    };
    int stage = 0;
    fake::On_Idle([&] {
        Snap();
        switch (stage++) {
        case 0: fake::Type("b"); break;
        case 1: fake::Type(" "); break;
        case 2: fake::Type("a"); break;
        case 3: fake::Type("664", 300); break;
        case 4: fake::Type("K-\r", 300); break;
        case 5:
            fake::Type("-", 100);
            fake::Type(Keys_For_Answer(Current_Question()), 300);
            break;
        case 6: fake::Type(" ", 100); break;
        case 7:
            // The plain game's time-up; practice has no limit and ends with
            // Esc and its summary.
            fake::Type(practice ? "\x1b" : " ", practice ? 300 : 13000);
            break;
        default: fake::Type(" ", 300); break;
        }
    });
    try {
        Rumpo_Main();
    } catch (const fake::Script_Ended&) {
    }
    EXPECT_GE(stage, 9) << "the game ended before the script";
    fake::On_Idle(nullptr);
    Game_Attach_Hooks(nullptr);
    Snap();
    return streams;
}

std::string Translated(const std::string& game) {
    Output_Translator translator;
    translator.Open(OUTPUT_UTF8);
    std::string out;
    translator.Translate(game.data(), game.size(), out);
    return out;
}

}  // namespace

TEST(ShadowTest, RepaintDrawsWhatTheStreamDrew) {
    std::vector<std::string> streams = Streams_Of_A_Game(false);
    ASSERT_GE(streams.size(), 8u);
    for (const std::string& s : Streams_Of_A_Game(true)) streams.push_back(s);
    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE("screen " + std::to_string(i));
        const std::string& game = streams[i];
        // Fed in pieces of 7 bytes: a sequence or a character cut between
        // two writes is put together again.
        Shadow_Screen shadow;
        for (size_t at = 0; at < game.size(); at += 7) Shadow_Feed(shadow, game.data() + at, std::min<size_t>(7, game.size() - at));
        std::string repaint;
        Shadow_Repaint(shadow, repaint);

        vt::Vterm_Screen original(80, 25), repainted(80, 25);
        original.Feed(Translated(game));
        // A terminal that shows something else entirely before the repaint.
        repainted.Feed("\x1b[31mStopped\r\n$ fg\r\n\x1b[m");
        repainted.Feed(Translated(repaint));
        for (int row = 0; row < 25; ++row) {
            ASSERT_EQ(repainted.Row_Text(row), original.Row_Text(row)) << "row " << row;
            for (int column = 0; column < 80; ++column) {
                vt::Cell_Info a = original.Cell(column, row), b = repainted.Cell(column, row);
                if (a.chars.empty() && b.chars.empty()) continue;
                ASSERT_EQ(b.fg, a.fg) << column << "," << row;
                ASSERT_EQ(b.bg, a.bg) << column << "," << row;
                ASSERT_EQ(b.bold, a.bold) << column << "," << row;
                ASSERT_EQ(b.reverse, a.reverse) << column << "," << row;
            }
        }
        EXPECT_EQ(repainted.Cursor(), original.Cursor());
        EXPECT_EQ(repainted.Cursor_Visible(), original.Cursor_Visible());
    }
}

// Text that runs on past the 80th column, and text that stops right on it,
// of one and of two columns a character, in an 80-column window and in a
// wider one: the repaint draws the lines wrapped as the stream drew them,
// and the game's next character goes where it would have gone without the
// repaint (to the next line, when the line was full).
TEST(ShadowTest, RepaintKeepsTextWrappedAtTheEightiethColumn) {
    std::string lsWide;
    for (int i = 0; i < 45; ++i) lsWide += "\x82\xa0";  // あ
    std::string lsFull;
    for (int i = 0; i < 40; ++i) lsFull += "\x82\xa2";  // い
    const struct {
        const char* name;
        std::string game;
    } kCases[] = {
        {"narrow text past the edge", "\x1b[2J\x1b[03;01H" + std::string(85, 'n')},
        {"wide text past the edge", "\x1b[2J\x1b[03;02Hx" + lsWide},
        {"narrow text up to the edge", "\x1b[2J\x1b[05;01H" + std::string(80, 'z')},
        {"wide text up to the edge", "\x1b[2J\x1b[05;01H" + lsFull},
        {"bold text up to the edge", "\x1b[2J\x1b[05;71H\x1b[1m\x1b[33m" + std::string(10, 'b') + "\x1b[m"},
    };
    for (int liColumns : {80, 100}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(liColumns) + " columns");
            Output_Translator lOriginal, lRepainted;
            ASSERT_TRUE(lOriginal.Open(OUTPUT_UTF8));
            ASSERT_TRUE(lRepainted.Open(OUTPUT_UTF8));
            std::string lsOriginal, lsRepainted;
            lOriginal.Translate(c.game.data(), c.game.size(), lsOriginal);
            Shadow_Screen shadow;
            Shadow_Feed(shadow, c.game.data(), c.game.size());
            std::string lsRepaint;
            Shadow_Repaint(shadow, lsRepaint);
            lRepainted.Translate(lsRepaint.data(), lsRepaint.size(), lsRepainted);
            // The game goes on after the repaint as it would have before.
            for (Output_Translator* t : {&lOriginal, &lRepainted}) {
                t->Translate("Q", 1, t == &lOriginal ? lsOriginal : lsRepainted);
            }

            vt::Vterm_Screen original(liColumns, 25), repainted(liColumns, 25);
            original.Feed(lsOriginal);
            repainted.Feed("\x1b[31mStopped\r\n$ fg\r\n\x1b[m");
            repainted.Feed(lsRepainted);
            for (int row = 0; row < 25; ++row) {
                ASSERT_EQ(repainted.Row_Text(row), original.Row_Text(row)) << "row " << row;
                for (int column = 0; column < liColumns; ++column) {
                    ASSERT_EQ(repainted.Cell(column, row).bold, original.Cell(column, row).bold)
                        << column << "," << row;
                }
            }
            EXPECT_EQ(repainted.Cursor(), original.Cursor());
            // Nothing past the 80th column, where an 80-column screen ends.
            for (int row = 0; row < 25; ++row) {
                for (int column = 80; column < liColumns; ++column) {
                    ASSERT_TRUE(original.Cell(column, row).chars.empty()) << column << "," << row;
                }
            }
        }
    }
}
