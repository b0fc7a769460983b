// UTF-8, written once for every part that turns code points into bytes or
// bytes into code points: the translator, the key events of a console, the
// history file, the table's generator and the tests. Standard library only,
// and constexpr, so that the compile-time text conversion can use it too.
#pragma once

#include <cstddef>

// The most bytes one character takes.
constexpr size_t kUtf8Max = 4;

// Writes the UTF-8 bytes of cp (at most U+10FFFF) to out, which has room for
// kUtf8Max, and returns how many.
constexpr size_t Utf8_Encode(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// The code point of the UTF-8 character at s[i], with i moved past it; -1
// with i unchanged when the bytes there are not well-formed UTF-8 (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate,
// beyond U+10FFFF).
constexpr long Utf8_Next(const char* s, size_t n, size_t& i) {
    unsigned char lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t liLen = 0;
    long cp = 0;
    long liMin = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        liLen = 2;
        cp = lead & 0x1F;
        liMin = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        liLen = 3;
        cp = lead & 0x0F;
        liMin = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        liLen = 4;
        cp = lead & 0x07;
        liMin = 0x10000;
    } else {
        return -1;
    }
    if (n - i < liLen) return -1;
    for (size_t k = 1; k < liLen; ++k) {
        unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < liMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += liLen;
    return cp;
}
