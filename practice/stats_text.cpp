#include "practice/stats_text.h"

#include <cstring>

#include "console/message.h"
#include "console/translate.h"
#include "console/utf8.h"

namespace {

// The terminal's 80 columns, less the margin the list of kana always kept.
const Stats_Wording kEnglish = {
    78,
    "No practice runs recorded yet ({}).\nRun {} --practice to make one.\n",
    "Practice history: {}, {} answered\n({})\n\n",
    "{} run",
    "{} runs",
    "{} question",
    "{} questions",
    "rumpo: {}: skipped {} line that is no practice record\n",
    "rumpo: {}: skipped {} lines that are no practice record\n",

    "The last run\n",
    "The last {} runs\n",
    "  ",
    "  ",
    {{"date", 16, false},
     {"questions", 9, true},
     {"s/question", 10, true},
     {"presses/shortest", 16, true},
     {"efficiency", 10, true}},
    "{}",
    "{}",
    "{} %",
    "\nTheir speed in kana a minute\n",
    {{"date", 16, false}, {"kana/min", 8, true}, {"presses/kana", 12, true}, {"grade", 5, false}},
    true,

    60,
    8,
    "\nMean seconds per question, one column a run, oldest first\n",
    "{} s",
    "\nEfficiency (fewest presses / presses made), one column a run\n",

    "\nThe kana furthest from mastery (at most {} s a press, {} % slipped)\n",
    {{"char", 4, false}, {"keys", 5, false}, {"s a press", 13, true}, {"slipped", 11, true}, {"seen", 6, true}},
    "{} ({})",
    "{} % ({})",
    "ok",

    "\nThe characters that cost the most over all runs\n",
    {{"char", 4, false}, {"keys", 5, false}, {"extra presses", 13, true}, {"presses", 8, true}, {"seconds", 8, true}},
    "{} x{}",

    "\nThe keypad: kana mastered on each key (seen {} times at least, at most\n"
    "{} s a press, {} s a repeat of the key, {} % of them slipped)\n",
    24,
    false,
    "marks",
    "delete",
    "Rows in play: ",
    ", ",
    {"a", "ka", "sa", "ta", "na", "ha", "ma", "ya", "ra", "wa", "small kana and marks"},
    "The {} row comes in once these are mastered:\n",
    "About {} question away, at the pace of their last practice\n",
    "About {} questions away, at the pace of their last practice\n",
};

// A phone held upright shows some 46 cells at a size that reads well
// (360 px less the dialog's frame, 7 px a cell): every line keeps to 44.
// The texts are full-width characters (two cells) and ASCII (one) alone:
// a character of ambiguous width (× ÷ → …) would be one cell in one
// terminal and two in another.
const Stats_Wording kJapanese = {
    44,
    "まだ練習の記録がありません。\n練習モードで遊ぶと、ここに記録が出ます。\n（記録の場所：{}）\n",
    "練習の記録：{}、答えた問題 {}\n（{}）\n\n",
    "{}回",
    "{}回",
    "{}問",
    "{}問",
    "rumpo: {}: 練習の記録でない{}行を読み飛ばしました\n",
    "rumpo: {}: 練習の記録でない{}行を読み飛ばしました\n",

    "最近の1回\n",
    "最近の{}回\n",
    " ",
    " ",
    {{"日時", 16, false}, {"問題", 4, true}, {"秒/問", 6, true}, {"押数/最短", 9, true}, {"効率", 4, true}},
    "{}問",
    "{}秒",
    "{}%",
    "\n各回の速さ\n",
    {{"日時", 16, false}, {"字/分", 5, true}, {"押/字", 5, true}, {"段位", 4, false}},
    false,

    30,
    6,
    "\n1問あたりの平均秒数（1列が1回、古い順）\n",
    "{}秒",
    "\n効率（最短の押数/押した数、1列が1回）\n",

    "\n習得から遠いかな\n（目標 1押し{}秒、ミス{}%まで）\n",
    {{"文字", 4, false}, {"キー", 7, false}, {"1押し秒", 11, true}, {"ミス", 9, true}, {"回数", 4, true}},
    "{}({})",
    "{}%({})",
    "OK",

    "\n手間のかかった文字（全回の合計）\n",
    {{"文字", 4, false}, {"キー", 7, false}, {"余分な押し", 10, true}, {"押した数", 8, true}, {"秒", 6, true}},
    "{}を{}回",

    "\nキーごとの習得したかな\n（移動平均で{}回以上、1押し{}秒以内、\n同じキーの続きは{}秒以内、ミス{}%以内）\n",
    12,
    true,
    "゛゜",
    "削除",
    "練習中の行：",
    "、",
    {"あ行", "か行", "さ行", "た行", "な行", "は行", "ま行", "や行", "ら行", "わ行", "小さいかなと濁点"},
    "{}が加わるまでに習得するかな：\n",
    "次の行まで約{}問（最近の練習のペースで）\n",
    "次の行まで約{}問（最近の練習のペースで）\n",
};

}  // namespace

