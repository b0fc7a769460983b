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
#include <cstdlib>
#include <cstring>

#include "console/command_name.h"
#include "practice/history.h"
#include "practice/input_method.h"
#include "practice/skills.h"
#include "practice/days.h"
#include "practice/seed.h"
#include "practice/word_list_file.h"

#ifndef RUMPO_VERSION
#error "RUMPO_VERSION must come from the build (the project's version)"
#endif

namespace {

// The help states a list's bounds in words.
static_assert(WORD_LIST_WORDS_MAX == 100000 && WORD_LIST_BYTES_MAX == 16L * 1024 * 1024,
              "the usage below gives the bounds of --words");
static_assert(HISTORY_TARGET_MS_MIN == 200 && HISTORY_TARGET_MS_MAX == 1500 && SKILL_TARGET_MS_DEFAULT == 500,
              "the usage below gives the bounds and the default of --target-ms");

// The usage lines name the program (Print_Usage); this is the rest.
const char gcAbout[] =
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
    "              instead of the word bank (100000 words, 16 MiB at most)\n"
    "  --keypad phone|pc  with --practice: the tutor's keypad as a phone's\n"
    "              (1 2 3 on top, the default) or a PC's numeric pad (7 8 9)\n"
    "  --target-ms N  with --practice: the time a kana's press may take to\n"
    "              count as mastered, in milliseconds (200 to 1500, default\n"
    "              500); a repeat of the same key may take two thirds of it\n"
    "  --stats     print the history of practice runs as plain text and exit\n"
    "  --lang en|ja  with --stats: its words in English (the default, 80\n"
    "              columns) or in Japanese (narrower, for a phone's screen)\n"
    "  --no-color  no colours (as when NO_COLOR is set and not empty), for a\n"
    "              light background too; the lit key of the practice keypad\n"
    "              keeps its brackets and its reverse video\n"
    "  --time-scale N\n"
    "              every time limit, and the times that earn praise, N times\n"
    "              as long (N from 1 to 10, decimals allowed: 1.5); the rules\n"
    "              page gives the limits in force; practice has no limit\n"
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

// The usage lines, with the program named as its user types it
// (console/command_name.h), the second under the first's options; then
// the rest of the help.
void Print_Usage(std::FILE* f) {
    const int liName = static_cast<int>(sizeof kCommandName - 1);
    std::fprintf(f,
                 "Usage: %s [--practice | --stats | --help | --version] [--no-color]\n"
                 "       %*s [--time-scale N]\n"
                 "       %s --practice [--words FILE] [--keypad phone|pc] [--target-ms N]\n"
                 "       %*s [--seed N] [--goal N]\n"
                 "       %s --stats [--lang en|ja] [--path | --share] [--goal N]\n"
                 "       %s --import FILE\n",
                 kCommandName, liName, "", kCommandName, liName, "", kCommandName, kCommandName);
    std::fputs(gcAbout, f);
}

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

bool Is_Mode(const char* pcArg) {
    return Is_Help(pcArg) || Is_Version(pcArg) || Is_Practice(pcArg) || Is_Stats(pcArg);
}

// A decimal number from 1 to 10 ("1", "1.5", "10.0"), in millionths;
// false for anything else. Digits past the sixth decimal are dropped, but
// still count for the range (10.0000001 is over it).
bool Parse_Time_Scale(const char* pcText, int64_t* liMillionths) {
    int64_t liWhole = 0;
    int64_t liFraction = 0;
    int liDigits = 0;
    bool lbExtraNonZero = false;
    const char* p = pcText;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') {
        liWhole = liWhole * 10 + (*p - '0');
        if (liWhole > 100) return false;
        ++p;
    }
    if (*p == '.') {
        ++p;
        if (*p < '0' || *p > '9') return false;
        while (*p >= '0' && *p <= '9') {
            if (liDigits < 6) {
                liFraction = liFraction * 10 + (*p - '0');
                ++liDigits;
            } else if (*p != '0') {
                lbExtraNonZero = true;
            }
            ++p;
        }
    }
    if (*p != '\0') return false;
    while (liDigits < 6) {
        liFraction *= 10;
        ++liDigits;
    }
    int64_t liValue = liWhole * 1000000 + liFraction;
    if (liValue < 1000000 || liValue > 10000000 || (liValue == 10000000 && lbExtraNonZero)) return false;
    *liMillionths = liValue;
    return true;
}

Practice_Options gsPractice = {nullptr, false, SKILL_TARGET_MS_DEFAULT, false, 0};

