// The command line. Run without arguments the program is the game itself.
#pragma once

#include <cstdint>

#include "practice/days.h"

// What Handle_Options asks the program to do when it is not to end at once.
constexpr int OPTIONS_PLAY = -1;      // the game
constexpr int OPTIONS_PRACTICE = -2;  // the game as a practice run
constexpr int OPTIONS_STATS = -3;     // print the history of practice runs
constexpr int OPTIONS_IMPORT = -4;    // merge another history into this one

// What the options set beside the mode, valid after Handle_Options: no
// colour (--no-color, or NO_COLOR set and not empty), and the time limits'
// scale in millionths (--time-scale N, N from 1 to 10: 1000000 to
// 10000000; 1000000 without it).
extern bool gbOptionNoColor;
extern int64_t giOptionTimeScale;

// What a practice run was given beside --practice: the player's own word
// list (null: the bank), whether the tutor draws a PC numeric keypad
// (7 8 9 on top) instead of a phone's, the target a press in milliseconds
// (--target-ms N, 200 to 1500), and the seed its words are drawn from
// (--seed N), if given.
struct Practice_Options {
    const char* lcWordsFile;
    bool lbPcKeypad;
    int64_t liTargetMs;
    bool lbSeed;
    uint32_t liSeed;
};
const Practice_Options& Options_For_Practice();

// What --stats was given beside it: the report in Japanese (--lang ja)
// instead of English (--lang en, the default), or only the history's
// path (--path) or the line to share (--share).
struct Stats_Options {
    bool lbJapanese;
    bool lbPath;
    bool lbShare;  // --share: only the line to share
};

// The daily goal, with --practice or --stats (--goal N, Nm or Nq): given,
// and its minutes or questions.
struct Goal_Option {
    bool lbGiven;
    bool lbQuestions;
    int64_t liAmount;
};
const Goal_Option& Options_Goal();
// The goal given, else the program's own (DAILY_GOAL_DEFAULT).
Daily_Goal Options_Daily_Goal();
const Stats_Options& Options_For_Stats();

// The history file --import FILE merges, valid for OPTIONS_IMPORT.
const char* Options_Import_File();

// The input method of a practice run (practice/input_method.h), which the
// page hands over before main (app/web_input.cpp) instead of an argument:
// INPUT_TOGGLE until then; Handle_Options leaves it as it is.
void Options_Set_Input(int liMethod);
int Options_Input();

// Handles the arguments. Returns OPTIONS_PLAY, OPTIONS_PRACTICE,
// OPTIONS_STATS or OPTIONS_IMPORT, or else the exit status the program should end with
// (after --help, --version, or a usage error).
int Handle_Options(int argc, char** argv);
