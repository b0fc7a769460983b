// The word bank's rule on single entries of the two dictionaries, most of
// them the dictionaries' own lines: which it keeps, and for which rule it
// drops the others.
#include "tools/word_bank_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lines of JUMAN's ContentW.dic, as Debian ships them.
const char* const kJumanLines[] = {
    "; 2011/11/29 domain:ver1.0 category:ver1.0",
    "",
    "(動詞 ((読み いう)(見出し語 言う 云う 謂う いう)(活用型 子音動詞ワ行)(意味情報 \"代表表記:言う/いう 補文ト\")))",
    "(動詞 ((読み いく)(見出し語 行く いく)(活用型 子音動詞カ行促音便形)(意味情報 \"代表表記:行く/いく\")))",
    "(動詞 ((読み かう)(見出し語 買う かう)(活用型 子音動詞ワ行)(意味情報 \"代表表記:買う/かう\")))",
    "(名詞 (普通名詞 ((読み いえ)(見出し語 家 (いえ 1.6))(意味情報 \"代表表記:家/いえ 漢字読み:訓\"))))",
    "(名詞 (普通名詞 ((読み えき)(見出し語 駅 (えき 1.6))(意味情報 \"代表表記:駅/えき 漢字読み:音\"))))",
    "(名詞 (普通名詞 ((読み かお)(見出し語 顔 カオ (かお 1.6))(意味情報 \"代表表記:顔/かお 漢字読み:訓\"))))",
    "(名詞 (普通名詞 ((読み ざ)(見出し語 座 (ざ 3.0))(意味情報 \"代表表記:座/ざ 漢字読み:音\"))))",
    "(動詞 ((読み たっする)(見出し語 達する たっする)(活用型 サ変動詞)(意味情報 \"代表表記:達する/たっする\")))",
    "(名詞 (サ変名詞 ((読み べんきょう)(見出し語 勉強 (べんきょう 1.6))(意味情報 \"代表表記:勉強/べんきょう\"))))",
    "(形容詞 ((読み たかい)(見出し語 高い たかい)(活用型 イ形容詞アウオ段)(意味情報 \"代表表記:高い/たかい\")))",
    "(形容詞 ((読み あいまいだ)(見出し語 曖昧だ (曖まいだ 1.6) (あいまいだ 1.6))(活用型 ナ形容詞)(意味情報 \"代表表記:曖昧だ/あいまいだ\")))",
    "(動詞 ((読み うかがう)(見出し語 伺う うかがう)(活用型 子音動詞ワ行)(意味情報 \"代表表記:伺う/うかがう\")))",
    // Made for the rules that no line of the real pair reaches on its own.
    "(名詞 (普通名詞 ((読み ゐど)(見出し語 井戸)(意味情報 \"\"))))",
    "(名詞 (普通名詞 ((読み こくさいれんごうあんぜんほしょうりじかい)(見出し語 安保理)(意味情報 \"\"))))",
    "(名詞 (普通名詞 ((読み よしや)(見出し語 \xF0\xA0\xAE\xB7野家)(意味情報 \"\"))))",
    "(名詞 (普通名詞 ((読み すまい)(見出し語 住まい)(意味情報 \"\"))))",
    "(形容詞 ((読み よし)(見出し語 良し)(活用型 イ形容詞アウオ段)(意味情報 \"\")))",
    "(名詞 (普通名詞 ((読み がっこう)(見出し語 学校)(意味情報 \"\"))))",
};

// Each call builds a new word set from the table above, so a test can't disturb the set of
// another. The tests share the table, though: a pair added for one case can turn an expected "not
// in juman" of another into a word that is taken.
Juman_Words Juman() {
    Juman_Words lsWords;
    // The comment line and the empty line at the head of the table go through the same call as the
    // entries. It has to pass over them without storing a pair, which the ";" case of the first
    // test checks.
    for (const char* lcLine : kJumanLines) Add_Juman_Line(lcLine, lsWords);
    return lsWords;
}

