/*
 * Gathers history runs into a fixed-size tally and prints two tables that set multi-tap beside
 * flick. Stats_Bridge_Add takes the runs in order: it adds each kana's occurrences and time to the
 * totals of the method used, and keeps the run's costs in a ring of the last BRIDGE_RUNS.
 * Stats_Bridge_Print then reads the tally without changing it, and prints nothing unless a flick
 * run was added. A run's own method uses its recorded fewest, the other method's figure is worked
 * out from the kana counts, and -1 is carried through to the table as unknown.
 */
#include "practice/stats_bridge.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "console/message.h"
#include "practice/history.h"
#include "practice/input_method.h"
#include "practice/presses.h"
#include "practice/skills.h"
#include "practice/stats_text.h"

namespace {


// The fewest of one character each way, without the Enter.
int64_t Fewest_Of(const char* lcKana, int liInput) {
    // Copies two bytes and ends them with a zero, so the counting functions get a C string of just
    // this character.
    char lcText[3] = {lcKana[0], lcKana[1], '\0'};
    int liFewest = liInput == INPUT_FLICK ? Shortest_Gestures(lcText) : Shortest_Presses(lcText);
    // Takes off the one Enter, which Fewest_Other_Way counts once a question rather than once a
    // kana: 3 becomes 2. A result of zero or less gives 0, so it cannot lower the sum.
    return liFewest > 0 ? liFewest - 1 : 0;
}

// The fewest of the run's words the other way: each occurrence's, and an
// Enter a question.
int64_t Fewest_Other_Way(const History_Record& r, int liOther) {
    // Starts from the Enters. With 2 questions and one kana seen 3 times at 2 presses, the sum is
    // 2 + 3 * 2 = 8.
    int64_t liSum = r.liQuestions;
    for (int i = 0; i < r.liKanaCount; ++i) {
        const History_Kana& k = r.lsKana[i];
        // One kana without a count makes the whole sum unknown, as a partial sum would look like a
        // real, lower fewest.
        if (k.liOccurrences <= 0) return -1;
        liSum += k.liOccurrences * Fewest_Of(k.lcKana, liOther);
    }
    return liSum;
}

// Both wordings fill this by position, so a new field must go into both at the same place. The
// columns must stay in the order in which Stats_Bridge_Print lists its cells, and lcMethod is
// indexed by a run's liInput. The date column must fit what lcDate yields: 16 cells for "%Y-%m-%d
// %H:%M", 11 for "%m-%d %H:%M".
struct Bridge_Words {
    const char* lcKanaTitle;
    Stats_Column lsKana[3];  // character, seconds a kana by multi-tap, by flick
    const char* lcRunsTitle;
    Stats_Column lsRuns[5];  // date, method, made, fewest presses, fewest gestures
    const char* lcDate;      // strftime's format
    const char* lcMethod[2];
    const char* lcNone;      // no kana typed both ways yet
};

const Bridge_Words kEnglish = {
    "\nMulti-tap and flick: each kana typed both ways, seconds a kana\n",
    {{"char", 4, false}, {"multi-tap", 9, true}, {"flick", 9, true}},
    "\nThe last runs' words both ways: the fewest presses by multi-tap\n"
    "against the fewest gestures by flick (+: at least)\n",
    {{"date", 16, false}, {"typed by", 9, false}, {"made", 6, true}, {"presses", 8, true}, {"gestures", 8, true}},
    "%Y-%m-%d %H:%M",
    {"multi-tap", "flick"},
    "  (no kana typed both ways yet)\n",
};

// Full-width characters and ASCII alone, 44 cells at most (stats_text.cpp).
const Bridge_Words kJapanese = {
    "\nトグルとフリック：両方で打った字（1字の秒）\n",
    {{"文字", 4, false}, {"トグル", 6, true}, {"フリック", 8, true}},
    "\n最近の練習の単語を両方で：\nトグルの最短の押数とフリックの最短の操作数\n（+は少なくとも）\n",
    {{"日時", 11, false}, {"入力", 8, false}, {"操作", 4, true}, {"押数", 5, true}, {"フリック", 8, true}},
    "%m-%d %H:%M",
    {"トグル", "フリック"},
    " （両方で打った字はまだありません）\n",
};

// Formats in local time. When localtime fails the text stays empty and the row is still printed.
std::string Date_Text(const char* lcFormat, int64_t ltWhen) {
    std::time_t lt = static_cast<std::time_t>(ltWhen);
    char lcText[32] = "";
    if (const std::tm* lpTm = std::localtime(&lt)) std::strftime(lcText, sizeof lcText, lcFormat, lpTm);
    return lcText;
}

// Average seconds a kana: 4500 ms over 10 occurrences gives "0.45". The caller must make sure that
// liSeen is not 0 for this method, since it is the divisor.
std::string Seconds_A_Kana(const Kana_Ways& k, int liInput) {
    char lcText[32];
    std::snprintf(lcText, sizeof lcText, "%.2f",
                  static_cast<double>(k.ltMs[liInput]) / 1000.0 / static_cast<double>(k.liSeen[liInput]));
    return lcText;
}

std::string Fewest_Text(int64_t liFewest, bool lbAtLeast) {
    if (liFewest < 0) return "-";
    return std::to_string(liFewest) + (lbAtLeast ? "+" : "");
}

}  // namespace

