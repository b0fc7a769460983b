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
    "       rumpo --practice [--words FILE] [--keypad phone|pc]\n"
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
    "  --words FILE  with --practice: practise the words of FILE (UTF-8, one\n"
    "              word a line in hiragana or katakana, # starts a comment)\n"
    "              instead of the word bank\n"
    "  --keypad phone|pc  with --practice: the tutor's keypad as a phone's\n"
    "              (1 2 3 on top, the default) or a PC's numeric pad (7 8 9)\n"
    "  --stats     print the history of practice runs as plain text and exit\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "The history is kept in $XDG_STATE_HOME/rumpo/history, or in\n"
    "~/.local/state/rumpo/history when XDG_STATE_HOME is not set.\n"
    "\n"
    "To leave: during play Ctrl+C ends the game; where it waits for a key\n"
    "(title, rules, comments, endings) Ctrl+C is a key, so from the title\n"
    "press a and then Ctrl+C.\n"
    "\n"
    "The terminal needs a locale that can show Japanese (UTF-8, say) and\n"
    "80x20 characters at least. See rumpo(6).\n";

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

Practice_Options gsPractice = {nullptr, false};

int Usage_Error(const char* lcFormat, const char* lcArg) {
    std::fprintf(stderr, "rumpo: ");
    std::fprintf(stderr, lcFormat, lcArg);
    std::fprintf(stderr, "\n");
    std::fputs(gcUsage, stderr);
    return 2;
}

}  // namespace

const Practice_Options& Options_For_Practice() {
    return gsPractice;
}

int Handle_Options(int argc, char** argv) {
    if (argc <= 1) return OPTIONS_PLAY;

    // Every argument is checked before any is acted on: a typing error next
    // to --help ("--help --verison") is reported rather than hidden behind
    // the help text. The first argument that is not understood is named.
    // --words and --keypad take a value and only shape a practice run; the
    // first of the others decides.
    const char* lcDecides = nullptr;
    const char* lcModifier = nullptr;
    bool lbPractice = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--words") == 0 || std::strcmp(argv[i], "--keypad") == 0) {
            if (i + 1 >= argc) return Usage_Error("%s needs a value", argv[i]);
            if (lcModifier == nullptr) lcModifier = argv[i];
            if (argv[i][2] == 'w') {
                gsPractice.lcWordsFile = argv[++i];
            } else if (std::strcmp(argv[i + 1], "pc") == 0 || std::strcmp(argv[i + 1], "phone") == 0) {
                gsPractice.lbPcKeypad = std::strcmp(argv[++i], "pc") == 0;
            } else {
                return Usage_Error("--keypad is phone or pc, not '%s'", argv[i + 1]);
            }
            continue;
        }
        if (!Is_Help(argv[i]) && !Is_Version(argv[i]) && !Is_Practice(argv[i]) &&
            !Is_Stats(argv[i])) {
            return Usage_Error("unrecognized argument '%s'", argv[i]);
        }
        if (lcDecides == nullptr) lcDecides = argv[i];
        lbPractice = lbPractice || Is_Practice(argv[i]);
    }
    if (lcModifier != nullptr && !lbPractice) return Usage_Error("%s goes with --practice", lcModifier);

    // All are understood: the first one decides.
    if (Is_Practice(lcDecides)) return OPTIONS_PRACTICE;
    if (Is_Stats(lcDecides)) return OPTIONS_STATS;
    int liStatus = 0;
    if (Is_Help(lcDecides)) {
        std::fputs(gcUsage, stdout);
    } else {
        std::printf("rumpo %s\n", RUMPO_VERSION);
    }
    // A full disk or a closed pipe should not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) liStatus = 1;
    return liStatus;
}
