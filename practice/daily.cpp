/*
 * Words the lines shown after a run. Daily_Summary_Lines puts the stored history and the run just
 * ended into one day log and takes the goal and streak from it, while the speed comes from the run
 * alone. The smaller functions phrase the pieces in UTF-8, and each finished line is converted to
 * Shift_JIS only as it is stored. For a gated drill the history is read a second time, to rebuild
 * the kana memory behind the forecast.
 */
#include "practice/daily.h"

#include <cstdint>
#include <cstdio>

#include "console/cp932.h"
#include "practice/calendar.h"
#include "practice/days.h"
#include "practice/practice.h"
#include "practice/presses.h"
#include "practice/record.h"
#include "practice/review.h"
#include "practice/state.h"
#include "console/storage.h"
#include "practice/share.h"
#include "practice/speed.h"

std::string Daily_Speed_Text(int64_t liKanaPerMinute, int64_t liPressesTenths) {
    char lcText[96];
    // The tenths are split with integer division and remainder, so 23 prints as 2.3 without any
    // floating point.
    std::snprintf(lcText, sizeof lcText, "%lld字/分（1字%lld.%lld押し）　%s", static_cast<long long>(liKanaPerMinute),
                  static_cast<long long>(liPressesTenths / 10), static_cast<long long>(liPressesTenths % 10),
                  Speed_Grade_Name(liKanaPerMinute));
    return lcText;
}

std::string Daily_Goal_Text(const Daily_Goal& lsGoal, const Day_Figures& lsDay) {
    std::string lsAmount = std::to_string(lsGoal.liAmount) + (lsGoal.lbQuestions ? "問" : "分");
    // Minutes come back rounded up, so 0 means the goal is really met and an unmet one never reads
    // as 0 left.
    int64_t liLeft = Goal_Left(lsGoal, lsDay);
    if (liLeft == 0) return "今日の目標（" + lsAmount + "）達成";
    return "今日の目標（" + lsAmount + "）まであと" + std::to_string(liLeft) + (lsGoal.lbQuestions ? "問" : "分");
}

std::string Daily_Streak_Text(int64_t liStreak, int64_t liLongest) {
    return "連続" + std::to_string(liStreak) + "日（最長" + std::to_string(liLongest) + "日）";
}

std::string Daily_Forecast_Text(const Drill& lsDrill) {
    // The kanas' memory with the history as it now stands, this run in it.
    Review_State lsMemory;
    std::string lsError;
    History_Run lsRun;
    Storage_Read_Lines(
        RECORD_HISTORY_NAME, HISTORY_LINE_MAX,
        [&](const std::string& lsLine) {
            if (History_Parse_Run(lsLine, lsRun)) Review_Add_Run(lsMemory, lsRun.lsRecord);
            return true;
        },
        nullptr, lsError);
    int64_t liQuestions = Review_Forecast(lsMemory, lsDrill);
    // A negative forecast becomes an empty string, which the caller takes as having nothing to
    // add.
    if (liQuestions < 0) return "";
    return "次の行まで約" + std::to_string(liQuestions) + "問";
}

std::string Daily_Reviews_Text(const Practice_Setup& lsSetup) {
    // Only a gated drill opens rows as it goes; any other starts with all of them in play and has
    // no next row to forecast.
    std::string lsForecast = lsSetup.lbReady && lsSetup.lsDrill.lbGated ? Daily_Forecast_Text(lsSetup.lsDrill) : "";
    // A seeded run leaves out the review counts, so its line is the forecast alone, or empty.
    if (lsSetup.lsSeeded.lbOn) return lsForecast;
    Review_Counts c = Review_Count(lsSetup.lsReview);
    std::string lsText = "復習　　　　　";
    if (c.liDue == 0 && c.liWords == 0) {
        lsText += "期限の来た字も苦手な単語もなし";
    } else {
        lsText += "期限の字 " + std::to_string(c.liDueDone) + "/" + std::to_string(c.liDue) + "、苦手な単語 " +
                  std::to_string(c.liWordsDone) + "/" + std::to_string(c.liWords);
    }
    return lsForecast.empty() ? lsText : lsText + "　" + lsForecast;
}

Daily_Lines Daily_Summary_Lines(const Practice_State& lsState) {
    const History_Run& lsRun = lsState.lsRun;
    Daily_Lines l;
    const History_Record& r = lsRun.lsRecord;
    if (r.liQuestions == 0) return l;
    // Today is the day the run ended, not the day at the time of drawing: a run ended just before
    // midnight keeps its own day's goal and streak.
    int64_t liToday = Calendar_Local_Day(r.ltWhen);
    // The history as it stands, without this run's line if it got there,
    // and the run itself: the same whether the history took it or not.
    Day_Log lsLog;
    // The stored line is recognised by its exact text, so the run has to format here just as it
    // did when it was recorded.
    Days_Read_History(lsLog, History_Format_Run(lsRun));
    Days_Add(lsLog, r);
    int64_t liKana = Speed_Kana(r);
    int64_t liKanaPerMinute = Speed_Kana_Per_Minute(liKana, r.ltMs);
    // A negative figure means the run has no speed to give, and the speed line then stays empty.
    if (liKanaPerMinute >= 0) {
        l.lsSpeed = Sjis_From_Utf8("速さ　　　　　" +
                                   Daily_Speed_Text(liKanaPerMinute, Speed_Presses_Per_Kana_Tenths(r.liPresses, liKana)));
    }
    // The run is already in the log, so the streak is at least 1 here.
    int64_t liStreak = Days_Streak(lsLog, liToday);
    l.lsToday = Sjis_From_Utf8(Daily_Goal_Text(lsState.lsSetup.lsGoal, Days_Of(lsLog, liToday)) + "　" +
                               Daily_Streak_Text(liStreak, Days_Longest_Streak(lsLog)));
    l.lsReviews = Sjis_From_Utf8(Daily_Reviews_Text(lsState.lsSetup));
    Share_Figures s = {};
    s.liDay = liToday;
    s.liQuestions = r.liQuestions;
    s.liKanaPerMinute = liKanaPerMinute;
    s.liPercent = Efficiency_Percent(r.liShortest, r.liPresses);
    s.liStreak = liStreak;
    s.lbSeeded = Practice_Seed(lsState, s.liSeed);
    l.lsShare = Sjis_From_Utf8(Share_Line(s, true));
    return l;
}
