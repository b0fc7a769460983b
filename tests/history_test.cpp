// The practice history: the record's line and what is not one, the store's
// file (where it lives, what is made, a cut last line, two writers at once,
// a place that cannot be written, what another user could have put in the
// way), and `rumpo --stats` reading it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/sjis.h"
#include "console/backend.h"
#include "console/storage.h"
#include "practice/history.h"
#include "practice/practice.h"
#include "screens/summary.h"
#include "game/kana_map.h"
#include "tests/fake_console.h"
#include "tests/pty_harness.h"
#include "tests/store_cases.h"

namespace {

std::string Read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write_File(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

mode_t Mode(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// ひ ゛ ぁ ー over two questions, ended 2026-12-20 00:00:05 UTC.
History_Record Sample_Record() {
    History_Record r = {};
    r.ltWhen = 1797724805;
    r.liQuestions = 2;
    EXPECT_TRUE(History_Add_Kana(r, SJIS("ひ"), 4, 2, 1500));
    EXPECT_TRUE(History_Add_Kana(r, SJIS("゛"), 1, 1, 200));
    EXPECT_TRUE(History_Add_Kana(r, SJIS("ぁ"), 6, 6, 900));
    EXPECT_TRUE(History_Add_Kana(r, SJIS("ー"), 7, 7, 2500));
    EXPECT_TRUE(History_Add_Kana(r, SJIS("ひ"), 2, 2, 100));  // the same entry again
    return r;
}

const char kSampleLine[] = "1 2026-12-20T00:00:05Z 2 5200 20 18 ひ:6:4:1600 ゛:1:1:200 ぁ:6:6:900 ー:7:7:2500";

// ---------------------------------------------------------------------
// The line.

TEST(HistoryRecord, FormatsTheDocumentedLineAndReadsItBack) {
    History_Record r = Sample_Record();
    EXPECT_EQ(r.liKanaCount, 4);
    EXPECT_EQ(History_Format(r), kSampleLine);
    History_Record back;
    ASSERT_TRUE(History_Parse(kSampleLine, back));
    EXPECT_EQ(back.ltWhen, r.ltWhen);
    EXPECT_EQ(back.liQuestions, 2);
    EXPECT_EQ(back.ltMs, 5200);
    EXPECT_EQ(back.liPresses, 20);
    EXPECT_EQ(back.liShortest, 18);
    ASSERT_EQ(back.liKanaCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(back.lsKana[i].lcKana, r.lsKana[i].lcKana);
        EXPECT_EQ(back.lsKana[i].liPresses, r.lsKana[i].liPresses);
        EXPECT_EQ(back.lsKana[i].liShortest, r.lsKana[i].liShortest);
        EXPECT_EQ(back.lsKana[i].ltMs, r.lsKana[i].ltMs);
    }
    EXPECT_EQ(History_Format(back), kSampleLine);
}

// Cut anywhere, a line no longer adds up: no prefix of it is a record.
TEST(HistoryRecord, NoCutOfALineIsARecord) {
    const std::string line = kSampleLine;
    for (size_t n = 0; n < line.size(); ++n) {
        History_Record r;
        EXPECT_FALSE(History_Parse(line.substr(0, n), r)) << line.substr(0, n);
    }
}

TEST(HistoryRecord, LinesThatAreNoRecord) {
    const char* const kBad[] = {
        "",
        "2 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100",     // a later version
        "1 2026-12-20T00:00:05Z 1 100 3 2 か:2:2:100",     // presses do not add up
        "1 2026-12-20T00:00:05Z 1 100 2 1 か:2:2:100",     // shortest do not
        "1 2026-12-20T00:00:05Z 1 101 2 2 か:2:2:100",     // time does not
        "1 2026-12-20T00:00:05Z 1 100 2 2",                // no character
        "1 2026-12-20T00:00:05Z 0 100 2 2 か:2:2:100",     // no question
        "1 2026-12-20T00:00:05Z 31 100 2 2 か:2:2:100",    // more than a run has
        "1 2026-02-30T00:00:05Z 1 100 2 2 か:2:2:100",     // no such day
        "1 2026-12-20 00:00:05 1 100 2 2 か:2:2:100",      // not the time's form
        "1 2026-12-20T00:00:05Z 1 +100 2 2 か:2:2:100",    // a sign
        "1 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:-100",
        "1 2026-12-20T00:00:05Z 1 100 2 2 カ:2:2:100",     // katakana: no key gives it
        "1 2026-12-20T00:00:05Z 1 100 2 2 \x82\xa9:2:2:100",  // raw Shift_JIS か
        "1 2026-12-20T00:00:05Z 1 100 2 2 か:1:1:50 か:1:1:50",  // one character twice
        "1 2026-12-20T00:00:05Z 1 100 2 2 か:2:2",
        "1 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100:7",
        "1  2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100",    // two spaces
        "1\t2026-12-20T00:00:05Z\t1\t100\t2\t2\tか:2:2:100",
        "1 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100\r",   // a carriage return
        "1 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100 ",
        "1 2026-12-20T00:00:05Z 1 99999999999999 2 2 か:2:2:100",
        // One past 10^9, the bound of every count and every time of a line.
        "1 2026-12-20T00:00:05Z 1 1000000001 2 2 か:2:2:1000000001",      // the time
        "1 2026-12-20T00:00:05Z 1 100 1000000001 2 か:1000000001:2:100",  // presses
        "1 2026-12-20T00:00:05Z 1 100 2 1000000001 か:2:1000000001:100",  // shortest
        // Characters within it whose sum is not: the run's figure is past it.
        "1 2026-12-20T00:00:05Z 1 1000000001 2 2 か:1:1:600000000 き:1:1:400000001",
        "1 2026-12-20T00:00:05Z 1 100 1000000001 2 か:600000000:1:50 き:400000001:1:50",
        "1 2026-12-20T00:00:05Z 1 100 2 1000000001 か:1:600000000:50 き:1:400000001:50",
        "1 2026-12-20T00:00:05Z 1 0001000000001 2 2 か:2:2:0001000000001",  // the same, zero-padded
        "\x7f\x45\x4c\x46\x02\x01\x01",
        // The fields taken apart in place: each piece, and only it.
        "1",
        "1 2026-12-20T00:00:05Z 1 100 2",
        "01 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100",
        "1 2026-12-20T00:00:05Z 1 100 2 2 :2:2:100",                // no character
        "1 2026-12-20T00:00:05Z 1 100 2 2 かa:2:2:100",             // and something after it
        "1 2026-12-20T00:00:05Z 1 100 2 2 か\xe3\x82\x99:2:2:100",   // a combining mark after it
        "1 2026-12-20T00:00:05Z 1 100 2 2 \xf0\x83\x81\x8b:2:2:100",  // か in an overlong form
        "1 2026-12-20T00:00:05Z 1 100 2 2 \xe3\x81:2:2:100",         // its UTF-8 cut short
        "1 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100:",
        "1 2026-12-20T00:00:05Z 1 100 2 2 か::2:2:100",
        // Fewer presses than the fewest that type its words: made by hand,
        // and it would mark its kana mastered.
        "1 2026-12-20T00:00:05Z 1 100 1 2 か:1:2:100",
        "1 2026-12-20T00:00:05Z 1 200 2 5 か:1:2:100 き:1:3:100",
    };
    for (const char* line : kBad) {
        History_Record r;
        EXPECT_FALSE(History_Parse(line, r)) << line;
    }
    const char* const kGood[] = {
        "1 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100",
        // 10^9 itself, in every field.
        "1 2026-12-20T00:00:05Z 1 1000000000 1000000000 1000000000 か:1000000000:1000000000:1000000000",
        "1 2026-12-20T00:00:05Z 1 1000000000 1000000000 1000000000 か:999999999:1:1 き:1:999999999:999999999",
        // One character below its share is no forgery: its presses went to
        // an earlier one still wrong when they were made.
        "1 2026-12-20T00:00:05Z 1 200 5 5 か:4:2:100 き:1:3:100",
    };
    for (const char* line : kGood) {
        History_Record r;
        EXPECT_TRUE(History_Parse(line, r)) << line;
        EXPECT_EQ(History_Format(r), line);
    }
}

// Every character the keypad gives has a code point of its own and goes
// into a record and out again.
// A run of this program: with its reading time and target, and each
// character's slips, timed presses and repeats, which only version 3 says.
TEST(HistoryRecord, TimedRunIsWrittenAsVersion3AndReadBack) {
    History_Record r = {};
    r.ltWhen = 1797724805;
    r.liQuestions = 2;
    r.lbTimed = true;
    r.liTargetMs = 500;
    r.ltReadMs = 1800;
    r.ltMs = 1800;
    // ひ twice, once slipped (two presses more); ゛ once.
    EXPECT_TRUE(History_Add_Timed(r, SJIS("ひ"), {4, 2, 1500, true, 3, 2}));
    EXPECT_TRUE(History_Add_Timed(r, SJIS("゛"), {1, 1, 200, false, 1, 0}));
    EXPECT_TRUE(History_Add_Timed(r, SJIS("ひ"), {2, 2, 100, false, 1, 1}));
    EXPECT_FALSE(History_Add_Timed(r, SJIS("カ"), {1, 1, 1, false, 1, 0}));
    const std::string line = "3 2026-12-20T00:00:05Z 2 3600 7 5 1800 500 ひ:6:4:1600:2:1:4:3 ゛:1:1:200:1:0:1:0";
    EXPECT_EQ(History_Format(r), line);
    History_Record back;
    ASSERT_TRUE(History_Parse(line, back));
    EXPECT_TRUE(back.lbTimed);
    EXPECT_EQ(back.ltMs, 3600);
    EXPECT_EQ(back.ltReadMs, 1800);
    EXPECT_EQ(back.liTargetMs, 500);
    ASSERT_EQ(back.liKanaCount, 2);
    EXPECT_EQ(back.lsKana[0].liSlips, 1);
    EXPECT_EQ(back.lsKana[0].liTimed, 4);
    EXPECT_EQ(back.lsKana[0].liRepeats, 3);
    EXPECT_EQ(History_Format(back), line);
    // Cut anywhere, it is no record.
    for (size_t n = 0; n < line.size(); ++n) {
        History_Record cut;
        EXPECT_FALSE(History_Parse(line.substr(0, n), cut)) << line.substr(0, n);
    }
}

// The lines earlier runs wrote read as they always did, with nothing of
// the timing known, and are written back in their own version.
TEST(HistoryRecord, OlderLinesStillReadWithoutTheTiming) {
    for (const char* line : {"1 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100",
                             "2 2026-12-20T00:00:05Z 2 5200 20 18 ひ:6:4:1600:2 ゛:1:1:200:1 ぁ:6:6:900:1 ー:7:7:2500:3"}) {
        SCOPED_TRACE(line);
        History_Record r;
        ASSERT_TRUE(History_Parse(line, r));
        EXPECT_FALSE(r.lbTimed);
        EXPECT_EQ(r.ltReadMs, 0);
        EXPECT_EQ(r.liTargetMs, 0);
        EXPECT_EQ(History_Format(r), line);
    }
}

TEST(HistoryRecord, Version3LinesThatAreNoRecord) {
    for (const char* line : {
             "3 2026-12-20T00:00:05Z 1 90 2 2 0 500 か:2:2:100:1:0:1:0",     // time does not add up
             "3 2026-12-20T00:00:05Z 1 100 2 2 100 500 か:2:2:100:1:0:1:0",  // nor with the reading
             "3 2026-12-20T00:00:05Z 1 100 2 2 0 500 か:2:2:100:1",          // a version 2 field
             "3 2026-12-20T00:00:05Z 1 100 2 2 か:2:2:100:1:0:1:0",          // no reading, no target
             "3 2026-12-20T00:00:05Z 1 100 2 2 0 199 か:2:2:100:1:0:1:0",    // a target below the least
             "3 2026-12-20T00:00:05Z 1 100 2 2 0 1501 か:2:2:100:1:0:1:0",   // above the most
             "3 2026-12-20T00:00:05Z 1 100 2 2 0 500 か:2:2:100:1:2:1:0",    // more slips than occurrences
             "3 2026-12-20T00:00:05Z 1 100 2 2 0 500 か:2:2:100:1:0:3:0",    // more timed than presses
             "3 2026-12-20T00:00:05Z 1 100 2 2 0 500 か:2:2:100:1:0:1:2",    // more repeats than timed
             "3 2026-12-20T00:00:05Z 1 100 2 2 0 500 か:2:2:100:1:0:1:0:0",  // a field too many
             "3 2026-12-20T00:00:05Z 1 100 2 2 0 500 か:2:2:100:1:-1:1:0",
         }) {
        History_Record r;
        EXPECT_FALSE(History_Parse(line, r)) << line;
    }
    History_Record r;
    EXPECT_TRUE(History_Parse("3 2026-12-20T00:00:05Z 1 150 2 2 50 1500 か:2:2:100:1:1:2:2", r));
}

TEST(HistoryRecord, EveryKanaOfTheKeypad) {
    std::set<char32_t> seen;
    std::set<std::string> kana_of_slot[HISTORY_KANA_MAX];
    for (char key : std::string("1234567890*")) {
        for (int press = 1; press <= 10; ++press) {
            char kana[3] = {0, 0, 0};
            Kana_For_Key(press, key, kana);
            char32_t cp = Kana_Code_Point(kana);
            ASSERT_NE(cp, 0u) << key << press;
            seen.insert(cp);
            int slot = Kana_Slot(kana);
            ASSERT_GE(slot, 0) << key << press;
            ASSERT_LT(slot, HISTORY_KANA_MAX) << key << press;
            kana_of_slot[slot].insert(kana);
            History_Record r = {};
            r.liQuestions = 1;
            ASSERT_TRUE(History_Add_Kana(r, kana, 3, 1, 10));
            History_Record back;
            ASSERT_TRUE(History_Parse(History_Format(r), back)) << History_Format(r);
            EXPECT_STREQ(back.lsKana[0].lcKana, kana);
        }
    }
    EXPECT_EQ(seen.size(), 58u);  // 10+5+5+6+5+5+5+6+5+4+2
    EXPECT_EQ(Kana_Code_Point("ab"), 0u);
    EXPECT_EQ(Kana_Code_Point(SJIS("カ")), 0u);
    // A slot of its own for each.
    size_t slots = 0;
    for (const auto& kana : kana_of_slot) {
        EXPECT_LE(kana.size(), 1u);
        slots += kana.size();
    }
    EXPECT_EQ(slots, 58u);
    EXPECT_EQ(Kana_Slot("ab"), -1);
    EXPECT_EQ(Kana_Slot(SJIS("カ")), -1);
    EXPECT_EQ(Kana_Slot("\x82"), -1);  // a lead byte and the NUL
}

TEST(HistoryRecord, CostliestByExtraPressesThenByTime) {
    History_Record r = {};
    r.liQuestions = 1;
    History_Add_Kana(r, SJIS("あ"), 1, 1, 9000);  // 0 extra
    History_Add_Kana(r, SJIS("か"), 5, 2, 100);   // 3 extra
    History_Add_Kana(r, SJIS("さ"), 4, 1, 900);   // 3 extra, more time
    History_Add_Kana(r, SJIS("た"), 2, 1, 50);    // 1 extra
    History_Add_Kana(r, SJIS("な"), 1, 2, 50);    // -1 extra
    int order[3];
    ASSERT_EQ(History_Costliest(r, order, 3), 3);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 3);
    int all[8];
    ASSERT_EQ(History_Costliest(r, all, 8), 5);
    EXPECT_EQ(all[3], 0);
    EXPECT_EQ(all[4], 4);
}

// ---------------------------------------------------------------------
// The store's file.

// XDG_STATE_HOME and HOME set for the test, and a directory to play in.
struct Store_Test : testing::Test {
    void SetUp() override {
        Save("XDG_STATE_HOME");
        Save("HOME");
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        setenv("HOME", (dir + "/home").c_str(), 1);
        Storage_Attach(&Backend_Store());
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value.second) {
                setenv(name.c_str(), value.first.c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    void Save(const char* name) {
        const char* v = std::getenv(name);
        saved.push_back({name, {v ? v : "", v != nullptr}});
    }

    std::vector<std::string> Lines() { return store_cases::Read_All("history", HISTORY_LINE_MAX, nullptr); }

    pty::Temp_Dir temp{"rumpo-history-test"};
    const std::string dir = temp.Path();
    std::vector<std::pair<std::string, std::pair<std::string, bool>>> saved;
};

TEST_F(Store_Test, UnderXdgStateHomeWithADirectoryOnlyItsOwnerEnters) {
    EXPECT_EQ(Storage_Location("history"), dir + "/state/rumpo/history");
    EXPECT_TRUE(Lines().empty()) << "nothing yet";
    std::string error;
    ASSERT_TRUE(Storage_Append_Line("history", kSampleLine, error)) << error;
    ASSERT_TRUE(Storage_Append_Line("history", "second", error)) << error;
    EXPECT_EQ(Mode(dir + "/state"), 0700u);
    EXPECT_EQ(Mode(dir + "/state/rumpo"), 0700u);
    EXPECT_EQ(Mode(dir + "/state/rumpo/history"), 0600u);
    EXPECT_EQ(Read_File(dir + "/state/rumpo/history"), std::string(kSampleLine) + "\nsecond\n");
    EXPECT_EQ(Lines(), (std::vector<std::string>{kSampleLine, "second"}));
    EXPECT_FALSE(std::filesystem::exists(dir + "/home")) << "HOME is not used";
}

TEST_F(Store_Test, WithoutXdgStateHomeUnderHome) {
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/state"}) {
        SCOPED_TRACE(xdg ? xdg : "(unset)");
        std::filesystem::remove_all(dir + "/home");
        std::filesystem::create_directory(dir + "/home");
        if (xdg) {
            setenv("XDG_STATE_HOME", xdg, 1);
        } else {
            unsetenv("XDG_STATE_HOME");
        }
        EXPECT_EQ(Storage_Location("history"), dir + "/home/.local/state/rumpo/history");
        std::string error;
        ASSERT_TRUE(Storage_Append_Line("history", "a run", error)) << error;
        EXPECT_EQ(Read_File(dir + "/home/.local/state/rumpo/history"), "a run\n");
        EXPECT_EQ(Mode(dir + "/home/.local"), 0700u);
        EXPECT_EQ(Mode(dir + "/home/.local/state/rumpo"), 0700u);
        EXPECT_FALSE(std::filesystem::exists("relative")) << "a relative XDG_STATE_HOME is ignored";
    }
}

// A relative HOME is no more a home than a relative XDG_STATE_HOME: the
// password database's is used, never a directory under wherever the program
// was started.
TEST_F(Store_Test, RelativeHomeIsNoHome) {
    const struct passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->pw_dir[0], '/') << user->pw_dir;
    const std::string expected = std::string(user->pw_dir) + "/.local/state/rumpo/history";
    for (const char* home : {static_cast<const char*>(nullptr), "", "relhome", "./relhome", "relhome/"}) {
        SCOPED_TRACE(home ? home : "(unset)");
        if (home) {
            setenv("HOME", home, 1);
        } else {
            unsetenv("HOME");
        }
        for (const char* xdg : {static_cast<const char*>(nullptr), "relative/state"}) {
            if (xdg) {
                setenv("XDG_STATE_HOME", xdg, 1);
            } else {
                unsetenv("XDG_STATE_HOME");
            }
            EXPECT_EQ(Storage_Location("history"), expected);
        }
    }
}

TEST_F(Store_Test, KeepsItsLinesAsEveryStoreDoes) {
    const std::string path = dir + "/state/rumpo/history";
    std::filesystem::create_directories(dir + "/state/rumpo");
    store_cases::Run_All("history", {[&] { std::filesystem::remove(path); },
                                     [&](const std::string& bytes) { Write_File(path, bytes); },
                                     [&] { return Read_File(path); },
                                     [&] { return std::filesystem::exists(path); }});
}

// A record cut short (a full disk, a crash) stays a line of its own: the
// next record starts on a new line, and reading skips only the cut one.
TEST_F(Store_Test, CutLastLineDoesNotSwallowTheNextRecord) {
    std::filesystem::create_directories(dir + "/state/rumpo");
    const std::string cut = std::string(kSampleLine).substr(0, 40);
    Write_File(dir + "/state/rumpo/history", std::string(kSampleLine) + "\n" + cut);
    EXPECT_EQ(Lines(), (std::vector<std::string>{kSampleLine, cut})) << "a cut last line is read too";
    std::string error;
    ASSERT_TRUE(Storage_Append_Line("history", kSampleLine, error)) << error;
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    History_Record r;
    EXPECT_TRUE(History_Parse(lines[0], r));
    EXPECT_FALSE(History_Parse(lines[1], r));
    EXPECT_TRUE(History_Parse(lines[2], r));
}

TEST_F(Store_Test, TwoWritersAtOnceNeverMixTheirLines) {
    constexpr int kWriters = 2;
    constexpr int kLines = 300;
    // Long lines, so that a write split in two would show.
    const std::string payload(3000, 'x');
    std::vector<pid_t> children;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 0) _exit(3);  // all start together
            for (int i = 0; i < kLines; ++i) {
                std::string error;
                std::string line = std::to_string(w) + " " + std::to_string(i) + " " + payload;
                if (!Storage_Append_Line("history", line, error)) _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kWriters * kLines));
    std::set<std::string> seen;
    int next[kWriters] = {};
    for (const std::string& line : lines) {
        int w = line[0] - '0';
        ASSERT_TRUE(w >= 0 && w < kWriters) << line.substr(0, 20);
        // Each writer's lines whole and in its own order.
        EXPECT_EQ(line, std::to_string(w) + " " + std::to_string(next[w]) + " " + payload);
        ++next[w];
    }
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(next[w], kLines);
}

