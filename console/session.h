// The terminal session: what every backend that draws on a terminal, or on
// a terminal widget, does the same way, written once.
//
// A backend provides the primitives of its platform (Session_Backend): raw
// byte output, input with a time-out, the clocks, and its mode switch for
// Ctrl+C. The session makes the console platform of them (platform.h): it
// translates the game's bytes for the terminal (console/translate.h),
// answers the width probe and drains its reply, writes the start and the
// restore strings, and holds the one rule for when Ctrl+C is a key. So a
// backend keeps only its I/O, its waits and its mode changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/notice.h"
#include "console/platform.h"
#include "console/translate.h"

struct Session_Backend {
    // Writes the terminal's bytes (already translated); false when the
    // terminal refused them.
    bool (*Write)(const char* bytes, size_t len);

    // Called when Write refused the game's output: the game cannot go on.
    // Must not return.
    void (*Write_Failed)();

    // As Console_Platform's Read, Now_Ms, Calendar_Ms and Input_Gone.
    long (*Read)(Console_Unit* units, size_t cap, int timeout_ms);
    int64_t (*Now_Ms)();
    int64_t (*Calendar_Ms)();
    void (*Input_Gone)();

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
};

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

// Opens the translator for encoding (encoder for OUTPUT_CODESET) and
// attaches the console platform made of backend. The backend must stay
// valid.
void Session_Open(const Session_Backend* backend, Output_Encoding encoding,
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

// What a window too small for the game shows until it is large enough: how
// large it must be and how large it is (lcWhat: "terminal", "window"), on
// a cleared screen, in plain ASCII and in lines of at most 24 characters,
// so that even a very narrow window shows them apart.
std::string Session_Too_Small_Text(const char* lcWhat, int liColumns, int liRows);
