#include "tests/kana_keys.h"

#include <cstring>

#include "game/kana_map.h"

namespace {

// Presses of one run never select more kana than this before coming round.
constexpr int kMaxRow = 64;

}  // namespace

bool Key_For_Kana(const char* kana, char* key, int* presses) {
    for (int code = 0; code < 256; ++code) {
        const char k = static_cast<char>(code);
        char first[3] = {0, 0, 0};
        Kana_For_Key(1, k, first);
        if (first[0] == 0) continue;  // not a kana key
        for (int n = 1; n <= kMaxRow; ++n) {
            char got[3] = {0, 0, 0};
            Kana_For_Key(n, k, got);
            if (n > 1 && std::memcmp(got, first, 3) == 0) break;  // round again
            if (got[0] == kana[0] && got[1] == kana[1]) {
                *key = k;
                *presses = n;
                return true;
            }
        }
    }
    return false;
}

std::string Keys_For_Answer(const char* sjis) {
    std::string keys;
    char previous = 0;
    size_t len = std::strlen(sjis);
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
