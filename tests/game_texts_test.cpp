// The game's texts held against the table of them (tests/game_texts.h): on
// each screen the game draws, as a terminal shows it, the table's texts
// stand where the table puts them, in their colours, and nothing else
// does; and each of them stands in the game's bytes as the table writes it.
// Also the columns of the rules box on the drawn page.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "console/clock.h"
#include "console/keyboard.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/judge.h"
#include "game/questions.h"
#include "screens/countdown.h"
#include "screens/ending.h"
#include "screens/title.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"
#include "tests/game_screen.h"
#include "tests/game_texts.h"

namespace {

// What a screen starts from.
enum Background {
    kCleared,  // the game clears it: nothing of what was there may show
    kOver,     // the game draws over it: what was there stays around the texts
};

// No colour of the countdown's: the terminal's own.
constexpr int kPlain = -1;

// The game's (column, row) as the terminal's cursor position sequence.
std::string Move_To(int column, int row) {
    vt::Position at = Game_Screen::At(column, row);
    return "\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.column + 1) + "H";
}

// '#' in every cell, and the cursor at the top left.
void Fill(Game_Screen& screen) {
    for (int row = 1; row <= Game_Screen::kRows; ++row) {
        screen.Feed_Terminal("\x1b[" + std::to_string(row) + ";1H" + std::string(Game_Screen::kColumns, '#'));
    }
    screen.Feed_Terminal("\x1b[H");
}

// What a cell shows, as one line for a failure message. An empty cell shows
// nothing of a foreground: erased under a coloured pen, as the countdown
// erases between its digits, it keeps the pen's colour unseen.
std::string Describe(const vt::Cell_Info& c) {
    std::ostringstream s;
    bool empty = !c.continuation && c.chars.empty();
    s << (c.continuation ? "(right half)" : "'" + c.chars + "'") << " width " << c.width;
    if (!empty) s << " fg " << c.fg << (c.bold ? " bold" : "") << (c.underline ? " underline" : "");
    s << " bg " << c.bg << (c.reverse ? " reverse" : "");
    return s.str();
}

// Whether two screens show the same, cell by cell: the characters, their
// widths, colours and attributes; and the cursor's place with_cursor.
testing::AssertionResult Same_Screen(const vt::Vterm_Screen& got, const vt::Vterm_Screen& want, bool with_cursor) {
    for (int row = 0; row < Game_Screen::kRows; ++row) {
        for (int column = 0; column < Game_Screen::kColumns; ++column) {
            std::string g = Describe(got.Cell(column, row)), w = Describe(want.Cell(column, row));
            if (g != w) {
                return testing::AssertionFailure() << "column " << column << ", row " << row << ": the game shows "
                                                   << g << ", the table " << w << "\nthe game's:" << got.Dump()
                                                   << "the table's:" << want.Dump();
            }
        }
    }
    if (with_cursor && got.Cursor() != want.Cursor()) {
        return testing::AssertionFailure() << "the game's cursor is at " << testing::PrintToString(got.Cursor())
                                           << ", after the table's texts it is at "
                                           << testing::PrintToString(want.Cursor()) << got.Dump();
    }
    return testing::AssertionSuccess();
}

class TextsTest : public testing::Test {
protected:
    void SetUp() override {
        Start_Fresh();
        game_ = std::make_unique<Game_Screen>();
        ASSERT_TRUE(game_->Ready());
        // Whatever the game is to clear or to keep.
        Fill(*game_);
        looks_ = 0;
    }

