// The end-to-end harness itself, checked against small shell scripts whose
// output is known exactly.
#include "tests/pty_harness.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

namespace {

using pty::Position;
using pty::Pty_Session;
using pty::Run_Options;

Run_Options Shell(const std::string& script) { return Run_Options{{"/bin/sh", "-c", script}, {}}; }

TEST(PtyHarness, RendersTextWideCharactersAndCursorMoves) {
    // あい are wide; the move puts xyz on row 5, column 10 (1-based).
    Pty_Session s(Shell("printf 'A\\343\\201\\202\\343\\201\\204B\\033[5;10Hxyz\\033[5;14H '"));
    ASSERT_TRUE(s.Wait_Exit().Exited_With(0)) << s.Screen_Dump();

    EXPECT_EQ(s.Row_Text(0), "AあいB") << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("あいB"), (Position{1, 0}));
    EXPECT_EQ(s.Find_Text("xyz"), (Position{9, 4}));
    EXPECT_EQ(s.Find_Text("A B"), std::nullopt) << "the right half of あ is not a blank";
    EXPECT_EQ(s.Find_Text("xyzw"), std::nullopt);

    pty::Cell_Info a = s.Cell(1, 0);
    EXPECT_EQ(a.chars, "あ");
    EXPECT_EQ(a.width, 2);
    EXPECT_FALSE(a.continuation);
    pty::Cell_Info right_half = s.Cell(2, 0);
    EXPECT_TRUE(right_half.continuation);
    EXPECT_EQ(right_half.chars, "");
    EXPECT_EQ(s.Cell(3, 0).chars, "い");
    EXPECT_EQ(s.Cell(5, 0).chars, "B");
    EXPECT_EQ(s.Cell(5, 0).width, 1);
    EXPECT_EQ(s.Cell(6, 0).chars, "") << "a cell never written";
    EXPECT_EQ(s.Cell(8, 4).chars, "") << "a cell never written";

    EXPECT_EQ(s.Cell(13, 4).chars, " ") << "a space that was written";
    EXPECT_EQ(s.Find_Text("xyz "), (Position{9, 4})) << "a blank matches a space";

    EXPECT_EQ(s.Cursor(), (Position{14, 4}));
    EXPECT_EQ(s.Raw_Output(), "A\343\201\202\343\201\204B\033[5;10Hxyz\033[5;14H ") << "every byte, nothing else";
}

TEST(PtyHarness, CellColoursAndAttributes) {
    Pty_Session s(Shell("printf '\\033[1;31mR\\033[m\\033[34mB\\033[mN\\033[38;5;200mX'"));
    ASSERT_TRUE(s.Wait_Exit().Exited_With(0)) << s.Screen_Dump();
    struct Case {
        int column;
        const char* chars;
        int fg;
        bool bold;
    } cases[] = {{0, "R", 1, true}, {1, "B", 4, false}, {2, "N", -1, false}, {3, "X", 200, false}};
    for (const Case& c : cases) {
        pty::Cell_Info cell = s.Cell(c.column, 0);
        EXPECT_EQ(cell.chars, c.chars);
        EXPECT_EQ(cell.fg, c.fg) << c.chars;
        EXPECT_EQ(cell.bold, c.bold) << c.chars;
        EXPECT_EQ(cell.bg, -1) << c.chars;
    }
}

// The program asks for the cursor position and shows, in hex, the bytes it
// got back within a second.
const char* const kAskPosition =
    "stty -icanon -echo min 0 time 10; printf '\\033[3;7H\\033[6n'; "
    "r=$(head -c 6 | od -An -tx1); printf '\\033[10;1H[%s]' \"$r\"; stty sane";

TEST(PtyHarness, AnswersCursorPositionReports) {
    Pty_Session s(Shell(kAskPosition));
    ASSERT_TRUE(s.Wait_Exit().Exited_With(0)) << s.Screen_Dump();
    EXPECT_EQ(s.Row_Text(9), "[ 1b 5b 33 3b 37 52]") << s.Screen_Dump();
    EXPECT_EQ(s.Raw_Replies(), "\033[3;7R");
}

