// The command line of the built program, run as a user would run it: a child
// process with its own session (so no controlling terminal), standard input
// from /dev/null and both output streams caught in pipes. If an option ever
// fell through to the game, the game would find no terminal to read keys
// from and end with status 1, which these tests would see.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "practice/word_list_file.h"
#include "tests/pty_harness.h"

#ifndef RUMPO_BINARY
#error "RUMPO_BINARY must name the built program"
#endif
#ifndef RUMPO_EXPECTED_VERSION
#error "RUMPO_EXPECTED_VERSION must be the project's version"
#endif

namespace {

// Runs the program with the given arguments, detached from any terminal
// (pty::Run_Detached). stdout_path, when given, replaces the stdout pipe
// (e.g. /dev/full).
pty::Detached_Result Run_Rumpo(const std::vector<std::string>& args, const char* stdout_path = nullptr) {
    pty::Run_Options o;
    o.args = {RUMPO_BINARY};
    o.args.insert(o.args.end(), args.begin(), args.end());
    if (stdout_path) o.stdout_path = stdout_path;
    return pty::Run_Detached(o);
}

bool Starts_With(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

const std::string kUsageFirstLine = "Usage: rumpo [--practice | --stats | --help | --version] [--no-color]\n";
const std::string kVersionLine = std::string("rumpo ") + RUMPO_EXPECTED_VERSION + "\n";

// What one output stream must hold.
struct Stream_Expect {
    enum Kind { EMPTY, STARTS_WITH, EQUALS } kind;
    std::string text;
};
Stream_Expect Empty() { return {Stream_Expect::EMPTY, ""}; }
Stream_Expect Starts(const std::string& s) { return {Stream_Expect::STARTS_WITH, s}; }
Stream_Expect Equals(const std::string& s) { return {Stream_Expect::EQUALS, s}; }

void Check_Stream(const char* name, const std::string& got, const Stream_Expect& want) {
    switch (want.kind) {
    case Stream_Expect::EMPTY:
        EXPECT_EQ(got, "") << name << " should be empty";
        break;
    case Stream_Expect::STARTS_WITH:
        EXPECT_TRUE(Starts_With(got, want.text))
            << name << " should start with:\n" << want.text << "but is:\n" << got;
        break;
    case Stream_Expect::EQUALS:
        EXPECT_EQ(got, want.text) << name;
        break;
    }
}

struct Options_Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    Stream_Expect out;
    Stream_Expect err;
};

void PrintTo(const Options_Case& c, std::ostream* os) { *os << c.name; }

// A usage error is its one line, then where to read the rest.
const std::string kTryHelp = "Try 'rumpo --help'.\n";

std::string Unrecognized(const std::string& arg) {
    return "rumpo: unrecognized argument '" + arg + "'\n" + kTryHelp;
}

std::string Target_Error(const std::string& value) {
    return "rumpo: --target-ms takes whole milliseconds from 200 to 1500, not '" + value + "'\n" + kTryHelp;
}

std::string Scale_Error(const std::string& value) {
    return "rumpo: --time-scale takes a number from 1 to 10, not '" + value + "'\n" + kTryHelp;
}

// Every argument is checked before any is acted on, so a bad one is reported
// wherever it stands (the first bad one is named); with only good ones the
// first decides.
const Options_Case kCases[] = {
    // Without arguments the game runs; here it has no terminal, so it says
    // so and ends with 1, and nothing of a usage or the game reaches stdout.
    {"no_arguments_is_the_game", {}, 1, Empty(), Starts("rumpo: ")},
    {"long_help", {"--help"}, 0, Starts(kUsageFirstLine), Empty()},
    {"short_help", {"-h"}, 0, Starts(kUsageFirstLine), Empty()},
    {"version", {"--version"}, 0, Equals(kVersionLine), Empty()},
    {"help_before_version", {"--help", "--version"}, 0, Starts(kUsageFirstLine), Empty()},
    {"version_before_help", {"--version", "-h"}, 0, Equals(kVersionLine), Empty()},
    // Practice is the game: without a terminal it ends as the game does.
    {"practice_needs_a_terminal", {"--practice"}, 1, Empty(), Starts("rumpo: ")},
    {"practice_before_help", {"--practice", "--help"}, 1, Empty(), Starts("rumpo: ")},
    {"help_before_practice", {"--help", "--practice"}, 0, Starts(kUsageFirstLine), Empty()},
    {"version_before_stats", {"--version", "--stats"}, 0, Equals(kVersionLine), Empty()},
    {"unknown_option", {"--bogus"}, 2, Empty(), Equals(Unrecognized("--bogus"))},
    {"positional_argument", {"play"}, 2, Empty(), Equals(Unrecognized("play"))},
    {"positional_after_help", {"--help", "extra"}, 2, Empty(), Equals(Unrecognized("extra"))},
    {"unknown_after_help", {"--help", "--bogus"}, 2, Empty(), Equals(Unrecognized("--bogus"))},
    {"unknown_after_version", {"--version", "-x"}, 2, Empty(), Equals(Unrecognized("-x"))},
    {"unknown_after_stats", {"--stats", "--bogus"}, 2, Empty(), Equals(Unrecognized("--bogus"))},
    {"unknown_after_practice", {"--practice", "-x"}, 2, Empty(), Equals(Unrecognized("-x"))},
    {"practice_abbreviated", {"--prac"}, 2, Empty(), Equals(Unrecognized("--prac"))},
    {"first_bad_one_named", {"--bogus", "--worse"}, 2, Empty(), Equals(Unrecognized("--bogus"))},
    {"no_abbreviation", {"--vers"}, 2, Empty(), Equals(Unrecognized("--vers"))},
    {"case_matters", {"--HELP"}, 2, Empty(), Equals(Unrecognized("--HELP"))},
    {"single_dash_word", {"-help"}, 2, Empty(), Equals(Unrecognized("-help"))},
    {"lone_dash", {"-"}, 2, Empty(), Equals(Unrecognized("-"))},
    {"end_of_options_marker", {"--"}, 2, Empty(), Equals(Unrecognized("--"))},
    {"empty_argument", {""}, 2, Empty(), Equals(Unrecognized(""))},
    // The settings beside a mode: taken with any of them, in any place.
    {"no_color_with_version", {"--no-color", "--version"}, 0, Equals(kVersionLine), Empty()},
    {"time_scale_with_help", {"--help", "--time-scale", "1.5"}, 0, Starts(kUsageFirstLine), Empty()},
    {"time_scale_joined", {"--time-scale=10", "--version"}, 0, Equals(kVersionLine), Empty()},
    {"time_scale_with_practice", {"--practice", "--time-scale", "2"}, 1, Empty(), Starts("rumpo: ")},
    {"time_scale_without_number", {"--time-scale"}, 2, Empty(),
     Equals("rumpo: --time-scale needs a number from 1 to 10\n" + kTryHelp)},
    {"time_scale_below_one", {"--time-scale", "0.99"}, 2, Empty(), Equals(Scale_Error("0.99"))},
    {"time_scale_above_ten", {"--time-scale", "10.0000001"}, 2, Empty(), Equals(Scale_Error("10.0000001"))},
    {"time_scale_not_a_number", {"--time-scale", "two"}, 2, Empty(), Equals(Scale_Error("two"))},
    {"time_scale_half_a_number", {"--time-scale=1."}, 2, Empty(), Equals(Scale_Error("1."))},
    {"time_scale_signed", {"--time-scale", "+2"}, 2, Empty(), Equals(Scale_Error("+2"))},
    // --words and --keypad shape a practice run and take a value.
    {"words_without_practice", {"--words", "list.txt"}, 2, Empty(),
     Equals("rumpo: --words goes with --practice\n" + kTryHelp)},
    {"keypad_with_stats", {"--stats", "--keypad", "pc"}, 2, Empty(),
     Equals("rumpo: --keypad goes with --practice\n" + kTryHelp)},
    {"words_without_its_file", {"--practice", "--words"}, 2, Empty(),
     Equals("rumpo: --words needs a value\n" + kTryHelp)},
    {"keypad_without_its_value", {"--practice", "--keypad"}, 2, Empty(),
     Equals("rumpo: --keypad needs a value\n" + kTryHelp)},
    {"keypad_of_another_kind", {"--practice", "--keypad", "qwerty"}, 2, Empty(),
     Equals("rumpo: --keypad is phone or pc, not 'qwerty'\n" + kTryHelp)},
    {"keypad_case_matters", {"--practice", "--keypad", "PC"}, 2, Empty(),
     Equals("rumpo: --keypad is phone or pc, not 'PC'\n" + kTryHelp)},
    // Good values: on to the game, which finds no terminal.
    {"keypad_pc_needs_a_terminal", {"--practice", "--keypad", "pc"}, 1, Empty(), Starts("rumpo: ")},
    {"keypad_phone_first", {"--keypad", "phone", "--practice"}, 1, Empty(), Starts("rumpo: ")},
    {"help_with_a_keypad", {"--help", "--practice", "--keypad", "pc"}, 0, Starts(kUsageFirstLine), Empty()},
    // --target-ms shapes a practice run: whole milliseconds, 200 to 1500.
    {"target_at_its_least", {"--practice", "--target-ms", "200"}, 1, Empty(), Starts("rumpo: ")},
    {"target_at_its_most", {"--target-ms=1500", "--practice"}, 1, Empty(), Starts("rumpo: ")},
    {"target_below_its_least", {"--practice", "--target-ms", "199"}, 2, Empty(), Equals(Target_Error("199"))},
    {"target_above_its_most", {"--practice", "--target-ms", "1501"}, 2, Empty(), Equals(Target_Error("1501"))},
    {"target_far_above", {"--practice", "--target-ms", "99999999999999999999"}, 2, Empty(),
     Equals(Target_Error("99999999999999999999"))},
    {"target_in_seconds", {"--practice", "--target-ms", "0.5"}, 2, Empty(), Equals(Target_Error("0.5"))},
    {"target_signed", {"--practice", "--target-ms=+500"}, 2, Empty(), Equals(Target_Error("+500"))},
    {"target_empty", {"--practice", "--target-ms="}, 2, Empty(), Equals(Target_Error(""))},
    {"target_without_number", {"--practice", "--target-ms"}, 2, Empty(),
     Equals("rumpo: --target-ms needs a number from 200 to 1500\n" + kTryHelp)},
    {"target_without_practice", {"--target-ms", "500"}, 2, Empty(),
     Equals("rumpo: --target-ms goes with --practice\n" + kTryHelp)},
    {"target_with_stats", {"--stats", "--target-ms", "500"}, 2, Empty(),
     Equals("rumpo: --target-ms goes with --practice\n" + kTryHelp)},
    {"target_abbreviated", {"--practice", "--target", "500"}, 2, Empty(), Equals(Unrecognized("--target"))},
    // --seed shapes a practice run too, and takes a whole number.
    {"seed_without_practice", {"--seed", "42"}, 2, Empty(),
     Equals("rumpo: --seed goes with --practice\n" + kTryHelp)},
    {"seed_without_its_value", {"--practice", "--seed"}, 2, Empty(),
     Equals("rumpo: --seed needs a value\n" + kTryHelp)},
    {"seed_not_a_number", {"--practice", "--seed", "abc"}, 2, Empty(),
     Equals("rumpo: --seed takes a whole number from 0 to 4294967295, not 'abc'\n" + kTryHelp)},
    {"seed_too_large", {"--practice", "--seed", "4294967296"}, 2, Empty(),
     Equals("rumpo: --seed takes a whole number from 0 to 4294967295, not '4294967296'\n" + kTryHelp)},
    {"seed_needs_a_terminal", {"--practice", "--seed", "4294967295"}, 1, Empty(), Starts("rumpo: ")},
    // The list is read before the terminal would be touched.
    // --lang shapes --stats alone and takes en or ja; without --stats it
    // would do nothing, which is told rather than let pass.
    {"lang_without_stats", {"--lang", "ja"}, 2, Empty(), Equals("rumpo: --lang goes with --stats\n" + kTryHelp)},
    {"lang_with_practice", {"--practice", "--lang", "en"}, 2, Empty(),
     Equals("rumpo: --lang goes with --stats\n" + kTryHelp)},
    {"lang_with_version", {"--version", "--lang", "ja"}, 2, Empty(),
     Equals("rumpo: --lang goes with --stats\n" + kTryHelp)},
    {"lang_without_its_value", {"--stats", "--lang"}, 2, Empty(),
     Equals("rumpo: --lang needs a value\n" + kTryHelp)},
    {"lang_of_another_kind", {"--stats", "--lang", "fr"}, 2, Empty(),
     Equals("rumpo: --lang is en or ja, not 'fr'\n" + kTryHelp)},
    {"lang_case_matters", {"--lang", "JA", "--stats"}, 2, Empty(),
     Equals("rumpo: --lang is en or ja, not 'JA'\n" + kTryHelp)},
    {"lang_not_joined", {"--stats", "--lang=ja"}, 2, Empty(), Equals(Unrecognized("--lang=ja"))},
    {"help_with_a_lang", {"--help", "--stats", "--lang", "ja"}, 0, Starts(kUsageFirstLine), Empty()},
    // --path goes with --stats; --import is a mode of its own, with a file.
    {"path_without_stats", {"--path"}, 2, Empty(), Equals("rumpo: --path goes with --stats\n" + kTryHelp)},
    {"import_without_its_file", {"--import"}, 2, Empty(), Equals("rumpo: --import needs a value\n" + kTryHelp)},
    {"import_of_no_file", {"--import", "/nonexistent/history"}, 1, Empty(),
     Equals("rumpo: /nonexistent/history: No such file or directory\n")},
    // --goal goes with a practice run or --stats; --share with --stats.
    {"goal_alone", {"--goal", "10"}, 2, Empty(), Equals("rumpo: --goal goes with --practice or --stats\n" + kTryHelp)},
    {"goal_without_its_value", {"--stats", "--goal"}, 2, Empty(), Equals("rumpo: --goal needs a value\n" + kTryHelp)},
    {"goal_of_no_kind", {"--practice", "--goal", "10h"}, 2, Empty(),
     Equals("rumpo: --goal is minutes (N or Nm, 1 to 600) or questions (Nq, 1 to 3000), not '10h'\n" + kTryHelp)},
    {"goal_too_long", {"--practice", "--goal", "601m"}, 2, Empty(),
     Equals("rumpo: --goal is minutes (N or Nm, 1 to 600) or questions (Nq, 1 to 3000), not '601m'\n" + kTryHelp)},
    {"goal_of_questions_needs_a_terminal", {"--practice", "--goal", "30q"}, 1, Empty(), Starts("rumpo: ")},
    {"share_without_stats", {"--practice", "--share"}, 2, Empty(),
     Equals("rumpo: --share goes with --stats\n" + kTryHelp)},
    {"help_before_import", {"--help", "--import", "x"}, 0, Starts(kUsageFirstLine), Empty()},
    {"words_file_missing", {"--practice", "--words", "/nonexistent/words.txt"}, 1, Empty(),
     Equals("rumpo: /nonexistent/words.txt: No such file or directory\n")},
    {"words_file_a_directory", {"--practice", "--words", "/"}, 1, Empty(),
     Equals("rumpo: /: Is a directory\n")},
};

class Options_Table : public testing::TestWithParam<Options_Case> {};

TEST_P(Options_Table, StatusAndOutput) {
    const Options_Case& c = GetParam();
    pty::Detached_Result r = Run_Rumpo(c.args);
    EXPECT_TRUE(r.status.Exited_With(c.status))
        << r.status.Describe() << ", not exit " << c.status << "; stderr:\n" << r.err;
    Check_Stream("stdout", r.out, c.out);
    Check_Stream("stderr", r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Args, Options_Table, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Options_Case>& info) {
                             return std::string(info.param.name);
                         });

// A player's list with bad lines: each one named with its file and line
// (the first twenty), status 2, before the terminal is touched (without
// one the game would end with 1); a list with no word says so.
TEST(Options_Words, BadLinesOfAListAreToldLineByLine) {
    pty::Temp_Dir dir("rumpo-words");
    const std::string path = dir.Path() + "/words.txt";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("# my words\nねこ\nゐど  # no key types it\n\nあかさたなはまやらわを\nカメラ\n\xE3\x81\xff\nabc\r\n", f);
        std::fclose(f);
    }
    pty::Detached_Result r = Run_Rumpo({"--practice", "--words", path});
    EXPECT_TRUE(r.status.Exited_With(2)) << r.status.Describe() << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "rumpo: " + path + ":3: no key types ゐ (U+3090)\n" +
                     "rumpo: " + path + ":5: 11 characters, more than the line's 10\n" +
                     "rumpo: " + path + ":7: bytes that are not UTF-8\n" +
                     "rumpo: " + path + ":8: no key types a (U+0061)\n");
}

