// Practice in the pseudo-terminal, as a player meets it: the keypad beside
// the question, a few answers with their presses, Esc, the summary, and then
// `rumpo --stats` showing the run from the history file. Real time: the
// countdown and a pause before each question, some ten seconds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "practice/history.h"
#include "practice/history_v2.h"
#include "tests/kana_keys.h"
#include "tests/pty_harness.h"
#include "tests/screen_player.h"

namespace {

using pty::Position;
using pty::Pty_Session;
using pty::Run_Options;

const char* const kGame = RUMPO_BINARY;
constexpr int kQuestionTimeoutMs = 30000;

// A directory of its own for the history, removed afterwards.
class Practice_E2E : public testing::Test {
protected:
    Run_Options Rumpo(std::vector<std::string> args) const {
        Run_Options o;
        o.args = {kGame};
        o.args.insert(o.args.end(), args.begin(), args.end());
        o.env = {"XDG_STATE_HOME=" + dir_, "TZ=UTC"};
        return o;
    }

    pty::Temp_Dir temp_{"rumpo-practice-e2e"};
    const std::string dir_ = temp_.Path();
};

// Whether the keypad cell of the key is the highlighted one: "[6 は]" in
// bold reverse video, the others " 6 は ". The keypad takes the game's
// columns 40 and beyond and its rows 3 to 6, the screen's columns 39 and
// beyond and rows 2 to 5.
bool Highlighted(const Pty_Session& s, char key) {
    for (int row = 2; row <= 5; ++row) {
        for (int column = 39; column < 80; ++column) {
            if (s.Cell(column, row).chars == std::string(1, key) && s.Cell(column - 1, row).chars == "[") {
                return s.Cell(column, row).bold && s.Cell(column, row).reverse &&
                       s.Cell(column - 1, row).reverse;
            }
        }
    }
    return false;
}

TEST_F(Practice_E2E, RunOfTwoAnswersThenEscShowsTheSummaryAndStatsShowTheRun) {
    // A goal of two questions, which the run meets.
    Pty_Session s(Rumpo({"--practice", "--goal", "2q"}));
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    int presses = 0;
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(s.Wait_For([&] { return Practicing(s) && s.Find_Text("練習モード").has_value(); },
                               kQuestionTimeoutMs))
            << s.Screen_Dump();
        // The keypad stands beside the question and the answer.
        EXPECT_EQ(s.Find_Text("練習モード"), (Position{39, 0})) << s.Screen_Dump();
        EXPECT_EQ(s.Find_Text("1 あ"), (Position{40, 2})) << s.Screen_Dump();
        EXPECT_EQ(s.Find_Text("0 わ"), (Position{50, 5})) << s.Screen_Dump();
        std::string question = Question_On_Screen(s);
        char key = 0;
        int count = 0;
        ASSERT_TRUE(Key_For_Kana(question.c_str(), &key, &count)) << s.Screen_Dump();
        // The first character's key is lit, and the hint names its presses.
        EXPECT_TRUE(Highlighted(s, key)) << "key " << key << s.Screen_Dump();
        EXPECT_TRUE(s.Find_Text(std::string(1, key) + " を " + std::to_string(count) + "回").has_value())
            << s.Screen_Dump();
        // One wrong kana first ('0' is none of the first kana's row unless
        // the question starts with わ を ん ー), dropped with '-'.
        char wrong = key == '0' ? '1' : '0';
        std::string keys = std::string(1, wrong) + "-" + Keys_For_Answer(question.c_str());
        for (size_t i = 0; i < keys.size(); ++i) {
            presses += 1;
            if (keys.compare(i, 3, "\x1b[C") == 0) i += 2;
        }
        ASSERT_TRUE(s.Type(keys));
        ASSERT_TRUE(s.Wait_For_Text("押した数")) << s.Screen_Dump();
        EXPECT_EQ(s.Find_Text("押した数"), (Position{2, 4})) << s.Screen_Dump();
        ASSERT_TRUE(s.Type(" "));
    }
    ASSERT_TRUE(s.Wait_For([&] { return Practicing(s); }, kQuestionTimeoutMs)) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("\x1b"));
    ASSERT_TRUE(s.Wait_For_Text("練習の結果")) << s.Screen_Dump();
    EXPECT_TRUE(s.Find_Text("答えた問題　　2問").has_value()) << s.Screen_Dump();
    EXPECT_TRUE(s.Find_Text("押した数 " + std::to_string(presses) + "）").has_value()) << s.Screen_Dump();
    EXPECT_TRUE(s.Find_Text("今日の目標（2問）達成").has_value()) << s.Screen_Dump();
    EXPECT_TRUE(s.Alive()) << "the summary waits for a key";
    ASSERT_TRUE(s.Type(" "));
    pty::Exit_Status st = s.Wait_Exit();
    EXPECT_TRUE(st.Exited_With(0)) << st.Describe() << s.Screen_Dump();
    EXPECT_EQ(s.Settings_Before(), s.Settings_Now());

    // The history: one line, in a directory only its owner can enter.
    struct stat lDir;
    ASSERT_EQ(stat((dir_ + "/rumpo").c_str(), &lDir), 0);
    EXPECT_EQ(lDir.st_mode & 0777, 0700u);
    std::ifstream history(dir_ + "/rumpo/history");
    std::stringstream buffer;
    buffer << history.rdbuf();
    const std::string text = buffer.str();
    EXPECT_EQ(text.rfind("3 ", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/rumpo/history.pending")) << "the run's record is its line now";

    Run_Options stats = Rumpo({"--stats"});
    stats.env.push_back("LANG=C.UTF-8");
    pty::Detached_Result r = pty::Run_Detached(stats);
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Practice history: 1 run, 2 questions answered"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::to_string(presses) + "/"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("█"), std::string::npos) << r.out;

    // Today in the report: against the program's own goal, and against
    // the one given to --stats.
    const struct {
        std::vector<std::string> args;
        const char* today;
    } kGoals[] = {
        {{"--stats"}, "Today's goal (10 min): 10 min to go\n"},
        {{"--stats", "--goal", "2q"}, "Today's goal (2 questions): met\n"},
        {{"--stats", "--goal", "3q"}, "Today's goal (3 questions): 1 question to go\n"},
    };
    for (const auto& c : kGoals) {
        SCOPED_TRACE(c.args.back());
        Run_Options report = Rumpo(c.args);
        report.env.push_back("LANG=C.UTF-8");
        pty::Detached_Result g = pty::Run_Detached(report);
        EXPECT_TRUE(g.status.Exited_With(0)) << g.status.Describe() << g.err;
        EXPECT_NE(g.out.find(c.today), std::string::npos) << g.out;
    }
}

// SIGTERM (or a hang-up, or Ctrl+C) during a practice run: the questions
// answered so far are kept in the history, the terminal is handed back,
// and the game ends by the signal.
TEST_F(Practice_E2E, RunEndedBySigtermKeepsItsAnsweredQuestions) {
    Pty_Session s(Rumpo({"--practice"}));
    ASSERT_NO_FATAL_FAILURE(Answer_First_Practice_Question(s, kQuestionTimeoutMs));
    s.Kill(SIGTERM);
    pty::Exit_Status st = s.Wait_Exit();
    EXPECT_TRUE(st.Killed_By(SIGTERM)) << st.Describe() << s.Screen_Dump();
    EXPECT_EQ(s.Settings_Before(), s.Settings_Now());
    EXPECT_FALSE(s.Alt_Screen()) << s.Screen_Dump();
    std::ifstream history(dir_ + "/rumpo/history");
    std::string line;
    ASSERT_TRUE(std::getline(history, line)) << "the run was not kept";
    History_Run r;
    ASSERT_TRUE(History_Parse_Run(line, r)) << line;
    EXPECT_EQ(r.lsRecord.liQuestions, 1);
    EXPECT_FALSE(std::getline(history, line)) << "one record";
}

// SIGKILL, which no program can catch, after two answers: the next
// --stats finds them in the record of the run so far, makes it the run's
// history line, and the one after that finds the same one line.
TEST_F(Practice_E2E, RunKilledAfterTwoAnswersIsInTheNextStats) {
    Pty_Session s(Rumpo({"--practice"}));
    ASSERT_NO_FATAL_FAILURE(Answer_First_Practice_Question(s, kQuestionTimeoutMs));
    ASSERT_TRUE(s.Type(Keys_For_Answer(Question_On_Screen(s).c_str())));
    ASSERT_TRUE(s.Wait_For_Text("押した数", kQuestionTimeoutMs)) << s.Screen_Dump();
    ASSERT_TRUE(s.Type(" "));
    ASSERT_TRUE(s.Wait_For([&] { return Practicing(s) && !s.Find_Text("押した数").has_value(); },
                           kQuestionTimeoutMs))
        << s.Screen_Dump();
    s.Kill(SIGKILL);
    pty::Exit_Status st = s.Wait_Exit();
    EXPECT_TRUE(st.Killed_By(SIGKILL)) << st.Describe();
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/rumpo/history")) << "no line yet";

    Run_Options stats = Rumpo({"--stats"});
    stats.env.push_back("LANG=C.UTF-8");
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        pty::Detached_Result r = pty::Run_Detached(stats);
        EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("Practice history: 1 run, 2 questions answered"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/rumpo/history.pending"));
    std::ifstream history(dir_ + "/rumpo/history");
    std::string line;
    ASSERT_TRUE(std::getline(history, line));
    History_Run r;
    ASSERT_TRUE(History_Parse_Run(line, r)) << line;
    EXPECT_EQ(r.lsRecord.liQuestions, 2);
    EXPECT_FALSE(std::getline(history, line)) << "one record";
}

// SIGKILL on the comment screen of the first answer: the answer was kept
// when it was judged right, before its comment was drawn, and the next
// --stats finds it.
TEST_F(Practice_E2E, RunKilledOnTheCommentOfItsFirstAnswerKeepsIt) {
    Pty_Session s(Rumpo({"--practice"}));
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    ASSERT_TRUE(s.Wait_For([&] { return Practicing(s) && s.Find_Text("練習モード").has_value(); },
                           kQuestionTimeoutMs))
        << s.Screen_Dump();
    ASSERT_TRUE(s.Type(Keys_For_Answer(Question_On_Screen(s).c_str())));
    ASSERT_TRUE(s.Wait_For_Text("押した数", kQuestionTimeoutMs)) << s.Screen_Dump();
    s.Kill(SIGKILL);
    pty::Exit_Status st = s.Wait_Exit();
    EXPECT_TRUE(st.Killed_By(SIGKILL)) << st.Describe();

    Run_Options stats = Rumpo({"--stats"});
    stats.env.push_back("LANG=C.UTF-8");
    pty::Detached_Result r = pty::Run_Detached(stats);
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find("Practice history: 1 run, 1 question answered\n"), 0u) << r.out;
}

// A new player's first words in the terminal: words of the あ and か rows
// alone, under 練習, with the kana they aim at named above the keypad and
// found in the word.
TEST_F(Practice_E2E, NewPlayersFirstWordsAreOfTheAAndKaRows) {
    Pty_Session s(Rumpo({"--practice"}));
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    const std::string kFirstRows = "あいうえおかきくけこ";
    std::string previous;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(s.Wait_For([&] { return Practicing(s) && Question_Utf8(s) != previous; },
                               kQuestionTimeoutMs))
            << s.Screen_Dump();
        std::string word = Question_Utf8(s);
        previous = word;
        for (size_t i = 0; i < word.size(); i += 3) {
            EXPECT_NE(kFirstRows.find(word.substr(i, 3)), std::string::npos) << word << s.Screen_Dump();
        }
        ASSERT_TRUE(s.Find_Text("ねらい").has_value()) << s.Screen_Dump();
        EXPECT_EQ(s.Find_Text("ねらい"), (Position{39, 1})) << s.Screen_Dump();
        std::string focus = s.Cell(46, 1).chars;
        EXPECT_NE(word.find(focus), std::string::npos) << focus << " in " << word << s.Screen_Dump();
        ASSERT_TRUE(s.Type(Keys_For_Answer(Question_On_Screen(s).c_str())));
        ASSERT_TRUE(s.Wait_For_Text("押した数")) << s.Screen_Dump();
        ASSERT_TRUE(s.Type(" "));
    }
    ASSERT_TRUE(s.Wait_For([&] { return Practicing(s); }, kQuestionTimeoutMs)) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("\x1b"));
    ASSERT_TRUE(s.Wait_For_Text("練習の結果")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type(" "));
    EXPECT_TRUE(s.Wait_Exit().Exited_With(0));
}