// Whole milliseconds, digits only, from HISTORY_TARGET_MS_MIN to
// HISTORY_TARGET_MS_MAX.
bool Parse_Target_Ms(const char* pcText, int64_t* liMs) {
    int64_t liValue = 0;
    const char* p = pcText;
    if (*p == '\0') return false;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        liValue = liValue * 10 + (*p - '0');
        if (liValue > HISTORY_TARGET_MS_MAX) return false;
    }
    if (liValue < HISTORY_TARGET_MS_MIN) return false;
    *liMs = liValue;
    return true;
}
Stats_Options gsStats = {false, false, false};
Goal_Option gsGoal = {false, false, 0};
const char* gcImportFile = nullptr;
int giInput = INPUT_TOGGLE;

// What was wrong, then where to read what is right: the whole help would
// push the one line that matters off a small screen.
int Usage_Error(const char* pcFormat, const char* pcArg) {
    std::fprintf(stderr, pcFormat, pcArg);
    std::fprintf(stderr, "Try '%s --help'.\n", kCommandName);
    return 2;
}

}  // namespace

bool gbOptionNoColor = false;
int64_t giOptionTimeScale = 1000000;

const Practice_Options& Options_For_Practice() {
    return gsPractice;
}

const Stats_Options& Options_For_Stats() {
    return gsStats;
}

const Goal_Option& Options_Goal() {
    return gsGoal;
}

Daily_Goal Options_Daily_Goal() {
    return gsGoal.lbGiven ? Daily_Goal{gsGoal.lbQuestions, gsGoal.liAmount} : DAILY_GOAL_DEFAULT;
}

const char* Options_Import_File() {
    return gcImportFile;
}

void Options_Set_Input(int liMethod) {
    giInput = liMethod;
}

int Options_Input() {
    return giInput;
}

