// The built game in a pseudo-terminal, met the way a new user may first run
// it: in a window too small for its screens, in a locale whose codeset has
// no Japanese, with its output redirected to a file. Each gets a message
// that says what is wrong, instead of a broken screen; the window can be
// enlarged on the spot, and the game then goes on to its title.
//
// Screen positions are libvterm's, 0-based.
#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/pty_harness.h"
#include "tests/screen_player.h"

namespace {

using pty::Cell_Info;
using pty::Exit_Status;
using pty::Position;
using pty::Pty_Session;
using pty::Run_Options;
using pty::Temp_File;

const char* const kGame = RUMPO_BINARY;

const char* const kTitle = "ＲＵＭＰＯ！！";

// The smallest window the game takes: its 80 columns, and the 20 rows of
// the first rules page, the tallest of its screens.
constexpr int kMinColumns = 80;
constexpr int kMinRows = 20;

bool Title_Shown(const Pty_Session& s) {
    return s.Find_Text(kTitle) == Position{0, 0} && s.Find_Text("(b.)ルール説明").has_value();
}

// The terminal as the game found it: the same settings, the cursor shown,
// the main screen.
void Expect_Handed_Back(const Pty_Session& s) {
    EXPECT_EQ(s.Settings_Now(), s.Settings_Before());
    EXPECT_TRUE(s.Cursor_Visible()) << s.Screen_Dump();
    EXPECT_FALSE(s.Alt_Screen()) << s.Screen_Dump();
}

// Nothing but text reached the terminal: no sequence, so neither the
// alternate screen nor a change of the cursor.
void Expect_Terminal_Untouched(const Pty_Session& s) {
    EXPECT_EQ(s.Raw_Output().find('\x1b'), std::string::npos) << s.Screen_Dump();
    EXPECT_EQ(s.Settings_Now(), s.Settings_Before());
}

// Time a running process has spent on a CPU, in nanoseconds (-1: unknown).
long long Cpu_Ns(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return in ? ns : -1;
}

// The message of a window too small, naming both sizes, in lines short
// enough for a narrow window.
bool Size_Message_Shown(const Pty_Session& s, int columns, int rows) {
    return s.Find_Text("of at least " + std::to_string(kMinColumns) + " columns") == Position{0, 1} &&
           s.Find_Text("by " + std::to_string(kMinRows) + " rows; this one has") == Position{0, 2} &&
           s.Find_Text(std::to_string(columns) + " columns by " + std::to_string(rows) + " rows.") ==
               Position{0, 3} &&
           s.Find_Text("or press Ctrl+C to quit.") == Position{0, 6};
}

// --- a window too small --------------------------------------------------

TEST(SetupE2E, WindowTooSmallGetsTheSizeNeededAndTheGameGoesOnOnceEnlarged) {
    struct Case {
        const char* name;
        int columns, rows;
        int then_columns, then_rows;  // enlarged, but still too small
    } cases[] = {
        {"a small window", 40, 12, 120, kMinRows - 5},
        {"one column too narrow", kMinColumns - 1, 25, 60, 40},
        {"one row too short for the rules page", kMinColumns, kMinRows - 1, kMinColumns - 1, kMinRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run_Options o;
        o.args = {kGame};
        o.columns = c.columns;
        o.rows = c.rows;
        Pty_Session s(o);
        ASSERT_TRUE(s.Wait_For([&] { return Size_Message_Shown(s, c.columns, c.rows); })) << s.Screen_Dump();
        // Keys are no way past it: the title does not come, nor does 'a'
        // start the game behind the message.
        ASSERT_TRUE(s.Type("ab\r"));
        // Still too small: the message follows the window.
        s.Resize(c.then_columns, c.then_rows);
        ASSERT_TRUE(s.Wait_For([&] { return Size_Message_Shown(s, c.then_columns, c.then_rows); }))
            << s.Screen_Dump();
        EXPECT_EQ(s.Raw_Output().find(kTitle), std::string::npos) << s.Screen_Dump();

        s.Resize(kMinColumns, kMinRows);
        ASSERT_TRUE(s.Wait_For([&] { return Title_Shown(s); })) << s.Screen_Dump();
        EXPECT_FALSE(s.Find_Text("this one has").has_value()) << "the message stayed" << s.Screen_Dump();
        EXPECT_EQ(s.Raw_Output().find("333333333333"), std::string::npos)
            << "a key typed at the message started the game" << s.Screen_Dump();
        s.Kill(SIGTERM);
        EXPECT_TRUE(s.Wait_Exit().Killed_By(SIGTERM));
        Expect_Handed_Back(s);
    }
}

// In practice too, where an interrupt waits for the run to be saved, the
// first Ctrl+C or SIGTERM ends the wait: a run that has answered nothing
// has nothing to keep.
TEST(SetupE2E, WindowTooSmallIsWaitedForAsleepAndLeftByCtrlCOrAHangUp) {
    enum How { CTRL_C, SIGNAL_TERM, CLOSE_MASTER };
    struct Case {
        const char* name;
        bool practice;
        How how;
        int signal;
    } cases[] = {
        {"Ctrl+C", false, CTRL_C, SIGINT},
        {"the terminal goes away", false, CLOSE_MASTER, SIGHUP},
        {"--practice, Ctrl+C", true, CTRL_C, SIGINT},
        {"--practice, SIGTERM", true, SIGNAL_TERM, SIGTERM},
        {"--practice, the terminal goes away", true, CLOSE_MASTER, SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pty::Temp_Dir state("rumpo-setup-state");
        Run_Options o;
        o.args = {kGame};
        if (c.practice) o.args.push_back("--practice");
        o.env = {"XDG_STATE_HOME=" + state.Path()};
        o.columns = 40;
        o.rows = 12;
        Pty_Session s(o);
        ASSERT_TRUE(s.Wait_For([&] { return Size_Message_Shown(s, 40, 12); })) << s.Screen_Dump();
        // Asleep until something happens: over half a second, a game that
        // polled for the new size would use most of it.
        long long ltBefore = Cpu_Ns(s.Pid());
        ASSERT_GE(ltBefore, 0) << "no /proc/PID/schedstat";
        s.Wait_For([] { return false; }, 500);
        EXPECT_LT(Cpu_Ns(s.Pid()) - ltBefore, 50000000LL) << "CPU while waiting, ns";

        if (c.how == CTRL_C) {
            ASSERT_TRUE(s.Type("\x03"));
        } else if (c.how == SIGNAL_TERM) {
            s.Kill(SIGTERM);
        } else {
            s.Close_Master();
        }
        Exit_Status st = s.Wait_Exit();
        EXPECT_TRUE(st.Killed_By(c.signal)) << st.Describe() << s.Screen_Dump();
        if (c.how != CLOSE_MASTER) Expect_Handed_Back(s);
        std::ifstream history(state.Path() + "/rumpo/history");
        std::string line;
        EXPECT_FALSE(std::getline(history, line)) << "a run that answered nothing was recorded: " << line;
    }
}

// The first rules page is the tallest of the screens: in the smallest
// window it takes every row, and nothing scrolls away. The second page and
// the countdown are shorter.
TEST(SetupE2E, ScreensFitTheSmallestWindowTaken) {
    Run_Options o;
    o.args = {kGame};
    o.columns = kMinColumns;
    o.rows = kMinRows;
    Pty_Session s(o);
    ASSERT_TRUE(s.Wait_For([&] { return Title_Shown(s); })) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("b"));
    ASSERT_TRUE(s.Wait_For_Text("次へ")) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("1を一回押したら「あ」"), (Position{0, 0})) << s.Screen_Dump();
    EXPECT_EQ(s.Cell(0, kMinRows - 2).chars, "┗") << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("次へ"), (Position{0, kMinRows - 1})) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("x"));
    ASSERT_TRUE(s.Wait_For_Text("よろしければ(a)を押してはじめてください")) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("出題に関する制限事項"), (Position{0, 0})) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    // A big number of the countdown: its top line on the first row, its
    // bottom line in view. Each stands for a second, so a test that a busy
    // machine keeps waiting may first see the 2 or the 1.
    const struct {
        const char* top;
        Position top_at;
        const char* bottom;
        Position bottom_at;
    } kNumbers[] = {
        {"333333333333", {16, 0}, "3333333333333", {16, 13}},
        {"222222222222", {17, 0}, "22222222222222222222222", {12, 13}},
        {"11111", {19, 0}, "11111111111111111111", {13, 13}},
    };
    int shown = -1;
    ASSERT_TRUE(s.Wait_For([&] {
        for (int i = 0; i < 3; ++i) {
            if (s.Find_Text(kNumbers[i].bottom).has_value()) shown = i;
        }
        return shown >= 0;
    })) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text(kNumbers[shown].top), kNumbers[shown].top_at) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text(kNumbers[shown].bottom), kNumbers[shown].bottom_at) << s.Screen_Dump();
    ASSERT_TRUE(s.Wait_For([&] { return Playing(s); })) << s.Screen_Dump();
    s.Kill(SIGTERM);
    EXPECT_TRUE(s.Wait_Exit().Killed_By(SIGTERM));
}

