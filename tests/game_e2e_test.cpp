// The built game in a pseudo-terminal, as a UTF-8 terminal (libvterm) shows
// it: a scripted player reads each question off the screen and types it.
//
// The whole game and the time-out are played on a clock that runs five times
// as fast (libfaketime, wall and monotonic clock alike, so that the game's
// timers keep step with its clock): the game counts its seconds, its
// pauses and its time limit as always, in a fifth of the time. The real
// clock adds nothing there; the rules and the countdown run on it, as
// does every hostile run. Without libfaketime they all take the real clock,
// a whole game some thirty seconds, the time-out some sixteen.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/kana_keys.h"
#include "tests/pty_harness.h"
#include "tests/screen_player.h"

namespace {

using pty::Position;
using pty::Pty_Session;
using pty::Run_Options;

const char* const kGame = RUMPO_BINARY;
const char* const kLibFaketime = RUMPO_LIBFAKETIME;  // "" when not found
constexpr int kQuestionTimeoutMs = 30000;  // countdown and a whole question

Run_Options Game() {
    Run_Options o;
    o.args = {kGame};
    return o;
}

// The game on a clock five times as fast, where libfaketime is there.
Run_Options Game_On_Fast_Clock() {
    Run_Options o = Game();
    if (kLibFaketime[0] == '\0') return o;
    o.env = pty::Faketime_Env(kLibFaketime, "+0 x5");
    return o;
}

TEST(GameE2E, ScriptedPlayerReachesAllClear) {
    Pty_Session s(Game_On_Fast_Clock());
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(s.Wait_For([&] { return Playing(s); }, kQuestionTimeoutMs)) << s.Screen_Dump();
        const int level = (n - 1) / 10 + 1;
        EXPECT_EQ(s.Find_Text("レベル" + std::to_string(level)), (Position{0, 0})) << s.Screen_Dump();
        std::string keys = Keys_For_Answer(Question_On_Screen(s).c_str());
        ASSERT_GT(keys.size(), 1u) << s.Screen_Dump();
        ASSERT_TRUE(s.Type(keys));
        if (n == 30) break;
        ASSERT_TRUE(s.Wait_For([&] {
            return s.Find_Text("おみごと！！最短記録です") == Position{2, 2} ||
                   s.Find_Text("せいか") == Position{2, 2};
        })) << s.Screen_Dump();
        ASSERT_TRUE(s.Type(" "));
    }
    ASSERT_TRUE(s.Wait_For_Text("すばらしい！！よっ！日本一")) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("ALL Clear!!"), (Position{0, 2}));
    EXPECT_EQ(s.Find_Text("すばらしい"), (Position{2, 4}));
    ASSERT_TRUE(s.Type(" "));
    pty::Exit_Status st = s.Wait_Exit();
    EXPECT_TRUE(st.Exited_With(0)) << st.Describe() << s.Screen_Dump();
    EXPECT_EQ(s.Settings_Before(), s.Settings_Now());
}

TEST(GameE2E, RunningOutOfTimeEndsInGameOver) {
    Pty_Session s(Game_On_Fast_Clock());
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    ASSERT_TRUE(s.Wait_For_Text("残念、時間オーバーです！", kQuestionTimeoutMs)) << s.Screen_Dump();
    // The message stands on the timer's row after the final count; the
    // question stays in view.
    EXPECT_EQ(s.Find_Text("12秒経過"), (Position{0, 4})) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("残念"), (Position{9, 4})) << s.Screen_Dump();
    EXPECT_NE(Question_On_Screen(s), "");
    ASSERT_TRUE(s.Type(" "));
    ASSERT_TRUE(s.Wait_For_Text("Game Over")) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("Game Over"), (Position{4, 2}));
    EXPECT_TRUE(s.Alive()) << "the ending waits for a key";
    ASSERT_TRUE(s.Type(" "));
    pty::Exit_Status st = s.Wait_Exit();
    EXPECT_TRUE(st.Exited_With(0)) << st.Describe() << s.Screen_Dump();
}