const Stats_Wording& Stats_Wording_For(Stats_Language leLanguage) {
    return leLanguage == STATS_JAPANESE ? kJapanese : kEnglish;
}

Stats_Text Stats_Words(const char* lcUtf8, std::initializer_list<std::string> lValues) {
    Stats_Text t;
    const std::string* lpValue = lValues.begin();
    size_t n = std::strlen(lcUtf8);
    size_t i = 0;
    while (i < n) {
        if (lcUtf8[i] == '{' && i + 1 < n && lcUtf8[i + 1] == '}') {
            if (lpValue != lValues.end()) {
                t.lsBytes += *lpValue;
                t.liCells += static_cast<int>(lpValue->size());
                ++lpValue;
            }
            i += 2;
            continue;
        }
        long cp = Utf8_Next(lcUtf8, n, i);
        if (cp < 0) {
            ++i;  // none in the tables above
            continue;
        }
        if (cp < 0x80) {
            t.lsBytes += static_cast<char>(cp);
            t.liCells += cp == '\n' ? 0 : 1;
            continue;
        }
        std::string lsChar = Message_Char(static_cast<char32_t>(cp));
        t.lsBytes += lsChar.empty() ? "?" : lsChar;
        t.liCells += Is_East_Asian_Wide(static_cast<char32_t>(cp)) ? 2 : 1;
    }
    return t;
}

Stats_Text Stats_Glyph(const std::string& lsBytes, int liCells) {
    return {lsBytes, liCells};
}

std::string Stats_Padded(const Stats_Text& lsText, int liWidth, bool lbRight) {
    std::string lsPad(lsText.liCells < liWidth ? static_cast<size_t>(liWidth - lsText.liCells) : 0, ' ');
    return lbRight ? lsPad + lsText.lsBytes : lsText.lsBytes + lsPad;
}

namespace {

std::string Row_Of(const Stats_Wording& w, const Stats_Column* lsColumns, int liCount, const Stats_Text* lsCells,
                   size_t liCells) {
    std::string lsRow = w.lcIndent;
    for (size_t i = 0; i < liCells && i < static_cast<size_t>(liCount); ++i) {
        if (i > 0) lsRow += w.lcGap;
        lsRow += Stats_Padded(lsCells[i], lsColumns[i].liWidth, lsColumns[i].lbRight);
    }
    while (!lsRow.empty() && lsRow.back() == ' ') lsRow.pop_back();
    return lsRow;
}

}  // namespace

std::string Stats_Row(const Stats_Wording& w, const Stats_Column* lsColumns, int liCount,
                      std::initializer_list<Stats_Text> lCells) {
    return Row_Of(w, lsColumns, liCount, lCells.begin(), lCells.size());
}

std::string Stats_Heading(const Stats_Wording& w, const Stats_Column* lsColumns, int liCount) {
    std::vector<Stats_Text> lsHeadings;
    for (int i = 0; i < liCount; ++i) lsHeadings.push_back(Stats_Words(lsColumns[i].lcHeading));
    return Row_Of(w, lsColumns, liCount, lsHeadings.data(), lsHeadings.size());
}

void Stats_Print_Wrapped(const Stats_Wording& w, const Stats_Text& lsLead, const Stats_Text& lsSeparator,
                         const Stats_Text& lsIndent, const std::vector<Stats_Text>& lItems) {
    // A line that breaks ends in the separator, as written text does ("a,"
    // or "あ行、"), without its spaces.
    Stats_Text lsEnd = lsSeparator;
    while (!lsEnd.lsBytes.empty() && lsEnd.lsBytes.back() == ' ') {
        lsEnd.lsBytes.pop_back();
        --lsEnd.liCells;
    }
    Stats_Text lsLine = lsLead;
    bool lbFirst = true;
    for (const Stats_Text& lsItem : lItems) {
        if (lbFirst) {
            lsLine += lsItem;
            lbFirst = false;
            continue;
        }
        if (lsLine.liCells + lsSeparator.liCells + lsItem.liCells + lsEnd.liCells > w.liWidth) {
            lsLine += lsEnd;
            Message_Printf(false, "%s\n", lsLine.lsBytes.c_str());
            lsLine = lsIndent;
        } else {
            lsLine += lsSeparator;
        }
        lsLine += lsItem;
    }
    Message_Printf(false, "%s\n", lsLine.lsBytes.c_str());
}
