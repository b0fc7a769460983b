/*
 * Replays the stored runs into a memory for each kana, takes from it the kana due for review, and
 * mixes those and the words of a kept box into the drill's questions. Review_State carries
 * everything between the calls: Review_Prepare must fill it before Review_Pick chooses and
 * Review_Answer marks, and Review_Save then writes the box back. The flags in lbDone and lbBoxDone
 * go by position in liDue and in the first liBoxAtStart words of lsBox, so those entries must not
 * move during a run.
 */
#include "practice/review.h"

#include <algorithm>
#include <cmath>

#include "console/cp932.h"
#include "console/storage.h"
#include "practice/history_v2.h"
#include "practice/record.h"
#include "practice/skills.h"

namespace {

constexpr double kSecondsADay = 86400.0;

// Whether a run's figures for a kana (its time a press and its share of
// occurrences with a slip) meet the targets.
bool Within_Targets(double ldMsPerPress, double ldSlips, int64_t liTargetMs) {
    return ldMsPerPress <= static_cast<double>(liTargetMs) && ldSlips <= SKILL_SLIPS_MAX;
}

// The kana's practice at ltWhen with these means: its memory grows with a
// spaced success and shrinks with a miss.
void Practise(Review_Kana& k, int64_t ltWhen, double ldMsPerPress, double ldExtra, int64_t liTargetMs) {
    bool lbGood = Within_Targets(ldMsPerPress, ldExtra, liTargetMs);
    // The first practice has no gap to judge, so it leaves the half-life as it is. With a
    // half-life of 4 days, a success 2 days later makes it 8, a success after 1 day leaves it at
    // 4, and a miss after any gap makes it 2.
    if (k.ltLast >= 0) {
        double ldDays = static_cast<double>(ltWhen - k.ltLast) / kSecondsADay;
        if (!lbGood) {
            k.ldHalfLife = std::max(REVIEW_HALF_LIFE_MIN_DAYS, k.ldHalfLife / 2);
        } else if (ldDays >= k.ldHalfLife / 2) {
            // Practice again within the same stretch teaches the memory
            // nothing new: only a spaced review lengthens it.
            k.ldHalfLife = std::min(REVIEW_HALF_LIFE_MAX_DAYS, k.ldHalfLife * 2);
        }
    }
    // Set after the gap is taken, and on every practice, even one too soon to lengthen the
    // half-life: the next gap counts from here.
    k.ltLast = ltWhen;
    k.ldLastMsPerPress = ldMsPerPress;
    k.ldLastExtra = ldExtra;
}

int64_t Sum_Of(const std::vector<bool>& lbFlags) {
    return std::count(lbFlags.begin(), lbFlags.end(), true);
}

}  // namespace

void Review_Add_Run(Review_State& s, const History_Record& r) {
    for (int i = 0; i < r.liKanaCount; ++i) {
        const History_Kana& k = r.lsKana[i];
        int liIndex = Skill_Index(k.lcKana);
        if (liIndex < 0) continue;
        // At least 1, since it divides the slips below.
        int64_t n = k.liOccurrences > 0 ? k.liOccurrences : 1;
        // As the skills count them: a repeat of the key a share of a press,
        // and slips by occurrence (a line before the timing: each press too
        // many one slip, at most one an occurrence).
        double ldPresses = r.lbTimed ? static_cast<double>(k.liTimed) -
                                           static_cast<double>(k.liRepeats) * (1.0 - SKILL_REPEAT_SHARE)
                                     : static_cast<double>(k.liPresses);
        // With no presses to time this is 0, which meets any time target, so the slips alone
        // decide.
        double ldMs = ldPresses > 0 ? static_cast<double>(k.ltMs) / ldPresses : 0.0;
        int64_t liExtra = k.liPresses - k.liShortest;
        // For an untimed line with 7 presses against 4 over 2 occurrences, the 3 extra presses are
        // cut to 2 slips, a share of 1.0. Fewer presses than the shortest count as none.
        int64_t liSlips = r.lbTimed ? k.liSlips : std::min(std::max(liExtra, int64_t{0}), n);
        double ldSlips = static_cast<double>(liSlips) / static_cast<double>(n);
        int64_t liTarget = r.liTargetMs > 0 ? r.liTargetMs : SKILL_TARGET_MS_DEFAULT;
        Practise(s.ls[liIndex], r.ltWhen, ldMs, ldSlips, liTarget);
    }
}