// One line gives as many pairs as it has spellings, each joined to the line's single reading. The
// line of 顔 yields 顔, カオ and かお, all with かお. A spelling may stand bare or in parentheses with a
// weight, as (かお 1.6), and the weight must not become part of the pair.
TEST(WordBankRule, JumanGivesEverySpellingWithItsReading) {
    Juman_Words w = Juman();
    const std::pair<const char*, const char*> kIn[] = {
        {"言う", "いう"}, {"云う", "いう"}, {"謂う", "いう"}, {"いう", "いう"}, {"家", "いえ"},
        {"いえ", "いえ"}, {"顔", "かお"},  {"カオ", "かお"}, {"かお", "かお"}, {"曖昧だ", "あいまいだ"},
        {"曖まいだ", "あいまいだ"}, {"あいまいだ", "あいまいだ"},
    };
    for (const auto& p : kIn) EXPECT_EQ(w.count({p.first, p.second}), 1u) << p.first;
    // Neither a weight, nor a field, nor a comment, nor a reading with a
    // spelling of another.
    const std::pair<const char*, const char*> kOut[] = {
        {"1.6", "いえ"}, {"(いえ", "いえ"}, {"子音動詞ワ行", "いう"}, {"言う", "いく"}, {";", "2011/11/29"},
    };
    // The pair 言う with いく matters most here: both halves occur in the table, but on different
    // lines. It would be found if spellings and readings were kept apart instead of as pairs, and
    // the bank could then take a word with a wrong reading.
    for (const auto& p : kOut) EXPECT_EQ(w.count({p.first, p.second}), 0u) << p.first;
}

// Braces hold alternatives divided by slashes, and the text around them belongs to each
// alternative: {ヒネ/ネジ}ル becomes ヒネル and ネジル. Two groups multiply, so ア{カ/キ}{イ/ウ} gives four
// readings. Equal alternatives collapse, so {イ/イ}フ gives イフ once.
TEST(WordBankRule, ChasenReadingsSpellOutTheirChoices) {
    const struct {
        const char* reading;
        std::vector<std::string> readings;
    } kCases[] = {
        {"イウ", {"イウ"}},
        {"{イエ/ウチ}", {"イエ", "ウチ"}},
        {"{ヒネ/ネジ}ル", {"ヒネル", "ネジル"}},
        {"{イ/イ}フ", {"イフ"}},
        {"ア{カ/キ}{イ/ウ}", {"アカイ", "アカウ", "アキイ", "アキウ"}},
        {"{ア/イ/ウ}", {"ア", "イ", "ウ"}},
    };
    // The vectors are compared element by element, so the order counts too: alternatives come as
    // written, and the last group changes fastest, アカイ and アカウ before アキイ.
    for (const auto& c : kCases) EXPECT_EQ(Chasen_Readings(c.reading), c.readings) << c.reading;
}

