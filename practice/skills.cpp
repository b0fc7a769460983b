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

// Moves an average towards liValue by n occurrences of weight SKILL_WEIGHT;
// the first occurrence of all sets it.
void Move_Average(double& lfAverage, int64_t liSeen, int64_t n, double lfValue) {
    if (liSeen == 0) {
        lfAverage = lfValue;
        --n;
    }
    double lfKeep = std::pow(1.0 - SKILL_WEIGHT, static_cast<double>(n));
    lfAverage = lfAverage * lfKeep + lfValue * (1.0 - lfKeep);
}

// How far a kana is from its targets: 1 at a target, more beyond it.
double Shortfall(const Kana_Skill& k) {
    double lfTime = k.lfMsPerPress / SKILL_MS_PER_PRESS_MAX;
    double lfExtra = k.lfExtra / SKILL_EXTRA_MAX;
    return lfTime > lfExtra ? lfTime : lfExtra;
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

void Skills_Add(Skills& lsSkills, const char* lcKana, int64_t liOccurrences, int64_t liPresses,
                int64_t liShortest, int64_t ltMs) {
    int i = Skill_Index(lcKana);
    if (i < 0) return;
    int64_t n = liOccurrences > 0 ? liOccurrences : 1;
    Kana_Skill& k = lsSkills.ls[i];
    double lfMsPerPress = liPresses > 0 ? static_cast<double>(ltMs) / static_cast<double>(liPresses) : 0.0;
    double lfExtra = static_cast<double>(liPresses - liShortest) / static_cast<double>(n);
    Move_Average(k.lfMsPerPress, k.liSeen, n, lfMsPerPress);
    Move_Average(k.lfExtra, k.liSeen, n, lfExtra);
    k.liSeen += n;
}

void Skills_Add_Run(Skills& lsSkills, const History_Run& lsRun) {
    const History_Record& r = lsRun.lsRecord;
    for (int i = 0; i < r.liKanaCount; ++i) {
        const History_Kana& k = r.lsKana[i];
        Skills_Add(lsSkills, k.lcKana, k.liOccurrences, k.liPresses, k.liShortest, k.ltMs);
    }
}

bool Skill_Mastered(const Kana_Skill& k) {
    return k.liSeen >= SKILL_SEEN_MIN && k.lfMsPerPress <= SKILL_MS_PER_PRESS_MAX &&
           k.lfExtra <= SKILL_EXTRA_MAX;
}

bool Skill_Weaker(const Kana_Skill& a, const Kana_Skill& b) {
    bool lbAFew = a.liSeen < SKILL_SEEN_MIN;
    bool lbBFew = b.liSeen < SKILL_SEEN_MIN;
    if (lbAFew != lbBFew) return lbAFew;
    if (lbAFew) return a.liSeen < b.liSeen;
    return Shortfall(a) > Shortfall(b);
}
