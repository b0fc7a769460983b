#include "practice/bank.h"

#include "practice/word_list.h"

const std::vector<std::string>& Word_Bank() {
    // The bank was made by the same conversion, so every line is a word; a
    // line that were not would only be missing from the drills.
    static const std::vector<std::string> lsWords = Word_List_From_Text(Word_Bank_Text()).lsTexts;
    return lsWords;
}
