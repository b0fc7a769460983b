// The settings for players who need them, in-process: no colour (the
// translator's filter, over whole recorded games) and longer time limits
// (the judge and the rules page on the fake console's clock).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "console/sjis.h"
#include "console/translate.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/judge.h"
#include "game/questions.h"
#include "screens/title.h"
#include "tests/fake_console.h"

namespace {

std::string Translated(const std::string& game, bool no_color) {
    Output_Translator translator;
    translator.Open(OUTPUT_UTF8);
    translator.Set_No_Color(no_color);
    std::string out;
    translator.Translate(game.data(), game.size(), out);
    return out;
}

// Every SGR sequence of a terminal stream, its parameters.
std::vector<std::string> Sgr_Parameters(const std::string& out) {
    std::vector<std::string> found;
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        size_t end = at + 2;
        while (end < out.size() && out[end] >= 0x20 && out[end] <= 0x3F) ++end;
        if (end < out.size() && out[end] == 'm') found.push_back(out.substr(at + 2, end - at - 2));
    }
    return found;
}

bool Sets_A_Colour(const std::string& params) {
    std::stringstream in(params);
    std::string p;
    while (std::getline(in, p, ';')) {
        int v = p.empty() ? 0 : std::stoi(p);
        if ((v >= 30 && v <= 39) || (v >= 40 && v <= 49) || (v >= 90 && v <= 97) || (v >= 100 && v <= 107)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(NoColorTest, SgrParametersThatSetAColourAreLeftOut) {
    const struct {
        const char* in;
        const char* out;
    } kCases[] = {
        {"\x1b[31mA", "A"},
        {"\x1b[1mA", "\x1b[1mA"},
        {"\x1b[mA", "\x1b[mA"},
        {"\x1b[0mA", "\x1b[0mA"},
        {"\x1b[1;33mA", "\x1b[1mA"},
        {"\x1b[39;49mA", "A"},
        {"\x1b[90;107;4mA", "\x1b[4mA"},
        {"\x1b[38;5;196;1mA", "\x1b[1mA"},
        {"\x1b[48;2;1;2;3;22mA", "\x1b[22mA"},
        // Not an SGR: untouched.
        {"\x1b[31HA", "\x1b[31HA"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Translated(c.in, true), c.out);
        EXPECT_EQ(Translated(c.in, false), c.in) << "without the setting, as it was";
    }
}

// The recorded games, coloured countdown included: no colour is left, and
// nothing else changes (the text, the cursor moves, bold and the resets).
TEST(NoColorTest, WholeRecordedGamesHoldNoColour) {
    for (const char* name : {"all_clear", "time_out", "rules_pages", "editing"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(RUMPO_GOLDEN_DIR) + "/" + name + ".bin", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        ASSERT_FALSE(bytes.str().empty());
        std::string coloured = Translated(bytes.str(), false);
        std::string plain = Translated(bytes.str(), true);
        bool any_colour = false;
        for (const std::string& p : Sgr_Parameters(coloured)) any_colour |= Sets_A_Colour(p);
        if (std::string(name) != "rules_pages") {
            EXPECT_TRUE(any_colour) << "the countdown is coloured";
        }
        for (const std::string& p : Sgr_Parameters(plain)) {
            EXPECT_FALSE(Sets_A_Colour(p)) << p;
        }
        // Dropping the colour sequences from the coloured stream gives the
        // plain one.
        std::string stripped;
        for (size_t i = 0; i < coloured.size();) {
            if (coloured.compare(i, 2, "\x1b[") == 0) {
                size_t end = i + 2;
                while (end < coloured.size() && coloured[end] >= 0x20 && coloured[end] <= 0x3F) ++end;
                if (end < coloured.size() && coloured[end] == 'm' &&
                    Sets_A_Colour(coloured.substr(i + 2, end - i - 2))) {
                    i = end + 1;
                    continue;
                }
            }
            stripped += coloured[i++];
        }
        EXPECT_EQ(plain, stripped);
    }
}

class TimeScaleTest : public testing::Test {
protected:
    void SetUp() override {
        fake::Start();
        Game_State_Reset();
        Game_Attach_Hooks(nullptr);
    }
    void TearDown() override { Game_State_Reset(); }

    // The judge's result for a right answer at elapsed seconds: which
    // comment it drew.
    std::string Comment_At(int level, int seconds) {
        giLevel = level;
        giQuestionNo = 1;
        giQuestionIndex = 0;
        gdElapsed = seconds;
        fake::Take_Output();
        fake::Type(" ");
        char answer[24];
        std::snprintf(answer, sizeof answer, "%s", Current_Question());
        EXPECT_EQ(Check_Answer(answer), JUDGE_NEXT);
        std::string out = fake::Take_Output();
        if (out.find(SJIS("おみごと！！最短記録です")) != std::string::npos) return "fast";
        if (out.find(SJIS("せいか～い！次行ってみよ")) != std::string::npos) return "normal";
        return "none";
    }

    int Time_Limit_At(int level, int seconds) {
        giLevel = level;
        gdElapsed = seconds;
        fake::Type(" ");
        int result = Check_Time_Limit();
        fake::Take_Output();
        return result;
    }
};

// Twice as long: the time-up at 24 and 40 seconds, the praise up to 12
// and 20; N = 1.33 has its time-up at the first whole second over 15.96.
TEST_F(TimeScaleTest, LimitsAndThresholdsAreTheirExactMultiples) {
    const struct {
        int64_t scale;
        int level;
        int seconds;
        int limit;
        const char* comment;
    } kCases[] = {
        {1000000, 1, 11, TIME_OK, "normal"}, {1000000, 1, 12, TIME_UP, "normal"},
        {1000000, 1, 6, TIME_OK, "fast"},    {1000000, 3, 10, TIME_OK, "fast"},
        {1000000, 3, 20, TIME_UP, "normal"},
        {2000000, 1, 23, TIME_OK, "normal"}, {2000000, 1, 24, TIME_UP, "normal"},
        {2000000, 1, 12, TIME_OK, "fast"},   {2000000, 1, 13, TIME_OK, "normal"},
        {2000000, 3, 20, TIME_OK, "fast"},   {2000000, 3, 21, TIME_OK, "normal"},
        {2000000, 3, 39, TIME_OK, "normal"}, {2000000, 3, 40, TIME_UP, "normal"},
        {1330000, 1, 15, TIME_OK, "normal"}, {1330000, 1, 16, TIME_UP, "normal"},
        {1330000, 1, 7, TIME_OK, "fast"},    {1330000, 1, 8, TIME_OK, "normal"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.scale) + " level " + std::to_string(c.level) + " at " +
                     std::to_string(c.seconds) + " s");
        Set_Time_Scale(c.scale);
        EXPECT_EQ(Time_Limit_At(c.level, c.seconds), c.limit);
        EXPECT_EQ(Comment_At(c.level, c.seconds), c.comment);
    }
}

// The rules page gives the limits in force, rounded up to whole seconds.
TEST_F(TimeScaleTest, RulesPageStatesTheLimitsInForce) {
    const struct {
        int64_t scale;
        const char* level1;
        const char* level3;
    } kCases[] = {
        {1000000, SJIS("\tレベル１では ３文字、12秒\n"), SJIS("\tレベル３では 10文字、20秒\n")},
        {1330000, SJIS("\tレベル１では ３文字、16秒\n"), SJIS("\tレベル３では 10文字、27秒\n")},
        {2500000, SJIS("\tレベル１では ３文字、30秒\n"), SJIS("\tレベル３では 10文字、50秒\n")},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.scale);
        Set_Time_Scale(c.scale);
        fake::Start();
        fake::Type(" a");
        Rules_Screen();
        std::string out = fake::Take_Output();
        EXPECT_NE(out.find(c.level1), std::string::npos);
        EXPECT_NE(out.find(c.level3), std::string::npos);
    }
}
