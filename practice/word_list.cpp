#include "practice/word_list.h"

#include <cstdio>
#include <cstring>

#include "console/message.h"
#include "console/utf8.h"
#include "game/kana_map.h"

namespace {

constexpr char32_t kSmallA = 0x3041;       // ぁ, the first of the hiragana block
constexpr char32_t kHiraganaN = 0x3093;    // ん
constexpr char32_t kHiraganaVu = 0x3094;   // ゔ
constexpr char32_t kKatakanaSmallA = 0x30A1;
constexpr char32_t kKatakanaVu = 0x30F4;
constexpr char32_t kKatakanaOffset = 0x60;  // ァ - ぁ
constexpr char32_t kLongVowel = 0x30FC;    // ー
constexpr char32_t kVoicedMark = 0x309B;   // ゛
constexpr char32_t kSemiVoicedMark = 0x309C;  // ゜
constexpr char32_t kCombiningVoiced = 0x3099;
constexpr char32_t kCombiningSemiVoiced = 0x309A;

// Shift_JIS has the hiragana block in Unicode's order from ぁ 0x829F on.
constexpr unsigned kSjisSmallA = 0x829F;
constexpr char kSjisLongVowel[] = "\x81\x5B";
constexpr char kSjisVoiced[] = "\x81\x4A";
constexpr char kSjisSemiVoiced[] = "\x81\x4B";

// The voiced and semi-voiced hiragana, which Unicode places right after
// their plain kana: が is か + 1, ぱ is は + 2.
bool Is_Voiced(char32_t cp) {
    return (cp >= 0x304C && cp <= 0x3062 && cp % 2 == 0) ||  // が .. ぢ
           (cp >= 0x3065 && cp <= 0x3069 && cp % 2 == 1) ||  // づ .. ど
           (cp >= 0x3070 && cp <= 0x307C && cp % 3 == 0x3070 % 3);  // ば .. ぼ
}
bool Is_Semi_Voiced(char32_t cp) {
    return cp >= 0x3071 && cp <= 0x307D && cp % 3 == 0x3071 % 3;  // ぱ .. ぽ
}

std::string Code_Name(char32_t cp) {
    char lcName[16];
    std::snprintf(lcName, sizeof lcName, "U+%04X", static_cast<unsigned>(cp));
    return lcName;
}

// Appends the Shift_JIS kana of the hiragana cp when a key gives it.
bool Append_Plain(char32_t cp, std::string& lsText) {
    if (cp < kSmallA || cp > kHiraganaN) return false;
    unsigned liCode = kSjisSmallA + (cp - kSmallA);
    char lcKana[3] = {static_cast<char>(liCode >> 8), static_cast<char>(liCode & 0xFF), 0};
    char lcKey;
    int liPresses;
    if (!Key_For_Kana(lcKana, &lcKey, &liPresses)) return false;
    lsText.append(lcKana, 2);
    return true;
}

// Appends the characters the keypad types for the character cp of a word
// (one, or a kana and its mark); false when no key types it.
bool Append_Char(char32_t cp, std::string& lsText) {
    if (cp >= kKatakanaSmallA && cp <= kKatakanaVu) cp -= kKatakanaOffset;
    if (cp == kLongVowel) {
        lsText += kSjisLongVowel;
    } else if (cp == kVoicedMark || cp == kCombiningVoiced) {
        lsText += kSjisVoiced;
    } else if (cp == kSemiVoicedMark || cp == kCombiningSemiVoiced) {
        lsText += kSjisSemiVoiced;
    } else if (cp == kHiraganaVu) {
        if (!Append_Plain(0x3046, lsText)) return false;  // う
        lsText += kSjisVoiced;
    } else if (Is_Voiced(cp)) {
        if (!Append_Plain(cp - 1, lsText)) return false;
        lsText += kSjisVoiced;
    } else if (Is_Semi_Voiced(cp)) {
        if (!Append_Plain(cp - 2, lsText)) return false;
        lsText += kSjisSemiVoiced;
    } else {
        return Append_Plain(cp, lsText);
    }
    return true;
}

// The reason for a word with cp, as the player wrote it, that no key
// types. The message quotes the character, but one that would act on the
// terminal (an escape sequence's start in a file made to write one) is
// named by its code alone.
std::string Untyped_Why(char32_t cp) {
    if (Message_Is_Control(cp)) return "no key types " + Code_Name(cp);
    char lcUtf8[kUtf8Max + 1] = {};
    Utf8_Encode(cp, lcUtf8);
    return std::string("no key types ") + lcUtf8 + " (" + Code_Name(cp) + ")";
}

std::string Too_Long_Why(long long liChars) {
    return std::to_string(liChars) + " characters, more than the line's " + std::to_string(WORD_MAX_CHARS);
}

constexpr char kNotUtf8[] = "bytes that are not UTF-8";

bool Is_Blank(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == '\r';
}

}  // namespace

