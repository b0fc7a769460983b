// The output translator, byte for byte. Shift_JIS input is written as hex
// escapes: the console library is built without the CP932 execution charset.
// The Windows build has no iconv: there the cases of other codesets and
// the checks against iconv's and glibc's tables are left out.
#if !defined(_WIN32)
#include "console/posix/iconv_codeset.h"
#endif
#include "console/shadow.h"
#include "console/translate.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <iconv.h>
#endif

#include <clocale>
#include <cstdint>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

struct Translate_Case {
    const char* name;
    Output_Encoding encoding;
    const char* codeset;  // OUTPUT_CODESET only
    int ambiguous_width;
    std::vector<std::string> chunks;  // handed to Translate one call each
    std::string expected;
};

// UTF-8 of the characters used below.
#define HI "\xE3\x81\xB2"          // ひ U+3072
#define TA "\xE3\x81\x9F"          // た U+305F
#define A_ "\xE3\x81\x82"          // あ U+3042
#define WAVE "\xEF\xBD\x9E"        // ～ U+FF5E
#define MINUS "\xEF\xBC\x8D"       // － U+FF0D
#define HEAVY_H "\xE2\x94\x81"     // ━ U+2501
#define LIGHT_H "\xE2\x94\x80"     // ─ U+2500
#define HEAVY_DR "\xE2\x94\x8F"    // ┏ U+250F
#define HEAVY_DL "\xE2\x94\x93"    // ┓ U+2513
#define HEAVY_V "\xE2\x94\x83"     // ┃ U+2503

