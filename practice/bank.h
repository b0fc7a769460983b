// The word bank: thousands of common words from a Japanese dictionary
// (bank/words.txt, compiled in), most common first, for the practice drills.
#pragma once

#include <string>
#include <vector>

// The bank's words as the game writes them (Shift_JIS, a voiced kana as its
// plain kana and its mark), in the bank's order. Read once, on first use.
const std::vector<std::string>& Word_Bank();

// The bank file's bytes: compiled into the terminal program and the .exe
// (bank_compiled_in.cpp); in the page, handed over by the page, which
// fetches the file when practice or the stats view first needs it (the
// program's web build defines this, app/web_word_bank.cpp).
std::string Word_Bank_Text();