// A list of one's own: its words only, each once before any comes round
// again, the katakana and voiced kana as the keypad types them.
TEST_F(Practice_E2E, RunOnAListOfOnesOwn) {
    const std::string list = dir_ + "/mine.txt";
    {
        std::ofstream out(list);
        out << "# three words\nねこ\nガッコウ  # katakana, voiced\n\nぱん\n";
    }
    Pty_Session s(Rumpo({"--practice", "--words", list}));
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    const std::set<std::string> kWords = {"ねこ", "か゛っこう", "は゜ん"};
    std::vector<std::string> asked;
    std::string previous;
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(s.Wait_For([&] { return Practicing(s) && !s.Find_Text("押した数").has_value() &&
                                            (n == 1 || Question_Utf8(s) != previous); },
                               kQuestionTimeoutMs))
            << s.Screen_Dump();
        std::string word = Question_Utf8(s);
        previous = word;
        EXPECT_EQ(kWords.count(word), 1u) << word << s.Screen_Dump();
        asked.push_back(word);
        ASSERT_TRUE(s.Type(Keys_For_Answer(Question_On_Screen(s).c_str())));
        ASSERT_TRUE(s.Wait_For_Text("押した数")) << s.Screen_Dump();
        ASSERT_TRUE(s.Type(" "));
    }
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.begin() + 3).size(), 3u) << "each once first";
    EXPECT_EQ(asked[3], asked[0]) << "then round again, the one asked longest ago first";
    ASSERT_TRUE(s.Wait_For([&] { return Practicing(s); }, kQuestionTimeoutMs)) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("\x1b"));
    ASSERT_TRUE(s.Wait_For_Text("答えた問題　　4問")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type(" "));
    EXPECT_TRUE(s.Wait_Exit().Exited_With(0));
}

