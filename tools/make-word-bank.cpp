// Prints RUMPO's word bank, practice/bank/words.txt, from the CSV files of
// the Japanese dictionary mecab-ipadic (Debian's package mecab-ipadic puts
// them in /usr/share/mecab/dic/ipadic, in EUC-JP):
//
//   build/make-word-bank /usr/share/mecab/dic/ipadic > practice/bank/words.txt
//
// The rule, so that the same dictionary always gives the same bank:
//   1. The entries of Noun.csv whose parts of speech are 名詞,一般, of
//      Noun.verbal.csv with 名詞,サ変接続, and of Verb.csv and Adj.csv with
//      動詞,自立 or 形容詞,自立 whose surface is their base form (the
//      dictionary form). Proper nouns (名詞,固有名詞) are not taken.
//   2. Entries whose surface is written in katakana alone are left out:
//      loan words, which look wrong in hiragana.
//   3. The reading (読み, the twelfth field; not the pronunciation, the
//      thirteenth, which writes ヨーサイ for ヨウサイ) in hiragana; a reading
//      whose characters the keypad cannot all type, or that is not 2 to 10
//      characters as the game counts them (が is か゛, two), is left out.
//   4. Each reading once, at the lowest cost of its entries; ranked by cost
//      (lower is more common), ties by the reading's UTF-8 bytes.
//   5. The first 10,000 (--limit N for another number).
// A line of the bank is one reading in UTF-8 hiragana, voiced kana as one
// character, the way a player's own --words list is written.
//
// The bank is checked in; CI runs this again on Debian's package and
// compares, so the data is never edited by hand.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/utf8.h"
#include "practice/word_list.h"

namespace {

// The fields of a line of the dictionary, counted from 0.
constexpr size_t kSurface = 0;
constexpr size_t kCost = 3;
constexpr size_t kPos = 4;
constexpr size_t kPosDetail = 5;
constexpr size_t kBaseForm = 10;
constexpr size_t kReading = 11;
constexpr size_t kFields = 13;

struct Source {
    const char* lcFile;
    const char* lcPos;
    const char* lcDetail;
    bool lbBaseFormOnly;
};

constexpr Source kSources[] = {
    {"Noun.csv", "名詞", "一般", false},
    {"Noun.verbal.csv", "名詞", "サ変接続", false},
    {"Verb.csv", "動詞", "自立", true},
    {"Adj.csv", "形容詞", "自立", true},
};

[[noreturn]] void Fail(const std::string& lsWhat) {
    std::fprintf(stderr, "make-word-bank: %s\n", lsWhat.c_str());
    std::exit(1);
}

std::string From_Euc_Jp(const std::string& lsBytes, const std::string& lsPath) {
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) Fail("iconv has no EUC-JP");
    std::string lsOut(lsBytes.size() * 2 + 16, '\0');
    char* lpIn = const_cast<char*>(lsBytes.data());
    size_t liInLeft = lsBytes.size();
    char* lpOut = &lsOut[0];
    size_t liOutLeft = lsOut.size();
    if (iconv(cd, &lpIn, &liInLeft, &lpOut, &liOutLeft) == static_cast<size_t>(-1)) {
        Fail(lsPath + ": not EUC-JP at byte " + std::to_string(lsBytes.size() - liInLeft) + ": " +
             std::strerror(errno));
    }
    iconv_close(cd);
    lsOut.resize(lsOut.size() - liOutLeft);
    return lsOut;
}

std::vector<std::string> Fields(const std::string& lsLine) {
    std::vector<std::string> lsFields;
    std::stringstream lsIn(lsLine);
    std::string lsField;
    while (std::getline(lsIn, lsField, ',')) lsFields.push_back(lsField);
    return lsFields;
}

bool Katakana_Only(const std::string& lsText) {
    size_t i = 0;
    while (i < lsText.size()) {
        long cp = Utf8_Next(lsText.data(), lsText.size(), i);
        if (cp < 0x30A1 || cp > 0x30FC) return false;  // ァ .. ー, ・ included
    }
    return !lsText.empty();
}

