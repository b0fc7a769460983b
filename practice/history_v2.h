// Version 2 of the history's line: version 1 (practice/history.h) with one
// more number in each character's field, how many times the character came
// up in the run's answers, which the per-kana skills (practice/skills.h)
// weigh occurrence by occurrence:
//
//   2 2026-12-20T00:15:02Z 5 41230 61 52 ひ:7:5:3200:2 た:3:3:1500:1 ...
//
// Everything else is as in version 1, and a version 1 line is read as it
// always was, its characters' occurrences unknown (0).
#pragma once

#include <cstdint>
#include <string>

#include "practice/history.h"


struct History_Run {
    History_Record lsRecord;
    // For lsRecord.lsKana[i]: the times it came up; 0 when the line that
    // gave it (version 1) did not say.
    int64_t liOccurrences[HISTORY_KANA_MAX];
};

// One occurrence of a character in an answer, its presses, share of the
// fewest and time added as History_Add_Kana adds them.
bool History_Add_Occurrence(History_Run& lsRun, const char* lcKana, int64_t liPresses,
                            int64_t liShortest, int64_t ltMs);

// The run as a version 2 line, without its newline.
std::string History_Format_Run(const History_Run& lsRun);

// Reads a line of version 1 or 2; false for anything else, as
// History_Parse.
bool History_Parse_Run(const std::string& lsLine, History_Run& lsRun);
