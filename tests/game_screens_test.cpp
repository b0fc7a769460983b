// The title menu, the rules pages, the countdown and the ending screens:
// which of them the game draws for which keys, and the keys and the time
// they take. What each of them shows is game_texts_test's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "screens/countdown.h"
#include "screens/ending.h"
#include "screens/title.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"
#include "tests/game_texts.h"

namespace {

// The screens drawn in bytes, named in the order they were drawn.
std::string Screens_Drawn(const std::string& bytes) {
    const struct {
        const char* name;
        const texts::Screen& screen;
    } kScreens[] = {{"title", texts::kTitle}, {"rules 1", texts::kRulesPage1}, {"rules 2", texts::kRulesPage2}};
    std::string names;
    size_t from = 0;
    for (;;) {
        const char* next = nullptr;
        size_t next_at = std::string::npos, next_end = 0;
        for (const auto& s : kScreens) {
            size_t end = 0;
            size_t at = texts::Find(s.screen, bytes, from, &end);
            if (at < next_at) {
                next = s.name;
                next_at = at;
                next_end = end;
            }
        }
        if (next == nullptr) return names;
        names += names.empty() ? next : std::string(" + ") + next;
        from = next_end;
    }
}

TEST(ScreensTest, TitleRedrawsUntilAOrB) {
    const struct {
        std::vector<std::string> keys;  // one at each wait for a key
        std::vector<std::string> drawn;  // the screens drawn before each key
    } kCases[] = {
        {{"a"}, {"title"}},
        {{"A", "a"}, {"title", "title"}},
        {{"x", "A", "\r", "9", "a"}, {"title", "title", "title", "title", "title"}},
        // 'a' on page 1 only turns it; 'a' on page 2 starts the game,
        // without the title again.
        {{"b", "a", "a"}, {"title", "rules 1", "rules 2"}},
        {{"b", "x", "y", "z", "a"}, {"title", "rules 1", "rules 2", "rules 1", "rules 2"}},
        // An arrow on page 1: its lead code turns the page and its second
        // code, not 'a', turns straight back.
        {{"b", "\x1b[C", "z", "a"}, {"title", "rules 1", "rules 2 + rules 1", "rules 2"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        Start_Fresh();
        std::vector<std::string> drawn;
        fake::On_Idle([&] {
            if (drawn.size() == c.keys.size()) return;
            drawn.push_back(Screens_Drawn(fake::Take_Output()));
            fake::Type(c.keys[drawn.size() - 1]);
        });
        EXPECT_NO_THROW(Start_Gamen());
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(Screens_Drawn(fake::Take_Output()), "") << "after the last key";
        EXPECT_EQ(rumpo::_kbhit(), 0) << "every key was read";
    }
}

TEST(ScreensTest, CountdownShowsThreeDigitsOneTickEach) {
    const int64_t start = fake::kDefaultStartMs + 400;
    Start_Fresh(start);
    // Each digit is on the screen before its wait, the next one after it.
    std::vector<int> digits_at_waits;
    fake::On_Wait([&] {
        const std::string& out = fake::Output();
        if (out.empty()) return;
        int digit = 0;
        for (int d = 0; d < 3; ++d) {
            if (texts::Drawn(texts::kCountdown[d].lines, out)) digit = 3 - d;
        }
        digits_at_waits.push_back(digit);
        fake::Take_Output();
    });
    Countdown_Screen();
    EXPECT_EQ(digits_at_waits, (std::vector<int>{3, 2, 1}));
    // The third wait ends at the third whole second from the start.
    EXPECT_EQ(fake::Now_Ms(), fake::kDefaultStartMs + 3000);
}

TEST(ScreensTest, EndingScreensWaitForAKey) {
    const struct {
        int result;
        bool all_clear;
    } kCases[] = {{ENDING_ALL_CLEAR, true}, {1, false}, {100, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.result);
        Start_Fresh();
        fake::Type("q");
        EXPECT_NO_THROW(Ending_Screen(c.result));
        std::string out = fake::Take_Output();
        EXPECT_EQ(texts::Drawn(texts::kAllClear, out), c.all_clear);
        EXPECT_EQ(texts::Drawn(texts::kGameOver, out), !c.all_clear);
        EXPECT_EQ(rumpo::_kbhit(), 0) << "the key was read";
    }
}

TEST(ScreensTest, EndingTakesOnlyTheLeadCodeOfAnArrow) {
    Start_Fresh();
    fake::Type("\x1b[D");
    Ending_Screen(1);
    ASSERT_NE(rumpo::_kbhit(), 0);
    EXPECT_EQ(rumpo::_getch(), 75);
}

}  // namespace
