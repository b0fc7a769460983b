// The lines of a store as every platform's store must keep them: one table
// of cases, run through the portable Storage_* functions against whichever
// store is attached (the fake console's in memory, the files of POSIX and
// of Windows). A platform's test supplies how to put raw bytes in place and
// read them back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/storage.h"

namespace store_cases {

struct Raw_Access {
    std::function<void()> remove;  // no store of that name
    std::function<void(const std::string&)> put;
    std::function<std::string()> get;
    std::function<bool()> exists;
};

inline std::vector<std::string> Read_All(const char* name, size_t max_line, long* overlong) {
    std::vector<std::string> lines;
    std::string error;
    EXPECT_TRUE(Storage_Read_Lines(
        name, max_line,
        [&](const std::string& line) {
            lines.push_back(line);
            return true;
        },
        overlong, error))
        << error;
    return lines;
}

inline void Run_All(const char* name, const Raw_Access& raw) {
    const std::string long_line(5000, 'y');
    const struct {
        const char* what;
        bool missing;
        std::string before;
        std::vector<std::string> appended;
        std::string after;
        std::vector<std::string> lines;
        long overlong;
    } kCases[] = {
        {"a store not made yet", true, "", {"a", "b"}, "a\nb\n", {"a", "b"}, 0},
        {"an empty store", false, "", {"a"}, "a\n", {"a"}, 0},
        {"lines ended", false, "x\n", {"a"}, "x\na\n", {"x", "a"}, 0},
        // A line cut short is read, and never glued to the next one.
        {"a cut last line", false, "x", {"a"}, "x\na\n", {"x", "a"}, 0},
        {"empty lines are none", false, "a\n\n\nb\n", {}, "a\n\n\nb\n", {"a", "b"}, 0},
        // Longer than a reader's piece, and longer than the longest line
        // wanted: counted, not kept.
        {"a line too long", false, "a\n" + long_line + "\nb", {"c"}, "a\n" + long_line + "\nb\nc\n",
         {"a", "b", "c"}, 1},
        {"a line as long as wanted", false, std::string(4096, 'z') + "\n", {}, std::string(4096, 'z') + "\n",
         {std::string(4096, 'z')}, 0},
        // Lines ended by CR LF (a file that went through Windows): the CR
        // is the line end's, even on a line as long as wanted; only one,
        // and only before the LF or at the end.
        {"lines ended by CR LF", false, "a\r\n\r\n" + std::string(4096, 'z') + "\r\nb\r", {"c"},
         "a\r\n\r\n" + std::string(4096, 'z') + "\r\nb\r\nc\n", {"a", std::string(4096, 'z'), "b", "c"}, 0},
        {"one CR is the line end's", false, "x\ry\r\r\n\rz\n" + std::string(4097, 'z') + "\r\n", {},
         "x\ry\r\r\n\rz\n" + std::string(4097, 'z') + "\r\n", {"x\ry\r", "\rz"}, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.missing) {
            raw.remove();
        } else {
            raw.put(c.before);
        }
        for (const std::string& line : c.appended) {
            std::string error;
            ASSERT_TRUE(Storage_Append_Line(name, line, error)) << error;
        }
        EXPECT_EQ(raw.get(), c.after);
        long overlong = -1;
        EXPECT_EQ(Read_All(name, 4096, &overlong), c.lines);
        EXPECT_EQ(overlong, c.overlong);
    }

    // A reader that has what it wants stops the reading.
    raw.put("1\n2\n3\n");
    std::vector<std::string> first;
    std::string error;
    EXPECT_TRUE(Storage_Read_Lines(
        name, 64,
        [&](const std::string& line) {
            first.push_back(line);
            return false;
        },
        nullptr, error));
    EXPECT_EQ(first, std::vector<std::string>{"1"});

    // A store replaced whole: its one line is the new one, whatever was
    // there (nothing, lines, a cut line, a line longer than any wanted),
    // and a store removed reads as none and is removed again without fault.
    const struct {
        const char* what;
        bool missing;
        std::string before;
        std::string line;
    } kReplaced[] = {
        {"replacing a store not made yet", true, "", "new"},
        {"replacing lines", false, "a\nb\nc\n", "new"},
        {"replacing a cut line", false, "a\nb", "new"},
        {"replacing a line too long", false, long_line + "\n", "new"},
        {"replacing with a longer line", false, "x\n", long_line.substr(0, 4096)},
    };
    for (const auto& c : kReplaced) {
        SCOPED_TRACE(c.what);
        if (c.missing) {
            raw.remove();
        } else {
            raw.put(c.before);
        }
        ASSERT_TRUE(Storage_Replace_Line(name, c.line, error)) << error;
        EXPECT_EQ(raw.get(), c.line + "\n");
        EXPECT_EQ(Read_All(name, 4096, nullptr), std::vector<std::string>{c.line});
        ASSERT_TRUE(Storage_Replace_Line(name, "again", error)) << error;
        EXPECT_EQ(raw.get(), "again\n") << "a second replace leaves nothing of the first";
        ASSERT_TRUE(Storage_Remove(name, error)) << error;
        EXPECT_FALSE(raw.exists()) << "removed, not emptied";
        EXPECT_EQ(Read_All(name, 4096, nullptr), std::vector<std::string>{});
        EXPECT_TRUE(Storage_Remove(name, error)) << "a store not there is removed already: " << error;
        // A removed store grows again from nothing.
        ASSERT_TRUE(Storage_Append_Line(name, "a", error)) << error;
        EXPECT_EQ(raw.get(), "a\n");
    }
}

}  // namespace store_cases