const Translate_Case kCases[] = {
    // The PC-98 sequences and the ones that pass unchanged.
    {"CursorOff", OUTPUT_UTF8, nullptr, 1, {"\x1b[>5h"}, "\x1b[?25l"},
    {"CursorOn", OUTPUT_UTF8, nullptr, 1, {"\x1b[>5l"}, "\x1b[?25h"},
    {"EraseHomesFirst", OUTPUT_UTF8, nullptr, 1, {"ab\x1b[2J"}, "ab\x1b[H\x1b[2J"},
    {"EraseWithLeadingZeroHomesFirst", OUTPUT_UTF8, nullptr, 1, {"\x1b[02J"}, "\x1b[H\x1b[2J"},
    {"EraseWithMoreParametersHomesFirst", OUTPUT_UTF8, nullptr, 1, {"\x1b[2;5J"}, "\x1b[H\x1b[2J"},
    {"EraseBelowPasses", OUTPUT_UTF8, nullptr, 1, {"\x1b[J\x1b[0J\x1b[20J"}, "\x1b[J\x1b[0J\x1b[20J"},
    {"HomeControl", OUTPUT_UTF8, nullptr, 1, {"ab\x1e" "c"}, "ab\x1b[Hc"},
    {"CursorPosition", OUTPUT_UTF8, nullptr, 1, {"\x1b[00;00H\x1b[03;21H"}, "\x1b[00;00H\x1b[03;21H"},
    {"CursorUp", OUTPUT_UTF8, nullptr, 1, {"\x1b[3A"}, "\x1b[3A"},
    {"CursorReport", OUTPUT_UTF8, nullptr, 1, {"\x1b[6n"}, "\x1b[6n"},
    {"Colours", OUTPUT_UTF8, nullptr, 1, {"\x1b[1m\x1b[31mX\x1b[m"}, "\x1b[1m\x1b[31mX\x1b[m"},
    {"NewlineGetsCarriageReturn", OUTPUT_UTF8, nullptr, 1, {"a\nb\n"}, "a\r\nb\r\n"},
    {"SequenceSplitAcrossCalls", OUTPUT_UTF8, nullptr, 1, {"x\x1b", "[>", "5h", "y"}, "x\x1b[?25ly"},
    {"EraseSplitAcrossCalls", OUTPUT_UTF8, nullptr, 1, {"\x1b[2", "J"}, "\x1b[H\x1b[2J"},

    // The 80-column screen kept in any wider window: text wraps after the
    // 80th column, as on an 80-column terminal, and no move passes it.
    {"NarrowTextWrapsAfterTheEightiethColumn", OUTPUT_UTF8, nullptr, 1, {"\x1b[01;75Habcdefgh"},
     "\x1b[01;75Habcdef\r\ngh"},
    {"LineFilledToTheEdgeWrapsOnlyForMoreText", OUTPUT_UTF8, nullptr, 1, {"\x1b[01;79Hab\nc\x1b[02;79Hde"},
     "\x1b[01;79Hab\r\nc\x1b[02;79Hde"},
    {"WrapSplitAcrossCalls", OUTPUT_UTF8, nullptr, 1, {"\x1b[01;79H", "a", "b", "c"}, "\x1b[01;79Hab\r\nc"},
    {"WideCharacterThatDoesNotFitGoesWhole", OUTPUT_UTF8, nullptr, 1, {"\x1b[01;80H\x82\xa0"},
     "\x1b[01;80H\r\n" A_},
    {"WideCharactersFillTheLine", OUTPUT_UTF8, nullptr, 1, {"\x1b[01;77Hx\x82\xa0\x82\xa0"},
     "\x1b[01;77Hx" A_ "\r\n" A_},
    {"PaddedCharacterCountsTwoColumns", OUTPUT_UTF8, nullptr, 1, {"\x1b[01;79H\x81\xa6\x84\xab"},
     "\x1b[01;79H\xE2\x80\xBB \r\n" HEAVY_V " "},
    {"OneColumnCharactersWrapToo", OUTPUT_UTF8, nullptr, 1, {"\x1b[01;80H\xb1\x80\x85\x40"},
     "\x1b[01;80H\xEF\xBD\xB1\r\n???"},
    {"HomeAndEraseStartTheLineAfresh", OUTPUT_UTF8, nullptr, 1, {"\x1b[01;80Ha\x1b[2Jb\x1b[01;80Hc\x1e" "d"},
     "\x1b[01;80Ha\x1b[H\x1b[2Jb\x1b[01;80Hc\x1b[Hd"},
    {"CursorPositionBeyondTheEdgeStaysOnIt", OUTPUT_UTF8, nullptr, 1, {"\x1b[03;85Hxy"},
     "\x1b[3;80Hx\r\ny"},
    {"CursorForwardStopsAtTheEdge", OUTPUT_UTF8, nullptr, 1, {"\x1b[01;70H\x1b[20Cx\x1b[Cy"},
     "\x1b[01;70H\x1b[10Cx\r\x1b[79Cy"},
    {"TabStopsAtTheEdge", OUTPUT_UTF8, nullptr, 1, {"\x1b[01;70H\tx\ty"}, "\x1b[01;70H\tx\x1b[6Cy"},
    {"MoveAfterAFullLineUndoesTheWrap", OUTPUT_UTF8, nullptr, 1, {"\x1b[01;80Hx\by\x1b[02;80Hz\x1b[3D!"},
     "\x1b[01;80Hx\r\x1b[79C\by\x1b[02;80Hz\r\x1b[79C\x1b[3D!"},
    {"ShiftJisWrapsToo", OUTPUT_SHIFT_JIS, nullptr, 1, {"\x1b[01;79Ha\x82\xa0"}, "\x1b[01;79Ha\r\n\x82\xa0"},

    // Unknown or broken sequences are dropped whole, the text around stays.
    {"PrivateSequenceDropped", OUTPUT_UTF8, nullptr, 1, {"x\x1b[?1049ly"}, "xy"},
    {"UnknownFinalDropped", OUTPUT_UTF8, nullptr, 1, {"x\x1b[5iy"}, "xy"},
    {"OtherReportDropped", OUTPUT_UTF8, nullptr, 1, {"\x1b[5n\x1b[c"}, ""},
    {"TwoByteEscapeDropped", OUTPUT_UTF8, nullptr, 1, {"\x1b" "cZ"}, "Z"},
    {"DoubleEscapeKeepsSecond", OUTPUT_UTF8, nullptr, 1, {"\x1b\x1b[m"}, "\x1b[m"},
    {"OverlongSequenceDropped", OUTPUT_UTF8, nullptr, 1,
     {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13H", "z"}, "z"},
    {"SequenceBrokenByText", OUTPUT_UTF8, nullptr, 1, {"\x1b[3\x82\xa0"}, A_},
    {"SequenceBrokenByNewline", OUTPUT_UTF8, nullptr, 1, {"\x1b[3\n"}, "\r\n"},

    // Text conversion.
    {"Hiragana", OUTPUT_UTF8, nullptr, 1, {"\x82\xd0\x82\xbd"}, HI TA},
    {"WaveAndMinusAreFullWidth", OUTPUT_UTF8, nullptr, 1, {"\x81\x60\x81\x7c"}, WAVE MINUS},
    {"FullWidthFormsUnpadded", OUTPUT_UTF8, nullptr, 1,
     {"\x82\x71\x81\x49\x81\x40"}, "\xEF\xBC\xB2\xEF\xBC\x81\xE3\x80\x80"},
    {"KanjiUnpadded", OUTPUT_UTF8, nullptr, 1, {"\x95\x62"}, "\xE7\xA7\x92"},
    {"HalfWidthKatakana", OUTPUT_UTF8, nullptr, 1, {"\xb1\xdf"}, "\xEF\xBD\xB1\xEF\xBE\x9F"},
    {"LeadByteSplitAcrossCalls", OUTPUT_UTF8, nullptr, 1, {"\x82", "\xd0", "\x82"}, HI},
    {"LeadByteSplitThenCompleted", OUTPUT_UTF8, nullptr, 1, {"\x82", "\xd0\x82", "\xbd"}, HI TA},
    {"TrailBytesThatLookLikeAscii", OUTPUT_UTF8, nullptr, 1, {"\x81\x5b\x81\x7e"},
     "\xE3\x83\xBC\xC3\x97 "},  // ー (wide) and × (ambiguous, padded)

    // Padding to the two columns the game counts.
    {"BoxRuleContinuesWhenNarrow", OUTPUT_UTF8, nullptr, 1, {"\x84\xac\x84\xaa\x84\xaa\x84\xad"},
     HEAVY_DR HEAVY_H HEAVY_H HEAVY_H HEAVY_H HEAVY_H HEAVY_DL " "},
    {"BoxRuleUnpaddedWhenWide", OUTPUT_UTF8, nullptr, 2, {"\x84\xac\x84\xaa\x84\xaa\x84\xad"},
     HEAVY_DR HEAVY_H HEAVY_H HEAVY_DL},
    {"VerticalAndMarkGetSpace", OUTPUT_UTF8, nullptr, 1, {"\x84\xab\x81\xa6"},
     HEAVY_V " \xE2\x80\xBB "},
    {"LightBoxUsesLightRule", OUTPUT_UTF8, nullptr, 1, {"\x84\xa1\x84\xa5\x84\x9f"},
     "\xE2\x94\x8C" LIGHT_H "\xE2\x94\x9C" LIGHT_H LIGHT_H LIGHT_H},
    {"MixedBoxFollowsRightArm", OUTPUT_UTF8, nullptr, 1, {"\x84\xba\x84\xb5"},
     "\xE2\x94\x9D" HEAVY_H "\xE2\x94\xA0" LIGHT_H},
    {"GreekAndCyrillicGetSpace", OUTPUT_UTF8, nullptr, 1, {"\x83\x9f\x84\x40"},
     "\xCE\x91 \xD0\x90 "},
    {"ArrowUnpaddedWhenWide", OUTPUT_UTF8, nullptr, 2, {"\x81\xa8"}, "\xE2\x86\x92"},

    // Bytes that are no character: one '?' each, unassigned codes "??".
    {"StrayBytes", OUTPUT_UTF8, nullptr, 1, {"\x80\xa0\xfd\xff"}, "????"},
    {"LeadWithoutTrail", OUTPUT_UTF8, nullptr, 1, {"\x82\n\x82\x7f"}, "?\r\n?"},
    {"HarmfulControlsDropped", OUTPUT_UTF8, nullptr, 1,
     {std::string("a\x00\x05\x0e\x18\x1a\x7f", 7), "b\a\b\t\r"}, "ab\a\b\t\r"},
    {"LeadBeforeSequence", OUTPUT_UTF8, nullptr, 1, {"\x82", "\x1b[m"}, "?\x1b[m"},
    {"UnassignedCode", OUTPUT_UTF8, nullptr, 1, {"\x85\x40"}, "??"},

    // A Shift_JIS terminal gets the text as it is, never padded.
    {"ShiftJisPassesText", OUTPUT_SHIFT_JIS, nullptr, 1,
     {"\x82\xd0\x84\xac\x84\xaa\x81\x60\xb1"}, "\x82\xd0\x84\xac\x84\xaa\x81\x60\xb1"},
    {"ShiftJisStillMapsSequences", OUTPUT_SHIFT_JIS, nullptr, 1,
     {"\x1b[>5h\n\x1e\x1b[2J"}, "\x1b[?25l\r\n\x1b[H\x1b[H\x1b[2J"},
    {"ShiftJisLeadSplit", OUTPUT_SHIFT_JIS, nullptr, 1, {"\x82", "\xd0"}, "\x82\xd0"},
    {"ShiftJisStrayBytes", OUTPUT_SHIFT_JIS, nullptr, 1, {"\x80\x82\n"}, "??\r\n"},

#if !defined(_WIN32)
    // Another codeset through iconv; JIS lacks some code page 932 choices.
    {"EucJpText", OUTPUT_CODESET, "EUC-JP", 2, {"\x82\xd0\x84\xaa"}, "\xA4\xD2\xA8\xAC"},
    {"EucJpPadsWithItsRule", OUTPUT_CODESET, "EUC-JP", 1, {"\x84\xaa"}, "\xA8\xAC\xA8\xAC"},
    {"EucJpMinusSubstituted", OUTPUT_CODESET, "EUC-JP", 1, {"\x81\x7c"}, "\xA1\xDD"},
    {"EucJpUnrepresentable", OUTPUT_CODESET, "EUC-JP", 1, {"\x87\x40" "a"}, "??a"},
#endif
};

#undef HI
#undef TA
#undef A_
#undef WAVE
#undef MINUS
#undef HEAVY_H
#undef LIGHT_H
#undef HEAVY_DR
#undef HEAVY_DL
#undef HEAVY_V

std::string Hex(const std::string& s) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
        out += ' ';
    }
    return out;
}

