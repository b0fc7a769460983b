#include "console/translate.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/cp932.h"
#include "console/utf8.h"

namespace {

// Codeset names compared without case, '-' or '_': locales spell them
// "UTF-8", "utf8", "SHIFT_JIS", "Shift-JIS" alike.
bool Same_Codeset(const char* a, const char* b) {
    for (;;) {
        while (*a == '-' || *a == '_') ++a;
        while (*b == '-' || *b == '_') ++b;
        if (*a == '\0' || *b == '\0') return *a == *b;
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b))) {
            return false;
        }
        ++a;
        ++b;
    }
}

bool Is_Lead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool Is_Trail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// East Asian Width W and F in Unicode 15.0 (EastAsianWidth.txt), merged
// into ranges, sorted.
struct Range {
    char32_t first;
    char32_t last;
};
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x2E99},
    {0x2E9B, 0x2EF3},   {0x2F00, 0x2FD5},   {0x2FF0, 0x2FFB},   {0x3000, 0x303E},
    {0x3041, 0x3096},   {0x3099, 0x30FF},   {0x3105, 0x312F},   {0x3131, 0x318E},
    {0x3190, 0x31E3},   {0x31F0, 0x321E},   {0x3220, 0x3247},   {0x3250, 0x4DBF},
    {0x4E00, 0xA48C},   {0xA490, 0xA4C6},   {0xA960, 0xA97C},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE52},   {0xFE54, 0xFE66},
    {0xFE68, 0xFE6B},   {0xFF01, 0xFF60},   {0xFFE0, 0xFFE6},   {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

// Box characters whose right arm joins the next cell. Drawn one column wide
// they leave a gap in a horizontal rule unless the padding continues the arm.
constexpr char32_t kRightArmHeavy[] = {
    0x2501, 0x250F, 0x2517, 0x251D, 0x2523, 0x252F,
    0x2533, 0x2537, 0x253B, 0x253F, 0x254B,
};
constexpr char32_t kRightArmLight[] = {
    0x2500, 0x250C, 0x2514, 0x251C, 0x2520, 0x252C,
    0x2530, 0x2534, 0x2538, 0x253C, 0x2542,
};

template <size_t N>
bool Listed(const char32_t (&list)[N], char32_t cp) {
    for (char32_t c : list) {
        if (c == cp) return true;
    }
    return false;
}

// Where code page 932 took a Unicode character that the JIS-based codesets
// (EUC-JP and its kin) know under another code point: the glyph they show
// for the same JIS code.
struct Substitute {
    char32_t cp932;
    char32_t jis;
};
constexpr Substitute kJisSubstitutes[] = {
    {0xFF5E, 0x301C},  // ～ wave dash
    {0xFF0D, 0x2212},  // － minus sign
    {0x2225, 0x2016},  // ∥ double vertical line
    {0xFFE0, 0x00A2},  // ￠
    {0xFFE1, 0x00A3},  // ￡
    {0xFFE2, 0x00AC},  // ￢
    {0x2015, 0x2014},  // ― horizontal bar / em dash
};


// Whether the parameters of an erase in display (ESC [ ... J) ask for the
// whole screen: a first parameter of 2, as a terminal reads it (leading
// zeros and any further parameters do not change it).
// Parameter number index (from 0) of a control sequence's parameters, which
// are digits and ';' only; 0 when it is empty or missing. Large values
// stop growing at a bound far beyond any screen.
int Csi_Param(const char* params, size_t len, int index) {
    int liAt = 0;
    int liValue = 0;
    for (size_t i = 0; i < len; ++i) {
        if (params[i] == ';') {
            if (liAt == index) return liValue;
            ++liAt;
            liValue = 0;
        } else if (liValue < 100000) {
            liValue = liValue * 10 + (params[i] - '0');
        }
    }
    return liAt == index ? liValue : 0;
}

bool Erases_Whole_Screen(const char* params, size_t len) {
    size_t i = 0;
    while (i < len && params[i] == '0') ++i;
    return i < len && params[i] == '2' && (i + 1 == len || params[i + 1] == ';');
}

}  // namespace

