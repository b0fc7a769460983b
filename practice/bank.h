// The word bank: thousands of common words from a Japanese dictionary
// (bank/words.txt, compiled in), most common first, for the practice drills.
//
// A line of the file is a word's reading (UTF-8 hiragana, a voiced kana as
// one character, as in a player's own list), a tab, and the word as it is
// written (こうか, 効果); '#' starts a comment line.
#pragma once

#include <string>
#include <vector>

// The bank's words as the game writes them (Shift_JIS, a voiced kana as its
// plain kana and its mark), in the bank's order. Read once, on first use.
const std::vector<std::string>& Word_Bank();

// For each word of Word_Bank, at the same index, what the comment screen
// shows of it: its reading and its written form, "こうか（効果）", in
// Shift_JIS; empty for a word written as it reads (ある, ある) or without
// a written form.
const std::vector<std::string>& Word_Bank_Shown();

// The bank file's bytes: compiled into the terminal program and the .exe
// (bank_compiled_in.cpp); in the page, handed over by the page, which
// fetches the file when practice or the stats view first needs it (the
// program's web build defines this, app/web_word_bank.cpp).
std::string Word_Bank_Text();

// The words of a bank file's text and what is shown of each, as
// Word_Bank and Word_Bank_Shown have them.
struct Word_Bank_Words {
    std::vector<std::string> lsTexts;
    std::vector<std::string> lsShown;
};
Word_Bank_Words Word_Bank_From_Text(const std::string& lsText);