int Word_To_Text(const std::string& lsWord, std::string& lsText, std::string& lsWhy) {
    lsText.clear();
    size_t i = 0;
    while (i < lsWord.size()) {
        long liCode = Utf8_Next(lsWord.data(), lsWord.size(), i);
        if (liCode < 0) {
            lsWhy = kNotUtf8;
            return -1;
        }
        if (!Append_Char(static_cast<char32_t>(liCode), lsText)) {
            lsWhy = Untyped_Why(static_cast<char32_t>(liCode));
            return -1;
        }
    }
    int liChars = static_cast<int>(lsText.size() / 2);
    if (liChars == 0) {
        lsWhy = "an empty word";
        return -1;
    }
    if (liChars > WORD_MAX_CHARS) {
        lsWhy = Too_Long_Why(liChars);
        return -1;
    }
    return liChars;
}

std::string Word_List_Line_Word(const std::string& lsLine) {
    std::string lsWord = lsLine.substr(0, lsLine.find('#'));
    auto Blank = [](char c) { return Is_Blank(static_cast<unsigned char>(c)); };
    size_t liEnd = lsWord.size();
    while (liEnd > 0 && Blank(lsWord[liEnd - 1])) --liEnd;
    size_t liStart = 0;
    while (liStart < liEnd && Blank(lsWord[liStart])) ++liStart;
    return lsWord.substr(liStart, liEnd - liStart);
}

// The byte order mark, U+FEFF in UTF-8.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkBytes = sizeof kByteOrderMark - 1;

// The list's first bytes, as many as may be its byte order mark: taken
// while they match it, however the pieces cut it. Once one differs, the
// ones held are given to the line after all (they are a character begun,
// which the line then judges), and nothing more is taken. Returns how many
// of lcData it took.
size_t Word_List_Reader::Start_Bytes(const char* lcData, size_t liLength) {
    size_t i = 0;
    while (mbAtStart && i < liLength) {
        if (lcData[i] != kByteOrderMark[miMarkBytes]) {
            End_Start();
            break;
        }
        ++i;
        if (++miMarkBytes == kByteOrderMarkBytes) mbAtStart = false;
    }
    return i;
}

// The start is over before the mark was whole: what was held of it is the
// line's.
void Word_List_Reader::End_Start() {
    if (!mbAtStart) return;
    mbAtStart = false;
    Line_Bytes(kByteOrderMark, miMarkBytes);
}

void Word_List_Reader::Bytes(const char* lcData, size_t liLength) {
    size_t liTaken = Start_Bytes(lcData, liLength);
    lcData += liTaken;
    liLength -= liTaken;
    while (liLength > 0) {
        const void* lpNewline = std::memchr(lcData, '\n', liLength);
        size_t liPiece = lpNewline != nullptr ? static_cast<size_t>(static_cast<const char*>(lpNewline) - lcData)
                                              : liLength;
        Line_Bytes(lcData, liPiece);
        if (lpNewline == nullptr) return;
        Line_End();
        lcData += liPiece + 1;
        liLength -= liPiece + 1;
    }
}

void Word_List_Reader::End() {
    End_Start();
    if (msLine.lbAny) Line_End();
}

