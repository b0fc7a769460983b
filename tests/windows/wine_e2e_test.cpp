// The cross-built Windows programs under wine, in a pseudo-terminal drawn by
// libvterm, as a player meets them there.
//
// wine's console does not interpret VT sequences and counts a full-width
// character as one column, so the game's standard output goes through a
// pipe (`wine rumpo.exe | cat`), the path that writes UTF-8 to a terminal
// that is no console; the keys still arrive through wine's console, which
// reads the terminal and turns what it reads into key events. Every program
// runs under console_state.exe, which writes the console's modes, code
// pages and cursor before and after it on standard error, into a file here.
//
// These run on the real clock, wine's start-up included: the longest, a
// question answered and a question run out of time, takes some thirty
// seconds.
#include <dirent.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/kana_keys.h"
#include "tests/pty_harness.h"
#include "tests/screen_player.h"

namespace {

using pty::Position;
using pty::Pty_Session;
using pty::Run_Options;

const std::string kBuild = RUMPO_WINDOWS_BUILD_DIR;
constexpr int kWineTimeoutMs = 30000;     // wine's start-up on a loaded machine
constexpr int kQuestionTimeoutMs = 40000;  // the countdown and a whole question

// A path as wine's programs name it: the whole Unix tree is drive Z:.
std::string Windows_Path(const std::string& unix_path) {
    std::string s = "Z:";
    for (char c : unix_path) s += c == '/' ? '\\' : c;
    return s;
}

// A file for console_state's report, removed with the test.
class Report_File {
public:
    const std::string& Path() const { return file_.Path(); }

    // The line console_state wrote for when ("before", "after"), without
    // the word itself; empty if there is none.
    std::string State(const std::string& when) const {
        std::ifstream in(file_.Path());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind(when + " ", 0) == 0) return line.substr(when.size() + 1);
        }
        return "";
    }
    std::string All() const { return file_.Text(); }

private:
    pty::Temp_File file_{"rumpo-wine-state"};
};

// The program (a .exe of the Windows build) under console_state under wine,
// its standard output piped through cat. Ctrl+C in the terminal interrupts
// the whole foreground group: the shell and cat ignore it, so that the
// status seen is the program's (pipefail) and its last output still comes
// through.
Run_Options Under_Wine(const std::string& exe, const Report_File& report) {
    Run_Options o;
    o.args = {"/bin/bash", "-c",
              "trap '' INT; set -o pipefail; \"$1\" \"$2\" \"$3\" \"$4\" 2>\"$5\" | cat",
              "bash", RUMPO_WINE_RUN, RUMPO_WINE_PREFIX, kBuild + "/console_state.exe",
              Windows_Path(kBuild + "/" + exe), report.Path()};
    return o;
}

// The same with standard output left on wine's console: the game's text
// goes out through WriteConsoleW, and wine's console draws it on the
// terminal by itself (counting a full-width character as one column, so
// only the texts are checked, not where they stand).
Run_Options On_Wine_Console(const std::string& exe, const Report_File& report) {
    Run_Options o;
    o.args = {"/bin/bash", "-c", "trap '' INT; \"$1\" \"$2\" \"$3\" \"$4\" 2>\"$5\"",
              "bash", RUMPO_WINE_RUN, RUMPO_WINE_PREFIX, kBuild + "/console_state.exe",
              Windows_Path(kBuild + "/" + exe), report.Path()};
    return o;
}

// CPU time used so far by the process of this session that runs the
// Windows program exe (wine names the process after it), in clock ticks;
// -1 when there is none.
long Cpu_Ticks_Of(pid_t session, const std::string& exe) {
    DIR* d = opendir("/proc");
    if (d == nullptr) return -1;
    long liTicks = -1;
    while (dirent* e = readdir(d)) {
        pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0 || getsid(pid) != session) continue;
        std::ifstream cmd("/proc/" + std::string(e->d_name) + "/cmdline");
        std::string lsArg0;
        std::getline(cmd, lsArg0, '\0');
        size_t cut = lsArg0.find_last_of("\\/");
        if ((cut == std::string::npos ? lsArg0 : lsArg0.substr(cut + 1)) != exe) continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string lsStat;
        if (!std::getline(stat, lsStat)) break;
        // After the command in parentheses: state is field 3, utime 14, stime 15.
        std::istringstream fields(lsStat.substr(lsStat.rfind(')') + 2));
        std::string f;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) utime = std::atol(f.c_str());
            if (i == 15) stime = std::atol(f.c_str());
        }
        liTicks = utime + stime;
        break;
    }
    closedir(d);
    return liTicks;
}

