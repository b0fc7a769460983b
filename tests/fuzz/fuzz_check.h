// What the fuzzers share: a check that aborts with a message (libFuzzer
// then keeps the input that broke it), a small PRNG seeded from the input
// so the same input always splits the same way, and what the decoder's
// answers are held against, written out independently of the decoder (the
// key decoder's unit test holds its answers to them too): the console's
// two-code keys as the PC keyboard defines them, which bytes begin a
// sequence, which codes a sequence may give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/keys.h"

#define FUZZ_CHECK(cond, ...)                                                    \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, \
                         #cond);                                                 \
            std::fprintf(stderr, __VA_ARGS__);                                   \
            std::fprintf(stderr, "\n");                                          \
            std::abort();                                                        \
        }                                                                        \
    } while (0)

namespace fuzz {

inline uint64_t Hash(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// splitmix64: cheap, and every seed gives a usable stream.
struct Random {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0..n-1
    size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
};

// Lead 224: the arrow and navigation block plain and with Ctrl, F11, F12.
// Lead 0: F1..F10, Shift+Tab and the navigation block with Alt.
inline bool Is_Two_Code_Key(int lead, int code) {
    static const int k224[] = {72, 75, 77, 80, 71, 79, 73, 81, 82, 83,
                               141, 145, 115, 116, 119, 117, 132, 118, 146, 147, 133, 134};
    static const int k0[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 15,
                             152, 160, 155, 157, 151, 159, 153, 161, 162, 163};
    if (lead == 224) {
        for (int c : k224) if (c == code) return true;
    } else if (lead == 0) {
        for (int c : k0) if (c == code) return true;
    }
    return false;
}

// ESC [ or ESC O, alone or behind the ESC of Alt: a sequence has begun,
// and only that waits the long time-out.
inline bool Sequence_Begun(const unsigned char* p, size_t len) {
    if (len >= 2 && p[0] == 0x1b && (p[1] == '[' || p[1] == 'O')) return true;
    return len >= 3 && p[0] == 0x1b && p[1] == 0x1b && (p[2] == '[' || p[2] == 'O');
}

// The one-code keys an escape sequence may stand for: the application
// keypad's characters (its Enter is 13).
inline bool Is_Keypad_Character(int code) {
    return (code >= '0' && code <= '9') || code == '*' || code == '+' || code == ',' ||
           code == '-' || code == '.' || code == '/' || code == '=' || code == 13;
}

// Whether bytes[0..len) is exactly one well-formed UTF-8 character outside
// ASCII: no overlong form, no surrogate, nothing above U+10FFFF.
inline bool Is_One_Utf8_Character(const unsigned char* b, size_t len) {
    if (len < 2 || len > 4) return false;
    size_t need = b[0] >= 0xF0 ? 4 : b[0] >= 0xE0 ? 3 : b[0] >= 0xC0 ? 2 : 0;
    if (need != len || b[0] > 0xF4) return false;
    uint32_t cp = b[0] & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        if ((b[i] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b[i] & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace fuzz
