// The browser behind the console layer: the page's terminal widget.
//
// The game runs on the page's one thread. Its waits cannot block that thread
// (the page would freeze and no key could ever arrive), so a wait suspends
// the whole C++ stack with ASYNCIFY and awaits a Promise that the page
// resolves when a key comes or a timer fires; between the two the thread is
// idle. What the widget sends (keys and its replies to cursor position
// requests) arrives as bytes and goes through the same key decoder as on a
// terminal; what the game draws goes through the same translator, to UTF-8.
// The page's keypad may also send gestures (flick input), which have no
// byte form: they come as units of their own (console/platform.h), made
// here alone.
//
// The page (web/rumpo-page.js) provides Module.rumpoHost, the other half of
// this file: the input queue, the timers, the clock and the widget. The
// console layer never sees it.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/backend.h"
#include "console/cp932.h"
#include "console/message.h"
#include "console/platform.h"
#include "console/session.h"
#include "console/translate.h"
#include "console/web/web_notice.h"

// Results of the page's waits (rumpoHost.wait and rumpoHost.sleep), and the
// status below: the page reads them from rumpo-constants.js, which the build
// writes from these lines (tools/web-constants.cmake).
constexpr int kWaitTimedOut = 0;
constexpr int kWaitInput = 1;
constexpr int kWaitInterrupted = -2;

// The exit status of a program ended by Ctrl+C, as a shell reports SIGINT.
constexpr int kInterruptedStatus = 128 + 2;

// The page's input queue holds numbers: a byte as itself, a gesture of the
// keypad as kWebGesture + 256 × the gesture (GESTURE_TAP..GESTURE_DOWN) +
// its key's code.
constexpr int kWebGesture = 65536;

// clang-format off
EM_JS(void, Web_Host_Write, (const char* bytes, size_t len), {
    Module.rumpoHost.write(HEAPU8.slice(bytes, bytes + len));
});

// Copies at most cap waiting entries of the input queue (bytes and
// gestures) to buf and returns how many, or kWaitInterrupted once Ctrl+C
// has interrupted the game.
EM_JS(int, Web_Host_Take, (int* buf, int cap), {
    return Module.rumpoHost.take(HEAP32.subarray(buf >> 2, (buf >> 2) + cap));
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

// The page's notices: their kind, value, key, count and rules page, and
// their text in UTF-8 (or null). While the stats view's report runs, the
// host is one with notices alone (web/rumpo-instance.js).
EM_JS(void, Web_Host_Notice, (int kind, int value, const char* text, int key, int count, int page), {
    if (Module.rumpoHost && Module.rumpoHost.notice) {
        Module.rumpoHost.notice({kind, value, text: text ? UTF8ToString(text) : null, key, count, page});
    }
});

namespace {

// Ctrl+C outside a blocked read ends the program, as the terminal's
// interrupt does: hand the widget back and leave with the status of SIGINT.
// A page is not interrupted from outside (its tab closes with it): there is
// no run to save here.
[[noreturn]] void Interrupted() {
    Session_Stop();
    std::exit(kInterruptedStatus);
}

bool Web_Write(const char* bytes, size_t len) {
    if (len > 0) Web_Host_Write(bytes, len);
    return true;
}

long Units_From(const int* buf, int n, Console_Unit* units) {
    for (int i = 0; i < n; ++i) {
        int v = buf[i];
        units[i] = v >= kWebGesture ? Unit_Gesture(v & 0xFF, (v - kWebGesture) >> 8)
                                    : Unit_Byte(static_cast<unsigned char>(v));
    }
    return n;
}

long Web_Read(Console_Unit* units, size_t cap, int timeout_ms) {
    if (cap == 0) {
        if (timeout_ms > 0 && Web_Host_Sleep(timeout_ms) == kWaitInterrupted) Interrupted();
        if (Web_Host_Take(nullptr, 0) == kWaitInterrupted) Interrupted();
        return 0;
    }
    // What does not fit stays in the page's queue for the next read.
    constexpr size_t kBufEntries = 256;
    int liBuf[kBufEntries];
    int liCap = cap < kBufEntries ? static_cast<int>(cap) : static_cast<int>(kBufEntries);
    for (;;) {
        int n = Web_Host_Take(liBuf, liCap);
        if (n == kWaitInterrupted) Interrupted();
        if (n > 0 || timeout_ms == 0) return Units_From(liBuf, n, units);
        switch (Web_Host_Wait(timeout_ms)) {
            case kWaitInput:
                break;  // take what came
            case kWaitInterrupted:
                Interrupted();
            case kWaitTimedOut:
            default:
                return 0;
        }
    }
}

int64_t Web_Now_Ms() {
    return static_cast<int64_t>(Web_Host_Now_Ms());
}

// The page keeps the Ctrl+C rule's state: its on-screen and typed Ctrl+C
// interrupt only while the game is not blocked for a key.
void Web_Ctrl_C_Is_Key(bool lbKey) {
    Web_Host_Set_Blocked(lbKey ? 1 : 0);
}

void Web_Notice(const Console_Notice& notice) {
    Web_Page_Notice(notice);
}

// The widget writes UTF-8, and is the game's alone: no alternate screen.
// xterm.js answers cursor position requests, so the widget's width for
// ambiguous characters is asked like any terminal's.
void Web_Open(Output_Encoding& encoding, const Codeset_Encoder*& encoder) {
    encoding = OUTPUT_UTF8;
    encoder = nullptr;
}

void Web_Close() {
    Web_Host_Set_Blocked(0);
}

// The widget takes whatever it is given: no write fails.
std::string Web_Fault_Text() {
    return "";
}

const Console_Backend kWebBackend = {
    "web",
    Web_Write,
    Web_Read,
    // The page's clock runs on performance.now() from the calendar's time
    // at the start: monotonic, and near enough the calendar for a date.
    Web_Now_Ms,
    Web_Now_Ms,
    Web_Ctrl_C_Is_Key,
    Web_Notice,
    false,  // the widget echoes nothing
    // The widget is sized for the game by the page.
    nullptr,
    "page",
    nullptr,
    nullptr,
    Web_Open,
    nullptr,
    false,
    // A late reply of the probe goes nowhere on a page: nothing to drain.
    Console_Backend::DRAIN_NEVER,
    Web_Close,
    Web_Fault_Text,
    nullptr,
    // The page lives as long as its tab: its input is never gone while the
    // game runs. Should it be, the game cannot go on.
    nullptr,
    "cannot write to the page",
    Backend_Store,
    // stdio and the C library's conversion, as they were: the page takes
    // stdout line by line (Module.print).
    nullptr,
};

}  // namespace

// Texts go to the page in UTF-8: the game's are Shift_JIS.
void Web_Page_Notice(const Console_Notice& notice) {
    std::string lsText = notice.lcText != nullptr ? Utf8_From_Sjis(notice.lcText) : "";
    Web_Host_Notice(notice.liKind, notice.liValue, notice.lcText != nullptr ? lsText.c_str() : nullptr,
                    static_cast<unsigned char>(notice.lcKey), notice.liCount, notice.liPage);
}

const Console_Backend& Build_Backend() {
    return kWebBackend;
}
