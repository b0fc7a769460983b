// Code page 932 at run time, over the same table as console/sjis.h:
// decoding a two-byte code for the output translator, and the SJIS
// conversion for texts that tests put together. Standard library only.
#pragma once

#include <cstddef>
#include <string>

// The code point of a two-byte code (lead 0x81..0x9F or 0xE0..0xFC, trail
// 0x40..0x7E or 0x80..0xFC) as glibc's "CP932" decodes it. False for a code
// that code page 932 leaves unassigned, or bytes that are no such code.
bool Cp932_Decode(unsigned char lead, unsigned char trail, char32_t* cp);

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