TEST(Options_Words, OnlyTheFirstTwentyBadLinesAreNamed) {
    pty::Temp_Dir dir("rumpo-words");
    const std::string path = dir.Path() + "/words.txt";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < 25; ++i) std::fputs("ゑ\n", f);
        std::fclose(f);
    }
    pty::Detached_Result r = Run_Rumpo({"--practice", "--words", path});
    EXPECT_TRUE(r.status.Exited_With(2)) << r.status.Describe() << r.err;
    std::string expected;
    for (int i = 1; i <= 20; ++i) expected += "rumpo: " + path + ":" + std::to_string(i) + ": no key types ゑ (U+3091)\n";
    expected += "rumpo: " + path + ": 5 more bad lines not shown\n";
    EXPECT_EQ(r.err, expected);
}

TEST(Options_Words, AListWithoutAWordSaysSo) {
    pty::Temp_Dir dir("rumpo-words");
    const std::string path = dir.Path() + "/words.txt";
    for (const char* text : {"", "# nothing yet\n\n   \n"}) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
        pty::Detached_Result r = Run_Rumpo({"--practice", "--words", path});
        EXPECT_TRUE(r.status.Exited_With(2)) << r.status.Describe() << r.err;
        EXPECT_EQ(r.err, "rumpo: " + path + ": no word in the list\n");
    }
}

