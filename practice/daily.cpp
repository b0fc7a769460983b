#include "practice/daily.h"

#include <cstdint>

#include "console/cp932.h"
#include "practice/calendar.h"
#include "practice/practice.h"
#include "practice/presses.h"
#include "practice/share.h"

Daily_Lines Daily_Summary_Lines(const History_Run& lsRun) {
    Daily_Lines l;
    const History_Record& r = lsRun.lsRecord;
    if (r.liQuestions == 0) return l;
    Share_Figures s = {};
    s.liDay = Calendar_Local_Day(r.ltWhen);
    s.liQuestions = r.liQuestions;
    s.liKanaPerMinute = -1;
    s.liPercent = Efficiency_Percent(r.liShortest, r.liPresses);
    s.lbSeeded = Practice_Seed(s.liSeed);
    l.lsShare = Sjis_From_Utf8(Share_Line(s));
    return l;
}
