// Prints RUMPO's word bank, practice/bank/words.txt, from ChaSen's IPA
// dictionary (Debian's package ipadic-common, /usr/share/chasen/ipadic)
// and JUMAN's basic vocabulary (Debian's juman-dic,
// /usr/share/juman/dic/ContentW.dic):
//
//   build/make-word-bank /usr/share/chasen/ipadic
//       /usr/share/juman/dic/ContentW.dic > practice/bank/words.txt
//   (one command line)
//
// The rule, so that the same dictionaries always give the same bank, is
// tools/word_bank_rule.h's: the nouns, verbs and adjectives of Noun.dic,
// Noun.verbal.dic, Verb.dic and Adj.dic that JUMAN has with the same
// spelling and reading, each reading once at its commonest entry, ranked
// by ChaSen's cost; the first 10,000 (--limit N for another number).
// A line of the bank is a reading in UTF-8 hiragana, voiced kana as one
// character (the way a player's own --words list is written), a tab, and
// the word's written form.
//
// The dictionaries come in UTF-8 from Debian and in EUC-JP from their
// authors; a file that is not UTF-8 is read as EUC-JP through iconv.
//
// The bank is checked in; CI runs this again on Debian's packages and
// compares, so the data is never edited by hand.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/utf8.h"
#include "tools/word_bank_rule.h"

namespace {

constexpr const char* kChasenFiles[] = {"Noun.dic", "Noun.verbal.dic", "Verb.dic", "Adj.dic"};

[[noreturn]] void Fail(const std::string& lsWhat) {
    std::fprintf(stderr, "make-word-bank: %s\n", lsWhat.c_str());
    std::exit(1);
}

bool Is_Utf8(const std::string& lsBytes) {
    size_t i = 0;
    while (i < lsBytes.size()) {
        if (Utf8_Next(lsBytes.data(), lsBytes.size(), i) < 0) return false;
    }
    return true;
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
        Fail(lsPath + ": neither UTF-8 nor EUC-JP at byte " + std::to_string(lsBytes.size() - liInLeft) +
             ": " + std::strerror(errno));
    }
    iconv_close(cd);
    lsOut.resize(lsOut.size() - liOutLeft);
    return lsOut;
}

// The file's lines in UTF-8, without their line ends.
std::vector<std::string> Lines_Of(const std::string& lsPath) {
    std::ifstream lsFile(lsPath, std::ios::binary);
    if (!lsFile) Fail(lsPath + ": " + std::strerror(errno));
    std::stringstream lsBytes;
    lsBytes << lsFile.rdbuf();
    std::string lsText = lsBytes.str();
    if (!Is_Utf8(lsText)) lsText = From_Euc_Jp(lsText, lsPath);
    std::vector<std::string> lsLines;
    std::stringstream lsIn(lsText);
    std::string lsLine;
    while (std::getline(lsIn, lsLine)) {
        if (!lsLine.empty() && lsLine.back() == '\r') lsLine.pop_back();
        lsLines.push_back(lsLine);
    }
    return lsLines;
}

const char kUsage[] = "usage: make-word-bank [--limit N] CHASEN_IPADIC_DIR JUMAN_CONTENTW_DIC";

}  // namespace

int main(int argc, char** argv) {
    long liLimit = 10000;
    std::vector<std::string> lsPaths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc) {
            liLimit = std::strtol(argv[++i], nullptr, 10);
        } else if (argv[i][0] != '-') {
            lsPaths.push_back(argv[i]);
        } else {
            Fail(kUsage);
        }
    }
    if (lsPaths.size() != 2 || liLimit <= 0) Fail(kUsage);

    Juman_Words lsJuman;
    for (const std::string& lsLine : Lines_Of(lsPaths[1])) Add_Juman_Line(lsLine, lsJuman);
    if (lsJuman.empty()) Fail(lsPaths[1] + ": no entries");

    Bank_Ranking lsRanking(lsJuman);
    for (const char* lcFile : kChasenFiles) {
        std::string lsPath = lsPaths[0] + "/" + lcFile;
        long liLine = 0;
        for (const std::string& lsLine : Lines_Of(lsPath)) {
            ++liLine;
            if (lsLine.empty() || lsLine[0] == ';') continue;
            Chasen_Entry lsEntry;
            std::string lsWhy;
            if (!Parse_Chasen_Line(lsLine, lsEntry, lsWhy)) {
                Fail(lsPath + ":" + std::to_string(liLine) + ": " + lsWhy);
            }
            lsRanking.Add(lsEntry);
        }
    }
    std::string lsText = Bank_Text(lsRanking.Ranked(static_cast<size_t>(liLimit)));
    std::fwrite(lsText.data(), 1, lsText.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