// Opens t for encoding; another codeset goes through iconv, as the POSIX
// terminal does it.
bool Open_For(Output_Translator& t, Output_Encoding encoding, const char* codeset) {
#if defined(_WIN32)
    (void)codeset;
    return t.Open(encoding);
#else
    static Codeset_Encoder lEncoder;
    if (encoding == OUTPUT_CODESET && !Iconv_Codeset_Open(codeset, &lEncoder)) return false;
    return t.Open(encoding, &lEncoder);
#endif
}

// Where the translated output erases the whole screen (ESC [ 2 J, however
// the 2 is spelt) while the cursor stands anywhere but home: the offset of
// the first such erase, or npos. The cursor is known to be home only after
// a cursor position to the first row and column; text, line ends and
// cursor movement take it away, attributes and the cursor display switch
// leave it. Where the output starts, it may be anywhere.
size_t Erase_Away_From_Home(const std::string& out) {
    bool lbHome = false;
    for (size_t i = 0; i < out.size();) {
        if (out[i] != '\x1b' || i + 1 >= out.size() || out[i + 1] != '[') {
            lbHome = false;
            ++i;
            continue;
        }
        size_t j = i + 2;
        while (j < out.size() && static_cast<unsigned char>(out[j]) >= 0x20 &&
               static_cast<unsigned char>(out[j]) <= 0x3F) {
            ++j;
        }
        if (j == out.size()) break;
        std::string lsParams = out.substr(i + 2, j - i - 2);
        char cFinal = out[j];
        // The parameters as numbers, empty ones as 0.
        std::vector<int> lParams;
        if (lsParams.empty() || lsParams.find_first_not_of("0123456789;") == std::string::npos) {
            size_t at = 0;
            for (;;) {
                size_t end = lsParams.find(';', at);
                std::string p = lsParams.substr(at, end == std::string::npos ? std::string::npos : end - at);
                lParams.push_back(p.empty() ? 0 : std::atoi(p.c_str()));
                if (end == std::string::npos) break;
                at = end + 1;
            }
        }
        if (cFinal == 'J' && !lParams.empty() && lParams[0] == 2) {
            if (!lbHome) return i;
        } else if (cFinal == 'H' || cFinal == 'f') {
            lbHome = !lParams.empty();
            for (int v : lParams) lbHome = lbHome && v <= 1;
        } else if (cFinal != 'm' && cFinal != 'h' && cFinal != 'l' && cFinal != 'K') {
            lbHome = false;
        }
        i = j + 1;
    }
    return std::string::npos;
}

