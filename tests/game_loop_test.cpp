// The game loop: the timer row, the order of clock, key and time test in a
// pass, and whole games from the title to the ending played by a scripted
// player.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/sjis.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"
#include "tests/kana_keys.h"

namespace {

const char* const kFast = SJIS("おみごと！！最短記録です");
const char* const kNormal = SJIS("せいか～い！次行ってみよ");
const char* const kTimeUp = SJIS("\x1b[05;10H" "残念、時間オーバーです！\n");
const char* const kAllClear = SJIS("\x1b[03;00HALL Clear!!\n\x1b[05;03H" "すばらしい！！よっ！日本一\n");
const char kGameOver[] = "\x1b[03;05HGame Over\n";

TEST(ShowElapsedTest, SecondsRightAlignedInTwoColumnsZeroAsBlanks) {
    const struct {
        int seconds, slot;
        const char* bytes;
    } kCases[] = {
        {0, 0, SJIS("\x1b[>5h\x1b[05;00H" "  秒経過" "\x1b[03;03H\x1b[>5l")},
        {5, 0, SJIS("\x1b[>5h\x1b[05;00H" " 5秒経過" "\x1b[03;03H\x1b[>5l")},
        {12, 4, SJIS("\x1b[>5h\x1b[05;00H" "12秒経過" "\x1b[03;11H\x1b[>5l")},
        {20, 9, SJIS("\x1b[>5h\x1b[05;00H" "20秒経過" "\x1b[03;21H\x1b[>5l")},
    };
    for (const auto& c : kCases) {
        Start_Fresh();
        gtStartTime = Clock_Time(nullptr);
        fake::Set_Now_Ms(fake::Now_Ms() + c.seconds * 1000 + 999);
        giCursorSlot = c.slot;
        Show_Elapsed();
        EXPECT_EQ(fake::Take_Output(), c.bytes);
        EXPECT_EQ(gdElapsed, c.seconds);
        EXPECT_EQ(gtNowTime, gtStartTime + c.seconds);
    }
}

TEST(GameTest, ThirtyRightAnswersEndInAllClear) {
    int level = 0, question_no = 0;
    int64_t dismissed_ms = 0;
    std::vector<int> levels;
    std::vector<std::string> questions;
    Start_Fresh();
    Game_Run run = Play_Game("a", [&] {
        if (giLevel != level || giQuestionNo != question_no) {
            // A new question. Its clock starts at the end of the pause
            // that follows the comment, and the first pass comes right
            // then.
            EXPECT_GT(gtStartTime * 1000, dismissed_ms);
            EXPECT_EQ(fake::Now_Ms(), gtStartTime * 1000);
            level = giLevel;
            question_no = giQuestionNo;
            levels.push_back(level);
            questions.push_back(Question_On_Screen());
            // Type it after some thinking; every other answer comes too
            // late for the fast comment.
            int64_t think = question_no % 2 == 1 ? 700 : level < 3 ? 7500 : 11500;
            fake::Type(Keys_For_Answer(questions.back().c_str()), think);
        } else {
            // The comment or the ending. Arrows leave their second code
            // for the next question, where it moves nothing.
            dismissed_ms = fake::Now_Ms() + 200;
            fake::Type(question_no % 3 == 0 ? "\x1b[C" : question_no % 3 == 1 ? "\x1b[D" : " ", 200);
        }
    });
    EXPECT_FALSE(run.script_ended);
    EXPECT_EQ(run.status, 0);
    std::vector<int> expected_levels;
    for (int l = 1; l <= 3; ++l) expected_levels.insert(expected_levels.end(), 10, l);
    EXPECT_EQ(levels, expected_levels);
    const size_t kBytes[3] = {6, 10, 20};
    ASSERT_EQ(questions.size(), levels.size());
    for (size_t i = 0; i < questions.size(); ++i) EXPECT_EQ(questions[i].size(), kBytes[levels[i] - 1]);
    EXPECT_EQ(Count(run.output, kFast), 15u);
    EXPECT_EQ(Count(run.output, kNormal), 14u);
    EXPECT_EQ(Count(run.output, SJIS("\x1b[00;00H" "レベル2")), 10u);
    EXPECT_EQ(Count(run.output, SJIS("\x1b[00;00H" "レベル3")), 10u);
    EXPECT_EQ(Count(run.output, kTimeUp), 0u);
    // The last answer, with the cursor on slot 9, goes from the timer
    // straight to the ending without a comment.
    size_t last_pass = run.output.rfind(SJIS("秒経過"));
    ASSERT_NE(last_pass, std::string::npos);
    EXPECT_EQ(run.output.substr(last_pass),
              SJIS("秒経過\x1b[03;21H\x1b[>5l\x1b[>5h\x1b[2J\x1b[>5l\x1b[2J\x1b[>5h\x1b[2J") +
                  std::string(kAllClear));
}

TEST(GameTest, RunningOutOfTimeShowsTheMessageThenGameOver) {
    int keys_sent = 0;
    int64_t time_up_after_ms = -1;
    Start_Fresh();
    Game_Run run = Play_Game("bxa", [&] {
        const std::string& out = fake::Output();
        if (keys_sent == 0 && out.find(kTimeUp) != std::string::npos) {
            time_up_after_ms = fake::Now_Ms() - gtStartTime * 1000;
        }
        if ((keys_sent == 0 && out.find(kTimeUp) != std::string::npos) ||
            (keys_sent == 1 && out.find(kGameOver) != std::string::npos)) {
            fake::Type(" ", 500);
            ++keys_sent;
        }
    });
    EXPECT_FALSE(run.script_ended);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(keys_sent, 2);
    // On the twelfth second itself, not once the thirteenth begins.
    EXPECT_EQ(time_up_after_ms, 12000);
    // From the rules straight into the countdown.
    EXPECT_NE(run.output.find(SJIS("ください\n\x1b[2J\x1b[2J\x1b[2J\x1b[>5h\x1b[1m\x1b[31m")), std::string::npos);
    // The timer counts 0 (blank), 1, ... 12, one pass a second, and the
    // message comes in the pass that shows 12.
    std::vector<std::string> shown;
    for (size_t at = run.output.find("\x1b[05;00H"); at != std::string::npos;
         at = run.output.find("\x1b[05;00H", at + 1)) {
        shown.push_back(run.output.substr(at + 8, 2));
    }
    std::vector<std::string> expected = {"  "};
    for (int s = 1; s <= 12; ++s) expected.push_back(s < 10 ? " " + std::to_string(s) : std::to_string(s));
    EXPECT_EQ(shown, expected);
    EXPECT_NE(run.output.find(SJIS("12秒経過\x1b[03;03H\x1b[>5l\x1b[>5h") + std::string(kTimeUp)),
              std::string::npos);
    EXPECT_EQ(Count(run.output, kGameOver), 1u);
}

TEST(GameTest, TimeUpDismissedWithAnArrowEndsWithoutAnotherKey) {
    bool sent = false;
    Start_Fresh();
    Game_Run run = Play_Game("a", [&] {
        if (!sent && fake::Output().find(kTimeUp) != std::string::npos) {
            fake::Type("\x1b[C");
            sent = true;
        }
    });
    EXPECT_TRUE(sent);
    EXPECT_FALSE(run.script_ended);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find(kGameOver), std::string::npos);
}