Output_Encoding Encoding_For_Codeset(const char* codeset) {
    static const char* const kUtf8Names[] = {
        "UTF-8", "ANSI_X3.4-1968", "ASCII", "US-ASCII", "POSIX", "C", "",
    };
    static const char* const kShiftJisNames[] = {
        "SHIFT_JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI", "IBM-943", "PCK",
    };
    if (codeset == nullptr) return OUTPUT_UTF8;
    for (const char* name : kUtf8Names) {
        if (Same_Codeset(codeset, name)) return OUTPUT_UTF8;
    }
    for (const char* name : kShiftJisNames) {
        if (Same_Codeset(codeset, name)) return OUTPUT_SHIFT_JIS;
    }
    return OUTPUT_CODESET;
}

bool Is_East_Asian_Wide(char32_t cp) {
    size_t liLow = 0;
    size_t liHigh = sizeof kWide / sizeof kWide[0];
    while (liLow < liHigh) {
        size_t liMid = (liLow + liHigh) / 2;
        if (cp < kWide[liMid].first) {
            liHigh = liMid;
        } else if (cp > kWide[liMid].last) {
            liLow = liMid + 1;
        } else {
            return true;
        }
    }
    return false;
}

bool Output_Translator::Open(Output_Encoding encoding, const Codeset_Encoder* encoder) {
    mbOpen = false;
    Reset();
    miColumn = 0;
    mEncoding = encoding;
    mEncoder = {nullptr, nullptr};
    if (encoding == OUTPUT_CODESET) {
        if (encoder == nullptr || encoder->Encode == nullptr) return false;
        mEncoder = *encoder;
    }
    mbOpen = true;
    // A Shift_JIS terminal gets the game's bytes as they are: nothing to
    // encode, nothing to pad.
    if (encoding == OUTPUT_SHIFT_JIS) return true;

    std::string lsRule;
    if (!Encode(0x2501, "\xE2\x94\x81", 3, lsRule) || lsRule.size() > sizeof mcHeavyRule) {
        lsRule = " ";
    }
    std::memcpy(mcHeavyRule, lsRule.data(), lsRule.size());
    miHeavyRuleLen = lsRule.size();
    lsRule.clear();
    if (!Encode(0x2500, "\xE2\x94\x80", 3, lsRule) || lsRule.size() > sizeof mcLightRule) {
        lsRule = " ";
    }
    std::memcpy(mcLightRule, lsRule.data(), lsRule.size());
    miLightRuleLen = lsRule.size();
    return true;
}

void Output_Translator::Set_Ambiguous_Width(int columns) {
    miAmbiguousWidth = columns == 2 ? 2 : 1;
}

void Output_Translator::Reset() {
    mState = PARSE_TEXT;
    miPendingLead = -1;
    miCsiLen = 0;
    mbCsiOverlong = false;
}

void Output_Translator::Translate_Aside(const char* bytes, size_t len, std::string& out) {
    Parse_State lState = mState;
    int liPendingLead = miPendingLead;
    char lcCsi[kCsiCapacity];
    std::memcpy(lcCsi, mcCsi, sizeof lcCsi);
    size_t liCsiLen = miCsiLen;
    bool lbCsiOverlong = mbCsiOverlong;
    Reset();
    Translate(bytes, len, out);
    mState = lState;
    miPendingLead = liPendingLead;
    std::memcpy(mcCsi, lcCsi, sizeof mcCsi);
    miCsiLen = liCsiLen;
    mbCsiOverlong = lbCsiOverlong;
}

