#include "console/clock.h"

#include "console/keyboard.h"
#include "console/output.h"
#include "console/platform.h"

namespace {

time_t gtLastRead = 0;

time_t Whole_Seconds(int64_t ms) {
    // Floor division: the clock never runs before 1970 here, but a settable
    // test clock might.
    int64_t s = ms / 1000;
    if (ms % 1000 < 0) --s;
    return static_cast<time_t>(s);
}

}  // namespace

time_t Clock_Time(time_t* t) {
    // A polling loop that found no key sleeps here until there is one or the
    // second is over: the reading after the sleep is the one it wakes for.
    Keyboard_Idle_Wait();
    gtLastRead = Whole_Seconds(Console().Now_Ms());
    if (t != nullptr) *t = gtLastRead;
    return gtLastRead;
}

time_t Clock_Last_Read() {
    return gtLastRead;
}

void Wait_One_Second() {
    time_t ltStart = Clock_Time(nullptr);
    Out_Flush();
    // The same test as polling time() until difftime reaches 1.0, but asleep
    // until the boundary instead of spinning towards it.
    while (difftime(Clock_Time(nullptr), ltStart) < 1.0) {
        Console().Sleep_Until_Ms((static_cast<int64_t>(ltStart) + 1) * 1000);
    }
}
