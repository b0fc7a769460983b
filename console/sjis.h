// Shift_JIS (code page 932) texts written as UTF-8 in the source.
//
// The game's texts are code page 932 byte strings. The sources keep them
// readable as UTF-8, and these macros convert them while compiling, with the
// project's own table (console/cp932_table.h, made from glibc's "CP932"), so
// that every C++17 compiler produces the same bytes and none needs an
// execution character set of its own:
//
//   Out_Printf(SJIS("%2.0d秒経過"), liSecs);
//       SJIS gives a const char* to a static NUL-terminated string.
//   constexpr auto gcBank = SJIS_ARRAY("ひたち\0みかん");
//       SJIS_ARRAY gives a constant Sjis_Array<N>: N is the converted size
//       with the final NUL, embedded NULs are kept, so a table of
//       fixed-width entries can be one literal.
//
// A character that code page 932 lacks, or bytes that are no well-formed
// UTF-8, stop the compilation with a message naming
// Sjis_Error_No_Cp932_Code or Sjis_Error_Ill_Formed_Utf8: a text never loses
// a character to a silent '?'. Escapes are read as UTF-8 too, so raw
// Shift_JIS bytes ("\x82\xA0") stay in plain literals outside the macros.
// The literals reach the macros in the compiler's execution charset, which
// must be its default, UTF-8 (as with g++, clang++ and MinGW g++ unless told
// otherwise).
#pragma once

#include <cstddef>

#include "console/cp932_table.h"
#include "console/utf8.h"

template <size_t N>
struct Sjis_Array {
    char bytes[N];
};

namespace sjis_detail {

// Not constexpr: a conversion at compile time that reaches one of these is
// no constant expression, and the compiler's error names the cause.
inline void Sjis_Error_Ill_Formed_Utf8() {}
inline void Sjis_Error_No_Cp932_Code() {}

// The code page 932 code of a code point, the way glibc's iconv converts
// UTF-8 to "CP932": below 0x100 a single byte, otherwise lead byte and trail
// byte; -1 when there is none. A binary search, so that converting the
// longest text stays far inside a compiler's budget for constant
// evaluation.
constexpr long Cp932_Encode(long cp) {
    if (cp >= 0 && cp < 0x80) return cp;
    size_t liLow = 0;
    size_t liHigh = sizeof kCp932FromUnicode / sizeof kCp932FromUnicode[0];
    while (liLow < liHigh) {
        size_t liMid = (liLow + liHigh) / 2;
        if (kCp932FromUnicode[liMid][0] < cp) {
            liLow = liMid + 1;
        } else if (kCp932FromUnicode[liMid][0] > cp) {
            liHigh = liMid;
        } else {
            return kCp932FromUnicode[liMid][1];
        }
    }
    return -1;
}

// The size of utf8 converted, final NUL included. Every byte but the last
// is text, embedded NULs too.
template <size_t N>
constexpr size_t Converted_Size(const char (&utf8)[N]) {
    size_t liSize = 1;
    for (size_t i = 0; i + 1 < N;) {
        long cp = Utf8_Next(utf8, N - 1, i);
        if (cp < 0) {
            Sjis_Error_Ill_Formed_Utf8();
            return 0;
        }
        long code = Cp932_Encode(cp);
        if (code < 0) {
            Sjis_Error_No_Cp932_Code();
            return 0;
        }
        liSize += code < 0x100 ? 1 : 2;
    }
    return liSize;
}

// The converted size as a type. Naming it is where the size is evaluated,
// and outside a function's template arguments a failure there is reported
// with its cause rather than as a candidate that did not fit.
template <size_t M>
struct Converted {};

// Converts utf8; M is its Converted_Size, so the checks of that size have
// passed already.
template <size_t M, size_t N>
constexpr Sjis_Array<M> Convert(Converted<M>, const char (&utf8)[N]) {
    Sjis_Array<M> lsOut{};
    size_t liOut = 0;
    for (size_t i = 0; i + 1 < N;) {
        long code = Cp932_Encode(Utf8_Next(utf8, N - 1, i));
        if (code >= 0x100) lsOut.bytes[liOut++] = static_cast<char>(code >> 8);
        lsOut.bytes[liOut++] = static_cast<char>(code & 0xFF);
    }
    lsOut.bytes[liOut] = '\0';
    return lsOut;
}

}  // namespace sjis_detail

#define SJIS_ARRAY(utf8) \
    (::sjis_detail::Convert(::sjis_detail::Converted<::sjis_detail::Converted_Size(utf8)>{}, utf8))

// The lambda gives each text a static constant of its own, converted once by
// the compiler; only its address is taken at run time.
#define SJIS(utf8)                                                  \
    ([]() -> const char* {                                          \
        static constexpr auto kSjisText = SJIS_ARRAY(utf8);         \
        return kSjisText.bytes;                                     \
    }())
