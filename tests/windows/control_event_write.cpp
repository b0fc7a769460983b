// For the end-to-end tests under wine: a control event that comes while the
// main thread is in the middle of a long write. control_event_write EVENT
// (c: Ctrl+C, b: Ctrl+Break, close: the window's close) starts the Windows
// backend, lets a thread of its own call the control handler as Windows
// would while the main thread writes 256 blocks of 8 KiB of x and then
// "end of write", and then polls as play does, where the event ends it.
// The thread writes "handler returned" to standard output once the handler
// has returned. Ends with status 3 if the poll comes back.
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>

#include "console/backend.h"
#include "console/session.h"
#include "console/platform.h"
#include "console/windows/console_events.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DWORD ldwEvent = std::strcmp(argv[1], "c") == 0 ? CTRL_C_EVENT
                     : std::strcmp(argv[1], "b") == 0 ? CTRL_BREAK_EVENT
                                                     : CTRL_CLOSE_EVENT;
    Session_Start(Build_Backend());
    std::thread lHandler([ldwEvent] {
        Sleep(20);
        Console_Events_Handler(ldwEvent);
        const char kReturned[] = "handler returned";
        DWORD ldwDone = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), kReturned, sizeof kReturned - 1, &ldwDone, nullptr);
    });
    lHandler.detach();
    const std::string lsBlock(8192, 'x');
    for (int i = 0; i < 256; ++i) Console().Write(Console().user, lsBlock.data(), lsBlock.size());
    Console().Write(Console().user, "end of write", 12);
    // Play's poll, until the event has surely come.
    Sleep(500);
    Console_Unit lUnits[16];
    Console().Read(Console().user, lUnits, 16, 0);
    Session_Stop();
    return 3;
}
