// Words as players and the dictionary write them, turned into the game's
// texts; word lists with their bad lines; and the bank compiled in.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/sjis.h"
#include "practice/bank.h"
#include "practice/presses.h"
#include "practice/word_list.h"

namespace {

TEST(WordToText, WordsAsTheKeypadTypesThem) {
    const struct {
        const char* word;
        const char* text;  // Shift_JIS
        int chars;
    } kCases[] = {
        {"ひたち", SJIS("ひたち"), 3},
        {"がっこう", SJIS("か゛っこう"), 5},
        {"ぱん", SJIS("は゜ん"), 3},
        {"ぼぽ", SJIS("ほ゛ほ゜"), 4},
        {"づど", SJIS("つ゛と゛"), 4},
        {"ぢ", SJIS("ち゛"), 2},
        {"ゔ", SJIS("う゛"), 2},
        {"ヴァイオリン", SJIS("う゛ぁいおりん"), 7},
        {"コーヒー", SJIS("こーひー"), 4},
        {"きゃっ", SJIS("きゃっ"), 3},
        {"か゛", SJIS("か゛"), 2},              // the mark written on its own
        {"か\xE3\x82\x99", SJIS("か゛"), 2},    // か and the combining mark
        {"あかさたなはまやらわ", SJIS("あかさたなはまやらわ"), 10},
        {"をんー", SJIS("をんー"), 3},
        {"がぎぐげご", SJIS("か゛き゛く゛け゛こ゛"), 10},  // five kana, ten characters
    };
    for (const auto& c : kCases) {
        std::string text, why;
        EXPECT_EQ(Word_To_Text(c.word, text, why), c.chars) << c.word << ": " << why;
        EXPECT_EQ(text, c.text) << c.word;
        // Every word the conversion lets through is one the keypad types.
        EXPECT_GT(Shortest_Presses(text.c_str()), 0) << c.word;
    }
}

TEST(WordToText, WordsNoKeyTypesAreRefusedWithTheReason) {
    const struct {
        const char* word;
        const char* why;
    } kCases[] = {
        {"ゐど", "no key types ゐ (U+3090)"},
        {"ゑ", "no key types ゑ (U+3091)"},
        {"ゎ", "no key types ゎ (U+308E)"},
        {"ヵ", "no key types ヵ (U+30F5)"},
        {"ヰ", "no key types ヰ (U+30F0)"},
        {"病院", "no key types 病 (U+75C5)"},
        {"abc", "no key types a (U+0061)"},
        {"あ い", "no key types   (U+0020)"},
        {"あかさたなはまやらわを", "11 characters, more than the line's 10"},
        {"がぎぐげござ", "12 characters, more than the line's 10"},
        {"\xE3\x81", "bytes that are not UTF-8"},
        {"\x82\xA0", "bytes that are not UTF-8"},  // Shift_JIS あ
        {"", "an empty word"},
    };
    for (const auto& c : kCases) {
        std::string text, why;
        int chars = Word_To_Text(c.word, text, why);
        EXPECT_EQ(chars, -1) << c.word;
        EXPECT_EQ(why, c.why) << c.word;
    }
}

TEST(WordList, CommentsAndBlanksAreSkippedAndBadLinesTold) {
    Word_List list = Word_List_From_Text(
        "# my words\n"
        "ねこ\n"
        "\n"
        "  いぬ  # a dog\r\n"
        "ゐど\n"
        "   \t\n"
        "ネズミ\n"
        "あかさたなはまやらわを\n"
        "# \xE3\x81 broken comment\n"
        "かき");
    EXPECT_EQ(list.lsTexts, (std::vector<std::string>{SJIS("ねこ"), SJIS("いぬ"), SJIS("ねす゛み"),
                                                       SJIS("かき")}));
    ASSERT_EQ(list.lsErrors.size(), 3u);
    EXPECT_EQ(list.lsErrors[0].liLine, 5);
    EXPECT_EQ(list.lsErrors[0].lsWhy, "no key types ゐ (U+3090)");
    EXPECT_EQ(list.lsErrors[1].liLine, 8);
    EXPECT_EQ(list.lsErrors[1].lsWhy, "11 characters, more than the line's 10");
    EXPECT_EQ(list.lsErrors[2].liLine, 9);
    EXPECT_EQ(list.lsErrors[2].lsWhy, "bytes that are not UTF-8");
    EXPECT_EQ(list.liBadLines, 3);
}

TEST(WordList, OnlyTheFirstBadLinesAreKeptAllAreCounted) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "ゑ\nねこ\n";
    Word_List list = Word_List_From_Text(text);
    EXPECT_EQ(list.lsTexts.size(), 30u);
    ASSERT_EQ(list.lsErrors.size(), static_cast<size_t>(WORD_LIST_ERRORS_MAX));
    EXPECT_EQ(list.lsErrors.back().liLine, 2 * WORD_LIST_ERRORS_MAX - 1);
    EXPECT_EQ(list.liBadLines, 30);
}

// The bank compiled in is the bank the tool made: 10,000 words, each once,
// each 2 to 10 characters the keypad types; no line of it is lost.
TEST(WordBank, TenThousandDistinctWordsTheKeypadTypes) {
    const std::vector<std::string>& words = Word_Bank();
    ASSERT_EQ(words.size(), 10000u);
    Word_List list = Word_List_From_Text(Word_Bank_Text());
    EXPECT_EQ(list.liBadLines, 0);
    std::set<std::string> seen;
    for (const std::string& w : words) {
        EXPECT_GE(w.size(), 4u) << w;
        EXPECT_LE(w.size(), 20u) << w;
        EXPECT_GT(Shortest_Presses(w.c_str()), 0);
        EXPECT_TRUE(seen.insert(w).second) << "twice in the bank";
    }
}

}  // namespace
