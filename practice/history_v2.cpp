#include "practice/history_v2.h"

#include <cstring>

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
// field, so it is written and read through version 1's code, which keeps
// all its checks.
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
    for (int64_t& n : lsRun.liOccurrences) n = 0;
    if (lsLine.compare(0, 2, "2 ") != 0) return History_Parse(lsLine, lsRun.lsRecord);
    // Back to version 1, each character field's last number taken off.
    std::string lsOld = std::to_string(HISTORY_VERSION);
    int64_t liOccurrences[HISTORY_KANA_MAX];
    int liKana = 0;
    int liField = 0;
    size_t liAt = 1;
    while (liAt != std::string::npos) {
        size_t liNext = lsLine.find(' ', liAt + 1);
        std::string lsField = lsLine.substr(liAt, liNext == std::string::npos ? std::string::npos : liNext - liAt);
        if (++liField >= 6) {
            size_t liColon = lsField.rfind(':');
            if (liColon == std::string::npos || liKana == HISTORY_KANA_MAX) return false;
            std::string lsCount = lsField.substr(liColon + 1);
            if (lsCount.empty() || lsCount.size() > 9 || lsCount[0] == '0') return false;
            for (char c : lsCount) {
                if (c < '0' || c > '9') return false;
            }
            liOccurrences[liKana++] = std::stoll(lsCount);
            lsField.resize(liColon);
        }
        lsOld += lsField;
        liAt = liNext;
    }
    if (!History_Parse(lsOld, lsRun.lsRecord) || lsRun.lsRecord.liKanaCount != liKana) return false;
    // Every occurrence takes one press at least, so its share of the fewest
    // is at least its count.
    for (int i = 0; i < liKana; ++i) {
        if (liOccurrences[i] > lsRun.lsRecord.lsKana[i].liShortest) return false;
    }
    std::memcpy(lsRun.liOccurrences, liOccurrences, sizeof(int64_t) * static_cast<size_t>(liKana));
    return true;
}
