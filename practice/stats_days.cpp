/*
 * Turns a log of practice days into three parts of the report: recent speeds, a calendar with
 * streak and goal, and a line to share. Stats_Days_Add feeds runs into the caller's Day_Log, and
 * Stats_Days_Print then only reads it, so the runs must be added first. Print_Share_Line stands
 * apart: it sets the locale, reads the history into a log of its own and prints the share line
 * alone. Both ways build that line from Share_Of_Day, so they agree on its figures for the same
 * log.
 */
#include "practice/stats_days.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/message.h"
#include "practice/calendar.h"
#include "practice/daily.h"
#include "practice/days.h"
#include "practice/presses.h"
#include "practice/share.h"
#include "practice/speed.h"
#include "practice/stats_text.h"

namespace {

// The days shown with their speed, and the weeks of the calendar.
constexpr int STATS_DAYS_SHOWN = 7;
// Counts the current week too, so the calendar reaches back five full weeks before this week's
// Monday.
constexpr int STATS_CALENDAR_WEEKS = 6;

void Print_Line(const std::string& lsUtf8) {
    Message_Printf(false, "%s\n", Stats_Words(lsUtf8.c_str()).lsBytes.c_str());
}

// lcFormat must hold exactly one conversion for a long long, such as "%lld", since the value is
// cast to that type.
std::string Figure(const char* lcFormat, int64_t liValue) {
    char lcText[32];
    std::snprintf(lcText, sizeof lcText, lcFormat, static_cast<long long>(liValue));
    return lcText;
}

// Writes a count of tenths with one decimal: 23 gives "2.3" and 7 gives "0.7". A negative value
// means there is no figure and gives "-".
std::string Tenths(int64_t liTenths) {
    if (liTenths < 0) return "-";
    return Figure("%lld", liTenths / 10) + "." + Figure("%lld", liTenths % 10);
}

// The streak is counted as of liDay, not today, so the line describes that day even when it is
// shared later.
Share_Figures Share_Of_Day(const Day_Log& lsLog, int64_t liDay) {
    Day_Figures d = Days_Of(lsLog, liDay);
    Share_Figures s = {};
    s.liDay = liDay;
    s.liQuestions = d.liQuestions;
    s.liKanaPerMinute = Speed_Kana_Per_Minute(d.liKana, d.ltKanaMs);
    s.liPercent = Efficiency_Percent(d.liShortest, d.liPresses);
    s.liStreak = Days_Streak(lsLog, liDay);
    return s;
}

void Print_Speeds(const Day_Log& lsLog, const Stats_Wording& w, bool lbJa) {
    Print_Line(lbJa ? "\n日ごとの速さ（最近の練習した日）" : "\nSpeed by day, in kana a minute (the last days practised)");
    Print_Line(lbJa ? " 日付        回   問題 字/分 押/字 段位" : "  date        runs  questions  kana/min  presses/kana  grade");
    std::vector<std::pair<int64_t, Day_Figures>> lsLast;
    // Goes back from the newest day but inserts at the front, so the rows come out oldest first.
    // Only days present in the log count towards the seven; gaps between them take no row.
    for (auto lAt = lsLog.lsDays.rbegin(); lAt != lsLog.lsDays.rend() && lsLast.size() < STATS_DAYS_SHOWN; ++lAt) {
        lsLast.insert(lsLast.begin(), *lAt);
    }
    for (const auto& lDay : lsLast) {
        const Day_Figures& d = lDay.second;
        // A negative speed means that none can be told: it shows as "-" and the grade is left
        // empty.
        int64_t liSpeed = Speed_Kana_Per_Minute(d.liKana, d.ltKanaMs);
        std::string lsSpeed = liSpeed >= 0 ? Figure("%lld", liSpeed) : "-";
        std::string lsPresses = Tenths(Speed_Presses_Per_Kana_Tenths(d.liKanaPresses, d.liKana));
        std::string lsGrade = liSpeed >= 0 ? Speed_Grade_Name(liSpeed, !lbJa) : "";
        char lcRow[160];
        // The widths in these formats count bytes, not screen cells, so they line up only ASCII
        // figures. The grade goes last without a width, where its length cannot shift another
        // column.
        if (lbJa) {
            std::snprintf(lcRow, sizeof lcRow, " %s %3lld回 %5lld問 %5s %5s %s", Calendar_Date(lDay.first).c_str(),
                          static_cast<long long>(d.liRuns), static_cast<long long>(d.liQuestions), lsSpeed.c_str(),
                          lsPresses.c_str(), lsGrade.c_str());
        } else {
            std::snprintf(lcRow, sizeof lcRow, "  %s  %4lld  %9lld  %8s  %12s  %s", Calendar_Date(lDay.first).c_str(),
                          static_cast<long long>(d.liRuns), static_cast<long long>(d.liQuestions), lsSpeed.c_str(),
                          lsPresses.c_str(), lsGrade.c_str());
        }
        // An empty grade leaves the row ending in a space, which is removed here.
        std::string lsRow = lcRow;
        while (!lsRow.empty() && lsRow.back() == ' ') lsRow.pop_back();
        Print_Line(lsRow);
    }
    (void)w;
}

// The last weeks, a row a week from Monday: # a day whose goal was met, +
// a day practised, . one not, and nothing after today.
void Print_Calendar(const Day_Log& lsLog, bool lbJa, int64_t liToday, const Daily_Goal& g) {
    std::string lsGoal = Figure("%lld", g.liAmount) + (lbJa ? (g.lbQuestions ? "問" : "分") : (g.lbQuestions ? " questions" : " min"));
    Print_Line(lbJa ? "\n練習した日（#は目標" + lsGoal + "達成、+は練習）"
                    : "\nDays practised (# the goal of " + lsGoal + " met, + practised)");
    Print_Line(lbJa ? "       月火水木金土日" : "        Mo Tu We Th Fr Sa Su");
    // Relies on Calendar_Weekday giving 0 for Monday. On a Wednesday (2) this takes off 2 days to
    // reach this week's Monday, then 7 * 5 = 35 more, so the sixth row is the current week.
    int64_t liMonday = liToday - Calendar_Weekday(liToday) - 7 * (STATS_CALENDAR_WEEKS - 1);
    for (int liWeek = 0; liWeek < STATS_CALENDAR_WEEKS; ++liWeek) {
        int64_t liFrom = liMonday + 7 * liWeek;
        // Each mark under the left of its weekday's name.
        std::string lsRow = (lbJa ? " " : "  ") + Calendar_Date(liFrom).substr(5) + " ";
        // Stopping at today leaves the last row short: on a Wednesday it has three marks.
        for (int64_t liDay = liFrom; liDay < liFrom + 7 && liDay <= liToday; ++liDay) {
            Day_Figures d = Days_Of(lsLog, liDay);
            // The goal is tested first, so a day that met it shows # and not +.
            lsRow += Goal_Met(g, d) ? "#" : d.liRuns > 0 ? "+" : ".";
            // A mark and its spaces take as many cells as a weekday's heading: two for a
            // full-width character, three for "Mo" and its space.
            lsRow += lbJa ? " " : "  ";
        }
        while (lsRow.back() == ' ') lsRow.pop_back();
        Print_Line(lsRow);
    }
    int64_t liStreak = Days_Streak(lsLog, liToday);
    int64_t liLongest = Days_Longest_Streak(lsLog);
    if (lbJa) {
        Print_Line(Daily_Streak_Text(liStreak, liLongest));
        Print_Line(Daily_Goal_Text(g, Days_Of(lsLog, liToday)));
    } else {
        Print_Line("Streak: " + Figure("%lld", liStreak) + (liStreak == 1 ? " day" : " days") + " in a row (longest " +
                   Figure("%lld", liLongest) + ")");
        // Zero left is what prints as "met". Only questions need a singular, as "min" reads the
        // same for one.
        int64_t liLeft = Goal_Left(g, Days_Of(lsLog, liToday));
        Print_Line("Today's goal (" + lsGoal + "): " +
                   (liLeft == 0 ? std::string("met")
                                : Figure("%lld", liLeft) + (g.lbQuestions ? (liLeft == 1 ? " question" : " questions") : " min") +
                                      " to go"));
    }
}

// The line to share of the last day practised, broken where it would pass
// the wording's width (the page's button copies it whole).
void Print_Share(const Day_Log& lsLog, const Stats_Wording& w, bool lbJa) {
    // Without this the rbegin() below would be dereferenced on an empty log.
    if (lsLog.lsDays.empty()) return;
    std::string lsLine = Share_Line(Share_Of_Day(lsLog, lsLog.lsDays.rbegin()->first), lbJa);
    std::vector<Stats_Text> lItems;
    size_t liFrom = 0;
    // Its pieces: between the spaces in Japanese, after the commas in
    // English.
    const std::string lsBreak = lbJa ? " " : ", ";
    // Cuts at each separator and leaves it out: "a, b, c" gives "a" and "b" here, and "c" is added
    // after the loop, since no separator follows it. The same separator is handed to
    // Stats_Print_Wrapped to join the pieces again.
    for (size_t liAt; (liAt = lsLine.find(lsBreak, liFrom)) != std::string::npos; liFrom = liAt + lsBreak.size()) {
        lItems.push_back(Stats_Words(lsLine.substr(liFrom, liAt - liFrom).c_str()));
    }
    lItems.push_back(Stats_Words(lsLine.substr(liFrom).c_str()));
    Print_Line(lbJa ? "\n結果の1行（共有用）" : "\nThe result to share");
    Stats_Print_Wrapped(w, Stats_Words(lbJa ? " " : "  "), Stats_Words(lbJa ? " " : ", "),
                        Stats_Words(lbJa ? " " : "  "), lItems);
}

}  // namespace

