// The Windows console behind the console layer.
//
// Keys come from the console's input records (ReadConsoleInputW), waits
// sleep in WaitForSingleObject on the console input handle, and the game's
// Shift_JIS text and PC-98 style sequences are translated into UTF-8 and VT
// sequences (console/translate.h). On a console, the VT sequences need
// virtual terminal processing (Windows 10 1809 and later, Windows Terminal;
// a console that takes the mode and still prints the sequences as text is
// known by the width probe it never answers) and the text goes out as
// UTF-16 through WriteConsoleW, whatever code page the console is set to.
// Standard output that is not a console (a pipe to a terminal that is not
// a console, like mintty) gets the UTF-8 itself.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/backend.h"
#include "console/message.h"
#include "console/platform.h"
#include "console/session.h"
#include "console/width_probe.h"
#include "console/windows/console_events.h"
#include "console/windows/key_events.h"
#include "console/windows/messages.h"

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
// Set while the console is in the game's modes: only then are there modes
// to put back.
bool gbStarted = false;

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

// How long a console has to answer the width probe at start before it is
// taken for one that prints the sequences as text. A console answers as it
// processes the request, a terminal behind it (Windows Terminal, an ssh
// client) within a round trip of its link; wine's console, which passes
// the request on to the terminal it runs in, took some ten milliseconds in
// the tests.
constexpr DWORD kProbeAnswerMs = 2000;

// Where the cursor stood before the game wrote anything, and the colours
// the console wrote in: what a console that prints the sequences as text
// shows of them is blanked out on the way out (Blank_Printed_Sequences).
COORD gStartCursor = {};
WORD gwStartAttributes = 0;
bool gbStartKnown = false;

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

// The system's own words for an error, in the user's language, as UTF-8.
std::string Error_Text(DWORD ldwError) {
    wchar_t* lpwText = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, ldwError, 0, reinterpret_cast<wchar_t*>(&lpwText), 0, nullptr);
    std::string lsText;
    if (n > 0 && lpwText != nullptr) {
        while (n > 0 && (lpwText[n - 1] == L'\r' || lpwText[n - 1] == L'\n' || lpwText[n - 1] == L' ')) --n;
        int liBytes = WideCharToMultiByte(CP_UTF8, 0, lpwText, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
        if (liBytes > 0) {
            lsText.resize(static_cast<size_t>(liBytes));
            WideCharToMultiByte(CP_UTF8, 0, lpwText, static_cast<int>(n), &lsText[0], liBytes, nullptr,
                                nullptr);
        }
    }
    if (lpwText != nullptr) LocalFree(lpwText);
    return lsText;
}

// The words of the last failed call, and its code, for the failure exit
// (Session_Fail).
std::string Fault_Text() {
    DWORD ldwError = GetLastError();
    std::string lsText = Error_Text(ldwError);
    if (lsText.empty()) lsText = "failed";
    return lsText + " (error " + std::to_string(static_cast<unsigned long>(ldwError)) + ")";
}

// The console refused a change of its input mode: a game that went on would
// run with echo and line editing on, or Ctrl+C in the wrong hands. It ends
// as the terminal's refusal ends it on POSIX, with the modes found at start
// put back as far as the console lets them.
void Set_Input_Mode(DWORD ldwMode) {
    if (!SetConsoleMode(ghIn, ldwMode)) Session_Fail("the console refused a change of its settings", false);
}

// A console that prints the game's sequences as text has shown them from
// where the cursor stood at start (a console that interprets them has
// left the alternate screen by now, its cursor back there): they are
// blanked out, in the console's own colours. A buffer that scrolled
// meanwhile has moved the start up; what lies between the old start and
// the cursor is the sequences' still, and no more than that is blanked.
void Blank_Printed_Sequences() {
    CONSOLE_SCREEN_BUFFER_INFO lInfo;
    if (!gbStartKnown || !GetConsoleScreenBufferInfo(ghOut, &lInfo)) return;
    LONG liCells = (static_cast<LONG>(lInfo.dwCursorPosition.Y) - gStartCursor.Y) * lInfo.dwSize.X +
                   (static_cast<LONG>(lInfo.dwCursorPosition.X) - gStartCursor.X);
    if (liCells <= 0) return;
    DWORD ldwDone = 0;
    FillConsoleOutputCharacterW(ghOut, L' ', static_cast<DWORD>(liCells), gStartCursor, &ldwDone);
    FillConsoleOutputAttribute(ghOut, gwStartAttributes, static_cast<DWORD>(liCells), gStartCursor, &ldwDone);
    SetConsoleCursorPosition(ghOut, gStartCursor);
}