// A store replaced is a file of the user's alone, and the file its bytes
// were written to first is gone: one left by a run killed mid-write is
// written over, and one that is a link put there is replaced, not followed.
TEST_F(Store_Test, ReplacedStoreIsTheUsersOwnAndLeavesNothingBeside) {
    const std::string rumpo = dir + "/state/rumpo";
    std::filesystem::create_directories(rumpo);
    std::filesystem::create_directories(dir + "/elsewhere");
    Write_File(dir + "/elsewhere/target", "untouched\n");
    std::filesystem::create_symlink(dir + "/elsewhere/target", rumpo + "/pending.new");
    std::string error;
    ASSERT_TRUE(Storage_Replace_Line("pending", "one", error)) << error;
    Write_File(rumpo + "/pending.new", "half a li");
    ASSERT_TRUE(Storage_Replace_Line("pending", "two", error)) << error;
    EXPECT_EQ(Read_File(rumpo + "/pending"), "two\n");
    EXPECT_EQ(Mode(rumpo + "/pending"), 0600u);
    EXPECT_EQ(Read_File(dir + "/elsewhere/target"), "untouched\n");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(rumpo)) names.insert(entry.path().filename());
    EXPECT_EQ(names, std::set<std::string>{"pending"});
}

// A store held by a running program is held by no other until that one
// lets go of it or dies, killed or not.
TEST_F(Store_Test, AStoreIsHeldByOneProgramUntilItLetsGoOrDies) {
    auto Hold_In_Child = [](int ready_fd) {
        pid_t pid = fork();
        if (pid == 0) {
            // Another program: what this one holds is not the child's,
            // though the fork copied the memory that says it is.
            Storage_Let_Go("pending");
            char held = Storage_Hold("pending") ? 'y' : 'n';
            if (write(ready_fd, &held, 1) != 1) _exit(2);
            pause();
            _exit(0);
        }
        return pid;
    };
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Another program, started: whether it could hold the store comes in
    // held; it stays until Stop kills it.
    pid_t child = -1;
    char held = 0;
    auto Start_Child = [&] {
        child = Hold_In_Child(ready[1]);
        ASSERT_GT(child, 0);
        ASSERT_EQ(read(ready[0], &held, 1), 1);
    };
    auto Stop = [&] {
        kill(child, SIGKILL);
        int status = 0;
        return waitpid(child, &status, 0) == child;
    };
    ASSERT_NO_FATAL_FAILURE(Start_Child());
    EXPECT_EQ(held, 'y');
    EXPECT_FALSE(Storage_Hold("pending")) << "the child holds it";
    EXPECT_TRUE(Storage_Hold("other")) << "another store is free";
    ASSERT_TRUE(Stop());
    EXPECT_TRUE(Storage_Hold("pending")) << "a killed program holds nothing";
    EXPECT_TRUE(Storage_Hold("pending")) << "held already";

    ASSERT_NO_FATAL_FAILURE(Start_Child());
    EXPECT_EQ(held, 'n') << "this program holds it";
    Stop();

    Storage_Let_Go("pending");
    Storage_Let_Go("other");
    ASSERT_NO_FATAL_FAILURE(Start_Child());
    EXPECT_EQ(held, 'y') << "let go of";
    Stop();
    close(ready[0]);
    close(ready[1]);
}

