// Progress that goes where the player goes: another device's history (the
// same plain file on every platform, or the page's saved one) merged into
// this one.
#pragma once

#include <string>

struct Practice_State;

// The most bad lines named one by one; the rest are counted.
constexpr int IMPORT_NAMED_MAX = 20;

// Merges the runs of the history file lcPath into the history: each run
// once, however often the file is imported, each where its end puts it
// among the runs already there. A run is the same run when its line says
// the same to the last figure: its end to the second, its questions, its
// time, presses and fewest, and every character's own (the line as this
// program writes it, so a copy that went through CR LF or a later rumpo's
// rewrite of an older line is still the same run). Lines that are no
// record are named with the file's name and their number and skipped, and
// so are records of a later version of rumpo. Nothing of the history
// goes: its lines, those that are no record included, stay as they are
// and in their order, the new runs in between; the whole is put in place
// in one step, so a history cut off mid-way is the old one or the new.
// Refused while a practice run goes on elsewhere (its end would be added
// to a history about to be replaced). Prints what was done; returns the
// exit status: 0 when the file was read and its runs are all in the
// history, 1 otherwise.
int Practice_Import(Practice_State& s, const char* lcPath);

// The same with the file's bytes at hand, lcPath naming it in what is
// said: the page has no files, and hands over the bytes of the one the
// player chose.
int Practice_Import_Bytes(Practice_State& s, const char* lcPath, const std::string& lsBytes);