TEST(PtyHarness, SilentTerminalLeavesReportsUnanswered) {
    Run_Options o = Shell(kAskPosition);
    o.answer_reports = false;
    Pty_Session s(o);
    ASSERT_TRUE(s.Wait_Exit().Exited_With(0)) << s.Screen_Dump();
    EXPECT_EQ(s.Row_Text(9), "[]") << s.Screen_Dump();
    EXPECT_EQ(s.Raw_Replies(), "\033[3;7R") << "libvterm still produced the answer";
}

TEST(PtyHarness, TracksAlternateScreenAndCursorVisibility) {
    Pty_Session s(Shell("printf 'main'; printf '\\033[?1049h\\033[?25lalt'; read x; "
                        "printf '\\033[?1049l\\033[?25h'"));
    EXPECT_TRUE(s.Cursor_Visible());
    ASSERT_TRUE(s.Wait_For_Text("alt")) << s.Screen_Dump();
    EXPECT_TRUE(s.Alt_Screen());
    EXPECT_FALSE(s.Cursor_Visible());
    EXPECT_FALSE(s.Find_Text("main")) << "the main screen is hidden";
    ASSERT_TRUE(s.Type("\n"));
    ASSERT_TRUE(s.Wait_Exit().Exited_With(0)) << s.Screen_Dump();
    EXPECT_FALSE(s.Alt_Screen());
    EXPECT_TRUE(s.Cursor_Visible());
    EXPECT_EQ(s.Find_Text("main"), (Position{0, 0})) << s.Screen_Dump();
    EXPECT_FALSE(s.Find_Text("alt"));
}

TEST(PtyHarness, TypedBytesReachTheProgram) {
    Pty_Session s(Shell("read a b; printf '<%s|%s>' \"$b\" \"$a\""));
    ASSERT_TRUE(s.Type("one two\r"));
    ASSERT_TRUE(s.Wait_Exit().Exited_With(0)) << s.Screen_Dump();
    EXPECT_TRUE(s.Find_Text("<two|one>")) << s.Screen_Dump();
}

TEST(PtyHarness, ReportsHowTheProgramEnded) {
    struct Case {
        const char* script;
        const char* typed;
        bool exited;
        int code_or_signal;
    } cases[] = {
        {"exit 0", "", true, 0},
        {"exit 3", "", true, 3},
        {"kill -TERM $$", "", false, SIGTERM},
        {"printf ready; read x", "\003", false, SIGINT},  // Ctrl+C on a terminal with ISIG
        {"printf ready; read x", "\034", false, SIGQUIT},
    };
    for (const Case& c : cases) {
        Pty_Session s(Shell(c.script));
        if (*c.typed) {
            // Typed before the program has its terminal, a Ctrl+C would
            // signal nobody.
            ASSERT_TRUE(s.Wait_For_Text("ready")) << s.Screen_Dump();
            ASSERT_TRUE(s.Type(c.typed));
        }
        pty::Exit_Status st = s.Wait_Exit();
        bool as_expected = c.exited ? st.Exited_With(c.code_or_signal) : st.Killed_By(c.code_or_signal);
        EXPECT_TRUE(as_expected) << c.script << ": " << st.Describe();
        EXPECT_FALSE(s.Alive());
    }
}

TEST(PtyHarness, KillAndCloseMaster) {
    {
        Pty_Session s(Shell("printf ready; read x"));
        ASSERT_TRUE(s.Wait_For_Text("ready")) << s.Screen_Dump();
        EXPECT_TRUE(s.Alive());
        s.Kill(SIGKILL);
        EXPECT_TRUE(s.Wait_Exit().Killed_By(SIGKILL));
    }
    {
        // The terminal going away hangs the program up.
        Pty_Session s(Shell("printf ready; read x"));
        ASSERT_TRUE(s.Wait_For_Text("ready")) << s.Screen_Dump();
        s.Close_Master();
        EXPECT_FALSE(s.Type("x"));
        pty::Exit_Status st = s.Wait_Exit();
        EXPECT_TRUE(st.Killed_By(SIGHUP)) << st.Describe();
        EXPECT_TRUE(s.Find_Text("ready")) << "the screen keeps what was drawn";
    }
}

