// The Windows console behind the console layer.
//
// Keys come from the console's input records (ReadConsoleInputW), waits
// sleep in WaitForSingleObject on the console input handle, and the game's
// Shift_JIS text and PC-98 style sequences are translated into UTF-8 and VT
// sequences (console/translate.h). On a console, the VT sequences need
// virtual terminal processing (Windows 10 1809 and later, Windows Terminal)
// and the text goes out as UTF-16 through WriteConsoleW, whatever code page
// the console is set to. Standard output that is not a console (a pipe to a
// terminal that is not a console, like mintty) gets the UTF-8 itself.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/backend.h"
#include "console/platform.h"
#include "console/session.h"
#include "console/width_probe.h"
#include "console/windows/key_events.h"

namespace {

// What a way out needs, found at start.
HANDLE ghIn = INVALID_HANDLE_VALUE;
HANDLE ghOut = INVALID_HANDLE_VALUE;
bool gbOutIsConsole = false;
DWORD gdwSavedInMode = 0;
DWORD gdwSavedOutMode = 0;
CONSOLE_CURSOR_INFO gSavedCursor = {};
bool gbCursorSaved = false;
DWORD gdwRawInMode = 0;
bool gbStarted = false;
bool gbAtexitRegistered = false;
bool gbOutputDead = false;

// Output and the hand-back run on the main thread and on the thread the
// console starts for a Ctrl+C; this keeps them from interleaving.
CRITICAL_SECTION gLock;
bool gbLockMade = false;

// The session's restore string for the Ctrl+C thread, which writes it
// itself, sharing no buffer with a write it may interrupt
// (console/session.h).
const wchar_t kRestoreWide[] = L"\x18\x1b[m\x1b[?25h\x1b[?1049l";

// Input units converted from records and not handed out yet: one record
// gives several (the bytes of a character, a repeated key), and a read may
// take fewer than that.
constexpr size_t kPendingCapacity = 1024;
Console_Unit gPending[kPendingCapacity];
size_t giPendingHead = 0;
size_t giPendingCount = 0;
Key_Event_State gKeyState;

// The row on which the width probe asks for the cursor (console/width_probe.h).
constexpr int kProbeRow = 2;
bool gbProbeReportTaken = false;

void Push_Pending(const Console_Unit* units, size_t count) {
    for (size_t i = 0; i < count && giPendingCount < kPendingCapacity; ++i) {
        gPending[(giPendingHead + giPendingCount) % kPendingCapacity] = units[i];
        ++giPendingCount;
    }
}

size_t Take_Pending(Console_Unit* units, size_t cap) {
    size_t n = 0;
    while (n < cap && giPendingCount > 0) {
        units[n++] = gPending[giPendingHead];
        giPendingHead = (giPendingHead + 1) % kPendingCapacity;
        --giPendingCount;
    }
    return n;
}

void Convert_Records(const INPUT_RECORD* records, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        // A key typed while the probe is still unanswered may be the answer
        // in wine's reading of it (Key_Event_State); only one is.
        gKeyState.iAwaitedReportRow =
            Width_Probe_Outstanding() && !gbProbeReportTaken ? kProbeRow : 0;
        Console_Unit lUnits[kMaxRecordUnits];
        size_t n = Key_Event_Units(records[i], gKeyState, lUnits);
        if (gKeyState.iAwaitedReportRow == 0 && n == 1 &&
            (lUnits[0] & kUnitKindMask) == UNIT_REPORT) {
            gbProbeReportTaken = true;
        }
        Push_Pending(lUnits, n);
    }
}

// wine's console, fed by a terminal, marks no key as enhanced
// (Key_Event_State). wine is known by the function its ntdll exports.
bool Running_Under_Wine() {
    HMODULE lhNtdll = GetModuleHandleW(L"ntdll.dll");
    return lhNtdll != nullptr && GetProcAddress(lhNtdll, "wine_get_version") != nullptr;
}

