// The record of a practice run, as one line of the history file.
//
// A record is one line of plain UTF-8 text, its fields separated by single
// spaces:
//
//   1 2026-12-20T00:15:02Z 5 41230 61 52 ひ:7:5:3200 た:3:3:1500 ...
//
//   1                     the version of this format; a line of a version
//                         this program does not know is not read
//   2026-12-20T00:15:02Z  when the run ended, UTC
//   5                     questions answered
//   41230                 milliseconds spent on them, each question from
//                         its start to its correct Enter
//   61                    presses made on them
//   52                    the fewest presses that would have typed them
//   ひ:7:5:3200           one field a character of the questions, in the
//                         order they first came up: the character (a kana
//                         or one of ゛ ゜ ー), the presses charged to it, its
//                         share of the fewest presses, and the milliseconds
//                         charged to it
//
// The last three numbers of the run are the sums of the character fields,
// so a line cut short anywhere does not add up and is not taken for a
// record. No run makes fewer presses than the fewest that type its words,
// so a line whose presses are below its fewest is none either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int HISTORY_VERSION = 1;
// Version 1 with each character's occurrences (practice/history_v2.h).
constexpr int HISTORY_VERSION_OCCURRENCES = 2;

// No record's line is longer: 64 characters of at most three 10-digit
// numbers each, and the run's own fields.
constexpr size_t HISTORY_LINE_MAX = 4096;

// More than the keypad has kana, so every character of any run fits.
constexpr int HISTORY_KANA_MAX = 64;

struct History_Kana {
    char lcKana[3];      // Shift_JIS and a NUL, as the question bank has it
    int64_t liPresses;   // presses charged to it
    int64_t liShortest;  // its share of the fewest presses
    int64_t ltMs;        // milliseconds charged to it
};

struct History_Record {
    int64_t ltWhen;  // end of the run, seconds since 1970-01-01 UTC
    int64_t liQuestions;
    int64_t ltMs;
    int64_t liPresses;
    int64_t liShortest;
    int liKanaCount;
    History_Kana lsKana[HISTORY_KANA_MAX];  // in order of first appearance
};

// Adds presses, shortest presses and time to the character's entry (and to
// the run's totals), making the entry when it is new. Returns false, adding
// nothing, for a character the keypad does not give or when the record has
// no room left.
bool History_Add_Kana(History_Record& lsRecord, const char* lcKana, int64_t liPresses,
                      int64_t liShortest, int64_t ltMs);

// The record as one line of the history, without its newline.
std::string History_Format(const History_Record& lsRecord);

// Reads one line (without its newline). Returns false for anything that is
// not a whole, consistent record of this version; lsRecord is then left in
// an unspecified state.
bool History_Parse(const std::string& lsLine, History_Record& lsRecord);

// The same, taking a line of version 2 as well when liOccurrences is given
// (practice/history_v2.h): its characters' occurrences go to
// liOccurrences[i] for lsRecord.lsKana[i], 0 for a line of version 1.
bool History_Parse_Line(const std::string& lsLine, History_Record& lsRecord, int64_t* liOccurrences);

// Whether lsLine starts with the version of a format later than any this
// program reads (a number above HISTORY_VERSION_OCCURRENCES, and a space):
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
