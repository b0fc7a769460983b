// The clock in whole seconds and the pause to the next second.
//
// The whole seconds turn over where the platform's milliseconds do, unless
// Clock_Count_Seconds_From has moved them: a timer started in the middle
// of a second then still reads whole seconds since its start.
#pragma once

#include <cstdint>
#include <ctime>

// The current time in whole seconds of the attached platform's monotonic
// clock. Also stores it through t when t is not null. It may sleep: right
// after a key test that found nothing it first sleeps (up to a second)
// until a key arrives or the second it read last is over: a polling loop (read the clock, draw, test
// for a key, test the time) thus wakes for each key and once a second, and
// the pass it wakes reads the new second and tests it at once, where a loop
// that never slept would only repeat the same pass.
time_t Clock_Time(time_t* t);

// The platform's monotonic clock in milliseconds, for timing alone; never
// sleeps.
int64_t Clock_Now_Ms();

// The calendar in whole seconds since 1970-01-01 UTC (rounded down), for
// dates and the random seed.
time_t Clock_Calendar_Seconds();

// Returns as soon as the whole-second clock value differs by at least one
// from its value at the call, so it lasts from just above zero to one
// second. Sleeps in the kernel; everything drawn so far is flushed first.
// Keys pressed meanwhile are kept for later reads and do not end it.
void Wait_One_Second();

// From now on the whole seconds of Clock_Time and Wait_One_Second turn over
// where a second since ltMs ends (ltMs's place within its second), so that
// a reading minus the reading at ltMs is the whole seconds since ltMs, and
// a pass that sleeps wakes as soon as one more is over. Clock_Calendar_Seconds
// is not moved.
void Clock_Count_Seconds_From(int64_t ltMs);
