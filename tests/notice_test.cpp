// The notices the game and practice give beside the byte stream
// (console/notice.h), in order, for a scripted player: what a page lights
// its keypad by or has read out. They put no byte into the stream: the
// recorded games of golden_test run over the same fake console, which
// takes notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/notice.h"
#include "console/sjis.h"
#include "game/game_hooks.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/questions.h"
#include "practice/practice.h"
#include "screens/summary.h"
#include "screens/title.h"
#include "tests/fake_console.h"
#include "tests/fresh_practice.h"
#include "tests/kana_keys.h"

namespace {

// The notices as one line each: "screen N" (and " <text>" when it has
// one: a screen's text of rows, its first row), "question <word>",
// "wrong", "kana <kana>", "next <key> x<count> <kana>". A screen's rows are
// checked whole by ScreensTellTheirText.
std::vector<std::string> Described(const std::vector<fake::Notice>& notices) {
    std::vector<std::string> lines;
    for (const fake::Notice& n : notices) {
        switch (n.kind) {
            case NOTICE_SCREEN:
                lines.push_back("screen " + std::to_string(n.value) + (n.page > 0 ? "." + std::to_string(n.page) : "") +
                                (n.text.empty() ? "" : " " + n.text.substr(0, n.text.find('\n'))));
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

// The first rows of the rules pages and of the summary, as their notices
// give them.
const std::string kRules1 = Screen(NOTICE_SCREEN_RULES, 1) + " " +
                            SJIS("1を一回押したら「あ」二回押したら「い」三回押したら「う」のように変わり");
const std::string kRules2 = Screen(NOTICE_SCREEN_RULES, 2) + " " + SJIS("出題に関する制限事項");
const std::string kSummary = Screen(NOTICE_SCREEN_SUMMARY) + " ";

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
        kRules1,
        kRules2,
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
    // The summary's first row is blank: its title is on row 1.
    EXPECT_EQ(Described(fake::Take_Notices()), std::vector<std::string>{kSummary});
    Game_Attach_Hooks(nullptr);
}

// The rules pages and the summary give their text with their screen's
// notice, so that a page too narrow for 80 columns can set it in lines of
// its own: the rules pages exactly what they print (their limits filled
// in), the summary its rows from column 0, each where the screen has it.
TEST(NoticeTest, ScreensTellTheirText) {
    fake::Start();
    Game_State_Reset();
    fake::Type(" ");  // page 2
    fake::Type("x");  // page 1 again
    fake::Type(" ");  // page 2
    fake::Type("a");  // done
    Rules_Screen();
    const std::string output = fake::Output();
    std::vector<fake::Notice> rules;
    for (const fake::Notice& n : fake::Take_Notices()) {
        if (n.kind == NOTICE_SCREEN && n.value == NOTICE_SCREEN_RULES) rules.push_back(n);
    }
    ASSERT_EQ(rules.size(), 4u);
    for (const fake::Notice& n : rules) {
        EXPECT_NE(output.find(n.text), std::string::npos) << "page " << n.page << "'s text is what it prints";
    }
    // Page 1: 20 lines, two of them (the second, the prompt) without a newline.
    EXPECT_EQ(std::count(rules[0].text.begin(), rules[0].text.end(), '\n'), 18);
    EXPECT_NE(rules[0].text.find(SJIS("キー　1  A[10]")), std::string::npos);
    EXPECT_EQ(rules[0].text.substr(rules[0].text.size() - 4), SJIS("次へ"));
    EXPECT_EQ(rules[1].text.find(SJIS("出題に関する制限事項\n")), 0u);
    EXPECT_NE(rules[1].text.find(SJIS("\tレベル３では 10文字、20秒\n")), std::string::npos);
    EXPECT_EQ(rules[2].text, rules[0].text);
    EXPECT_EQ(rules[3].text, rules[1].text);

    // A summary of two answers, one kana short of its target.
    Summary_Figures figures = {};
    figures.liAnswered = 2;
    figures.ltMs = 15000;
    figures.liPresses = 12;
    figures.liShortest = 9;
    figures.liPercent = 75;
    figures.ltReadMs = 3000;
    figures.liKanaCount = 1;
    figures.lsKana[0] = {{'\x82', '\xa9', 0}, 620, 0.2};
    figures.liTargetMs = 500;
    figures.lfSlipsMax = 0.1;
    figures.lcNext = SJIS("次は さ行");
    fake::Type(" ");
    Summary_Screen(figures);
    std::vector<fake::Notice> notices = fake::Take_Notices();
    ASSERT_EQ(notices.size(), 1u);
    const std::vector<std::string> rows = {
        "",
        std::string("   ") + SJIS("練習の結果"),
        "",
        std::string("   ") + SJIS("答えた問題　　2問"),
        std::string("   ") + SJIS("合計時間　　　15.0秒"),
        std::string("   ") + SJIS("１問あたり　　7.5秒（うち読む時間 3.0秒）"),
        std::string("   ") + SJIS("効率　　　　　75%（最短 9／押した数 12）"),
        "",
        std::string("   ") + SJIS("習得から遠い字（1押しの時間とミス）"),
        std::string("     ") + SJIS("か　1押し0.62秒（あと0.12秒）　ミス20%（あと10%）"),
        "", "", "", "", "",
        std::string("   ") + SJIS("次は さ行"),
        "", "", "", "",
        std::string("   ") + SJIS("何かキーを押すと終わります"),
    };
    std::string expected;
    for (const std::string& row : rows) expected += row + "\n";
    EXPECT_EQ(notices[0].text, expected);
}