// A line of ChaSen's dictionary, each, and what the rule makes of it: the
// reading it takes, or why not.
TEST(WordBankRule, KeepsTheEverydayWordsAndDropsTheRest) {
    // Several lines break more than one rule, so the expected word also fixes the order of the
    // checks. 図 and 感ずる are missing from the JUMAN table, yet the answers are "one kana" and "suru
    // verb", so these rules come before the lookup. 得 with the reading ウ is "classical", so that
    // rule comes before the one on length. Moving a check in Add can change these answers even
    // when the same words are dropped.
    const struct {
        // The reading is taken from 読み and not from 発音: 勉強 is found under べんきょう although its
        // pronunciation is written ベンキョー, and the line of 安保理 has a mere x there.
        const char* line;
        const char* refusal;  // "" when taken
    } kCases[] = {
        // Everyday words, which a ranking of mecab-ipadic's costs left out.
        {"(品詞 (動詞 自立)) ((見出し語 (言う 365)) (読み イウ) (発音 イウ) (活用型 五段・ワ行促音便) )", ""},
        {"(品詞 (動詞 自立)) ((見出し語 (いう 122)) (読み イウ) (発音 イウ) (活用型 五段・ワ行促音便) )", ""},
        {"(品詞 (動詞 自立)) ((見出し語 (行く 91)) (読み イク) (発音 イク) (活用型 五段・カ行促音便) )", ""},
        {"(品詞 (動詞 自立)) ((見出し語 (買う 1736)) (読み カウ) (発音 カウ) (活用型 五段・ワ行促音便) )", ""},
        {"(品詞 (名詞 一般)) ((見出し語 (家 2231)) (読み {イエ/ウチ}) (発音 {イエ/ウチ}) )", ""},
        {"(品詞 (名詞 一般)) ((見出し語 (駅 2697)) (読み エキ) (発音 エキ) )", ""},
        {"(品詞 (名詞 一般)) ((見出し語 (顔 2192)) (読み カオ) (発音 カオ) )", ""},
        {"(品詞 (名詞 サ変接続)) ((見出し語 (勉強 2600)) (読み ベンキョウ) (発音 ベンキョー) )", ""},
        {"(品詞 (形容詞 自立)) ((見出し語 (高い 500)) (読み タカイ) (発音 タカイ) (活用型 形容詞・アウオ段) )", ""},
        // The odd words at the top of that ranking.
        {"(品詞 (名詞 一般)) ((見出し語 (ア式蹴球 3999)) (読み アシキシュウキュウ) (発音 アシキシューキュー) )",
         "katakana"},
        {"(品詞 (名詞 一般)) ((見出し語 (あ式蹴球 3999)) (読み アシキシュウキュウ) (発音 アシキシューキュー) )",
         "not in juman"},
        {"(品詞 (名詞 一般)) ((見出し語 (ジャガタラ芋 3999)) (読み ジャガタライモ) (発音 ジャガタライモ) )",
         "katakana"},
        {"(品詞 (名詞 一般)) ((見出し語 (メリケン粉 3999)) (読み メリケンコ) (発音 メリケンコ) )", "katakana"},
        {"(品詞 (名詞 一般)) ((見出し語 (ブレンド米 3059)) (読み ブレンドマイ) (発音 ブレンドマイ) )", "katakana"},
        {"(品詞 (名詞 一般)) ((見出し語 (マントひひ 3999)) (読み マントヒヒ) (発音 マントヒヒ) )", "katakana"},
        {"(品詞 (名詞 一般)) ((見出し語 (カオ 3999)) (読み カオ) (発音 カオ) )", "katakana"},
        {"(品詞 (名詞 一般)) ((見出し語 (ＤＮＡ 2998)) (読み ディーエヌエイ) (発音 ディーエヌエイ) )", "letters"},
        {"(品詞 (名詞 一般)) ((見出し語 (Ｆ１ 3095)) (読み エフワン) (発音 エフワン) )", "letters"},
        {"(品詞 (名詞 一般)) ((見出し語 (座 2903)) (読み ザ) (発音 ザ) )", "one kana"},
        {"(品詞 (名詞 一般)) ((見出し語 (図 2903)) (読み ズ) (発音 ズ) )", "one kana"},
        {"(品詞 (動詞 自立)) ((見出し語 (達する 665)) (読み タッスル) (発音 タッスル) (活用型 サ変・−スル) )",
         "suru verb"},
        {"(品詞 (動詞 自立)) ((見出し語 (感ずる 700)) (読み カンズル) (発音 カンズル) (活用型 サ変・−ズル) )",
         "suru verb"},
        // The classical language.
        {"(品詞 (動詞 自立)) ((見出し語 (伺ふ 1010)) (読み ウカガフ) (発音 ウカガウ) (活用型 四段・ハ行) )", "classical"},
        {"(品詞 (動詞 自立)) ((見出し語 (あり 0)) (読み アリ) (発音 アリ) (活用型 ラ変) )", "classical"},
        {"(品詞 (動詞 自立)) ((見出し語 (得 0)) (読み ウ) (発音 ウ) (活用型 下二・得) )", "classical"},
        {"(品詞 (動詞 自立)) ((見出し語 (恥づ 0)) (読み ハヅ) (発音 ハズ) (活用型 上二・ダ行) )", "classical"},
        {"(品詞 (形容詞 自立)) ((見出し語 (良し 900)) (読み ヨシ) (発音 ヨシ) (活用型 形容詞・アウオ段) )", "not -i"},
        // Not the parts of speech of the bank.
        {"(品詞 (動詞 非自立)) ((見出し語 (行く 0)) (読み イク) (発音 イク) (活用型 五段・カ行促音便) )",
         "part of speech"},
        {"(品詞 (名詞 固有名詞 地域 一般)) ((見出し語 (家 100)) (読み イエ) (発音 イエ) )", "part of speech"},
        {"(品詞 (名詞 接尾 助数詞)) ((見出し語 (家 3077)) (読み イエ) (発音 イエ) )", "part of speech"},
        {"(品詞 (形容詞 接尾)) ((見出し語 (くさい 442)) (読み クサイ) (発音 クサイ) (活用型 形容詞・アウオ段) )",
         "part of speech"},
        // Readings the keypad does not type, or not within the answer line.
        {"(品詞 (名詞 一般)) ((見出し語 (井戸 2200)) (読み ヰド) (発音 イド) )", "untyped"},
        {"(品詞 (名詞 一般)) ((見出し語 (安保理 100)) (読み コクサイレンゴウアンゼンホショウリジカイ) (発音 x) )",
         "too long"},
        {"(品詞 (名詞 一般)) ((見出し語 (\xF0\xA0\xAE\xB7野家 3000)) (読み ヨシヤ) (発音 ヨシヤ) )", "no cp932"},
        // In ChaSen's, not with this spelling and reading in JUMAN's.
        {"(品詞 (名詞 一般)) ((見出し語 (家 2231)) (読み ヤ) (発音 ヤ) )", "one kana"},
        {"(品詞 (名詞 一般)) ((見出し語 (学舎 3000)) (読み ガッコウ) (発音 ガッコー) )", "not in juman"},
        {"(品詞 (名詞 一般)) ((見出し語 (住居 3000)) (読み スマイ) (発音 スマイ) )", "not in juman"},
    };
    // The JUMAN set is the same for all cases, while the ranking is made anew for each. Words
    // taken in an earlier case would otherwise add to the size checked at the end of the loop.
    Juman_Words lsJuman = Juman();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        Chasen_Entry e;
        std::string why;
        // Entries the bank drops must still parse, since the refusal is for Add to give. A line
        // that fails here ends the whole test, as there would be no proper entry to go on with.
        ASSERT_TRUE(Parse_Chasen_Line(c.line, e, why)) << why;
        Bank_Ranking ranking(lsJuman);
        EXPECT_EQ(ranking.Add(e), c.refusal);
        // The answer of Add and the content of the ranking must agree. 家 with {イエ/ウチ} counts as
        // one word: the table has 家 with いえ but not with うち, and one matching reading is enough
        // for the entry to be taken. The limit of 10 leaves room for a surplus word to show.
        EXPECT_EQ(ranking.Ranked(10).size(), std::string(c.refusal).empty() ? 1u : 0u);
    }
}