void Word_List_Reader::Line(const std::string& lsLine) {
    size_t liTaken = Start_Bytes(lsLine.data(), lsLine.size());
    End_Start();
    Line_Bytes(lsLine.data() + liTaken, lsLine.size() - liTaken);
    Line_End();
}

// The line's bytes a character at a time. The comment too must be UTF-8:
// a file in another encoding is told where it starts, not only where a
// word happens to be cut; once a line is known not to be, the rest of it
// changes nothing.
void Word_List_Reader::Line_Bytes(const char* lcData, size_t liLength) {
    Line_State& l = msLine;
    if (liLength > 0) l.lbAny = true;
    for (size_t i = 0; i < liLength && !l.lbNotUtf8; ++i) {
        unsigned char b = static_cast<unsigned char>(lcData[i]);
        if (l.liPartLength == 0) {
            if (b < 0x80) {
                Line_Char(b);
                continue;
            }
            // The length its lead byte gives; Utf8_Next judges the rest
            // once the character is whole.
            l.liPartLength = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
            if (l.liPartLength == 0) {
                l.lbNotUtf8 = true;
                break;
            }
            l.lcPart[0] = lcData[i];
            l.liPart = 1;
            continue;
        }
        if ((b & 0xC0) != 0x80) {
            l.lbNotUtf8 = true;
            break;
        }
        l.lcPart[l.liPart++] = lcData[i];
        if (l.liPart < l.liPartLength) continue;
        size_t liAt = 0;
        long liCode = Utf8_Next(l.lcPart, l.liPartLength, liAt);
        l.liPartLength = 0;
        if (liCode < 0) {
            l.lbNotUtf8 = true;
            break;
        }
        Line_Char(static_cast<char32_t>(liCode));
    }
}

// A character of the line: the word is what stands before its '#',
// without the blanks round it; a blank inside it is a character of it.
void Word_List_Reader::Line_Char(char32_t cp) {
    Line_State& l = msLine;
    if (l.lbComment) return;
    if (cp == '#') {
        l.lbComment = true;
        return;
    }
    if (Is_Blank(cp)) {
        if (l.lbWord && l.liBlank == 0) l.liBlank = cp;
        return;
    }
    // No key types a blank: the first one inside the word is its fault,
    // and the ones after it change nothing.
    if (l.liBlank != 0) Word_Char(l.liBlank);
    l.liBlank = 0;
    Word_Char(cp);
    l.lbWord = true;
}

// A character of the word: counted and converted up to the first that no
// key types, and kept while the word is short enough to be one.
void Word_List_Reader::Word_Char(char32_t cp) {
    Line_State& l = msLine;
    if (l.lbUntyped) return;
    std::string lsChar;
    if (!Append_Char(cp, lsChar)) {
        l.lbUntyped = true;
        l.liUntyped = cp;
        return;
    }
    l.liChars += static_cast<long long>(lsChar.size() / 2);
    if (l.liChars <= WORD_MAX_CHARS) l.lsText += lsChar;
}

void Word_List_Reader::Line_End() {
    ++miLine;
    Line_State& l = msLine;
    std::string lsWhy;
    if (l.lbNotUtf8 || l.liPartLength != 0) {
        lsWhy = kNotUtf8;  // a character cut short by the line's end too
    } else if (!l.lbWord) {
        l = Line_State();
        return;
    } else if (l.lbUntyped) {
        lsWhy = Untyped_Why(l.liUntyped);
    } else if (l.liChars > WORD_MAX_CHARS) {
        lsWhy = Too_Long_Why(l.liChars);
    } else {
        msList.lsTexts.push_back(l.lsText);
        l = Line_State();
        return;
    }
    l = Line_State();
    ++msList.liBadLines;
    if (static_cast<int>(msList.lsErrors.size()) < WORD_LIST_ERRORS_MAX) {
        msList.lsErrors.push_back({miLine, lsWhy});
    }
}

Word_List Word_List_From_Text(const std::string& lsText) {
    Word_List_Reader lsReader;
    lsReader.Bytes(lsText.data(), lsText.size());
    lsReader.End();
    return lsReader.List();
}
