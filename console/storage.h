// Lines of text the program keeps between runs, one store of them a name.
//
// A store is used in one of two ways. One that only grows (the history): a
// line is added whole or not at all, and the lines already there are never
// written again, so a run that fails to add its line loses nothing else.
// One that is replaced whole (the record of a practice run still going):
// a reader finds either the old bytes or the new ones, never a mix, and a
// store removed is one not made yet.
//
// Where the stores live is the platform's: main attaches the store of its
// build (files under $XDG_STATE_HOME/rumpo on POSIX, under
// %LOCALAPPDATA%\rumpo on Windows, localStorage in the page), and the
// in-process tests attach one in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// What a platform's store provides: bytes in, bytes out. The lines are
// made of them here, once for every platform. Every callback is handed the
// table's user pointer first, as a libvterm callback is handed its user
// data: what the store keeps between calls (the locks it holds, a test's
// stores in memory) lives there, so a test makes a fresh store instead of
// emptying a shared one.
struct Console_Store {
    // Handed to every callback; the store's own, never looked into here.
    void* user;

    // Hands the store's bytes to piece, in order, in pieces of any size,
    // until the end or until piece returns false. A store that does not
    // exist yet has no bytes. False, with the reason in lsError, when it
    // exists but cannot be read.
    bool (*Read)(void* user, const char* lcName, const std::function<bool(const char*, size_t)>& piece,
                 std::string& lsError);

    // Adds bytes at the end of the store in one piece that no other
    // writer's comes into: those that text makes of the store's last byte
    // (-1 for an empty or missing store), read under the same lock as the
    // write. False, with the reason in lsError, when nothing or only part
    // was kept.
    bool (*Append)(void* user, const char* lcName, const std::function<std::string(int)>& text,
                   std::string& lsError);

    // Where the store lives, for messages to the user.
    std::string (*Location)(void* user, const char* lcName);

    // Puts lsBytes in place of the store's bytes in one step: after a crash
    // or a power cut the store holds the old bytes or the new ones. False,
    // with the reason in lsError, when the old ones are still there.
    bool (*Replace)(void* user, const char* lcName, const std::string& lsBytes, std::string& lsError);

    // Removes the store; one that is not there is removed already. False,
    // with the reason in lsError, when it is still there.
    bool (*Remove)(void* user, const char* lcName, std::string& lsError);

    // Makes this program the one that writes the store, for as long as it
    // runs or until Let_Go: HOLD_TAKEN, or HOLD_BUSY when another program
    // that is still running holds it, or HOLD_FAILED, with the reason in
    // lsError, when it cannot be held at all (no place for its lock, a lock
    // that is not to be had): then no one can tell whether another program
    // holds it, and the store is to be left alone. A program that dies,
    // however, lets go of it.
    int (*Hold)(void* user, const char* lcName, std::string& lsError);
    void (*Let_Go)(void* user, const char* lcName);

    // Whether what stands at the store's name is no store and holds no
    // one's lines (a FIFO, a device, a socket, or a link to one of them),
    // so that removing it loses nothing. Null: never so.
    bool (*Holds_Nothing)(void* user, const char* lcName);
};

// Console_Store::Hold's answers.
constexpr int HOLD_TAKEN = 0;
constexpr int HOLD_BUSY = 1;
constexpr int HOLD_FAILED = 2;

// Uses store from now on. The pointer must stay valid.
void Storage_Attach(const Console_Store* store);

// Adds lsLine (not empty, and without a newline) at the end of the store.
// A line cut short by an earlier run (a full disk, a crash) lacks its
// newline; this one then starts with one, so that it is not glued to the
// broken line and lost with it. Returns false with the reason in lsError
// when the line could not be kept.
bool Storage_Append_Line(const char* lcName, const std::string& lsLine, std::string& lsError);

// Hands each line of the store, in order and without its newline (LF, or
// CR LF: one CR before the LF is part of the line end), to line,
// until the end or until line returns false; a last line that lacks its
// newline (a write cut short) is a line too, an empty one is none. A line
// longer than liMaxLine bytes is not handed over but counted in
// *liOverlong, so that memory never grows with what is in the store.
// Returns false with the reason in lsError when the store exists but cannot
// be read.
bool Storage_Read_Lines(const char* lcName, size_t liMaxLine,
                        const std::function<bool(const std::string&)>& line, long* liOverlong,
                        std::string& lsError);

// The store's bytes, all of them, into lsBytes (none for a store not made
// yet): for a store that some other program filled, read as a file is.
// False with the reason in lsError when it exists but cannot be read.
bool Storage_Read_Bytes(const char* lcName, std::string& lsBytes, std::string& lsError);

// Where the store lives, for messages to the user.
std::string Storage_Location(const char* lcName);

// Makes lsLine (without a newline) the store's one line, in place of
// whatever it held, in one step (Console_Store::Replace).
bool Storage_Replace_Line(const char* lcName, const std::string& lsLine, std::string& lsError);

// Puts lsBytes (whole lines, each with its newline) in place of whatever
// the store held, in one step (Console_Store::Replace): for a store that
// only grows, a rewrite that must lose nothing if cut off.
bool Storage_Replace(const char* lcName, const std::string& lsBytes, std::string& lsError);

// Removes the store; true when it is not there afterwards.
bool Storage_Remove(const char* lcName, std::string& lsError);

// Console_Store::Hold and Let_Go. Without a store attached nothing is held
// (HOLD_FAILED). Storage_Hold is true when the store was taken.
int Storage_Take_Hold(const char* lcName, std::string& lsError);
bool Storage_Hold(const char* lcName);
void Storage_Let_Go(const char* lcName);

// Console_Store::Holds_Nothing; false without a store.
bool Storage_Holds_Nothing(const char* lcName);
