// The real terminal behind the console layer (POSIX).
//
// Keys are read raw and without echo from the controlling terminal; the
// game's Shift_JIS text and PC-98 style sequences are translated on their way
// out into what the terminal understands (console/translate.h).
#pragma once

// Takes over the terminal for the game: opens the controlling terminal for
// keys, switches to raw input without echo and to the alternate screen,
// installs what hands the terminal back on every way out (normal exit, error
// exit, Ctrl+C, SIGTERM, SIGHUP, a closed terminal), starts the probe of how
// wide the terminal draws ambiguous-width characters, and attaches itself as
// the console platform. Without a terminal to read keys from it prints a
// message to standard error and exits with status 1.
void Terminal_Start();

// Hands the terminal back exactly as it was found: input mode, cursor shown,
// attributes reset, main screen back. Safe to call more than once.
void Terminal_Stop();
