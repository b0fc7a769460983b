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
        if ((liBits >> k & 1) != 0 && !Skill_Counts_Mastered(d.lsSkills.ls[k])) return false;
    }
    return true;
}

void List_In_Play(Drill& d);

// A number from 0 to liBelow - 1: one rand() where its range is wide
// enough, two side by side where it is not (RAND_MAX is 32767 on Windows,
// less than the bank's weights add up to).
int64_t Random_Below(int64_t liBelow) {
    if (liBelow <= RAND_MAX) return std::rand() % liBelow;
    uint64_t liWide = static_cast<uint64_t>(std::rand()) * (static_cast<uint64_t>(RAND_MAX) + 1) +
                      static_cast<uint64_t>(std::rand());
    return static_cast<int64_t>(liWide % static_cast<uint64_t>(liBelow));
}

}  // namespace

int64_t Drill_Rank_Weight(size_t liRank) {
    // Zipf's law, softened at the top: a word's share falls with its rank
    // as 1 / (rank + 100), so that the commonest words come about 90 times
    // as often as those near the bank's end, and the first hundred are not
    // all a new player ever sees.
    constexpr int64_t kScale = int64_t{1} << 20;
    constexpr int64_t kSoftening = 100;
    return kScale * kSoftening / (static_cast<int64_t>(liRank) + kSoftening);
}

int64_t Drill_Weight(const Drill& d, int i) {
    return d.lbGated ? Drill_Rank_Weight(static_cast<size_t>(i)) : 1;
}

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
    List_In_Play(d);
    Drill_Start_Run(d);
}

namespace {

void List_In_Play(Drill& d) {
    d.liInPlay.clear();
    for (size_t i = 0; i < d.lsWords.size(); ++i) {
        if (d.liRowOf[i] < d.liRows) d.liInPlay.push_back(static_cast<int>(i));
    }
}

}  // namespace

void Drill_Update_Rows(Drill& d) {
    int liBefore = d.liRows;
    while (d.liRows < SKILL_ROW_COUNT && All_Mastered(d, d.liKanaOfRows[d.liRows])) ++d.liRows;
    if (d.liRows != liBefore) List_In_Play(d);
}

bool Drill_In_Play(const Drill& d, int i) {
    return d.liRowOf[static_cast<size_t>(i)] < d.liRows;
}

int Drill_Focus(const Drill& d) {
    uint64_t liBits = d.liKanaOfRows[d.liRows];
    int liFocus = -1;
    for (int k = 0; k < SKILL_KANA_COUNT; ++k) {
        if ((liBits >> k & 1) == 0) continue;
        if (liFocus < 0 || Skill_Weaker(d.lsSkills.ls[k], d.lsSkills.ls[liFocus], d.lsSkills.liTargetMs)) liFocus = k;
    }
    return liFocus;
}

void Drill_Start_Run(Drill& d) {
    d.liUsedAt.assign(d.lsWords.size(), 0);
    d.liPicks = 0;
}

int Drill_Pick(Drill& d, int liFocus) {
    uint64_t liFocusBit = liFocus >= 0 ? uint64_t{1} << liFocus : 0;
    // Weighed first, then the chosen one found: one random number a pick,
    // not one a candidate. Which words are candidates is the focus's
    // business; how often each comes among them, the weight's.
    int64_t liWithFocus = 0, liUnused = 0;
    int liOldest = -1;
    for (int i : d.liInPlay) {
        size_t u = static_cast<size_t>(i);
        if (d.liUsedAt[u] != 0) {
            if (liOldest < 0 || d.liUsedAt[u] < d.liUsedAt[static_cast<size_t>(liOldest)]) liOldest = i;
            continue;
        }
        int64_t liWeight = Drill_Weight(d, i);
        liUnused += liWeight;
        if ((d.liKanaOf[u] & liFocusBit) != 0) liWithFocus += liWeight;
    }
    int liPick = liOldest;
    if (liUnused > 0) {
        bool lbFocus = liWithFocus > 0;
        int64_t liNth = Random_Below(lbFocus ? liWithFocus : liUnused);
        for (int i : d.liInPlay) {
            size_t u = static_cast<size_t>(i);
            if (d.liUsedAt[u] != 0 || (lbFocus && (d.liKanaOf[u] & liFocusBit) == 0)) continue;
            liNth -= Drill_Weight(d, i);
            if (liNth < 0) {
                liPick = i;
                break;
            }
        }
    }
    if (liPick >= 0) d.liUsedAt[static_cast<size_t>(liPick)] = ++d.liPicks;
    return liPick;
}

int Drill_Still_To_Master(const Drill& d, int* liKana, int liMax) {
    if (d.liRows >= SKILL_ROW_COUNT) return 0;
    uint64_t liBits = d.liKanaOfRows[d.liRows];
    int liCount = 0;
    for (int k = 0; k < SKILL_KANA_COUNT; ++k) {
        if ((liBits >> k & 1) == 0 || Skill_Counts_Mastered(d.lsSkills.ls[k])) continue;
        if (liCount < liMax) liKana[liCount] = k;
        ++liCount;
    }
    return liCount;
}
