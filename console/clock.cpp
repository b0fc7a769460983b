#include "console/clock.h"

#include <cstdint>

#include "console/console_state.h"
#include "console/keyboard.h"
#include "console/platform.h"

namespace {

// The clock's part of the attached console state.
Clock_State& Clk() {
    return Console_Now().lsClock;
}

time_t Whole_Seconds(int64_t ms) {
    // Floor division: a monotonic clock may start anywhere, and a settable
    // test clock may stand before 1970.
    int64_t s = ms / 1000;
    if (ms % 1000 < 0) --s;
    return static_cast<time_t>(s);
}

}  // namespace

time_t Clock_Time(time_t* t) {
    if (Keyboard_Take_Idle_Mark()) {
        // Until a key or the end of the second read last; if that second is
        // already over (or the clock was set back out of it), the caller
        // must see the new one now.
        int64_t ltSecondMs = static_cast<int64_t>(Clk().ltLastRead) * 1000 + Clk().ltPhaseMs;
        int64_t ltNowMs = Console().Now_Ms(Console().user);
        if (ltNowMs >= ltSecondMs && ltNowMs < ltSecondMs + 1000) Keyboard_Wait(ltSecondMs + 1000);
    }
    Clk().ltLastRead = Whole_Seconds(Console().Now_Ms(Console().user) - Clk().ltPhaseMs);
    if (t != nullptr) *t = Clk().ltLastRead;
    return Clk().ltLastRead;
}

int64_t Clock_Now_Ms() {
    return Console().Now_Ms(Console().user);
}

time_t Clock_Calendar_Seconds() {
    return Whole_Seconds(Console().Calendar_Ms(Console().user));
}

void Wait_One_Second() {
    Keyboard_Ctrl_C_Interrupts();
    time_t ltStart = Clock_Time(nullptr);
    // The same test as polling time() until difftime reaches 1.0, but asleep
    // until the boundary instead of spinning towards it.
    while (difftime(Clock_Time(nullptr), ltStart) < 1.0) {
        Keyboard_Wait((static_cast<int64_t>(ltStart) + 1) * 1000 + Clk().ltPhaseMs);
    }
}

void Clock_Count_Seconds_From(int64_t ltMs) {
    Clk().ltPhaseMs = ltMs % 1000;
    if (Clk().ltPhaseMs < 0) Clk().ltPhaseMs += 1000;
    // The second read last, in the new count: a pass that waits next waits
    // for the end of that one, not of a second the old count was in.
    Clk().ltLastRead = Whole_Seconds(Console().Now_Ms(Console().user) - Clk().ltPhaseMs);
}