// What a line holds is told as it is, however long the line: its real
// length, and a character that would act on the terminal by its code
// alone, so that nothing of the file's reaches the terminal but text.
TEST(Options_Words, LinesAreToldAsTheyAreWithoutTheirControls) {
    pty::Temp_Dir dir("rumpo-words");
    const std::string path = dir.Path() + "/words.txt";
    std::string two_thousand;
    for (int i = 0; i < 2000; ++i) two_thousand += "あ";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("ねこ\n\x1b]0;title\x07\n\xC2\x9B" "2J\n", f);
        std::fputs((two_thousand + "\n" + two_thousand + "a\n").c_str(), f);
        std::fputs(("いぬ # " + std::string(10000, 'x') + "\xff\n").c_str(), f);
        std::fputs(("とり # " + std::string(10000, 'x') + "\n").c_str(), f);
        std::fclose(f);
    }
    pty::Detached_Result r = Run_Rumpo({"--practice", "--words", path});
    EXPECT_TRUE(r.status.Exited_With(2)) << r.status.Describe() << r.err;
    EXPECT_EQ(r.err, "rumpo: " + path + ":2: no key types U+001B\n" +
                     "rumpo: " + path + ":3: no key types U+009B\n" +
                     "rumpo: " + path + ":4: 2000 characters, more than the line's 10\n" +
                     "rumpo: " + path + ":5: no key types a (U+0061)\n" +
                     "rumpo: " + path + ":6: bytes that are not UTF-8\n");
}

