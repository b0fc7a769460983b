#include "practice/history_v2.h"

#include "game/kana_map.h"

bool History_Add_Occurrence(History_Run& lsRun, const char* lcKana, int64_t liPresses,
                            int64_t liShortest, int64_t ltMs) {
    History_Record& r = lsRun.lsRecord;
    int liBefore = r.liKanaCount;
    if (!History_Add_Kana(r, lcKana, liPresses, liShortest, ltMs)) return false;
    if (r.liKanaCount > liBefore) lsRun.liOccurrences[liBefore] = 0;
    for (int i = 0; i < r.liKanaCount; ++i) {
        if (Same_Char(r.lsKana[i].lcKana, lcKana)) lsRun.liOccurrences[i] += 1;
    }
    return true;
}

// The version 2 line is the version 1 line with ":n" after each character's
// field, so it is written through version 1's code; it is read by the same
// parser as version 1 (History_Parse_Line), which keeps all its checks.
std::string History_Format_Run(const History_Run& lsRun) {
    std::string lsOld = History_Format(lsRun.lsRecord);
    std::string lsLine = std::to_string(HISTORY_VERSION_OCCURRENCES);
    size_t liAt = lsOld.find(' ');
    // Version 1's fields: version, when, questions, ms, presses, shortest.
    int liField = 0;
    int liKana = 0;
    while (liAt != std::string::npos) {
        size_t liNext = lsOld.find(' ', liAt + 1);
        lsLine += lsOld.substr(liAt, liNext == std::string::npos ? std::string::npos : liNext - liAt);
        if (++liField >= 6) {
            lsLine += ':' + std::to_string(lsRun.liOccurrences[liKana++]);
        }
        liAt = liNext;
    }
    return lsLine;
}

bool History_Parse_Run(const std::string& lsLine, History_Run& lsRun) {
    return History_Parse_Line(lsLine, lsRun.lsRecord, lsRun.liOccurrences);
}