// Reads every record waiting (at least one: the handle was signalled) and
// converts it. False when the console is gone.
bool Read_Records() {
    DWORD ldwWaiting = 0;
    if (!GetNumberOfConsoleInputEvents(ghIn, &ldwWaiting)) return false;
    if (ldwWaiting == 0) return true;
    INPUT_RECORD lRecords[64];
    DWORD ldwWant = ldwWaiting < 64 ? ldwWaiting : 64;
    DWORD ldwRead = 0;
    if (!ReadConsoleInputW(ghIn, lRecords, ldwWant, &ldwRead)) return false;
    Convert_Records(lRecords, ldwRead);
    return true;
}

void Lock() {
    if (gbLockMade) EnterCriticalSection(&gLock);
}

void Unlock() {
    if (gbLockMade) LeaveCriticalSection(&gLock);
}

bool Write_Utf8(const char* bytes, size_t len) {
    if (!gbOutIsConsole) {
        while (len > 0) {
            DWORD ldwChunk = len > 65536 ? 65536 : static_cast<DWORD>(len);
            DWORD ldwDone = 0;
            if (!WriteFile(ghOut, bytes, ldwChunk, &ldwDone, nullptr) || ldwDone == 0) return false;
            bytes += ldwDone;
            len -= ldwDone;
        }
        return true;
    }
    if (len == 0) return true;
    static std::wstring* lpWideBuffer = new std::wstring;
    std::wstring& lsWide = *lpWideBuffer;
    int liWide = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(len), nullptr, 0);
    if (liWide <= 0) return false;
    lsWide.resize(static_cast<size_t>(liWide));
    MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(len), &lsWide[0], liWide);
    const wchar_t* lpw = lsWide.data();
    DWORD ldwLeft = static_cast<DWORD>(liWide);
    while (ldwLeft > 0) {
        // Older consoles refuse a single write much beyond 64 KiB; a
        // character of two UTF-16 units stays in one write.
        DWORD ldwChunk = ldwLeft > 16384 ? 16384 : ldwLeft;
        if (ldwChunk < ldwLeft && lpw[ldwChunk - 1] >= 0xD800 && lpw[ldwChunk - 1] <= 0xDBFF) --ldwChunk;
        DWORD ldwDone = 0;
        if (!WriteConsoleW(ghOut, lpw, ldwChunk, &ldwDone, nullptr) || ldwDone == 0) return false;
        lpw += ldwDone;
        ldwLeft -= ldwDone;
    }
    return true;
}

[[noreturn]] void Exit_Failed(const char* what) {
    DWORD ldwError = GetLastError();
    gbOutputDead = true;
    Backend_Stop();
    std::fprintf(stderr, "rumpo: %s (error %lu)\n", what, static_cast<unsigned long>(ldwError));
    std::exit(1);
}

// Output that failed once is not tried again: the way out writes nothing.
bool Platform_Write(const char* bytes, size_t len) {
    Lock();
    bool lbWritten = gbOutputDead || Write_Utf8(bytes, len);
    Unlock();
    return lbWritten;
}

void Platform_Write_Failed() {
    Exit_Failed("cannot write to the console");
}

long Platform_Read(Console_Unit* units, size_t cap, int timeout_ms) {
    if (cap == 0) {
        if (timeout_ms > 0) Sleep(static_cast<DWORD>(timeout_ms));
        return 0;
    }
    ULONGLONG ltDeadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms > 0 ? timeout_ms : 0);
    for (;;) {
        if (giPendingCount > 0) return static_cast<long>(Take_Pending(units, cap));
        DWORD ldwWait = INFINITE;
        if (timeout_ms >= 0) {
            ULONGLONG ltNow = GetTickCount64();
            ldwWait = ltNow >= ltDeadline ? 0 : static_cast<DWORD>(ltDeadline - ltNow);
        }
        DWORD ldwResult = WaitForSingleObject(ghIn, ldwWait);
        if (ldwResult == WAIT_TIMEOUT) return 0;
        if (ldwResult != WAIT_OBJECT_0) return -1;
        // Key releases, focus and mouse events wake the wait too; they are
        // read and dropped here, and the wait goes on for what is left of
        // its time.
        if (!Read_Records()) return -1;
        if (giPendingCount == 0 && timeout_ms >= 0 && GetTickCount64() >= ltDeadline) return 0;
    }
}

