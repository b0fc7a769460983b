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
#include <windows.h>

#include <cstdio>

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

// The command line after this program's own name, as it was given.
wchar_t* Rest_Of_Command_Line() {
    wchar_t* p = GetCommandLineW();
    if (*p == L'"') {
        ++p;
        while (*p != 0 && *p != L'"') ++p;
        if (*p == L'"') ++p;
    } else {
        while (*p != 0 && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

}  // namespace

int main() {
    wchar_t* lpwCommand = Rest_Of_Command_Line();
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
    WaitForSingleObject(lChild.hProcess, INFINITE);
    DWORD ldwCode = 1;
    GetExitCodeProcess(lChild.hProcess, &ldwCode);
    Print_State("after");
    return static_cast<int>(ldwCode);
}