void PrintTo(const Translate_Case& c, std::ostream* os) {
    *os << c.name;
}

class Translate_Table : public testing::TestWithParam<Translate_Case> {};

TEST_P(Translate_Table, ProducesExactBytes) {
    const Translate_Case& c = GetParam();
    Output_Translator t;
    ASSERT_TRUE(Open_For(t, c.encoding, c.codeset));
    t.Set_Ambiguous_Width(c.ambiguous_width);
    std::string out;
    for (const std::string& chunk : c.chunks) t.Translate(chunk.data(), chunk.size(), out);
    EXPECT_EQ(Hex(out), Hex(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Translate_Table, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Translate_Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(Translate, EncodingFromLocaleCodeset) {
    struct {
        const char* codeset;
        Output_Encoding encoding;
    } const kCodesets[] = {
        {"UTF-8", OUTPUT_UTF8},          {"utf8", OUTPUT_UTF8},
        {"ANSI_X3.4-1968", OUTPUT_UTF8}, {"", OUTPUT_UTF8},
        {"SHIFT_JIS", OUTPUT_SHIFT_JIS}, {"Shift-JIS", OUTPUT_SHIFT_JIS},
        {"SJIS", OUTPUT_SHIFT_JIS},      {"CP932", OUTPUT_SHIFT_JIS},
        {"WINDOWS-31J", OUTPUT_SHIFT_JIS}, {"EUC-JP", OUTPUT_CODESET},
        {"ISO-8859-1", OUTPUT_CODESET},  {"UTF-16", OUTPUT_CODESET},
    };
    for (const auto& c : kCodesets) {
        EXPECT_EQ(Encoding_For_Codeset(c.codeset), c.encoding) << c.codeset;
    }
}

#if !defined(_WIN32)
TEST(Translate, OpenFailsForUnknownCodeset) {
    Output_Translator t;
    EXPECT_FALSE(Open_For(t, OUTPUT_CODESET, "NO-SUCH-CODESET-9"));
    EXPECT_FALSE(t.Open(OUTPUT_CODESET)) << "another codeset needs an encoder";
    std::string out;
    t.Translate("a", 1, out);
    EXPECT_EQ(out, "");
}

// The width table against glibc's own (C.UTF-8 wcwidth, built from the same
// Unicode data) for every character code page 932 has: a wrong or unsorted
// range shows up as a character padded that should not be, or the reverse.
TEST(Translate, WideTableAgreesWithWcwidthOnCodePage932) {
    std::string lsPrevious = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int liCompared = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char out[8];
            char* pin = in;
            char* pout = reinterpret_cast<char*>(out);
            size_t inleft = 2;
            size_t outleft = sizeof out;
            if (iconv(cd, &pin, &inleft, &pout, &outleft) == static_cast<size_t>(-1)) {
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                continue;
            }
            if (sizeof out - outleft != 4) continue;
            char32_t cp = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
            if (cp >= 0xE000 && cp <= 0xF8FF) continue;  // private use: no width to agree on
            int w = wcwidth(static_cast<wchar_t>(cp));
            if (w < 1) continue;
            ++liCompared;
            EXPECT_EQ(Is_East_Asian_Wide(cp), w == 2)
                << std::hex << "U+" << static_cast<uint32_t>(cp) << " from " << lead << " " << trail;
        }
    }
    iconv_close(cd);
    std::setlocale(LC_CTYPE, lsPrevious.c_str());
    EXPECT_GT(liCompared, 7000);  // code page 932 has about 7,900 double-byte characters
}
#endif

// Whole games, the golden recordings of the game's own bytes, and the
// repaint of each game's last screen after it, as a terminal of either
// kind gets them: the screen is erased only with the cursor at home, where
// every terminal erases all of it (mlterm keeps the cursor's line when the
// cursor stands after wide characters).
TEST(Translate, WholeGamesEraseTheScreenOnlyFromHome) {
    for (const char* lcGame : {"all_clear", "editing", "rules_pages", "time_out"}) {
        SCOPED_TRACE(lcGame);
        std::ifstream in(std::string(RUMPO_GOLDEN_DIR) + "/" + lcGame + ".bin", std::ios::binary);
        ASSERT_TRUE(in) << "no recording";
        const std::string lsGame((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Shadow_Screen lsShadow;
        Shadow_Feed(lsShadow, lsGame.data(), lsGame.size());
        std::string lsRepaint;
        Shadow_Repaint(lsShadow, lsRepaint);
        for (Output_Encoding e : {OUTPUT_UTF8, OUTPUT_SHIFT_JIS}) {
            Output_Translator t;
            ASSERT_TRUE(t.Open(e));
            std::string lsOut;
            t.Translate(lsGame.data(), lsGame.size(), lsOut);
            t.Translate(lsRepaint.data(), lsRepaint.size(), lsOut);
            size_t liErases = 0;
            for (size_t at = lsOut.find("\x1b[2J"); at != std::string::npos; at = lsOut.find("\x1b[2J", at + 1)) {
                ++liErases;
            }
            EXPECT_GE(liErases, 3u) << "the title, the countdown and the ending erase at least";
            size_t at = Erase_Away_From_Home(lsOut);
            EXPECT_EQ(at, std::string::npos)
                << "erase away from home: " << Hex(lsOut.substr(at < 40 ? 0 : at - 40, (at < 40 ? at : 40) + 4)) << "in "
                << (e == OUTPUT_UTF8 ? "UTF-8" : "Shift_JIS");
        }
    }
}

// Whatever comes in, what goes out is valid UTF-8 and holds no escape other
// than a complete control sequence of the allowed kinds; and cutting the
// input anywhere changes nothing.
TEST(Translate, RandomInputStaysWellFormedAndSplitIndependent) {
    std::mt19937 lRandom(12345);
    // Bytes weighted towards what makes trouble: ESC, '[', lead bytes,
    // parameter characters.
    const unsigned char kAlphabet[] = {0x1B, '[', '>', '5', 'h', 'l', '2', 'J', ';', '0', '6', 'n',
                                       'H', 'm', '?', '\n', 0x1E, 0x82, 0xA0, 0xD0, 0x84, 0xAA,
                                       0x81, 0x60, 0xFC, 0x80, 0xFF, 0x7F, 'a', 0xB1, 0x40, 0x00};
    for (int round = 0; round < 200; ++round) {
        std::string lsIn;
        int liLen = 1 + static_cast<int>(lRandom() % 300);
        for (int i = 0; i < liLen; ++i) {
            lsIn += static_cast<char>(kAlphabet[lRandom() % sizeof kAlphabet]);
        }
        Output_Translator lWhole;
        Output_Translator lPieces;
        ASSERT_TRUE(lWhole.Open(OUTPUT_UTF8));
        ASSERT_TRUE(lPieces.Open(OUTPUT_UTF8));
        std::string lsWhole;
        std::string lsPieces;
        lWhole.Translate(lsIn.data(), lsIn.size(), lsWhole);
        for (size_t at = 0; at < lsIn.size();) {
            size_t n = 1 + lRandom() % 7;
            if (n > lsIn.size() - at) n = lsIn.size() - at;
            lPieces.Translate(lsIn.data() + at, n, lsPieces);
            at += n;
        }
        ASSERT_EQ(Hex(lsPieces), Hex(lsWhole)) << "input " << Hex(lsIn);
        ASSERT_EQ(Erase_Away_From_Home(lsWhole), std::string::npos) << Hex(lsWhole);

        const unsigned char* p = reinterpret_cast<const unsigned char*>(lsWhole.data());
        size_t n = lsWhole.size();
        for (size_t i = 0; i < n;) {
            unsigned char b = p[i];
            if (b == 0x1B) {
                ASSERT_LT(i + 1, n) << Hex(lsWhole);
                ASSERT_EQ(p[i + 1], '[') << Hex(lsWhole);
                size_t j = i + 2;
                if (j < n && p[j] == '?') ++j;  // only the translator's own ?25h/?25l
                while (j < n && ((p[j] >= '0' && p[j] <= '9') || p[j] == ';')) ++j;
                ASSERT_LT(j, n) << Hex(lsWhole);
                ASSERT_NE(std::string("ABCDHJKfmnhl").find(static_cast<char>(p[j])), std::string::npos)
                    << Hex(lsWhole);
                i = j + 1;
                continue;
            }
            size_t liExtra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2
                                       : (b & 0xF8) == 0xF0 ? 3 : 99;
            ASSERT_NE(liExtra, 99u) << "bad UTF-8 lead in " << Hex(lsWhole);
            ASSERT_LE(i + 1 + liExtra, n) << "cut UTF-8 in " << Hex(lsWhole);
            for (size_t k = 1; k <= liExtra; ++k) {
                ASSERT_EQ(p[i + k] & 0xC0, 0x80) << "bad UTF-8 in " << Hex(lsWhole);
            }
            i += 1 + liExtra;
        }
    }
}

}  // namespace
