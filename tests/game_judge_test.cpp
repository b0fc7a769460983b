// The judge: right and wrong answers, the comments by time taken, the
// level progression, the all-clear, and the time limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/notice.h"
#include "console/sjis.h"
#include "game/game_state.h"
#include "game/judge.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"
#include "tests/game_texts.h"

namespace {

// The comments a right answer may get, and what the judge's output holds
// of them: fast, slow, or none.
enum Comment { kNone, kFast, kSlow };

// Counts both texts, so a screen that drew one of them twice, or drew both, records a failure and
// reads as kNone, and the case still runs to its end. A sum of 0 passes the inner check, since a
// wrong answer and the all-clear show neither.
Comment Comment_Shown(const std::string& out) {
    size_t fast = Count(out, texts::kFastComment.sjis), slow = Count(out, texts::kSlowComment.sjis);
    if (fast + slow != 1) {
        EXPECT_EQ(fast + slow, 0u) << "one comment at the most";
        return kNone;
    }
    return fast == 1 ? kFast : kSlow;
}

// The screens the judge told of (console/notice.h).
std::vector<int> Screens_Told() {
    std::vector<int> screens;
    for (const fake::Notice& n : fake::Take_Notices()) {
        // Notices of other kinds, such as NOTICE_WRONG, are left out, so a case compares screens
        // alone.
        if (n.kind == NOTICE_SCREEN) screens.push_back(n.value);
    }
    return screens;
}

// Each case answers its question (the bank's entry index) right.
struct Judge_Case {
    // question_no counts from 1 within a level, while index counts from 0 within that level's
    // bank; the two are independent.
    int level, question_no, index;
    double elapsed;
    Comment comment;
    int result;
    int level_after, question_no_after;
};

TEST(JudgeTest, RightAnswers) {
    // The times stand on both sides of each limit: 6 is fast and 7 slow in levels 1 and 2, 10 is
    // fast and 11 slow in level 3. Question 10 leads to question 1 of the next level, so {1, 10}
    // becomes {2, 1}; in level 3 it gives the all-clear and leaves both numbers alone.
    const Judge_Case kCases[] = {
        {1, 1, 0, 0.0, kFast, JUDGE_NEXT, 1, 2},
        {1, 1, 0, 6.0, kFast, JUDGE_NEXT, 1, 2},
        {1, 4, 0, 7.0, kSlow, JUDGE_NEXT, 1, 5},
        {1, 10, 9, 11.0, kSlow, JUDGE_NEXT, 2, 1},
        {2, 3, 3, 6.0, kFast, JUDGE_NEXT, 2, 4},
        {2, 3, 3, 7.0, kSlow, JUDGE_NEXT, 2, 4},
        {2, 10, 7, 2.0, kFast, JUDGE_NEXT, 3, 1},
        {3, 1, 9, 7.0, kFast, JUDGE_NEXT, 3, 2},
        {3, 1, 9, 10.0, kFast, JUDGE_NEXT, 3, 2},
        {3, 9, 0, 11.0, kSlow, JUDGE_NEXT, 3, 10},
        {3, 10, 4, 1.0, kNone, JUDGE_ALL_CLEAR, 3, 10},
    };
    for (const Judge_Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " no " << c.question_no
                                        << " elapsed " << c.elapsed);
        // Comes before the globals are set, because it puts the game back at level 1 and the
        // bank's first entry.
        Start_Fresh();
        giLevel = c.level;
        giQuestionNo = c.question_no;
        giQuestionIndex = c.index;
        gdElapsed = c.elapsed;
        // One key waits in advance. Whether it is still there after the call shows if the judge
        // read it.
        fake::Type(" ");
        EXPECT_EQ(Check_Answer(texts::kBank[c.level - 1][c.index].c_str()), c.result);
        EXPECT_EQ(giLevel, c.level_after);
        EXPECT_EQ(giQuestionNo, c.question_no_after);
        EXPECT_EQ(Comment_Shown(fake::Take_Output()), c.comment);
        // Stays empty for the all-clear row, where the judge must tell of no screen.
        std::vector<int> told;
        if (c.comment != kNone) told.push_back(NOTICE_SCREEN_COMMENT);
        EXPECT_EQ(Screens_Told(), told);
        // The comment waits for a key; the all-clear does not.
        EXPECT_EQ(rumpo::_kbhit() != 0, c.comment == kNone);
    }
}

// Tries an empty answer, one too short, one too long, and ones wrong in the first or the last
// character, so a comparison of only a prefix or only the length would fail here.
TEST(JudgeTest, WrongAnswerLeavesTheGameWhereItWas) {
    // Each kana takes two bytes in Shift_JIS, so this entry has 6 bytes and substr(0, 4) is its
    // first two kana.
    const std::string& question = texts::kBank[0][0];  // ひたち
    const std::string kAnswers[] = {
        "",
        question.substr(0, 4),               // ひた
        question + question.substr(0, 2),    // ひたちひ
        SJIS("へ") + question.substr(2),     // へたち
        question.substr(0, 4) + SJIS("つ"),  // ひたつ
    };
    for (const std::string& answer : kAnswers) {
        SCOPED_TRACE(answer);
        Start_Fresh();  // level 1, the bank's first entry
        giQuestionNo = 4;
        // Within the fast time of level 1, so a right answer here would get a comment.
        gdElapsed = 3;
        EXPECT_EQ(Check_Answer(answer.c_str()), JUDGE_WRONG);
        EXPECT_EQ(Comment_Shown(fake::Take_Output()), kNone);
        std::vector<fake::Notice> notices = fake::Take_Notices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, NOTICE_WRONG);
        EXPECT_EQ(giLevel, 1);
        EXPECT_EQ(giQuestionNo, 4);
    }
}

TEST(JudgeTest, TimeLimitIsReachedAtTwelveOrTwentySeconds) {
    // The limit counts as reached at the exact second: 11 is in time and 12 is not in levels 1 and
    // 2, 19 and 20 in level 3.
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
        EXPECT_EQ(Count(fake::Take_Output(), texts::kTimeUp.sjis), c.result == TIME_UP ? 1u : 0u);
        // Told of only when the time is up; in time, the call must leave no screen, no text and
        // the key unread.
        std::vector<int> told;
        if (c.result == TIME_UP) told.push_back(NOTICE_SCREEN_TIME_UP);
        EXPECT_EQ(Screens_Told(), told);
        EXPECT_EQ(rumpo::_kbhit() != 0, c.result == TIME_OK);  // the time-up waits for a key
    }
}

}  // namespace