// A list has bounds, far beyond any real one: it is refused once it is past
// one of them, read no further (an endless file too), and the game is not
// started; a list right at a bound goes on to the game.
TEST(Options_Words, AListPastItsBoundsIsRefusedThere) {
    pty::Temp_Dir dir("rumpo-words");
    const std::string path = dir.Path() + "/words.txt";
    std::string words;
    for (long i = 0; i < WORD_LIST_WORDS_MAX; ++i) words += "ねこ\n";
    // A word and a comment that fill the file to the byte.
    auto Bytes = [](long length) {
        std::string text = "ねこ\n# ";
        text += std::string(static_cast<size_t>(length) - text.size() - 1, 'x');
        return text + "\n";
    };
    const std::string kWords = ": more than " + std::to_string(WORD_LIST_WORDS_MAX) + " words, the most a list may hold\n";
    const std::string kBytes = ": more than 16 MiB, the most a list may take\n";
    const struct {
        const char* name;
        std::string text;      // the list's
        const char* file;      // or another file than the list
        int status;
        std::string err;       // after "rumpo: " and the file; empty: none
    } kCases[] = {
        {"as many words as it may hold", words, nullptr, 1, ""},
        {"a word more", words + "いぬ\n", nullptr, 2, kWords},
        {"as many bytes as it may take", Bytes(WORD_LIST_BYTES_MAX), nullptr, 1, ""},
        {"a byte more", Bytes(WORD_LIST_BYTES_MAX + 1), nullptr, 2, kBytes},
        {"an endless file", "", "/dev/zero", 2, kBytes},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string file = c.file != nullptr ? c.file : path;
        if (c.file == nullptr) {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(std::fwrite(c.text.data(), 1, c.text.size(), f), c.text.size());
            std::fclose(f);
        }
        pty::Detached_Result r = Run_Rumpo({"--practice", "--words", file});
        EXPECT_TRUE(r.status.Exited_With(c.status)) << r.status.Describe() << r.err;
        if (c.err.empty()) {
            // On to the game, which here finds no terminal.
            EXPECT_EQ(r.err.find(file), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, "rumpo: " + file + c.err);
        }
    }
}

