/*
 * Turns the answer, two bytes per kana, into runs of key presses, dropping everything at the first
 * failed lookup.
 */
#include "tests/kana_keys.h"

#include <cstring>

std::string Keys_For_Answer(const char* sjis) {
    std::string keys;
    char previous = 0;
    size_t len = std::strlen(sjis);
    // With an odd length the last pair would be half a character plus the terminator.
    if (len % 2 != 0) return "";
    for (size_t i = 0; i < len; i += 2) {
        char key = 0;
        int presses = 0;
        if (!Key_For_Kana(sjis + i, &key, &presses)) return "";
        if (key == previous) keys += "\x1b[C";
        keys.append(static_cast<size_t>(presses), key);
        previous = key;
    }
    keys += "\r";
    return keys;
}
