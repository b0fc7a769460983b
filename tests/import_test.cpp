// rumpo --import in-process: another device's history merged into the one
// in the fake console's store, from a file of the test's own, with the
// messages caught.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/message.h"
#include "console/utf8.h"
#include "practice/history_v2.h"
#include "practice/import.h"
#include "practice/practice.h"
#include "tests/fake_console.h"
#include "tests/fresh_practice.h"
#include "tests/message_capture.h"

namespace {

// A run of version 2 ending at `when`, its time all on one kana.
std::string Line(const char* when, int questions, int ms, const char* kana = "か") {
    const std::string presses = std::to_string(2 * questions + 1), shortest = std::to_string(2 * questions);
    return std::string("2 ") + when + " " + std::to_string(questions) + " " + std::to_string(ms) + " " + presses + " " +
           shortest + " " + kana + ":" + presses + ":" + shortest + ":" + std::to_string(ms) + ":" +
           std::to_string(questions) + "\n";
}

// The same in version 1, which does not give the occurrences.
std::string Line_V1(const char* when, int ms) {
    return std::string("1 ") + when + " 1 " + std::to_string(ms) + " 3 2 き:3:2:" + std::to_string(ms) + "\n";
}

struct Import : testing::Test {
    void SetUp() override {
        fake::Start();
        Messages_Attach(&kCaptureMessages);
        gCaptured = {};
        path = testing::TempDir() + "rumpo-import-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        Messages_Attach(nullptr);
        std::remove(path.c_str());
    }

    void File(const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    int Import_File() {
        // Each import a program of its own, with a practice state of its own.
        Fresh_Practice fresh;
        gCaptured = {};
        // As main reports it: what the record of a run cut off said too.
        return Practice_Report(fresh.state, Practice_Import(fresh.state, path.c_str()));
    }
    std::string History() const { return fake::Store_Bytes("history"); }

    std::string path;
};

TEST_F(Import, TheSameFileTwiceGivesEachRunOnceInOrderOfTheirEnds) {
    const std::string here = Line("2026-12-18T10:00:00Z", 3, 9000) + Line("2026-12-20T10:00:00Z", 5, 15000);
    fake::Set_Store_Bytes("history", here);
    // The other device's: one run the history has already (in CR LF, as a
    // copy through Windows may make it), one older than both and one
    // between them.
    std::string there_cr = Line("2026-12-20T10:00:00Z", 5, 15000);
    there_cr.insert(there_cr.size() - 1, "\r");
    File(Line("2026-12-19T08:00:00Z", 2, 5000) + there_cr + Line("2026-12-17T07:00:00Z", 1, 2000));
    ASSERT_EQ(Import_File(), 0) << gCaptured.err;
    const std::string merged = Line("2026-12-17T07:00:00Z", 1, 2000) + Line("2026-12-18T10:00:00Z", 3, 9000) +
                               Line("2026-12-19T08:00:00Z", 2, 5000) + Line("2026-12-20T10:00:00Z", 5, 15000);
    EXPECT_EQ(History(), merged);
    EXPECT_NE(gCaptured.out.find("rumpo: 2 runs of " + path + " added to "), std::string::npos) << gCaptured.out;
    EXPECT_NE(gCaptured.out.find("; 1 already there"), std::string::npos) << gCaptured.out;
    EXPECT_EQ(gCaptured.err, "");

    for (int again = 0; again < 2; ++again) {
        ASSERT_EQ(Import_File(), 0) << gCaptured.err;
        EXPECT_EQ(History(), merged) << "imported again";
        EXPECT_NE(gCaptured.out.find("rumpo: 0 runs of " + path + " added to "), std::string::npos);
        EXPECT_NE(gCaptured.out.find("; 3 already there"), std::string::npos) << gCaptured.out;
    }
    // Nothing is held once it is done: a practice run may start.
    EXPECT_FALSE(fake::Holds("history.pending"));
}

// Lines that are no record, in the file, are named by their numbers and
// skipped, the good ones merged around them; those of the history, which
// may be anyone's, stay where they were.
TEST_F(Import, BadLinesAreNamedAndSkippedAndTheHistorysOwnKept) {
    fake::Set_Store_Bytes("history", Line("2026-12-18T10:00:00Z", 3, 9000) + "not a run of mine\n" +
                                         Line("2026-12-20T10:00:00Z", 5, 15000));
    File(std::string("2 2026-12-19T08:00:00Z 2 5000 5 4 か:5:4:4999:2\n") +  // sums that do not add up
         Line("2026-12-19T09:00:00Z", 2, 5000) + "\n" +                  // an empty line: nothing
         "garbage\n" + "9 2026-12-19T10:00:00Z some later field\n" + Line("2026-12-21T09:00:00Z", 1, 3000) +
         "2 2026-12-21T09:00:00Z 1 30");  // cut short, without its newline
    ASSERT_EQ(Import_File(), 0);
    EXPECT_EQ(History(), Line("2026-12-18T10:00:00Z", 3, 9000) + "not a run of mine\n" +
                             Line("2026-12-19T09:00:00Z", 2, 5000) + Line("2026-12-20T10:00:00Z", 5, 15000) +
                             Line("2026-12-21T09:00:00Z", 1, 3000));
    EXPECT_EQ(gCaptured.err, "rumpo: " + path + ":1: no practice record, skipped\n" + "rumpo: " + path +
                                 ":4: no practice record, skipped\n" + "rumpo: " + path +
                                 ":5: a run of a later version of rumpo, skipped\n" + "rumpo: " + path +
                                 ":7: no practice record, skipped\n");
    EXPECT_NE(gCaptured.out.find("; 4 lines skipped"), std::string::npos) << gCaptured.out;
}

TEST_F(Import, OnlyTheFirstBadLinesAreNamed) {
    std::string bad;
    for (int i = 0; i < IMPORT_NAMED_MAX + 5; ++i) bad += "x\n";
    File(bad + Line("2026-12-19T09:00:00Z", 2, 5000));
    ASSERT_EQ(Import_File(), 0);
    EXPECT_EQ(History(), Line("2026-12-19T09:00:00Z", 2, 5000));
    std::istringstream err(gCaptured.err);
    std::vector<std::string> lines;
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), static_cast<size_t>(IMPORT_NAMED_MAX + 1)) << gCaptured.err;
    EXPECT_EQ(lines.back(), "rumpo: " + path + ": 5 more lines skipped");
}

