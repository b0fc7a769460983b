#include "practice/word_list.h"

#include <cstdio>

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

}  // namespace

int Word_To_Text(const std::string& lsWord, std::string& lsText, std::string& lsWhy) {
    lsText.clear();
    size_t i = 0;
    int liChars = 0;
    while (i < lsWord.size()) {
        long liCode = Utf8_Next(lsWord.data(), lsWord.size(), i);
        if (liCode < 0) {
            lsWhy = "bytes that are not UTF-8";
            return -1;
        }
        char32_t cp = static_cast<char32_t>(liCode);
        char32_t liAsTyped = cp;
        if (cp >= kKatakanaSmallA && cp <= kKatakanaVu) cp -= kKatakanaOffset;
        bool lbTyped = true;
        if (cp == kLongVowel) {
            lsText += kSjisLongVowel;
        } else if (cp == kVoicedMark || cp == kCombiningVoiced) {
            lsText += kSjisVoiced;
        } else if (cp == kSemiVoicedMark || cp == kCombiningSemiVoiced) {
            lsText += kSjisSemiVoiced;
        } else if (cp == kHiraganaVu) {
            lbTyped = Append_Plain(0x3046, lsText);  // う
            lsText += kSjisVoiced;
        } else if (Is_Voiced(cp)) {
            lbTyped = Append_Plain(cp - 1, lsText);
            lsText += kSjisVoiced;
        } else if (Is_Semi_Voiced(cp)) {
            lbTyped = Append_Plain(cp - 2, lsText);
            lsText += kSjisSemiVoiced;
        } else {
            lbTyped = Append_Plain(cp, lsText);
        }
        if (!lbTyped) {
            char lcUtf8[kUtf8Max + 1] = {};
            Utf8_Encode(liAsTyped, lcUtf8);
            lsWhy = std::string("no key types ") + lcUtf8 + " (" + Code_Name(liAsTyped) + ")";
            return -1;
        }
        liChars = static_cast<int>(lsText.size() / 2);
    }
    if (liChars == 0) {
        lsWhy = "an empty word";
        return -1;
    }
    if (liChars > WORD_MAX_CHARS) {
        lsWhy = std::to_string(liChars) + " characters, more than the line's " +
                std::to_string(WORD_MAX_CHARS);
        return -1;
    }
    return liChars;
}

std::string Word_List_Line_Word(const std::string& lsLine) {
    std::string lsWord = lsLine.substr(0, lsLine.find('#'));
    auto Blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    size_t liEnd = lsWord.size();
    while (liEnd > 0 && Blank(lsWord[liEnd - 1])) --liEnd;
    size_t liStart = 0;
    while (liStart < liEnd && Blank(lsWord[liStart])) ++liStart;
    return lsWord.substr(liStart, liEnd - liStart);
}

void Word_List_Reader::Line(const std::string& lsLine) {
    ++miLine;
    std::string lsWhy;
    // The comment too must be UTF-8: a file in another encoding is told
    // where it starts, not only where a word happens to be cut.
    std::string lsText;
    std::string lsWord = Word_List_Line_Word(lsLine);
    size_t i = 0;
    while (i < lsLine.size()) {
        if (Utf8_Next(lsLine.data(), lsLine.size(), i) < 0) {
            lsWhy = "bytes that are not UTF-8";
            break;
        }
    }
    if (lsWhy.empty()) {
        if (lsWord.empty()) return;
        if (Word_To_Text(lsWord, lsText, lsWhy) > 0) {
            msList.lsTexts.push_back(lsText);
            return;
        }
    }
    ++msList.liBadLines;
    if (static_cast<int>(msList.lsErrors.size()) < WORD_LIST_ERRORS_MAX) {
        msList.lsErrors.push_back({miLine, lsWhy});
    }
}

Word_List Word_List_From_Text(const std::string& lsText) {
    Word_List_Reader lsReader;
    size_t liStart = 0;
    while (liStart < lsText.size()) {
        size_t liEnd = lsText.find('\n', liStart);
        if (liEnd == std::string::npos) liEnd = lsText.size();
        lsReader.Line(lsText.substr(liStart, liEnd - liStart));
        liStart = liEnd + 1;
    }
    return lsReader.List();
}
