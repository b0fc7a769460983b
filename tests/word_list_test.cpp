// Words as players and the dictionary write them, turned into the game's
// texts; word lists with their bad lines; and the bank compiled in.
#include <gtest/gtest.h>

#include <algorithm>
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
        // A character that would act on the terminal is named by its code
        // alone, so that a file cannot write an escape sequence through
        // the message; every other one is shown as well.
        {"\x1b]0;title\x07", "no key types U+001B"},
        {"\xC2\x9B" "2J", "no key types U+009B"},  // CSI
        {"あ\x1f", "no key types U+001F"},
        {"あ~", "no key types ~ (U+007E)"},
        {"あ\x7f", "no key types U+007F"},
        {"あ\xC2\x85", "no key types U+0085"},
        {"あ\xC2\x9F", "no key types U+009F"},
        {"あ\xC2\xA0", "no key types \xC2\xA0 (U+00A0)"},  // a no-break space shows
        {"あ\tい", "no key types U+0009"},
        {"あ\rい", "no key types U+000D"},
        {"あ\xC2\xAD", "no key types U+00AD"},          // soft hyphen
        {"あ\xE2\x80\x8B", "no key types U+200B"},      // zero width space
        {"\xE2\x80\x8Fあ", "no key types U+200F"},      // right-to-left mark
        {"あ\xE2\x80\xA8", "no key types U+2028"},      // line separator
        {"\xE2\x80\xAEあい", "no key types U+202E"},    // right-to-left override
        {"\xE2\x81\xA6あ", "no key types U+2066"},      // left-to-right isolate
        {"\xEF\xBB\xBFあ", "no key types U+FEFF"},      // byte order mark
        {"あ\xF3\xA0\x81\x81", "no key types U+E0041"},  // a tag
        {"あ\xF3\xA0\x84\x80", "no key types \xF3\xA0\x84\x80 (U+E0100)"},  // a variation selector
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

