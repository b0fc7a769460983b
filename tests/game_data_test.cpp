// The keypad map, the question bank and its display, and that every
// question can be typed on the keypad.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/keyboard.h"
#include "console/cp932.h"
#include "console/sjis.h"
#include "game/editor.h"
#include "game/game_state.h"
#include "game/kana_map.h"
#include "game/questions.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"
#include "tests/kana_keys.h"

namespace {

std::string Kana(char key, int presses) {
    char out[3] = {'X', 'Y', 0};
    Kana_For_Key(presses, key, out);
    return out;
}

TEST(KanaMapTest, PressesCycleRoundTheRow) {
    const struct {
        char key;
        int presses;
        const char* kana;  // UTF-8
    } kCases[] = {
        {'1', 1, "あ"}, {'1', 6, "ぁ"}, {'1', 10, "ぉ"}, {'1', 11, "あ"}, {'1', 21, "あ"},
        {'2', 5, "こ"}, {'2', 6, "か"}, {'3', 2, "し"}, {'4', 6, "っ"}, {'4', 7, "た"},
        {'5', 5, "の"}, {'6', 4, "へ"}, {'7', 3, "む"}, {'8', 4, "ゃ"}, {'8', 6, "ょ"},
        {'9', 5, "ろ"}, {'0', 2, "を"}, {'0', 4, "ー"}, {'0', 5, "わ"},
        {'*', 1, "゛"}, {'*', 2, "゜"}, {'*', 3, "゛"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Kana(c.key, c.presses), Sjis_From_Utf8(c.kana)) << c.key << " x" << c.presses;
    }
}

TEST(KanaMapTest, SignsAreTheirOwnShiftJisCodes) {
    EXPECT_EQ(Kana('0', 4), "\x81\x5b");
    EXPECT_EQ(Kana('*', 1), "\x81\x4a");
    EXPECT_EQ(Kana('*', 2), "\x81\x4b");
    EXPECT_EQ(Kana('1', 1), "\x82\xa0");
}

TEST(KanaMapTest, OtherKeysLeaveTheBufferAlone) {
    for (char key : {'+', ',', '-', '.', '/', ')', ':', 'a', 'M', 'K', '\r', '\0',
                     static_cast<char>(224)}) {
        EXPECT_EQ(Kana(key, 1), "XY") << int(key);
    }
}

TEST(KanaKeysTest, KeysAreDerivedFromTheMap) {
    EXPECT_EQ(Keys_For_Answer(SJIS("ひたち")), "664\x1b[C44\r");
    EXPECT_EQ(Keys_For_Answer(SJIS("へ゜ん")), "6666**000\r");
    EXPECT_EQ(Keys_For_Answer(SJIS("ああ")), "1\x1b[C1\r");
    EXPECT_EQ(Keys_For_Answer(SJIS("ゃょー")), "8888\x1b[C8888880000\r");
    EXPECT_EQ(Keys_For_Answer(""), "\r");
    EXPECT_EQ(Keys_For_Answer(SJIS("ガ")), "");  // katakana: no key
    EXPECT_EQ(Keys_For_Answer("abc"), "");
}

// Level, then the ten questions by index.
const char* const kBank[3][10] = {
    {SJIS("ひたち"), SJIS("へ゜ん"), SJIS("へ゛ん"), SJIS("か゛む"), SJIS("みかん"), SJIS("はっと"),
     SJIS("あたい"), SJIS("あこ゛"), SJIS("ちかん"), SJIS("きんき")},
    {SJIS("おとこのこ"), SJIS("おんなのこ"), SJIS("しんふ゛ん"), SJIS("りょーかい"), SJIS("まんは゜い"),
     SJIS("しゅうまい"), SJIS("さか゛みの"), SJIS("は゜っくり"), SJIS("おた゛はら"), SJIS("かれんた゛")},
    {SJIS("た゛るまさんて゛すね"), SJIS("にほんし゛ゅうくもり"), SJIS("あさってははれるかな"),
     SJIS("りゃんはんしは゛りよ"), SJIS("にわにはにわにわとり"), SJIS("まく゛ろいっちょーう"),
     SJIS("てゆぅかぁみたいなぁ"), SJIS("ささと゛うそ゛こちら"), SJIS("とうきょうとまちた゛"),
     SJIS("けいたいをおとしたー")},
};

// A seed after which rand() % 10 is index.
unsigned Seed_For(int index) {
    for (unsigned seed = 1;; ++seed) {
        srand(seed);
        if (rand() % 10 == index) return seed;
    }
}

TEST(QuestionTest, ShowQuestionDrawsLabelAndEntryPickedByRand) {
    for (int level = 1; level <= 3; ++level) {
        for (int index = 0; index < 10; ++index) {
            Start_Fresh();
            giLevel = level;
            srand(Seed_For(index));
            Show_Question();
            EXPECT_EQ(giQuestionIndex, index);
            std::string expected = SJIS("\x1b[>5h\x1b[00;00H" "レベル") + std::to_string(level) +
                                   "\x1b[00;10H" + kBank[level - 1][index] + "\x1b[>5l";
            EXPECT_EQ(fake::Take_Output(), expected) << "level " << level << " index " << index;
        }
    }
}

TEST(QuestionTest, EveryQuestionCanBeTypedOnTheKeypad) {
    for (int level = 1; level <= 3; ++level) {
        for (int index = 0; index < 10; ++index) {
            SCOPED_TRACE(kBank[level - 1][index]);
            Start_Fresh();
            giLevel = level;
            giQuestionIndex = index;
            std::string keys = Keys_For_Answer(kBank[level - 1][index]);
            ASSERT_NE(keys, "");
            Edit_State state{};
            Edit_Result typed;
            // The space takes the comment.
            EXPECT_NO_THROW(typed = Type_Into_Editor(state, keys + " "));
            EXPECT_TRUE(typed.ended);
            EXPECT_EQ(typed.result, JUDGE_NEXT);
            EXPECT_NE(fake::Output().find(SJIS("おみごと！！最短記録です")), std::string::npos);
        }
    }
}

}  // namespace
