// Prints console/cp932_table.h: code page 932 as glibc's iconv converts it
// under the name "CP932", the one codeset that agrees with the bytes the game
// has always written (plain "SHIFT_JIS" takes 0x8160 to U+301C and 0x817C to
// U+2212, where code page 932 means U+FF5E and U+FF0D).
//
//   build/tests/cp932_table_gen > console/cp932_table.h
//
// The header is checked in so that no build needs iconv or this program; a
// test runs the program again and compares, so a header that no longer
// matches the C library fails the suite instead of drifting.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "console/cp932.h"
#include "console/utf8.h"

namespace {

struct Pair {
    uint32_t key;
    uint32_t value;
};

[[noreturn]] void Fail(const char* what, unsigned long value) {
    std::fprintf(stderr, "cp932_table_gen: %s (0x%lX)\n", what, value);
    std::exit(1);
}


// One complete conversion; the number of bytes written, or 0 when iconv
// refuses the input. Also 0 for the tag characters U+E0000..U+E007F, which
// glibc drops without a trace: they get no code.
size_t Convert(iconv_t cd, const char* in, size_t in_len, unsigned char* out, size_t out_cap) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char lcIn[8];
    for (size_t i = 0; i < in_len; ++i) lcIn[i] = in[i];
    char* lpIn = lcIn;
    char* lpOut = reinterpret_cast<char*>(out);
    size_t liInLeft = in_len;
    size_t liOutLeft = out_cap;
    if (iconv(cd, &lpIn, &liInLeft, &lpOut, &liOutLeft) == static_cast<size_t>(-1)) return 0;
    if (liInLeft != 0) return 0;
    return out_cap - liOutLeft;
}

// The one character iconv wrote, or 0xFFFFFFFF when its output is anything
// else.
uint32_t Utf8_Decode(const unsigned char* u, size_t len) {
    size_t i = 0;
    long cp = Utf8_Next(reinterpret_cast<const char*>(u), len, i);
    return cp < 0 || i != len ? 0xFFFFFFFF : static_cast<uint32_t>(cp);
}

