// The platform this build runs on, as one descriptor.
//
// Every build links exactly one backend (console/posix/, console/windows/ or
// console/web/), and each fills one Console_Backend with what is its own:
// its raw I/O, its clocks, how large its window is and how to wait for that
// to change, how it is opened and closed, where its store is and how its
// messages are written. Everything they do alike (the start-up order, the
// message of a window too small and its wait, the failure exit, the saver
// of an interrupted run, the exit handler, whether the screen is taken) is
// the session's (console/session.h), written once. main hands the build's
// descriptor to Session_Start, so a new platform fills one more descriptor
// and changes nothing above the console layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/notice.h"
#include "console/platform.h"
#include "console/translate.h"

struct Console_Messages;
struct Console_Store;

struct Console_Backend {
    // Which platform this is, for people reading a dump or a log.
    const char* lcName;

    // --- raw I/O ---

    // Writes the terminal's bytes (already translated); false when the
    // terminal refused them.
    bool (*Write)(const char* bytes, size_t len);

    // As Console_Platform's Read, Now_Ms and Calendar_Ms.
    long (*Read)(Console_Unit* units, size_t cap, int timeout_ms);
    int64_t (*Now_Ms)();
    int64_t (*Calendar_Ms)();

    // Switches the terminal so that Ctrl+C arrives as the key 3 (true) or
    // interrupts the program (false).
    void (*Ctrl_C_Is_Key)(bool lbKey);

    // Notices for the platform (console/notice.h); may be null.
    void (*Notice)(const Console_Notice& notice);

    // The terminal may still be in line mode with echo when the width
    // probe's reply comes, its echo then on the game's screen before the
    // reply can be read (wine's console switches its terminal to raw input
    // on its own time): the screen is drawn again once the reply is read.
    bool Reply_May_Echo;

    // --- the window ---

    // The window's size, or false when the platform does not tell (a serial
    // line, a pseudo-terminal nobody sized, a pipe to a terminal that is not
    // a console): such a window is taken as it is. Null: never told (a
    // widget sized for the game).
    bool (*Window_Size)(int& columns, int& rows);

    // What the message of a window too small calls it ("terminal",
    // "window").
    const char* lcWindowWord;

    // Starts (true) and ends (false) the watch on the window's size that
    // Wait_For_Change sleeps on; may fail as Open does. May be null.
    void (*Watch_Window)(bool lbOn);

    // Sleeps until the window may have changed (or a while, where a change
    // can go unsignalled), dropping keys typed meanwhile; Ctrl+C and the
    // platform's other ends end the program as anywhere. 1 when the screen
    // was drawn over meanwhile (a continue after a stop) and its message
    // must be written again, 0 else, -1 when no wait can be had (the game
    // then goes on in the window as it is).
    int (*Wait_For_Change)();

    // --- start and stop ---

    // Takes over the console for the game: finds it, puts it in the game's
    // input mode, and says through encoding (and encoder, for
    // OUTPUT_CODESET) what the terminal reads. Where that cannot be done (no
    // terminal, one that cannot show the game) it says why on standard error
    // and ends the program with a non-zero status, leaving everything as it
    // was found. From its return on, Close is owed.
    void (*Open)(Output_Encoding& encoding, const Codeset_Encoder*& encoder);

    // Called once the width probe has gone out: a console that cannot show
    // the game after all is known here and ends it. May be null.
    void (*Probe_Sent)();

    // Whether the game takes the terminal's alternate screen, so that its
    // scrollback stays as it was; a widget that is the game's alone has
    // nothing to keep.
    bool bAlternateScreen;

    // When the probe's late reply is waited for at the hand-back, so that it
    // is not typed into the shell that reads the terminal next.
    enum Drain { DRAIN_NEVER, DRAIN_WHILE_OUTPUT_LIVES, DRAIN_ALWAYS } eDrain;

    // Puts the console's modes back as they were found, after the session
    // handed the screen back.
    void (*Close)();

    // --- the ways out ---

    // The words of a failed call (cannot write, cannot wait), for the
    // failure exit's message; called at once, before anything else can
    // change the system's error code.
    std::string (*Fault_Text)();

    // Ends the program for the fault Fault_Text last told, once it is said
    // and the console handed back; null: with status 1. Must not return.
    void (*Exit_For_Fault)();

    // Ends the program when its input is gone for good (a hang-up, a closed
    // console), once the console is handed back; null: with status 1. Must
    // not return.
    void (*Exit_Input_Gone)();

    // What the failure exit says when Write refused the game's output
    // ("cannot write to the terminal").
    const char* lcWriteFault;

    // --- what outlasts the console ---

    // Where this build keeps the lines that outlast a run (Backend_Store).
    const Console_Store& (*Store)();

    // The messages of this platform (console/message.h), for main to
    // attach; null where stdio and the C library's conversion are right.
    const Console_Messages* (*Messages)();
};

// The descriptor of this build's platform. Defined by the backend.
const Console_Backend& Build_Backend();

// Where this build keeps the lines that outlast a run (console/storage.h).
// Defined by the build's store, beside the backend, in a library of its own
// that the in-process tests link without the terminal.
const Console_Store& Backend_Store();
