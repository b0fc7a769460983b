/*
 * Turns lines of ChaSen's dictionary into a ranked word list, keeping a word only when it passes a
 * chain of tests that ends with a lookup among JUMAN's pairs. Parse_Chasen_Line fills an entry,
 * Bank_Ranking::Add splits its reading into alternatives and stores those Bank_Refusal accepts,
 * Ranked merges them by reading, and Bank_Text prints the result. The JUMAN pairs must be in the
 * set before the first Add, because an entry is judged once, against the set as it stands at that
 * moment. Text is handled as UTF-8, and readings are compared in hiragana.
 */
#include "tools/word_bank_rule.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "console/sjis.h"
#include "console/utf8.h"
#include "practice/word_list.h"

namespace {

// Both ends of each range are inclusive. This block also holds ・ and ー (U+30FC), so a surface with
// a long-vowel mark counts as katakana even when its other characters are hiragana.
constexpr char32_t kKatakanaFirst = 0x30A0;   // ゠, the katakana block to ヿ
constexpr char32_t kKatakanaLast = 0x30FF;
constexpr char32_t kHalfwidthFirst = 0xFF66;  // ｦ .. ﾟ
constexpr char32_t kHalfwidthLast = 0xFF9F;
constexpr char32_t kKatakanaExtFirst = 0x31F0;  // ㇰ .. ㇿ
constexpr char32_t kKatakanaExtLast = 0x31FF;
constexpr char32_t kHiraganaFirst = 0x3041;   // ぁ .. ゖ
constexpr char32_t kHiraganaLast = 0x3096;

// The text between lcOpen and the next ')' at or after liFrom; false when
// there is none.
bool Field(const std::string& lsLine, const char* lcOpen, std::string& lsValue, size_t liFrom = 0) {
    size_t liAt = lsLine.find(lcOpen, liFrom);
    if (liAt == std::string::npos) return false;
    liAt += std::char_traits<char>::length(lcOpen);
    size_t liEnd = lsLine.find(')', liAt);
    if (liEnd == std::string::npos) return false;
    // Stops at the first ')', so a value cannot itself contain one. lsValue is written only on
    // success; on failure the caller's old value stays.
    lsValue = lsLine.substr(liAt, liEnd - liAt);
    return true;
}

// Calls lEach for each code point until it returns false. The result is false both for such a stop
// and for malformed UTF-8, so a caller that negates it treats broken text as a match; empty text
// gives true.
template <typename Each>
bool For_Each_Char(const std::string& lsText, Each lEach) {
    size_t i = 0;
    while (i < lsText.size()) {
        long cp = Utf8_Next(lsText.data(), lsText.size(), i);
        if (cp < 0) return false;
        if (!lEach(static_cast<char32_t>(cp))) return false;
    }
    return true;
}

bool Has_Katakana(const std::string& lsText) {
    return !For_Each_Char(lsText, [](char32_t cp) {
        return !((cp >= kKatakanaFirst && cp <= kKatakanaLast) || (cp >= kHalfwidthFirst && cp <= kHalfwidthLast) ||
                 (cp >= kKatakanaExtFirst && cp <= kKatakanaExtLast));
    });
}

// Letters, as in ＤＮＡ or ＣＤ: read out letter by letter (でぃーえぬえい),
// which no player recognises as a word to type in kana.
bool Has_Latin(const std::string& lsText) {
    return !For_Each_Char(lsText, [](char32_t cp) {
        bool lbAscii = (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
        bool lbFull = (cp >= 0xFF21 && cp <= 0xFF3A) || (cp >= 0xFF41 && cp <= 0xFF5A);
        return !(lbAscii || lbFull);
    });
}

// Counts only ぁ .. ゖ: きゃ is two, since small kana count, but こー is one, since ー lies outside the
// range.
int Kana_Count(const std::string& lsHiragana) {
    int liCount = 0;
    For_Each_Char(lsHiragana, [&](char32_t cp) {
        if (cp >= kHiraganaFirst && cp <= kHiraganaLast) ++liCount;
        return true;
    });
    return liCount;
}

bool Cp932_Shows(const std::string& lsText) {
    return For_Each_Char(lsText, [](char32_t cp) { return sjis_detail::Cp932_Encode(static_cast<long>(cp)) >= 0; });
}

bool Starts_With(const std::string& lsText, const char* lcPrefix) {
    return lsText.compare(0, std::char_traits<char>::length(lcPrefix), lcPrefix) == 0;
}

bool Ends_With(const std::string& lsText, const std::string& lsSuffix) {
    // The size test must come first: the sizes are unsigned, so subtracting a longer suffix would
    // wrap around to a huge position.
    return lsText.size() >= lsSuffix.size() &&
           lsText.compare(lsText.size() - lsSuffix.size(), lsSuffix.size(), lsSuffix) == 0;
}

// The conjugations of the classical language, which ChaSen's dictionary
// keeps for the old texts of its corpus: 四段・ハ行 (思ふ), 上二, 下二 (得),
// ラ変 (有り).
bool Classical(const std::string& lsConjugation) {
    // 四段, 上二 and 下二 are matched as prefixes because a row may follow them, as in 四段・ハ行; ラ変 must be
    // the whole name.
    return Starts_With(lsConjugation, "四段") || Starts_With(lsConjugation, "上二") ||
           Starts_With(lsConjugation, "下二") || lsConjugation == "ラ変" ||
           lsConjugation.find("文語") != std::string::npos;
}

}  // namespace

bool Parse_Chasen_Line(const std::string& lsLine, Chasen_Entry& lsEntry, std::string& lsWhy) {
    // Clears what an earlier line left, so an entry can be reused from line to line. After a
    // failure it may be partly filled, so its fields count only when the result is true.
    lsEntry = Chasen_Entry{};
    std::string lsPos;
    if (!Field(lsLine, "(品詞 (", lsPos)) {
        lsWhy = "no part of speech";
        return false;
    }
    size_t liSpace = lsPos.find(' ');
    lsEntry.lsPos = lsPos.substr(0, liSpace);
    if (liSpace != std::string::npos) lsEntry.lsPosDetail = lsPos.substr(liSpace + 1);
    std::string lsHead;
    if (!Field(lsLine, "(見出し語 (", lsHead)) {
        lsWhy = "no headword";
        return false;
    }
    // "言う 365": the surface, then its cost.
    size_t liCostAt = lsHead.rfind(' ');
    if (liCostAt == std::string::npos || liCostAt == 0) {
        lsWhy = "a headword without its cost";
        return false;
    }
    lsEntry.lsSurface = lsHead.substr(0, liCostAt);
    std::string lsCost = lsHead.substr(liCostAt + 1);
    char* lpEnd = nullptr;
    lsEntry.liCost = std::strtol(lsCost.c_str(), &lpEnd, 10);
    // strtol stops at the first character it cannot use, so 365x leaves lpEnd on the x and is
    // turned down. An empty string leaves lpEnd on the terminator, which is why it needs its own
    // test.
    if (lsCost.empty() || *lpEnd != '\0') {
        lsWhy = "a cost that is no number";
        return false;
    }
    if (!Field(lsLine, "(読み ", lsEntry.lsReading) || lsEntry.lsReading.empty()) {
        lsWhy = "no reading";
        return false;
    }
    // The result is ignored on purpose: a noun has no conjugation, and the field then stays empty
    // from the reset above.
    Field(lsLine, "(活用型 ", lsEntry.lsConjugation);
    return true;
}

void Add_Juman_Line(const std::string& lsLine, Juman_Words& lsWords) {
    std::string lsReading;
    if (!Field(lsLine, "(読み ", lsReading) || lsReading.empty()) return;
    const char kHead[] = "(見出し語 ";
    size_t i = lsLine.find(kHead);
    if (i == std::string::npos) return;
    // sizeof counts the bytes of the UTF-8 literal and its terminating zero, hence the minus one.
    i += sizeof kHead - 1;
    // Spellings up to the list's ')': a plain one ends at a space, one in
    // parentheses ("(あい 1.6)") at the space before its weight.
    while (i < lsLine.size() && lsLine[i] != ')') {
        if (lsLine[i] == ' ') {
            ++i;
            continue;
        }
        bool lbWeighted = lsLine[i] == '(';
        if (lbWeighted) ++i;
        size_t liEnd = lsLine.find_first_of(" )", i);
        if (liEnd == std::string::npos) return;
        if (liEnd > i) lsWords.insert({lsLine.substr(i, liEnd - i), lsReading});
        i = liEnd;
        // Skips the weight and its ')'. Otherwise that ')' would end the loop as if it closed the
        // list: in 愛 (あい 1.6) 云, the last spelling would be lost.
        if (lbWeighted) {
            i = lsLine.find(')', i);
            if (i == std::string::npos) return;
            ++i;
        }
    }
}

std::string Hiragana_Of(const std::string& lsKatakana) {
    std::string lsOut;
    size_t i = 0;
    while (i < lsKatakana.size()) {
        long cp = Utf8_Next(lsKatakana.data(), lsKatakana.size(), i);
        if (cp < 0) {
            // A byte that does not decode is copied unchanged, and stepping past it keeps the loop
            // moving.
            lsOut += lsKatakana[i++];
            continue;
        }
        // The two blocks run in parallel 0x60 apart: イ U+30A4 becomes い U+3044. ー, ヵ and ヶ lie
        // above the range and stay as they are.
        if (cp >= 0x30A1 && cp <= 0x30F4) cp -= 0x60;  // ァ .. ヴ are ぁ .. ゔ
        char lcBytes[kUtf8Max];
        lsOut.append(lcBytes, Utf8_Encode(static_cast<char32_t>(cp), lcBytes));
    }
    return lsOut;
}

// The first failing test names the refusal, so reordering the tests changes the reported reasons.
// The entry must carry a single reading; Add expands the {A/B} groups beforehand.
std::string Bank_Refusal(const Chasen_Entry& e, const Juman_Words& lsJuman) {
    bool lbNoun = e.lsPos == "名詞" && (e.lsPosDetail == "一般" || e.lsPosDetail == "サ変接続");
    bool lbVerb = e.lsPos == "動詞" && e.lsPosDetail == "自立";
    bool lbAdjective = e.lsPos == "形容詞" && e.lsPosDetail == "自立";
    if (!lbNoun && !lbVerb && !lbAdjective) return "part of speech";
    if (Has_Katakana(e.lsSurface)) return "katakana";
    if (Has_Latin(e.lsSurface)) return "letters";
    if (!lbNoun && Classical(e.lsConjugation)) return "classical";
    if (lbVerb && (e.lsConjugation == "サ変・−スル" || e.lsConjugation == "サ変・−ズル")) return "suru verb";
    if (lbAdjective && !Ends_With(e.lsSurface, "い")) return "not -i";
    std::string lsReading = Hiragana_Of(e.lsReading);
    // Character by character, so that a reading too long is told apart from
    // one with a character no key types.
    int liChars = 0;
    // liChars adds up what Word_To_Text returns for each character, which is the figure held
    // against WORD_MAX_CHARS, not the kana count. The walk ends at the first result that is not
    // positive; the sum is then incomplete, but "untyped" is returned before it is read.
    bool lbTyped = For_Each_Char(lsReading, [&](char32_t cp) {
        char lcBytes[kUtf8Max];
        std::string lsText;
        std::string lsWhy;
        int n = Word_To_Text(std::string(lcBytes, Utf8_Encode(cp, lcBytes)), lsText, lsWhy);
        liChars += n;
        return n > 0;
    });
    if (!lbTyped) return "untyped";
    // An empty reading also ends here: with no character to fail, it passes the test above with a
    // count of zero.
    if (Kana_Count(lsReading) < 2) return "one kana";
    if (liChars > WORD_MAX_CHARS) return "too long";
    if (!Cp932_Shows(e.lsSurface)) return "no cp932";
    if (lsJuman.count({e.lsSurface, lsReading}) == 0) return "not in juman";
    return "";
}

std::vector<std::string> Chasen_Readings(const std::string& lsReading) {
    // Starts with one empty reading to extend. Each group multiplies the list by its choices:
    // {A/B}C{D/E} grows from A, B to ACD, ACE, BCD, BCE.
    std::vector<std::string> lsReadings = {""};
    size_t i = 0;
    while (i < lsReading.size()) {
        size_t liOpen = lsReading.find('{', i);
        size_t liClose = liOpen == std::string::npos ? std::string::npos : lsReading.find('}', liOpen);
        // With no complete group left, the rest is appended to every reading as it stands,
        // including a '{' that is never closed.
        if (liClose == std::string::npos) {
            for (std::string& r : lsReadings) r += lsReading.substr(i);
            break;
        }
        std::string lsPlain = lsReading.substr(i, liOpen - i);
        std::vector<std::string> lsChoices;
        size_t liFrom = liOpen + 1;
        while (true) {
            size_t liBar = lsReading.find('/', liFrom);
            // A '/' beyond the closing brace belongs to later text, so the choice ends at the
            // brace. An empty group {} still yields one empty choice, which keeps the list from
            // becoming empty.
            if (liBar == std::string::npos || liBar > liClose) liBar = liClose;
            lsChoices.push_back(lsReading.substr(liFrom, liBar - liFrom));
            if (liBar == liClose) break;
            liFrom = liBar + 1;
        }
        std::vector<std::string> lsLonger;
        for (const std::string& r : lsReadings) {
            for (const std::string& c : lsChoices) {
                std::string lsOne = r + lsPlain + c;
                // {イ/イ}フ: one reading, not two.
                if (std::find(lsLonger.begin(), lsLonger.end(), lsOne) == lsLonger.end()) lsLonger.push_back(lsOne);
            }
        }
        lsReadings = lsLonger;
        i = liClose + 1;
    }
    return lsReadings;
}

// Judges each alternative on its own, so one entry may add several words. A refused alternative
// goes unreported once another is taken. The same reading may be stored many times here; Ranked
// sorts that out.
std::string Bank_Ranking::Add(const Chasen_Entry& lsEntry) {
    std::string lsFirstRefusal;
    bool lbTaken = false;
    for (const std::string& lsReading : Chasen_Readings(lsEntry.lsReading)) {
        Chasen_Entry lsOne = lsEntry;
        lsOne.lsReading = lsReading;
        std::string lsRefusal = Bank_Refusal(lsOne, msJuman);
        if (lsRefusal.empty()) {
            msWords.push_back({Hiragana_Of(lsReading), lsEntry.lsSurface, lsEntry.liCost});
            lbTaken = true;
        } else if (lsFirstRefusal.empty()) {
            lsFirstRefusal = lsRefusal;
        }
    }
    return lbTaken ? "" : lsFirstRefusal;
}

std::vector<Bank_Word> Bank_Ranking::Ranked(size_t liLimit) const {
    // Each reading's commonest entry: by cost, then by surface.
    std::map<std::string, Bank_Word> lsBest;
    for (const Bank_Word& w : msWords) {
        auto it = lsBest.find(w.lsReading);
        if (it == lsBest.end()) {
            lsBest.emplace(w.lsReading, w);
        } else if (w.liCost < it->second.liCost ||
                   (w.liCost == it->second.liCost && w.lsWritten < it->second.lsWritten)) {
            it->second = w;
        }
    }
    std::vector<Bank_Word> lsRanked;
    for (const auto& lsPair : lsBest) lsRanked.push_back(lsPair.second);
    std::stable_sort(lsRanked.begin(), lsRanked.end(),
                     [](const Bank_Word& a, const Bank_Word& b) { return a.liCost < b.liCost; });
    // Cut only after merging and sorting, so duplicates use up no places. A limit above the number
    // of words returns them all.
    if (lsRanked.size() > liLimit) lsRanked.resize(liLimit);
    return lsRanked;
}

// Keeps the order it is given and takes the count in the heading from the list, so the heading's
// "Most common first" holds only for a list that comes from Ranked.
std::string Bank_Text(const std::vector<Bank_Word>& lsWords) {
    std::string lsText =
        "# RUMPO's word bank: the " + std::to_string(lsWords.size()) +
        " most common words of ChaSen's IPA dictionary\n"
        "# (ipadic; its licence: practice/bank/COPYING.ipadic) that JUMAN's basic\n"
        "# vocabulary (juman-dic; its licence: practice/bank/COPYING.juman) has too,\n"
        "# by the rule of tools/word_bank_rule.h; tools/make-word-bank.cpp printed it.\n"
        "# A line: the reading, a tab, the written form. Most common first.\n"
        "# Made, not written: run the tool again instead of editing it.\n";
    for (const Bank_Word& w : lsWords) lsText += w.lsReading + "\t" + w.lsWritten + "\n";
    return lsText;
}
