#include "practice/stats.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/command_name.h"
#include "console/message.h"
#include "console/storage.h"
#include "practice/history.h"
#include "practice/history_v2.h"
#include "practice/presses.h"
#include "practice/skills.h"
#include "practice/speed.h"
#include "practice/stats_days.h"
#include "practice/input_method.h"
#include "practice/stats_bridge.h"
#include "practice/stats_keypad.h"
#include "practice/stats_text.h"

namespace {

constexpr char gcHistoryName[] = "history";
constexpr int STATS_TABLE_RUNS = 10;
constexpr int STATS_CHART_ROWS = 8;
constexpr int STATS_CHART_COLUMNS = 60;
constexpr int STATS_COSTLIEST = 5;
// The runs shown one by one: the table's and the charts' are the last ones.
constexpr int STATS_KEPT_RUNS = STATS_CHART_COLUMNS > STATS_TABLE_RUNS ? STATS_CHART_COLUMNS : STATS_TABLE_RUNS;

// One run as the table and the charts show it: its record without the
// characters, which only the totals need.
struct Run_Figures {
    int64_t ltWhen;
    int64_t liQuestions;
    int64_t ltMs;
    int64_t liPresses;
    int64_t liShortest;
    int64_t liKana;  // of its answers, -1 where its line does not say
};

// What the output needs of the whole history, gathered a line at a time
// as the store hands them over: a history is as long as the user's
// practice, and a copy of it in memory (each record with room for every
// character) took gigabytes of a long one. The last runs are kept in a
// ring of fixed size, the rest are totals, so that the memory is the same
// whatever the length of the history.
struct Stats_Totals {
    int64_t liRuns = 0;
    int64_t liQuestions = 0;
    Run_Figures lsLast[STATS_KEPT_RUNS] = {};  // run liRuns - 1 at (liRuns - 1) % STATS_KEPT_RUNS
    // Each character's presses, shortest presses and time over all runs,
    // in the order the characters first came up, which settles the ties of
    // the costliest as one record of all the runs would; and where in it
    // each character of the keypad is (Kana_Slot's), plus one, 0 for not
    // yet.
    History_Record lsAll = {};
    int liEntryOf[HISTORY_KANA_MAX] = {};
};

// Sums of counts and times (never negative) that cannot overflow: each
// figure of a line is at most 10^9, so only a history of billions of lines
// could reach the limit, and a sum stops there instead of wrapping round
// to nonsense.
int64_t Saturated_Sum(int64_t a, int64_t b) {
    return b > INT64_MAX - a ? INT64_MAX : a + b;
}

void Add_Run(Stats_Totals& t, const History_Record& r) {
    t.lsLast[t.liRuns % STATS_KEPT_RUNS] = {r.ltWhen, r.liQuestions, r.ltMs, r.liPresses, r.liShortest,
                                          Speed_Kana(r)};
    t.liRuns += 1;
    t.liQuestions = Saturated_Sum(t.liQuestions, r.liQuestions);
    History_Record& a = t.lsAll;
    for (int i = 0; i < r.liKanaCount; ++i) {
        const History_Kana& k = r.lsKana[i];
        int liSlot = Kana_Slot(k.lcKana);
        if (liSlot < 0) continue;  // none in a parsed record
        int& liEntry = t.liEntryOf[liSlot];
        if (liEntry == 0) {
            // One entry a slot: there is room for all of them.
            a.lsKana[a.liKanaCount] = {{k.lcKana[0], k.lcKana[1], '\0'}, 0, 0, 0, 0, 0, 0, 0};
            liEntry = ++a.liKanaCount;
        }
        History_Kana& s = a.lsKana[liEntry - 1];
        s.liPresses = Saturated_Sum(s.liPresses, k.liPresses);
        s.liShortest = Saturated_Sum(s.liShortest, k.liShortest);
        s.ltMs = Saturated_Sum(s.ltMs, k.ltMs);
    }
}

// The kept runs, oldest first.
std::vector<Run_Figures> Last_Runs(const Stats_Totals& t) {
    int64_t liKept = t.liRuns < STATS_KEPT_RUNS ? t.liRuns : STATS_KEPT_RUNS;
    std::vector<Run_Figures> lRuns;
    for (int64_t i = t.liRuns - liKept; i < t.liRuns; ++i) lRuns.push_back(t.lsLast[i % STATS_KEPT_RUNS]);
    return lRuns;
}

// The bars of a chart: eight heights of a cell, from ▁ to █ (U+2581 to
// U+2588) where the locale has them, else ASCII.
struct Bar_Glyphs {
    std::string lsFill[9];  // index: eighths of the cell filled
};

Bar_Glyphs Make_Glyphs() {
    Bar_Glyphs g;
    g.lsFill[0] = " ";
    bool lbBlocks = true;
    for (int i = 1; i <= 8; ++i) {
        g.lsFill[i] = Message_Char(0x2580 + i);
        if (g.lsFill[i].empty()) lbBlocks = false;
    }
    if (!lbBlocks) {
        for (int i = 1; i <= 8; ++i) g.lsFill[i] = i == 8 ? "#" : i >= 4 ? ":" : ".";
    }
    return g;
}

double Seconds_Per_Question(const Run_Figures& r) {
    return static_cast<double>(r.ltMs) / 1000.0 / static_cast<double>(r.liQuestions);
}

// The fewest presses against those made, in percent, unrounded: the
// chart's bars take eighths of a cell. The figures printed are
// Efficiency_Percent's.
double Efficiency(const Run_Figures& r) {
    return r.liPresses > 0 ? 100.0 * static_cast<double>(r.liShortest) / static_cast<double>(r.liPresses)
                           : 0.0;
}

std::string Local_Date(int64_t ltWhen) {
    std::time_t lt = static_cast<std::time_t>(ltWhen);
    char lcText[32] = "";
    if (const std::tm* lpTm = std::localtime(&lt)) std::strftime(lcText, sizeof lcText, "%Y-%m-%d %H:%M", lpTm);
    return lcText;
}

// A number as printf writes it.
std::string Number(const char* lcFormat, double ldValue) {
    char lcText[48];
    std::snprintf(lcText, sizeof lcText, lcFormat, ldValue);
    return lcText;
}

std::string Count(int64_t liValue) {
    return std::to_string(liValue);
}

void Print_Words(const char* lcText, std::initializer_list<std::string> lValues = {}) {
    Message_Printf(false, "%s", Stats_Words(lcText, lValues).lsBytes.c_str());
}

// The cells of one row of a table.
using Table_Row = std::array<Stats_Text, 5>;

// A table's heading and rows, each column as wide as the wording makes it
// or as its widest cell if that is wider: a history's line is the user's
// file, which a forged or damaged one can fill with figures of any length,
// and columns out of line would make every row below them hard to read.
// liCount columns of the rows' first cells.
void Print_Aligned(const Stats_Wording& w, const Stats_Column* lsColumns, const std::vector<Table_Row>& lRows,
                   int liCount = 5) {
    Stats_Column lsFitted[5];
    for (size_t i = 0; i < static_cast<size_t>(liCount); ++i) {
        lsFitted[i] = lsColumns[i];
        for (const Table_Row& r : lRows) lsFitted[i].liWidth = std::max(lsFitted[i].liWidth, r[i].liCells);
    }
    Message_Printf(false, "%s\n", Stats_Heading(w, lsFitted, liCount).c_str());
    for (const Table_Row& r : lRows) {
        Message_Printf(false, "%s\n", Stats_Row(w, lsFitted, liCount, {r[0], r[1], r[2], r[3], r[4]}).c_str());
    }
}

// Seconds in a column of liWidth cells: with their tenths, or without them
// where the tenths would not fit (practice has no limit, and a question
// left for an hour is a real one), before the column has to grow.
Stats_Text Seconds_Cell(const char* lcWords, double ldSeconds, int liWidth) {
    Stats_Text lsCell = Stats_Words(lcWords, {Number("%.1f", ldSeconds)});
    if (lsCell.liCells > liWidth) lsCell = Stats_Words(lcWords, {Number("%.0f", ldSeconds)});
    return lsCell;
}

// Tenths as "2.3", or "-" for none.
std::string Tenths(int64_t liTenths) {
    if (liTenths < 0) return "-";
    return Count(liTenths / 10) + "." + Count(liTenths % 10);
}

// Each run's speed in kana a minute, with the presses a kana took and the
// grade; "-" for a run whose line does not count its kana (version 1).
// The presses are all of the run's, as the summary counts them.
void Print_Speeds(const Stats_Wording& w, const std::vector<Run_Figures>& lRuns, size_t liFirst) {
    Print_Words(w.lcSpeedsTitle);
    std::vector<Table_Row> lRows;
    for (size_t i = liFirst; i < lRuns.size(); ++i) {
        const Run_Figures& r = lRuns[i];
        int64_t liSpeed = Speed_Kana_Per_Minute(r.liKana, r.ltMs);
        lRows.push_back({Stats_Words(Local_Date(r.ltWhen).c_str()),
                         Stats_Words(liSpeed >= 0 ? Count(liSpeed).c_str() : "-"),
                         Stats_Words(Tenths(Speed_Presses_Per_Kana_Tenths(r.liPresses, r.liKana)).c_str()),
                         Stats_Words(liSpeed >= 0 ? Speed_Grade_Name(liSpeed, w.lbRomajiGrades) : ""), Stats_Text()});
    }
    Print_Aligned(w, w.lsSpeeds, lRows, 4);
}

void Print_Table(const Stats_Wording& w, const std::vector<Run_Figures>& lRuns) {
    size_t liFirst = lRuns.size() > STATS_TABLE_RUNS ? lRuns.size() - STATS_TABLE_RUNS : 0;
    size_t liShown = lRuns.size() - liFirst;
    Print_Words(liShown == 1 ? w.lcLastOne : w.lcLastMany, {std::to_string(liShown)});
    std::vector<Table_Row> lRows;
    for (size_t i = liFirst; i < lRuns.size(); ++i) {
        const Run_Figures& r = lRuns[i];
        // No run takes fewer presses than the fewest: a line that says so
        // was not written by one, and shows the most a run can be.
        int64_t liPercent = std::min<int64_t>(Efficiency_Percent(r.liShortest, r.liPresses), 100);
        lRows.push_back({Stats_Words(Local_Date(r.ltWhen).c_str()),
                         Stats_Words(w.lcQuestionsCell, {Count(r.liQuestions)}),
                         Seconds_Cell(w.lcSecondsCell, Seconds_Per_Question(r), w.lsRuns[2].liWidth),
                         Stats_Words("{}/{}", {Count(r.liPresses), Count(r.liShortest)}),
                         Stats_Words(w.lcPercent, {Count(liPercent)})});
    }
    Print_Aligned(w, w.lsRuns, lRows);
    Print_Speeds(w, lRuns, liFirst);
}

// A column chart of one figure of the last runs, oldest on the left, from
// 0 at the bottom to liTop at the top, each row a band of the height. The
// bars are as wide as the wording's room for the chart allows: two cells
// and a gap, one and a gap, or one.
void Print_Chart(const Stats_Wording& w, const std::vector<double>& lValues, double ldTop,
                 const Stats_Text& lsTopLabel, const Stats_Text& lsBottomLabel, const Bar_Glyphs& g) {
    size_t liCount = lValues.size();
    const size_t liRoom = static_cast<size_t>(w.liChartColumns);
    int liWidth = liCount * 3 <= liRoom ? 2 : 1;
    int liGap = liCount * 2 <= liRoom ? 1 : 0;
    constexpr int kUnits = STATS_CHART_ROWS * 8;
    std::vector<int> lUnits;
    for (double ldValue : lValues) {
        double ldShare = ldTop > 0 ? ldValue / ldTop : 0;
        if (ldShare > 1) ldShare = 1;
        int liUnits = static_cast<int>(ldShare * kUnits + 0.5);
        if (liUnits == 0 && ldValue > 0) liUnits = 1;  // a run that is not nothing shows
        lUnits.push_back(liUnits);
    }
    // The axis stands in one column even when a label is wider than the
    // wording's room for it (the top of seconds a history can reach).
    int liLabel = std::max({w.liChartLabel, lsTopLabel.liCells, lsBottomLabel.liCells});
    for (int liRow = 0; liRow < STATS_CHART_ROWS; ++liRow) {
        int liLevel = STATS_CHART_ROWS - 1 - liRow;
        Stats_Text lsLabel = liRow == 0                      ? lsTopLabel
                             : liRow == STATS_CHART_ROWS - 1 ? lsBottomLabel
                                                             : Stats_Text();
        std::string lsLine = "  " + Stats_Padded(lsLabel, liLabel, true) + " |";
        for (int liUnits : lUnits) {
            int liFill = liUnits - liLevel * 8;
            if (liFill < 0) liFill = 0;
            if (liFill > 8) liFill = 8;
            for (int i = 0; i < liWidth; ++i) lsLine += g.lsFill[liFill];
            lsLine += std::string(static_cast<size_t>(liGap), ' ');
        }
        while (!lsLine.empty() && lsLine.back() == ' ') lsLine.pop_back();
        Message_Printf(false, "%s\n", lsLine.c_str());
    }
    Message_Printf(false, "  %s +%s\n", std::string(static_cast<size_t>(liLabel), ' ').c_str(),
                   std::string(liCount * static_cast<size_t>(liWidth + liGap), '-').c_str());
}

// The top of a chart: the smallest of 1, 2 or 5 times a power of ten that
// is at least ldValue, and 1 at least.
double Round_Up(double ldValue) {
    double ldStep = 1;
    while (ldStep * 10 < ldValue) ldStep *= 10;
    for (double ldTimes : {1.0, 2.0, 5.0, 10.0}) {
        if (ldStep * ldTimes >= ldValue) return ldStep * ldTimes;
    }
    return ldStep * 10;
}

void Print_Charts(const Stats_Wording& w, const std::vector<Run_Figures>& lRuns, const Bar_Glyphs& g) {
    const size_t liColumns = static_cast<size_t>(w.liChartColumns);
    size_t liFirst = lRuns.size() > liColumns ? lRuns.size() - liColumns : 0;
    std::vector<double> lSeconds, lEfficiency;
    double ldMaxSeconds = 0;
    for (size_t i = liFirst; i < lRuns.size(); ++i) {
        lSeconds.push_back(Seconds_Per_Question(lRuns[i]));
        lEfficiency.push_back(Efficiency(lRuns[i]));
        if (lSeconds.back() > ldMaxSeconds) ldMaxSeconds = lSeconds.back();
    }
    Print_Words(w.lcSecondsTitle);
    double ldTop = Round_Up(ldMaxSeconds);
    Print_Chart(w, lSeconds, ldTop, Stats_Words(w.lcSecondsLabel, {Number("%g", ldTop)}),
                Stats_Words(w.lcSecondsLabel, {"0"}), g);
    Print_Words(w.lcEfficiencyTitle);
    Print_Chart(w, lEfficiency, 100.0, Stats_Words(w.lcPercent, {"100"}), Stats_Words(w.lcPercent, {"0"}), g);
}

// The kana of the history by their distance from mastery, as the drill's
// skills have them after every run, the furthest first: what to work on,
// where the totals below tell what came up most.
void Print_Furthest(Stats_Keypad& lsKeypad, const Stats_Wording& w) {
    const Skills& s = Stats_Keypad_Skills(lsKeypad);
    std::vector<int> lKana;
    for (int k = 0; k < SKILL_KANA_COUNT; ++k) {
        if (s.ls[k].liSeen > 0) lKana.push_back(k);
    }
    std::stable_sort(lKana.begin(), lKana.end(),
                     [&](int a, int b) { return Skill_Weaker(s.ls[a], s.ls[b], s.liTargetMs); });
    if (lKana.size() > STATS_COSTLIEST) lKana.resize(STATS_COSTLIEST);
    double ldTarget = static_cast<double>(s.liTargetMs);
    Print_Words(w.lcFurthestTitle, {Number("%.2f", ldTarget / 1000.0), Number("%.0f", SKILL_SLIPS_MAX * 100)});
    std::vector<Table_Row> lRows;
    for (int k : lKana) {
        const Kana_Skill& lsSkill = s.ls[k];
        std::string lsChar = Message_Char(Kana_Code_Point(Skill_Kana(k)));
        if (lsChar.empty()) lsChar = "--";
        char lcKey = '?';
        int liPresses = 0;
        Key_For_Kana(Skill_Kana(k), &lcKey, &liPresses);
        double ldOver = (lsSkill.lfMsPerPress - ldTarget) / 1000.0;
        long liSlips = std::lround(lsSkill.lfSlips * 100);
        long liMost = std::lround(SKILL_SLIPS_MAX * 100);
        lRows.push_back({Stats_Glyph(lsChar, 2), Stats_Words(w.lcKeys, {std::string(1, lcKey), Count(liPresses)}),
                         Stats_Words(w.lcFurthestSeconds, {Number("%.2f", lsSkill.lfMsPerPress / 1000.0),
                                                           ldOver >= 0.005 ? Number("+%.2f", ldOver) : w.lcWithin}),
                         Stats_Words(w.lcFurthestSlips, {Count(liSlips), liSlips > liMost
                                                                             ? "+" + Count(liSlips - liMost)
                                                                             : std::string(w.lcWithin)}),
                         Stats_Words(Count(lsSkill.liSeen).c_str())});
    }
    Print_Aligned(w, w.lsFurthest, lRows);
}

void Print_Costliest(const Stats_Wording& w, const History_Record& lsAll) {
    int liOrder[STATS_COSTLIEST];
    int liCount = History_Costliest(lsAll, liOrder, STATS_COSTLIEST);
    Print_Words(w.lcCostliestTitle);
    const Stats_Column* c = w.lsCostliest;
    std::vector<Table_Row> lRows;
    for (int i = 0; i < liCount; ++i) {
        const History_Kana& k = lsAll.lsKana[liOrder[i]];
        std::string lsChar = Message_Char(Kana_Code_Point(k.lcKana));
        if (lsChar.empty()) lsChar = "--";  // a locale without kana: the keys say which
        char lcKey = '?';
        int liPresses = 0;
        Key_For_Kana(k.lcKana, &lcKey, &liPresses);
        std::string lsExtra = (k.liPresses >= k.liShortest ? "+" : "") + Count(k.liPresses - k.liShortest);
        lRows.push_back({Stats_Glyph(lsChar, 2), Stats_Words(w.lcKeys, {std::string(1, lcKey), Count(liPresses)}),
                         Stats_Words(lsExtra.c_str()), Stats_Words(Count(k.liPresses).c_str()),
                         Seconds_Cell("{}", static_cast<double>(k.ltMs) / 1000.0, c[4].liWidth)});
    }
    Print_Aligned(w, c, lRows);
}

}  // namespace

