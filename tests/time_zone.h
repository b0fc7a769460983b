// The local time zone of a test's process, as TZ names it ("UTC0",
// "JST-9"), for what counts local days and prints local dates.
#pragma once

#include <cstdlib>
#include <ctime>

inline void Set_Time_Zone(const char* tz) {
#ifdef _WIN32
    _putenv_s("TZ", tz);
    _tzset();
#else
    setenv("TZ", tz, 1);
    tzset();
#endif
}
