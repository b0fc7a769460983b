// The player's days: a run belongs to the local day it ended on (the time
// zone of the machine, or of the browser in the page), so that a run at
// half past midnight counts for the new day wherever the player lives.
#pragma once

#include <cstdint>
#include <string>

// The local day of a moment (seconds since 1970-01-01 UTC), counted as
// days since 1970-01-01.
int64_t Calendar_Local_Day(int64_t ltWhen);

// A day as YYYY-MM-DD.
std::string Calendar_Date(int64_t liDay);

// The day of the week, 0 for Monday to 6 for Sunday.
int Calendar_Weekday(int64_t liDay);

// Now, in seconds since 1970-01-01 UTC: the console's calendar (which the
// tests set) where one is attached, else the system's.
int64_t Calendar_Now();