TEST(WordBankRule, ReadsTheFieldsOfAChasenLine) {
    Chasen_Entry e;
    std::string why;
    ASSERT_TRUE(Parse_Chasen_Line(
        "(品詞 (動詞 自立)) ((見出し語 (言う 365)) (読み イウ) (発音 イウ) (活用型 五段・ワ行促音便) )", e, why));
    EXPECT_EQ(e.lsPos, "動詞");
    EXPECT_EQ(e.lsPosDetail, "自立");
    EXPECT_EQ(e.lsSurface, "言う");
    EXPECT_EQ(e.liCost, 365);
    EXPECT_EQ(e.lsReading, "イウ");
    EXPECT_EQ(e.lsConjugation, "五段・ワ行促音便");
    // The same entry is filled a second time on purpose. 駅 has no conjugation field, so the value
    // left by 言う must be cleared and not carried over into the noun.
    ASSERT_TRUE(Parse_Chasen_Line("(品詞 (名詞 一般)) ((見出し語 (駅 2697)) (読み エキ) (発音 エキ) )", e, why));
    EXPECT_EQ(e.lsConjugation, "");
    // Each line lacks or spoils one part and leaves the others usable, so the reason can't come
    // from a different fault. The cost 2x begins with a digit and is still refused: the number has
    // to fill its whole field.
    const struct {
        const char* line;
        const char* why;
    } kBad[] = {
        {"(見出し語 (駅 2697)) (読み エキ)", "no part of speech"},
        {"(品詞 (名詞 一般)) (読み エキ)", "no headword"},
        {"(品詞 (名詞 一般)) ((見出し語 (駅)) (読み エキ) )", "a headword without its cost"},
        {"(品詞 (名詞 一般)) ((見出し語 (駅 2x)) (読み エキ) )", "a cost that is no number"},
        {"(品詞 (名詞 一般)) ((見出し語 (駅 2697)) (発音 エキ) )", "no reading"},
    };
    for (const auto& c : kBad) {
        EXPECT_FALSE(Parse_Chasen_Line(c.line, e, why)) << c.line;
        EXPECT_EQ(why, c.why) << c.line;
    }
}

