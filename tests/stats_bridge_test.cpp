// --stats for a history with flick runs: the bridge from multi-tap to
// flick, each kana typed both ways side by side and the last runs' words
// costed both ways, in both wordings; and nothing of it for a history of
// multi-tap runs alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/message.h"
#include "console/utf8.h"
#include "practice/stats.h"
#include "practice/stats_bridge.h"
#include "practice/stats_keypad.h"
#include "tests/fake_console.h"
#include "tests/message_capture.h"
#include "tests/time_zone.h"

namespace {

// A multi-tap run of two questions with か and さ twice each, and a flick
// run of one with か゛ (か once, by a flick, and its sign).
const std::string kTwoWays =
    "2 2026-12-20T09:15:00Z 2 6000 10 8 か:6:4:4000:2 さ:4:4:2000:2\n"
    "2 2026-12-21T10:00:00Z 1 1500 4 3 か:2:1:1000:1 ゛:2:2:500:1 flick\n";

struct Stats_Bridge : testing::Test {
    void SetUp() override {
        fake::Start();
        Messages_Attach(&kCaptureMessages);
        Set_Time_Zone("UTC0");
    }
    void TearDown() override { Messages_Attach(nullptr); }

    std::vector<std::string> Print(const std::string& history, Stats_Language language) {
        gCaptured = Captured_Messages{};
        fake::Set_Store_Bytes("history", history);
        EXPECT_EQ(Print_Stats(language), 0);
        std::vector<std::string> lines;
        std::istringstream in(gCaptured.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The lines after the one that is title, up to the next empty one.
    static std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& title) {
        std::vector<std::string> section;
        bool in = false;
        for (const std::string& line : lines) {
            if (in && line.empty()) break;
            if (in) section.push_back(line);
            if (line == title) in = true;
        }
        return section;
    }

    static bool Has(const std::vector<std::string>& lines, const char* pattern) {
        std::regex re(pattern);
        for (const std::string& line : lines) {
            if (std::regex_search(line, re)) return true;
        }
        return false;
    }
};

TEST_F(Stats_Bridge, EachKanaTypedBothWaysSideBySideAndTheLastRunsBothWays) {
    std::vector<std::string> lines = Print(kTwoWays, STATS_ENGLISH);
    EXPECT_TRUE(Has(lines, "^Multi-tap and flick: each kana typed both ways, seconds a kana$")) << gCaptured.out;
    EXPECT_TRUE(Has(lines, "^  char +multi-tap +flick$")) << gCaptured.out;
    // か: 4 s over two by multi-tap, 1 s over one by flick; さ and ゛ were
    // typed one way only.
    const std::vector<std::string> kana = Section(lines, "Multi-tap and flick: each kana typed both ways, seconds a kana");
    EXPECT_EQ(kana, (std::vector<std::string>{"  char  multi-tap      flick", "  か         2.00       1.00"})) << gCaptured.out;
    // The multi-tap run: 10 presses, 8 the fewest, and its words by flick
    // 6 (four kana and two Enters). The flick run: 4 gestures, 3 the
    // fewest, and by multi-tap 3 at least (か once, ゛ once, Enter).
    EXPECT_TRUE(Has(lines, "^  date +typed by +made +presses +gestures$")) << gCaptured.out;
    EXPECT_TRUE(Has(lines, "^  2026-12-20 09:15 +multi-tap +10 +8 +6$")) << gCaptured.out;
    EXPECT_TRUE(Has(lines, "^  2026-12-21 10:00 +flick +4 +3\\+ +3$")) << gCaptured.out;

    lines = Print(kTwoWays, STATS_JAPANESE);
    EXPECT_TRUE(Has(lines, "^トグルとフリック：両方で打った字（1字の秒）$")) << gCaptured.out;
    EXPECT_TRUE(Has(lines, "^ か +2\\.00 +1\\.00$")) << gCaptured.out;
    EXPECT_TRUE(Has(lines, "^ 12-21 10:00 +フリック +4 +3\\+ +3$")) << gCaptured.out;
    // A phone's 44 cells: kana and full-width forms two, ASCII one.
    for (const std::string& line : lines) {
        int cells = 0;
        size_t i = 0;
        while (i < line.size()) {
            long cp = Utf8_Next(line.data(), line.size(), i);
            cells += cp < 0x80 || (cp >= 0x2580 && cp <= 0x259F) ? 1 : 2;
        }
        EXPECT_LE(cells, 44) << line;
    }
}

TEST_F(Stats_Bridge, AHistoryOfMultiTapAloneHasNoBridge) {
    std::vector<std::string> lines = Print(kTwoWays.substr(0, kTwoWays.find('\n') + 1), STATS_ENGLISH);
    EXPECT_TRUE(Has(lines, "^The last run$")) << gCaptured.out;
    EXPECT_FALSE(Has(lines, "flick")) << gCaptured.out;
    // A flick run with no kana typed by multi-tap: said so.
    lines = Print(kTwoWays.substr(kTwoWays.find('\n') + 1), STATS_ENGLISH);
    EXPECT_TRUE(Has(lines, "^  \\(no kana typed both ways yet\\)$")) << gCaptured.out;
    EXPECT_TRUE(Has(lines, "^  2026-12-21 10:00 +flick +4 +3\\+ +3$")) << gCaptured.out;
}

}  // namespace