// A lock that cannot be had for want of its file (here a directory in its
// place; NFS without a lock manager refuses it as well) is no hold: taken
// for one, a second run would take the first one's live record for a run
// cut off. Told apart from another program's hold, with its reason.
TEST_F(Store_Test, HoldThatCannotBeTakenIsNoHold) {
    std::filesystem::create_directories(dir + "/state/rumpo/pending.lock");
    std::string error;
    EXPECT_EQ(Storage_Take_Hold("pending", error), HOLD_FAILED);
    EXPECT_NE(error.find(dir + "/state/rumpo/pending.lock: Is a directory"), std::string::npos) << error;
    EXPECT_FALSE(Storage_Hold("pending"));
    error.clear();
    EXPECT_EQ(Storage_Take_Hold("other", error), HOLD_TAKEN) << error;
    Storage_Let_Go("other");
}

// A child that holds the history's append lock, as another run in the
// middle of its write does, until it is killed.
struct Lock_Holder {
    explicit Lock_Holder(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            char held = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            if (write(ready[1], &held, 1) != 1) _exit(2);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char held = 0;
        locked = pid > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
        close(ready[0]);
    }
    ~Lock_Holder() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    Lock_Holder(const Lock_Holder&) = delete;
    Lock_Holder& operator=(const Lock_Holder&) = delete;