// The screens are laid out for 80 columns; the first rules page's second
// line runs on past the 80th and wraps there. A wider window (or a taller
// one) shows every screen as the 80-column one does, cell for cell, with
// nothing beyond the 80th column.
TEST(SetupE2E, ScreensLookTheSameInAWiderWindow) {
    const struct {
        int columns, rows;
    } kWindows[] = {{100, 25}, {132, 30}};
    const struct {
        const char* name;
        const char* key;  // that leads to it
        std::function<bool(const Pty_Session&)> shown;
    } kScreens[] = {
        {"the title", "", Title_Shown},
        {"rules page 1", "b", [](const Pty_Session& s) { return s.Find_Text("次へ").has_value(); }},
        {"rules page 2", "x",
         [](const Pty_Session& s) { return s.Find_Text("よろしければ(a)を押してはじめてください").has_value(); }},
    };
    for (const auto& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.columns) + "x" + std::to_string(w.rows));
        Run_Options o;
        o.args = {kGame};
        Pty_Session narrow(o);
        o.columns = w.columns;
        o.rows = w.rows;
        Pty_Session wide(o);
        for (const auto& screen : kScreens) {
            SCOPED_TRACE(screen.name);
            for (Pty_Session* s : {&narrow, &wide}) {
                ASSERT_TRUE(s->Type(screen.key));
                ASSERT_TRUE(s->Wait_For([&] { return screen.shown(*s); })) << s->Screen_Dump();
            }
            for (int row = 0; row < w.rows; ++row) {
                for (int column = 0; column < w.columns; ++column) {
                    Cell_Info a = narrow.Cell(column, row);
                    Cell_Info b = wide.Cell(column, row);
                    if (column >= kMinColumns || row >= narrow.Rows()) {
                        ASSERT_EQ(b.chars, "") << "beyond the 80x25 screen at " << column << "," << row
                                               << wide.Screen_Dump();
                        continue;
                    }
                    ASSERT_EQ(b.chars, a.chars) << column << "," << row << narrow.Screen_Dump()
                                                << wide.Screen_Dump();
                    ASSERT_EQ(b.width, a.width) << column << "," << row;
                    ASSERT_EQ(b.bold, a.bold) << column << "," << row;
                    ASSERT_EQ(b.fg, a.fg) << column << "," << row;
                }
            }
            EXPECT_EQ(wide.Cursor(), narrow.Cursor());
        }
        for (Pty_Session* s : {&narrow, &wide}) {
            s->Kill(SIGTERM);
            EXPECT_TRUE(s->Wait_Exit().Killed_By(SIGTERM));
        }
    }
}