std::vector<int> Review_Due_Kana(const Review_State& s, const Drill& d, int64_t ltNow) {
    std::vector<int> liDue;
    // One bit a kana: bit k is set when kana k belongs to the rows in play.
    uint64_t liInPlay = d.liKanaOfRows[d.liRows];
    for (int k = 0; k < SKILL_KANA_COUNT; ++k) {
        const Review_Kana& r = s.ls[k];
        if ((liInPlay >> k & 1) == 0 || r.ltLast < 0 || !Skill_Counts_Mastered(d.lsSkills.ls[k])) continue;
        // With a half-life of 4 days, 3 days give a recall of about 0.59, not yet due, and 4 days
        // give 0.5, due. The half-life never falls below a day, so the division holds.
        double ldDays = static_cast<double>(ltNow - r.ltLast) / kSecondsADay;
        // p = 2^(-days / h) is a half or less.
        if (std::pow(2.0, -ldDays / r.ldHalfLife) <= 0.5) liDue.push_back(k);
    }
    return liDue;
}

void Review_Prepare(Review_State& s, const Drill& d, int64_t ltNow) {
    // A second call would count the whole history again.
    if (s.lbReady) return;
    s.lbReady = true;
    std::string lsError;
    History_Run lsRun;
    Storage_Read_Lines(
        RECORD_HISTORY_NAME, HISTORY_LINE_MAX,
        [&](const std::string& lsLine) {
            if (History_Parse_Run(lsLine, lsRun)) Review_Add_Run(s, lsRun.lsRecord);
            return true;
        },
        nullptr, lsError);
    // Needs the whole history added first. The list then stays fixed for the run; answers only set
    // flags beside it.
    s.liDue = Review_Due_Kana(s, d, ltNow);
    s.lbDone.assign(s.liDue.size(), false);
    Storage_Read_Lines(
        REVIEW_BOX_NAME, HISTORY_LINE_MAX,
        [&](const std::string& lsLine) {
            std::string lsWord = Sjis_From_Utf8(lsLine);
            // The drill's words are Shift_JIS and the store is UTF-8. A line that matches no word
            // is kept in its stored form, so that Review_Save can write it back unchanged.
            bool lbOfList = std::find(d.lsWords.begin(), d.lsWords.end(), lsWord) != d.lsWords.end();
            (lbOfList ? s.lsBox : s.lsBoxOther).push_back(lbOfList ? lsWord : lsLine);
            return true;
        },
        nullptr, lsError);
    // Words below this mark are this run's reviews; those Review_Answer appends beyond it wait for
    // a later run.
    s.liBoxAtStart = s.lsBox.size();
    s.lbBoxDone.assign(s.lsBox.size(), false);
}

int Review_Pick(Review_State& s, Drill& d) {
    // Picks 0, 3, 6 are the drill's own, 1, 4, 7 the box's and 2, 5, 8 the due kana's. A turn with
    // nothing to offer returns -1 and does not pass to the other kind.
    int64_t liPick = d.liPicks;  // the picks before this one
    auto Use = [&](int i) {
        d.liUsedAt[static_cast<size_t>(i)] = ++d.liPicks;
        return i;
    };
    if (liPick % 3 == 1) {
        for (size_t b = 0; b < s.liBoxAtStart; ++b) {
            const std::string& lsWord = s.lsBox[b];
            if (s.lbBoxDone[b] || std::find(s.lsAsked.begin(), s.lsAsked.end(), lsWord) != s.lsAsked.end()) continue;
            auto lAt = std::find(d.lsWords.begin(), d.lsWords.end(), lsWord);
            int i = static_cast<int>(lAt - d.lsWords.begin());
            // Passed over without being noted as asked, so the word can still come up if its row
            // opens later in the run.
            if (!Drill_In_Play(d, i)) continue;
            s.lsAsked.push_back(lsWord);
            return Use(i);
        }
    }
    if (liPick % 3 == 2) {
        for (size_t u = 0; u < s.liDue.size(); ++u) {
            // Only Review_Answer sets this flag, so a kana picked but not yet answered keeps its
            // place.
            if (s.lbDone[u]) continue;
            // An unused word with the kana if there is one, as the drill
            // picks for its focus.
            return Drill_Pick(d, s.liDue[u]);
        }
    }
    return -1;
}