void Output_Translator::Translate(const char* bytes, size_t len, std::string& out) {
    if (!mbOpen) return;
    const unsigned char* lpIn = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* lpEnd = lpIn + len;
    while (lpIn < lpEnd) {
        // Most of the stream is ASCII text: take such a run in one append.
        if (mState == PARSE_TEXT && miPendingLead < 0) {
            const unsigned char* lpRun = lpIn;
            while (lpRun < lpEnd && *lpRun >= 0x20 && *lpRun < 0x7F) ++lpRun;
            if (lpRun != lpIn) {
                // As much of it as the line has room for.
                Take_Columns(1, out);
                size_t liRun = static_cast<size_t>(lpRun - lpIn);
                size_t liRoom = static_cast<size_t>(OUTPUT_COLUMNS - miColumn + 1);
                if (liRun > liRoom) liRun = liRoom;
                out.append(reinterpret_cast<const char*>(lpIn), liRun);
                miColumn += static_cast<int>(liRun) - 1;
                lpIn += liRun;
                continue;
            }
        }
        unsigned char b = *lpIn++;
        switch (mState) {
        case PARSE_ESCAPE:
            if (b == '[') {
                mState = PARSE_CSI;
                miCsiLen = 0;
                mbCsiOverlong = false;
                continue;
            }
            mState = PARSE_TEXT;
            // ESC and one final byte: a complete escape the game never
            // writes (ESC c would even reset the terminal). Drop both.
            if (b >= 0x30 && b <= 0x7E) continue;
            // Otherwise only the ESC goes; the byte is read afresh.
            break;
        case PARSE_CSI:
            if (b >= 0x20 && b <= 0x3F) {
                if (miCsiLen < kCsiCapacity) {
                    mcCsi[miCsiLen++] = static_cast<char>(b);
                } else {
                    mbCsiOverlong = true;
                }
                continue;
            }
            mState = PARSE_TEXT;
            if (b >= 0x40 && b <= 0x7E) {
                Finish_Csi(b, out);
                continue;
            }
            // A byte that cannot occur inside a sequence: the sequence is
            // broken, drop it and read the byte as text.
            break;
        case PARSE_TEXT:
            break;
        }
        Text_Byte(b, out);
    }
}

void Output_Translator::Text_Byte(unsigned char b, std::string& out) {
    if (miPendingLead >= 0) {
        unsigned char lead = static_cast<unsigned char>(miPendingLead);
        miPendingLead = -1;
        if (Is_Trail(b)) {
            Double_Byte(lead, b, out);
            return;
        }
        Take_Columns(1, out);
        out.push_back('?');
    }
    if (b == 0x1B) {
        mState = PARSE_ESCAPE;
    } else if (b == '\n') {
        // Output post-processing is off on the terminal, so the line feed's
        // carriage return has to be written out.
        out.append("\r\n", 2);
        miColumn = 0;
    } else if (b == 0x1E) {
        // The PC-98 console's cursor home control.
        out.append("\x1b[H", 3);
        miColumn = 0;
    } else if (b >= 0x20 && b < 0x7F) {
        Take_Columns(1, out);
        out.push_back(static_cast<char>(b));
    } else if (b == '\r') {
        out.push_back('\r');
        miColumn = 0;
    } else if (b == '\a') {
        out.push_back('\a');
    } else if (b == '\b') {
        Settle(out);
        out.push_back('\b');
        if (miColumn > 0) --miColumn;
    } else if (b == '\t') {
        // To the next tab stop, but on the 80th column at the most, where
        // a wider terminal has further stops.
        Settle(out);
        int liStop = (miColumn / 8 + 1) * 8;
        if (liStop < OUTPUT_COLUMNS) {
            out.push_back('\t');
            miColumn = liStop;
        } else {
            Cursor_Forward(OUTPUT_COLUMNS - 1 - miColumn, out);
        }
    } else if (b < 0x80) {
        // Other controls take no column but can do harm: SO switches the
        // character set, CAN and SUB cut a sequence, ENQ asks for an
        // answerback. The game writes none of them; drop them.
    } else if (Is_Lead(b)) {
        miPendingLead = b;
    } else if (b >= 0xA1 && b <= 0xDF) {
        Single_Kana(b, out);
    } else {
        Take_Columns(1, out);
        out.push_back('?');
    }
}

void Output_Translator::Take_Columns(int width, std::string& out) {
    if (miColumn + width > OUTPUT_COLUMNS) {
        out.append("\r\n", 2);
        miColumn = 0;
    }
    miColumn += width;
}

void Output_Translator::Settle(std::string& out) {
    if (miColumn < OUTPUT_COLUMNS) return;
    out.append("\r\x1b[79C", 6);
    miColumn = OUTPUT_COLUMNS - 1;
}