// A history of version 1 (an older rumpo's, or this one's of long ago)
// merges as it is, and so into one: each run once.
TEST_F(Import, AVersionOneHistoryMerges) {
    fake::Set_Store_Bytes("history", Line_V1("2026-12-18T10:00:00Z", 1000));
    File(Line_V1("2026-12-18T10:00:00Z", 1000) + Line_V1("2026-12-19T10:00:00Z", 2000) +
         Line("2026-12-19T11:00:00Z", 2, 5000));
    ASSERT_EQ(Import_File(), 0) << gCaptured.err;
    EXPECT_EQ(History(), Line_V1("2026-12-18T10:00:00Z", 1000) + Line_V1("2026-12-19T10:00:00Z", 2000) +
                             Line("2026-12-19T11:00:00Z", 2, 5000));
    ASSERT_EQ(Import_File(), 0);
    EXPECT_EQ(History(), Line_V1("2026-12-18T10:00:00Z", 1000) + Line_V1("2026-12-19T10:00:00Z", 2000) +
                             Line("2026-12-19T11:00:00Z", 2, 5000));
}

// What stops an import leaves the history as it was.
TEST_F(Import, RefusedImportsLeaveTheHistoryAsItWas) {
    const std::string here = Line("2026-12-18T10:00:00Z", 3, 9000);
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool file;
        std::string err;
    } kCases[] = {
        {"no such file", [] {}, false, ": No such file or directory\n"},
        {"a practice run going on elsewhere", [] { fake::Held_Elsewhere("history.pending"); }, true,
         "rumpo: a practice run is going on, or its record is in the way: import "},
        {"a history that cannot be replaced", [] { fake::Refuse_Store("No space left on device"); }, true,
         "No space left on device"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        fake::Start();
        fake::Set_Store_Bytes("history", here);
        std::remove(path.c_str());
        if (c.file) File(Line("2026-12-19T09:00:00Z", 2, 5000));
        c.arrange();
        EXPECT_EQ(Import_File(), 1);
        EXPECT_NE(gCaptured.err.find(c.err), std::string::npos) << gCaptured.err;
        fake::Refuse_Store("");
        EXPECT_EQ(History(), here);
    }
}

}  // namespace