// The performance counter: monotonic, and finer than GetTickCount64's
// steps of the timer tick (15.6 ms by default).
int64_t Platform_Now_Ms() {
    static LARGE_INTEGER lFrequency = {};
    if (lFrequency.QuadPart == 0) QueryPerformanceFrequency(&lFrequency);
    LARGE_INTEGER lCount;
    QueryPerformanceCounter(&lCount);
    return static_cast<int64_t>(lCount.QuadPart / lFrequency.QuadPart * 1000 +
                                lCount.QuadPart % lFrequency.QuadPart * 1000 / lFrequency.QuadPart);
}

int64_t Platform_Calendar_Ms() {
    FILETIME lFt;
    GetSystemTimePreciseAsFileTime(&lFt);
    ULARGE_INTEGER lTicks;
    lTicks.LowPart = lFt.dwLowDateTime;
    lTicks.HighPart = lFt.dwHighDateTime;
    // 100-nanosecond ticks since 1601-01-01 UTC.
    constexpr uint64_t kTicksTo1970 = 116444736000000000ull;
    return static_cast<int64_t>((lTicks.QuadPart - kTicksTo1970) / 10000);
}

[[noreturn]] void Platform_Input_Gone() {
    gbOutputDead = true;
    Backend_Stop();
    std::exit(1);
}

// Without processed input the console hands Ctrl+C over as the
// character 3 instead of raising the event.
void Platform_Ctrl_C_Is_Key(bool lbKey) {
    SetConsoleMode(ghIn, lbKey ? gdwRawInMode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT) : gdwRawInMode);
}

const Session_Backend kWindowsBackend = {
    Platform_Write,       Platform_Write_Failed, Platform_Read,          Platform_Now_Ms,
    Platform_Calendar_Ms, Platform_Input_Gone,   Platform_Ctrl_C_Is_Key, nullptr,
};

// The hand-back of the modes, and of the screen when the session has not
// handed it back (the Ctrl+C thread); the caller holds the lock, or has
// waited for it in vain (On_Console_Event), so it shares no buffer with the
// writes.
void Restore_Console() {
    if (!gbStarted) return;
    gbStarted = false;
    if (!gbOutputDead && Session_Screen_Taken()) {
        DWORD ldwDone = 0;
        if (gbOutIsConsole) {
            WriteConsoleW(ghOut, kRestoreWide, static_cast<DWORD>(sizeof kRestoreWide / sizeof(wchar_t) - 1),
                          &ldwDone, nullptr);
        } else {
            WriteFile(ghOut, kSessionRestore, static_cast<DWORD>(sizeof kSessionRestore - 1), &ldwDone, nullptr);
        }
    }
    if (gbOutIsConsole) {
        if (gbCursorSaved) SetConsoleCursorInfo(ghOut, &gSavedCursor);
        SetConsoleMode(ghOut, gdwSavedOutMode);
    }
    // Keys typed ahead and late replies belong to the game, not to the
    // shell that reads this console next.
    FlushConsoleInputBuffer(ghIn);
    SetConsoleMode(ghIn, gdwSavedInMode);
}

// Ctrl+C and Ctrl+Break during play, and the console window closing. The
// console runs this on a thread of its own, possibly while the main thread
// is writing: it waits a moment for that write to finish.
BOOL WINAPI On_Console_Event(DWORD event) {
    bool lbLocked = false;
    for (int i = 0; gbLockMade && i < 50; ++i) {
        lbLocked = TryEnterCriticalSection(&gLock) != 0;
        if (lbLocked) break;
        Sleep(10);
    }
    Restore_Console();
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        // What Windows' own default action does; wine's ends the process
        // with status 0, as if the game had ended.
        ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    if (lbLocked) LeaveCriticalSection(&gLock);
    return FALSE;  // closing, logoff, shutdown: the default action ends it
}

