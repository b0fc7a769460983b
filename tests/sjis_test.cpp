// The code page 932 table against glibc's iconv "CP932" for every two-byte
// code and every code point, and the conversions built on it: the SJIS and
// SJIS_ARRAY macros at compile time and Sjis_From_Utf8 at run time.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdio>
#include <string>

#include "console/cp932.h"
#include "console/sjis.h"
#include "console/utf8.h"

namespace {

std::string Utf8(char32_t cp) {
    char lcBytes[kUtf8Max];
    return std::string(lcBytes, Utf8_Encode(cp, lcBytes));
}

std::string Hex(const std::string& bytes) {
    std::string s;
    char lcByte[4];
    for (unsigned char b : bytes) {
        std::snprintf(lcByte, sizeof lcByte, "%02X ", b);
        s += lcByte;
    }
    return s;
}

// One whole conversion through iconv; false when it refuses the input.
class Iconv {
public:
    Iconv(const char* to, const char* from) : mCd(iconv_open(to, from)) {}
    ~Iconv() {
        if (Ok()) iconv_close(mCd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool Ok() const { return mCd != reinterpret_cast<iconv_t>(-1); }

    bool Convert(const std::string& in, std::string* out) {
        iconv(mCd, nullptr, nullptr, nullptr, nullptr);
        char lcIn[8];
        char lcOut[16];
        in.copy(lcIn, sizeof lcIn);
        char* lpIn = lcIn;
        char* lpOut = lcOut;
        size_t liInLeft = in.size();
        size_t liOutLeft = sizeof lcOut;
        if (iconv(mCd, &lpIn, &liInLeft, &lpOut, &liOutLeft) == static_cast<size_t>(-1) ||
            liInLeft != 0) {
            return false;
        }
        out->assign(lcOut, sizeof lcOut - liOutLeft);
        return true;
    }

private:
    iconv_t mCd;
};

// The code point of s when it is exactly one UTF-8 character, else -1.
long Single_Code_Point(const std::string& s) {
    size_t i = 0;
    long cp = Utf8_Next(s.data(), s.size(), i);
    return i == s.size() ? cp : -1;
}

TEST(Cp932TableTest, EveryPairOfBytesDecodesAsIconvDoes) {
    Iconv lsIconv("UTF-8", "CP932");
    ASSERT_TRUE(lsIconv.Ok());
    int liAssigned = 0;
    for (int lead = 0; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            // A two-byte code is two bytes that iconv reads as one character.
            std::string lsIn{static_cast<char>(lead), static_cast<char>(trail)};
            std::string lsUtf8;
            long expected = lsIconv.Convert(lsIn, &lsUtf8) ? Single_Code_Point(lsUtf8) : -1;
            char32_t cp = 0;
            bool lbDecoded = Cp932_Decode(static_cast<unsigned char>(lead),
                                          static_cast<unsigned char>(trail), &cp);
            if (expected < 0) {
                EXPECT_FALSE(lbDecoded) << Hex(lsIn) << "-> U+" << std::hex << cp;
            } else {
                ++liAssigned;
                EXPECT_TRUE(lbDecoded) << Hex(lsIn);
                EXPECT_EQ(static_cast<long>(cp), expected) << Hex(lsIn);
            }
        }
    }
    // Every code of the IBM and NEC extensions and the user-defined area
    // that glibc assigns, well beyond JIS X 0208's 6879.
    EXPECT_EQ(liAssigned, 9604);
}

TEST(Cp932TableTest, EveryCodePointEncodesAsIconvDoes) {
    Iconv lsIconv("CP932", "UTF-8");
    ASSERT_TRUE(lsIconv.Ok());
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string lsUtf8 = Utf8(cp);
        std::string lsExpected;
        // glibc drops the tag characters U+E0000..U+E007F without a trace;
        // the table gives them no code, so that a text holding one fails to
        // compile rather than losing it.
        bool lbEncodes = lsIconv.Convert(lsUtf8, &lsExpected) && !lsExpected.empty();
        long code = sjis_detail::Cp932_Encode(static_cast<long>(cp));
        if (!lbEncodes) {
            // Nothing to convert to: the run-time conversion keeps the
            // character as it came.
            ASSERT_EQ(code, -1) << "U+" << std::hex << cp;
            ASSERT_EQ(Sjis_From_Utf8(lsUtf8), lsUtf8) << "U+" << std::hex << cp;
            continue;
        }
        ASSERT_EQ(Sjis_From_Utf8(lsUtf8), lsExpected)
            << "U+" << std::hex << cp << " iconv " << Hex(lsExpected);
        ASSERT_NE(code, -1) << "U+" << std::hex << cp;
    }
}

// The compile-time conversion of each text, and the run-time one of the same
// UTF-8.
#define SJIS_CASE(text, expected, why) {SJIS(text), text, expected, why}

TEST(SjisTest, TextsConvertAtCompileTimeAsCodePage932) {
    const struct {
        const char* sjis;
        const char* utf8;
        const char* expected;
        const char* why;
    } kCases[] = {
        SJIS_CASE("～－", "\x81\x60\x81\x7C", "full-width wave and minus, not SHIFT_JIS's"),
        SJIS_CASE("〜−", "\x81\x60\x81\x7C", "the JIS wave dash and minus sign onto the same codes"),
        SJIS_CASE("ひ゛ー", "\x82\xD0\x81\x4A\x81\x5B", "hiragana and the kana signs"),
        SJIS_CASE("%2.0d秒経過\n", "%2.0d\x95\x62\x8C\x6F\x89\xDF\n", "ASCII and escapes as they are"),
        SJIS_CASE("¥‾\\~", "\x5C\x7E\x5C\x7E", "yen sign and overline onto the ASCII bytes"),
        SJIS_CASE("ｱﾟ", "\xB1\xDF", "half-width katakana, one byte each"),
        SJIS_CASE("┏━┓", "\x84\xAC\x84\xAA\x84\xAD", "box drawing"),
        SJIS_CASE("≒∵￢", "\x81\xE0\x81\xE6\x81\xCA", "JIS X 0208, not their NEC or IBM repeats"),
        SJIS_CASE("Ⅰ∑①", "\x87\x54\x87\x94\x87\x40", "NEC row 13, not IBM's repeat of Ⅰ"),
        SJIS_CASE("ⅰ纊髙", "\xFA\x40\xFA\x5C\xFB\xFC", "IBM extension, not the NEC-selected repeats"),
        SJIS_CASE("\uE000", "\xF0\x40", "user-defined area"),
        SJIS_CASE("", "", "empty"),
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Hex(c.sjis), Hex(c.expected)) << c.why;
        EXPECT_EQ(Hex(Sjis_From_Utf8(c.utf8)), Hex(c.expected)) << c.why;
    }
}

