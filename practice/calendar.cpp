/*
 * Converts between moments, local day numbers, dates and weekdays. A day is a plain count, so
 * neighbouring days differ by exactly one even where a clock change makes a day 23 or 25 hours
 * long.
 */
#include "practice/calendar.h"

#include <cstdio>
#include <ctime>

#include "console/clock.h"
#include "console/platform.h"
#include "practice/history.h"

int64_t Calendar_Local_Day(int64_t ltWhen) {
    std::time_t t = static_cast<std::time_t>(ltWhen);
    std::tm lTime = {};
#ifdef _WIN32
    // The two calls take their arguments in opposite order and report success differently: 0 here,
    // a non-null pointer below.
    bool lbOk = localtime_s(&lTime, &t) == 0;
#else
    bool lbOk = localtime_r(&t, &lTime) != nullptr;
#endif
    // No local time to be had: the day in UTC, which is a day all the same.
    if (!lbOk) return ltWhen >= 0 ? ltWhen / 86400 : (ltWhen - 86399) / 86400;
    return History_Days_From_Civil(lTime.tm_year + 1900, lTime.tm_mon + 1, lTime.tm_mday);
}

std::string Calendar_Date(int64_t liDay) {
    int64_t y, m, d;
    History_Civil_From_Days(liDay, y, m, d);
    char lcText[24];
    std::snprintf(lcText, sizeof lcText, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d));
    return lcText;
}

int Calendar_Weekday(int64_t liDay) {
    // 1970-01-01 was a Thursday (3, counting Monday as 0).
    int64_t liWeekday = (liDay + 3) % 7;
    // The remainder keeps the dividend's sign, so day -4, a Sunday, gives -1 and becomes 6.
    return static_cast<int>(liWeekday < 0 ? liWeekday + 7 : liWeekday);
}

int64_t Calendar_Now() {
    return Console_Attached() ? static_cast<int64_t>(Clock_Calendar_Seconds()) : static_cast<int64_t>(std::time(nullptr));
}