bool Is_Lead(unsigned b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool Is_Trail(unsigned b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// A run of consecutive two-byte codes: count codes from first, decoding
// either to consecutive code points from value (linear) or to the code
// points listed in the column from index value.
struct Run {
    uint32_t first;
    uint32_t count;
    bool linear;
    uint32_t value;
};

// Runs at least this long of consecutive codes whose code points are
// consecutive too (kana, Greek, the user-defined area) are stored as their
// first code point: a list of rising numbers is what deflate packs worst.
// Shorter ones cost more in runs than they save in the column.
constexpr uint32_t kLinearRun = 6;

// The decoding as runs and a column of code points (pairs sorted by code).
void Make_Runs(const std::vector<Pair>& pairs, std::vector<Run>* runs, std::vector<uint32_t>* column) {
    for (size_t i = 0; i < pairs.size();) {
        // A stretch of codes that follow each other and of code points that
        // do too.
        size_t j = i + 1;
        while (j < pairs.size() && pairs[j].key == pairs[j - 1].key + 1 && pairs[j].value == pairs[j - 1].value + 1) {
            ++j;
        }
        uint32_t liCount = static_cast<uint32_t>(j - i);
        bool lbFollows = !runs->empty() && runs->back().first + runs->back().count == pairs[i].key;
        if (liCount >= kLinearRun) {
            runs->push_back({pairs[i].key, liCount, true, pairs[i].value});
        } else {
            if (!lbFollows || runs->back().linear) {
                runs->push_back({pairs[i].key, 0, false, static_cast<uint32_t>(column->size())});
            }
            runs->back().count += liCount;
            for (size_t k = i; k < j; ++k) column->push_back(pairs[k].value);
        }
        i = j;
    }
    // Decode every code through the runs again before printing them.
    size_t liPair = 0;
    for (const Run& r : *runs) {
        for (uint32_t k = 0; k < r.count; ++k, ++liPair) {
            uint32_t cp = r.linear ? r.value + k : (*column)[r.value + k];
            if (liPair >= pairs.size() || pairs[liPair].key != r.first + k || pairs[liPair].value != cp) {
                Fail("the runs do not decode as the pairs", r.first + k);
            }
        }
    }
    if (liPair != pairs.size()) Fail("the runs miss codes", liPair);
}

void Print_Runs(const char* name, const std::vector<Run>& runs) {
    std::printf("inline constexpr std::uint16_t %s[%zu][4] = {\n", name, runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        std::printf("%s{0x%04X,%u,%u,0x%04X},", i % 4 == 0 ? "    " : "", static_cast<unsigned>(r.first),
                    static_cast<unsigned>(r.count), r.linear ? 1U : 0U, static_cast<unsigned>(r.value));
        if (i % 4 == 3 || i + 1 == runs.size()) std::printf("\n");
    }
    std::printf("};\n");
}

void Print_Column(const char* name, const std::vector<uint32_t>& column) {
    std::printf("inline constexpr std::uint16_t %s[%zu] = {\n", name, column.size());
    for (size_t i = 0; i < column.size(); ++i) {
        std::printf("%s0x%04X,", i % 12 == 0 ? "    " : "", static_cast<unsigned>(column[i]));
        if (i % 12 == 11 || i + 1 == column.size()) std::printf("\n");
    }
    std::printf("};\n");
}

void Print_Table(const char* name, const std::vector<Pair>& pairs) {
    std::printf("inline constexpr std::uint16_t %s[%zu][2] = {\n", name, pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        std::printf("%s{0x%04X,0x%04X},", i % 8 == 0 ? "    " : "", static_cast<unsigned>(pairs[i].key),
                    static_cast<unsigned>(pairs[i].value));
        if (i % 8 == 7 || i + 1 == pairs.size()) std::printf("\n");
    }
    std::printf("};\n");
}

}  // namespace

int main() {
    iconv_t lsDecode = iconv_open("UTF-8", "CP932");
    iconv_t lsEncode = iconv_open("CP932", "UTF-8");
    if (lsDecode == reinterpret_cast<iconv_t>(-1) || lsEncode == reinterpret_cast<iconv_t>(-1)) {
        Fail("iconv has no CP932", 0);
    }

    // The decoding of single bytes is not tabled: ASCII is itself and
    // 0xA1..0xDF are the half-width katakana in order. Make sure the C
    // library still sees them the same way.
    for (unsigned b = 0; b < 0x100; ++b) {
        char lcIn[1] = {static_cast<char>(b)};
        unsigned char lcOut[8];
        size_t liLen = Convert(lsDecode, lcIn, 1, lcOut, sizeof lcOut);
        uint32_t cp = liLen == 0 ? 0xFFFFFFFF : Utf8_Decode(lcOut, liLen);
        if (b < 0x80 && cp != b) Fail("an ASCII byte does not decode as itself", b);
        if (b >= 0xA1 && b <= 0xDF && cp != 0xFF61 + (b - 0xA1)) Fail("a half-width katakana moved", b);
        if (b >= 0x80 && !(b >= 0xA1 && b <= 0xDF) && liLen != 0) {
            Fail("a byte outside ASCII and katakana decodes alone", b);
        }
    }

    std::vector<Pair> lsToUnicode;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!Is_Lead(lead)) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (!Is_Trail(trail)) continue;
            char lcIn[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char lcOut[8];
            size_t liLen = Convert(lsDecode, lcIn, 2, lcOut, sizeof lcOut);
            if (liLen == 0) continue;
            uint32_t cp = Utf8_Decode(lcOut, liLen);
            if (cp > 0xFFFF) Fail("a two-byte code decodes beyond the BMP", lead << 8 | trail);
            lsToUnicode.push_back({lead << 8 | trail, cp});
        }
    }

    // Every code point the C library encodes, not only the images of the
    // decoding: it also takes some JIS-style code points to the code page's
    // characters (U+301C to 0x8160, U+00A5 to 0x5C), and a compiler
    // converting the game's literals with iconv took them the same way.
    std::vector<Pair> lsFromUnicode;
    for (uint32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        char lcIn[kUtf8Max];
        size_t liInLen = Utf8_Encode(cp, lcIn);
        unsigned char lcOut[8];
        size_t liLen = Convert(lsEncode, lcIn, liInLen, lcOut, sizeof lcOut);
        if (liLen == 0) continue;
        if (cp > 0xFFFF) Fail("a code point beyond the BMP encodes", cp);
        uint32_t code = 0;
        if (liLen == 1) {
            code = lcOut[0];
        } else if (liLen == 2 && Is_Lead(lcOut[0]) && Is_Trail(lcOut[1])) {
            code = static_cast<uint32_t>(lcOut[0]) << 8 | lcOut[1];
        } else {
            Fail("a code point encodes to no single code", cp);
        }
        if (liLen == 1 && code >= 0x80 && !(code >= 0xA1 && code <= 0xDF)) {
            Fail("a code point encodes to a byte that is no character", cp);
        }
        lsFromUnicode.push_back({cp, code});
    }
    for (unsigned b = 0; b < 0x80; ++b) {
        char lcIn[1] = {static_cast<char>(b)};
        unsigned char lcOut[8];
        if (Convert(lsEncode, lcIn, 1, lcOut, sizeof lcOut) != 1 || lcOut[0] != b) {
            Fail("an ASCII character does not encode as itself", b);
        }
    }
    iconv_close(lsDecode);
    iconv_close(lsEncode);

    // The run-time encoder finds a code point's code by inverting the
    // decoding, picking among repeats by Cp932_Encode_Rank, with the
    // half-width katakana and ASCII as the single bytes they decode from.
    // What that inversion gets wrong, or cannot know (the JIS-style code
    // points that no code decodes to), is tabled apart; a code point it
    // would give a code that glibc refuses cannot be tabled, so it stops the
    // generator instead.
    std::map<uint32_t, uint32_t> lsInverse;
    for (uint32_t b = 0xA1; b <= 0xDF; ++b) lsInverse[0xFF61 + (b - 0xA1)] = b;
    for (const Pair& p : lsToUnicode) {
        auto it = lsInverse.find(p.value);
        if (it == lsInverse.end()) {
            lsInverse[p.value] = p.key;
        } else if (Cp932_Encode_Rank(p.key) < Cp932_Encode_Rank(it->second)) {
            it->second = p.key;
        }
    }
    std::vector<Pair> lsExceptions;
    for (const Pair& p : lsFromUnicode) {
        auto it = lsInverse.find(p.key);
        if (it == lsInverse.end() || it->second != p.value) lsExceptions.push_back(p);
        if (it != lsInverse.end()) lsInverse.erase(it);
    }
    if (!lsInverse.empty()) Fail("a code point that a code decodes to does not encode", lsInverse.begin()->first);

    std::vector<Run> lsRuns;
    std::vector<uint32_t> lsColumn;
    Make_Runs(lsToUnicode, &lsRuns, &lsColumn);

    std::printf(
        "// Code page 932 (Shift_JIS as Windows has it) as glibc's iconv converts it\n"
        "// under the name \"CP932\". Generated by tools/cp932_table_gen.cpp; do not\n"
        "// edit. To regenerate, build the tests and run from the top of the tree:\n"
        "//   build/tests/cp932_table_gen > console/cp932_table.h\n"
        "// (the test cp932_table_current fails while this file and the C library\n"
        "// disagree).\n"
        "#pragma once\n"
        "\n"
        "#include <cstdint>\n"
        "\n"
        "// Bytes 0x00..0x7F are ASCII both ways and decode alone, and so do\n"
        "// 0xA1..0xDF, the half-width katakana U+FF61..U+FF9F in order; no other\n"
        "// byte is a character by itself.\n"
        "\n"
        "// The two-byte codes that decode, lead byte 0x81..0x9F or 0xE0..0xFC, trail\n"
        "// byte 0x40..0x7E or 0x80..0xFC, as runs of consecutive codes sorted by\n"
        "// code: {first code, count, 1, first code point} where the code points\n"
        "// follow each other too, {first code, count, 0, index} where they are\n"
        "// listed in kCp932DecodeColumn from index on. Several codes may share a\n"
        "// code point (the NEC and IBM extensions repeat each other).\n");
    Print_Runs("kCp932DecodeRuns", lsRuns);
    std::printf("\n");
    Print_Column("kCp932DecodeColumn", lsColumn);
    std::printf(
        "\n"
        "// {code point, code} for every code point above ASCII that encodes, sorted\n"
        "// by code point, with the one code the conversion gives for it. A code\n"
        "// below 0x100 is a single byte: the half-width katakana, and U+00A5 and\n"
        "// U+203E, which go onto 0x5C and 0x7E.\n");
    Print_Table("kCp932FromUnicode", lsFromUnicode);
    std::printf(
        "\n"
        "// The pairs of kCp932FromUnicode that inverting the decoding does not\n"
        "// give (console/cp932.h, Cp932_Encode): code points no code decodes to,\n"
        "// which the conversion still takes onto a code, and any whose code is not\n"
        "// the repeat that Cp932_Encode_Rank prefers. The same order.\n");
    Print_Table("kCp932EncodeExceptions", lsExceptions);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) Fail("cannot write the table", 0);
    return 0;
}