// A console that cannot show the game: one that refuses virtual terminal
// processing, and one that takes it and still prints the sequences as text
// (wine's windowed console), known by a width probe never answered.
[[noreturn]] void Exit_Without_Vt() {
    Session_Stop();
    Blank_Printed_Sequences();
    Message_Printf(true,
                   "rumpo: this console does not understand escape sequences "
                   "(virtual terminal processing); run the game in Windows Terminal "
                   "or in the console of Windows 10 version 1809 or later\n");
    std::exit(1);
}

bool Platform_Write(const char* bytes, size_t len) {
    return Write_Utf8(bytes, len);
}

// Ctrl+C during play, Ctrl+Break anywhere, the window's close, a log-off or
// a shut-down (console/windows/console_events.h), on the main thread: what a
// practice run keeps is kept, the console is handed back, and the game ends
// with the status Windows gives a program that Ctrl+C ended
// (STATUS_CONTROL_C_EXIT, 0xC000013A).
[[noreturn]] void End_By_Control_Event() {
    Session_Interrupted();
    std::fflush(nullptr);
    Console_Events_Ending();
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Takes what the control handler noted: Ctrl+C keys join the input, and an
// end ends the game, unless the game is handing the console back already.
void Take_Control_Events() {
    Console_Events_Taken t = Console_Events_Take();
    for (int i = 0; i < t.iCtrlCKeys; ++i) {
        Console_Unit lKey = Unit_Key(3);
        Push_Pending(&lKey, 1);
    }
    if (t.bEnd && !Session_Stopping()) End_By_Control_Event();
}

// Every wait of the game is one of these: on the control events and, with
// room for input, on the console's input too.
long Platform_Read(Console_Unit* units, size_t cap, int timeout_ms) {
    ULONGLONG ltDeadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms > 0 ? timeout_ms : 0);
    HANDLE lhWaits[2] = {Console_Events_Signal(), ghIn};
    for (;;) {
        Take_Control_Events();
        if (cap > 0 && giPendingCount > 0) return static_cast<long>(Take_Pending(units, cap));
        DWORD ldwWait = INFINITE;
        if (timeout_ms >= 0) {
            ULONGLONG ltNow = GetTickCount64();
            ldwWait = ltNow >= ltDeadline ? 0 : static_cast<DWORD>(ltDeadline - ltNow);
        }
        if (cap == 0 && timeout_ms < 0) return 0;
        DWORD ldwResult = WaitForMultipleObjects(cap > 0 ? 2 : 1, lhWaits, FALSE, ldwWait);
        if (ldwResult == WAIT_TIMEOUT) return 0;
        if (ldwResult == WAIT_OBJECT_0) continue;
        if (ldwResult != WAIT_OBJECT_0 + 1) return -1;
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

// Without processed input the console hands Ctrl+C over as the
// character 3 instead of raising the event; an event that comes all the
// same is taken for the key (console/windows/console_events.h).
void Platform_Ctrl_C_Is_Key(bool lbKey) {
    Console_Events_Ctrl_C_Is_Key(lbKey);
    Set_Input_Mode(lbKey ? gdwRawInMode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT) : gdwRawInMode);
}

// The hand-back of the modes; the screen is the session's
// (Session_Hand_Back), before this. From here on Ctrl+C is the console's
// own again: it ends whatever runs after the game at once.
void Close() {
    if (!gbStarted) return;
    gbStarted = false;
    if (gbOutIsConsole) {
        if (gbCursorSaved) SetConsoleCursorInfo(ghOut, &gSavedCursor);
        SetConsoleMode(ghOut, gdwSavedOutMode);
    }
    // Keys typed ahead and late replies belong to the game, not to the
    // shell that reads this console next.
    FlushConsoleInputBuffer(ghIn);
    SetConsoleMode(ghIn, gdwSavedInMode);
    SetConsoleCtrlHandler(Console_Events_Handler, FALSE);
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


// The visible window of the console (srWindow), not its buffer, which may
// be far taller than what shows. Standard output that is a pipe leads to a
// terminal that is no console (mintty, or the terminal wine runs in), whose
// size the console's does not tell: such a window is taken as it is.
bool Window_Size(int& columns, int& rows) {
    CONSOLE_SCREEN_BUFFER_INFO lInfo;
    if (!gbOutIsConsole || !GetConsoleScreenBufferInfo(ghOut, &lInfo)) return false;
    columns = lInfo.srWindow.Right - lInfo.srWindow.Left + 1;
    rows = lInfo.srWindow.Bottom - lInfo.srWindow.Top + 1;
    return columns > 0 && rows > 0;
}

// While the session waits for a larger window: window events wake the
// wait (the console sends one when its buffer changes, which in Windows
// Terminal is the window). Ctrl+C (processed input is on) and Ctrl+Break
// end the game as during play.
void Watch_Window(bool lbOn) {
    if (lbOn) {
        Set_Input_Mode(gdwRawInMode | ENABLE_WINDOW_INPUT);
        return;
    }
    // The keys typed while waiting were not meant for the title.
    giPendingCount = 0;
    Set_Input_Mode(gdwRawInMode);
}

// A window event, a control event, or a look after half a second, which
// catches a conhost window resized within a taller buffer, which sends
// none. Keys typed meanwhile are dropped.
int Wait_For_Change() {
    HANDLE lhWaits[2] = {Console_Events_Signal(), ghIn};
    DWORD ldwResult = WaitForMultipleObjects(2, lhWaits, FALSE, 500);
    if (ldwResult == WAIT_OBJECT_0) {
        Take_Control_Events();
    } else if (ldwResult == WAIT_OBJECT_0 + 1) {
        INPUT_RECORD lRecords[64];
        DWORD ldwRead = 0;
        if (!ReadConsoleInputW(ghIn, lRecords, 64, &ldwRead)) Session_Input_Gone();
    } else if (ldwResult != WAIT_TIMEOUT) {
        Session_Input_Gone();
    }
    return 0;
}

// Whether the input waiting holds a cursor position report, without taking
// anything out of it.
bool Report_Pending() {
    static Console_Unit lUnits[kPendingCapacity];
    for (size_t i = 0; i < giPendingCount; ++i) lUnits[i] = gPending[(giPendingHead + i) % kPendingCapacity];
    return Units_Hold_Report(lUnits, giPendingCount);
}

// A console that takes the virtual terminal mode may still print the
// sequences as text (wine's windowed console): then the width probe's
// request is never answered. Waits for the answer, at most kProbeAnswerMs,
// and says whether it came. What arrives meanwhile stays for the game,
// keys typed ahead and the answer itself (the keyboard hands it to the
// probe); Ctrl+C and Ctrl+Break end the game as anywhere.
bool Await_Probe_Answer() {
    ULONGLONG ltDeadline = GetTickCount64() + kProbeAnswerMs;
    HANDLE lhWaits[2] = {Console_Events_Signal(), ghIn};
    for (;;) {
        Take_Control_Events();
        if (Report_Pending()) return true;
        ULONGLONG ltNow = GetTickCount64();
        if (ltNow >= ltDeadline) return false;
        DWORD ldwResult = WaitForMultipleObjects(2, lhWaits, FALSE, static_cast<DWORD>(ltDeadline - ltNow));
        if (ldwResult == WAIT_TIMEOUT) return false;
        if (ldwResult == WAIT_OBJECT_0 + 1) {
            if (!Read_Records()) Session_Input_Gone();
        } else if (ldwResult != WAIT_OBJECT_0) {
            Session_Input_Gone();
        }
    }
}

// A console that takes the virtual terminal mode and still prints the
// sequences as text is known by the probe it never answers.
void Probe_Sent() {
    if (gbOutIsConsole && !Await_Probe_Answer()) Exit_Without_Vt();
}

void Open(Output_Encoding& encoding, const Codeset_Encoder*& encoder);

// Under wine the console's terminal is a Unix one, which may echo the width
// probe's reply before wine's console has put it in raw input
// (Reply_May_Echo, set at the start).
Console_Backend gWindowsBackend = {
    "windows",
    Platform_Write,
    Platform_Read,
    Platform_Now_Ms,
    Platform_Calendar_Ms,
    Platform_Ctrl_C_Is_Key,
    nullptr,
    false,
    Window_Size,
    "window",
    Watch_Window,
    Wait_For_Change,
    Open,
    Probe_Sent,
    true,
    Console_Backend::DRAIN_WHILE_OUTPUT_LIVES,
    Close,
    Fault_Text,
    nullptr,
    nullptr,
    "cannot write to the console",
    Backend_Store,
    Windows_Messages,
};

void Open(Output_Encoding& encoding, const Codeset_Encoder*& encoder) {
    encoding = OUTPUT_UTF8;
    encoder = nullptr;
    ghIn = Console_Input();
    if (ghIn == INVALID_HANDLE_VALUE || !GetConsoleMode(ghIn, &gdwSavedInMode)) {
        Message_Printf(true, "rumpo: no console to read keys from\n");
        std::exit(1);
    }
    ghOut = GetStdHandle(STD_OUTPUT_HANDLE);
    if (ghOut == INVALID_HANDLE_VALUE || ghOut == nullptr) {
        Message_Printf(true, "rumpo: no standard output to draw on\n");
        std::exit(1);
    }
    gbOutIsConsole = GetConsoleMode(ghOut, &gdwSavedOutMode) != 0;
    // The screens go to standard output and the keys come from the
    // console: a file or a device there (rumpo > out.txt) would leave the
    // game running blind. A pipe may lead to a terminal that is not a
    // console (mintty, or wine's host terminal).
    if (!gbOutIsConsole && GetFileType(ghOut) != FILE_TYPE_PIPE) {
        Message_Printf(true, "rumpo: standard output is not a console: the game draws its screens there\n");
        std::exit(1);
    }
    if (gbOutIsConsole) {
        DWORD ldwVt = gdwSavedOutMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
        if (!SetConsoleMode(ghOut, ldwVt)) Exit_Without_Vt();
        gbCursorSaved = GetConsoleCursorInfo(ghOut, &gSavedCursor) != 0;
        CONSOLE_SCREEN_BUFFER_INFO lInfo = {};
        gbStartKnown = GetConsoleScreenBufferInfo(ghOut, &lInfo) != 0;
        gStartCursor = lInfo.dwCursorPosition;
        gwStartAttributes = lInfo.wAttributes;
    }

    if (!Console_Events_Open()) Session_Fail("cannot wait for Ctrl+C", true);

    // Key events one by one, without echo or line editing; no mouse or
    // window events; Quick Edit off, since a click would freeze the game's
    // output (and with it the game) until the selection ends. Ctrl+C stays
    // the console's event while the game polls (Ctrl_C_Is_Key).
    gdwRawInMode = ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS |
                   (gdwSavedInMode & ENABLE_INSERT_MODE);
    gbStarted = true;
    gKeyState.bNothingEnhanced = Running_Under_Wine();
    gWindowsBackend.Reply_May_Echo = Running_Under_Wine();
    SetConsoleCtrlHandler(Console_Events_Handler, TRUE);
    Set_Input_Mode(gdwRawInMode);
    Wake_Console_Input();
}

}  // namespace

const Console_Backend& Build_Backend() {
    return gWindowsBackend;
}