    // Draws what the game drew since the last look on its screen and holds
    // that against the table's texts, drawn on a screen of their own from
    // the same background: each text through the same translator, at its
    // place, in colour (a palette number, drawn bright) unless kPlain.
    // Every text must also stand in the game's bytes, in its order.
    void Look(const texts::Screen& want, Background background, int colour = kPlain, bool with_cursor = true) {
        ++looks_;
        SCOPED_TRACE(testing::Message() << "look " << looks_);
        std::string bytes = fake::Take_Output();
        if (!want.empty()) {
            EXPECT_TRUE(texts::Drawn(want, bytes)) << "the texts are not in the game's bytes, in their order";
        }
        game_->Draw(bytes);

        Game_Screen table;
        ASSERT_TRUE(table.Ready());
        if (background == kOver) Fill(table);
        table.Feed_Terminal("\x1b[H");
        if (colour != kPlain) table.Feed_Terminal("\x1b[1;3" + std::to_string(colour) + "m");
        for (const texts::Text& text : want) {
            if (text.column != texts::kFlow) table.Feed_Terminal(Move_To(text.column, text.row));
            table.Draw(text.sjis);
        }
        EXPECT_TRUE(Same_Screen(game_->Screen(), table.Screen(), with_cursor));
    }

    std::unique_ptr<Game_Screen> game_;
    int looks_ = 0;
};

TEST_F(TextsTest, TitleAndRulesPages) {
    // Each page looked at while the game waits for its key.
    fake::On_Idle([&] {
        switch (looks_) {
        case 0:
            Look(texts::kTitle, kCleared);
            fake::Type("b");
            break;
        case 1:
            Look(texts::kRulesPage1, kCleared);
            fake::Type(" ");
            break;
        case 2:
            Look(texts::kRulesPage2, kCleared);
            fake::Type("a");
            break;
        default:
            break;
        }
    });
    Start_Gamen();
    EXPECT_EQ(looks_, 3);
    // The game starts on a cleared screen.
    Look({}, kCleared);
}

TEST_F(TextsTest, CountdownDigitsInTheirColours) {
    // Each digit looked at while the game waits for its second to pass.
    fake::On_Wait([&] {
        if (looks_ < 3 && !fake::Output().empty()) {
            const texts::Digit& digit = texts::kCountdown[looks_];
            Look(digit.lines, kCleared, digit.colour);
        }
    });
    Countdown_Screen();
    EXPECT_EQ(looks_, 3);
    // Then a cleared screen, and whatever comes next in plain colours.
    Look({}, kCleared);
    game_->Draw("x");
    vt::Cell_Info after = game_->Screen().Cell(0, 0);
    EXPECT_EQ(after.chars, "x");
    EXPECT_FALSE(after.bold);
    EXPECT_EQ(after.fg, -1);
}

TEST_F(TextsTest, LevelLabelAndEveryQuestionOfTheBank) {
    for (int level = 1; level <= texts::kLevels; ++level) {
        for (int index = 0; index < texts::kQuestionsPerLevel; ++index) {
            SCOPED_TRACE(testing::Message() << "level " << level << " index " << index);
            SetUp();
            giLevel = level;
            Seed_For_Question(index);
            Show_Question();
            // Drawn over the play screen without clearing it.
            Look(texts::Question(level, index), kOver);
        }
    }
}

TEST_F(TextsTest, TimerUnderTheAnswerRow) {
    const struct {
        int seconds, slot;
    } kCases[] = {{0, 0}, {5, 0}, {12, 4}, {20, 9}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.seconds);
        SetUp();
        gtStartTime = Clock_Time(nullptr);
        fake::Set_Now_Ms(fake::Now_Ms() + c.seconds * 1000 + 999);
        giCursorSlot = c.slot;
        Show_Elapsed();
        Look(texts::Timer(c.seconds), kOver, kPlain, false);
        // The cursor goes back to the answer's slot.
        EXPECT_EQ(game_->Screen().Cursor(), Game_Screen::At(3 + 2 * c.slot, 3));
    }
}

TEST_F(TextsTest, CommentsOnARightAnswer) {
    const struct {
        double elapsed;
        const texts::Text& comment;
    } kCases[] = {{0, texts::kFastComment}, {6, texts::kFastComment}, {7, texts::kSlowComment}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.elapsed);
        SetUp();
        giLevel = 1;
        giQuestionIndex = 0;
        gdElapsed = c.elapsed;
        fake::On_Idle([&] {
            if (looks_ == 0) {
                Look({c.comment}, kCleared);
                fake::Type(" ");
            }
        });
        EXPECT_EQ(Check_Answer(texts::kBank[0][0].c_str()), JUDGE_NEXT);
        EXPECT_EQ(looks_, 1);
        // The next question comes on a cleared screen.
        Look({}, kCleared);
    }
}