void Output_Translator::Cursor_Forward(int columns, std::string& out) {
    if (columns <= 0) return;
    char lcSeq[16];
    int liLen = std::snprintf(lcSeq, sizeof lcSeq, "\x1b[%dC", columns);
    out.append(lcSeq, static_cast<size_t>(liLen));
    miColumn += columns;
}

void Output_Translator::Finish_Csi(unsigned char final_byte, std::string& out) {
    if (mbCsiOverlong) return;
    const char* lpParams = mcCsi;
    size_t liLen = miCsiLen;
    auto Params_Are = [&](const char* s) {
        return std::strlen(s) == liLen && std::memcmp(s, lpParams, liLen) == 0;
    };
    // PC-98 cursor display switch: ESC [>5h hides, ESC [>5l shows.
    if (final_byte == 'h' && Params_Are(">5")) {
        out.append("\x1b[?25l", 6);
        return;
    }
    if (final_byte == 'l' && Params_Are(">5")) {
        out.append("\x1b[?25h", 6);
        return;
    }
    // The PC-98 console homes the cursor when it erases the screen; VT
    // terminals leave it where it was, and the game draws straight after.
    // Home comes first: mlterm's erase leaves the cursor's own line as it
    // was when the cursor stands after wide characters, so a stray half of
    // the last screen stayed behind. However the 2 is spelt (02, 2;...),
    // the screen is erased only from home.
    if (final_byte == 'J' && Erases_Whole_Screen(lpParams, liLen)) {
        out.append("\x1b[H\x1b[2J", 7);
        miColumn = 0;
        return;
    }
    bool lbPlain = true;  // only digits and ';': no private marker, no intermediate
    for (size_t i = 0; i < liLen; ++i) {
        char c = lpParams[i];
        if (!((c >= '0' && c <= '9') || c == ';')) lbPlain = false;
    }
    bool lbKnown = false;
    if (lbPlain) {
        // Cursor movement, erase and attributes; of the reports only the
        // cursor position, which the key decoder understands.
        lbKnown = std::strchr("ABCDHJKfm", final_byte) != nullptr ||
                  (final_byte == 'n' && Params_Are("6"));
    }
    if (!lbKnown) return;
    if (std::strchr("ABCDHf", final_byte) != nullptr && !Cursor_Move(final_byte, lpParams, liLen, out)) {
        return;
    }
    if (mbNoColor && final_byte == 'm' && liLen > 0) {
        Colorless_Sgr(lpParams, liLen, out);
        return;
    }
    out.append("\x1b[", 2);
    out.append(lpParams, liLen);
    out.push_back(static_cast<char>(final_byte));
}

bool Output_Translator::Cursor_Move(unsigned char final_byte, const char* params, size_t len,
                                    std::string& out) {
    int liFirst = Csi_Param(params, len, 0);
    if (final_byte == 'H' || final_byte == 'f') {
        // Beyond the 80th column a wider terminal would really go there.
        int liColumn = Csi_Param(params, len, 1);
        if (liColumn > OUTPUT_COLUMNS) {
            char lcSeq[32];
            int liLen = std::snprintf(lcSeq, sizeof lcSeq, "\x1b[%d;%d%c", liFirst < 1 ? 1 : liFirst,
                                      OUTPUT_COLUMNS, final_byte);
            out.append(lcSeq, static_cast<size_t>(liLen));
            liColumn = OUTPUT_COLUMNS;
            miColumn = liColumn - 1;
            return false;
        }
        miColumn = (liColumn < 1 ? 1 : liColumn) - 1;
        return true;
    }
    // Every other move leaves a wrap that was due undone, on the last column.
    Settle(out);
    int liCount = liFirst < 1 ? 1 : liFirst;
    if (final_byte == 'C') {
        // No further than the 80th column.
        int liRoom = OUTPUT_COLUMNS - 1 - miColumn;
        Cursor_Forward(liCount < liRoom ? liCount : liRoom, out);
        return false;
    }
    if (final_byte == 'D') miColumn = liCount > miColumn ? 0 : miColumn - liCount;
    return true;
}

