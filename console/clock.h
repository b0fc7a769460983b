// The clock in whole seconds and the pause to the next second.
#pragma once

#include <ctime>

// The current time in whole seconds, as time() gives it, from the attached
// platform's clock. Also stores it through t when t is not null. Right after
// a key test that found nothing it first sleeps until a key arrives or the
// second last read is over (Keyboard_Idle_Wait).
time_t Clock_Time(time_t* t);

// The last value Clock_Time returned.
time_t Clock_Last_Read();

// Returns as soon as the whole-second clock value differs by at least one
// from its value at the call, so it lasts from just above zero to one
// second. Sleeps in the kernel; everything drawn so far is flushed first.
void Wait_One_Second();
