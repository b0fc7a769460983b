// Words as a player writes them (UTF-8 hiragana or katakana, a voiced kana
// as one character) turned into the game's Shift_JIS texts, where a voiced
// kana is its plain kana and its mark; and the lists of such words, one a
// line, that the word bank and a player's own --words file both are.
#pragma once

#include <cstddef>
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

// Reads a list into its words: empty and comment lines are skipped, each
// word converted or its line told. A byte order mark that opens the list
// (Windows Notepad writes one) is no part of its first line; anywhere else
// it is a character like any other, which no key types. A list comes as bytes in pieces of any
// size (Bytes, then End), or a line at a time (Line); either way the reader
// keeps of a line only what its verdict needs, so a line of any length is
// judged and told as it is (its real length, a fault far into it) in
// memory of a few words' size.
class Word_List_Reader {
  public:
    // The next bytes of the list; each newline ends a line.
    void Bytes(const char* lcData, size_t liLength);
    // The end of the list: a last line without its newline counts too.
    void End();
    // One whole line, without its newline.
    void Line(const std::string& lsLine);
    Word_List& List() { return msList; }

  private:
    size_t Start_Bytes(const char* lcData, size_t liLength);
    void End_Start();
    void Line_Bytes(const char* lcData, size_t liLength);
    void Line_Char(char32_t cp);
    void Word_Char(char32_t cp);
    void Line_End();

    // What the line read so far comes to.
    struct Line_State {
        bool lbAny = false;  // a byte of it has come
        // The bytes of a character begun and not yet whole.
        char lcPart[4] = {};
        size_t liPart = 0;
        size_t liPartLength = 0;  // 0: none begun
        bool lbNotUtf8 = false;
        bool lbComment = false;    // past its '#'
        bool lbWord = false;       // its word has begun
        char32_t liBlank = 0;      // the first blank since the word's last character, 0 for none
        bool lbUntyped = false;    // the first character of the word no key types:
        char32_t liUntyped = 0;
        long long liChars = 0;     // the word's characters as the game counts them
        std::string lsText;        // and their Shift_JIS, while they are no more than WORD_MAX_CHARS
    };

    Word_List msList;
    // Until the list's first bytes have told whether it opens with a byte
    // order mark: how many of the mark's bytes have come so far.
    bool mbAtStart = true;
    size_t miMarkBytes = 0;
    long miLine = 0;
    Line_State msLine;
};

// The whole of lsText (lines separated by "\n", a "\r\n" too) as a list.
Word_List Word_List_From_Text(const std::string& lsText);
