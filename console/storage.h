// Lines of text the program keeps between runs, one store of them a name.
//
// A store only grows: a line is added whole or not at all, and the lines
// already there are never written again, so a run that fails to add its
// line loses nothing else. Each platform keeps its stores in a place of its
// own (console/posix/storage.cpp: a file under $XDG_STATE_HOME/rumpo).
#pragma once

#include <string>
#include <vector>

// Adds lsLine (not empty, and without a newline) at the end of the
// store. Several programs adding at once never mix their lines. Returns
// false with the reason in lsError when the line could not be kept.
bool Storage_Append_Line(const char* lcName, const std::string& lsLine, std::string& lsError);

// Reads every line of the store, in order, without their newlines; a last
// line that lacks its newline (a write cut short) is read too, an empty one
// is none. A store that
// does not exist yet reads as no lines. Returns false with the reason in
// lsError when the store exists but cannot be read.
bool Storage_Read_Lines(const char* lcName, std::vector<std::string>& lLines, std::string& lsError);

// Where the store lives, for messages to the user.
std::string Storage_Location(const char* lcName);

// For the backends: the lines of a store's whole text, as Storage_Read_Lines
// gives them.
void Storage_Split_Lines(const std::string& lsText, std::vector<std::string>& lLines);
