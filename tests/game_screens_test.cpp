// The title menu, the rules pages, the countdown and the ending screens,
// byte for byte, and the keys that lead from one to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/sjis.h"
#include "screens/countdown.h"
#include "screens/ending.h"
#include "screens/title.h"
#include "tests/fake_console.h"

namespace {

const char kClear[] = "\x1b[2J";
const char* const kTitle = SJIS("ＲＵＭＰＯ！！\n(a.)はじめる\n(b.)ルール説明\n");

const char* const kPage1[] = {
    SJIS("1を一回押したら「あ」二回押したら「い」三回押したら「う」のように変わり\n"),
    SJIS("もし次に2を押されたら前回に押されていた１「う」は確定して「か」に変わる。"),
    SJIS("五十音とキーの関係は以下の通り\n"),
    SJIS("┏━━━━━━━━━━━━━━━━━━━━━━━━━━━━┓\n"),
    SJIS("┃  あ行　あ.い.う.え.お.ぁ.ぃ.ぅ.ぇ.ぉ　キー　1  A[10]   ┃\n"),
    SJIS("┃  か行　か.き.く.け.こ               　キー　2  KA[5]　 ┃\n"),
    SJIS("┃  さ行　さ.し.す.せ.そ               　キー　3  SA[5]　 ┃\n"),
    SJIS("┃  た行　た.ち.つ.て.と.っ          　  キー　4  TA[6]　 ┃\n"),
    SJIS("┃  な行　な.に.ぬ.ね.の               　キー　5  NA[5]　 ┃\n"),
    SJIS("┃  は行　は.ひ.ふ.へ.ほ               　キー　6  HA[5]　 ┃\n"),
    SJIS("┃  ま行　ま.み.む.め.も               　キー　7  MA[5]　 ┃\n"),
    SJIS("┃  や行　や.ゆ.よ.ゃ.ゅ.ょ              キー　8  YA[6]　 ┃\n"),
    SJIS("┃  ら行　ら.り.る.れ.ろ               　キー　9  RA[5]　 ┃\n"),
    SJIS("┃  わ行　わ.を.ん.－.                   キー　0  WA[4]　 ┃\n"),
    SJIS("┃  濁点　゛.゜                       　 キー　＊ TEN[2]  ┃\n"),
    SJIS("┃  削除（一文字）　　　　　　　　　　　 キー　－         ┃\n"),
    SJIS("┃  カーソル移動　　　　　　　　　　　　 キー　←.→      ┃\n"),
    SJIS("┃　確定　　　　　　　　　　　　　　　　 キー Enter       ┃\n"),
    SJIS("┗━━━━━━━━━━━━━━━━━━━━━━━━━━━━┛\n"),
    SJIS("次へ"),
};

const char* const kPage2[] = {
    SJIS("出題に関する制限事項\n"),
    SJIS("レベルは三段階、問題は各レベル10問\n"),
    SJIS("制限時間は\n"),
    SJIS("\tレベル１では ３文字、12秒\n"),
    SJIS("\tレベル２では ５文字、12秒\n"),
    SJIS("\tレベル３では 10文字、20秒\n"),
    SJIS("  各文字数以上押すと最初の文字に戻ります\n"),
    SJIS("※\t文字の途中で削除した時は削除した後ろの文字は全てずれる\n"),
    SJIS("※\t挿入は挿入したい所の左側までカーソルを移動してキーを打つ\n"),
    SJIS("※\t他のキーが押されたら前回のキーは確定となる\n"),
    SJIS("問題に正解したときはコメントが表示され\n"),
    SJIS("コメント表示後はキーを押すと次の問題へいきます\n"),
    SJIS("※\t濁点は一文字計算とする\n"),
    SJIS("よろしければ(a)を押してはじめてください\n"),
    SJIS("もう一度ルールを知りたい方は(a)以外を押してください\n"),
};

std::string Join(const char* const* lines, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += lines[i];
    return s;
}

const std::string kP1 = std::string(kClear) + Join(kPage1, std::size(kPage1));
const std::string kP2 = std::string(kClear) + Join(kPage2, std::size(kPage2));
const std::string kT = std::string(kClear) + kTitle;

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override { fake::Start(); }
};

TEST_F(ScreensTest, TitleRedrawsUntilAOrB) {
    const struct {
        const char* keys;
        std::string output;
    } kCases[] = {
        {"a", kT + kClear},
        {"Aa", kT + kT + kClear},
        {"xA\r9a", kT + kT + kT + kT + kT + kClear},
        // 'a' on page 1 only turns it; 'a' on page 2 starts the game,
        // without the title again.
        {"baa", kT + kP1 + kP2 + kClear + kClear},
        {"bxyza", kT + kP1 + kP2 + kP1 + kP2 + kClear + kClear},
        // An arrow on page 1: its lead code turns the page and its second
        // code, not 'a', turns straight back.
        {"b\x1b[Cza", kT + kP1 + kP2 + kP1 + kP2 + kClear + kClear},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.keys)));
        fake::Start();
        fake::Type(c.keys);
        EXPECT_NO_THROW(Start_Gamen());
        EXPECT_EQ(fake::Take_Output(), c.output);
        EXPECT_EQ(rumpo::_kbhit(), 0) << "every key was read";
    }
}