// --keypad pc in the terminal: / * - on top, 7 8 9 under them, 0 alone at
// the bottom left, and the hint on its line below.
TEST_F(Practice_E2E, PcKeypadIsDrawnAsAPcsNumericKeypad) {
    Pty_Session s(Rumpo({"--practice", "--keypad", "pc"}));
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    ASSERT_TRUE(s.Wait_For([&] { return Practicing(s) && s.Find_Text("練習モード").has_value(); },
                           kQuestionTimeoutMs))
        << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("/"), (Position{40, 2})) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("* ゛゜"), (Position{50, 2})) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("- 削除"), (Position{60, 2})) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("7 ま"), (Position{40, 3})) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("2 か"), (Position{50, 5})) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("0 わ"), (Position{40, 6})) << s.Screen_Dump();
    EXPECT_EQ(s.Find_Text("次の字"), (Position{39, 7})) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("\x1b"));
    ASSERT_TRUE(s.Wait_For_Text("練習の結果")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type(" "));
    EXPECT_TRUE(s.Wait_Exit().Exited_With(0));
}

// --no-color leaves no colour on the screen, but the lit key keeps its
// mark: its brackets, and reverse video, which is no colour.
TEST_F(Practice_E2E, NoColorKeepsTheLitKeyInReverseVideo) {
    Pty_Session s(Rumpo({"--practice", "--no-color"}));
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    ASSERT_TRUE(s.Wait_For([&] { return Practicing(s) && s.Find_Text("練習モード").has_value(); },
                           kQuestionTimeoutMs))
        << s.Screen_Dump();
    char key = 0;
    int count = 0;
    ASSERT_TRUE(Key_For_Kana(Question_On_Screen(s).c_str(), &key, &count)) << s.Screen_Dump();
    EXPECT_TRUE(Highlighted(s, key)) << "key " << key << s.Screen_Dump();
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            pty::Cell_Info c = s.Cell(column, row);
            ASSERT_TRUE(c.fg == -1 && c.bg == -1) << "a colour at " << column << "," << row << s.Screen_Dump();
        }
    }
    ASSERT_TRUE(s.Type("\x1b"));
    ASSERT_TRUE(s.Wait_For_Text("練習の結果")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type(" "));
    EXPECT_TRUE(s.Wait_Exit().Exited_With(0));
}