void Review_Answer(Review_State& s, const char* lcText, int64_t liPresses, int64_t liShortest, int64_t ltMs,
                   int64_t liTargetMs) {
    std::string lsWord = lcText;
    // Two bytes a kana. One outside the table gives a negative index, which matches nothing in
    // liDue.
    for (size_t i = 0; i + 1 < lsWord.size(); i += 2) {
        int k = Skill_Index(lsWord.c_str() + i);
        for (size_t u = 0; u < s.liDue.size(); ++u) {
            if (s.liDue[u] == k) s.lbDone[u] = true;
        }
    }
    double ldMsPerPress = liPresses > 0 ? static_cast<double>(ltMs) / static_cast<double>(liPresses) : 0.0;
    bool lbWell = liPresses <= liShortest && ldMsPerPress <= static_cast<double>(liTargetMs);
    auto lAt = std::find(s.lsBox.begin(), s.lsBox.end(), lsWord);
    if (lbWell && lAt != s.lsBox.end()) {
        size_t b = static_cast<size_t>(lAt - s.lsBox.begin());
        // A word from the start is only flagged, because erasing it would shift the others away
        // from their flags. One added during this run lies beyond them and can go at once.
        if (b < s.liBoxAtStart) {
            s.lbBoxDone[b] = true;
        } else {
            s.lsBox.erase(lAt);
        }
        s.lbChanged = true;
    } else if (!lbWell && lAt == s.lsBox.end()) {
        s.lsBox.push_back(lsWord);
        s.lbChanged = true;
    } else if (!lbWell && static_cast<size_t>(lAt - s.lsBox.begin()) < s.liBoxAtStart) {
        // Missed again: it stays, and is not done.
        s.lbBoxDone[static_cast<size_t>(lAt - s.lsBox.begin())] = false;
    }
}

bool Review_Save(Review_State& s, std::string& lsError) {
    if (!s.lbChanged) return true;
    std::vector<std::string> lsKept;
    for (size_t b = 0; b < s.lsBox.size(); ++b) {
        // The bound is tested first because lbBoxDone has no entry for words added in this run.
        if (b < s.liBoxAtStart && s.lbBoxDone[b]) continue;
        lsKept.push_back(s.lsBox[b]);
    }
    // New words are appended, so the oldest are at the front: of 53 kept, the first 3 go. Lines in
    // lsBoxOther do not count towards the limit.
    if (lsKept.size() > REVIEW_BOX_MAX) lsKept.erase(lsKept.begin(), lsKept.end() - REVIEW_BOX_MAX);
    std::string lsBytes;
    for (const std::string& lsOther : s.lsBoxOther) lsBytes += lsOther + '\n';
    for (const std::string& lsWord : lsKept) lsBytes += Utf8_From_Sjis(lsWord.c_str()) + '\n';
    // On failure lbChanged stays set, so another call tries again.
    if (!Storage_Replace(REVIEW_BOX_NAME, lsBytes, lsError)) return false;
    s.lbChanged = false;
    return true;
}

Review_Counts Review_Count(const Review_State& s) {
    return {static_cast<int>(s.liDue.size()), static_cast<int>(Sum_Of(s.lbDone)), static_cast<int>(s.liBoxAtStart),
            static_cast<int>(Sum_Of(s.lbBoxDone))};
}

int64_t Review_Forecast(const Review_State& s, const Drill& d) {
    int liKana[SKILL_KANA_COUNT];
    int liCount = Drill_Still_To_Master(d, liKana, SKILL_KANA_COUNT);
    if (liCount == 0) return -1;
    int64_t liQuestions = 0;
    const double ldKeep = std::log(1.0 - SKILL_WEIGHT);
    // The occurrences an average m needs, at a pace of x a time, to come
    // down to the target t: m_n = x + (m - x)(1 - w)^n <= t.
    auto Needed = [&](double m, double x, double t) -> int64_t {
        if (m <= t) return 0;
        // Solved for n, rounded up. With a weight of 0.1, say, an average of 600 at a pace of 400
        // needs 7 occurrences to reach 500: log(0.5) / log(0.9) is about 6.6. It needs x < t < m,
        // which the checks in the loop below ensure.
        return static_cast<int64_t>(std::ceil(std::log((t - x) / (m - x)) / ldKeep));
    };
    for (int i = 0; i < liCount; ++i) {
        int k = liKana[i];
        const Kana_Skill& sk = d.lsSkills.ls[k];
        const Review_Kana& r = s.ls[k];
        if (sk.liSeen == 0 || r.ltLast < 0) return -1;
        const double ldTarget = static_cast<double>(d.lsSkills.liTargetMs);
        // The pace must be strictly under the target: at a pace equal to it the average would only
        // approach the target and never arrive.
        bool lbTimeClear = sk.lfMsPerPress <= ldTarget || r.ldLastMsPerPress < ldTarget;
        bool lbSlipsClear = sk.lfSlips <= SKILL_SLIPS_MAX || r.ldLastExtra < SKILL_SLIPS_MAX;
        if (!lbTimeClear || !lbSlipsClear) return -1;
        // The largest need, not the sum, since the same occurrences serve all of them: needs of 7,
        // 3 and 5 make 7.
        int64_t n = std::max({Needed(sk.lfMsPerPress, r.ldLastMsPerPress, ldTarget),
                              Needed(sk.lfSlips, r.ldLastExtra, SKILL_SLIPS_MAX), SKILL_SEEN_MIN - sk.liSeen,
                              int64_t{0}});
        liQuestions += n;
    }
    return liQuestions;
}
