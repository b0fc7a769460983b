// In-process test platform: a scripted keyboard, a settable clock, the
// captured output stream and a store in memory, attached in place of the
// real terminal and the platform's files.
//
// Time is virtual. A wait that the game makes (for a key, for the next
// second) moves the clock forward to the next scripted key or to the end of
// the wait, so a test of a 20-second question takes no real time at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/platform.h"

namespace fake {

// Thrown out of the game when it waits for a key that no script will send:
// the scripted run is over.
struct Script_Ended {};

// 2026-12-20 00:00:00 UTC, a whole second.
constexpr int64_t kDefaultStartMs = 1797724800000;

// Attaches a fresh fake platform with a fresh console state (one that has
// read, timed and drawn nothing) and a fresh store in memory: an empty
// script and output, and the clock at now_ms.
void Start(int64_t now_ms = kDefaultStartMs);

// Schedules input bytes after_ms after the later of now and the previously
// scheduled input.
void Type(const std::string& bytes, int64_t after_ms = 0);

// Schedules input units (console/platform.h: bytes, decoded keys, reports)
// as a platform that reports key events hands them over.
void Type_Units(const std::vector<Console_Unit>& units, int64_t after_ms = 0);

// Schedules input bytes at an absolute time.
void Type_At(int64_t at_ms, const std::string& bytes);

// Called whenever the game tests for a key or blocks for one and no input
// is scheduled: the place for a scripted player to look at the game and
// type its next keys. Timed pauses do not call it.
void On_Idle(std::function<void()> idle);

// Called whenever the game waits (a read with a time-out other than zero:
// a timed pause such as the countdown's seconds, or a block for a key),
// before the clock moves, with all that was drawn flushed: the place to
// look at the screen as it stands while the game waits. Cleared by Start.
void On_Wait(std::function<void()> wait);

// Receives what the keyboard passes to the platform's Unclaimed_Report
// (cursor reports nobody in the console layer asked for, such as the answer
// to a backend's width probe). None by default.
void On_Unclaimed_Report(std::function<void(int row, int column)> report);

// The store in memory that Start attaches (console/storage.h), emptied by
// Start: a store's bytes as kept, set as a test needs them, and a reason
// to refuse every read and write with (empty: none). Has_Store tells a
// store removed from an empty one; Held_Elsewhere makes a store held by
// another program (every Hold of it fails), and Holds whether this one
// holds it.
std::string Store_Bytes(const std::string& name);
bool Has_Store(const std::string& name);
void Set_Store_Bytes(const std::string& name, const std::string& bytes);
void Remove_Store(const std::string& name);
void Refuse_Store(const std::string& reason);
void Held_Elsewhere(const std::string& name);
bool Holds(const std::string& name);
// A reason to refuse only the removal of stores with (empty: none), for a
// program cut off between its last write and a removal.
void Refuse_Remove(const std::string& reason);
// A reason to refuse every Hold with (empty: none): a lock not to be had.
void Refuse_Hold(const std::string& reason);
// Makes the store's reads fail with reason until it is removed: something
// at its name that cannot be read, holding nothing (a FIFO, a device) or
// perhaps a run (another user's file).
void Unreadable(const std::string& name, const std::string& reason, bool holds_nothing);
// A reason to refuse only appends with (empty: none): a history that
// cannot take a line while the pending record can be written.
void Refuse_Append(const std::string& reason);

// A notice the game gave (console/notice.h), its text copied.
struct Notice {
    int kind;
    int value;
    std::string text;
    char key;
    int count;
    int page;
};

// The notices since Start or the last call, in order; clears them.
std::vector<Notice> Take_Notices();

// The clock. The fake platform's monotonic clock and its calendar are one.
int64_t Now_Ms();
void Set_Now_Ms(int64_t now_ms);

// Everything the game has flushed so far; Take_Output also clears it.
const std::string& Output();
std::string Take_Output();

// Number of Write calls and of reads that had to wait (or sleep), since
// Start.
int Write_Count();
int Wait_Count();

// How many times Ctrl+C became a key (Ctrl_C_Is_Key(true) after false)
// since Start, and whether it is one now.
int Block_Count();
bool Ctrl_C_Is_Key();

// Number of Read calls of any kind since Start: a wait that spins shows up
// here.
int Read_Count();

}  // namespace fake
