// --stats' picture of the keypad, by the built program on a history
// written here: each key's kana mastered, the targets and the rows in play,
// in 80 columns, in block characters and kana or in plain ASCII.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pty_harness.h"

#ifndef RUMPO_BINARY
#error "RUMPO_BINARY must name the built program"
#endif

namespace {

struct Stats_Keypad : testing::Test {
    void Write_History(const std::string& text) {
        mkdir((dir + "/rumpo").c_str(), 0700);
        std::ofstream(dir + "/rumpo/history") << text;
    }
    pty::Detached_Result Stats(const char* lang) {
        pty::Run_Options o;
        o.args = {RUMPO_BINARY, "--stats"};
        o.env = {"XDG_STATE_HOME=" + dir, "TZ=UTC", std::string("LANG=") + lang};
        return pty::Run_Detached(o);
    }
    std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    pty::Temp_Dir temp{"rumpo-stats-keypad"};
    const std::string dir = temp.Path();
};

// あ and か mastered in a version 2 run (five times each, 300 ms a press,
// no extra press); き seen in a version 1 run, which counts once.
const char kHistory[] =
    "2 2026-12-20T00:00:05Z 2 3000 10 10 あ:5:5:1500:5 か:5:5:1500:5\n"
    "1 2026-12-21T00:00:05Z 1 900 3 2 き:3:2:900\n";

TEST_F(Stats_Keypad, KeysWithTheirKanaMasteredInBlocksAndKana) {
    Write_History(kHistory);
    pty::Detached_Result r = Stats("C.UTF-8");
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    std::string out = r.out;
    size_t at = out.find("The keypad: kana mastered on each key");
    ASSERT_NE(at, std::string::npos) << out;
    std::vector<std::string> lines = Lines(out.substr(at));
    ASSERT_GE(lines.size(), 11u) << out;
    const std::string rule = "  +------------------------+------------------------+------------------------+";
    EXPECT_EQ(lines[1], "0.50 s a press, 0.33 s a repeat of the key, 10 % of them slipped)");
    EXPECT_EQ(lines[2], rule);
    EXPECT_EQ(lines[3], "  | 1 あ    █░░░░  1/10    | 2 か    █░░░░  1/5     | 3 さ    ░░░░░  0/5     |");
    EXPECT_EQ(lines[4], "  | 4 た    ░░░░░  0/6     | 5 な    ░░░░░  0/5     | 6 は    ░░░░░  0/5     |");
    EXPECT_EQ(lines[6], "  | * marks ░░░░░  0/2     | 0 わ    ░░░░░  0/4     | - delete               |");
    EXPECT_EQ(lines[7], rule);
    EXPECT_EQ(lines[8], "Rows in play: a, ka");
    EXPECT_EQ(lines[9], "The sa row comes in once these are mastered:");
    EXPECT_EQ(lines[10], "  い う え お き く け こ");
}

TEST_F(Stats_Keypad, PlainAsciiWithinEightyColumnsWhereTheLocaleHasNoKana) {
    Write_History(kHistory);
    pty::Detached_Result r = Stats("C");
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    size_t at = r.out.find("The keypad:");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::vector<std::string> lines = Lines(r.out.substr(at));
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[3], "  | 1 a     #....  1/10    | 2 ka    #....  1/5     | 3 sa    .....  0/5     |");
    EXPECT_EQ(lines[10], "  1 x2 1 x3 1 x4 1 x5 2 x2 2 x3 2 x4 2 x5");
    for (const std::string& line : Lines(r.out)) {
        EXPECT_LE(line.size(), 80u) << line;
        for (char c : line) EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << line;
    }
}

// Every row mastered: all in play, nothing waited for.
TEST_F(Stats_Keypad, EveryKanaMasteredFillsEveryKey) {
    // One run, each of the 58 characters five times at one press each.
    std::string fields;
    const char* kAll[] = {"あ", "い", "う", "え", "お", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "か", "き", "く", "け", "こ",
                          "さ", "し", "す", "せ", "そ", "た", "ち", "つ", "て", "と", "っ", "な", "に", "ぬ", "ね",
                          "の", "は", "ひ", "ふ", "へ", "ほ", "ま", "み", "む", "め", "も", "や", "ゆ", "よ", "ゃ",
                          "ゅ", "ょ", "ら", "り", "る", "れ", "ろ", "わ", "を", "ん", "ー", "゛", "゜"};
    for (const char* k : kAll) fields += std::string(" ") + k + ":5:5:1000:5";
    std::string line = "2 2026-12-20T00:00:05Z 30 58000 290 290" + fields + "\n";
    Write_History(line);
    pty::Detached_Result r = Stats("C.UTF-8");
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    EXPECT_NE(r.out.find("| 1 あ    █████ 10/10    | 2 か    █████  5/5     |"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Rows in play: a, ka, sa, ta, na, ha, ma, ya, ra, wa, small kana and marks\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("comes in once"), std::string::npos);
}

}  // namespace
