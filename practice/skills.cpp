#include "practice/skills.h"

#include <cmath>
#include <cstring>

#include "console/sjis.h"
#include "game/kana_map.h"

namespace {

constexpr char kKeys[] = "1234567890*";

// The small kana and the marks, which come in last, together.
const char* const kLastGroup = SJIS("ぁぃぅぇぉっゃゅょ゛゜");

struct Kana_Table {
    char lcKana[SKILL_KANA_COUNT][3];
    int liRow[SKILL_KANA_COUNT];
};

bool In_Last_Group(const char* lcKana) {
    for (const char* p = kLastGroup; *p != '\0'; p += 2) {
        if (Same_Char(p, lcKana)) return true;
    }
    return false;
}

// Made from the keypad map itself, so that it can never disagree with it.
Kana_Table Make_Table() {
    Kana_Table t = {};
    int n = 0;
    for (int liKey = 0; kKeys[liKey] != '\0'; ++liKey) {
        char lcFirst[3] = {};
        Kana_For_Key(1, kKeys[liKey], lcFirst);
        for (int liPress = 1; n < SKILL_KANA_COUNT; ++liPress) {
            char lcKana[3] = {};
            Kana_For_Key(liPress, kKeys[liKey], lcKana);
            if (liPress > 1 && Same_Char(lcKana, lcFirst)) break;
            std::memcpy(t.lcKana[n], lcKana, 3);
            t.liRow[n] = In_Last_Group(lcKana) ? SKILL_ROW_COUNT - 1 : liKey;
            ++n;
        }
    }
    return t;
}

const Kana_Table& Table() {
    static const Kana_Table t = Make_Table();
    return t;
}

// Moves an average towards lfValue by n occurrences of weight lfWeight.
void Move_Average(double& lfAverage, int64_t n, double lfWeight, double lfValue) {
    double lfKeep = std::pow(1.0 - lfWeight, static_cast<double>(n));
    lfAverage = lfAverage * lfKeep + lfValue * (1.0 - lfKeep);
}

// The speed's average, by n occurrences of lfValue after liSeen timed
// ones: the mean of them all while an occurrence weighs more in it than
// SKILL_SPEED_WEIGHT, the moving average after.
void Move_Speed(double& lfAverage, int64_t liSeen, int64_t n, double lfValue) {
    while (n > 0 && 1.0 / static_cast<double>(liSeen + 1) > SKILL_SPEED_WEIGHT) {
        ++liSeen;
        lfAverage += (lfValue - lfAverage) / static_cast<double>(liSeen);
        --n;
    }
    if (n > 0) Move_Average(lfAverage, n, SKILL_SPEED_WEIGHT, lfValue);
}

}  // namespace

int Skill_Index(const char* lcKana) {
    const Kana_Table& t = Table();
    for (int i = 0; i < SKILL_KANA_COUNT; ++i) {
        if (Same_Char(t.lcKana[i], lcKana)) return i;
    }
    return -1;
}

const char* Skill_Kana(int liIndex) {
    return Table().lcKana[liIndex];
}

int Skill_Row(int liIndex) {
    return Table().liRow[liIndex];
}

const char* Skill_Row_Name(int liRow) {
    static const char* const kNames[SKILL_ROW_COUNT] = {
        SJIS("あ"), SJIS("か"), SJIS("さ"), SJIS("た"), SJIS("な"), SJIS("は"),
        SJIS("ま"), SJIS("や"), SJIS("ら"), SJIS("わ"), SJIS("小さい字と゛゜"),
    };
    return kNames[liRow];
}

void Skills_Add_Kana(Skills& lsSkills, const History_Kana& f, bool lbTimed) {
    int i = Skill_Index(f.lcKana);
    if (i < 0) return;
    int64_t n = f.liOccurrences > 0 ? f.liOccurrences : 1;
    Kana_Skill& k = lsSkills.ls[i];
    int64_t liExtra = f.liPresses - f.liShortest;
    int64_t liSlips = lbTimed ? f.liSlips : liExtra < 0 ? 0 : liExtra > n ? n : liExtra;
    int64_t liTimed = lbTimed ? f.liTimed : f.liPresses;
    int64_t liRepeats = lbTimed ? f.liRepeats : 0;
    double lfPresses = static_cast<double>(liTimed) - static_cast<double>(liRepeats) * (1.0 - SKILL_REPEAT_SHARE);
    if (liTimed > 0 && lfPresses > 0) {
        double lfCap = SKILL_SPEED_CAP * static_cast<double>(lsSkills.liTargetMs);
        double lfMs = static_cast<double>(f.ltMs) / lfPresses;
        Move_Speed(k.lfMsPerPress, k.liTimedSeen, n, lfMs < lfCap ? lfMs : lfCap);
        k.liTimedSeen += n;
    }
    Move_Average(k.lfSlips, n, SKILL_WEIGHT, static_cast<double>(liSlips) / static_cast<double>(n));
    k.liSeen += n;
    if (Skill_Mastered(k, lsSkills.liTargetMs)) k.lbMastered = true;
}

void Skills_Add(Skills& lsSkills, const char* lcKana, int64_t liOccurrences, int64_t liPresses,
                int64_t liShortest, int64_t ltMs) {
    History_Kana f = {{lcKana[0], lcKana[1], '\0'}, liPresses, liShortest, ltMs, liOccurrences, 0, 0, 0};
    Skills_Add_Kana(lsSkills, f, false);
}

void Skills_Add_Run(Skills& lsSkills, const History_Run& lsRun) {
    const History_Record& r = lsRun.lsRecord;
    for (int i = 0; i < r.liKanaCount; ++i) Skills_Add_Kana(lsSkills, r.lsKana[i], r.lbTimed);
}

bool Skill_Mastered(const Kana_Skill& k, int64_t liTargetMs) {
    // A hair over the bar: one slip in ten is the most, and the average
    // of exactly one in ten must not miss it by a rounding.
    // A kana met only as the first press of its words has no timed press
    // (that pause is reading): its speed is unknown, not slow, and its
    // accuracy alone tells, or a word-initial あ would hold its row back for
    // ever.
    bool lbFastEnough = k.liTimedSeen == 0 || k.lfMsPerPress <= static_cast<double>(liTargetMs);
    return k.liSeen >= SKILL_SEEN_MIN && lbFastEnough && k.lfSlips <= SKILL_SLIPS_MAX + 1e-9;
}

bool Skill_Counts_Mastered(const Kana_Skill& k) {
    return k.lbMastered;
}

double Skill_Distance(const Kana_Skill& k, int64_t liTargetMs) {
    double lfTime = k.lfMsPerPress / static_cast<double>(liTargetMs);
    double lfSlips = k.lfSlips / SKILL_SLIPS_MAX;
    return lfTime > lfSlips ? lfTime : lfSlips;
}

bool Skill_Weaker(const Kana_Skill& a, const Kana_Skill& b, int64_t liTargetMs) {
    bool lbAFew = a.liSeen < SKILL_SEEN_MIN;
    bool lbBFew = b.liSeen < SKILL_SEEN_MIN;
    if (lbAFew != lbBFew) return lbAFew;
    if (lbAFew && a.liSeen != b.liSeen) return a.liSeen < b.liSeen;
    return Skill_Distance(a, liTargetMs) > Skill_Distance(b, liTargetMs);
}
