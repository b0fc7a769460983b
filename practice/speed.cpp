#include "practice/speed.h"

#include <cstring>

#include "console/sjis.h"

// The thresholds and where each comes from are in doc/practice.md: the
// public figures for flick and toggle typists that they stand on, and which
// are this project's own choice between them.
const Speed_Grade kSpeedGrades[SPEED_GRADE_COUNT] = {
    {0, "5級", "5-kyu"},     {20, "4級", "4-kyu"},    {30, "3級", "3-kyu"},
    {40, "2級", "2-kyu"},    {47, "1級", "1-kyu"},    {60, "初段", "shodan"},
    {80, "二段", "nidan"},   {100, "三段", "sandan"}, {180, "名人", "meijin"},
};

int64_t Speed_Kana(const History_Record& r) {
    int64_t liKana = 0;
    for (int i = 0; i < r.liKanaCount; ++i) {
        const History_Kana& k = r.lsKana[i];
        if (k.liOccurrences <= 0) return -1;
        if (std::strcmp(k.lcKana, SJIS("゛")) == 0 || std::strcmp(k.lcKana, SJIS("゜")) == 0) continue;
        liKana += k.liOccurrences;
    }
    return liKana;
}

int64_t Speed_Kana_Per_Minute(int64_t liKana, int64_t ltMs) {
    if (liKana <= 0 || ltMs <= 0) return -1;
    return (liKana * 60000 + ltMs / 2) / ltMs;
}

int64_t Speed_Presses_Per_Kana_Tenths(int64_t liPresses, int64_t liKana) {
    if (liKana <= 0) return -1;
    return (liPresses * 10 + liKana / 2) / liKana;
}

const char* Speed_Grade_Name(int64_t liKanaPerMinute, bool lbRomaji) {
    const char* lcName = lbRomaji ? kSpeedGrades[0].lcRomaji : kSpeedGrades[0].lcName;
    for (const Speed_Grade& g : kSpeedGrades) {
        if (liKanaPerMinute >= g.liFrom) lcName = lbRomaji ? g.lcRomaji : g.lcName;
    }
    return lcName;
}