// Title, rules pages (their box lined up, so the width probe's answer came
// back through wine's console), countdown, a question typed by multi-tap,
// first with one kana too many, rejected, mended with '-' and confirmed, its
// comment; then a question left to run out of time, and the ending.
TEST(WineE2E, PlaysThroughQuestionsToTheEnding) {
    Report_File lReport;
    Pty_Session s(Under_Wine("rumpo.exe", lReport));
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！", kWineTimeoutMs)) << s.Screen_Dump() << lReport.All();
    EXPECT_EQ(s.Find_Text("ＲＵＭＰＯ！！"), (Position{0, 0})) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("(a.)はじめる"), (Position{0, 1})) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("(b.)ルール説明"), (Position{0, 2})) << s.Screen_Dump();

    ASSERT_TRUE(s.Type("b"));
    ASSERT_TRUE(s.Wait_For_Text("次へ")) << s.Screen_Dump();
    ASSERT_NO_FATAL_FAILURE(Check_Rules_Box_Corners(s));
    ASSERT_TRUE(s.Type("x"));
    ASSERT_TRUE(s.Wait_For_Text("よろしければ(a)を押してはじめてください")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));

    // The countdown's first digit, in bold red.
    ASSERT_TRUE(s.Wait_For([&] { return s.Cell(16, 0).chars == "3"; })) << s.Screen_Dump();
    EXPECT_TRUE(s.Cell(16, 0).bold);
    ASSERT_TRUE(s.Wait_For([&] { return Playing(s); }, kQuestionTimeoutMs)) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("レベル1"), (Position{0, 0})) << s.Screen_Dump();

    std::string lsQuestion = Question_Utf8(s);
    std::string lsKeys = Keys_For_Answer(Question_On_Screen(s).c_str());
    ASSERT_GT(lsKeys.size(), 1u) << s.Screen_Dump();
    ASSERT_EQ(lsKeys.back(), '\r');
    lsKeys.pop_back();
    // The answer, Right, then あ (key 1) after it: one kana too many.
    ASSERT_TRUE(s.Type(lsKeys + "\x1b[C" + "1" + "\r"));
    ASSERT_TRUE(s.Wait_For([&] { return s.Find_Text(lsQuestion + "あ") == Position{2, 2}; }))
        << s.Screen_Dump();
    // Rejected: no comment comes, the question stays.
    auto lCommented = [&] {
        return s.Find_Text("おみごと！！最短記録です") == Position{2, 2} ||
               s.Find_Text("せいか") == Position{2, 2};
    };
    EXPECT_FALSE(s.Wait_For(lCommented, 1000)) << s.Screen_Dump();
    EXPECT_TRUE(Playing(s)) << s.Screen_Dump();
    EXPECT_EQ(Question_Utf8(s), lsQuestion);

    // '-' deletes the kana under the cursor, the extra あ; Enter confirms.
    ASSERT_TRUE(s.Type("-"));
    ASSERT_TRUE(s.Wait_For([&] { return s.Row_Text(2) == "  " + lsQuestion; })) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("\r"));
    ASSERT_TRUE(s.Wait_For(lCommented)) << s.Screen_Dump();

    // The next question, left alone until its time is up.
    ASSERT_TRUE(s.Type(" "));
    ASSERT_TRUE(s.Wait_For([&] { return Playing(s) && s.Find_Text("レベル1") == Position{0, 0}; }))
        << s.Screen_Dump();
    ASSERT_TRUE(s.Wait_For_Text("残念、時間オーバーです！", kQuestionTimeoutMs)) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("残念"), (Position{9, 4})) << s.Screen_Dump();
    ASSERT_TRUE(s.Type(" "));
    ASSERT_TRUE(s.Wait_For_Text("Game Over")) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("Game Over"), (Position{4, 2})) << s.Screen_Dump();
    EXPECT_TRUE(s.Alive()) << "the ending waits for a key";
    ASSERT_TRUE(s.Type(" "));

    pty::Exit_Status st = s.Wait_Exit(kWineTimeoutMs);
    EXPECT_TRUE(st.Exited_With(0)) << st.Describe() << s.Screen_Dump() << lReport.All();
    EXPECT_FALSE(s.Alt_Screen()) << s.Screen_Dump();
    EXPECT_TRUE(s.Cursor_Visible()) << s.Screen_Dump();
    ASSERT_NE(lReport.State("before"), "") << lReport.All();
    EXPECT_EQ(lReport.State("after"), lReport.State("before")) << lReport.All();
}