// A good list goes on to the game, which here finds no terminal.
TEST(Options_Words, AGoodListGoesOnToTheGame) {
    pty::Temp_Dir dir("rumpo-words");
    const std::string path = dir.Path() + "/words.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("ねこ\nガッコウ # katakana, voiced\n", f);
    std::fclose(f);
    pty::Detached_Result r = Run_Rumpo({"--practice", "--words", path});
    EXPECT_TRUE(r.status.Exited_With(1)) << r.status.Describe() << r.err;
    EXPECT_EQ(r.err.find(path), std::string::npos) << r.err;
}

// A list saved by Windows Notepad opens with a byte order mark, which is
// not a character of its first word; one anywhere else is told as any
// character no key types is.
TEST(Options_Words, AByteOrderMarkOpeningTheListIsSkipped) {
    pty::Temp_Dir dir("rumpo-words");
    const std::string path = dir.Path() + "/words.txt";
    const struct {
        const char* name;
        const char* text;
        int status;        // 1: on to the game, which finds no terminal
        const char* err;   // after "rumpo: " and the file; null: none
    } kCases[] = {
        {"opening the list", "\xEF\xBB\xBFねこ\r\nいぬ\r\n", 1, nullptr},
        {"opening the second line", "ねこ\r\n\xEF\xBB\xBFいぬ\r\n", 2, ":2: no key types U+FEFF\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(c.text, f);
        std::fclose(f);
        pty::Detached_Result r = Run_Rumpo({"--practice", "--words", path});
        EXPECT_TRUE(r.status.Exited_With(c.status)) << r.status.Describe() << r.err;
        if (c.err == nullptr) {
            EXPECT_EQ(r.err.find(path), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, "rumpo: " + path + c.err);
        }
    }
}

// The premise of every run above: the child really has no terminal. If it
// had one (the test started from a shell), a broken --help could take over
// the developer's terminal instead of failing.
TEST(Options_Setup, ChildHasNoControllingTerminal) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setsid();
        int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
        _exit(fd < 0 ? 0 : 1);
    }
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0) << "/dev/tty could still be opened after setsid()";
}

