// Words as a player writes them (UTF-8 hiragana or katakana, a voiced kana
// as one character) turned into the game's Shift_JIS texts, where a voiced
// kana is its plain kana and its mark; and the lists of such words, one a
// line, that the word bank and a player's own --words file both are.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The most characters a word may have: the answer line's length.
constexpr int WORD_MAX_CHARS = 10;

// Converts the UTF-8 word lsWord into lsText, the Shift_JIS characters the
// keypad types: katakana as hiragana, が as か゛, ぱ as は゜, ゔ and ヴ as
// う゛, ー as it is. Returns the number of characters, or -1 with the reason
// in lsWhy for a word that is not UTF-8, is empty, has a character no key
// gives, or is longer than WORD_MAX_CHARS.
int Word_To_Text(const std::string& lsWord, std::string& lsText, std::string& lsWhy);

// A word list's line without its comment (from '#' to the end) and without
// the spaces, tabs and carriage return round it.
std::string Word_List_Line_Word(const std::string& lsLine);

// What is wrong with one line of a list.
struct Word_List_Error {
    long liLine;  // 1 for the first
    std::string lsWhy;
};

// The first this many bad lines are told; the rest only counted.
constexpr int WORD_LIST_ERRORS_MAX = 20;

struct Word_List {
    std::vector<std::string> lsTexts;  // Shift_JIS, in the list's order
    std::vector<Word_List_Error> lsErrors;  // at most WORD_LIST_ERRORS_MAX
    long liBadLines = 0;  // all of them
};

// Feeds lines (without their newlines) one by one into a list: empty and
// comment lines are skipped, each word converted or its line told.
class Word_List_Reader {
  public:
    void Line(const std::string& lsLine);
    Word_List& List() { return msList; }

  private:
    Word_List msList;
    long miLine = 0;
};

// The whole of lsText (lines separated by "\n", a "\r\n" too) as a list.
Word_List Word_List_From_Text(const std::string& lsText);