TEST_F(TextsTest, TimeUpOverThePlayScreen) {
    giLevel = 1;
    gdElapsed = 12;
    fake::On_Idle([&] {
        if (looks_ == 0) {
            // The question, the answer and the timer stay in view.
            Look({texts::kTimeUp}, kOver);
            fake::Type(" ");
        }
    });
    EXPECT_EQ(Check_Time_Limit(), TIME_UP);
    EXPECT_EQ(looks_, 1);
}

// A whole game left to run out of time, its timer's row as the terminal
// shows it when the message comes: a blank cell parts the count from the
// message, also when a lengthened limit gives the count a third digit.
TEST_F(TextsTest, TimeUpKeepsClearOfTheTimer) {
    const struct {
        int64_t scale;  // millionths
        const char* row;
    } kCases[] = {
        {1000000, "12秒経過 残念、時間オーバーです！"},
        {8250000, "99秒経過 残念、時間オーバーです！"},
        {8340000, "101秒経過 残念、時間オーバーです！"},
        {10000000, "120秒経過 残念、時間オーバーです！"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.scale);
        Start_Fresh();
        Set_Time_Scale(c.scale);
        std::string row;
        bool dismissed = false;
        Game_Run run = Play_Game("a", [&] {
            const std::string& out = fake::Output();
            if (!dismissed && Count(out, texts::kTimeUp.sjis) != 0) {
                Game_Screen screen;
                ASSERT_TRUE(screen.Ready());
                screen.Draw(out);
                row = screen.Screen().Row_Text(Game_Screen::At(0, 5).row);
                dismissed = true;
                fake::Type(" ");
            } else if (dismissed && texts::Drawn(texts::kGameOver, out)) {
                fake::Type(" ");
            }
        });
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(row, c.row);
    }
}

TEST_F(TextsTest, Endings) {
    const struct {
        int result;
        const texts::Screen& ending;
    } kCases[] = {{ENDING_ALL_CLEAR, texts::kAllClear}, {TIME_UP, texts::kGameOver}, {100, texts::kGameOver}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.result);
        SetUp();
        fake::On_Idle([&] {
            if (looks_ == 0) {
                Look(c.ending, kCleared);
                fake::Type("q");
            }
        });
        Ending_Screen(c.result);
        EXPECT_EQ(looks_, 1);
    }
}

// The box on rules page 1 as the terminal draws it: every row has its left
// and right border in the same two columns, and each row of a key names
// "キー" in the same column, whatever mix of spaces brings it there.
TEST_F(TextsTest, RulesBoxRowsKeepTheKeyColumnAndTheBorder) {
    const vt::Vterm_Screen& screen = game_->Screen();
    int box_rows = 0;
    fake::On_Idle([&] {
        if (looks_++ != 0) {
            fake::Type("a");
            return;
        }
        game_->Draw(fake::Take_Output());
        int top = -1;
        for (int row = 0; row < Game_Screen::kRows && top < 0; ++row) {
            if (screen.Cell(0, row).chars == "┏") top = row;
        }
        ASSERT_GE(top, 0) << screen.Dump();
        EXPECT_EQ(screen.Cell(58, top).chars, "┓") << screen.Dump();
        int row = top + 1;
        for (; row < Game_Screen::kRows && screen.Cell(0, row).chars == "┃"; ++row) {
            ++box_rows;
            EXPECT_EQ(screen.Cell(41, row).chars + screen.Cell(43, row).chars, "キー") << "row " << row << screen.Dump();
            EXPECT_EQ(screen.Cell(58, row).chars, "┃") << "row " << row << screen.Dump();
        }
        EXPECT_EQ(screen.Cell(0, row).chars, "┗") << screen.Dump();
        EXPECT_EQ(screen.Cell(58, row).chars, "┛") << screen.Dump();
        fake::Type(" ");
    });
    Rules_Screen();
    EXPECT_EQ(box_rows, 14);
}

}  // namespace