// The help is printed before (and instead of) the terminal being taken over,
// so it works with no terminal at all, and says what the game's keys are,
// how to leave the game and how large a terminal it needs.
TEST(Options_Help, NamesTheOptionsAndTheKeys) {
    pty::Detached_Result r = Run_Rumpo({"--help"});
    ASSERT_TRUE(r.status.Exited_With(0)) << r.status.Describe();
    for (const char* word : {"--help", "-h", "--version", "--practice", "--stats", "--words", "--keypad", "--lang", "--seed", "--import", "--path", "--share", "--goal", "Esc",
                             "$XDG_STATE_HOME/rumpo/history", "~/.local/state/rumpo/history",
                             "1 to 9, 0", "*", "Left, Right", "Enter", "  -  ",
                             "press a and then Ctrl+C", "80x20", "rumpo(6)"}) {
        EXPECT_NE(r.out.find(word), std::string::npos) << "help lacks \"" << word << "\"";
    }
}

// The help goes to whatever terminal the user has, in whatever locale, so it
// is plain ASCII, fits 80 columns and carries no escape sequence.
TEST(Options_Help, PlainAsciiWithinEightyColumns) {
    pty::Detached_Result r = Run_Rumpo({"--help"});
    ASSERT_TRUE(r.status.Exited_With(0)) << r.status.Describe();
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    size_t line_start = 0;
    int line_no = 1;
    for (size_t i = 0; i < r.out.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(r.out[i]);
        EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F))
            << "byte 0x" << std::hex << int(ch) << std::dec << " on line " << line_no;
        if (ch == '\n') {
            EXPECT_LT(i - line_start, 80u) << "line " << line_no << " is too long";
            line_start = i + 1;
            ++line_no;
        }
    }
}

