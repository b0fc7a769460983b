// The console's control events (Ctrl+C, Ctrl+Break, the window's close,
// log-off, shut-down) handed to the main thread.
//
// Windows calls a control handler on a thread of its own, at any moment: in
// the middle of a WriteConsoleW of the main thread, or while the main thread
// holds the C run-time's locks, so that ending the process or writing from
// the handler can hang or interleave. The handler here touches nothing the
// main thread uses: it notes what came and signals an event that every wait
// of the main thread includes, and the main thread restores the console and
// ends. For the close, a log-off and a shut-down Windows ends the process as
// soon as the handler returns (and after some five seconds anyway), so the
// handler waits until the main thread says it is ending.
#pragma once

#include <windows.h>

// Makes the events, or starts them afresh (nothing noted, nobody ending)
// when they are made already. False when Windows cannot make them.
bool Console_Events_Open();

// The event that a control event signals (manual reset; Console_Events_Take
// resets it). Null before Console_Events_Open.
HANDLE Console_Events_Signal();

// The main thread's mode: whether Ctrl+C is a key now (Ctrl_C_Is_Key). A
// Ctrl+C event that comes meanwhile is the key 3, not an interrupt: wine's
// console raises the event whatever the input mode, and on Windows one typed
// just before processed input went off still does.
void Console_Events_Ctrl_C_Is_Key(bool lbKey);

// The handler for SetConsoleCtrlHandler.
BOOL WINAPI Console_Events_Handler(DWORD event);

// What has come since the last take, for the main thread once the signal
// woke it (or at any time): the Ctrl+C keys, and whether the game must end.
// Each is handed out once.
struct Console_Events_Taken {
    int iCtrlCKeys;
    bool bEnd;
};
Console_Events_Taken Console_Events_Take();

// The main thread has restored the console and ends now: a handler waiting
// in a close, a log-off or a shut-down returns.
void Console_Events_Ending();

// How long a close's handler waits for the main thread, at most: below the
// five seconds Windows grants, so that it returns before being cut off.
constexpr DWORD kCloseWaitMs = 4500;
