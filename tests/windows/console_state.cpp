// console_state PROGRAM [ARGS...]: runs PROGRAM on this console, as a shell
// would, and writes the console's state to standard error before and after
// it, one line each:
//
//   before in=0x1f7 out=0x3 cp=437,437 cursor=25,1
//   after in=0x1f7 out=0x3 cp=437,437 cursor=25,1
//
// (the input and output modes, the input and output code pages, the
// cursor's size and visibility). Exits with PROGRAM's exit code. Ctrl+C is
// left to PROGRAM: this one waits on.
//
// console_state --resize-on WORD COLUMNSxROWS PROGRAM [ARGS...] also sets
// the console's buffer and window to that size, as a user resizing the
// window would, once WORD shows on the console's first rows.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "tests/windows/command_line.h"

namespace {

void Print_State(const char* when) {
    HANDLE lhIn = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE lhOut = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD ldwIn = 0, ldwOut = 0;
    CONSOLE_CURSOR_INFO lCursor = {};
    bool lbIn = GetConsoleMode(lhIn, &ldwIn) != 0;
    bool lbOut = GetConsoleMode(lhOut, &ldwOut) != 0;
    bool lbCursor = GetConsoleCursorInfo(lhOut, &lCursor) != 0;
    std::fprintf(stderr, "%s in=%s%#lx out=%s%#lx cp=%u,%u cursor=%s%lu,%d\n", when,
                 lbIn ? "" : "?", static_cast<unsigned long>(ldwIn), lbOut ? "" : "?",
                 static_cast<unsigned long>(ldwOut), GetConsoleCP(), GetConsoleOutputCP(),
                 lbCursor ? "" : "?", static_cast<unsigned long>(lCursor.dwSize),
                 lCursor.bVisible ? 1 : 0);
    std::fflush(stderr);
    CloseHandle(lhIn);
    CloseHandle(lhOut);
}

BOOL WINAPI Ignore_Console_Event(DWORD) {
    return TRUE;
}

// The next word of the command line, which it skips.
std::wstring Take_Word(wchar_t*& p) {
    std::wstring lsWord;
    while (*p != 0 && *p != L' ' && *p != L'\t') lsWord += *p++;
    while (*p == L' ' || *p == L'\t') ++p;
    return lsWord;
}

// Whether text stands on one of the console's first 10 rows.
bool Console_Shows(const std::wstring& text) {
    HANDLE lhOut = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    bool lbShown = false;
    for (short row = 0; row < 10 && !lbShown; ++row) {
        wchar_t lcRow[256];
        DWORD ldwRead = 0;
        if (ReadConsoleOutputCharacterW(lhOut, lcRow, 255, COORD{0, row}, &ldwRead)) {
            lbShown = std::wstring(lcRow, ldwRead).find(text) != std::wstring::npos;
        }
    }
    CloseHandle(lhOut);
    return lbShown;
}

void Resize_Console(short columns, short rows) {
    HANDLE lhOut = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    COORD lSize = {columns, rows};
    SMALL_RECT lWindow = {0, 0, static_cast<short>(columns - 1), static_cast<short>(rows - 1)};
    // Growing: the buffer first, the window within it after.
    BOOL lbBuffer = SetConsoleScreenBufferSize(lhOut, lSize);
    BOOL lbWindow = SetConsoleWindowInfo(lhOut, TRUE, &lWindow);
    std::fprintf(stderr, "resize buffer=%d window=%d\n", lbBuffer ? 1 : 0, lbWindow ? 1 : 0);
    std::fflush(stderr);
    CloseHandle(lhOut);
}

}  // namespace

int main() {
    wchar_t* lpwCommand = Rest_Of_Command_Line();
    std::wstring lsResizeOn;
    short liColumns = 0;
    short liRows = 0;
    if (std::wcsncmp(lpwCommand, L"--resize-on ", 12) == 0) {
        Take_Word(lpwCommand);
        lsResizeOn = Take_Word(lpwCommand);
        std::wstring lsSize = Take_Word(lpwCommand);
        liColumns = static_cast<short>(_wtoi(lsSize.c_str()));
        size_t x = lsSize.find(L'x');
        liRows = static_cast<short>(x == std::wstring::npos ? 0 : _wtoi(lsSize.c_str() + x + 1));
    }
    if (*lpwCommand == 0) {
        std::fprintf(stderr, "usage: console_state PROGRAM [ARGS...]\n");
        return 2;
    }
    SetConsoleCtrlHandler(Ignore_Console_Event, TRUE);
    Print_State("before");
    STARTUPINFOW lStartup = {};
    lStartup.cb = sizeof lStartup;
    PROCESS_INFORMATION lChild = {};
    if (!CreateProcessW(nullptr, lpwCommand, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &lStartup,
                        &lChild)) {
        std::fprintf(stderr, "console_state: cannot start the program (error %lu)\n",
                     static_cast<unsigned long>(GetLastError()));
        return 2;
    }
    while (!lsResizeOn.empty() && WaitForSingleObject(lChild.hProcess, 50) == WAIT_TIMEOUT) {
        if (Console_Shows(lsResizeOn)) {
            Resize_Console(liColumns, liRows);
            break;
        }
    }
    WaitForSingleObject(lChild.hProcess, INFINITE);
    DWORD ldwCode = 1;
    GetExitCodeProcess(lChild.hProcess, &ldwCode);
    Print_State("after");
    return static_cast<int>(ldwCode);
}
