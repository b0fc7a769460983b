// The notices the game and practice give beside the byte stream
// (console/notice.h), in order, for a scripted player: what a page lights
// its keypad by or has read out. They put no byte into the stream: the
// recorded games of golden_test run over the same fake console, which
// takes notices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/notice.h"
#include "console/sjis.h"
#include "game/game_hooks.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/questions.h"
#include "practice/practice.h"
#include "tests/fake_console.h"
#include "tests/fresh_practice.h"
#include "tests/kana_keys.h"

namespace {

// The notices as one line each: "screen N" (and " <text>" when it has
// one), "question <word>", "wrong", "kana <kana>", "next <key> x<count>
// <kana>".
std::vector<std::string> Described(const std::vector<fake::Notice>& notices) {
    std::vector<std::string> lines;
    for (const fake::Notice& n : notices) {
        switch (n.kind) {
            case NOTICE_SCREEN:
                lines.push_back("screen " + std::to_string(n.value) + (n.page > 0 ? "." + std::to_string(n.page) : "") +
                                (n.text.empty() ? "" : " " + n.text));
                break;
            case NOTICE_QUESTION: lines.push_back("question " + n.text); break;
            case NOTICE_WRONG: lines.push_back("wrong"); break;
            case NOTICE_KANA: lines.push_back("kana " + n.text); break;
            case NOTICE_NEXT_PRESS:
                lines.push_back("next " + std::string(1, n.key) + " x" + std::to_string(n.count) + " " + n.text);
                break;
            default: lines.push_back("?");
        }
    }
    return lines;
}

std::string Screen(int screen, int page = 0) {
    return "screen " + std::to_string(screen) + (page > 0 ? "." + std::to_string(page) : "");
}

// The keypad as the rules page teaches it, written out here rather than
// taken from the game's table, so that a slip in either shows.
const char* const kKeyRows[] = {
    SJIS("あいうえおぁぃぅぇぉ"), SJIS("かきくけこ"), SJIS("さしすせそ"), SJIS("たちつてとっ"),
    SJIS("なにぬねの"), SJIS("はひふへほ"), SJIS("まみむめも"), SJIS("やゆよゃゅょ"),
    SJIS("らりるれろ"), SJIS("わをんー"), SJIS("゛゜"),
};

// The "kana" lines that typing a Shift_JIS word by multi-tap gives: each
// kana's run shows its row from the first kana up to it.
std::vector<std::string> Kana_Shown_Typing(const std::string& word) {
    std::vector<std::string> lines;
    for (size_t i = 0; i + 1 < word.size(); i += 2) {
        std::string kana = word.substr(i, 2);
        bool found = false;
        for (const char* row : kKeyRows) {
            std::string r(row);
            for (size_t j = 0; j + 1 < r.size() && !found; j += 2) {
                if (r.compare(j, 2, kana) != 0) continue;
                for (size_t k = 0; k <= j; k += 2) lines.push_back("kana " + r.substr(k, 2));
                found = true;
            }
        }
        EXPECT_TRUE(found) << "no key types byte pair " << i << " of the word";
    }
    return lines;
}

}  // namespace

// Title, both rules pages, the countdown, a question answered wrong and
// then right, its comment, the next question run out of time, Game Over.
TEST(NoticeTest, PlainGameTellsEachScreenTheWordAndAWrongAnswer) {
    fake::Start();
    Game_State_Reset();
    Game_Attach_Hooks(nullptr);
    fake::Type("b");  // the rules
    fake::Type(" ");  // page 2
    fake::Type("a");  // play
    std::vector<std::string> words;
    int questions = 0;
    fake::On_Idle([&] {
        if (questions == 0 && giQuestionNo == 1 && words.empty()) {
            words.push_back(Current_Question());
            fake::Type("1\r-", 500);  // あ: wrong, and deleted again
            fake::Type(Keys_For_Answer(Current_Question()), 500);
            fake::Type(" ", 500);  // dismisses the comment
            questions = 1;
        } else if (giQuestionNo == 2 && words.size() == 1) {
            words.push_back(Current_Question());
            fake::Type(" ", 13000);  // after the time-up
            fake::Type(" ", 500);    // Game Over
        }
    });
    EXPECT_EQ(Rumpo_Main(), 0);
    fake::On_Idle(nullptr);
    ASSERT_EQ(words.size(), 2u);
    std::vector<std::string> expected = {
        Screen(NOTICE_SCREEN_TITLE),
        Screen(NOTICE_SCREEN_RULES, 1),
        Screen(NOTICE_SCREEN_RULES, 2),
        Screen(NOTICE_SCREEN_COUNTDOWN),
        Screen(NOTICE_SCREEN_QUESTION),
        "question " + words[0],
        "kana " + std::string(SJIS("あ")),
        "wrong",
    };
    for (const std::string& line : Kana_Shown_Typing(words[0])) expected.push_back(line);
    // Answered within the praise's six seconds.
    std::vector<std::string> rest = {
        Screen(NOTICE_SCREEN_COMMENT) + " " + SJIS("おみごと！！最短記録です"),
        Screen(NOTICE_SCREEN_QUESTION),
        "question " + words[1],
        Screen(NOTICE_SCREEN_TIME_UP),
        Screen(NOTICE_SCREEN_GAME_OVER),
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Described(fake::Take_Notices()), expected);
}

// Practice tells the tutor's next press after each key: its key as the
// editor takes it, how many presses, and the kana it is for.
TEST(NoticeTest, PracticeTellsTheNextPressAndTheSummary) {
    fake::Start();
    Game_State_Reset();
    Fresh_Practice practice;
    giLevel = 1;
    giQuestionIndex = 0;  // ひたち
    ASSERT_STREQ(Current_Question(), SJIS("ひたち"));
    Edit_State state = {};
    Practice_Question_Start(practice.state, state);
    for (char key : std::string("664")) {
        state.lcKey = key;
        int result = 0;
        Edit_Step(state, result);
        Practice_Show_Panel(practice.state, state);
    }
    std::string hi = SJIS("ひ"), ta = SJIS("た"), chi = SJIS("ち");
    EXPECT_EQ(Described(fake::Take_Notices()),
              (std::vector<std::string>{"next 6 x2 " + hi, "kana " + std::string(SJIS("は")), "next 6 x1 " + hi,
                                        "kana " + hi, "next 4 x1 " + ta, "kana " + ta,
                                        // ち is on た's key: Right first.
                                        "next M x1 " + chi}));
    fake::Type(" ");
    state.lcKey = 27;  // Esc
    EXPECT_EQ(Practice_Key(practice.state, state), PRACTICE_STOPPED);
    EXPECT_TRUE(Practice_Question_End(practice.state, PRACTICE_STOPPED));
    EXPECT_EQ(Described(fake::Take_Notices()), std::vector<std::string>{Screen(NOTICE_SCREEN_SUMMARY)});
    Game_Attach_Hooks(nullptr);
}
