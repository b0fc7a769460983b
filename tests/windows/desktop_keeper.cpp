// For the Windows test command under wine: makes sure wine's desktop is
// there, says so on standard output, and then holds it until the wine
// server ends it. wine closes a desktop a moment after its last program
// leaves and starts one again for the next program that needs it; held,
// it is started once, from here, and not from a console host's thread
// (tests/windows/run-windows-tests.sh says why that matters). A program
// without a console, so that wine gives it no console host.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const bool lbReady = GetDesktopWindow() != nullptr;
    static const char kReady[] = "desktop ready\n";
    static const char kNone[] = "no desktop\n";
    DWORD ldwWritten = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), lbReady ? kReady : kNone,
              lbReady ? sizeof kReady - 1 : sizeof kNone - 1, &ldwWritten, nullptr);
    if (!lbReady) return 1;
    Sleep(INFINITE);
    return 0;
}