// The hiragana of a katakana reading: ァ .. ヴ are ぁ .. ゔ, 0x60 below;
// ー and anything else stay as they are (and are then typed or refused).
std::string To_Hiragana(const std::string& lsText) {
    std::string lsOut;
    size_t i = 0;
    while (i < lsText.size()) {
        long cp = Utf8_Next(lsText.data(), lsText.size(), i);
        if (cp < 0) return "";
        if (cp >= 0x30A1 && cp <= 0x30F4) cp -= 0x60;
        char lcBytes[kUtf8Max];
        lsOut.append(lcBytes, Utf8_Encode(static_cast<char32_t>(cp), lcBytes));
    }
    return lsOut;
}

}  // namespace

int main(int argc, char** argv) {
    long liLimit = 10000;
    std::string lsDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc) {
            liLimit = std::strtol(argv[++i], nullptr, 10);
        } else if (lsDir.empty() && argv[i][0] != '-') {
            lsDir = argv[i];
        } else {
            Fail("usage: make-word-bank [--limit N] IPADIC_DIR");
        }
    }
    if (lsDir.empty() || liLimit <= 0) Fail("usage: make-word-bank [--limit N] IPADIC_DIR");

    std::map<std::string, long> lsLowestCost;
    for (const Source& lsSource : kSources) {
        std::string lsPath = lsDir + "/" + lsSource.lcFile;
        std::ifstream lsFile(lsPath, std::ios::binary);
        if (!lsFile) Fail(lsPath + ": " + std::strerror(errno));
        std::stringstream lsBytes;
        lsBytes << lsFile.rdbuf();
        std::stringstream lsText(From_Euc_Jp(lsBytes.str(), lsPath));
        std::string lsLine;
        long liLine = 0;
        while (std::getline(lsText, lsLine)) {
            ++liLine;
            if (!lsLine.empty() && lsLine.back() == '\r') lsLine.pop_back();
            if (lsLine.empty()) continue;
            std::vector<std::string> f = Fields(lsLine);
            if (f.size() < kFields) {
                Fail(lsPath + ":" + std::to_string(liLine) + ": fewer than 13 fields");
            }
            if (f[kPos] != lsSource.lcPos || f[kPosDetail] != lsSource.lcDetail) continue;
            if (lsSource.lbBaseFormOnly && f[kSurface] != f[kBaseForm]) continue;
            if (Katakana_Only(f[kSurface])) continue;
            std::string lsReading = To_Hiragana(f[kReading]);
            std::string lsTyped;
            std::string lsWhy;
            int liChars = Word_To_Text(lsReading, lsTyped, lsWhy);
            if (liChars < 2) continue;
            char* lpEnd = nullptr;
            long liCost = std::strtol(f[kCost].c_str(), &lpEnd, 10);
            if (f[kCost].empty() || *lpEnd != '\0') {
                Fail(lsPath + ":" + std::to_string(liLine) + ": a cost that is no number");
            }
            auto it = lsLowestCost.find(lsReading);
            if (it == lsLowestCost.end() || liCost < it->second) lsLowestCost[lsReading] = liCost;
        }
    }

    std::vector<std::pair<long, std::string>> lsRanked;
    for (const auto& [lsReading, liCost] : lsLowestCost) lsRanked.push_back({liCost, lsReading});
    std::sort(lsRanked.begin(), lsRanked.end());
    if (static_cast<long>(lsRanked.size()) > liLimit) lsRanked.resize(static_cast<size_t>(liLimit));

    std::printf("# RUMPO's word bank: the readings of the %ld most common words of the\n",
                static_cast<long>(lsRanked.size()));
    std::printf("# Japanese dictionary mecab-ipadic (its licence: practice/bank/COPYING.mecab-ipadic),\n");
    std::printf("# by the rule of tools/make-word-bank.cpp, which printed this file.\n");
    std::printf("# Made, not written: run the tool again instead of editing it.\n");
    for (const auto& lsEntry : lsRanked) std::printf("%s\n", lsEntry.second.c_str());
    return 0;
}