// A line of any length is judged whole and told as it is: its real
// length, a character no key types or bytes that are not UTF-8 however far
// into it, a word before a comment of any length; lists fed a piece at a
// time come to the same as lists read whole.
TEST(WordList, LongLinesAreToldAsTheyAre) {
    const std::string kLong(3 * 1000000, 'x');  // room for a million kana
    std::string a_million;
    for (int i = 0; i < 1000000; ++i) a_million += "あ";
    std::string voiced_many;
    for (int i = 0; i < 3000; ++i) voiced_many += "が";
    const struct {
        const char* name;
        std::string line;
        const char* why;  // nullptr: the word ねこ
    } kCases[] = {
        {"a million kana", a_million, "1000000 characters, more than the line's 10"},
        {"voiced kana count two", voiced_many, "6000 characters, more than the line's 10"},
        {"blanks round a long word", "  \t" + a_million + " \r", "1000000 characters, more than the line's 10"},
        {"a letter at the end", a_million + "a", "no key types a (U+0061)"},
        {"a control at the end", a_million + "\x1b", "no key types U+001B"},
        {"a blank inside, far in", a_million + " あ", "no key types   (U+0020)"},
        {"a stray byte at the end of a comment", "ねこ # " + kLong + "\xff", "bytes that are not UTF-8"},
        {"a character cut short at the end", "ねこ # " + kLong + "\xE3\x81", "bytes that are not UTF-8"},
        {"a long comment", "ねこ # " + kLong, nullptr},
        {"long blanks before the comment", "ねこ" + std::string(100000, ' ') + "# x", nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Word_List list = Word_List_From_Text("いぬ\n" + c.line + "\nとり\n");
        if (c.why == nullptr) {
            EXPECT_EQ(list.lsTexts, (std::vector<std::string>{SJIS("いぬ"), SJIS("ねこ"), SJIS("とり")}));
            EXPECT_EQ(list.liBadLines, 0);
            continue;
        }
        EXPECT_EQ(list.lsTexts, (std::vector<std::string>{SJIS("いぬ"), SJIS("とり")}));
        ASSERT_EQ(list.lsErrors.size(), 1u);
        EXPECT_EQ(list.lsErrors[0].liLine, 2);
        EXPECT_EQ(list.lsErrors[0].lsWhy, c.why);
    }
}

TEST(WordList, PiecesOfAnySizeComeToTheWholeList) {
    const std::string kText =
        "# my words\nねこ\n\n  いぬ  # a dog\r\nゐど\n   \t\nネズミ\nあかさたなはまやらわを\n"
        "# \xE3\x81 broken comment\nか\xE3\x82\x99き\n\xF0\x9F\x98\x80\n\xE3\x81\n\xC2\x9Bx\nかき";
    const Word_List whole = Word_List_From_Text(kText);
    ASSERT_EQ(whole.lsTexts.size(), 5u);
    ASSERT_EQ(whole.liBadLines, 6);
    for (size_t piece : {1u, 2u, 3u, 5u, 7u, 64u}) {
        SCOPED_TRACE(piece);
        Word_List_Reader reader;
        for (size_t at = 0; at < kText.size(); at += piece) {
            reader.Bytes(kText.data() + at, std::min(piece, kText.size() - at));
        }
        reader.End();
        const Word_List& list = reader.List();
        EXPECT_EQ(list.lsTexts, whole.lsTexts);
        EXPECT_EQ(list.liBadLines, whole.liBadLines);
        ASSERT_EQ(list.lsErrors.size(), whole.lsErrors.size());
        for (size_t i = 0; i < list.lsErrors.size(); ++i) {
            EXPECT_EQ(list.lsErrors[i].liLine, whole.lsErrors[i].liLine);
            EXPECT_EQ(list.lsErrors[i].lsWhy, whole.lsErrors[i].lsWhy);
        }
    }
}

// A byte order mark (Windows Notepad opens a file with one) is skipped where
// it opens the list, however the pieces the list comes in cut it; a mark
// anywhere else, or a mark cut short, is the line's fault as before, and
// the lines keep their numbers.
TEST(WordList, AByteOrderMarkOpeningTheListIsSkipped) {
    const std::string kMark = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> words;  // Shift_JIS
        long bad_line;                   // 0: none
        const char* why;
    } kCases[] = {
        {"opening the list", kMark + "ねこ\nいぬ\n", {SJIS("ねこ"), SJIS("いぬ")}, 0, nullptr},
        {"as Notepad saves it", kMark + "ねこ\r\nいぬ", {SJIS("ねこ"), SJIS("いぬ")}, 0, nullptr},
        {"before a comment", kMark + "# mine\nねこ\n", {SJIS("ねこ")}, 0, nullptr},
        {"before a blank", kMark + "  ねこ\n", {SJIS("ねこ")}, 0, nullptr},
        {"on an empty first line", kMark + "\nねこ\n", {SJIS("ねこ")}, 0, nullptr},
        {"the whole list", kMark, {}, 0, nullptr},
        {"line numbers kept", kMark + "ねこ\nゐ\n", {SJIS("ねこ")}, 2, "no key types ゐ (U+3090)"},
        {"a second one", kMark + kMark + "ねこ\n", {}, 1, "no key types U+FEFF"},
        {"after a word", "ねこ" + kMark + "\n", {}, 1, "no key types U+FEFF"},
        {"opening the second line", "ねこ\n" + kMark + "いぬ\n", {SJIS("ねこ")}, 2, "no key types U+FEFF"},
        {"after an empty first line", "\n" + kMark + "ねこ", {}, 2, "no key types U+FEFF"},
        {"after a blank", " " + kMark + "ねこ\n", {}, 1, "no key types U+FEFF"},
        {"cut short", "\xEF\xBBねこ\n", {}, 1, "bytes that are not UTF-8"},
        {"cut short by the line", "\xEF\xBB\nねこ\n", {SJIS("ねこ")}, 1, "bytes that are not UTF-8"},
        {"cut short by the end", "\xEF\xBB", {}, 1, "bytes that are not UTF-8"},
        {"its first byte alone", "\xEF", {}, 1, "bytes that are not UTF-8"},
        {"another character of its lead byte", "\xEF\xBC\xA1\n", {}, 1, "no key types Ａ (U+FF21)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto Check = [&](const Word_List& list) {
            EXPECT_EQ(list.lsTexts, c.words);
            if (c.bad_line == 0) {
                EXPECT_EQ(list.liBadLines, 0);
                EXPECT_TRUE(list.lsErrors.empty());
                return;
            }
            EXPECT_EQ(list.liBadLines, 1);
            ASSERT_EQ(list.lsErrors.size(), 1u);
            EXPECT_EQ(list.lsErrors[0].liLine, c.bad_line);
            EXPECT_EQ(list.lsErrors[0].lsWhy, c.why);
        };
        Check(Word_List_From_Text(c.text));
        for (size_t piece : {1u, 2u, 4u}) {
            SCOPED_TRACE(piece);
            Word_List_Reader reader;
            for (size_t at = 0; at < c.text.size(); at += piece) {
                reader.Bytes(c.text.data() + at, std::min(piece, c.text.size() - at));
            }
            reader.End();
            Check(reader.List());
        }
        // A line at a time, the last one without its newline as bytes.
        SCOPED_TRACE("lines");
        Word_List_Reader reader;
        size_t at = 0;
        for (size_t nl; (nl = c.text.find('\n', at)) != std::string::npos; at = nl + 1) {
            reader.Line(c.text.substr(at, nl - at));
        }
        reader.Bytes(c.text.data() + at, c.text.size() - at);
        reader.End();
        Check(reader.List());
    }
}

