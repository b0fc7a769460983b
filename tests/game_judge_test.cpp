// The judge: right and wrong answers, the comments by time taken, the
// level progression, the all-clear, and the time limit.
#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "console/sjis.h"
#include "game/game_state.h"
#include "game/judge.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"

namespace {

const char* const kFast = SJIS("おみごと！！最短記録です");
const char* const kNormal = SJIS("せいか～い！次行ってみよ");

struct Judge_Case {
    int level, question_no, index;
    double elapsed;
    const char* answer;   // the right answer of that question
    const char* comment;  // nullptr: none
    int result;
    int level_after, question_no_after;
};

TEST(JudgeTest, RightAnswers) {
    const Judge_Case kCases[] = {
        {1, 1, 0, 0.0, SJIS("ひたち"), kFast, JUDGE_NEXT, 1, 2},
        {1, 1, 0, 6.0, SJIS("ひたち"), kFast, JUDGE_NEXT, 1, 2},
        {1, 4, 0, 7.0, SJIS("ひたち"), kNormal, JUDGE_NEXT, 1, 5},
        {1, 10, 9, 11.0, SJIS("きんき"), kNormal, JUDGE_NEXT, 2, 1},
        {2, 3, 3, 6.0, SJIS("りょーかい"), kFast, JUDGE_NEXT, 2, 4},
        {2, 3, 3, 7.0, SJIS("りょーかい"), kNormal, JUDGE_NEXT, 2, 4},
        {2, 10, 7, 2.0, SJIS("は゜っくり"), kFast, JUDGE_NEXT, 3, 1},
        {3, 1, 9, 7.0, SJIS("けいたいをおとしたー"), kFast, JUDGE_NEXT, 3, 2},
        {3, 1, 9, 10.0, SJIS("けいたいをおとしたー"), kFast, JUDGE_NEXT, 3, 2},
        {3, 9, 0, 11.0, SJIS("た゛るまさんて゛すね"), kNormal, JUDGE_NEXT, 3, 10},
        {3, 10, 4, 1.0, SJIS("にわにはにわにわとり"), nullptr, JUDGE_ALL_CLEAR, 3, 10},
    };
    for (const Judge_Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " no " << c.question_no
                                        << " elapsed " << c.elapsed);
        Start_Fresh();
        giLevel = c.level;
        giQuestionNo = c.question_no;
        giQuestionIndex = c.index;
        gdElapsed = c.elapsed;
        fake::Type(" ");
        EXPECT_EQ(Check_Answer(c.answer), c.result);
        EXPECT_EQ(giLevel, c.level_after);
        EXPECT_EQ(giQuestionNo, c.question_no_after);
        std::string expected = "\x1b[>5h\x1b[2J";
        if (c.comment != nullptr) expected += std::string("\x1b[03;03H") + c.comment + "\x1b[2J";
        expected += "\x1b[>5l";
        EXPECT_EQ(fake::Take_Output(), expected);
        // The comment waits for a key; the all-clear does not.
        EXPECT_EQ(rumpo::_kbhit() != 0, c.comment == nullptr);
    }
}

TEST(JudgeTest, WrongAnswerOnlySwitchesTheCursorDisplay) {
    for (const char* answer : {"", SJIS("ひた"), SJIS("ひたちひ"), SJIS("へたち"), SJIS("ひたつ")}) {
        SCOPED_TRACE(answer);
        Start_Fresh();
        giLevel = 1;
        giQuestionNo = 4;
        giQuestionIndex = 0;  // ひたち
        gdElapsed = 3;
        EXPECT_EQ(Check_Answer(answer), JUDGE_WRONG);
        EXPECT_EQ(fake::Take_Output(), "\x1b[>5h\x1b[>5l");
        EXPECT_EQ(giLevel, 1);
        EXPECT_EQ(giQuestionNo, 4);
    }
}

TEST(JudgeTest, TimeLimitIsReachedAtTwelveOrTwentySeconds) {
    const struct {
        int level;
        double elapsed;
        int result;
    } kCases[] = {
        {1, 0, TIME_OK}, {1, 11, TIME_OK}, {1, 12, TIME_UP}, {1, 13, TIME_UP},
        {2, 11, TIME_OK}, {2, 12, TIME_UP}, {3, 12, TIME_OK}, {3, 19, TIME_OK},
        {3, 20, TIME_UP},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " elapsed " << c.elapsed);
        Start_Fresh();
        giLevel = c.level;
        gdElapsed = c.elapsed;
        fake::Type(" ");
        EXPECT_EQ(Check_Time_Limit(), c.result);
        std::string expected = "\x1b[>5h";
        if (c.result == TIME_UP) expected += SJIS("\x1b[05;10H" "残念、時間オーバーです！\n");
        expected += "\x1b[>5l";
        EXPECT_EQ(fake::Take_Output(), expected);
        EXPECT_EQ(rumpo::_kbhit() != 0, c.result == TIME_OK);  // the time-up waits for a key
    }
}

}  // namespace
