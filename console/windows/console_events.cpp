#include "console/windows/console_events.h"

#include <atomic>

namespace {

HANDLE ghSignal = nullptr;
HANDLE ghEnding = nullptr;
// Written by the handler's thread, read and reset by the main thread.
std::atomic<bool> gbCtrlCIsKey{false};
std::atomic<int> giCtrlCKeys{0};
std::atomic<bool> gbEnd{false};

}  // namespace

bool Console_Events_Open() {
    if (ghSignal == nullptr) ghSignal = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (ghEnding == nullptr) ghEnding = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (ghSignal != nullptr) ResetEvent(ghSignal);
    if (ghEnding != nullptr) ResetEvent(ghEnding);
    giCtrlCKeys.store(0);
    gbEnd.store(false);
    return ghSignal != nullptr && ghEnding != nullptr;
}

HANDLE Console_Events_Signal() {
    return ghSignal;
}

void Console_Events_Ctrl_C_Is_Key(bool lbKey) {
    gbCtrlCIsKey.store(lbKey);
}

BOOL WINAPI Console_Events_Handler(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        if (gbCtrlCIsKey.load()) {
            giCtrlCKeys.fetch_add(1);
        } else {
            gbEnd.store(true);
        }
        SetEvent(ghSignal);
        return TRUE;
    case CTRL_BREAK_EVENT:
        // Never a key: Windows has no character for it.
        gbEnd.store(true);
        SetEvent(ghSignal);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        gbEnd.store(true);
        SetEvent(ghSignal);
        WaitForSingleObject(ghEnding, kCloseWaitMs);
        return TRUE;
    default:
        return FALSE;
    }
}

Console_Events_Taken Console_Events_Take() {
    // Reset first: an event that comes after the reset signals again and is
    // taken at the next wait, never lost between the reads below and the
    // reset.
    if (ghSignal != nullptr) ResetEvent(ghSignal);
    Console_Events_Taken t;
    t.iCtrlCKeys = giCtrlCKeys.exchange(0);
    t.bEnd = gbEnd.exchange(false);
    return t;
}

void Console_Events_Ending() {
    if (ghEnding != nullptr) SetEvent(ghEnding);
}