// Embedded NULs stay, and the size is the converted one, so that a table of
// fixed-width entries can be one literal checked by static_assert.
constexpr auto kEntries = SJIS_ARRAY("ひた\0ab\0");
static_assert(sizeof kEntries == 9, "2 + 2 + NUL + 2 + NUL + final NUL");
static_assert(sizeof SJIS_ARRAY("┏━━┓\n").bytes == 10, "four box characters, newline, NUL");
static_assert(static_cast<unsigned char>(kEntries.bytes[2]) == 0x82 &&
                  static_cast<unsigned char>(kEntries.bytes[3]) == 0xBD,
              "た");

TEST(SjisTest, ArrayKeepsEmbeddedNuls) {
    EXPECT_EQ(std::string(kEntries.bytes, sizeof kEntries.bytes),
              std::string("\x82\xD0\x82\xBD\0ab\0\0", 9));
}

TEST(SjisTest, RunTimeConversionPassesOtherBytesThrough) {
    const struct {
        std::string utf8;
        std::string expected;
        const char* why;
    } kCases[] = {
        {"ひたち", "\x82\xD0\x82\xBD\x82\xBF", "valid UTF-8"},
        {"\x82\xA0", "\x82\xA0", "raw Shift_JIS: a stray continuation byte"},
        {"a\x82\xA0ひ", "a\x82\xA0\x82\xD0", "raw Shift_JIS between text"},
        {"\x81\x5B" "ー", "\x81\x5B\x81\x5B", "raw and converted side by side"},
        {"\xE3\x81", "\xE3\x81", "sequence cut short at the end"},
        {"\xE3\x81" "a", "\xE3\x81" "a", "sequence cut short by ASCII"},
        {"\xC0\xAF", "\xC0\xAF", "overlong form"},
        {"\xED\xA0\x80", "\xED\xA0\x80", "surrogate"},
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", "beyond U+10FFFF"},
        {"é😀", "é😀", "characters code page 932 lacks"},
        {std::string("a\0ひ", 5), std::string("a\0\x82\xD0", 4), "embedded NUL"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Hex(Sjis_From_Utf8(c.utf8)), Hex(c.expected)) << c.why;
    }
}

}  // namespace

// Back to UTF-8: the game's text as a page is told it, ASCII and two-byte
// codes alike, without the translator's padding; a code that does not
// decode is '?'.
TEST(SjisTest, Utf8FromSjisIsTheTextItself) {
    for (const char* utf8 : {"", "abc 123", "ひたち", "か゛る", "レベル1", "せいか～い！", "━┃※"}) {
        SCOPED_TRACE(utf8);
        EXPECT_EQ(Utf8_From_Sjis(Sjis_From_Utf8(utf8).c_str()), utf8);
    }
    EXPECT_EQ(Utf8_From_Sjis("\x85\x40" "a"), "?a") << "an unassigned code";
    EXPECT_EQ(Utf8_From_Sjis("a\x82"), "a?") << "a lead byte cut short";
}