// The bank compiled in is the bank the tool made: 10,000 words, each once,
// each 2 to 10 characters the keypad types, nearly all with a written form
// of their own; no line of it is lost.
TEST(WordBank, TenThousandDistinctWordsTheKeypadTypes) {
    const std::vector<std::string>& words = Word_Bank();
    ASSERT_EQ(words.size(), 10000u);
    ASSERT_EQ(Word_Bank_Shown().size(), words.size());
    std::string text = Word_Bank_Text();
    size_t lines = 0;
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
        if (text[at] != '#') ++lines;
    }
    EXPECT_EQ(lines, words.size());
    std::set<std::string> seen;
    size_t shown = 0;
    for (const std::string& w : words) {
        EXPECT_GE(w.size(), 4u) << w;
        EXPECT_LE(w.size(), 20u) << w;
        EXPECT_GT(Shortest_Presses(w.c_str()), 0);
        EXPECT_TRUE(seen.insert(w).second) << "twice in the bank";
    }
    for (const std::string& s : Word_Bank_Shown()) shown += s.empty() ? 0 : 1;
    EXPECT_GT(shown, 8000u) << "most words are written with kanji";
}

// A bank file's line: the reading, a tab, the written form. What the
// comment screen shows of a word is both, unless the word is written as it
// reads or has no written form; comments, blank lines and a line that is
// no word are skipped, and the two lists stay side by side.
TEST(WordBank, ReadsEachWordWithItsWrittenForm) {
    const struct {
        const char* line;
        const char* text;   // "" when the line gives no word
        const char* shown;
    } kCases[] = {
        {"こうか\t効果", SJIS("こうか"), SJIS("こうか（効果）")},
        {"がっこう\t学校", SJIS("か゛っこう"), SJIS("がっこう（学校）")},
        {"いく\t行く\r", SJIS("いく"), SJIS("いく（行く）")},
        {"ある\tある", SJIS("ある"), ""},
        {"かお", SJIS("かお"), ""},
        {"かお\t", SJIS("かお"), ""},
        {"# a comment\t効果", "", ""},
        {"", "", ""},
        {"ゐど\t井戸", "", ""},
    };
    std::string text;
    std::vector<std::string> texts, shown;
    for (const auto& c : kCases) {
        text += std::string(c.line) + "\n";
        if (c.text[0] == 0) continue;
        texts.push_back(c.text);
        shown.push_back(c.shown);
    }
    Word_Bank_Words words = Word_Bank_From_Text(text);
    EXPECT_EQ(words.lsTexts, texts);
    EXPECT_EQ(words.lsShown, shown);
    // A last line without its newline counts too.
    EXPECT_EQ(Word_Bank_From_Text("いえ\t家").lsShown, std::vector<std::string>{SJIS("いえ（家）")});
}

}  // namespace
