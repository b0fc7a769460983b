// Turning the Windows console's input records into the console layer's input
// units (console/platform.h).
//
// The console reports keys as events with a virtual-key code, a scan code,
// the character they type (UTF-16) and the modifiers held. A key with a
// character hands over the character's UTF-8 bytes, so that everything that
// arrives as characters (typed text, and the cursor position reports that
// the console writes into its own input) goes through the same key decoder
// as a terminal's input; a key without one hands over the console's two
// codes directly (the PC keyboard's codes, see console/keyboard.h), which
// have no byte form in some cases.
//
// Pure: no console calls, so every case can be checked with records made up
// by a test.
#pragma once

#include <windows.h>

#include <cstddef>

#include "console/platform.h"

// The most units one record can give: a repeated key is handed over this
// many times at most (a console coalesces an auto-repeat into one record
// when the program reads slowly), each time at most four UTF-8 bytes.
constexpr int kMaxKeyRepeat = 8;
constexpr size_t kMaxRecordUnits = kMaxKeyRepeat * 4;

// What the conversion carries from one record to the next.
struct Key_Event_State {
    // The first half of a character outside the Basic Multilingual Plane,
    // which comes as a record of its own, or 0.
    wchar_t wcHighSurrogate = 0;

    // The row of a cursor position report the backend is waiting for, or 0.
    // wine's console reads the report its terminal sends as the key F3 with
    // the column as the modifier parameter (ESC [ 2 ; 3 R is Alt+F3) and
    // loses the row; while a report is awaited, F3 with a modifier is taken
    // for it, at this row. Cleared once one has been taken.
    int iAwaitedReportRow = 0;

    // The console marks no key as enhanced, so the arrow block cannot be
    // told from the keypad with NumLock off: wine's console reading a
    // terminal, where both send the same sequences. Its navigation keys are
    // then taken for the arrow block's, as the terminal's key decoder takes
    // them.
    bool bNothingEnhanced = false;
};

// Converts one input record into units, stored in out (room for
// kMaxRecordUnits); returns how many. Key releases, focus, mouse, menu and
// window-size events give none; so do keys that type nothing and have no
// console code (Shift, a lone Alt, NumLock, the keypad's 5 with NumLock off).
//
// - A character gives its UTF-8 bytes (Enter from either Enter key is 13,
//   Ctrl+C inside a raw read is 3), Alt with a character one
//   kForeignCharCode key (as a terminal's ESC prefix gives it), AltGr
//   (Ctrl+Alt) the character it makes. Alt typed with the keypad's digits
//   gives the character when Alt is released.
// - Esc without a character (as wine reports it) is 27.
// - The arrow and navigation block (an enhanced key) is lead 224 (Ctrl:
//   224 with the Ctrl code, Alt: lead 0 with the Alt code); the same keys on
//   the keypad with NumLock off are lead 0 (Alt there types a character by
//   its number and gives nothing itself).
// - F1..F10 are 0, 59..68 and F11, F12 224, 133 and 224, 134, whatever
//   modifier is held; Shift+Tab is 0, 15.
size_t Key_Event_Units(const INPUT_RECORD& record, Key_Event_State& state, Console_Unit* out);

// Whether units (as Key_Event_Units gave them, in order) hold a cursor
// position report: the unit made of wine's reading of one, or the bytes of
// ESC [ row ; column R as a console types its answer into its own input.
// Bytes cut short at the end are no report yet; the keys around one do not
// hide it. For the backend's wait for the width probe's answer, which
// leaves the units where they are, for the keyboard to read.
bool Units_Hold_Report(const Console_Unit* units, size_t count);
