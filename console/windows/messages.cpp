// Messages on Windows: to a console as UTF-16 through WriteConsoleW, so that
// kana, a user name beyond ASCII in a path and a system message in Japanese
// show whatever the console's code page; to a pipe or a file as UTF-8, the
// encoding a program reading them can count on.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/windows/messages.h"

#include "console/message.h"
#include "console/utf8.h"

namespace {

bool Write_Wide(HANDLE h, const char* text, size_t len) {
    if (len == 0) return true;
    int liWide = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(len), nullptr, 0);
    if (liWide <= 0) return false;
    std::wstring lsWide(static_cast<size_t>(liWide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(len), &lsWide[0], liWide);
    const wchar_t* lpw = lsWide.data();
    DWORD ldwLeft = static_cast<DWORD>(liWide);
    while (ldwLeft > 0) {
        DWORD ldwDone = 0;
        if (!WriteConsoleW(h, lpw, ldwLeft, &ldwDone, nullptr) || ldwDone == 0) return false;
        lpw += ldwDone;
        ldwLeft -= ldwDone;
    }
    return true;
}

// wine gives every program a console of its own, its only process, even
// one started from a shell; it is known by the function its ntdll exports.
bool Running_Under_Wine() {
    HMODULE lhNtdll = GetModuleHandleW(L"ntdll.dll");
    return lhNtdll != nullptr && GetProcAddress(lhNtdll, "wine_get_version") != nullptr;
}

// A console window that the game's own start opened (a double-click on
// rumpo.exe, a shortcut) closes the moment the game ends, with whatever was
// printed on the way out. The game is then the console's only process; from
// a shell there are two at least. So at exit, when a message went to the
// console, such a window waits for a key first.
void Keep_Window_For_The_Message() {
    DWORD ldwProcesses[2];
    if (GetConsoleProcessList(ldwProcesses, 2) != 1 || Running_Under_Wine()) return;
    HANDLE lhIn = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE lhOut = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    if (lhIn == INVALID_HANDLE_VALUE || lhOut == INVALID_HANDLE_VALUE) return;
    std::fflush(nullptr);
    const char kPrompt[] = "\nPress a key to close this window.";
    Write_Wide(lhOut, kPrompt, sizeof kPrompt - 1);
    // Only keys pressed from now on count, and Ctrl+C among them.
    FlushConsoleInputBuffer(lhIn);
    SetConsoleMode(lhIn, 0);
    for (;;) {
        INPUT_RECORD lRecord;
        DWORD ldwRead = 0;
        if (!ReadConsoleInputW(lhIn, &lRecord, 1, &ldwRead) || ldwRead == 0) break;
        if (lRecord.EventType == KEY_EVENT && lRecord.Event.KeyEvent.bKeyDown) break;
    }
    CloseHandle(lhIn);
    CloseHandle(lhOut);
}

bool Windows_Message_Write(bool lbError, const char* text, size_t len) {
    FILE* f = lbError ? stderr : stdout;
    HANDLE h = GetStdHandle(lbError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD ldwMode = 0;
    if (h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &ldwMode)) {
        static bool lbKeeping = false;
        if (!lbKeeping) {
            lbKeeping = true;
            std::atexit(Keep_Window_For_The_Message);
        }
        // What stdio holds goes first, in its order.
        std::fflush(f);
        return Write_Wide(h, text, len);
    }
    return std::fwrite(text, 1, len, f) == len;
}

std::string Windows_Char_Text(char32_t code_point) {
    char lcBytes[4];
    return std::string(lcBytes, Utf8_Encode(code_point, lcBytes));
}

const Console_Messages kWindowsMessages = {Windows_Message_Write, Windows_Char_Text};

}  // namespace

const Console_Messages* Windows_Messages() {
    return &kWindowsMessages;
}
