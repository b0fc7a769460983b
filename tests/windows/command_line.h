// What the console helpers (console_state, console_screen) share: the part
// of their own command line that names the program they run.
#pragma once

#include <windows.h>

// The command line after this program's own name, as it was given.
inline wchar_t* Rest_Of_Command_Line() {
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
