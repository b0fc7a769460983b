// The run-time encoder, which inverts the decoding table, against the
// encoding table that the compiler's conversions use: the same code for
// every code point, and none where that table has none. No iconv here, so
// this runs on every platform the console is built for.
#include <gtest/gtest.h>

#include "console/cp932.h"
#include "console/sjis.h"

namespace {

TEST(Cp932EncodeTest, EveryCodePointEncodesAsTheCompilersTable) {
    long liEncoded = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        long expected = sjis_detail::Cp932_Encode(static_cast<long>(cp));
        unsigned code = 0xFFFFFFFF;
        bool lbEncoded = Cp932_Encode(cp, &code);
        if (expected < 0) {
            ASSERT_FALSE(lbEncoded) << "U+" << std::hex << cp << " -> 0x" << code;
            continue;
        }
        ++liEncoded;
        ASSERT_TRUE(lbEncoded) << "U+" << std::hex << cp;
        ASSERT_EQ(static_cast<long>(code), expected) << "U+" << std::hex << cp;
    }
    // ASCII and every pair of the table: the sweep reached them all.
    EXPECT_EQ(liEncoded, 0x80 + static_cast<long>(sizeof kCp932FromUnicode / sizeof kCp932FromUnicode[0]));
}

// Where codes repeat a code point, the one chosen, each case a rule the
// inversion has to follow.
TEST(Cp932EncodeTest, RepeatedCodePointsTakeTheCodeGlibcGives) {
    const struct {
        char32_t cp;
        unsigned code;
        const char* why;
    } kCases[] = {
        {0x2235, 0x81E6, "JIS X 0208 before NEC row 13 and IBM (0x879A, 0xFA5B)"},
        {0xFFE2, 0x81CA, "JIS X 0208 before NEC-selected IBM and IBM (0xEEF9, 0xFA54)"},
        {0x2160, 0x8754, "NEC row 13 before IBM (0xFA4A)"},
        {0x2170, 0xFA40, "IBM before NEC-selected IBM (0xEEEF)"},
        {0x7E8A, 0xFA5C, "IBM before NEC-selected IBM (0xED40)"},
        {0x9ED1, 0xFC4B, "IBM's last before NEC-selected IBM (0xEEEC)"},
        {0x301C, 0x8160, "no code decodes to the JIS wave dash, yet it encodes"},
        {0x00A5, 0x5C, "the yen sign onto a single byte"},
        {0xFF61, 0xA1, "half-width katakana, first"},
        {0xFF9F, 0xDF, "half-width katakana, last"},
        {0xE000, 0xF040, "user-defined area"},
    };
    for (const auto& c : kCases) {
        unsigned code = 0;
        EXPECT_TRUE(Cp932_Encode(c.cp, &code)) << c.why;
        EXPECT_EQ(code, c.code) << std::hex << code << ": " << c.why;
    }
}

}  // namespace
