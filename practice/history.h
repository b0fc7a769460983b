// The record of a practice run, as one line of the history file.
//
// A record is one line of plain UTF-8 text, its fields separated by single
// spaces:
//
//   2 2026-12-20T00:15:02Z 5 41230 61 52 ひ:7:5:3200:2 た:3:3:1500:1 ...
//
//   2                     the version of this format; a line of a version
//                         this program does not know is not read
//   2026-12-20T00:15:02Z  when the run ended, UTC
//   5                     questions answered
//   41230                 milliseconds spent on them, each question from
//                         its start to its correct Enter
//   61                    presses made on them
//   52                    the fewest presses that would have typed them
//   ひ:7:5:3200:2         one field a character of the questions, in the
//                         order they first came up: the character (a kana
//                         or one of ゛ ゜ ー), the presses charged to it, its
//                         share of the fewest presses, the milliseconds
//                         charged to it, and how many times it came up in
//                         the run's answers, which the per-kana skills
//                         (practice/skills.h) weigh occurrence by occurrence
//
// Version 3 says, besides, what the coach weighs apart: how long the
// player read each question before the first press, the target of the
// run, and for each character how many of its occurrences slipped (took
// a press more than the fewest), how many of its presses were timed (each
// from the press before: every press but a question's first) and how many
// of those were a repeat (the key of the press before):
//
//   3 2026-12-20T00:15:02Z 5 41230 61 52 5200 500 ひ:7:5:3200:2:1:6:3 ...
//
//   5200                  milliseconds of reading, from each question's
//                         start to its first press, charged to no
//                         character; the run's milliseconds hold them
//   500                   the run's target, milliseconds a press
//   ひ:7:5:3200:2:1:6:3   as in version 2, then slips, timed presses and
//                         repeats
//
// A run typed by flick (practice/input_method.h) ends its line with one
// field more, the word flick; a line without it, every line of earlier
// runs among them, is a run typed by multi-tap.
//
// Versions 2 and 1, which earlier runs wrote, are read as they always
// were, without these (version 1 without the occurrences too:
// ひ:7:5:3200).
//
// The last three numbers of the run are the sums of the character fields
// (the milliseconds with the reading's),
// so a line cut short anywhere does not add up and is not taken for a
// record. No run makes fewer presses than the fewest that type its words,
// so a line whose presses are below its fewest is none either; and every
// occurrence takes a press, so neither is one whose character came up more
// often than its share of the fewest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "practice/input_method.h"

// The version the program writes, and the one before it, which is still
// read (and written for a record that does not know its occurrences).
constexpr int HISTORY_VERSION = 3;
constexpr int HISTORY_VERSION_WITHOUT_TIMING = 2;
constexpr int HISTORY_VERSION_WITHOUT_OCCURRENCES = 1;

// The bounds of a run's target, milliseconds a press.
constexpr int64_t HISTORY_TARGET_MS_MIN = 200;
constexpr int64_t HISTORY_TARGET_MS_MAX = 1500;

// No record's line is longer: 64 characters of at most eight 10-digit
// numbers each, and the run's own fields.
constexpr size_t HISTORY_LINE_MAX = 8192;

// More than the keypad has kana, so every character of any run fits.
constexpr int HISTORY_KANA_MAX = 64;

struct History_Kana {
    char lcKana[3];      // Shift_JIS and a NUL, as the question bank has it
    int64_t liPresses;   // presses charged to it
    int64_t liShortest;  // its share of the fewest presses
    int64_t ltMs;        // milliseconds charged to it
    // The times it came up; 0 when not known (a line of version 1).
    int64_t liOccurrences;
    // Known when the record's lbTimed is (a line of version 3): the
    // occurrences that took a press more than the fewest, the presses
    // timed from the press before, and the repeats among those.
    int64_t liSlips;
    int64_t liTimed;
    int64_t liRepeats;
};

struct History_Record {
    int64_t ltWhen;  // end of the run, seconds since 1970-01-01 UTC
    int64_t liQuestions;
    int64_t ltMs;
    int64_t liPresses;
    int64_t liShortest;
    int liKanaCount;
    History_Kana lsKana[HISTORY_KANA_MAX];  // in order of first appearance
    // The reading time (in ltMs too, in no character's), the target, and
    // each character's slips, timed presses and repeats are known: a run
    // of this program, or a line of version 3.
    bool lbTimed;
    int64_t ltReadMs;
    int64_t liTargetMs;
    int liInput;  // INPUT_TOGGLE or INPUT_FLICK (practice/input_method.h)
};

// One occurrence of a character in an answer, as practice counts it.
struct History_Occurrence {
    int64_t liPresses;
    int64_t liShortest;
    int64_t ltMs;
    bool lbSlipped;
    int64_t liTimed;
    int64_t liRepeats;
};

// Adds presses, shortest presses and time to the character's entry (and to
// the run's totals), making the entry when it is new. Returns false, adding
// nothing, for a character the keypad does not give or when the record has
// no room left.
bool History_Add_Kana(History_Record& lsRecord, const char* lcKana, int64_t liPresses,
                      int64_t liShortest, int64_t ltMs);

// The same for one occurrence of the character in an answer: it is counted
// too.
bool History_Add_Occurrence(History_Record& lsRecord, const char* lcKana, int64_t liPresses,
                            int64_t liShortest, int64_t ltMs);

// The same with what the coach weighs apart (lbTimed records): the
// occurrence's slip, timed presses and repeats.
bool History_Add_Timed(History_Record& lsRecord, const char* lcKana, const History_Occurrence& lsOccurrence);

// The record as one line of the history, without its newline: the one
// writer of the line. It is of the current version, unless the record is
// not lbTimed (read from an older line, or made without timing): then of
// version 2, or of version 1 when a character's occurrences are not known
// (made by History_Add_Kana), which is how it reads back the same.
std::string History_Format(const History_Record& lsRecord);

// Reads one line (without its newline) of either version. Returns false
// for anything that is not a whole, consistent record; lsRecord is then
// left in an unspecified state.
bool History_Parse(const std::string& lsLine, History_Record& lsRecord);

// Whether lsLine starts with the version of a format later than any this
// program reads (a number above HISTORY_VERSION, and a space):
// the line of a newer rumpo, not a broken one.
bool History_Later_Version(const std::string& lsLine);

// Puts into liOrder the entries of up to liMax characters that cost the
// most: the most presses beyond the shortest first, of two with as many the
// one with more time. Returns how many it put.
int History_Costliest(const History_Record& lsRecord, int* liOrder, int liMax);

// The Unicode code point of a character the keypad gives (its Shift_JIS
// bytes), or 0 for any other.
char32_t Kana_Code_Point(const char* lcKana);

// A place of its own, 0 up to HISTORY_KANA_MAX - 1 (in no order to rely
// on), for each character the keypad gives (its Shift_JIS bytes), or -1 for
// any other: for tables of the characters indexed by it.
int Kana_Slot(const char* lcKana);

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (month
// and day from 1), and back: the calendar the time field is written in,
// for those that count days (practice/calendar.h).
int64_t History_Days_From_Civil(int64_t liYear, int64_t liMonth, int64_t liDay);
void History_Civil_From_Days(int64_t liDays, int64_t& liYear, int64_t& liMonth, int64_t& liDay);
