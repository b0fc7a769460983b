// A player's own word list read from a file for rumpo --practice --words,
// before the terminal is taken over, so that every message can be read.
#pragma once

// Reads the list at lcPath and hands its words to practice. Returns 0; or,
// with the messages on standard error, 2 for a list with bad lines (the
// file, the line number and what is wrong, for each of the first
// WORD_LIST_ERRORS_MAX) or without a word, and 1 for a file that cannot be
// read (the system's reason).
int Load_Word_List_File(const char* lcPath);
