// The console layer on a real (pseudo-)terminal: console_demo draws
// Shift_JIS texts and shows the key codes it reads; libvterm shows what a
// UTF-8 terminal that draws ambiguous-width characters one column wide
// would display.
//
// Screen positions here are the terminal's, 0-based: Move_Cursor(c, r)
// with c, r >= 1 lands on column c-1, row r-1.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pty_harness.h"

namespace {

using pty::Position;
using pty::Pty_Session;
using pty::Run_Options;

const char* const kDemo = RUMPO_CONSOLE_DEMO;
const char* const kMainScreenText = "main screen text";

// The demo started from a shell that first writes on the main screen, so
// that a test can see that screen come back after the run.
Run_Options Demo(const std::string& mode = "") {
    Run_Options o;
    o.args = {"/bin/sh", "-c", std::string("printf '") + kMainScreenText + "'; exec \"$0\" \"$@\"", kDemo};
    if (!mode.empty()) o.args.push_back(mode);
    return o;
}

// What the demo shows in its key line (row 9): "keys N: c1 c2 ...", the
// number of codes read so far and the last of them.
struct Key_Line {
    int count = 0;
    std::vector<int> codes;
};

Key_Line Keys_Shown(const Pty_Session& s) {
    Key_Line k;
    std::string row = s.Row_Text(9);
    if (row.rfind("keys ", 0) != 0) return k;
    std::istringstream in(row.substr(5));
    char colon;
    in >> k.count >> colon;
    for (int c; in >> c;) k.codes.push_back(c);
    return k;
}

std::string Codes(const std::vector<int>& codes) {
    std::string s;
    for (int c : codes) s += " " + std::to_string(c);
    return s;
}

// Types one key and returns the codes the demo read for it. The key is
// followed by the letter z as an end mark, so that whatever the demo reads
// (codes nobody typed included) is attributed to the key that brought it
// out, and the next key starts afresh.
class Key_Typist {
public:
    explicit Key_Typist(Pty_Session& s) : s_(s) {}

    std::vector<int> Codes_For(const std::string& bytes) {
        if (!s_.Type(bytes + "z")) return {-1};
        s_.Wait_For([&] {
            Key_Line k = Keys_Shown(s_);
            return k.count > seen_ && !k.codes.empty() && k.codes.back() == kEndMark;
        });
        Key_Line k = Keys_Shown(s_);
        if (k.count <= seen_ || k.codes.empty() || k.codes.back() != kEndMark) return {-1};
        size_t n = static_cast<size_t>(k.count - seen_);
        seen_ = k.count;
        std::vector<int> got;
        if (n > k.codes.size()) got.push_back(-1);  // more than the line shows
        n = std::min(n, k.codes.size());
        got.insert(got.end(), k.codes.end() - static_cast<long>(n), k.codes.end() - 1);
        return got;
    }

private:
    static constexpr int kEndMark = 'z';
    Pty_Session& s_;
    int seen_ = 0;
};

class ConsoleE2E : public ::testing::Test {
protected:
    // Runs the demo and waits until it reads keys.
    void Start(const Run_Options& o, const char* ready = "ready") {
        session_.reset(new Pty_Session(o));
        ASSERT_TRUE(session_->Wait_For_Text(ready)) << session_->Screen_Dump();
    }
    Pty_Session& S() { return *session_; }

