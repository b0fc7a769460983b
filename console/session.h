// The terminal session: what every backend that draws on a terminal, or on
// a terminal widget, does the same way, written once.
//
// A backend fills one descriptor with the primitives of its platform
// (Console_Backend, console/backend.h). The session makes the console
// platform of them (platform.h): it translates the game's bytes for the
// terminal (console/translate.h), answers the width probe and drains its
// reply, writes the start and the restore strings, and holds the one rule
// for when Ctrl+C is a key. It owns the start-up order (open, take the
// screen, wait for room, probe) and every way out: the hand-back at exit,
// the failure exit, the saver of an interrupted run. So a backend keeps
// only its I/O, its waits and its mode changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/backend.h"
#include "console/notice.h"
#include "console/platform.h"
#include "console/translate.h"

// Attributes off, cursor shown, main screen back. CAN first: a signal may
// come in the middle of a sequence, and CAN makes the terminal abandon it
// instead of reading the restore string as its continuation. For the
// emergency ways out that cannot go through the session (a signal handler,
// a console's Ctrl+C thread): a constant, written with one call.
constexpr char kSessionRestore[] = "\x18\x1b[m\x1b[?25h\x1b[?1049l";

// The last sequence of kSessionRestore, which brings the main screen back: a
// session that never left it writes the restore without it.
constexpr char kLeaveAlternateScreen[] = "\x1b[?1049l";
constexpr size_t kRestoreWithoutScreen = sizeof kSessionRestore - sizeof kLeaveAlternateScreen;

constexpr bool Restore_Ends_With_Leave(size_t i = 0) {
    return i == sizeof kLeaveAlternateScreen ||
           (kSessionRestore[kRestoreWithoutScreen + i] == kLeaveAlternateScreen[i] &&
            Restore_Ends_With_Leave(i + 1));
}
static_assert(Restore_Ends_With_Leave(), "kSessionRestore ends with kLeaveAlternateScreen");

// Takes over the console of backend for the game, in the one order every
// platform follows: the backend opens it (Open), the translator and the
// console platform are attached (Session_Open), the screen is taken, a
// window too small waits until it is large enough, and the width probe
// goes out. Where that cannot be done it says why on standard error and
// ends the program with a non-zero status, leaving everything as it was
// found. From here on every way out hands the console back (an exit
// handler among them). The backend must stay valid.
void Session_Start(const Console_Backend& backend);

// Hands the console back exactly as it was found: the screen
// (Session_Hand_Back), then the backend's modes (Close). Safe to call more
// than once, and called on every other way out.
void Session_Stop();

// Whether Session_Stop is under way: an end asked for then is left to it.
bool Session_Stopping();

// Attaches save for the interrupts that end a game from outside (INT, TERM
// and HUP on POSIX, Ctrl+C and the window's close on Windows): then the
// program is not ended at once, but the backend's next wait runs save
// (which may write files and messages, and hand the console back itself)
// through Session_Interrupted and ends the program as that interrupt ends
// one. Where a platform has no such interrupts it is kept and never called.
void Session_On_Interrupt(void (*save)());

// Whether a saver is attached (async-signal-safe).
bool Session_Saves_Interrupts();

// Runs the saver, when one is attached, and hands the console back; the
// backend then ends the program as the interrupt ends one.
void Session_Interrupted();

// Ends the game for a fault (what: "cannot write to the terminal", "cannot
// wait for signals"): the console is handed back (without a byte more when
// lbOutputDead: output that failed once is not tried again), then the
// backend's words for the fault are said below the shell's last lines, and
// the program ends as the backend ends one for that fault.
[[noreturn]] void Session_Fail(const char* what, bool lbOutputDead);

// Input is gone for good (a hang-up, a closed console): the console is
// handed back without a byte more and the program ends as the backend ends
// one whose terminal is gone.
[[noreturn]] void Session_Input_Gone();

// Whether the game's screen is taken now, so that there is one to hand
// back (async-signal-safe: for the emergency ways out).
bool Session_Screen_Taken();

// Opens the translator for encoding (encoder for OUTPUT_CODESET) and
// attaches the console platform made of backend; Session_Start does it in
// its order. The backend must stay valid.
void Session_Open(const Console_Backend* backend, Output_Encoding encoding,
                  const Codeset_Encoder* encoder = nullptr);

// No colour reaches the terminal from now on (Output_Translator's
// Set_No_Color), for whoever asks for it (NO_COLOR, --no-color).
void Session_Set_No_Color(bool lbNoColor);

// Writes bytes to the terminal as they are (not the game's: no
// translation); false when refused.
bool Session_Send(const std::string& bytes);

// Takes the screen: the alternate screen when lbAlternate (a terminal's
// scrollback stays as it was), nothing for a widget that is the game's
// alone. False when the terminal refused the bytes.
bool Session_Take_Screen(bool lbAlternate);

// Asks how wide the terminal draws ambiguous characters
// (console/width_probe.h); the reply arrives as input. False when refused.
bool Session_Probe_Width();

// Hands the screen back (attributes off, cursor shown, and the main screen
// when it was taken), and first waits a little for the probe's reply when
// it is still out, so that it is not typed into the shell that reads the
// terminal next; lbDrain false leaves it (a page has no shell to spoil).
// Safe to call more than once; does nothing before Session_Take_Screen.
void Session_Hand_Back(bool lbDrain);

// Draws the game's screen again as the game last left it (console/shadow.h),
// for a terminal that lost it. False when the terminal refused the bytes.
bool Session_Repaint();

// The screens are laid out for 80 columns, and the tallest of them (the
// first rules page) takes 20 rows; in a smaller window they wrap into each
// other and scroll away.
constexpr int SESSION_MIN_COLUMNS = 80;
constexpr int SESSION_MIN_ROWS = 20;

// What a window too small for the game shows until it is large enough
// (Session_Start waits for it): how large it must be and how large it is
// (lcWhat: the backend's lcWindowWord), on a cleared screen, in plain ASCII
// and in lines of at most 24 characters, so that even a very narrow window
// shows them apart.
std::string Session_Too_Small_Text(const char* lcWhat, int liColumns, int liRows);
