// The keypad map, the question bank and its display, and that every
// question can be typed on the keypad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp932.h"
#include "console/notice.h"
#include "console/sjis.h"
#include "game/editor.h"
#include "game/game_state.h"
#include "game/kana_map.h"
#include "game/questions.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"
#include "tests/game_texts.h"
#include "tests/kana_keys.h"

namespace {

// Starts the buffer as "XY", so a key Kana_For_Key does not know shows up as an unchanged "XY";
// the third byte ends the two-byte Shift_JIS character.
std::string Kana(char key, int presses) {
    char out[3] = {'X', 'Y', 0};
    Kana_For_Key(presses, key, out);
    return out;
}

// Presses past the end of a key's row start it over, and rows differ in length: '1' has ten kana,
// so presses 11 and 21 give あ again, while '4' has six (っ is the sixth, the seventh is た again),
// '0' four and '*' two.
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

// Raw bytes are expected here, so the codes are checked without Sjis_From_Utf8, which the cycle
// test relies on.
TEST(KanaMapTest, SignsAreTheirOwnShiftJisCodes) {
    EXPECT_EQ(Kana('0', 4), "\x81\x5b");
    EXPECT_EQ(Kana('*', 1), "\x81\x4a");
    EXPECT_EQ(Kana('*', 2), "\x81\x4b");
    EXPECT_EQ(Kana('1', 1), "\x82\xa0");
}

TEST(KanaMapTest, OtherKeysLeaveTheBufferAlone) {
    // The signs include the direct neighbours of '*' and of the digits, where a range check would
    // slip by one; 'M', 'K' and 224 are codes the arrow keys send.
    for (char key : {'+', ',', '-', '.', '/', ')', ':', 'a', 'M', 'K', '\r', '\0',
                     static_cast<char>(224)}) {
        EXPECT_EQ(Kana(key, 1), "XY") << int(key);
    }
}

// Each kana becomes its key repeated by its place in the row, with a Right arrow between two kana
// of the same key, which would otherwise count as one run. ひたち is 66, 4, Right, 44, then Enter.
TEST(KanaKeysTest, KeysAreDerivedFromTheMap) {
    EXPECT_EQ(Keys_For_Answer(SJIS("ひたち")), "664\x1b[C44\r");
    EXPECT_EQ(Keys_For_Answer(SJIS("へ゜ん")), "6666**000\r");
    EXPECT_EQ(Keys_For_Answer(SJIS("ああ")), "1\x1b[C1\r");
    EXPECT_EQ(Keys_For_Answer(SJIS("ゃょー")), "8888\x1b[C8888880000\r");
    // An empty answer still gives Enter, so an empty result can only mean a character without a
    // key.
    EXPECT_EQ(Keys_For_Answer(""), "\r");
    EXPECT_EQ(Keys_For_Answer(SJIS("ガ")), "");  // katakana: no key
    EXPECT_EQ(Keys_For_Answer("abc"), "");
}

// The bank, the question picked by rand() and the label drawn with it,
// as the table has them.
TEST(QuestionTest, ShowQuestionDrawsLabelAndEntryPickedByRand) {
    for (int level = 1; level <= 3; ++level) {
        for (int index = 0; index < QUESTION_COUNT; ++index) {
            SCOPED_TRACE(testing::Message() << "level " << level << " index " << index);
            Start_Fresh();
            giLevel = level;
            // Must come right before Show_Question: the seed fixes only the first rand() draw, and
            // another draw in between would change the pick.
            Seed_For_Question(index);
            Show_Question();
            EXPECT_EQ(giQuestionIndex, index);
            EXPECT_EQ(Current_Question(), texts::kBank[level - 1][index]);
            EXPECT_EQ(Question_Text(level, index), texts::kBank[level - 1][index]);
            EXPECT_TRUE(texts::Drawn(texts::Question(level, index), fake::Take_Output()));
            // The screen and its word go out beside the bytes as well.
            std::vector<fake::Notice> notices = fake::Take_Notices();
            // Fatal, because the lines below index both notices.
            ASSERT_EQ(notices.size(), 2u);
            EXPECT_EQ(notices[0].kind, NOTICE_SCREEN);
            EXPECT_EQ(notices[0].value, NOTICE_SCREEN_QUESTION);
            EXPECT_EQ(notices[1].kind, NOTICE_QUESTION);
            EXPECT_EQ(notices[1].text, texts::kBank[level - 1][index]);
        }
    }
}

TEST(QuestionTest, EveryQuestionCanBeTypedOnTheKeypad) {
    for (int level = 1; level <= 3; ++level) {
        for (int index = 0; index < 10; ++index) {
            const std::string& question = texts::kBank[level - 1][index];
            SCOPED_TRACE(question);
            Start_Fresh();
            giLevel = level;
            // Sets the question directly, so neither rand() nor drawing is involved.
            giQuestionIndex = index;
            std::string keys = Keys_For_Answer(question.c_str());
            ASSERT_NE(keys, "");
            Edit_State state{};
            // Declared outside the macro: if typing throws, it keeps ended as false and the check
            // below fails too.
            Edit_Result typed;
            // The space takes the comment.
            EXPECT_NO_THROW(typed = Type_Into_Editor(state, keys + " "));
            EXPECT_TRUE(typed.ended);
            EXPECT_EQ(typed.result, JUDGE_NEXT);
            EXPECT_EQ(Count(fake::Output(), texts::kFastComment.sjis), 1u);
        }
    }
}

}  // namespace