    std::unique_ptr<Pty_Session> session_;
};

TEST_F(ConsoleE2E, ShiftJisTextAppearsInTheColumnsTheGameCounted) {
    Start(Demo());
    struct Expected {
        const char* chars;  // UTF-8
        int column;
        int row;
        int width;          // as libvterm draws it
    } cells[] = {
        {"c", 0, 0, 1},
        // ひらがなA at (10,3)
        {"ひ", 9, 2, 2}, {"ら", 11, 2, 2}, {"が", 13, 2, 2}, {"な", 15, 2, 2}, {"A", 17, 2, 1},
        // せいか～い！| at (3,4): the wave dash of code page 932 is U+FF5E
        {"せ", 2, 3, 2}, {"い", 4, 3, 2}, {"か", 6, 3, 2}, {"\uFF5E", 8, 3, 2},
        {"い", 10, 3, 2}, {"\uFF01", 12, 3, 2}, {"|", 14, 3, 1},
        // 1－2 at (3,5): the full-width minus is U+FF0D
        {"1", 2, 4, 1}, {"\uFF0D", 3, 4, 2}, {"2", 5, 4, 1},
        // ※a←b→c at (3,6): ambiguous characters, drawn one column wide,
        // still take the two columns the game counted
        {"※", 2, 5, 1}, {"a", 4, 5, 1}, {"←", 5, 5, 1}, {"b", 7, 5, 1}, {"→", 8, 5, 1}, {"c", 10, 5, 1},
    };
    for (const Expected& e : cells) {
        pty::Cell_Info c = S().Cell(e.column, e.row);
        EXPECT_EQ(c.chars, e.chars) << "column " << e.column << ", row " << e.row << S().Screen_Dump();
        EXPECT_EQ(c.width, e.width) << e.chars;
        if (e.width == 2) {
            EXPECT_TRUE(S().Cell(e.column + 1, e.row).continuation) << e.chars;
        }
    }
    EXPECT_EQ(S().Row_Text(0), "console demo");
    EXPECT_EQ(S().Row_Text(2), "         ひらがなA");
    EXPECT_EQ(S().Row_Text(3), "  せいか～い！|");
    EXPECT_FALSE(S().Find_Text("\uFFFD")) << "bytes that were no UTF-8" << S().Screen_Dump();
}

TEST_F(ConsoleE2E, BoxOfAmbiguousWidthCharactersStaysAligned) {
    Start(Demo());
    // Rows 6..8 from column 2: ┏━━━━━━┓#, ┃  ねこ  OK  ┃#, ┗━━━━━━┛#. Every
    // box character takes two columns: corners and bars at 2 and 16, '#' at 18.
    const int kTop = 6, kLeft = 2, kRight = 16, kAfter = 18;
    const char* left[] = {"┏", "┃", "┗"};
    const char* right[] = {"┓", "┃", "┛"};
    for (int i = 0; i < 3; ++i) {
        int row = kTop + i;
        EXPECT_EQ(S().Cell(kLeft, row).chars, left[i]) << "row " << row << S().Screen_Dump();
        EXPECT_EQ(S().Cell(kLeft, row).width, 1) << "libvterm draws it one column wide";
        EXPECT_EQ(S().Cell(kRight, row).chars, right[i]) << "row " << row << S().Screen_Dump();
        EXPECT_EQ(S().Cell(kAfter, row).chars, "#") << "row " << row << S().Screen_Dump();
    }
    // The rules run from the left corner to the right one without a gap.
    for (int row : {kTop, kTop + 2}) {
        for (int col = kLeft + 1; col < kRight; ++col) {
            EXPECT_EQ(S().Cell(col, row).chars, "━") << "column " << col << ", row " << row << S().Screen_Dump();
        }
    }
    EXPECT_EQ(S().Find_Text("ねこ"), (Position{6, kTop + 1})) << S().Screen_Dump();
    EXPECT_EQ(S().Find_Text("OK"), (Position{12, kTop + 1}));
}

TEST_F(ConsoleE2E, BoldColourAndResetReachTheTerminal) {
    Start(Demo());
    // あか after Set_Color(0), Set_Color(3); ふつう after Set_Color(8).
    for (int col : {0, 2}) {
        pty::Cell_Info c = S().Cell(col, 11);
        EXPECT_TRUE(c.fg == 1 || c.fg == 9) << "red, plain or bright: " << c.fg << " at " << col << S().Screen_Dump();
        EXPECT_TRUE(c.bold) << col;
    }
    EXPECT_EQ(S().Cell(0, 11).chars, "あ");
    pty::Cell_Info normal = S().Cell(5, 11);
    EXPECT_EQ(normal.chars, "ふ") << S().Screen_Dump();
    EXPECT_EQ(normal.fg, -1);
    EXPECT_FALSE(normal.bold);
    EXPECT_EQ(S().Cell(4, 11).fg, -1) << "the space after the reset";
}

TEST_F(ConsoleE2E, TerminalKeySequencesArriveAsConsoleKeyCodes) {
    Start(Demo());
    struct Key {
        const char* name;
        const char* bytes;
        std::vector<int> codes;
    } keys[] = {
        {"digit", "5", {53}},
        {"star", "*", {42}},
        {"minus", "-", {45}},
        {"Enter", "\r", {13}},
        {"K", "K", {75}},
        {"M", "M", {77}},
        {"Left", "\033[D", {224, 75}},
        {"Right", "\033[C", {224, 77}},
        {"Up", "\033[A", {224, 72}},
        {"Down", "\033[B", {224, 80}},
        {"Left, application mode", "\033OD", {224, 75}},
        {"Right, application mode", "\033OC", {224, 77}},
        {"Shift+Left", "\033[1;2D", {224, 75}},
        {"Ctrl+Left", "\033[1;5D", {224, 115}},
        {"Ctrl+Right", "\033[1;5C", {224, 116}},
        {"Alt+Left", "\033[1;3D", {0, 155}},
        {"Alt+Right", "\033[1;3C", {0, 157}},
        {"F1", "\033OP", {0, 59}},
        {"F10", "\033[21~", {0, 68}},
        {"F11", "\033[23~", {224, 133}},
        {"F12", "\033[24~", {224, 134}},
        {"keypad 0, application mode", "\033Op", {48}},
        {"keypad 9, application mode", "\033Oy", {57}},
        {"keypad *, application mode", "\033Oj", {42}},
        {"keypad -, application mode", "\033Om", {45}},
        {"keypad Enter, application mode", "\033OM", {13}},
        {"Ctrl+C inside a blocked read", "\003", {3}},
        {"a digit after all that", "0", {48}},
    };
    Key_Typist typist(S());
    for (const Key& k : keys) {
        std::vector<int> got = typist.Codes_For(k.bytes);
        EXPECT_EQ(got, k.codes) << k.name << ": got" << Codes(got) << S().Screen_Dump();
    }
    EXPECT_TRUE(S().Alive()) << "Ctrl+C while blocked is a key, not an interrupt";
}

TEST_F(ConsoleE2E, QueryCursorReadsTheTerminalsReport) {
    Start(Demo());
    // 'p': Move_Cursor(12, 18) and then Query_Cursor; the terminal reports
    // the column and row it was sent. Typed alone: Query_Cursor takes the
    // next eight codes, so a key typed behind it would be read as part of
    // the report.
    ASSERT_TRUE(S().Type("p"));
    EXPECT_TRUE(S().Wait_For_Text("pos 12 18")) << S().Screen_Dump();
    // The report's bytes were not handed out as keys.
    Key_Typist typist(S());
    EXPECT_EQ(typist.Codes_For("5"), (std::vector<int>{112, 53})) << S().Screen_Dump();
}

TEST_F(ConsoleE2E, PollingModeTicksAndReadsKeys) {
    Start(Demo("clock"), "ready clock");
    EXPECT_TRUE(S().Wait_For_Text("tick 1")) << S().Screen_Dump();
    Key_Typist typist(S());
    EXPECT_EQ(typist.Codes_For("7"), (std::vector<int>{55})) << S().Screen_Dump();
    EXPECT_EQ(typist.Codes_For("\033[D"), (std::vector<int>{224, 75})) << S().Screen_Dump();
    EXPECT_EQ(typist.Codes_For("\033OM"), (std::vector<int>{13})) << S().Screen_Dump();
    EXPECT_TRUE(S().Wait_For_Text("tick 2")) << S().Screen_Dump();
}

// Every way out hands the terminal back as it was found: the same settings,
// the cursor shown, the main screen with its text back.
TEST_F(ConsoleE2E, EveryEndingHandsTheTerminalBack) {
    enum Action { TYPE, SIGNAL };
    struct Case {
        const char* name;
        const char* mode;
        const char* ready;
        bool cursor_shown_while_running;
        Action action;
        const char* typed;
        int sig;
        bool exits;        // else killed by sig
    } cases[] = {
        {"q while blocked", "", "ready", true, TYPE, "q", 0, true},
        {"q while polling", "clock", "ready clock", false, TYPE, "q", 0, true},
        {"Ctrl+C while polling", "clock", "ready clock", false, TYPE, "\003", SIGINT, false},
        {"SIGTERM while blocked", "", "ready", true, SIGNAL, "", SIGTERM, false},
        {"SIGTERM while polling", "clock", "ready clock", false, SIGNAL, "", SIGTERM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Demo(c.mode), c.ready);
        EXPECT_TRUE(S().Alt_Screen()) << S().Screen_Dump();
        EXPECT_EQ(S().Cursor_Visible(), c.cursor_shown_while_running);
        EXPECT_FALSE(S().Find_Text(kMainScreenText));
        EXPECT_NE(S().Settings_Now(), S().Settings_Before()) << "raw input while running";

        if (c.action == TYPE) {
            ASSERT_TRUE(S().Type(c.typed));
        } else {
            S().Kill(c.sig);
        }
        pty::Exit_Status st = S().Wait_Exit();
        EXPECT_TRUE(c.exits ? st.Exited_With(0) : st.Killed_By(c.sig)) << st.Describe() << S().Screen_Dump();

        EXPECT_EQ(S().Settings_Now(), S().Settings_Before());
        EXPECT_TRUE(S().Cursor_Visible()) << S().Screen_Dump();
        EXPECT_FALSE(S().Alt_Screen());
        EXPECT_EQ(S().Find_Text(kMainScreenText), (Position{0, 0})) << S().Screen_Dump();
        EXPECT_FALSE(S().Find_Text("console demo"));
        session_.reset();
    }
}

TEST_F(ConsoleE2E, RunsOnATerminalThatNeverAnswersReports) {
    Run_Options o = Demo();
    o.answer_reports = false;
    Start(o);
    EXPECT_TRUE(S().Find_Text("せいか～い！")) << S().Screen_Dump();
    Key_Typist typist(S());
    EXPECT_EQ(typist.Codes_For("\033[C"), (std::vector<int>{224, 77})) << S().Screen_Dump();
    ASSERT_TRUE(S().Type("q"));
    EXPECT_TRUE(S().Wait_Exit().Exited_With(0)) << S().Screen_Dump();
    EXPECT_EQ(S().Settings_Now(), S().Settings_Before());
    EXPECT_FALSE(S().Raw_Replies().empty()) << "it did ask";
}

TEST(ConsoleWithoutTerminal, ExitsAtOnceWithAMessage) {
    pty::Detached_Result r = pty::Run_Detached(Run_Options{{kDemo}, {}});
    ASSERT_TRUE(r.status.ended) << "it waited for a terminal that is not there";
    EXPECT_TRUE(r.status.exited) << r.status.Describe();
    EXPECT_NE(r.status.code, 0);
    EXPECT_FALSE(r.err.empty()) << "no message";
    EXPECT_EQ(r.out, "") << "nothing drawn without a terminal";
}

}  // namespace