// Under a file size limit the history's append fails: the game is not
// killed (SIGXFSZ), the run ends with its summary and the terminal handed
// back, and the loss is told.
TEST_F(Practice_E2E, FileSizeLimitIsToldNotFatal) {
    std::filesystem::create_directories(dir_ + "/rumpo");
    {
        std::ofstream history(dir_ + "/rumpo/history");
        for (int i = 0; i < 100; ++i) history << "1 2026-12-20T00:00:00Z 1 1000 3 3 か:3:3:1000\n";
    }
    Run_Options o = Rumpo({"--practice"});
    // 1 kB, and the history is 4 kB already.
    o.args = {"/bin/sh", "-c", "ulimit -f 2; exec \"$0\" --practice", kGame};
    Pty_Session s(o);
    ASSERT_NO_FATAL_FAILURE(Answer_First_Practice_Question(s, kQuestionTimeoutMs));
    ASSERT_TRUE(s.Type("\x1b"));
    ASSERT_TRUE(s.Wait_For_Text("練習の結果")) << s.Screen_Dump();
    ASSERT_TRUE(s.Type(" "));
    pty::Exit_Status st = s.Wait_Exit();
    EXPECT_TRUE(st.Exited_With(1)) << st.Describe() << s.Screen_Dump();
    EXPECT_EQ(s.Settings_Before(), s.Settings_Now());
    EXPECT_NE(s.Raw_Output().find("rumpo: the practice run was not recorded: cannot write " + dir_ +
                                  "/rumpo/history: File too large"),
              std::string::npos)
        << s.Screen_Dump();
}

}  // namespace
