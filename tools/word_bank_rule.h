// The rule that makes RUMPO's word bank out of two dictionaries, apart from
// the reading of their files (make-word-bank.cpp), so that a test can hold
// single entries against it.
//
// The words and their ranking come from ChaSen's IPA dictionary (Debian's
// ipadic-common), whose cost of an entry is -log P(word | part of speech)
// as its corpus counted it: a frequency, where 3999 marks a word the corpus
// never saw. It holds many words no learner meets (ア式蹴球, 四段 verbs of
// the classical language), so an entry only counts when JUMAN's basic
// vocabulary (Debian's juman-dic, ContentW.dic) has the same surface with
// the same reading: the words an ordinary reader knows.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One line of ChaSen's dictionary, all UTF-8:
//   (品詞 (動詞 自立)) ((見出し語 (言う 365)) (読み イウ) (発音 イウ) (活用型 五段・ワ行促音便) )
struct Chasen_Entry {
    std::string lsPos;          // 動詞
    std::string lsPosDetail;    // 自立
    std::string lsSurface;      // 言う: a verb's or adjective's dictionary form
    long liCost = 0;            // 365
    std::string lsReading;      // イウ, katakana, perhaps with {A/B} groups
    std::string lsConjugation;  // 五段・ワ行促音便; empty for a word that does not conjugate
};

// The readings a dictionary's reading stands for: one, or one for each
// choice of its {A/B} groups ({イエ/ウチ} is イエ and ウチ; {ヒネ/ネジ}ル is
// ヒネル and ネジル), in the order written.
std::vector<std::string> Chasen_Readings(const std::string& lsReading);

// Reads one line; false (with the reason in lsWhy) for a line that is not
// such an entry.
bool Parse_Chasen_Line(const std::string& lsLine, Chasen_Entry& lsEntry, std::string& lsWhy);

// JUMAN's (surface, reading) pairs in hiragana, every spelling of an entry
// with its reading: (言う, いう), (云う, いう), (いう, いう).
using Juman_Words = std::set<std::pair<std::string, std::string>>;

// Adds the pairs of one line of ContentW.dic:
//   (動詞 ((読み いう)(見出し語 言う 云う 謂う いう)(活用型 子音動詞ワ行)...))
//   (名詞 (普通名詞 ((読み あい)(見出し語 愛 (あい 1.6))...)))
// (a spelling in parentheses carries a weight, which plays no part here).
// Lines that hold no entry (comments, blank lines) add nothing.
void Add_Juman_Line(const std::string& lsLine, Juman_Words& lsWords);

// Hiragana for the katakana ァ .. ヴ; anything else as it is.
std::string Hiragana_Of(const std::string& lsKatakana);

// Why lsEntry, with one reading, gives the bank no word: empty when it
// gives one. The reasons,
// one for each rule, checked in this order:
//   "part of speech"  not a noun 一般 or サ変接続, nor a verb or adjective 自立
//   "katakana"        a katakana character anywhere in the surface (loan words
//                     and their compounds: ブレンド米, マント狒々)
//   "classical"       a verb of the classical language: 四段, 上二, 下二, ラ変
//   "suru verb"       a verb of the サ変・−スル or −ズル classes (達する, 感ずる):
//                     the nouns that take する come in as サ変 nouns
//   "not -i"          an adjective whose dictionary form does not end in い
//   "untyped"         a reading with a character no key types
//   "one kana"        fewer than two kana (ざ, ず)
//   "too long"        more than 10 characters as the game counts them
//   "no cp932"        a surface the game's code page cannot show
//   "not in juman"    JUMAN's basic vocabulary lacks the surface with this reading
std::string Bank_Refusal(const Chasen_Entry& lsEntry, const Juman_Words& lsJuman);

// A word of the bank: the reading in hiragana, and its written form, the
// surface of its commonest entry.
struct Bank_Word {
    std::string lsReading;
    std::string lsWritten;
    long liCost = 0;
};

// The words of the entries the rule keeps, one a reading, at the lowest
// cost of its entries (its written form that entry's surface; at equal
// costs the surface first in UTF-8 byte order); ranked by cost, lower
// first, equal costs by the reading's UTF-8 bytes; the first liLimit.
class Bank_Ranking {
  public:
    explicit Bank_Ranking(const Juman_Words& lsJuman) : msJuman(lsJuman) {}
    // Takes each reading of the entry the rule keeps. Returns the refusal
    // of its first reading when none was taken, else empty.
    std::string Add(const Chasen_Entry& lsEntry);
    std::vector<Bank_Word> Ranked(size_t liLimit) const;

  private:
    const Juman_Words& msJuman;
    std::vector<Bank_Word> msWords;
};

// The bank's file: a heading of comment lines, then one word a line, its
// reading, a tab and its written form.
std::string Bank_Text(const std::vector<Bank_Word>& lsWords);
