#include "practice/bank.h"

// Made by cmake/embed-file.cmake from bank/words.txt.
extern const unsigned char gcWordBankBytes[];
extern const unsigned long gcWordBankBytes_size;

std::string Word_Bank_Text() {
    return std::string(reinterpret_cast<const char*>(gcWordBankBytes), gcWordBankBytes_size);
}
