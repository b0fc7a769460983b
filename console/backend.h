// The platform this build runs on, behind one neutral entry.
//
// Every build links exactly one backend (console/posix/, console/windows/ or
// console/web/), and each defines these two functions. main starts and stops
// whichever it is, so a new platform adds a backend and changes nothing
// above the console layer.
#pragma once

// Takes over the console for the game and attaches the platform
// (Console_Attach). Where that cannot be done (no terminal, a terminal that
// cannot show the game) it says why on standard error and ends the program
// with a non-zero status, leaving everything as it was found.
void Backend_Start();

// Hands the console back exactly as it was found. Safe to call more than
// once, and also called on every other way out that the backend controls.
void Backend_Stop();

// Attaches save for the interrupts that end a game from outside (INT, TERM
// and HUP on POSIX): then the program is not ended at once in the handler,
// but the next wait or poll runs save (which may write files and messages,
// and hand the console back itself), hands the console back and ends the
// program by the same signal. Where a platform has no such signals it is
// kept and never called.
void Backend_On_Interrupt(void (*save)());

// Where this build keeps the lines that outlast a run (console/storage.h),
// for main to attach. Defined by the build's store, beside the backend.
struct Console_Store;
const Console_Store& Backend_Store();