void Stats_Days_Add(Day_Log& lsLog, const History_Record& lsRecord) {
    Days_Add(lsLog, lsRecord);
}

void Stats_Days_Print(const Day_Log& lsLog, const Stats_Wording& w, bool lbJapanese, const Daily_Goal& lsGoal) {
    // Today is read once and passed on, so the calendar, the streak and the goal speak of the same
    // day even if midnight passes while printing.
    int64_t liToday = Calendar_Local_Day(Calendar_Now());
    Print_Speeds(lsLog, w, lbJapanese);
    Print_Calendar(lsLog, lbJapanese, liToday, lsGoal);
    Print_Share(lsLog, w, lbJapanese);
}

int Print_Share_Line(bool lbJapanese) {
    // The locale's codeset decides how the kana are written, as for the
    // report itself.
    std::setlocale(LC_CTYPE, "");
    Day_Log lsLog;
    if (!Days_Read_History(lsLog, "")) return 1;
    // A history without a day prints nothing and is still a success; only a failed read or write
    // gives 1.
    if (!lsLog.lsDays.empty()) {
        std::string lsLine = Share_Line(Share_Of_Day(lsLog, lsLog.lsDays.rbegin()->first), lbJapanese);
        Message_Printf(false, "%s\n", Stats_Words(lsLine.c_str()).lsBytes.c_str());
    }
    // The results of the prints are not looked at, so this flush is where failed output turns into
    // the exit status.
    return Message_Flush() ? 0 : 1;
}
