// The command line. Without arguments the program is the game; the few
// arguments it knows answer a question and end it before the terminal is
// taken over, so --help works in a pipe, a script or with no terminal at all.
//
// Everything here goes to stdout/stderr with plain stdio, not through the
// game's console stream: the console translates Shift_JIS for the terminal,
// and this text is not the game's. It is kept ASCII on purpose, so that it
// reads the same whatever the locale's codeset is (UTF-8, Shift_JIS or C).
#include "app/options.h"

#include <cstdio>
#include <cstring>

#ifndef RUMPO_VERSION
#error "RUMPO_VERSION must come from the build (the project's version)"
#endif

namespace {

const char gcUsage[] =
    "Usage: rumpo [--practice | --stats | --help | --version]\n"
    "\n"
    "A full-screen terminal game that trains typing Japanese hiragana on a\n"
    "numeric keypad by multi-tap. Run without arguments to play.\n"
    "\n"
    "Keys of the game:\n"
    "  1 to 9, 0   one row of the kana table each (1: a-row, 2: ka-row, ...,\n"
    "              0: wa wo n and the long-vowel mark); pressing the same key\n"
    "              again steps to the next kana of its row\n"
    "  *           voiced / semi-voiced mark, written after the kana\n"
    "  Left, Right move along the answer; a kana key after a move inserts\n"
    "  -           delete the character under the cursor\n"
    "  Enter       confirm the answer\n"
    "  a, b        on the title screen: start the game, read the rules first\n"
    "\n"
    "Options:\n"
    "  --practice  play without a time limit, with a keypad beside the question\n"
    "              that shows the next key to press; each answer shows its\n"
    "              presses against the fewest, Esc (or the last question) ends\n"
    "              the run with a summary, and the run is added to the history\n"
    "  --stats     print the history of practice runs as plain text and exit\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "\n"
#ifdef _WIN32
    "The history is kept in %LOCALAPPDATA%\\rumpo\\history.\n"
    "\n"
    "To leave: during play Ctrl+C ends the game; where it waits for a key\n"
    "(title, rules, comments, endings) Ctrl+C is a key, so from the title\n"
    "press a and then Ctrl+C. Ctrl+Break ends the game wherever it is.\n"
    "\n"
    "The window needs 80x20 characters at least, in Windows Terminal or the\n"
    "console of Windows 10 version 1809 or later; switch the IME off, the\n"
    "keys are read as they are. See README-windows.txt.\n";
#else
    "The history is kept in $XDG_STATE_HOME/rumpo/history, or in\n"
    "~/.local/state/rumpo/history when XDG_STATE_HOME is not set.\n"
    "\n"
    "To leave: during play Ctrl+C ends the game; where it waits for a key\n"
    "(title, rules, comments, endings) Ctrl+C is a key, so from the title\n"
    "press a and then Ctrl+C.\n"
    "\n"
    "The terminal needs a locale that can show Japanese (UTF-8, say) and\n"
    "80x20 characters at least. See rumpo(6).\n";
#endif

bool Is_Help(const char* pcArg) {
    return std::strcmp(pcArg, "--help") == 0 || std::strcmp(pcArg, "-h") == 0;
}

bool Is_Version(const char* pcArg) {
    return std::strcmp(pcArg, "--version") == 0;
}

bool Is_Practice(const char* pcArg) {
    return std::strcmp(pcArg, "--practice") == 0;
}

bool Is_Stats(const char* pcArg) {
    return std::strcmp(pcArg, "--stats") == 0;
}

}  // namespace

int Handle_Options(int argc, char** argv) {
    if (argc <= 1) return OPTIONS_PLAY;

    // Every argument is checked before any is acted on: a typing error next
    // to --help ("--help --verison") is reported rather than hidden behind
    // the help text. The first argument that is not understood is named.
    for (int i = 1; i < argc; ++i) {
        if (!Is_Help(argv[i]) && !Is_Version(argv[i]) && !Is_Practice(argv[i]) &&
            !Is_Stats(argv[i])) {
            std::fprintf(stderr, "rumpo: unrecognized argument '%s'\n", argv[i]);
            std::fputs(gcUsage, stderr);
            return 2;
        }
    }

    // All are understood: the first one decides.
    if (Is_Practice(argv[1])) return OPTIONS_PRACTICE;
    if (Is_Stats(argv[1])) return OPTIONS_STATS;
    int liStatus = 0;
    if (Is_Help(argv[1])) {
        std::fputs(gcUsage, stdout);
    } else {
        std::printf("rumpo %s\n", RUMPO_VERSION);
    }
    // A full disk or a closed pipe should not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) liStatus = 1;
    return liStatus;
}