// Level 1, first question: the answer typed early, its Enter in the pass
// whose elapsed time has just reached the limit.
TEST(GameTest, EnterInThePassThatReachesTheLimitIsJudgedFirst) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right answer" : "wrong answer");
        int idles = 0;
        Start_Fresh();
        Game_Run run = Play_Game("a", [&] {
            if (idles++ == 0) {
                std::string keys = Keys_For_Answer(right ? Question_On_Screen().c_str() : SJIS("んんん"));
                keys.pop_back();  // Enter comes later
                fake::Type(keys, 2000);
                // With the boundary: the pass it wakes is the first whose
                // elapsed time has reached the limit. A millisecond later
                // that pass has already shown the time-up.
                fake::Type_At(gtStartTime * 1000 + 12000, "\r");
            } else {
                fake::Type(" ", 100);  // the comment, the time-up, the ending
            }
        });
        EXPECT_FALSE(run.script_ended);
        EXPECT_EQ(run.status, 0);
        // Three kana typed: the cursor rests on slot 2 when Enter comes.
        const std::string pass = SJIS("12秒経過\x1b[03;07H\x1b[>5l");
        if (right) {
            EXPECT_NE(run.output.find(pass + "\x1b[>5h\x1b[2J\x1b[03;03H" + kNormal), std::string::npos);
            EXPECT_LT(run.output.find(kNormal), run.output.find(kTimeUp));  // the next question's
        } else {
            EXPECT_NE(run.output.find(pass + "\x1b[>5h\x1b[>5l\x1b[>5h" + kTimeUp), std::string::npos);
            EXPECT_EQ(Count(run.output, kNormal), 0u);
        }
    }
}

// The same keys with the arrows sent as the terminal's arrow keys or as the
// capitals M and K: an arrow acts in the pass it is read in, so both runs
// draw the same bytes.
TEST(GameTest, ArrowKeysActLikeCapitalMAndK) {
    std::string outputs[2];
    for (int variant = 0; variant < 2; ++variant) {
        const char* right = variant == 0 ? "\x1b[C" : "M";
        const char* left = variant == 0 ? "\x1b[D" : "K";
        bool typed = false;
        Start_Fresh();
        Game_Run run = Play_Game("a", [&] {
            if (!typed) {
                fake::Type(std::string("1") + right + right + "2\r" + left + "-" + left + left +
                           right + "3\r", 1500);
                typed = true;
            } else {
                fake::Type(" ", 100);
            }
        });
        EXPECT_EQ(run.status, 0);
        outputs[variant] = run.output;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    // Right past the end, '-' closing the gap, and an append after Left:
    // the row ends as あかさ with the cursor on slot 2.
    EXPECT_NE(outputs[0].find(SJIS("\x1b[03;03H" "あか" "\x1b[03;05H")), std::string::npos);
    EXPECT_NE(outputs[0].find(SJIS("\x1b[03;07H" "さ" "\x1b[03;07H")), std::string::npos);
}

}  // namespace
