// A practice run as practice keeps it and the drill's skills and --stats
// take it in: its record (practice/history.h), which carries each
// character's occurrences, written and read by the record's one writer and
// reader.
#pragma once

#include <cstdint>
#include <string>

#include "practice/history.h"

struct History_Run {
    History_Record lsRecord;
};

// One occurrence of a character in an answer (History_Add_Occurrence).
inline bool History_Add_Occurrence(History_Run& lsRun, const char* lcKana, int64_t liPresses,
                                   int64_t liShortest, int64_t ltMs) {
    return History_Add_Occurrence(lsRun.lsRecord, lcKana, liPresses, liShortest, ltMs);
}

// The run's line (History_Format), without its newline.
inline std::string History_Format_Run(const History_Run& lsRun) {
    return History_Format(lsRun.lsRecord);
}

// Reads a line of either version (History_Parse).
inline bool History_Parse_Run(const std::string& lsLine, History_Run& lsRun) {
    return History_Parse(lsLine, lsRun.lsRecord);
}