TEST(PtyHarness, WaitGivesUpOnTextThatNeverComes) {
    {
        Pty_Session s(Shell("printf ready; read x"));
        EXPECT_FALSE(s.Wait_For_Text("never", 300));
        EXPECT_TRUE(s.Alive());
        pty::Exit_Status st = s.Wait_Exit(300);
        EXPECT_FALSE(st.ended);
        EXPECT_EQ(st.Describe(), "still running");
    }
    {
        // The program has ended and all its output is in: the verdict is
        // final without waiting out the time.
        Pty_Session s(Shell("printf done"));
        EXPECT_FALSE(s.Wait_For_Text("never"));
        EXPECT_TRUE(s.Wait_For_Text("done"));
        EXPECT_FALSE(s.Alive());
    }
}

TEST(PtyHarness, ComparesTerminalSettings) {
    struct Case {
        const char* script;
        bool unchanged;
    } cases[] = {
        {"true", true},
        {"s=$(stty -g); stty raw -echo; stty \"$s\"", true},
        {"stty raw -echo", false},
        {"stty -isig", false},
        {"stty intr ^T", false},
    };
    for (const Case& c : cases) {
        Pty_Session s(Shell(c.script));
        ASSERT_TRUE(s.Wait_Exit().Exited_With(0)) << c.script << s.Screen_Dump();
        EXPECT_EQ(s.Settings_Before() == s.Settings_Now(), c.unchanged)
            << c.script << "\nbefore " << s.Settings_Before().Describe() << "\nafter  "
            << s.Settings_Now().Describe();
    }
}

TEST(PtyHarness, WindowSizeAndResize) {
    Run_Options o = Shell("stty size; read x; stty size");
    o.columns = 100;
    o.rows = 30;
    Pty_Session s(o);
    EXPECT_EQ(s.Columns(), 100);
    EXPECT_EQ(s.Rows(), 30);
    ASSERT_TRUE(s.Wait_For_Text("30 100")) << s.Screen_Dump();
    s.Resize(60, 20);
    ASSERT_TRUE(s.Type("\n"));
    ASSERT_TRUE(s.Wait_Exit().Exited_With(0));
    EXPECT_TRUE(s.Find_Text("20 60")) << s.Screen_Dump();
}

TEST(PtyHarness, EnvironmentAndFailedExec) {
    {
        Run_Options o = Shell("printf '%s %s %s' \"$TERM\" \"$LANG\" \"${EXTRA-unset}\"");
        o.env = {"EXTRA=here"};
        Pty_Session s(o);
        ASSERT_TRUE(s.Wait_Exit().Exited_With(0));
        EXPECT_EQ(s.Row_Text(0), "xterm-256color C.UTF-8 here");
    }
    {
        Run_Options o = Shell("printf '%s' \"${TERM-unset}\"");
        o.env = {"TERM"};
        Pty_Session s(o);
        ASSERT_TRUE(s.Wait_Exit().Exited_With(0));
        EXPECT_EQ(s.Row_Text(0), "unset");
    }
    {
        Pty_Session s(Run_Options{{"/nonexistent/program"}, {}});
        EXPECT_TRUE(s.Wait_Exit().Exited_With(127));
        EXPECT_TRUE(s.Find_Text("cannot execute /nonexistent/program")) << s.Screen_Dump();
    }
}

TEST(PtyHarness, DetachedRunHasNoTerminal) {
    pty::Detached_Result r = pty::Run_Detached(
        Shell("[ -t 0 ] || [ -t 1 ] || [ -t 2 ] || echo no-tty; echo to-err >&2; "
              "if (exec 3</dev/tty) 2>/dev/null; then echo has-dev-tty; fi; exit 4"));
    EXPECT_TRUE(r.status.Exited_With(4)) << r.status.Describe();
    EXPECT_EQ(r.out, "no-tty\n");
    EXPECT_EQ(r.err, "to-err\n");

    pty::Detached_Result hung = pty::Run_Detached(Shell("sleep 30"), 300);
    EXPECT_FALSE(hung.status.ended);
}

}  // namespace
