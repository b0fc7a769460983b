// console_screen FILE PROGRAM [ARGS...]: runs PROGRAM on this console, as a
// shell would, and once it has ended writes to FILE its exit code and what
// the console's buffer shows from its first row to the cursor's, one line
// a row, trailing blanks cut, as UTF-8:
//
//   exit 1
//   cursor 0,3
//   rumpo: this console does not understand escape sequences ...
//
// For a console the test cannot read from outside: wine's windowed console
// (wineconsole), which draws on a window, not on a terminal.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/windows/command_line.h"

namespace {

std::string Utf8(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &s[0], n, nullptr,
                            nullptr);
    }
    return s;
}

}  // namespace

int main() {
    wchar_t* lpwCommand = Rest_Of_Command_Line();
    std::wstring lsFile;
    while (*lpwCommand != 0 && *lpwCommand != L' ' && *lpwCommand != L'\t') lsFile += *lpwCommand++;
    while (*lpwCommand == L' ' || *lpwCommand == L'\t') ++lpwCommand;
    if (lsFile.empty() || *lpwCommand == 0) {
        std::fprintf(stderr, "usage: console_screen FILE PROGRAM [ARGS...]\n");
        return 2;
    }
    STARTUPINFOW lStartup = {};
    lStartup.cb = sizeof lStartup;
    PROCESS_INFORMATION lChild = {};
    if (!CreateProcessW(nullptr, lpwCommand, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &lStartup,
                        &lChild)) {
        std::fprintf(stderr, "console_screen: cannot start the program (error %lu)\n",
                     static_cast<unsigned long>(GetLastError()));
        return 2;
    }
    WaitForSingleObject(lChild.hProcess, INFINITE);
    DWORD ldwCode = 1;
    GetExitCodeProcess(lChild.hProcess, &ldwCode);

    HANDLE lhOut = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO lInfo = {};
    GetConsoleScreenBufferInfo(lhOut, &lInfo);
    std::string lsReport = "exit " + std::to_string(ldwCode) + "\ncursor " +
                           std::to_string(lInfo.dwCursorPosition.X) + "," +
                           std::to_string(lInfo.dwCursorPosition.Y) + "\n";
    for (SHORT row = 0; row <= lInfo.dwCursorPosition.Y; ++row) {
        std::wstring lsRow(static_cast<size_t>(lInfo.dwSize.X), L' ');
        DWORD ldwRead = 0;
        ReadConsoleOutputCharacterW(lhOut, &lsRow[0], static_cast<DWORD>(lsRow.size()), COORD{0, row},
                                    &ldwRead);
        lsRow.resize(ldwRead);
        while (!lsRow.empty() && lsRow.back() == L' ') lsRow.pop_back();
        lsReport += Utf8(lsRow) + "\n";
    }
    CloseHandle(lhOut);

    FILE* f = _wfopen(lsFile.c_str(), L"wb");
    if (f == nullptr) return 2;
    std::fwrite(lsReport.data(), 1, lsReport.size(), f);
    std::fclose(f);
    return static_cast<int>(ldwCode);
}