// Twice the time: the question is not up at 12 seconds but at 24, and the
// rules page says so.
TEST(GameE2E, TimeScaleTwoDoublesTheLimit) {
    Run_Options o = Game_On_Fast_Clock();
    o.args.insert(o.args.end(), {"--time-scale", "2"});
    Pty_Session s(o);
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("b"));
    ASSERT_TRUE(s.Wait_For_Text("次へ")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type(" "));
    ASSERT_TRUE(s.Wait_For_Text("レベル１では ３文字、24秒")) << s.Screen_Dump();
    EXPECT_TRUE(s.Find_Text("レベル３では 10文字、40秒").has_value()) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    ASSERT_TRUE(s.Wait_For_Text("13秒経過", 2 * kQuestionTimeoutMs)) << s.Screen_Dump();
    EXPECT_FALSE(s.Find_Text("残念").has_value()) << "not up at the game's own limit" << s.Screen_Dump();
    ASSERT_TRUE(s.Wait_For_Text("残念、時間オーバーです！", 2 * kQuestionTimeoutMs)) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("24秒経過"), (Position{0, 4})) << s.Screen_Dump();
}

// A terminal that cannot place the cursor is refused before it is touched.
TEST(GameE2E, DumbTerminalIsRefusedUntouched) {
    Run_Options o = Game();
    o.env = {"TERM=dumb"};
    Pty_Session s(o);
    pty::Exit_Status st = s.Wait_Exit();
    EXPECT_TRUE(st.Exited_With(1)) << st.Describe() << s.Screen_Dump();
    EXPECT_NE(s.Raw_Output().find("rumpo: TERM=dumb: this terminal cannot place the cursor"), std::string::npos)
        << s.Screen_Dump();
    EXPECT_EQ(s.Raw_Output().find("\x1b"), std::string::npos) << "no sequence written";
    EXPECT_EQ(s.Settings_Now(), s.Settings_Before());
}

TEST(GameE2E, RulesBoxIsAlignedAndAOnPageTwoStartsTheCountdown) {
    Pty_Session s(Game());
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("b"));
    ASSERT_TRUE(s.Wait_For_Text("次へ")) << s.Screen_Dump();
    int top = -1;
    ASSERT_NO_FATAL_FAILURE(Check_Rules_Box_Corners(s, &top));
    // Sixty columns: the right border's character starts on column 58 in
    // every row, and キー on column 41 in the fourteen rows between.
    for (int row = top + 1; row < top + 15; ++row) {
        EXPECT_EQ(s.Cell(0, row).chars, "┃") << "row " << row << s.Screen_Dump();
        EXPECT_EQ(s.Cell(58, row).chars, "┃") << "row " << row << s.Screen_Dump();
        EXPECT_EQ(s.Cell(41, row).chars, "キ") << "row " << row << s.Screen_Dump();
    }
    ASSERT_TRUE(s.Type("x"));
    ASSERT_TRUE(s.Wait_For_Text("よろしければ(a)を押してはじめてください")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));

    // The countdown: the top line of each digit, in bold red, yellow, blue.
    struct Digit {
        const char* chars;
        int column;
        int colour;
    };
    for (const Digit& d : {Digit{"3", 16, 1}, Digit{"2", 17, 3}, Digit{"1", 19, 4}}) {
        SCOPED_TRACE(d.chars);
        ASSERT_TRUE(s.Wait_For([&] { return s.Cell(d.column, 0).chars == d.chars; })) << s.Screen_Dump();
        pty::Cell_Info c = s.Cell(d.column, 0);
        EXPECT_TRUE(c.bold);
        EXPECT_TRUE(c.fg == d.colour || c.fg == d.colour + 8) << "fg " << c.fg;
        EXPECT_EQ(s.Cell(d.column - 1, 0).chars, " ");  // the leading spaces
    }
    ASSERT_TRUE(s.Wait_For([&] { return Playing(s); })) << s.Screen_Dump();
    s.Kill(SIGTERM);
}

}  // namespace