// The box's lines are all 60 bytes (title.cpp asserts it); here, that its
// rows keep the key column and the right border where the other rows have
// them. Every two-byte character is two columns, so byte offsets are
// columns.
TEST_F(ScreensTest, RulesBoxRowsKeepTheKeyColumnAndTheBorder) {
    const std::string kKey = SJIS("キー");
    for (const char* line : kPage1) {
        std::string s = line;
        if (s.rfind(SJIS("┃"), 0) != 0) continue;
        EXPECT_EQ(s.find(kKey), 41u) << s;
        EXPECT_EQ(s.substr(58, 2), SJIS("┃")) << s;
    }
    // What Rules_Screen prints is the same.
    fake::Type("xa");
    Rules_Screen();
    EXPECT_EQ(fake::Take_Output(), kP1 + kP2 + kClear);
}

const std::vector<std::pair<int, const char*>> kDigits[3] = {
    {
        {16, "333333333333"},
        {14, "33            33"},
        {12, "33                33"},
        {12, "33                 33"},
        {31, "33"},
        {29, "33"},
        {20, "33333333"},
        {29, "33"},
        {31, "33"},
        {31, "33"},
        {12, "33                 33"},
        {12, "33                33"},
        {13, "333             33"},
        {16, "3333333333333"},
    },
    {
        {17, "222222222222"},
        {15, "22             22"},
        {13, "22                22"},
        {13, "22                22"},
        {13, "22                22"},
        {31, "22"},
        {30, "22"},
        {27, "222"},
        {24, "222"},
        {21, "222"},
        {18, "222"},
        {15, "222"},
        {12, "222"},
        {12, "22222222222222222222222"},
    },
    {
        {19, "11111"},
        {17, "11   11"},
        {16, "11    11"},
        {15, "11     11"},
        {22, "11"},
        {22, "11"},
        {22, "11"},
        {22, "11"},
        {22, "11"},
        {22, "11"},
        {22, "11"},
        {22, "11"},
        {22, "11"},
        {13, "11111111111111111111"},
    },
};

TEST_F(ScreensTest, CountdownShowsThreeColouredDigitsOneTickEach) {
    const char* const kColour[3] = {"\x1b[1m\x1b[31m", "\x1b[1m\x1b[33m", "\x1b[1m\x1b[34m"};
    std::string expected = std::string(kClear) + "\x1b[>5h";
    int lines = 0;
    for (int d = 0; d < 3; ++d) {
        if (d > 0) expected += kClear;
        expected += kColour[d];
        for (const auto& [spaces, text] : kDigits[d]) {
            expected += std::string(spaces, ' ') + text + "\n";
            ++lines;
        }
    }
    expected += std::string("\x1b[m") + kClear + "\x1b[>5l\x1b[>5h";
    EXPECT_EQ(lines, 42);

    const int64_t start = fake::kDefaultStartMs + 400;
    fake::Start(start);
    Countdown_Screen();
    // Each digit is on the screen before its wait; the third wait ends
    // at the third whole second from the start.
    EXPECT_EQ(fake::Write_Count(), 3);
    EXPECT_EQ(fake::Now_Ms(), fake::kDefaultStartMs + 3000);
    EXPECT_EQ(fake::Take_Output(), expected);
}

TEST_F(ScreensTest, EndingScreens) {
    const struct {
        int result;
        std::string output;
    } kCases[] = {
        {2, std::string(kClear) + "\x1b[>5h" + kClear + "\x1b[03;00HALL Clear!!\n\x1b[05;03H" +
                SJIS("すばらしい！！よっ！日本一\n")},
        {1, std::string(kClear) + "\x1b[>5h" + kClear + "\x1b[03;05HGame Over\n"},
        {100, std::string(kClear) + "\x1b[>5h" + kClear + "\x1b[03;05HGame Over\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.result);
        fake::Start();
        fake::Type("q");
        EXPECT_NO_THROW(Ending_Screen(c.result));
        EXPECT_EQ(fake::Take_Output(), c.output);
        EXPECT_EQ(rumpo::_kbhit(), 0) << "the key was read";
    }
}

TEST_F(ScreensTest, EndingTakesOnlyTheLeadCodeOfAnArrow) {
    fake::Type("\x1b[D");
    Ending_Screen(1);
    ASSERT_NE(rumpo::_kbhit(), 0);
    EXPECT_EQ(rumpo::_getch(), 75);
}

}  // namespace