// Each reading once, at its commonest entry, whose surface is the written
// form; ranked by cost, equal costs in the readings' order; cut at the
// limit.
TEST(WordBankRule, RanksEachReadingAtItsCommonestEntry) {
    // The order is mixed so that neither the first nor the last entry wins by its place. かお at
    // 3649 comes before 顔 at 2192, and the later, cheaper one has to replace it. 達する has the
    // lowest cost of all, 1, and would lead the list if a refused entry left a trace.
    const char* const kLines[] = {
        "(品詞 (名詞 一般)) ((見出し語 (駅 2697)) (読み エキ) (発音 エキ) )",
        "(品詞 (名詞 一般)) ((見出し語 (家 2231)) (読み {イエ/ウチ}) (発音 {イエ/ウチ}) )",
        "(品詞 (名詞 一般)) ((見出し語 (かお 3649)) (読み カオ) (発音 カオ) )",
        "(品詞 (名詞 一般)) ((見出し語 (顔 2192)) (読み カオ) (発音 カオ) )",
        "(品詞 (動詞 自立)) ((見出し語 (言う 365)) (読み イウ) (発音 イウ) (活用型 五段・ワ行促音便) )",
        "(品詞 (動詞 自立)) ((見出し語 (いう 122)) (読み イウ) (発音 イウ) (活用型 五段・ワ行促音便) )",
        "(品詞 (動詞 自立)) ((見出し語 (買う 2697)) (読み カウ) (発音 カウ) (活用型 五段・ワ行促音便) )",
        "(品詞 (動詞 自立)) ((見出し語 (達する 1)) (読み タッスル) (発音 タッスル) (活用型 サ変・−スル) )",
    };
    Juman_Words lsJuman = Juman();
    Bank_Ranking ranking(lsJuman);
    for (const char* lcLine : kLines) {
        Chasen_Entry e;
        std::string why;
        ASSERT_TRUE(Parse_Chasen_Line(lcLine, e, why)) << lcLine;
        // The answer is not looked at here; a refusal shows in the list below as a missing word.
        ranking.Add(e);
    }
    std::vector<std::string> got;
    for (const Bank_Word& w : ranking.Ranked(100)) got.push_back(w.lsReading + " " + w.lsWritten);
    // The costs behind this order are 122, 2192, 2231, 2697 and 2697. えき and かう tie, and え sorts
    // before か. The katakana readings of the input come out in hiragana, and いう keeps the kana
    // form as its written one because 122 beats the 365 of 言う.
    EXPECT_EQ(got, (std::vector<std::string>{"いう いう", "かお 顔", "いえ 家", "えき 駅", "かう 買う"}));
    EXPECT_EQ(ranking.Ranked(2).size(), 2u);
    // The comparison starts at the line break before the first word, so whatever text stands ahead
    // of it is left unchecked. From there to the end all must match: reading, tab, written form,
    // and a line break after the last word too.
    EXPECT_EQ(Bank_Text(ranking.Ranked(2)).substr(Bank_Text(ranking.Ranked(2)).find("\nいう")),
              "\nいう\tいう\nかお\t顔\n");
}

}  // namespace
