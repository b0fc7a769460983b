// --stats' printer in-process, in both its wordings: over the store in
// memory and messages caught as UTF-8, so that every line can be held
// against what a terminal (English, 80 columns) or a phone (Japanese, 44)
// has room for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "console/message.h"
#include "console/utf8.h"
#include "practice/stats.h"
#include "practice/stats_keypad.h"
#include "tests/fake_console.h"
#include "tests/message_capture.h"
#include "tests/time_zone.h"

namespace {

// A run of the history: questions, milliseconds, presses and shortest,
// all of them on one character.
std::string Run_Line(const char* when, int questions, int ms, int presses, int shortest,
                     const char* kana = "か") {
    return std::string("1 ") + when + " " + std::to_string(questions) + " " + std::to_string(ms) + " " +
           std::to_string(presses) + " " + std::to_string(shortest) + " " + kana + ":" +
           std::to_string(presses) + ":" + std::to_string(shortest) + ":" + std::to_string(ms) + "\n";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The cells a terminal gives a line, by this test's own reckoning: ASCII
// and the block characters one, kana, kanji and full-width forms two.
// Anything else (a character of ambiguous width, which terminals draw one
// way or the other) is -1.
int Cells(const std::string& line) {
    int cells = 0;
    size_t i = 0;
    while (i < line.size()) {
        long cp = Utf8_Next(line.data(), line.size(), i);
        if (cp < 0) return -1;
        if (cp < 0x80 || (cp >= 0x2580 && cp <= 0x259F)) {
            cells += 1;
        } else if ((cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
                   (cp >= 0xFF01 && cp <= 0xFF60)) {
            cells += 2;
        } else {
            return -1;
        }
    }
    return cells;
}

struct Stats_Print : testing::Test {
    void SetUp() override {
        fake::Start();
        gCaptured = Captured_Messages{};
        Messages_Attach(&kCaptureMessages);
        // Dates as the history has them, in UTC.
        Set_Time_Zone("UTC0");
    }
    void TearDown() override { Messages_Attach(nullptr); }

    int Print(const std::string& history, Stats_Language language) {
        gCaptured = Captured_Messages{};
        if (!history.empty()) fake::Set_Store_Bytes("history", history);
        return Print_Stats(language);
    }
};

const std::string kThreeRuns = Run_Line("2026-12-20T09:15:00Z", 5, 41000, 61, 52) +
                               Run_Line("2026-12-21T10:00:00Z", 10, 50000, 120, 100, "ひ") +
                               Run_Line("2026-12-22T00:00:00Z", 2, 5200, 20, 18);

// More runs than a phone's chart has columns for.
std::string Forty_Runs() {
    std::string text;
    for (int day = 1; day <= 40; ++day) {
        char when[32];
        std::snprintf(when, sizeof when, "2027-01-%02dT08:00:00Z", day <= 31 ? day : 31);
        text += Run_Line(when, 3, 1000 * day, 12, 10);
    }
    return text;
}

// The Japanese wording, line by line where it matters, and every line of it
// within a phone's 44 cells (the store's location aside: it is the user's
// own file name in a terminal) in characters of a known width.
TEST_F(Stats_Print, JapaneseFitsAPhone) {
    struct Case {
        const char* name;
        std::string history;
        std::vector<std::string> lines;  // each must be a line of the output, in this order
    } const cases[] = {
        {"empty history",
         "",
         {"まだ練習の記録がありません。", "練習モードで遊ぶと、ここに記録が出ます。", "（記録の場所：memory:history）"}},
        {"one run of one question",
         Run_Line("2026-12-20T09:15:00Z", 1, 3000, 4, 4),
         {"練習の記録：1回、答えた問題 1問", "（memory:history）", "最近の1回",
          " 日時             問題  秒/問 押数/最短 効率", " 2026-12-20 09:15  1問  3.0秒       4/4 100%",
          // 3 s of a chart to 5 s: 38 of 64 eighths, four rows and six
          // eighths of the fifth.
          "     5秒 |", "         |▆▆", "         |██", "     0秒 |██", "         +---", "    100% |██",
          " 文字 キー    余分な押し 押した数     秒", " か   2を1回          +0        4    3.0",
          "  | 1 あ       | 2 か       | 3 さ       |", "  | ░░░░░ 0/10 | ░░░░░ 0/5  | ░░░░░ 0/5  |",
          "  | * ゛゜     | 0 わ       | - 削除     |", "練習中の行：あ行、か行",
          "さ行が加わるまでに習得するかな："}},
        {"several runs",
         kThreeRuns,
         {"練習の記録：3回、答えた問題 17問", "最近の3回", " 2026-12-20 09:15  5問  8.2秒     61/52  85%",
          " 2026-12-21 10:00 10問  5.0秒   120/100  83%", " 2026-12-22 00:00  2問  2.6秒     20/18  90%",
          // 8.2 s of 10 is 52 eighths: six rows and half the seventh.
          "    10秒 |", "         |▄▄", "     0秒 |██ ██ ██", "         +---------",
          " ひ   6を2回         +20      120   50.0", " か   2を1回         +11       81   46.2"}},
        // The chart takes the last thirty, one cell each, no gap.
        {"more runs than the chart's columns",
         Forty_Runs(),
         {"練習の記録：40回、答えた問題 120問", "最近の10回", "         +" + std::string(30, '-')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Print(c.history, STATS_JAPANESE), 0);
        EXPECT_EQ(gCaptured.err, "");
        std::vector<std::string> lines = Lines(gCaptured.out);
        size_t at = 0;
        for (const std::string& want : c.lines) {
            size_t found = at;
            while (found < lines.size() && lines[found] != want) ++found;
            ASSERT_LT(found, lines.size()) << "no line \"" << want << "\" after line " << at << " in:\n"
                                           << gCaptured.out;
            at = found + 1;
        }
        for (const std::string& line : lines) {
            if (line.find("memory:history") != std::string::npos) continue;
            int cells = Cells(line);
            EXPECT_GE(cells, 0) << "a character of unknown width in: " << line;
            EXPECT_LE(cells, 44) << line;
        }
        // A player in the page has no command line: the way to a record is
        // the practice mode.
        EXPECT_EQ(gCaptured.out.find("--practice"), std::string::npos);
    }
}

// A report asked for again in the same program (the page's stats view,
// opened twice beside one game) reads the history afresh: each run counts
// once, and the keypad's picture is the first report's.
TEST_F(Stats_Print, ASecondReportIsTheFirstOnesAgain) {
    // あ seen three times, quick and without a press too many: two short of
    // mastered, which the same runs counted twice would make it.
    std::string three_quick;
    for (const char* when : {"2026-12-20T09:15:00Z", "2026-12-21T09:15:00Z", "2026-12-22T09:15:00Z"}) {
        three_quick += Run_Line(when, 1, 300, 1, 1, "あ");
    }
    for (const std::string& history : {three_quick, kThreeRuns, Forty_Runs()}) {
        for (Stats_Language language : {STATS_ENGLISH, STATS_JAPANESE}) {
            ASSERT_EQ(Print(history, language), 0);
            const std::string first = gCaptured.out;
            ASSERT_EQ(Print(history, language), 0);
            EXPECT_EQ(gCaptured.out, first);
        }
    }
}

// Before the first run the English report says how to make one, with the
// program named as this platform's shell starts it: on Windows from its
// folder, where PowerShell runs it only with .\ in front.
TEST_F(Stats_Print, EmptyHistoryNamesTheCommandToType) {
#ifdef _WIN32
    const std::string kCommand = ".\\rumpo";
#else
    const std::string kCommand = "rumpo";
#endif
    EXPECT_EQ(Print("", STATS_ENGLISH), 0);
    EXPECT_EQ(gCaptured.out, "No practice runs recorded yet (memory:history).\nRun " + kCommand +
                                 " --practice to make one.\n");
    EXPECT_EQ(gCaptured.err, "");
}

// Counts in English are singular for one and plural otherwise; Japanese
// has counters (回, 問, 行) and no plural.
TEST_F(Stats_Print, CountsForOneAndMany) {
    const std::string bad = "rubbish\n";
    struct Case {
        const char* name;
        std::string history;
        Stats_Language language;
        const char* first;  // the output's first line
        const char* last;   // the table's title
        const char* err;
    } const cases[] = {
        {"one run, one question", Run_Line("2026-12-20T09:15:00Z", 1, 1000, 2, 2), STATS_ENGLISH,
         "Practice history: 1 run, 1 question answered", "The last run", ""},
        {"one run, two questions", Run_Line("2026-12-20T09:15:00Z", 2, 1000, 2, 2), STATS_ENGLISH,
         "Practice history: 1 run, 2 questions answered", "The last run", ""},
        {"two runs, one line skipped",
         Run_Line("2026-12-20T09:15:00Z", 1, 1000, 2, 2) + bad + Run_Line("2026-12-21T09:15:00Z", 1, 1000, 2, 2),
         STATS_ENGLISH, "Practice history: 2 runs, 2 questions answered", "The last 2 runs",
         "rumpo: memory:history: skipped 1 line that is no practice record\n"},
        {"two lines skipped", Run_Line("2026-12-20T09:15:00Z", 3, 1000, 2, 2) + bad + bad, STATS_ENGLISH,
         "Practice history: 1 run, 3 questions answered", "The last run",
         "rumpo: memory:history: skipped 2 lines that are no practice record\n"},
        {"Japanese, one of each", Run_Line("2026-12-20T09:15:00Z", 1, 1000, 2, 2) + bad, STATS_JAPANESE,
         "練習の記録：1回、答えた問題 1問", "最近の1回",
         "rumpo: memory:history: 練習の記録でない1行を読み飛ばしました\n"},
        {"Japanese, many of each", kThreeRuns + bad + bad, STATS_JAPANESE, "練習の記録：3回、答えた問題 17問",
         "最近の3回", "rumpo: memory:history: 練習の記録でない2行を読み飛ばしました\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Print(c.history, c.language), 0);
        std::vector<std::string> lines = Lines(gCaptured.out);
        ASSERT_GE(lines.size(), 4u) << gCaptured.out;
        EXPECT_EQ(lines[0], c.first);
        EXPECT_EQ(lines[3], c.last);
        EXPECT_EQ(gCaptured.err, c.err);
    }
}

// Both wordings are one printer: the same figures in the same order, in
// English within 80 columns.
TEST_F(Stats_Print, EnglishKeepsItsTerminalWidth) {
    EXPECT_EQ(Print(Forty_Runs(), STATS_ENGLISH), 0);
    EXPECT_NE(gCaptured.out.find("The last 10 runs\n"), std::string::npos);
    EXPECT_NE(gCaptured.out.find("           +" + std::string(40, '-') + "\n"), std::string::npos)
        << gCaptured.out;
    for (const std::string& line : Lines(gCaptured.out)) {
        EXPECT_GE(Cells(line), 0) << line;
        EXPECT_LE(Cells(line), 80) << line;
    }
}

// The right end of each word of a line (a run of anything but spaces), in
// cells from the line's start.
std::vector<int> Word_Ends(const std::string& line) {
    std::vector<int> ends;
    int cells = 0;
    bool in_word = false;
    size_t i = 0;
    while (i < line.size()) {
        size_t start = i;
        long cp = Utf8_Next(line.data(), line.size(), i);
        if (cp < 0) return {};
        if (cp == ' ' && in_word) ends.push_back(cells);
        in_word = cp != ' ';
        cells += Cells(line.substr(start, i - start));
    }
    if (in_word) ends.push_back(cells);
    return ends;
}

// The table whose heading starts with heading_start: its heading, then its
// rows up to the empty line after them.
std::vector<std::string> Table(const std::vector<std::string>& lines, const std::string& heading_start) {
    std::vector<std::string> table;
    for (const std::string& line : lines) {
        if (table.empty() && line.compare(0, heading_start.size(), heading_start) != 0) continue;
        if (!table.empty() && line.empty()) break;
        table.push_back(line);
    }
    return table;
}

// Each table keeps its columns in line whatever figures a history holds: a
// forged or damaged line may give figures as long as a record takes (a
// line with fewer presses than the fewest is no record at all, see
// history_test). Every row ends where its heading does, and
// the right end of each right-hand column's heading is the end of a word
// in every row. Figures that a long practice run really has (an hour a
// question) still fit a phone.
TEST_F(Stats_Print, ColumnsStayInLineWhateverTheHistoryHolds) {
    const std::string kHuge = "1000000000";
    // A record is taken when its sums agree, whatever they say.
    auto Forged = [](const char* when, const std::string& questions, const std::string& ms,
                     const std::string& presses, const std::string& shortest) {
        return std::string("1 ") + when + " " + questions + " " + ms + " " + presses + " " + shortest + " か:" +
               presses + ":" + shortest + ":" + ms + "\n";
    };
    struct Case {
        const char* name;
        std::string history;
        const char* english_cell;   // what the first run's row shows in English, or ""
        const char* japanese_cell;  // and in Japanese
        bool fits;                     // every line within the wording's width
    } const cases[] = {
        {"every figure at its largest",
         Forged("2026-12-20T09:15:00Z", "1", kHuge, kHuge, kHuge) +
             Forged("2026-12-20T09:16:00Z", "30", kHuge, kHuge, "1") + Run_Line("2026-12-21T09:15:00Z", 5, 41000, 61, 52),
         "100 %", "100%", false},
        {"an hour a question", Run_Line("2026-12-20T09:15:00Z", 1, 3600000, 4, 4) + kThreeRuns, "3600.0",
         "3600秒", true},
    };
    for (const Case& c : cases) {
        for (Stats_Language language : {STATS_ENGLISH, STATS_JAPANESE}) {
            const bool english = language == STATS_ENGLISH;
            SCOPED_TRACE(std::string(c.name) + (english ? ", English" : ", Japanese"));
            ASSERT_EQ(Print(c.history, language), 0);
            EXPECT_EQ(gCaptured.err, "");
            std::vector<std::string> lines = Lines(gCaptured.out);
            const struct {
                const char* heading;
                size_t right;  // the columns that keep to the right
            } kTables[] = {{english ? "  date " : " 日時 ", 4}, {english ? "  char " : " 文字 ", 3}};
            for (const auto& t : kTables) {
                std::vector<std::string> table = Table(lines, t.heading);
                ASSERT_GE(table.size(), 2u) << "no table under \"" << t.heading << "\" in:\n" << gCaptured.out;
                std::vector<int> heading_ends = Word_Ends(table[0]);
                ASSERT_GE(heading_ends.size(), t.right);
                for (size_t r = 1; r < table.size(); ++r) {
                    SCOPED_TRACE(table[r]);
                    EXPECT_EQ(Cells(table[r]), Cells(table[0])) << "the row ends elsewhere than:\n" << table[0];
                    std::vector<int> row_ends = Word_Ends(table[r]);
                    for (size_t k = heading_ends.size() - t.right; k < heading_ends.size(); ++k) {
                        EXPECT_NE(std::find(row_ends.begin(), row_ends.end(), heading_ends[k]), row_ends.end())
                            << "no figure ends in cell " << heading_ends[k] << " under:\n" << table[0];
                    }
                }
            }
            // Each chart's axis stands in one column, its labels however
            // wide.
            for (const char* title : {english ? "Mean seconds per question" : "1問あたりの平均秒数",
                                      english ? "Efficiency (" : "効率（"}) {
                SCOPED_TRACE(title);
                size_t at = 0;
                while (at < lines.size() && lines[at].compare(0, std::strlen(title), title) != 0) ++at;
                ASSERT_LT(at + 9, lines.size()) << gCaptured.out;
                std::vector<int> axes;
                for (size_t i = at + 1; i <= at + 9; ++i) {
                    size_t axis = lines[i].find(i < at + 9 ? " |" : " +");
                    ASSERT_NE(axis, std::string::npos) << lines[i];
                    axes.push_back(Cells(lines[i].substr(0, axis)));
                }
                EXPECT_EQ(std::count(axes.begin(), axes.end(), axes[0]), 9) << gCaptured.out;
            }
            std::vector<std::string> runs = Table(lines, kTables[0].heading);
            ASSERT_GE(runs.size(), 2u);
            EXPECT_NE(runs[1].find(english ? c.english_cell : c.japanese_cell), std::string::npos) << runs[1];
            if (c.fits) {
                for (const std::string& line : lines) {
                    if (line.find("memory:history") != std::string::npos) continue;
                    EXPECT_LE(Cells(line), english ? 80 : 44) << line;
                }
            }
        }
    }
}

// A store that cannot be read fails either way, with the store's reason.
// The kana ranked by their distance from mastery, not by totals: き slow
// (capped at twice the target), あ with one slip in five, か quick and
// clean, each with its time a press and its slips against the target.
TEST_F(Stats_Print, KanaAreRankedByTheirDistanceFromMastery) {
    const std::string history =
        "3 2026-12-20T00:00:05Z 5 17500 22 20 0 500 か:5:5:1000:5:0:5:0 き:10:10:15000:5:0:10:5 "
        "あ:7:5:1500:5:1:7:2\n";
    ASSERT_EQ(Print(history, STATS_ENGLISH), 0);
    const std::string& out = gCaptured.out;
    size_t title = out.find("The kana furthest from mastery (at most 0.50 s a press, 10 % slipped)\n");
    ASSERT_NE(title, std::string::npos) << out;
    std::vector<std::string> lines = Lines(out.substr(title));
    ASSERT_GE(lines.size(), 5u) << out;
    const struct {
        const char* kana;
        const char* time;
        const char* slips;
    } kRows[] = {
        {"き", "1.00 (+0.50)", "0 % (ok)"},
        {"あ", "0.24 (ok)", "8 % (ok)"},
        {"か", "0.20 (ok)", "0 % (ok)"},
    };
    for (size_t i = 0; i < 3; ++i) {
        const std::string& line = lines[i + 2];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.compare(0, 2 + std::string(kRows[i].kana).size(), std::string("  ") + kRows[i].kana), 0);
        EXPECT_NE(line.find(kRows[i].time), std::string::npos);
        EXPECT_NE(line.find(kRows[i].slips), std::string::npos);
        EXPECT_EQ(line.substr(line.size() - 2), " 5");
    }
    // The totals still rank by extra presses: あ first there.
    size_t costliest = out.find("The characters that cost the most");
    ASSERT_NE(costliest, std::string::npos);
    EXPECT_LT(out.find("  あ ", costliest), out.find("  き ", costliest));
}

// A run of version 3 over the first two rows' ten kana, each once, at
// ms_per_press a press: あ to お take 1 to 5 presses of their key, か to こ
// the same, so 30 presses in all, each timed, none a slip or a repeat.
std::string Ten_Kana_Run(const char* when, int ms_per_press) {
    const char* kana[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ"};
    std::string fields;
    int presses = 0;
    for (int i = 0; i < 10; ++i) {
        int n = i % 5 + 1;
        presses += n;
        fields += std::string(" ") + kana[i] + ":" + std::to_string(n) + ":" + std::to_string(n) + ":" +
                  std::to_string(n * ms_per_press) + ":1:0:" + std::to_string(n) + ":0";
    }
    return std::string("3 ") + when + " 2 " + std::to_string(presses * ms_per_press) + " " +
           std::to_string(presses) + " " + std::to_string(presses) + " 0 500" + fields + "\n";
}

// Each of the last runs has its speed beside the table of them: kana a
// minute over the run's own minutes, with all its presses a kana and the
// grade; a run whose line does not count its kana (version 1) has none.
TEST_F(Stats_Print, EachRunHasItsSpeed) {
    const struct {
        const char* name;
        std::string history;
        Stats_Language language;
        std::vector<std::string> rows;  // the speed table's, in order
    } kCases[] = {
        // 10 kana in 30 presses of 300 ms: 9 s, 66.7 a minute.
        {"English", Ten_Kana_Run("2026-12-20T00:00:05Z", 300), STATS_ENGLISH,
         {"  date              kana/min  presses/kana  grade", "  2026-12-20 00:00        67           3.0  shodan"}},
        {"Japanese", Ten_Kana_Run("2026-12-20T00:00:05Z", 300), STATS_JAPANESE,
         {" 日時             字/分 押/字 段位", " 2026-12-20 00:00    67   3.0 初段"}},
        // 27 s: 22.2 a minute; a run of version 1 first, without kana.
        {"a slow run after one without its kana",
         Run_Line("2026-12-19T09:15:00Z", 5, 41000, 61, 52) + Ten_Kana_Run("2026-12-20T00:00:05Z", 900),
         STATS_ENGLISH,
         {"  date              kana/min  presses/kana  grade", "  2026-12-19 09:15         -             -",
          "  2026-12-20 00:00        22           3.0  4-kyu"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Print(c.history, c.language), 0);
        std::vector<std::string> lines = Lines(gCaptured.out);
        auto first = std::find(lines.begin(), lines.end(), c.rows[0]);
        ASSERT_NE(first, lines.end()) << gCaptured.out;
        ASSERT_GE(static_cast<size_t>(lines.end() - first), c.rows.size() + 1) << gCaptured.out;
        for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(first[static_cast<std::ptrdiff_t>(i)], c.rows[i]);
        EXPECT_EQ(first[static_cast<std::ptrdiff_t>(c.rows.size())], "") << "one row a run";
    }
}

// What the next row waits for, and about how many questions it is away
// where the trend of those kana is clear: each of the ten seen once, all
// within the targets the last time, needs four more sightings, 40
// questions. Slower than the target the last time is no trend, and then
// only the kana waited for are said.
TEST_F(Stats_Print, NextRowForecastOnlyWhenTheTrendIsClear) {
    const struct {
        const char* name;
        std::string history;
        Stats_Language language;
        const char* waiting;   // the line that says what the next row waits for
        const char* forecast;  // the line after the kana, or nullptr for none
    } kCases[] = {
        {"quick, English", Ten_Kana_Run("2026-12-20T00:00:05Z", 300), STATS_ENGLISH,
         "The sa row comes in once these are mastered:", "About 40 questions away, at the pace of their last practice"},
        {"quick, Japanese", Ten_Kana_Run("2026-12-20T00:00:05Z", 300), STATS_JAPANESE,
         "さ行が加わるまでに習得するかな：", "次の行まで約40問（最近の練習のペースで）"},
        {"slow, English", Ten_Kana_Run("2026-12-20T00:00:05Z", 900), STATS_ENGLISH,
         "The sa row comes in once these are mastered:", nullptr},
        {"slow, Japanese", Ten_Kana_Run("2026-12-20T00:00:05Z", 900), STATS_JAPANESE,
         "さ行が加わるまでに習得するかな：", nullptr},
        // Quick at last after a slow run: the trend is clear, and the
        // average of the two, 625 ms, has to come down to 500 at 300 a
        // time: 300 + 325 x 0.9^n <= 500 takes five sightings, more than
        // the three still to be seen.
        {"slow, then quick",
         Ten_Kana_Run("2026-12-20T00:00:05Z", 950) + Ten_Kana_Run("2026-12-21T00:00:05Z", 300), STATS_ENGLISH,
         "The sa row comes in once these are mastered:", "About 50 questions away, at the pace of their last practice"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Print(c.history, c.language), 0);
        std::vector<std::string> lines = Lines(gCaptured.out);
        auto waiting = std::find(lines.begin(), lines.end(), c.waiting);
        ASSERT_LT(waiting + 1, lines.end()) << gCaptured.out;
        // The ten kana waited for, on the line after.
        EXPECT_NE(waiting[1].find("あ"), std::string::npos) << waiting[1];
        EXPECT_NE(waiting[1].find("こ"), std::string::npos) << waiting[1];
        const bool english = c.language == STATS_ENGLISH;
        const char* lead = english ? "About " : "次の行まで約";
        auto forecast = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.compare(0, std::strlen(lead), lead) == 0; });
        if (c.forecast == nullptr) {
            EXPECT_EQ(forecast, lines.end()) << *forecast;
        } else {
            EXPECT_EQ(forecast, waiting + 2) << gCaptured.out;
            ASSERT_NE(forecast, lines.end());
            EXPECT_EQ(*forecast, c.forecast);
        }
    }
}

TEST_F(Stats_Print, UnreadableHistoryFails) {
    for (Stats_Language language : {STATS_ENGLISH, STATS_JAPANESE}) {
        gCaptured = Captured_Messages{};
        fake::Refuse_Store("refused here");
        EXPECT_EQ(Print_Stats(language), 1);
        EXPECT_EQ(gCaptured.out, "");
        EXPECT_EQ(gCaptured.err, "rumpo: refused here\n");
    }
}

}  // namespace
