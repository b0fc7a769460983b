// The browser behind the console layer: the page's terminal widget.
//
// The game runs on the page's one thread. Its waits cannot block that thread
// (the page would freeze and no key could ever arrive), so a wait suspends
// the whole C++ stack with ASYNCIFY and awaits a Promise that the page
// resolves when a key comes or a timer fires; between the two the thread is
// idle. What the widget sends (keys and its replies to cursor position
// requests) arrives as bytes and goes through the same key decoder as on a
// terminal; what the game draws goes through the same translator, to UTF-8.
//
// The page (web/rumpo-page.js) provides Module.rumpoHost, the other half of
// this file: the input queue, the timers, the clock and the widget. The
// console layer never sees it.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/backend.h"
#include "console/platform.h"
#include "console/translate.h"
#include "console/width_probe.h"

// Results of the page's waits (rumpoHost.wait and rumpoHost.sleep), beside
// 0 for a wait whose time ran out.
constexpr int kWaitInput = 1;
constexpr int kWaitInterrupted = -2;

// The exit status of a program ended by Ctrl+C, as a shell reports SIGINT.
constexpr int kInterruptedStatus = 128 + 2;

// clang-format off
EM_JS(void, Web_Host_Write, (const char* bytes, size_t len), {
    Module.rumpoHost.write(HEAPU8.slice(bytes, bytes + len));
});

// Copies at most cap waiting input bytes to buf and returns how many, or
// kWaitInterrupted once Ctrl+C has interrupted the game.
EM_JS(int, Web_Host_Take, (unsigned char* buf, int cap), {
    return Module.rumpoHost.take(HEAPU8.subarray(buf, buf + cap));
});

// Resolves when input arrives (kWaitInput) or after timeout_ms
// (0; -1 waits without limit), or on Ctrl+C (kWaitInterrupted).
EM_ASYNC_JS(int, Web_Host_Wait, (int timeout_ms), {
    return await Module.rumpoHost.wait(timeout_ms);
});

// Resolves after timeout_ms whatever arrives meanwhile (0), or
// on Ctrl+C (kWaitInterrupted).
EM_ASYNC_JS(int, Web_Host_Sleep, (int timeout_ms), {
    return await Module.rumpoHost.sleep(timeout_ms);
});

EM_JS(double, Web_Host_Now_Ms, (), {
    return Module.rumpoHost.now();
});

EM_JS(void, Web_Host_Set_Blocked, (int blocked), {
    Module.rumpoHost.setBlocked(blocked !== 0);
});
// clang-format on

namespace {

// Attributes off and the cursor shown again, as the widget was before the
// game took it.
const char kRestore[] = "\x1b[m\x1b[?25h";

bool gbStarted = false;
Output_Translator gTranslator;
std::string gsOut;

void Send(const std::string& bytes) {
    if (!bytes.empty()) Web_Host_Write(bytes.data(), bytes.size());
}

// Ctrl+C outside a blocked read ends the program, as the terminal's
// interrupt does: hand the widget back and leave with the status of SIGINT.
[[noreturn]] void Interrupted() {
    Backend_Stop();
    std::exit(kInterruptedStatus);
}

void Web_Write(const char* bytes, size_t len) {
    gsOut.clear();
    gTranslator.Translate(bytes, len, gsOut);
    Send(gsOut);
}

long Units_From(const unsigned char* buf, int n, Console_Unit* units) {
    for (int i = 0; i < n; ++i) units[i] = Unit_Byte(buf[i]);
    return n;
}

long Web_Read(Console_Unit* units, size_t cap, int timeout_ms) {
    if (cap == 0) {
        if (timeout_ms > 0 && Web_Host_Sleep(timeout_ms) == kWaitInterrupted) Interrupted();
        if (Web_Host_Take(nullptr, 0) == kWaitInterrupted) Interrupted();
        return 0;
    }
    // What does not fit stays in the page's queue for the next read.
    unsigned char lcBuf[256];
    int liCap = cap < sizeof lcBuf ? static_cast<int>(cap) : static_cast<int>(sizeof lcBuf);
    for (;;) {
        int n = Web_Host_Take(lcBuf, liCap);
        if (n == kWaitInterrupted) Interrupted();
        if (n > 0 || timeout_ms == 0) return Units_From(lcBuf, n, units);
        int liWoke = Web_Host_Wait(timeout_ms);
        if (liWoke == kWaitInterrupted) Interrupted();
        if (liWoke != kWaitInput) return 0;
    }
}

int64_t Web_Now_Ms() {
    return static_cast<int64_t>(Web_Host_Now_Ms());
}

// The page lives as long as its tab: its input is never gone while the game
// runs. Should it be, the game cannot go on.
[[noreturn]] void Web_Input_Gone() {
    Backend_Stop();
    std::exit(1);
}

void Web_Block_Begin() {
    Web_Host_Set_Blocked(1);
}

void Web_Block_End() {
    Web_Host_Set_Blocked(0);
}

void Web_Unclaimed_Report(int row, int column) {
    Width_Probe_Reply(gTranslator, row, column);
}

const Console_Platform kWebPlatform = {
    // The page's clock runs on performance.now() from the calendar's time
    // at the start: monotonic, and near enough the calendar for a date.
    Web_Write,       Web_Read,      Web_Now_Ms,           Web_Now_Ms, Web_Input_Gone,
    Web_Block_Begin, Web_Block_End, Web_Unclaimed_Report, nullptr,
};

}  // namespace

void Backend_Start() {
    if (gbStarted) return;
    gTranslator.Open(OUTPUT_UTF8);
    gsOut.reserve(65536);
    gbStarted = true;
    Console_Attach(&kWebPlatform);
    // xterm.js answers cursor position requests, so the widget's width for
    // ambiguous characters is asked like any terminal's.
    std::string lsStart;
    Width_Probe_Begin(gTranslator, lsStart);
    Send(lsStart);
}

void Backend_Stop() {
    if (!gbStarted) return;
    gbStarted = false;
    Web_Host_Set_Blocked(0);
    Send(std::string(kRestore, sizeof kRestore - 1));
}