// A usage error is the one line that says what was wrong and the hint
// where the rest is, status 2: the whole help would push that line off a
// small screen. One bad command line for each way of getting it wrong.
TEST(Options_Help, UsageErrorIsOneLineAndTheHint) {
    const struct {
        std::vector<std::string> args;
        const char* line;
    } kCases[] = {
        {{"--frob"}, "rumpo: unrecognized argument '--frob'"},
        {{"--help", "--frob"}, "rumpo: unrecognized argument '--frob'"},
        {{"--practice", "--words"}, "rumpo: --words needs a value"},
        {{"--practice", "--keypad"}, "rumpo: --keypad needs a value"},
        {{"--practice", "--keypad", "qwerty"}, "rumpo: --keypad is phone or pc, not 'qwerty'"},
        {{"--stats", "--lang"}, "rumpo: --lang needs a value"},
        {{"--stats", "--lang", "fr"}, "rumpo: --lang is en or ja, not 'fr'"},
        {{"--time-scale"}, "rumpo: --time-scale needs a number from 1 to 10"},
        {{"--time-scale=11"}, "rumpo: --time-scale takes a number from 1 to 10, not '11'"},
        {{"--keypad", "pc"}, "rumpo: --keypad goes with --practice"},
        {{"--lang", "ja"}, "rumpo: --lang goes with --stats"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        pty::Detached_Result bad = Run_Rumpo(c.args);
        EXPECT_TRUE(bad.status.Exited_With(2)) << bad.status.Describe();
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err, std::string(c.line) + "\n" + kTryHelp);
    }
}

// Output that cannot be written is a failure, not a silent success.
TEST(Options_Output, UnwritableStdoutFails) {
    for (const char* arg : {"--help", "--version"}) {
        pty::Detached_Result r = Run_Rumpo({arg}, "/dev/full");
        EXPECT_TRUE(r.status.Exited_With(1)) << arg << " into /dev/full: " << r.status.Describe();
    }
}

}  // namespace