int Handle_Options(int argc, char** argv) {
    // NO_COLOR: any value but the empty one asks for no colour.
    const char* pcNoColor = std::getenv("NO_COLOR");
    gbOptionNoColor = pcNoColor != nullptr && pcNoColor[0] != '\0';
    giOptionTimeScale = 1000000;

    // Every argument is checked before any is acted on: a typing error next
    // to --help ("--help --verison") is reported rather than hidden behind
    // the help text. The first argument that is not understood is named.
    // --words, --keypad and --seed take a value and only shape a practice run;
    // --lang takes one and only shapes --stats.
    gsPractice = {nullptr, false, SKILL_TARGET_MS_DEFAULT, false, 0};
    gsStats = {false, false, false};
    gsGoal = {false, false, 0};
    gcImportFile = nullptr;
    const char* pcGoal = nullptr;
    const char* pcStatsOnly = nullptr;
    const char* pcMode = nullptr;
    const char* pcPracticeOnly = nullptr;
    bool lbPractice = false;
    bool lbStats = false;
    for (int i = 1; i < argc; ++i) {
        const char* pcArg = argv[i];
        if (std::strcmp(pcArg, "--words") == 0 || std::strcmp(pcArg, "--keypad") == 0) {
            if (i + 1 >= argc) return Usage_Error("rumpo: %s needs a value\n", pcArg);
            if (pcPracticeOnly == nullptr) pcPracticeOnly = pcArg;
            if (std::strcmp(pcArg, "--words") == 0) {
                gsPractice.lcWordsFile = argv[++i];
            } else if (std::strcmp(argv[i + 1], "pc") == 0 || std::strcmp(argv[i + 1], "phone") == 0) {
                gsPractice.lbPcKeypad = std::strcmp(argv[++i], "pc") == 0;
            } else {
                return Usage_Error("rumpo: --keypad is phone or pc, not '%s'\n", argv[i + 1]);
            }
        } else if (std::strncmp(pcArg, "--target-ms", 11) == 0 && (pcArg[11] == '\0' || pcArg[11] == '=')) {
            const char* pcValue = pcArg[11] == '=' ? pcArg + 12 : nullptr;
            if (pcValue == nullptr) {
                if (i + 1 >= argc) return Usage_Error("rumpo: %s needs a number from 200 to 1500\n", pcArg);
                pcValue = argv[++i];
            }
            if (!Parse_Target_Ms(pcValue, &gsPractice.liTargetMs)) {
                return Usage_Error("rumpo: --target-ms takes whole milliseconds from 200 to 1500, not '%s'\n",
                                   pcValue);
            }
            if (pcPracticeOnly == nullptr) pcPracticeOnly = "--target-ms";
        } else if (std::strcmp(pcArg, "--seed") == 0) {
            if (i + 1 >= argc) return Usage_Error("rumpo: %s needs a value\n", pcArg);
            if (!Seed_Parse(argv[i + 1], gsPractice.liSeed)) {
                return Usage_Error("rumpo: --seed takes a whole number from 0 to 4294967295, not '%s'\n", argv[i + 1]);
            }
            if (pcPracticeOnly == nullptr) pcPracticeOnly = pcArg;
            gsPractice.lbSeed = true;
            ++i;
        } else if (std::strcmp(pcArg, "--lang") == 0) {
            if (i + 1 >= argc) return Usage_Error("rumpo: %s needs a value\n", pcArg);
            if (std::strcmp(argv[i + 1], "ja") != 0 && std::strcmp(argv[i + 1], "en") != 0) {
                return Usage_Error("rumpo: --lang is en or ja, not '%s'\n", argv[i + 1]);
            }
            pcStatsOnly = pcArg;
            gsStats.lbJapanese = std::strcmp(argv[++i], "ja") == 0;
        } else if (std::strcmp(pcArg, "--goal") == 0) {
            if (i + 1 >= argc) return Usage_Error("rumpo: %s needs a value\n", pcArg);
            Daily_Goal lsGoal;
            if (!Goal_Parse(argv[i + 1], lsGoal)) {
                return Usage_Error("rumpo: --goal is minutes (N or Nm, 1 to 600) or questions (Nq, 1 to 3000), not '%s'\n",
                                   argv[i + 1]);
            }
            gsGoal = {true, lsGoal.lbQuestions, lsGoal.liAmount};
            pcGoal = pcArg;
            ++i;
        } else if (std::strcmp(pcArg, "--share") == 0) {
            pcStatsOnly = pcArg;
            gsStats.lbShare = true;
        } else if (std::strcmp(pcArg, "--path") == 0) {
            pcStatsOnly = pcArg;
            gsStats.lbPath = true;
        } else if (std::strcmp(pcArg, "--import") == 0) {
            if (i + 1 >= argc) return Usage_Error("rumpo: %s needs a value\n", pcArg);
            if (gcImportFile == nullptr) gcImportFile = argv[i + 1];
            ++i;
            if (pcMode == nullptr) pcMode = pcArg;
        } else if (Is_Mode(pcArg)) {
            lbPractice = lbPractice || Is_Practice(pcArg);
            lbStats = lbStats || Is_Stats(pcArg);
            // The first mode decides.
            if (pcMode == nullptr) pcMode = pcArg;
        } else if (std::strcmp(pcArg, "--no-color") == 0) {
            gbOptionNoColor = true;
        } else if (std::strncmp(pcArg, "--time-scale", 12) == 0 &&
                   (pcArg[12] == '\0' || pcArg[12] == '=')) {
            const char* pcValue = pcArg[12] == '=' ? pcArg + 13 : nullptr;
            if (pcValue == nullptr) {
                if (i + 1 >= argc) return Usage_Error("rumpo: %s needs a number from 1 to 10\n", pcArg);
                pcValue = argv[++i];
            }
            if (!Parse_Time_Scale(pcValue, &giOptionTimeScale)) {
                return Usage_Error("rumpo: --time-scale takes a number from 1 to 10, not '%s'\n", pcValue);
            }
        } else {
            return Usage_Error("rumpo: unrecognized argument '%s'\n", pcArg);
        }
    }

    if (pcPracticeOnly != nullptr && !lbPractice) {
        return Usage_Error("rumpo: %s goes with --practice\n", pcPracticeOnly);
    }
    // Given without --stats it would do nothing: a slip better told.
    if (pcStatsOnly != nullptr && !lbStats) {
        return Usage_Error("rumpo: %s goes with --stats\n", pcStatsOnly);
    }

    if (pcGoal != nullptr && !lbStats && !lbPractice) {
        return Usage_Error("rumpo: %s goes with --practice or --stats\n", pcGoal);
    }

    if (pcMode == nullptr) return OPTIONS_PLAY;
    if (Is_Practice(pcMode)) return OPTIONS_PRACTICE;
    if (Is_Stats(pcMode)) return OPTIONS_STATS;
    if (std::strcmp(pcMode, "--import") == 0) return OPTIONS_IMPORT;
    int liStatus = 0;
    if (Is_Help(pcMode)) {
        Print_Usage(stdout);
    } else {
        std::printf("rumpo %s\n", RUMPO_VERSION);
    }
    // A full disk or a closed pipe should not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) liStatus = 1;
    return liStatus;
}
