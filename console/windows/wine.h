// Whether the Windows backend runs under wine, whose console differs from
// Windows' own in ways the backend works around (keys marked enhanced, a
// console of its own for every program, replies echoed before raw input).
// wine is known by the function its ntdll exports.
#pragma once

#include <windows.h>

inline bool Running_Under_Wine() {
    HMODULE lhNtdll = GetModuleHandleW(L"ntdll.dll");
    return lhNtdll != nullptr && GetProcAddress(lhNtdll, "wine_get_version") != nullptr;
}