    pid_t pid = -1;
    bool locked = false;
};

double Cpu_Seconds() {
    struct rusage use = {};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Another program that keeps the history locked (stopped in its write,
// stuck) is waited for a second, asleep, not for ever: the line is not
// written, the reason told, and the history as it was. Once it is gone
// the next line goes in.
TEST_F(Store_Test, AppendWaitsABoundedTimeForAnotherProgramsLock) {
    const std::string path = dir + "/state/rumpo/history";
    std::filesystem::create_directories(dir + "/state/rumpo");
    Write_File(path, std::string(kSampleLine) + "\n");
    {
        Lock_Holder holder(path);
        ASSERT_TRUE(holder.locked);
        alarm(20);  // a wait for ever ends the test binary, as a failure
        const auto start = std::chrono::steady_clock::now();
        const double cpu = Cpu_Seconds();
        std::string error;
        EXPECT_FALSE(Storage_Append_Line("history", "second", error));
        const double spent_cpu = Cpu_Seconds() - cpu;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
        alarm(0);
        EXPECT_EQ(error, "cannot write " + path + ": another program has kept it locked for more than a second");
        EXPECT_GE(waited, 900);
        EXPECT_LT(waited, 10000);
        EXPECT_LT(spent_cpu, 0.3) << "the wait sleeps, it does not spin";
        EXPECT_EQ(Read_File(path), std::string(kSampleLine) + "\n");
    }
    std::string error;
    EXPECT_TRUE(Storage_Append_Line("history", "second", error)) << error;
    EXPECT_EQ(Lines(), (std::vector<std::string>{kSampleLine, "second"}));
}

// Under a file size limit (ulimit -f) a line that does not fit is not kept
// in part: the history goes back to what it was, the reason is the real
// one (EFBIG, not a full disk), and the program is not killed by SIGXFSZ,
// whether the limit cuts the line or leaves no room at all.
TEST_F(Store_Test, LineOverAFileSizeLimitLeavesTheHistoryAsItWas) {
    const std::string path = dir + "/state/rumpo/history";
    std::filesystem::create_directories(dir + "/state/rumpo");
    const std::string before = std::string(kSampleLine) + "\n";
    const std::string line(3000, 'x');
    const struct {
        const char* what;
        rlim_t room;  // bytes the limit leaves beyond the history
    } kCases[] = {{"the line cut by the limit", 100}, {"no room left", 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Write_File(path, before);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(report[0]);
            signal(SIGXFSZ, SIG_DFL);
            struct rlimit limit = {};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = before.size() + c.room;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
            std::string error;
            bool kept = Storage_Append_Line("history", line, error);
            if (write(report[1], error.data(), error.size()) < 0) _exit(4);
            _exit(kept ? 1 : 0);
        }
        close(report[1]);
        std::string error;
        char buffer[512];
        for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<size_t>(n));
        close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the line was not kept";
        EXPECT_EQ(error, "cannot write " + path + ": File too large");
        EXPECT_EQ(Read_File(path), before) << "no broken line left";
    }
    // The next run's line follows the old ones directly.
    std::string error;
    EXPECT_TRUE(Storage_Append_Line("history", "next", error)) << error;
    EXPECT_EQ(Read_File(path), before + "next\n");
}

// CI runs as root, which writes through any mode bits: a regular file
// where the directory should be stops it all the same.
TEST_F(Store_Test, PlaceThatCannotBeWritten) {
    Write_File(dir + "/state", "in the way\n");
    std::string error;
    EXPECT_FALSE(Storage_Append_Line("history", kSampleLine, error));
    EXPECT_EQ(error, "cannot create the directory " + dir + "/state/rumpo: Not a directory");
    EXPECT_EQ(Read_File(dir + "/state"), "in the way\n");
    EXPECT_TRUE(Lines().empty()) << "nothing there to read either";

    // The history itself a directory: it can be neither written nor read.
    std::filesystem::remove(dir + "/state");
    std::filesystem::create_directories(dir + "/state/rumpo/history");
    EXPECT_FALSE(Storage_Append_Line("history", kSampleLine, error));
    EXPECT_NE(error.find(dir + "/state/rumpo/history: Is a directory"), std::string::npos) << error;
    EXPECT_FALSE(Storage_Read_Lines("history", 64, [](const std::string&) { return true; }, nullptr, error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

// ---------------------------------------------------------------------
// What another user, or a mistake, can put where the history goes: a FIFO,
// a device behind a link, a directory that is not the user's or that
// anyone may write to. Each is refused with its path, at once, by a run's
// append and by --stats alike, and nothing is written into it.

struct Store_Layout_Test : Store_Test {
    const std::string rumpo = dir + "/state/rumpo";
    const std::string history = rumpo + "/history";
    const std::string me = "uid " + std::to_string(geteuid());

    void Make_Dir(const std::string& path, mode_t mode) {
        std::filesystem::create_directories(path);
        ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;  // whatever the umask
    }
    void Make_File(const std::string& path, mode_t mode, const std::string& text) {
        Write_File(path, text);
        ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
    }
    void Link(const std::string& target, const std::string& link) {
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
    }
    void Give_Away(const std::string& path) {
        ASSERT_EQ(lchown(path.c_str(), kOtherUid, static_cast<gid_t>(-1)), 0) << path;
    }

    // --stats as a user runs it, given a few seconds where it takes
    // milliseconds: one that blocks is killed and shows as still running.
    pty::Detached_Result Stats() {
        pty::Run_Options o;
        o.args = {RUMPO_BINARY, "--stats"};
        o.env = {"XDG_STATE_HOME=" + dir + "/state", "TZ=UTC"};
        return pty::Run_Detached(o, 5000);
    }

    struct Refusal {
        const char* what;
        std::function<void()> lay_out;
        std::string read_error;   // --stats' and the reader's
        std::string write_error;  // a run's append's
        std::string kept;         // a file whose bytes must stay as they are, or ""
    };

    void Expect_Refused(const Refusal& c) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir + "/state");
        std::filesystem::remove_all(dir + "/elsewhere");
        Make_Dir(dir + "/state", 0700);
        Make_Dir(dir + "/elsewhere", 0700);
        c.lay_out();
        std::string before = c.kept.empty() ? "" : Read_File(c.kept);
        // A FIFO's other end, held by the test, to see what went into it.
        int fifo = -1;
        struct stat st;
        if (stat(history.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
            fifo = open(history.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(fifo, 0);
        }

        // In this process: a blocked open ends the test binary, as a
        // failure, rather than the test run.
        alarm(10);
        std::string error;
        EXPECT_FALSE(Storage_Append_Line("history", kSampleLine, error));
        EXPECT_EQ(error, c.write_error);
        error.clear();
        long lines = 0;
        EXPECT_FALSE(Storage_Read_Lines(
            "history", HISTORY_LINE_MAX, [&](const std::string&) { return ++lines < 10; }, nullptr, error));
        EXPECT_EQ(error, c.read_error);
        EXPECT_EQ(lines, 0);
        alarm(0);

        pty::Detached_Result r = Stats();
        EXPECT_TRUE(r.status.Exited_With(1)) << r.status.Describe();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "rumpo: " + c.read_error + "\n");

        if (!c.kept.empty()) {
            EXPECT_EQ(Read_File(c.kept), before) << c.kept;
        }
        if (fifo >= 0) {
            char byte;
            EXPECT_LE(read(fifo, &byte, 1), 0) << "nothing written into the FIFO";
            close(fifo);
        }
    }

    static constexpr uid_t kOtherUid = 12345;
};

TEST_F(Store_Layout_Test, RefusesWhatIsNoRegularFileOfItsOwnOrIsOpenToAll) {
    const std::string line = std::string(kSampleLine) + "\n";
    const Refusal kCases[] = {
        // Read, it blocked --stats in its open for ever; a run's end wrote
        // its line into it.
        {"a FIFO",
         [&] {
             Make_Dir(rumpo, 0700);
             ASSERT_EQ(mkfifo(history.c_str(), 0600), 0);
         },
         "cannot read " + history + ": it is a FIFO, not a regular file",
         "cannot write " + history + ": it is a FIFO, not a regular file", ""},
        // The user's own link is followed, and what it leads to refused:
        // read, it never ended.
        {"a link to /dev/zero",
         [&] {
             Make_Dir(rumpo, 0700);
             Link("/dev/zero", history);
         },
         "cannot read " + history + ": it is a character device, not a regular file",
         "cannot write " + history + ": it is a character device, not a regular file", ""},
        {"a rumpo directory anyone may write to",
         [&] {
             Make_Dir(rumpo, 0777);
             Make_File(history, 0600, line);
         },
         "refusing " + rumpo + ": anyone may write to it (mode 0777)",
         "refusing " + rumpo + ": anyone may write to it (mode 0777)", history},
        // As /tmp is: the sticky bit keeps others from removing what is
        // there, not from putting their own things in.
        {"a sticky rumpo directory anyone may write to",
         [&] {
             Make_Dir(rumpo, 01777);
             Make_File(history, 0600, line);
         },
         "refusing " + rumpo + ": anyone may write to it (mode 1777)",
         "refusing " + rumpo + ": anyone may write to it (mode 1777)", history},
        {"a history anyone may write to",
         [&] {
             Make_Dir(rumpo, 0700);
             Make_File(history, 0666, line);
         },
         "refusing " + history + ": anyone may write to it (mode 0666)",
         "refusing " + history + ": anyone may write to it (mode 0666)", history},
        {"a link to a directory anyone may write to",
         [&] {
             Make_Dir(dir + "/elsewhere/open", 0777);
             Make_File(dir + "/elsewhere/open/history", 0600, line);
             Link(dir + "/elsewhere/open", rumpo);
         },
         "refusing " + rumpo + ": anyone may write to it (mode 0777)",
         "refusing " + rumpo + ": anyone may write to it (mode 0777)", dir + "/elsewhere/open/history"},
    };
    for (const Refusal& c : kCases) Expect_Refused(c);
}

// The owner is what counts, for root too, who could write through any mode
// bits: a file or a link that another user made is refused. CI runs as
// root.
TEST_F(Store_Layout_Test, RefusesWhatBelongsToAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user (chown) for this test";
    const std::string line = std::string(kSampleLine) + "\n";
    const std::string theirs = "it belongs to uid " + std::to_string(kOtherUid) + ", not to you (" + me + ")";
    const std::string their_link =
        "the symbolic link belongs to uid " + std::to_string(kOtherUid) + ", not to you (" + me + ")";
    const Refusal kCases[] = {
        // Made first in a shared XDG_STATE_HOME by someone else.
        {"another user's rumpo directory",
         [&] {
             Make_Dir(rumpo, 0700);
             Make_File(history, 0600, line);
             Give_Away(rumpo);
         },
         "refusing " + rumpo + ": " + theirs, "refusing " + rumpo + ": " + theirs, history},
        {"another user's history",
         [&] {
             Make_Dir(rumpo, 0700);
             Make_File(history, 0600, line);
             Give_Away(history);
         },
         "refusing " + history + ": " + theirs, "refusing " + history + ": " + theirs, history},
        {"another user's link to a history of the user's",
         [&] {
             Make_Dir(rumpo, 0700);
             Make_File(dir + "/elsewhere/history", 0600, line);
             Link(dir + "/elsewhere/history", history);
             Give_Away(history);
         },
         "refusing " + history + ": " + their_link, "refusing " + history + ": " + their_link,
         dir + "/elsewhere/history"},
        {"the user's link to another user's file",
         [&] {
             Make_Dir(rumpo, 0700);
             Make_File(dir + "/elsewhere/history", 0600, line);
             Give_Away(dir + "/elsewhere/history");
             Link(dir + "/elsewhere/history", history);
         },
         "refusing " + history + ": " + theirs, "refusing " + history + ": " + theirs,
         dir + "/elsewhere/history"},
        {"another user's link as the rumpo directory",
         [&] {
             Make_Dir(dir + "/elsewhere/rumpo", 0700);
             Make_File(dir + "/elsewhere/rumpo/history", 0600, line);
             Link(dir + "/elsewhere/rumpo", rumpo);
             Give_Away(rumpo);
         },
         "refusing " + rumpo + ": " + their_link, "refusing " + rumpo + ": " + their_link,
         dir + "/elsewhere/rumpo/history"},
    };
    for (const Refusal& c : kCases) Expect_Refused(c);
}

// What is the user's is used: links the user made (to a history, to the
// directory, to a history not made yet) are followed, and a group that may
// write (a umask of 002) is no reason to refuse.
TEST_F(Store_Layout_Test, TakesTheUsersOwnLinksAndAGroupThatMayWrite) {
    const std::string line = std::string(kSampleLine) + "\n";
    const struct {
        const char* what;
        std::function<void()> lay_out;
        std::string file;    // where the lines are kept
        std::string before;  // what it holds
    } kCases[] = {
        {"a group-writable directory and history",
         [&] {
             Make_Dir(rumpo, 0770);
             Make_File(history, 0660, line);
         },
         history, line},
        {"a link to a history elsewhere",
         [&] {
             Make_Dir(rumpo, 0700);
             Make_File(dir + "/elsewhere/mine", 0600, line);
             Link(dir + "/elsewhere/mine", history);
         },
         dir + "/elsewhere/mine", line},
        {"a link to a history not made yet",
         [&] {
             Make_Dir(rumpo, 0700);
             Link(dir + "/elsewhere/new", history);
         },
         dir + "/elsewhere/new", ""},
        {"a link as the rumpo directory",
         [&] {
             Make_Dir(dir + "/elsewhere/rumpo", 0700);
             Make_File(dir + "/elsewhere/rumpo/history", 0600, line);
             Link(dir + "/elsewhere/rumpo", rumpo);
         },
         dir + "/elsewhere/rumpo/history", line},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir + "/state");
        std::filesystem::remove_all(dir + "/elsewhere");
        Make_Dir(dir + "/state", 0700);
        Make_Dir(dir + "/elsewhere", 0700);
        c.lay_out();
        const bool was_link = std::filesystem::is_symlink(history);
        EXPECT_EQ(Lines(), c.before.empty() ? std::vector<std::string>{} : std::vector<std::string>{kSampleLine});
        std::string error;
        EXPECT_TRUE(Storage_Append_Line("history", kSampleLine, error)) << error;
        EXPECT_EQ(Read_File(c.file), c.before + line);
        EXPECT_EQ(std::filesystem::is_symlink(history), was_link) << "a link stays a link";
        pty::Detached_Result r = Stats();
        EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
        EXPECT_EQ(r.err, "");
        const std::string runs = c.before.empty() ? "1 run," : "2 runs,";
        EXPECT_EQ(r.out.find("Practice history: " + runs), 0u) << r.out;
    }
}

// ---------------------------------------------------------------------
// rumpo --stats, run as a user runs it (no terminal; a pipe for stdout).

struct Stats_Test : testing::Test {
    void History(const std::string& text) {
        std::filesystem::create_directories(dir + "/rumpo");
        Write_File(dir + "/rumpo/history", text);
    }

    pty::Detached_Result Stats(const char* lang = "C.UTF-8", std::vector<std::string> more = {}) {
        pty::Run_Options o;
        o.args = {RUMPO_BINARY, "--stats"};
        o.args.insert(o.args.end(), more.begin(), more.end());
        o.env = {"XDG_STATE_HOME=" + dir, "TZ=UTC", std::string("LANG=") + lang};
        return pty::Run_Detached(o);
    }

    pty::Temp_Dir temp{"rumpo-stats-test"};
    const std::string dir = temp.Path();
};

// A run: questions, milliseconds, presses and shortest, with all of it on
// one character so that the line adds up.
std::string Run_Line(const char* when, int questions, int ms, int presses, int shortest,
                     const char* kana = "か") {
    return std::string("1 ") + when + " " + std::to_string(questions) + " " + std::to_string(ms) + " " +
           std::to_string(presses) + " " + std::to_string(shortest) + " " + kana + ":" +
           std::to_string(presses) + ":" + std::to_string(shortest) + ":" + std::to_string(ms) + "\n";
}

// 199 fewest presses in 200 made: one press wasted, so not 100 %, on the
// summary at the end of the run and in --stats alike.
// One run of one question, in the singular.
TEST_F(Stats_Test, OneRunOfOneQuestionIsCountedInTheSingular) {
    History(Run_Line("2026-12-20T09:15:00Z", 1, 3000, 4, 4));
    pty::Detached_Result r = Stats();
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    EXPECT_EQ(r.out.find("Practice history: 1 run, 1 question answered\n"), 0u) << r.out;
}

TEST_F(Stats_Test, EfficiencyIsRoundedDownOnTheSummaryAndInStats) {
    const std::string line = Run_Line("2026-12-20T09:15:00Z", 20, 100000, 200, 199);
    History(line);
    pty::Detached_Result r = Stats();
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    EXPECT_NE(r.out.find("         200/199        99 %\n"), std::string::npos) << r.out;

    History_Record run;
    ASSERT_TRUE(History_Parse(line.substr(0, line.size() - 1), run));
    fake::Start();
    fake::Type(" ");
    Summary_Screen(Practice_Summary_Figures(run, Skills{}));
    EXPECT_NE(fake::Output().find(SJIS("効率　　　　　99%（最短 199／押した数 200）")), std::string::npos);
}

TEST_F(Stats_Test, NoHistorySaysSo) {
    pty::Detached_Result r = Stats();
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe();
    EXPECT_EQ(r.out, "No practice runs recorded yet (" + dir + "/rumpo/history).\n"
                     "Run rumpo --practice to make one.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir + "/rumpo")) << "reading makes nothing";
}

// --lang ja as the command line gives it: the Japanese words where the
// locale can show them, else the English ones and a word on why.
TEST_F(Stats_Test, LangJaPrintsJapaneseWhereTheLocaleHasKana) {
    struct Case {
        const char* lang;
        std::string out;
        std::string err;
    } const cases[] = {
        {"C.UTF-8", "まだ練習の記録がありません。\n練習モードで遊ぶと、ここに記録が出ます。\n（記録の場所：" + dir +
                        "/rumpo/history）\n", ""},
        {"C", "No practice runs recorded yet (" + dir + "/rumpo/history).\nRun rumpo --practice to make one.\n",
         "rumpo: this locale cannot show Japanese: the history is printed in English\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        pty::Detached_Result r = Stats(c.lang, {"--lang", "ja"});
        EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // --lang en is the default's wording.
    EXPECT_EQ(Stats("C.UTF-8", {"--lang", "en"}).out, Stats().out);
}

TEST_F(Stats_Test, TableChartsAndCostliestCharacters) {
    History(Run_Line("2026-12-20T09:15:00Z", 5, 41000, 61, 52) +
            Run_Line("2026-12-21T10:00:00Z", 10, 50000, 120, 100, "ひ") + kSampleLine + "\n");
    pty::Detached_Result r = Stats();
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    EXPECT_EQ(r.err, "");
    const std::string& out = r.out;
    EXPECT_EQ(out.find("Practice history: 3 runs, 17 questions answered\n(" + dir + "/rumpo/history)\n"), 0u)
        << out;
    // date, questions, s/question, presses/shortest, efficiency (rounded)
    EXPECT_NE(out.find("  2026-12-20 09:15          5         8.2             61/52        85 %\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("  2026-12-21 10:00         10         5.0           120/100        83 %\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("  2026-12-20 00:00          2         2.6             20/18        90 %\n"),
              std::string::npos) << out;
    // The seconds chart tops at 10 s: 8.2 s is 52 of 64 eighths, six full
    // rows and half of the seventh; 5.0 s four rows; 2.6 s 17 eighths.
    EXPECT_NE(out.find("      10 s |\n"
                       "           |▄▄\n"
                       "           |██\n"
                       "           |██\n"
                       "           |██ ██\n"
                       "           |██ ██ ▁▁\n"
                       "           |██ ██ ██\n"
                       "       0 s |██ ██ ██\n"
                       "           +---------\n"),
              std::string::npos) << out;
    // Efficiency 85.2 %, 83.3 % and 90 %: 54.5, 53.3 and 57.6 eighths.
    EXPECT_NE(out.find("     100 % |      ▂▂\n"
                       "           |▇▇ ▅▅ ██\n"),
              std::string::npos) << out;
    // ひ: 20 extra presses (120-100) and 2 more from the sample; か 9.
    EXPECT_NE(out.find("  ひ    6 x2             +22       126      51.6\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  か    2 x1              +9        61      41.0\n"), std::string::npos) << out;
    size_t costliest = out.find("The characters that cost the most");
    EXPECT_LT(out.find("  ひ ", costliest), out.find("  か ", costliest));
    // Every line fits 80 columns (a kana takes two).
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        size_t columns = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(line[i]);
            if ((b & 0xC0) == 0x80) continue;
            columns += (b >= 0xE3) ? 2 : 1;  // kana; the bars (E2) are one
        }
        EXPECT_LE(columns, 80u) << line;
    }
}

// More runs than the table and the charts show, by more than twice what
// they keep: the table has the last ten in order, the charts the last
// sixty, and the header and the costliest characters count every run,
// the first one too.
TEST_F(Stats_Test, ManyRunsTheLastShownAndEveryOneCounted) {
    constexpr int kRuns = 137;
    constexpr int kFirstCharted = kRuns - 60 + 1;
    auto Date = [](int run, const char* format) {
        std::time_t when = 1798761600 + static_cast<std::time_t>(run) * 86400;  // 2027-01-01 + run days
        std::tm tm{};
        gmtime_r(&when, &tm);
        char text[32];
        std::strftime(text, sizeof text, format, &tm);
        return std::string(text);
    };
    std::string text;
    for (int run = 1; run <= kRuns; ++run) {
        const std::string when = Date(run, "%Y-%m-%dT%H:%M:%SZ");
        if (run == 1) {
            text += Run_Line(when.c_str(), 1, 1000, 50, 1, "ひ");  // 49 presses beyond the fewest
        } else {
            // Ten seconds for the first charted run and the one before it,
            // one for all the others.
            const int ms = run == kFirstCharted || run == kFirstCharted - 1 ? 10000 : 1000;
            text += Run_Line(when.c_str(), 1, ms, 2, 2);
        }
    }
    History(text);
    pty::Detached_Result r = Stats();
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    const std::string& out = r.out;
    EXPECT_EQ(out.find("Practice history: 137 runs, 137 questions answered\n"), 0u) << out;
    EXPECT_NE(out.find("The last 10 runs\n"), std::string::npos) << out;
    size_t at = 0;
    for (int run = kRuns - 9; run <= kRuns; ++run) {
        size_t row = out.find("\n  " + Date(run, "%Y-%m-%d %H:%M") + " ", at);
        ASSERT_NE(row, std::string::npos) << "run " << run << " after offset " << at << "\n" << out;
        at = row + 1;
    }
    EXPECT_EQ(out.find("  " + Date(kRuns - 10, "%Y-%m-%d")), std::string::npos) << "an eleventh run in the table";
    // One column a run, the ten seconds of the first charted one at the
    // left and full; the others 1 s of 10, six eighths of the bottom row.
    EXPECT_NE(out.find("      10 s |\xe2\x96\x88\n"), std::string::npos) << out;
    std::string bottom = "       0 s |\xe2\x96\x88";
    for (int i = 1; i < 60; ++i) bottom += "\xe2\x96\x86";
    EXPECT_NE(out.find(bottom + "\n           +" + std::string(60, '-') + "\n"), std::string::npos) << out;
    // The first run is long out of the charts, not out of the totals.
    EXPECT_NE(out.find("  ひ    6 x2             +49        50       1.0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  か    2 x1              +0       272     154.0\n"), std::string::npos) << out;
}

// A locale that cannot show them gets the bars in ASCII and the keys in
// place of the kana: nothing but ASCII goes out.
TEST_F(Stats_Test, PlainAsciiInALocaleWithoutThem) {
    History(Run_Line("2026-12-20T09:15:00Z", 5, 41000, 61, 52) + Run_Line("2026-12-21T10:00:00Z", 2, 2000, 8, 8));
    pty::Detached_Result r = Stats("C");
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe() << r.err;
    for (unsigned char c : r.out) ASSERT_LT(c, 0x80) << r.out;
    EXPECT_NE(r.out.find("      10 s |\n"
                         "           |::\n"
                         "           |##\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("       0 s |## ::\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  --    2 x1              +9        69      43.0\n"), std::string::npos) << r.out;
}

// A cut last line and a line of rubbish among good ones: the good ones are
// shown, with one warning for the rest.
TEST_F(Stats_Test, UnreadableLinesAreSkippedWithOneWarning) {
    std::string good = Run_Line("2026-12-20T09:15:00Z", 5, 41000, 61, 52);
    History(good + "rubbish \x01\x02\xff\n" + good + "\n" + good.substr(0, 30));
    pty::Detached_Result r = Stats();
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe();
    EXPECT_EQ(r.err, "rumpo: " + dir + "/rumpo/history: skipped 2 lines that are no practice record\n");
    EXPECT_NE(r.out.find("Practice history: 2 runs, 10 questions answered"), std::string::npos) << r.out;
}

// A history that went through a Windows editor: every line ends in CR LF,
// and every one is still a run.
TEST_F(Stats_Test, LinesEndedByCrLfAreRuns) {
    std::string text;
    for (const std::string& line : {Run_Line("2026-12-20T09:15:00Z", 5, 41000, 61, 52),
                                    Run_Line("2026-12-21T10:00:00Z", 2, 2000, 8, 8)}) {
        text += line.substr(0, line.size() - 1) + "\r\n";
    }
    History(text);
    pty::Detached_Result r = Stats();
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find("Practice history: 2 runs, 7 questions answered\n"), 0u) << r.out;
}

// A forged line with fewer presses than the fewest is skipped like any
// other line that is no record, and marks nothing mastered.
TEST_F(Stats_Test, LineWithFewerPressesThanTheFewestIsSkipped) {
    std::string good = Run_Line("2026-12-20T09:15:00Z", 5, 41000, 61, 52);
    History(good + Run_Line("2026-12-21T09:15:00Z", 30, 3000, 30, 300));
    pty::Detached_Result r = Stats();
    EXPECT_TRUE(r.status.Exited_With(0)) << r.status.Describe();
    EXPECT_EQ(r.err, "rumpo: " + dir + "/rumpo/history: skipped 1 line that is no practice record\n");
    EXPECT_EQ(r.out.find("Practice history: 1 run, 5 questions answered\n"), 0u) << r.out;
}

// The record of a run cut off, beside a lock that cannot be had: --stats
// leaves it alone (it may be the live record of a run going on), neither
// adding it nor removing it, and says so.
TEST_F(Stats_Test, RecordWhoseLockCannotBeHadIsLeftAndTold) {
    History("");
    const std::string record = Run_Line("2026-12-20T09:15:00Z", 2, 3000, 4, 4);
    Write_File(dir + "/rumpo/history.pending", record);
    std::filesystem::create_directories(dir + "/rumpo/history.pending.lock");
    pty::Detached_Result r = Stats();
    EXPECT_TRUE(r.status.Exited_With(1)) << r.status.Describe();
    EXPECT_EQ(r.err, "rumpo: the record of a practice run still going cannot be locked, so none was recovered: "
                     "cannot open " + dir + "/rumpo/history.pending.lock: Is a directory\n");
    EXPECT_EQ(r.out.find("No practice runs recorded yet"), 0u) << r.out;
    EXPECT_EQ(Read_File(dir + "/rumpo/history"), "");
    EXPECT_EQ(Read_File(dir + "/rumpo/history.pending"), record);
}

// What cannot be read where the record goes is told with its path, by
// --stats too. What holds no run (a FIFO, a link to a device) is removed,
// the device untouched; a directory stays.
TEST_F(Stats_Test, RecordThatCannotBeReadIsTold) {
    const std::string pending = dir + "/rumpo/history.pending";
    const struct {
        const char* what;
        std::function<void()> lay_out;
        int status;
        std::string err;
        bool stays;
    } kCases[] = {
        {"a directory", [&] { std::filesystem::create_directories(pending); }, 1,
         "rumpo: the record of a practice run cut off earlier cannot be read: cannot read " + pending +
             ": Is a directory\n",
         true},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(pending.c_str(), 0600), 0); }, 0,
         "rumpo: cannot read " + pending + ": it is a FIFO, not a regular file; it held no practice run and was "
         "removed\n",
         false},
        {"a link to a device", [&] { ASSERT_EQ(symlink("/dev/null", pending.c_str()), 0); }, 0,
         "rumpo: cannot read " + pending +
             ": it is a character device, not a regular file; it held no practice run and was removed\n",
         false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir + "/rumpo");
        History(Run_Line("2026-12-20T09:15:00Z", 2, 3000, 4, 4));
        c.lay_out();
        pty::Detached_Result r = Stats();
        EXPECT_TRUE(r.status.Exited_With(c.status)) << r.status.Describe() << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out.find("Practice history: 1 run, 2 questions answered\n"), 0u) << r.out;
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(pending)), c.stays);
        struct stat st;
        EXPECT_EQ(stat("/dev/null", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is untouched";
    }
}

// --practice without a terminal ends before it touches the history's
// directory: nothing is made, and a record there is left for a run that
// can start.
TEST_F(Stats_Test, PracticeWithoutATerminalMakesNothing) {
    pty::Run_Options o;
    o.args = {RUMPO_BINARY, "--practice"};
    o.env = {"XDG_STATE_HOME=" + dir, "TZ=UTC"};
    pty::Detached_Result r = pty::Run_Detached(o);
    EXPECT_TRUE(r.status.Exited_With(1)) << r.status.Describe();
    EXPECT_FALSE(std::filesystem::exists(dir + "/rumpo")) << "no directory, no lock";

    const std::string record = Run_Line("2026-12-20T09:15:00Z", 2, 3000, 4, 4);
    std::filesystem::create_directories(dir + "/rumpo");
    Write_File(dir + "/rumpo/history.pending", record);
    r = pty::Run_Detached(o);
    EXPECT_TRUE(r.status.Exited_With(1)) << r.status.Describe();
    EXPECT_EQ(Read_File(dir + "/rumpo/history.pending"), record);
    EXPECT_FALSE(std::filesystem::exists(dir + "/rumpo/history"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/rumpo/history.pending.lock"));
}

TEST_F(Stats_Test, HistoryThatCannotBeReadFails) {
    std::filesystem::create_directories(dir + "/rumpo/history");
    pty::Detached_Result r = Stats();
    EXPECT_TRUE(r.status.Exited_With(1)) << r.status.Describe();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "rumpo: cannot read " + dir + "/rumpo/history: Is a directory\n");
}

}  // namespace
