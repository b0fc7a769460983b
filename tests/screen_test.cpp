// The screen operations write exactly the console's sequences, and nothing
// at all where a position or colour is out of range.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "tests/fake_console.h"

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { fake::Start(); }
};

struct Move_Case {
    int column, row;
    const char* bytes;
};

TEST_F(ScreenTest, MoveCursorWritesRowThenColumnInTwoDigitsEach) {
    const Move_Case kCases[] = {
        {0, 0, "\x1b[00;00H"},   {10, 0, "\x1b[00;10H"}, {21, 3, "\x1b[03;21H"},
        {5, 3, "\x1b[03;05H"},   {80, 25, "\x1b[25;80H"}, {0, 25, "\x1b[25;00H"},
        {80, 0, "\x1b[00;80H"},  {9, 19, "\x1b[19;09H"},
    };
    for (const Move_Case& c : kCases) {
        Move_Cursor(c.column, c.row);
        EXPECT_EQ(fake::Take_Output(), c.bytes) << "column " << c.column << ", row " << c.row;
    }
}

TEST_F(ScreenTest, MoveCursorOutOfRangeWritesNothing) {
    const Move_Case kCases[] = {
        {81, 3, ""}, {-1, 3, ""}, {3, 26, ""}, {3, -1, ""}, {-5, -5, ""}, {100, 100, ""},
    };
    for (const Move_Case& c : kCases) {
        Move_Cursor(c.column, c.row);
        EXPECT_EQ(fake::Take_Output(), "") << "column " << c.column << ", row " << c.row;
    }
}

TEST_F(ScreenTest, ColoursAndOnlyColoursZeroToEight) {
    const char* const kExpected[] = {
        "\x1b[1m", "\x1b[30m", "\x1b[34m", "\x1b[31m", "\x1b[35m",
        "\x1b[32m", "\x1b[36m", "\x1b[33m", "\x1b[m",
    };
    for (int n = 0; n <= 8; ++n) {
        Set_Color(n);
        EXPECT_EQ(fake::Take_Output(), kExpected[n]) << "colour " << n;
    }
    Set_Color(9);
    Set_Color(-1);
    Set_Color(1000);
    EXPECT_EQ(fake::Take_Output(), "");

    Set_Color(0);
    Set_Color(3);
    EXPECT_EQ(fake::Take_Output(), "\x1b[1m\x1b[31m");
}

TEST_F(ScreenTest, FixedSequences) {
    Clear_Screen();
    EXPECT_EQ(fake::Take_Output(), "\x1b[2J");
    Cursor_Off();
    EXPECT_EQ(fake::Take_Output(), "\x1b[>5h");
    Cursor_On();
    EXPECT_EQ(fake::Take_Output(), "\x1b[>5l");
    Cursor_Up(3);
    EXPECT_EQ(fake::Take_Output(), "\x1b[3A");
    Cursor_Up(12);
    EXPECT_EQ(fake::Take_Output(), "\x1b[12A");
    Cursor_Home();
    EXPECT_EQ(fake::Take_Output(), "\x1e");
    Set_Reverse();
    EXPECT_EQ(fake::Take_Output(), "\x1b[7m");
}

TEST_F(ScreenTest, OutputIsBufferedUntilFlushedAndWrittenOnce) {
    Clear_Screen();
    Move_Cursor(3, 3);
    Cursor_On();
    EXPECT_EQ(fake::Write_Count(), 0);
    EXPECT_EQ(fake::Take_Output(), "\x1b[2J\x1b[03;03H\x1b[>5l");
    EXPECT_EQ(fake::Write_Count(), 1);
}

}  // namespace
