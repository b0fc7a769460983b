// A player's own word list read from a file for rumpo --practice --words,
// before the terminal is taken over, so that every message can be read.
#pragma once

// The most a list may be: ten times the word bank's words, and a file of
// 16 MiB, far beyond any list typed or made for practice, so that a file
// of any size (a log, a disk image given by mistake) is refused after a
// bounded read, in memory and time that do not grow with it.
constexpr long WORD_LIST_WORDS_MAX = 100000;
constexpr long WORD_LIST_BYTES_MAX = 16L * 1024 * 1024;

struct Practice_State;

// Reads the list at lcPath and hands its words to practice state s. Returns 0; or,
// with the messages on standard error, 2 for a list with bad lines (the
// file, the line number and what is wrong, for each of the first
// WORD_LIST_ERRORS_MAX), without a word, or beyond either bound (read no
// further than it), and 1 for a file that cannot be read (the system's
// reason).
int Load_Word_List_File(Practice_State& s, const char* lcPath);