void Output_Translator::Colorless_Sgr(const char* params, size_t len, std::string& out) {
    std::string lsKept;
    size_t i = 0;
    // The parameters one by one; 38 and 48 take 5;n or 2;r;g;b after them.
    int liSkip = 0;
    bool lbExtended = false;
    while (i <= len) {
        size_t liEnd = i;
        while (liEnd < len && params[liEnd] != ';') ++liEnd;
        std::string lsParam(params + i, liEnd - i);
        int v = lsParam.empty() ? 0 : std::atoi(lsParam.c_str());
        bool lbColor = false;
        if (liSkip > 0) {
            lbColor = true;
            --liSkip;
        } else if (lbExtended) {
            lbColor = true;
            lbExtended = false;
            liSkip = v == 5 ? 1 : v == 2 ? 3 : 0;
        } else if (v == 38 || v == 48) {
            lbColor = true;
            lbExtended = true;
        } else {
            lbColor = (v >= 30 && v <= 37) || v == 39 || (v >= 40 && v <= 47) || v == 49 ||
                      (v >= 90 && v <= 97) || (v >= 100 && v <= 107);
        }
        if (!lbColor) {
            if (!lsKept.empty()) lsKept += ';';
            lsKept += lsParam;
        }
        i = liEnd + 1;
    }
    if (lsKept.empty()) return;
    out.append("\x1b[", 2);
    out.append(lsKept);
    out.push_back('m');
}

void Output_Translator::Double_Byte(unsigned char lead, unsigned char trail, std::string& out) {
    Take_Columns(2, out);
    if (mEncoding == OUTPUT_SHIFT_JIS) {
        out.push_back(static_cast<char>(lead));
        out.push_back(static_cast<char>(trail));
        return;
    }
    // Code page 932 as Windows (and glibc's "CP932") has it: 0x8160 is
    // U+FF5E and 0x817C U+FF0D, the full-width forms the game's texts mean,
    // where plain Shift_JIS tables give the narrow wave dash and minus sign.
    char32_t cp = 0;
    if (!Cp932_Decode(lead, trail, &cp)) {
        out.append("??", 2);
        return;
    }
    char lcUtf8[4];
    size_t liLen = Utf8_Encode(cp, lcUtf8);
    if (!Encode(cp, lcUtf8, liLen, out)) {
        out.append("??", 2);
        return;
    }
    if (miAmbiguousWidth == 2 || Is_East_Asian_Wide(cp)) return;
    if (Listed(kRightArmHeavy, cp)) {
        out.append(mcHeavyRule, miHeavyRuleLen);
    } else if (Listed(kRightArmLight, cp)) {
        out.append(mcLightRule, miLightRuleLen);
    } else {
        out.push_back(' ');
    }
}

void Output_Translator::Single_Kana(unsigned char b, std::string& out) {
    Take_Columns(1, out);
    if (mEncoding == OUTPUT_SHIFT_JIS) {
        out.push_back(static_cast<char>(b));
        return;
    }
    // Half-width katakana are U+FF61..U+FF9F in the order of their bytes.
    char32_t cp = 0xFF61 + (b - 0xA1);
    char lcUtf8[4];
    size_t liLen = Utf8_Encode(cp, lcUtf8);
    if (!Encode(cp, lcUtf8, liLen, out)) out.push_back('?');
}

bool Output_Translator::Encode(char32_t cp, const char* utf8, size_t utf8_len, std::string& out) {
    if (mEncoding == OUTPUT_UTF8) {
        out.append(utf8, utf8_len);
        return true;
    }
    char lcOut[16];
    size_t liLen = mEncoder.Encode(mEncoder.context, utf8, utf8_len, lcOut, sizeof lcOut);
    if (liLen == 0) {
        for (const Substitute& s : kJisSubstitutes) {
            if (s.cp932 != cp) continue;
            char lcAlt[4];
            size_t liAltLen = Utf8_Encode(s.jis, lcAlt);
            liLen = mEncoder.Encode(mEncoder.context, lcAlt, liAltLen, lcOut, sizeof lcOut);
            break;
        }
    }
    if (liLen == 0) return false;
    out.append(lcOut, liLen);
    return true;
}
