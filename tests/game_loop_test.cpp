// The game loop: the timer row, the order of clock, key and time test in a
// pass, and whole games from the title to the ending played by a scripted
// player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/clock.h"
#include "console/sjis.h"
#include "game/editor.h"
#include "game/game_hooks.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"
#include "tests/game_texts.h"
#include "tests/kana_keys.h"

namespace {

// The texts a test looks for in a whole game's output.
const std::string& Fast() { return texts::kFastComment.sjis; }
const std::string& Slow() { return texts::kSlowComment.sjis; }
const std::string& Time_Up() { return texts::kTimeUp.sjis; }
std::string Timer(int seconds) { return texts::Timer(seconds)[0].sjis; }

TEST(ShowElapsedTest, WholeSecondsSinceTheQuestionsClockStarted) {
    for (int seconds : {0, 5, 12, 20}) {
        SCOPED_TRACE(seconds);
        Start_Fresh();
        gtStartTime = Clock_Time(nullptr);
        fake::Set_Now_Ms(fake::Now_Ms() + seconds * 1000 + 999);
        Show_Elapsed();
        EXPECT_EQ(Count(fake::Take_Output(), Timer(seconds)), 1u);
        EXPECT_EQ(gdElapsed, seconds);
        EXPECT_EQ(gtNowTime, gtStartTime + seconds);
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
    EXPECT_EQ(Count(run.output, Fast()), 15u);
    EXPECT_EQ(Count(run.output, Slow()), 14u);
    // Each question under its level's label.
    for (int l = 1; l <= 3; ++l) EXPECT_EQ(Count(run.output, texts::Question(l, 0)[0].sjis), 10u) << l;
    EXPECT_EQ(Count(run.output, Time_Up()), 0u);
    // The last answer goes from its question straight to the ending,
    // without a comment.
    size_t last_question = run.output.rfind(questions.back());
    ASSERT_NE(last_question, std::string::npos);
    std::string after = run.output.substr(last_question);
    EXPECT_EQ(Count(after, Fast()) + Count(after, Slow()), 0u);
    EXPECT_TRUE(texts::Drawn(texts::kAllClear, after));
}

TEST(GameTest, RunningOutOfTimeShowsTheMessageThenGameOver) {
    int keys_sent = 0;
    int64_t time_up_after_ms = -1;
    Start_Fresh();
    Game_Run run = Play_Game("bxa", [&] {
        const std::string& out = fake::Output();
        if (keys_sent == 0 && Count(out, Time_Up()) != 0) {
            time_up_after_ms = fake::Now_Ms() - gtStartTime * 1000;
        }
        if ((keys_sent == 0 && Count(out, Time_Up()) != 0) ||
            (keys_sent == 1 && texts::Drawn(texts::kGameOver, out))) {
            fake::Type(" ", 500);
            ++keys_sent;
        }
    });
    EXPECT_FALSE(run.script_ended);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(keys_sent, 2);
    // On the twelfth second itself, not once the thirteenth begins.
    EXPECT_EQ(time_up_after_ms, 12000);
    // From the rules straight into the countdown: the title and each page
    // once, the first digit after page 2.
    EXPECT_EQ(Count(run.output, texts::kTitle[0].sjis), 1u);
    EXPECT_EQ(Count(run.output, texts::kRulesPage1[0].sjis), 1u);
    size_t rules_end = 0;
    ASSERT_NE(texts::Find(texts::kRulesPage2, run.output, 0, &rules_end), std::string::npos);
    EXPECT_TRUE(texts::Drawn(texts::kCountdown[0].lines, run.output, rules_end));
    // The timer counts 0 (blank), 1, ... 12, one pass a second, and the
    // message comes in the pass that shows 12.
    texts::Screen counts;
    for (int s = 0; s <= 12; ++s) {
        EXPECT_EQ(Count(run.output, Timer(s)), 1u) << s;
        counts.push_back(texts::Timer(s)[0]);
    }
    EXPECT_TRUE(texts::Drawn(counts, run.output));
    EXPECT_EQ(Count(run.output, Timer(13)), 0u);
    EXPECT_GT(run.output.find(Time_Up()), run.output.find(Timer(12)));
    EXPECT_EQ(Count(run.output, texts::kGameOver[0].sjis), 1u);
}

TEST(GameTest, TimeUpDismissedWithAnArrowEndsWithoutAnotherKey) {
    bool sent = false;
    Start_Fresh();
    Game_Run run = Play_Game("a", [&] {
        if (!sent && Count(fake::Output(), Time_Up()) != 0) {
            fake::Type("\x1b[C");
            sent = true;
        }
    });
    EXPECT_TRUE(sent);
    EXPECT_FALSE(run.script_ended);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(texts::Drawn(texts::kGameOver, run.output));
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
        // No pass of either question comes past 12 seconds: the pass that
        // shows 12 ends the first one, with the comment for the right
        // answer and with the time-up for the wrong one.
        EXPECT_EQ(Count(run.output, Timer(13)), 0u);
        size_t pass = run.output.find(Timer(12));
        ASSERT_NE(pass, std::string::npos);
        size_t comment = run.output.find(Slow(), pass);
        size_t time_up = run.output.find(Time_Up(), pass);
        EXPECT_NE(time_up, std::string::npos);
        if (right) {
            EXPECT_LT(comment, time_up);  // the next question's
            EXPECT_EQ(Count(run.output, Fast()), 0u);
        } else {
            EXPECT_EQ(Count(run.output, Slow()) + Count(run.output, Fast()), 0u);
        }
    }
}

// The line as the editor left it after its latest step that went on with
// the question, kept by a hook in the Edit_State its table points at: the
// plain game in every other way.
void Keep_Edit(void* user, const Edit_State& state) {
    *static_cast<Edit_State*>(user) = state;
}

// The same keys with the arrows sent as the terminal's arrow keys or as the
// capitals M and K: an arrow acts in the pass it is read in, so both runs
// draw the same bytes.
TEST(GameTest, ArrowKeysActLikeCapitalMAndK) {
    Edit_State last_edit = {};
    Game_Hooks watch = {};
    watch.user = &last_edit;
    watch.After_Edit = Keep_Edit;
    std::string outputs[2];
    for (int variant = 0; variant < 2; ++variant) {
        const char* right = variant == 0 ? "\x1b[C" : "M";
        const char* left = variant == 0 ? "\x1b[D" : "K";
        bool typed = false;
        Start_Fresh();
        last_edit = Edit_State{};
        Game_Attach_Hooks(&watch);
        Game_Run run = Play_Game("a", [&] {
            if (!typed) {
                fake::Type(std::string("1") + right + right + "2\r" + left + "-" + left + left +
                           right + "3\r", 1500);
                typed = true;
            } else {
                fake::Type(" ", 100);
            }
        });
        Game_Attach_Hooks(nullptr);
        EXPECT_EQ(run.status, 0);
        outputs[variant] = run.output;
        // Right past the end, '-' closing the gap, and an append after
        // Left: the line ends as あかさ with the cursor on slot 2.
        EXPECT_STREQ(last_edit.lcAnswer, SJIS("あかさ")) << variant;
        EXPECT_EQ(giCursorSlot, 2) << variant;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

}  // namespace