HANDLE Console_Input() {
    HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    DWORD ldwMode = 0;
    if (h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &ldwMode)) return h;
    // Standard input redirected: the keys still come from the console.
    h = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &ldwMode)) return h;
    return INVALID_HANDLE_VALUE;
}

// wine's console starts reading its terminal only after a first real read
// of console input: until then a wait on the input never wakes for a key.
// An event written into the input and read back is that first read; a
// console that takes no such writes needs none. wine's console switches its
// terminal to raw input only after it has answered that read: a second
// round trip comes back once it has, so that the width probe's reply,
// which the terminal sends at once, is not echoed by a terminal still in
// line mode. Whatever was typed ahead is read along with them and kept.
void Wake_Console_Input() {
    for (int i = 0; i < 2; ++i) {
        INPUT_RECORD lDummy = {};
        lDummy.EventType = FOCUS_EVENT;
        lDummy.Event.FocusEvent.bSetFocus = TRUE;
        DWORD ldwWritten = 0;
        if (!WriteConsoleInputW(ghIn, &lDummy, 1, &ldwWritten) || ldwWritten == 0) return;
        Read_Records();
    }
}

}  // namespace

void Backend_Start() {
    if (gbStarted) return;
    ghIn = Console_Input();
    if (ghIn == INVALID_HANDLE_VALUE || !GetConsoleMode(ghIn, &gdwSavedInMode)) {
        std::fprintf(stderr, "rumpo: no console to read keys from\n");
        std::exit(1);
    }
    ghOut = GetStdHandle(STD_OUTPUT_HANDLE);
    if (ghOut == INVALID_HANDLE_VALUE || ghOut == nullptr) {
        std::fprintf(stderr, "rumpo: no standard output to draw on\n");
        std::exit(1);
    }
    gbOutIsConsole = GetConsoleMode(ghOut, &gdwSavedOutMode) != 0;
    if (gbOutIsConsole) {
        DWORD ldwVt = gdwSavedOutMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
        if (!SetConsoleMode(ghOut, ldwVt)) {
            std::fprintf(stderr,
                         "rumpo: this console does not understand escape sequences "
                         "(virtual terminal processing); run the game in Windows Terminal "
                         "or in the console of Windows 10 version 1809 or later\n");
            std::exit(1);
        }
        gbCursorSaved = GetConsoleCursorInfo(ghOut, &gSavedCursor) != 0;
    }

    if (!gbLockMade) {
        InitializeCriticalSection(&gLock);
        gbLockMade = true;
    }

    // Key events one by one, without echo or line editing; no mouse or
    // window events; Quick Edit off, since a click would freeze the game's
    // output (and with it the game) until the selection ends. Ctrl+C stays
    // the console's event while the game polls (Ctrl_C_Is_Key).
    gdwRawInMode = ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS |
                   (gdwSavedInMode & ENABLE_INSERT_MODE);
    gbStarted = true;
    gbOutputDead = false;
    if (!gbAtexitRegistered) {
        std::atexit(Backend_Stop);
        gbAtexitRegistered = true;
    }
    gKeyState.bNothingEnhanced = Running_Under_Wine();
    SetConsoleCtrlHandler(On_Console_Event, TRUE);
    SetConsoleMode(ghIn, gdwRawInMode);
    Wake_Console_Input();
    Session_Open(&kWindowsBackend, OUTPUT_UTF8);
    if (!Session_Take_Screen(true) || !Session_Probe_Width()) Exit_Failed("cannot write to the console");
}

// Ctrl+C and the window's closing end the game through the console's
// own events here, with nothing to save in between.
void Backend_On_Interrupt(void (*)()) {}

void Backend_Stop() {
    static bool lbStopping = false;
    if (!gbStarted || lbStopping) return;
    lbStopping = true;
    Lock();
    Session_Hand_Back(!gbOutputDead);
    Restore_Console();
    Unlock();
    lbStopping = false;
}
