// Code page 932 at run time: decoding a two-byte code for the output
// translator, and encoding, for the SJIS conversion of texts put together at
// run time. Both go through the decoding table of console/cp932_table.h; the
// encoding table there is for the compiler's conversions (console/sjis.h),
// and a program that does not use it at run time does not carry it.
// Standard library only.
#pragma once

#include <cstddef>
#include <string>

// The code point of a two-byte code (lead 0x81..0x9F or 0xE0..0xFC, trail
// 0x40..0x7E or 0x80..0xFC) as glibc's "CP932" decodes it. False for a code
// that code page 932 leaves unassigned, or bytes that are no such code.
bool Cp932_Decode(unsigned char lead, unsigned char trail, char32_t* cp);

// Where several two-byte codes decode to one code point, the one glibc's
// "CP932" encodes it as has the lowest rank: the lowest code, so JIS X 0208
// before NEC's row 13 before the IBM extensions (0xFA..0xFC), except that
// NEC's selection of the IBM extensions (lead bytes 0xED and 0xEE) gives way
// to IBM's own codes.
constexpr unsigned Cp932_Encode_Rank(unsigned code) {
    unsigned lead = code >> 8;
    return code + (lead == 0xED || lead == 0xEE ? 0x10000U : 0U);
}

// The code of a code point as glibc's "CP932" encodes it, the same as
// sjis_detail::Cp932_Encode gives at compile time: below 0x100 a single
// byte, otherwise lead byte << 8 | trail byte. False when code page 932 has
// none. The first call inverts the decoding table, once; later calls only
// search.
bool Cp932_Encode(char32_t cp, unsigned* code);

// The game's Shift_JIS text (ASCII and two-byte codes, up to its NUL) as
// UTF-8, for a platform that wants the text itself and not a terminal's
// drawing of it (the translator's padding and sequences); a code that does
// not decode becomes '?'.
std::string Utf8_From_Sjis(const char* sjis);

// What SJIS makes of UTF-8, at run time: valid UTF-8 is converted; bytes
// that are not part of well-formed UTF-8 (raw Shift_JIS such as
// "\x82\xA0") pass through unchanged, and so does a character code page 932
// lacks, as its UTF-8 bytes.
std::string Sjis_From_Utf8(const char* utf8, size_t len);
std::string Sjis_From_Utf8(const std::string& utf8);