// Idle at a question the game sleeps in its waits; Ctrl+C then ends it
// with the status Windows gives a program ended by Ctrl+C, and the console
// is handed back as it was.
TEST(WineE2E, IdleAtAQuestionThenCtrlCEndsItAndHandsTheConsoleBack) {
    Report_File lReport;
    Pty_Session s(Under_Wine("rumpo.exe", lReport));
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！", kWineTimeoutMs)) << s.Screen_Dump() << lReport.All();
    ASSERT_TRUE(s.Type("a"));
    ASSERT_TRUE(s.Wait_For([&] { return Playing(s); }, kQuestionTimeoutMs)) << s.Screen_Dump();

    long liBefore = Cpu_Ticks_Of(s.Pid(), "rumpo.exe");
    ASSERT_GE(liBefore, 0) << "no rumpo.exe process found";
    auto ltStart = std::chrono::steady_clock::now();
    s.Wait_For([] { return false; }, 4000);  // reads the timer's redraws meanwhile
    long liAfter = Cpu_Ticks_Of(s.Pid(), "rumpo.exe");
    double ldSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - ltStart).count();
    double ldShare = 100.0 * static_cast<double>(liAfter - liBefore) /
                     static_cast<double>(sysconf(_SC_CLK_TCK)) / ldSeconds;
    RecordProperty("idle_cpu_percent", std::to_string(ldShare));
    std::printf("rumpo.exe idle at a question: %ld ticks in %.1f s, %.2f %% of a core\n",
                liAfter - liBefore, ldSeconds, ldShare);
    EXPECT_LT(ldShare, 1.0) << (liAfter - liBefore) << " ticks in " << ldSeconds << " s";
    EXPECT_TRUE(Playing(s)) << s.Screen_Dump();

    ASSERT_TRUE(s.Type("\x03"));
    pty::Exit_Status st = s.Wait_Exit(kWineTimeoutMs);
    // STATUS_CONTROL_C_EXIT (0xC000013A), of which a Unix status keeps the
    // low byte.
    EXPECT_TRUE(st.Exited_With(0x3A)) << st.Describe() << s.Screen_Dump() << lReport.All();
    EXPECT_FALSE(s.Alt_Screen()) << s.Screen_Dump();
    EXPECT_TRUE(s.Cursor_Visible()) << s.Screen_Dump();
    ASSERT_NE(lReport.State("before"), "") << lReport.All();
    EXPECT_EQ(lReport.State("after"), lReport.State("before")) << lReport.All();
}

// Whether wine's console has switched the terminal to raw input. It does so
// on its own time, after the game's first reads; until then the terminal
// echoes what is typed and takes Ctrl+C for a signal to the whole group,
// wine's console among it.
bool Terminal_Raw(const Pty_Session& s) {
    return (s.Settings_Now().lflag & (ICANON | ECHO)) == 0;
}

// Where the game waits for a key Ctrl+C is that key, as in the terminal
// build: at the title it is one more key the title does not take (the game
// stays, and a then starts it), at a comment it dismisses the comment and
// the next question comes. wine raises the console's Ctrl+C event for it
// whatever the input mode, so this is the handler's way of telling a key
// from an interrupt.
TEST(WineE2E, CtrlCAtTheTitleAndAtACommentIsAKey) {
    Report_File lReport;
    Pty_Session s(Under_Wine("rumpo.exe", lReport));
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！", kWineTimeoutMs)) << s.Screen_Dump() << lReport.All();
    ASSERT_TRUE(s.Wait_For([&] { return Terminal_Raw(s); })) << s.Settings_Now().Describe();
    ASSERT_TRUE(s.Type("\x03"));
    EXPECT_FALSE(s.Wait_For([&] { return !s.Alive(); }, 1500)) << s.Screen_Dump() << lReport.All();
    EXPECT_TRUE(s.Find_Text("ＲＵＭＰＯ！！").has_value()) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    ASSERT_TRUE(s.Wait_For([&] { return Playing(s); }, kQuestionTimeoutMs)) << s.Screen_Dump();

    std::string lsQuestion = Question_Utf8(s);
    ASSERT_TRUE(s.Type(Keys_For_Answer(Question_On_Screen(s).c_str())));
    auto lCommented = [&] {
        return s.Find_Text("おみごと！！最短記録です") == Position{2, 2} ||
               s.Find_Text("せいか") == Position{2, 2};
    };
    ASSERT_TRUE(s.Wait_For(lCommented)) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("\x03"));
    ASSERT_TRUE(s.Wait_For([&] { return Playing(s) && !lCommented(); }, kQuestionTimeoutMs))
        << s.Screen_Dump() << lReport.All();
    EXPECT_TRUE(s.Alive()) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("レベル1"), (Position{0, 0})) << s.Screen_Dump();

    // During play it ends the game, the console handed back.
    ASSERT_TRUE(s.Type("\x03"));
    pty::Exit_Status st = s.Wait_Exit(kWineTimeoutMs);
    EXPECT_TRUE(st.Exited_With(0x3A)) << st.Describe() << s.Screen_Dump() << lReport.All();
    EXPECT_FALSE(s.Alt_Screen()) << s.Screen_Dump();
    EXPECT_TRUE(s.Cursor_Visible()) << s.Screen_Dump();
    EXPECT_EQ(lReport.State("after"), lReport.State("before")) << lReport.All();
}

