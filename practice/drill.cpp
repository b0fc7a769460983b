#include "practice/drill.h"

#include <cstdlib>

namespace {

// The kana of the game text at lcText as bits, and the last group it needs.
uint64_t Kana_Bits(const std::string& lsText, int& liRow) {
    uint64_t liBits = 0;
    liRow = 0;
    for (size_t i = 0; i + 1 < lsText.size(); i += 2) {
        int k = Skill_Index(lsText.c_str() + i);
        if (k < 0) continue;
        liBits |= uint64_t{1} << k;
        if (Skill_Row(k) > liRow) liRow = Skill_Row(k);
    }
    return liBits;
}

bool All_Mastered(const Drill& d, uint64_t liBits) {
    for (int k = 0; k < SKILL_KANA_COUNT; ++k) {
        if ((liBits >> k & 1) != 0 && !Skill_Mastered(d.lsSkills.ls[k])) return false;
    }
    return true;
}

}  // namespace

void Drill_Init(Drill& d, const std::vector<std::string>& lsWords, bool lbGated) {
    d.lsWords = lsWords;
    d.liKanaOf.assign(lsWords.size(), 0);
    d.liRowOf.assign(lsWords.size(), 0);
    for (uint64_t& b : d.liKanaOfRows) b = 0;
    for (size_t i = 0; i < lsWords.size(); ++i) {
        d.liKanaOf[i] = Kana_Bits(lsWords[i], d.liRowOf[i]);
        for (int r = d.liRowOf[i] + 1; r <= SKILL_ROW_COUNT; ++r) d.liKanaOfRows[r] |= d.liKanaOf[i];
    }
    d.lbGated = lbGated;
    d.liRows = lbGated ? SKILL_ROWS_AT_START : SKILL_ROW_COUNT;
    d.lsSkills = Skills{};
    Drill_Start_Run(d);
}

void Drill_Update_Rows(Drill& d) {
    while (d.liRows < SKILL_ROW_COUNT && All_Mastered(d, d.liKanaOfRows[d.liRows])) ++d.liRows;
}

bool Drill_In_Play(const Drill& d, int i) {
    return d.liRowOf[static_cast<size_t>(i)] < d.liRows;
}

int Drill_Focus(const Drill& d) {
    uint64_t liBits = d.liKanaOfRows[d.liRows];
    int liFocus = -1;
    for (int k = 0; k < SKILL_KANA_COUNT; ++k) {
        if ((liBits >> k & 1) == 0) continue;
        if (liFocus < 0 || Skill_Weaker(d.lsSkills.ls[k], d.lsSkills.ls[liFocus])) liFocus = k;
    }
    return liFocus;
}

void Drill_Start_Run(Drill& d) {
    d.liUsedAt.assign(d.lsWords.size(), 0);
    d.liPicks = 0;
}

int Drill_Pick(Drill& d, int liFocus) {
    uint64_t liFocusBit = liFocus >= 0 ? uint64_t{1} << liFocus : 0;
    int liWithFocus = -1, liUnused = -1, liOldest = -1;
    long liWithFocusSeen = 0, liUnusedSeen = 0;
    // One pass; a candidate of each kind kept at random by reservoir
    // sampling (the n-th one replaces the kept one with chance 1/n).
    for (size_t i = 0; i < d.lsWords.size(); ++i) {
        if (d.liRowOf[i] >= d.liRows) continue;
        int n = static_cast<int>(i);
        if (d.liUsedAt[i] != 0) {
            if (liOldest < 0 || d.liUsedAt[i] < d.liUsedAt[static_cast<size_t>(liOldest)]) liOldest = n;
            continue;
        }
        if ((d.liKanaOf[i] & liFocusBit) != 0 && std::rand() % ++liWithFocusSeen == 0) liWithFocus = n;
        if (liWithFocus < 0 && std::rand() % ++liUnusedSeen == 0) liUnused = n;
    }
    int liPick = liWithFocus >= 0 ? liWithFocus : liUnused >= 0 ? liUnused : liOldest;
    if (liPick >= 0) d.liUsedAt[static_cast<size_t>(liPick)] = ++d.liPicks;
    return liPick;
}

int Drill_Still_To_Master(const Drill& d, int* liKana, int liMax) {
    if (d.liRows >= SKILL_ROW_COUNT) return 0;
    uint64_t liBits = d.liKanaOfRows[d.liRows];
    int liCount = 0;
    for (int k = 0; k < SKILL_KANA_COUNT; ++k) {
        if ((liBits >> k & 1) == 0 || Skill_Mastered(d.lsSkills.ls[k])) continue;
        if (liCount < liMax) liKana[liCount] = k;
        ++liCount;
    }
    return liCount;
}
