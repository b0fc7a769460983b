// The shadow of the game's screen (console/shadow.h): fed a whole scripted
// game's stream, cut anywhere, its repaint draws on a fresh terminal what
// the stream itself drew, cell for cell, with the cursor where it was.
#include <gtest/gtest.h>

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
    Practice_Reset();
    Game_Attach_Hooks(practice ? &Practice_Hooks() : nullptr);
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
        Shadow_Reset();
        for (size_t at = 0; at < game.size(); at += 7) Shadow_Feed(game.data() + at, std::min<size_t>(7, game.size() - at));
        std::string repaint;
        Shadow_Repaint(repaint);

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