// --- the locale ----------------------------------------------------------

// Locales built for the test with localedef into a directory of its own
// (LOCPATH), so that the machine needs none of them installed.
class Test_Locales {
public:
    // Builds the locale name ("en_US.ISO-8859-1") from its source and
    // charmap; false when localedef or the locale sources are missing.
    bool Build(const std::string& source, const std::string& charmap) {
        std::string lsCommand = "localedef -i " + source + " -f " + charmap + " '" + Dir() + "/" +
                                source + "." + charmap + "' >/dev/null 2>&1";
        int st = std::system(lsCommand.c_str());
        // Status 1 is warnings only; what counts is that the locale is there.
        std::string lsLocale = Dir() + "/" + source + "." + charmap + "/LC_CTYPE";
        return st != -1 && WIFEXITED(st) && WEXITSTATUS(st) <= 1 && access(lsLocale.c_str(), R_OK) == 0;
    }
    const std::string& Dir() const { return dir_.Path(); }

private:
    pty::Temp_Dir dir_{"rumpo-locales"};
};

std::string Convert(const std::string& utf8, const char* codeset) {
    iconv_t cd = iconv_open(codeset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    std::string out(utf8.size() * 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size();
    char* o = &out[0];
    size_t out_left = out.size();
    size_t r = iconv(cd, &in, &in_left, &o, &out_left);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return "";
    out.resize(out.size() - out_left);
    return out;
}

TEST(SetupE2E, LocaleWithoutJapaneseIsRefusedBeforeTheTerminalIsTouched) {
    Test_Locales locales;
    if (!locales.Build("en_US", "ISO-8859-1") || !locales.Build("ja_JP", "EUC-JP")) {
        GTEST_SKIP() << "localedef cannot build the test's locales (packages locales, libc-bin)";
    }
    struct Case {
        const char* name;
        std::vector<std::string> env;
        bool plays;
        const char* codeset;  // in which the title comes; nullptr: UTF-8
    } cases[] = {
        {"ISO-8859-1 in LANG", {"LANG=en_US.ISO-8859-1"}, false, nullptr},
        {"ISO-8859-1 in LC_ALL over a UTF-8 LANG", {"LANG=C.UTF-8", "LC_ALL=en_US.ISO-8859-1"}, false, nullptr},
        {"EUC-JP has the kana", {"LANG=ja_JP.EUC-JP"}, true, "EUC-JP"},
        {"the C locale means UTF-8", {"LC_ALL=C"}, true, nullptr},
        {"so does POSIX", {"LANG=POSIX"}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run_Options o;
        o.args = {kGame};
        o.env = {"LOCPATH=" + locales.Dir()};
        for (const std::string& e : c.env) o.env.push_back(e);
        Pty_Session s(o);
        if (!c.plays) {
            Exit_Status st = s.Wait_Exit();
            EXPECT_TRUE(st.Exited_With(1)) << st.Describe() << s.Screen_Dump();
            EXPECT_TRUE(s.Find_Text("codeset ISO-8859-1 cannot show Japanese text").has_value())
                << s.Screen_Dump();
            EXPECT_TRUE(s.Find_Text("run it in a UTF-8 locale, for example: LC_ALL=C.UTF-8 rumpo").has_value())
                << s.Screen_Dump();
            Expect_Terminal_Untouched(s);
            continue;
        }
        if (c.codeset != nullptr) {
            std::string lsTitle = Convert(kTitle, c.codeset);
            ASSERT_FALSE(lsTitle.empty());
            ASSERT_TRUE(s.Wait_For([&] { return s.Raw_Output().find(lsTitle) != std::string::npos; }))
                << s.Screen_Dump();
        } else {
            ASSERT_TRUE(s.Wait_For([&] { return Title_Shown(s); })) << s.Screen_Dump();
        }
        EXPECT_TRUE(s.Alive());
        s.Kill(SIGTERM);
        EXPECT_TRUE(s.Wait_Exit().Killed_By(SIGTERM));
        Expect_Handed_Back(s);
    }
}

// --- standard output redirected ------------------------------------------

// A pipeline's status is its last command's: the game's own is passed on
// through a file beside the output.
#define RUMPO_THROUGH_PIPE(args)                                              \
    "{ \"$0\"" args "; echo $? > \"$1.status\"; } | cat > \"$1\"; "           \
    "s=$(cat \"$1.status\"); rm -f \"$1.status\"; exit $s"
const char kThroughPipe[] = RUMPO_THROUGH_PIPE("");
const char kVersionThroughPipe[] = RUMPO_THROUGH_PIPE(" --version");
#undef RUMPO_THROUGH_PIPE

TEST(SetupE2E, GameWithItsOutputRedirectedSaysSoWhileTextOptionsMayBe) {
    struct Case {
        const char* name;
        const char* script;  // run by sh with the game as $0 and the file as $1
        int status;
        const char* in_file;     // what the file must hold ("" for nothing)
        const char* on_screen;   // what stderr says on the terminal, or nullptr
    } cases[] = {
        {"the game into a file", "exec \"$0\" > \"$1\"", 1, "",
         "rumpo: standard output is not a terminal: the game draws its screens there"},
        {"the game into a pipe", kThroughPipe, 1, "",
         "rumpo: standard output is not a terminal: the game draws its screens there"},
        {"--help into a file", "exec \"$0\" --help > \"$1\"", 0, "Usage: rumpo", nullptr},
        {"--version into a pipe", kVersionThroughPipe, 0, "rumpo ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_File file;
        Run_Options o;
        o.args = {"/bin/sh", "-c", c.script, kGame, file.Path()};
        Pty_Session s(o);
        Exit_Status st = s.Wait_Exit();
        EXPECT_TRUE(st.Exited_With(c.status)) << st.Describe() << s.Screen_Dump();
        std::string lsFile = file.Text();
        if (c.in_file[0] == '\0') {
            EXPECT_EQ(lsFile, "");
        } else {
            EXPECT_EQ(lsFile.rfind(c.in_file, 0), 0u) << lsFile;
        }
        if (c.on_screen != nullptr) {
            EXPECT_TRUE(s.Find_Text(c.on_screen).has_value()) << s.Screen_Dump();
        }
        Expect_Terminal_Untouched(s);
    }
}

}  // namespace