// Practice: a question answered, Esc, the summary; the history kept where
// Windows keeps a user's local application data (wine sets LOCALAPPDATA to
// the prefix's own, C:\users\NAME\AppData\Local), and --stats reading it.
TEST(WineE2E, PracticeRunIsKeptAndStatsShowIt) {
    const passwd* lpUser = getpwuid(getuid());
    ASSERT_NE(lpUser, nullptr);
    const std::string lsHistory = std::string(RUMPO_WINE_PREFIX) + "/drive_c/users/" + lpUser->pw_name +
                                  "/AppData/Local/rumpo/history";
    std::remove(lsHistory.c_str());

    // Before the first run --stats says how to start one, as PowerShell
    // and cmd both take it from the game's folder.
    Run_Options lNone;
    lNone.args = {RUMPO_WINE_RUN, RUMPO_WINE_PREFIX, kBuild + "/rumpo.exe", "--stats"};
    pty::Detached_Result lNoRuns = pty::Run_Detached(lNone, kWineTimeoutMs);
    EXPECT_TRUE(lNoRuns.status.Exited_With(0)) << lNoRuns.status.Describe() << lNoRuns.err;
    EXPECT_NE(lNoRuns.out.find("\nRun .\\rumpo --practice to make one."), std::string::npos) << lNoRuns.out;

    Report_File lReport;
    Run_Options o = Under_Wine("rumpo.exe", lReport);
    o.args[2] = "trap '' INT; set -o pipefail; \"$1\" \"$2\" \"$3\" \"$4\" --practice 2>\"$5\" | cat";
    Pty_Session s(o);
    ASSERT_NO_FATAL_FAILURE(Answer_First_Practice_Question(s, kWineTimeoutMs)) << lReport.All();
    // The next question's keypad: its lit key, bracketed, in reverse video
    // as the .exe wrote it (the keypad is the screen's columns 39 on, rows
    // 2 to 5).
    int liLit = 0;
    for (int liRow = 2; liRow <= 5; ++liRow) {
        for (int liColumn = 39; liColumn < 80; ++liColumn) {
            if (s.Cell(liColumn, liRow).chars != "[") continue;
            ++liLit;
            EXPECT_TRUE(s.Cell(liColumn, liRow).reverse && s.Cell(liColumn + 1, liRow).reverse)
                << liColumn << "," << liRow << s.Screen_Dump();
        }
    }
    EXPECT_EQ(liLit, 1) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("\x1b"));
    ASSERT_TRUE(s.Wait_For_Text("練習の結果")) << s.Screen_Dump();
    EXPECT_TRUE(s.Find_Text("答えた問題　　1問").has_value()) << s.Screen_Dump();
    ASSERT_TRUE(s.Type(" "));
    pty::Exit_Status st = s.Wait_Exit(kWineTimeoutMs);
    EXPECT_TRUE(st.Exited_With(0)) << st.Describe() << s.Screen_Dump() << lReport.All();

    std::ifstream lIn(lsHistory, std::ios::binary);
    std::stringstream lBuffer;
    lBuffer << lIn.rdbuf();
    const std::string lsText = lBuffer.str();
    EXPECT_EQ(lsText.rfind("3 ", 0), 0u) << lsHistory << ": " << lsText;
    EXPECT_EQ(std::count(lsText.begin(), lsText.end(), '\n'), 1) << lsText;

    Run_Options lStats;
    lStats.args = {RUMPO_WINE_RUN, RUMPO_WINE_PREFIX, kBuild + "/rumpo.exe", "--stats"};
    pty::Detached_Result r = pty::Run_Detached(lStats, kWineTimeoutMs);
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    EXPECT_NE(r.out.find("Practice history: 1 run, 1 question"), std::string::npos) << r.out << r.err;
    // Through a pipe the kana and the bars are UTF-8, whatever wine's code
    // page: the costliest characters are the question's kana, and the
    // efficiency chart has full blocks for the run.
    EXPECT_NE(r.out.find("\u2588"), std::string::npos) << r.out;
    size_t liCostliest = r.out.find("The characters that cost the most");
    ASSERT_NE(liCostliest, std::string::npos) << r.out;
    // The section ends where the keypad's picture, drawn with '-' and '+',
    // begins.
    std::string lsCostliest = r.out.substr(liCostliest, r.out.find("\nThe keypad", liCostliest) - liCostliest);
    EXPECT_EQ(lsCostliest.find("--"), std::string::npos) << lsCostliest;
    std::istringstream lLines(lsCostliest);
    std::string lsLine;
    std::getline(lLines, lsLine);  // the heading
    std::getline(lLines, lsLine);  // the columns' names
    ASSERT_TRUE(std::getline(lLines, lsLine)) << lsCostliest;
    // Hiragana are U+3041 to U+309F: E3 81 81 to E3 82 9F in UTF-8.
    ASSERT_GE(lsLine.size(), 5u) << lsLine;
    EXPECT_EQ(lsLine.substr(0, 3), "  \xE3") << lsLine;
    EXPECT_TRUE(lsLine[3] == '\x81' || lsLine[3] == '\x82') << lsLine;

    // On wine's own console the same goes out as UTF-16 (WriteConsoleW),
    // and wine draws the kana and the blocks.
    const std::string lsKana = lsLine.substr(2, 3);
    Run_Options lOnConsole;
    lOnConsole.args = {"/bin/bash", "-c", "\"$1\" \"$2\" \"$3\" --stats", "bash", RUMPO_WINE_RUN,
                       RUMPO_WINE_PREFIX, kBuild + "/rumpo.exe"};
    lOnConsole.rows = 100;  // the whole report, unscrolled
    Pty_Session lStats2(lOnConsole);
    pty::Exit_Status st2 = lStats2.Wait_Exit(kWineTimeoutMs);
    EXPECT_TRUE(st2.Exited_With(0)) << st2.Describe() << lStats2.Screen_Dump();
    auto lShows = [&](const std::string& text) {
        for (int row = 0; row < lStats2.Rows(); ++row) {
            if (lStats2.Row_Text(row).find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(lShows("Practice history: 1 run")) << lStats2.Screen_Dump();
    EXPECT_TRUE(lShows("  " + lsKana)) << lsKana << lStats2.Screen_Dump();
    EXPECT_TRUE(lShows("\u2588")) << lStats2.Screen_Dump();
    std::remove(lsHistory.c_str());
}

// What is answered without taking the console, and the refusal to draw the
// game into a file.
TEST(WineE2E, HelpSpeaksOfWindowsAndAFileForTheScreensIsRefused) {
    Run_Options lHelp;
    lHelp.args = {RUMPO_WINE_RUN, RUMPO_WINE_PREFIX, kBuild + "/rumpo.exe", "--help"};
    pty::Detached_Result r = pty::Run_Detached(lHelp, kWineTimeoutMs);
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    for (const char* word : {"%LOCALAPPDATA%\\rumpo\\history", "README-windows.txt", "Ctrl+Break", "80x20"}) {
        EXPECT_NE(r.out.find(word), std::string::npos) << "help lacks \"" << word << "\"\n" << r.out;
    }
    for (const char* word : {"XDG_STATE_HOME", "locale", "rumpo(6)"}) {
        EXPECT_EQ(r.out.find(word), std::string::npos) << "help has \"" << word << "\"\n" << r.out;
    }
    // The usage names the program as PowerShell and cmd both start it from
    // its folder, the options' second line under the first's.
    std::string lsHelp;
    for (char c : r.out) {
        if (c != '\r') lsHelp += c;
    }
    const std::string kUsage =
        "Usage: .\\rumpo [--practice | --stats | --help | --version] [--no-color]\n"
        "               [--time-scale N]\n"
        "       .\\rumpo --practice [--words FILE] [--keypad phone|pc] [--target-ms N]\n"
        "               [--seed N] [--goal N]\n"
        "       .\\rumpo --stats [--lang en|ja] [--path | --share] [--goal N]\n"
        "       .\\rumpo --import FILE\n";
    EXPECT_EQ(lsHelp.substr(0, kUsage.size()), kUsage);
    auto lCount = [&](const std::string& what) {
        int n = 0;
        for (size_t at = lsHelp.find(what); at != std::string::npos; at = lsHelp.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(lCount("rumpo "), lCount(".\\rumpo ")) << "a command without its .\\\n" << lsHelp;

    pty::Temp_File lScreens("rumpo-wine-screens");
    pty::Temp_File lErrors("rumpo-wine-errors");
    Run_Options o;
    o.args = {"/bin/bash", "-c", "\"$1\" \"$2\" \"$3\" > \"$4\" 2> \"$5\"", "bash", RUMPO_WINE_RUN,
              RUMPO_WINE_PREFIX, kBuild + "/rumpo.exe", lScreens.Path(), lErrors.Path()};
    Pty_Session s(o);
    pty::Exit_Status st = s.Wait_Exit(kWineTimeoutMs);
    EXPECT_TRUE(st.Exited_With(1)) << st.Describe() << s.Screen_Dump() << lErrors.Text();
    EXPECT_EQ(lScreens.Text(), "");
    EXPECT_NE(lErrors.Text().find("rumpo: standard output is not a console"), std::string::npos)
        << lErrors.Text();
}

// A usage error is its one line and the hint, the command in it typed as
// PowerShell and cmd start the program from its folder.
TEST(WineE2E, AUsageErrorHintsAtTheHelpAsItIsTyped) {
    Run_Options lBad;
    lBad.args = {RUMPO_WINE_RUN, RUMPO_WINE_PREFIX, kBuild + "/rumpo.exe", "--frob"};
    pty::Detached_Result r = pty::Run_Detached(lBad, kWineTimeoutMs);
    EXPECT_TRUE(r.status.Exited_With(2)) << r.status.Describe() << r.err;
    std::string lsErr;
    for (char c : r.err) {
        if (c != '\r') lsErr += c;
    }
    EXPECT_EQ(lsErr, "rumpo: unrecognized argument '--frob'\nTry '.\\rumpo --help'.\n");
    EXPECT_EQ(r.out, "");
}

// A window too small for the game's screens: the game says what it needs
// and what it has, and waits, where Ctrl+C ends it and hands the console
// back. On wine's own console, which is the terminal's size; wine 8 does
// not pass a resize of the terminal on to its console, so the window is
// made larger from inside, by console_state setting the console's buffer
// and window once the message shows.
TEST(WineE2E, ASmallWindowGetsTheMessageAndTheGameWaitsForRoom) {
    struct Case {
        const char* name;
        bool bGrown;
    } const kCases[] = {{"left small, Ctrl+C", false}, {"made 80x25", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Report_File lReport;
        Run_Options o = On_Wine_Console("rumpo.exe", lReport);
        if (c.bGrown) {
            o.args[2] = "trap '' INT; \"$1\" \"$2\" \"$3\" --resize-on needs 80x25 \"$4\" 2>\"$5\"";
        }
        o.columns = 60;
        o.rows = 15;
        Pty_Session s(o);
        ASSERT_TRUE(s.Wait_For_Text("RUMPO needs a window", kWineTimeoutMs)) << s.Screen_Dump() << lReport.All();
        EXPECT_EQ(s.Row_Text(1), "of at least 80 columns") << s.Screen_Dump();
        EXPECT_EQ(s.Row_Text(2), "by 20 rows; this one has") << s.Screen_Dump();
        EXPECT_EQ(s.Row_Text(3), "60 columns by 15 rows.") << s.Screen_Dump();
        if (c.bGrown) {
            ASSERT_TRUE(s.Wait_For_Text("(b.)ルール説明")) << s.Screen_Dump() << lReport.All();
            EXPECT_FALSE(s.Find_Text("RUMPO needs").has_value()) << s.Screen_Dump();
            ASSERT_TRUE(s.Type("a"));
            ASSERT_TRUE(s.Wait_For_Text("秒経過", kQuestionTimeoutMs)) << s.Screen_Dump();
        } else {
            EXPECT_FALSE(s.Find_Text("ＲＵＭＰＯ！！").has_value()) << s.Screen_Dump();
        }
        ASSERT_TRUE(s.Type("x\x03"));
        pty::Exit_Status st = s.Wait_Exit(kWineTimeoutMs);
        EXPECT_TRUE(st.Exited_With(0x3A)) << st.Describe() << s.Screen_Dump() << lReport.All();
        EXPECT_EQ(lReport.State("after"), lReport.State("before")) << lReport.All();
    }
}

// A key typed while wine is still starting the game is the game's: b typed
// at once opens the rules page as soon as the title is up. (The Unix
// terminal echoes it on its main screen before wine's console switches
// echo off; the game cannot prevent that, and it is not checked here.)
TEST(WineE2E, AKeyTypedWhileTheGameStartsIsTheGames) {
    Report_File lReport;
    Pty_Session s(Under_Wine("rumpo.exe", lReport));
    ASSERT_TRUE(s.Type("b"));
    ASSERT_TRUE(s.Wait_For_Text("次へ", kWineTimeoutMs)) << s.Screen_Dump() << lReport.All();
    ASSERT_NO_FATAL_FAILURE(Check_Rules_Box_Corners(s));
    ASSERT_TRUE(s.Type("x"));
    ASSERT_TRUE(s.Wait_For_Text("よろしければ(a)を押してはじめてください")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    ASSERT_TRUE(s.Wait_For([&] { return Playing(s); }, kQuestionTimeoutMs)) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("\x03"));
    pty::Exit_Status st = s.Wait_Exit(kWineTimeoutMs);
    EXPECT_TRUE(st.Exited_With(0x3A)) << st.Describe() << s.Screen_Dump() << lReport.All();
    EXPECT_EQ(lReport.State("after"), lReport.State("before")) << lReport.All();
}

// A control event while the main thread is in the middle of a long write
// (control_event_write.cpp): the write goes out whole, the console is
// handed back once, after it, and the program ends with Windows' status
// (58 under wine). For the window's close the handler returns only after
// that hand-back, if at all before the process ends.
TEST(WineE2E, AControlEventDuringALongWriteEndsAfterItWithTheConsoleHandedBackOnce) {
    for (const char* event : {"c", "b", "close"}) {
        SCOPED_TRACE(event);
        Report_File lReport;
        pty::Temp_File lOut("rumpo-wine-out");
        Run_Options o;
        o.args = {"/bin/bash", "-c",
                  "trap '' INT; set -o pipefail; \"$1\" \"$2\" \"$3\" \"$4\" \"$5\" 2>\"$6\" | cat > \"$7\"",
                  "bash", RUMPO_WINE_RUN, RUMPO_WINE_PREFIX, kBuild + "/console_state.exe",
                  Windows_Path(kBuild + "/control_event_write.exe"), event, lReport.Path(), lOut.Path()};
        Pty_Session s(o);
        pty::Exit_Status st = s.Wait_Exit(kWineTimeoutMs);
        EXPECT_TRUE(st.Exited_With(0x3A)) << st.Describe() << lReport.All();
        std::string lsOut = lOut.Text();
        const std::string kRestore = "\x1b[?1049l";
        size_t liEnd = lsOut.find("end of write");
        ASSERT_NE(liEnd, std::string::npos) << lsOut.size() << " bytes";
        EXPECT_EQ(std::count(lsOut.begin(), lsOut.end(), 'x'), 256 * 8192);
        size_t liRestore = lsOut.find(kRestore);
        ASSERT_NE(liRestore, std::string::npos);
        EXPECT_GT(liRestore, liEnd);
        EXPECT_EQ(lsOut.find(kRestore, liRestore + 1), std::string::npos) << "handed back twice";
        if (std::string(event) == "close") {
            size_t liReturned = lsOut.find("handler returned");
            EXPECT_TRUE(liReturned == std::string::npos || liReturned > liRestore);
        }
        EXPECT_EQ(lReport.State("after"), lReport.State("before")) << lReport.All();
    }
}

// What key_echo has printed: the text of the screen's rows in turn, as one
// line (the codes wrap at the screen's edge), spaces run together.
std::string Echoed(const Pty_Session& s) {
    std::string lsText;
    for (int row = 0; row < s.Rows(); ++row) {
        for (int col = 0; col < s.Columns(); ++col) {
            pty::Cell_Info c = s.Cell(col, row);
            if (c.continuation) continue;
            std::string lsChar = c.chars.empty() ? " " : c.chars;
            if (lsChar == " " && (lsText.empty() || lsText.back() == ' ')) continue;
            lsText += lsChar;
        }
    }
    while (!lsText.empty() && lsText.back() == ' ') lsText.pop_back();
    return lsText;
}

// On the console itself: the title, the play screen, Ctrl+C; the output
// mode (virtual terminal processing switched on for the game) and the
// cursor are handed back as they were.
TEST(WineE2E, OnTheConsoleItselfTheGameDrawsAndHandsTheConsoleBack) {
    Report_File lReport;
    Pty_Session s(On_Wine_Console("rumpo.exe", lReport));
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！", kWineTimeoutMs)) << s.Screen_Dump() << lReport.All();
    ASSERT_TRUE(s.Wait_For_Text("(b.)ルール説明")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    ASSERT_TRUE(s.Wait_For([&] { return s.Row_Text(0).rfind("レベル1", 0) == 0; }, kQuestionTimeoutMs))
        << s.Screen_Dump();
    ASSERT_TRUE(s.Wait_For_Text("秒経過")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("\x03"));
    pty::Exit_Status st = s.Wait_Exit(kWineTimeoutMs);
    EXPECT_TRUE(st.Exited_With(0x3A)) << st.Describe() << s.Screen_Dump() << lReport.All();
    ASSERT_NE(lReport.State("before"), "") << lReport.All();
    EXPECT_EQ(lReport.State("after"), lReport.State("before")) << lReport.All();
}

// A console that takes the virtual terminal mode but never answers the
// width probe does not interpret the game's sequences either (wine's
// windowed console prints them as text): the game ends as on a console
// that refuses the mode, with its message and status 1, and draws no
// screen. Made here on wine's console by a terminal that answers nothing.
TEST(WineE2E, AConsoleThatNeverAnswersTheProbeGetsTheMessageAndNoScreen) {
    Report_File lReport;
    Run_Options o = On_Wine_Console("rumpo.exe", lReport);
    o.answer_reports = false;
    Pty_Session s(o);
    pty::Exit_Status st = s.Wait_Exit(kWineTimeoutMs);
    EXPECT_TRUE(st.Exited_With(1)) << st.Describe() << s.Screen_Dump() << lReport.All();
    EXPECT_NE(lReport.All().find("rumpo: this console does not understand escape sequences "
                                 "(virtual terminal processing)"),
              std::string::npos)
        << lReport.All();
    EXPECT_FALSE(s.Find_Text("ＲＵＭＰＯ！！").has_value()) << s.Screen_Dump();
    EXPECT_FALSE(s.Alt_Screen()) << s.Screen_Dump();
    EXPECT_TRUE(s.Cursor_Visible()) << s.Screen_Dump();
    ASSERT_NE(lReport.State("before"), "") << lReport.All();
    EXPECT_EQ(lReport.State("after"), lReport.State("before")) << lReport.All();
}

// The same in wine's windowed console (wineconsole, on wine's display-less
// driver here), which takes the virtual terminal mode and prints every
// sequence as text: the window shows the message from where the cursor
// stood, and nothing of the sequences written before it.
TEST(WineE2E, WinesWindowedConsoleGetsTheMessageAndNoSequencesAsText) {
    pty::Temp_File lScreen("rumpo-wine-screen");
    Run_Options o;
    o.args = {RUMPO_WINE_RUN, RUMPO_WINE_PREFIX, "wineconsole", Windows_Path(kBuild + "/console_screen.exe"),
              Windows_Path(lScreen.Path()), Windows_Path(kBuild + "/rumpo.exe")};
    pty::Detached_Result r = pty::Run_Detached(o, kWineTimeoutMs);
    EXPECT_TRUE(r.status.ended) << r.status.Describe() << r.err;
    std::istringstream lLines(lScreen.Text());
    std::string lsLine;
    ASSERT_TRUE(std::getline(lLines, lsLine)) << "no screen written\n" << r.out << r.err;
    EXPECT_EQ(lsLine, "exit 1") << lScreen.Text() << r.out << r.err;
    std::getline(lLines, lsLine);  // the cursor
    std::string lsShown;
    while (std::getline(lLines, lsLine)) lsShown += lsLine;  // the message wraps at the window's edge
    EXPECT_EQ(lsShown.rfind("rumpo: this console does not understand escape sequences "
                            "(virtual terminal processing); run the game in Windows Terminal",
                            0),
              0u)
        << lScreen.Text() << r.out << r.err;
    for (const char* lcSeen : {"\x1b", "\u2190", "[?1049", "[6n", "\u2501"}) {
        EXPECT_EQ(lsShown.find(lcSeen), std::string::npos) << lcSeen << " in\n" << lScreen.Text();
    }
}

// The keys as wine's console delivers them from the terminal's sequences,
// read as the game reads them: one code, or the lead and the second code.
TEST(WineE2E, KeysArriveWithTheConsoleCodes) {
    struct Key {
        const char* name;
        const char* bytes;
        const char* codes;
    } const kKeys[] = {
        {"1", "1", "49"},
        {"*", "*", "42"},
        {"-", "-", "45"},
        {"K", "K", "75"},
        {"Enter", "\r", "13"},
        {"Esc", "\x1b", "27"},
        {"Left", "\x1b[D", "224 75"},
        {"Right", "\x1b[C", "224 77"},
        {"Up", "\x1b[A", "224 72"},
        {"Down", "\x1b[B", "224 80"},
        {"Ctrl+Left", "\x1b[1;5D", "224 115"},
        {"Ctrl+Right", "\x1b[1;5C", "224 116"},
        {"Alt+Left", "\x1b[1;3D", "0 155"},
        {"Alt+Right", "\x1b[1;3C", "0 157"},
        {"Home", "\x1b[H", "224 71"},
        {"End", "\x1b[F", "224 79"},
        {"PageUp", "\x1b[5~", "224 73"},
        {"PageDown", "\x1b[6~", "224 81"},
        {"Insert", "\x1b[2~", "224 82"},
        {"Delete", "\x1b[3~", "224 83"},
        {"F1", "\x1bOP", "0 59"},
        {"F10", "\x1b[21~", "0 68"},
        {"F11", "\x1b[23~", "224 133"},
        {"F12", "\x1b[24~", "224 134"},
    };
    Report_File lReport;
    Pty_Session s(Under_Wine("key_echo.exe", lReport));
    ASSERT_TRUE(s.Wait_For_Text("keys:", kWineTimeoutMs)) << s.Screen_Dump() << lReport.All();
    // wine's console switches the terminal to raw input on its own time,
    // after the program's first reads; a key typed before would wait in the
    // terminal's line for an Enter.
    ASSERT_TRUE(s.Wait_For([&] { return Terminal_Raw(s); })) << s.Settings_Now().Describe();
    std::string lsEchoed = "keys:";
    for (const Key& k : kKeys) {
        SCOPED_TRACE(k.name);
        // One key at a time, each once the one before has been read: a lone
        // ESC followed at once by more would be Alt with that key.
        ASSERT_TRUE(s.Type(k.bytes));
        std::string lsExpected = lsEchoed + " " + k.codes;
        EXPECT_TRUE(s.Wait_For([&] { return Echoed(s) == lsExpected; }, 5000))
            << "expected: " << lsExpected << s.Screen_Dump();
        lsEchoed = Echoed(s);  // the next key's codes follow whatever came
    }
    ASSERT_TRUE(s.Type("q"));
    ASSERT_TRUE(s.Wait_For_Text("end")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type(" "));
    pty::Exit_Status st = s.Wait_Exit(kWineTimeoutMs);
    EXPECT_TRUE(st.Exited_With(0)) << st.Describe() << s.Screen_Dump() << lReport.All();
    EXPECT_EQ(lReport.State("after"), lReport.State("before")) << lReport.All();
}

}  // namespace