void Stats_Bridge_Add(Stats_Bridge& lsBridge, const History_Run& lsRun) {
    const History_Record& r = lsRun.lsRecord;
    // Anything that is not flick counts as multi-tap, so liInput can index the two-element arrays
    // here and in the print.
    int liInput = r.liInput == INPUT_FLICK ? INPUT_FLICK : INPUT_TOGGLE;
    lsBridge.lbFlick = lsBridge.lbFlick || liInput == INPUT_FLICK;
    for (int i = 0; i < r.liKanaCount; ++i) {
        const History_Kana& k = r.lsKana[i];
        int liSlot = Kana_Slot(k.lcKana);
        // A kana without a count is left out together with its time, because time added without
        // occurrences would raise the average.
        if (liSlot < 0 || k.liOccurrences <= 0) continue;
        lsBridge.lsKana[liSlot].liSeen[liInput] += k.liOccurrences;
        lsBridge.lsKana[liSlot].ltMs[liInput] += k.ltMs;
    }
    int64_t liOther = Fewest_Other_Way(r, liInput == INPUT_FLICK ? INPUT_TOGGLE : INPUT_FLICK);
    // liRuns counts the runs added, not those kept, so its remainder is the slot of the oldest run
    // once the ring is full: the 13th run (liRuns 12) goes to slot 2, over the 3rd.
    Run_Ways& w = lsBridge.lsLast[lsBridge.liRuns % BRIDGE_RUNS];
    // The recorded liShortest belongs to the method the run was typed with, so it fills that
    // method's field and liOther the remaining one.
    w = {r.ltWhen, liInput, r.liPresses, liInput == INPUT_TOGGLE ? r.liShortest : liOther,
         liInput == INPUT_FLICK ? r.liShortest : liOther};
    lsBridge.liRuns += 1;
}

void Stats_Bridge_Print(const Stats_Bridge& lsBridge, Stats_Language leLanguage) {
    if (!lsBridge.lbFlick) return;
    const Stats_Wording& w = Stats_Wording_For(leLanguage);
    const Bridge_Words& b = leLanguage == STATS_JAPANESE ? kJapanese : kEnglish;
    Message_Printf(false, "%s", Stats_Words(b.lcKanaTitle).lsBytes.c_str());
    Message_Printf(false, "%s\n", Stats_Heading(w, b.lsKana, 3).c_str());
    bool lbAny = false;
    // In the keypad's order.
    for (int i = 0; i < SKILL_KANA_COUNT; ++i) {
        const char* lcKana = Skill_Kana(i);
        int liSlot = Kana_Slot(lcKana);
        if (liSlot < 0) continue;
        const Kana_Ways& k = lsBridge.lsKana[liSlot];
        // Needs both methods for a comparison, and keeps Seconds_A_Kana from dividing by zero.
        if (k.liSeen[INPUT_TOGGLE] == 0 || k.liSeen[INPUT_FLICK] == 0) continue;
        lbAny = true;
        std::string lsChar = Message_Char(Kana_Code_Point(lcKana));
        if (lsChar.empty()) lsChar = "--";  // a locale without kana
        Message_Printf(false, "%s\n",
                       Stats_Row(w, b.lsKana, 3,
                                 {Stats_Glyph(lsChar, 2), Stats_Words(Seconds_A_Kana(k, INPUT_TOGGLE).c_str()),
                                  Stats_Words(Seconds_A_Kana(k, INPUT_FLICK).c_str())})
                           .c_str());
    }
    if (!lbAny) Message_Printf(false, "%s", Stats_Words(b.lcNone).lsBytes.c_str());
    Message_Printf(false, "%s", Stats_Words(b.lcRunsTitle).lsBytes.c_str());
    Message_Printf(false, "%s\n", Stats_Heading(w, b.lsRuns, 5).c_str());
    // Walks the ring from oldest to newest. After 13 runs n goes from 3 to 12, reading slots 3 to
    // 9 and then 0 to 2; after 4 runs it goes from 0 to 3, so unfilled slots are not read.
    int64_t liFirst = std::max<int64_t>(0, lsBridge.liRuns - BRIDGE_RUNS);
    for (int64_t n = liFirst; n < lsBridge.liRuns; ++n) {
        const Run_Ways& r = lsBridge.lsLast[n % BRIDGE_RUNS];
        Message_Printf(false, "%s\n",
                       Stats_Row(w, b.lsRuns, 5,
                                 {Stats_Words(Date_Text(b.lcDate, r.ltWhen).c_str()), Stats_Words(b.lcMethod[r.liInput]),
                                  Stats_Words(std::to_string(r.liMade).c_str()),
                                  Stats_Words(Fewest_Text(r.liPresses, r.liInput == INPUT_FLICK).c_str()),
                                  Stats_Words(Fewest_Text(r.liGestures, false).c_str())})
                           .c_str());
    }
}