int Print_Stats(Stats_Language leLanguage, const Daily_Goal& lsGoal) {
    // The locale's codeset decides how kana and bars are written; only
    // LC_CTYPE, so that numbers keep their '.'.
    std::setlocale(LC_CTYPE, "");
    // Japanese words need a codeset with kana; without one the report is
    // the English one, which falls back to ASCII.
    if (leLanguage == STATS_JAPANESE && Message_Char(0x3042).empty()) {
        Message_Printf(true, "rumpo: this locale cannot show Japanese: the history is printed in English\n");
        leLanguage = STATS_ENGLISH;
    }
    const Stats_Wording& w = Stats_Wording_For(leLanguage);
    std::string lsWhere = Storage_Location(gcHistoryName);
    Stats_Totals lsTotals;
    Stats_Keypad lsKeypad;
    Day_Log lsDays;
    Stats_Bridge lsBridge;
    History_Run lsRun;  // each line's, in turn
    long liSkipped = 0;
    long liOverlong = 0;
    std::string lsError;
    bool lbRead = Storage_Read_Lines(
        gcHistoryName, HISTORY_LINE_MAX,
        [&](const std::string& lsLine) {
            if (History_Parse_Run(lsLine, lsRun)) {
                Add_Run(lsTotals, lsRun.lsRecord);
                // The keypad's picture is multi-tap's, its presses and
                // rows; flick runs go to the bridge between the two.
                if (lsRun.lsRecord.liInput == INPUT_TOGGLE) Stats_Keypad_Add(lsKeypad, lsRun);
                Stats_Days_Add(lsDays, lsRun.lsRecord);
                Stats_Bridge_Add(lsBridge, lsRun);
            } else {
                ++liSkipped;
            }
            return true;
        },
        &liOverlong, lsError);
    if (!lbRead) {
        Message_Printf(true, "rumpo: %s\n", lsError.c_str());
        return 1;
    }
    liSkipped += liOverlong;
    if (liSkipped > 0) {
        Message_Printf(true, "%s",
                       Stats_Words(liSkipped == 1 ? w.lcSkippedOne : w.lcSkippedMany, {lsWhere, Count(liSkipped)})
                           .lsBytes.c_str());
    }
    const Stats_Totals& t = lsTotals;
    if (t.liRuns == 0) {
        Print_Words(w.lcNone, {lsWhere, kCommandName});
    } else {
        Print_Words(w.lcHistory, {Stats_Words(t.liRuns == 1 ? w.lcRunOne : w.lcRunMany, {Count(t.liRuns)}).lsBytes,
                                  Stats_Words(t.liQuestions == 1 ? w.lcQuestionOne : w.lcQuestionMany,
                                              {Count(t.liQuestions)})
                                      .lsBytes,
                                  lsWhere});
        std::vector<Run_Figures> lRuns = Last_Runs(t);
        Print_Table(w, lRuns);
        Print_Charts(w, lRuns, Make_Glyphs());
        Print_Furthest(lsKeypad, w);
        Print_Costliest(w, t.lsAll);
        Stats_Keypad_Print(lsKeypad, w);
        Stats_Days_Print(lsDays, w, leLanguage == STATS_JAPANESE, lsGoal);
        Stats_Bridge_Print(lsBridge, leLanguage);
    }
    // A full disk or a closed pipe should not pass for success.
    return Message_Flush() ? 0 : 1;
}

int Print_History_Path() {
    Message_Printf(false, "%s\n", Storage_Location(gcHistoryName).c_str());
    return Message_Flush() ? 0 : 1;
}
