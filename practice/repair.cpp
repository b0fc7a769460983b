#include "practice/repair.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/game_state.h"
#include "game/kana_map.h"
#include "practice/presses.h"

namespace {

// Every key the editor acts on: the kana keys in keypad order (which is
// also their order in the rule of ties), then Right, '-', Left and Enter.
constexpr char kKeys[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '*',
                          KEY_RIGHT, KEY_DELETE, KEY_LEFT, KEY_ENTER};
constexpr int KEY_COUNT = static_cast<int>(sizeof kKeys);
constexpr int KANA_KEYS = 11;

// No row of the keypad is this long: a run pressed this often has come
// round its whole row.
constexpr int RUN_LIMIT = 16;

// A mark for every character the question lacks (see Canonical). Two
// bytes no Shift_JIS kana has.
constexpr char kAnyOther[2] = {'\x01', '\x01'};

// ---------------------------------------------------------------------
// The question, looked up once for a search.

struct Target {
    const char* lcText;
    int liChars;
    char lcKey[PRESSES_MAX_CHARS];  // the key of each character
    int liCost[PRESSES_MAX_CHARS];  // its presses in a run of its own
    bool lbKeyUsed[KANA_KEYS];      // a kana key that gives a character of it
    // Which of the two-byte characters of lead byte 0x81 or 0x82 (every
    // kana and sign a key gives) it holds, one bit each, for In_Question.
    uint64_t liHolds[8];
};

constexpr unsigned char LEAD_SIGNS = 0x81;  // the lead bytes In_Question's table covers
constexpr unsigned char LEAD_KANA = 0x82;

int Kana_Key_Index(char lcKey) {
    for (int i = 0; i < KANA_KEYS; ++i) {
        if (kKeys[i] == lcKey) return i;
    }
    return -1;
}

bool Make_Target(const char* lcQuestion, Target& t) {
    size_t liBytes = std::strlen(lcQuestion);
    if (liBytes == 0 || liBytes % 2 != 0 || liBytes > 2 * PRESSES_MAX_CHARS) return false;
    t.lcText = lcQuestion;
    t.liChars = static_cast<int>(liBytes / 2);
    std::fill(t.lbKeyUsed, t.lbKeyUsed + KANA_KEYS, false);
    std::fill(t.liHolds, t.liHolds + 8, 0);
    for (int i = 0; i < t.liChars; ++i) {
        if (!Key_For_Kana(lcQuestion + 2 * i, &t.lcKey[i], &t.liCost[i])) return false;
        int liKey = Kana_Key_Index(t.lcKey[i]);
        if (liKey >= 0) t.lbKeyUsed[liKey] = true;
        const unsigned char* c = reinterpret_cast<const unsigned char*>(lcQuestion + 2 * i);
        if (c[0] != LEAD_SIGNS && c[0] != LEAD_KANA) return false;
        unsigned liBit = (c[0] - LEAD_SIGNS) * 256u + c[1];
        t.liHolds[liBit / 64] |= uint64_t{1} << (liBit % 64);
    }
    return true;
}

bool In_Question(const char* c, const Target& t) {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(c);
    if (u[0] != LEAD_SIGNS && u[0] != LEAD_KANA) return false;
    unsigned liBit = (u[0] - LEAD_SIGNS) * 256u + u[1];
    return (t.liHolds[liBit / 64] >> (liBit % 64)) & 1;
}

// The period of a key's row, asked of the keypad map: a run's count matters
// only round it.
int Row_Period(char lcKey) {
    static int liPeriod[256];
    int& p = liPeriod[static_cast<unsigned char>(lcKey)];
    if (p == 0) {
        p = RUN_LIMIT;
        for (int liTry = 1; liTry < RUN_LIMIT; ++liTry) {
            bool lbSame = true;
            for (int n = 1; n <= RUN_LIMIT && lbSame; ++n) {
                char a[3] = {0, 0, 0};
                char b[3] = {0, 0, 0};
                Kana_For_Key(n, lcKey, a);
                Kana_For_Key(n + liTry, lcKey, b);
                lbSame = Same_Char(a, b);
            }
            if (lbSame) {
                p = liTry;
                break;
            }
        }
    }
    return p;
}

// ---------------------------------------------------------------------
// The states as the search keeps them. The rule moves a character's bytes
// and reads none of them but to find the end of the text, and the judge
// only asks whether the line is the question: so states that differ only
// in which characters the question lacks they hold go the same way, and
// the search keeps each such character as one mark. Also cleared: the byte
// left behind the NUL that ends a text (nothing reads it), the key being
// handled (the rule sets it before it reads anything); and a run's count
// is taken round its row.

void Canonical(Edit_Point& p, const Target& t) {
    Edit_State& s = p.lsState;
    for (int i = 0; i < ANSWER_SLOTS; ++i) {
        char* c = s.lcAnswer + 2 * i;
        if (c[0] == 0) {
            c[1] = 0;
        } else if (!In_Question(c, t)) {
            c[0] = kAnyOther[0];
            c[1] = kAnyOther[1];
        }
    }
    if (s.lcCandidate[0] != 0 && !In_Question(s.lcCandidate, t)) {
        s.lcCandidate[0] = kAnyOther[0];
        s.lcCandidate[1] = kAnyOther[1];
    }
    if (Is_Kana_Key(s.lcPrevKey) && s.liPressCount > 0) {
        s.liPressCount = (s.liPressCount - 1) % Row_Period(s.lcPrevKey) + 1;
    }
    s.lcKey = 0;
}

struct Packed {
    uint64_t w[4];
    bool operator==(const Packed& o) const { return std::memcmp(w, o.w, sizeof w) == 0; }
};

Packed Pack(const Edit_Point& p) {
    unsigned char b[32] = {};
    std::memcpy(b, p.lsState.lcAnswer, ANSWER_BYTES);
    std::memcpy(b + 22, p.lsState.lcCandidate, 3);
    b[25] = static_cast<unsigned char>(p.lsState.lcPrevKey);
    b[26] = static_cast<unsigned char>(p.lsState.liEditState);
    b[27] = static_cast<unsigned char>(p.liCursorSlot);
    std::memcpy(b + 28, &p.lsState.liPressCount, 4);
    Packed k;
    std::memcpy(k.w, b, sizeof b);
    return k;
}

uint64_t Hash(const Packed& k) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t w : k.w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
    }
    return h ^ (h >> 31);
}

// The kana keys worth trying from a state: those that give a character of
// the question, the pending run's own, and one more besides (the first in
// keypad order): every other gives only characters the question lacks, as
// that one does, and goes the same way.
void Keys_To_Try(const Edit_State& s, const Target& t, bool* lbTry) {
    bool lbOther = false;
    for (int i = 0; i < KEY_COUNT; ++i) {
        if (i >= KANA_KEYS || t.lbKeyUsed[i] || kKeys[i] == s.lcPrevKey) {
            lbTry[i] = true;
        } else {
            lbTry[i] = !lbOther;
            lbOther = true;
        }
    }
}

// ---------------------------------------------------------------------
// One press by the editor's rule, the judge's verdict on an Enter included.

struct Press_Result {
    Edit_Point lsAfter;
    int liRule;
    bool lbRight;  // an Enter judged right: the question is answered
};

Press_Result Press(const Edit_Point& p, char lcKey, const Target& t) {
    Edit_Move m = Edit_Rule(p, lcKey);
    Press_Result r{m.lsAfter, m.liRule, false};
    if (m.liRule == EDIT_DID_ENTER) {
        if (std::strcmp(m.lsAfter.lsState.lcAnswer, t.lcText) == 0) {
            r.lbRight = true;
        } else {
            r.lsAfter = Edit_Judged(m.lsAfter, JUDGE_WRONG);
        }
    }
    Canonical(r.lsAfter, t);
    return r;
}

// ---------------------------------------------------------------------
// What a state is worth: the line an Enter would judge, whether it has a
// hole, and a lower bound of the presses still to come.

struct Judged {
    char lcLine[ANSWER_BYTES];
    bool lbRight;  // an Enter now is judged right
};

Judged Judge_Now(const Edit_Point& p, const Target& t) {
    Edit_Move m = Edit_Rule(p, KEY_ENTER);
    Judged j;
    std::memcpy(j.lcLine, m.lsAfter.lsState.lcAnswer, ANSWER_BYTES);
    j.lbRight = m.liRule == EDIT_DID_ENTER && std::strcmp(j.lcLine, t.lcText) == 0;
    return j;
}

// A kana stored beyond the end of the text: the row shows none of it.
bool Has_Hole(const char* lcLine) {
    for (int j = Text_Chars(lcLine) + 1; j < ANSWER_SLOTS; ++j) {
        if (lcLine[2 * j] != 0) return true;
    }
    return false;
}

// How many characters from the start the line is the question already.
int Right_Chars(const char* lcLine, const Target& t) {
    int liDiff = First_Difference(lcLine, t.lcText);
    return liDiff < 0 ? t.liChars : liDiff;
}

// A lower bound of the presses from p to the right answer, which steers the
// search (A*). It never overestimates, so that the first answer the search
// reaches is a shortest one; the search needs nothing more of it. It counts
// only what no sequence of presses can avoid, by what the editor's rule
// does:
//   - the closing Enter;
//   - the characters: each character of the question that no character of
//     the line stands for costs its presses in a run of its own, and each
//     character of the text that no character of the question needs costs
//     one '-', or is overwritten by one that is typed. The characters kept
//     keep their order, so this is an edit distance (Align). The pending
//     kana may come round to a character of its row in fewer presses than
//     a new run; characters stored beyond a hole may come back into the
//     text but need no '-' to go;
//   - the cursor only goes back by Left, one slot a press, and nothing
//     changes a slot left of the cursor: it has to come back to the first
//     slot where the line and the question part;
//   - presses between runs (Align's separators): the same key again only
//     steps its run on, so two neighbours typed on one key need a press
//     between their runs; and a run that follows a run takes the next slot
//     over (the first commits, the second overwrites what stood after it),
//     so a typed character goes in between a typed one and more text only
//     with a press between the two runs, too. Such a press may be a Left
//     the cursor needed anyway, so the bound takes the larger of the two,
//     never their sum.
// Overwriting is narrower than the edit distance assumes: a kana key puts
// its kana after the character under the cursor, not over it, except right
// after a run (above) or in a full line. So a character of the text is
// replaced in place only by one typed right after a typed one, and nothing
// goes in front of the line's first character: it is kept as the
// question's first or it goes (Align's strict lanes). A line that is not
// full may be made full on the way; such a way types at least one run for
// each slot the line lacks and then needs a '-' for each character the
// full line has more than the question, and the bound for it (liFull)
// counts that and lets every character be overwritten.
//
// Align works out the edit distance in several lanes at once, one for each
// rule it is counted by (L_*).
constexpr int L_LOOSE = 0;       // overwriting anywhere
constexpr int L_LOOSE_SEP = 1;   // the same, with the presses between runs
constexpr int L_TYPED = 2;       // overwriting anywhere, no '-' counted
constexpr int L_STRICT = 3;      // overwriting only as a line that stays short allows
constexpr int L_STRICT_SEP = 4;  // the same, with the presses between runs
constexpr int LANES = L_STRICT_SEP + 1;
constexpr int16_t FAR = 8000;  // no way; FAR plus any cost stays within int16_t

#if defined(__GNUC__)
// GCC's and Clang's vector extension: eight 16-bit lanes in one SSE or NEON
// register, the last three unused. WebAssembly without its own vectors
// gets eight scalar operations for each, which is still quicker there than
// the loops below at the page's -Oz.
typedef int16_t Lanes __attribute__((vector_size(16)));

inline Lanes Min(Lanes a, Lanes b) {
    return a < b ? a : b;
}
#else
// Another compiler: the lanes one by one.
struct Lanes {
    int16_t v[LANES];
    int16_t operator[](int l) const { return v[l]; }
};

inline Lanes operator+(Lanes a, Lanes b) {
    for (int l = 0; l < LANES; ++l) a.v[l] = static_cast<int16_t>(a.v[l] + b.v[l]);
    return a;
}

inline Lanes operator+(Lanes a, int16_t b) {
    for (int l = 0; l < LANES; ++l) a.v[l] = static_cast<int16_t>(a.v[l] + b);
    return a;
}

inline Lanes Min(Lanes a, Lanes b) {
    for (int l = 0; l < LANES; ++l) a.v[l] = std::min(a.v[l], b.v[l]);
    return a;
}
#endif

constexpr Lanes kZero = {};
constexpr Lanes kSep = {0, 1, 0, 0, 1};         // a press between runs
constexpr Lanes kBlocked = {0, 0, 0, FAR, FAR};  // no overwriting
constexpr Lanes kDelete = {1, 1, 0, 1, 1};       // a '-' for a character of the text
constexpr Lanes kFar = {FAR, FAR, FAR, FAR, FAR};

// A character of the line as Align sees it.
struct Line_Char {
    const char* lcChar;
    bool lbText;     // in the text, where a '-' takes it; not stored beyond a hole
    bool lbPending;  // the pending run's kana
};

// The edit distance from the line's characters (lsLine, liChars of them;
// lbFront when the first is on slot 0) to the question, in every lane.
// Row i has the question's first i characters made; liRow[k][f] costs the
// line's first k characters used, f = 1 when the question's character i-1
// was typed by a run (or is the pending kana), which a character typed next
// has to be kept apart from and lets the next character be overwritten.
void Align(const Line_Char* lsLine, int liChars, bool lbFront, const Edit_State& s, const Target& t, int* liOut) {
    Lanes liRows[2][ANSWER_SLOTS + 1][2];
    Lanes(*liRow)[2] = liRows[0];
    Lanes(*liNext)[2] = liRows[1];
    // A character of the line left out: a '-', or nothing beyond a hole.
    auto Leave_Out = [&](Lanes(*row)[2]) {
        for (int k = 0; k <= liChars; ++k) {
            row[k][0] = Min(row[k][0], kFar);
            row[k][1] = Min(row[k][1], kFar);
            if (k == liChars) break;
            Lanes v = Min(row[k][0], row[k][1]) + (lsLine[k].lbText ? kDelete : kZero);
            row[k + 1][0] = Min(row[k + 1][0], v);
        }
    };
    for (int k = 0; k <= liChars; ++k) liRow[k][0] = liRow[k][1] = kFar;
    liRow[0][0] = kZero;
    Leave_Out(liRow);
    for (int i = 0; i < t.liChars; ++i) {
        const char* q = t.lcText + 2 * i;
        const Lanes liCost = kZero + static_cast<int16_t>(t.liCost[i]);
        const bool lbSameKey = i > 0 && t.lcKey[i] == t.lcKey[i - 1];
        // The pending kana coming round to this character, if it can.
        const int liComeRound = t.lcKey[i] == s.lcPrevKey && Is_Kana_Key(s.lcPrevKey)
                                    ? Presses_To_Reach(s.lcPrevKey, s.liPressCount, q)
                                    : 0;
        for (int k = 0; k <= liChars; ++k) liNext[k][0] = liNext[k][1] = kFar;
        for (int k = 0; k <= liChars; ++k) {
            const bool lbTextAfter = k < liChars && lsLine[k].lbText;
            // Nothing typed goes in front of the first character.
            const bool lbUsable = k < liChars && !(lbFront && k == 0 && i > 0);
            const bool lbSame = lbUsable && Same_Char(lsLine[k].lcChar, q);
            const bool lbPending = lbUsable && lsLine[k].lbPending;
            // f = 0: after a kept character, or none yet.
            const Lanes v0 = liRow[k][0];
            // Typed, before the line's character k.
            liNext[k][1] = Min(liNext[k][1], v0 + liCost);
            // f = 1: after a typed one, to be kept apart from it.
            const Lanes v1 = liRow[k][1];
            const Lanes liApart = lbSameKey ? kSep : kZero;
            liNext[k][1] = Min(liNext[k][1], v1 + liCost + (lbTextAfter || lbSameKey ? kSep : kZero));
            if (!lbUsable) continue;
            if (lbSame) {
                // Kept; the pending kana is a run's.
                if (lbPending) {
                    liNext[k + 1][1] = Min(liNext[k + 1][1], Min(v0, v1 + liApart));
                } else {
                    liNext[k + 1][0] = Min(liNext[k + 1][0], Min(v0, v1));
                }
            } else if (lbPending && liComeRound > 0) {
                liNext[k + 1][1] = Min(liNext[k + 1][1], Min(v0, v1 + liApart) + static_cast<int16_t>(liComeRound));
            }
            // Typed over it: right after a typed one, or beyond the text.
            const Lanes liOver0 = v0 + liCost + (lsLine[k].lbText ? kBlocked : kZero);
            liNext[k + 1][1] = Min(liNext[k + 1][1], Min(liOver0, v1 + liCost + liApart));
        }
        Leave_Out(liNext);
        std::swap(liRow, liNext);
    }
    const Lanes liEnd = Min(liRow[liChars][0], liRow[liChars][1]);
    for (int l = 0; l < LANES; ++l) liOut[l] = liEnd[l];
}

// Align's answers for one question, by what they depend on: the line as an
// Enter would judge it, and the pending run when there is one. Most states
// a search meets differ from others only in the cursor or in what is
// committed, so one in three or so is answered from here.
struct Align_Cache {
    static constexpr size_t SIZE = 1 << 12;
    struct Slot {
        uint64_t w[3];
        uint32_t liStamp;
        int16_t liLanes[LANES];
    };
    std::vector<Slot> lsSlots = std::vector<Slot>(SIZE);
    uint32_t liNow = 1;

    // A new question: what was kept is for another.
    void Forget() {
        if (++liNow == 0) {
            for (Slot& slot : lsSlots) slot.liStamp = 0;
            liNow = 1;
        }
    }
};

int Lower_Bound(const Edit_Point& p, const Judged& j, const Target& t, Align_Cache& cache) {
    const char* lcLine = j.lcLine;
    const Edit_State& s = p.lsState;
    const int liText = Text_Chars(lcLine);
    const bool lbRunGoesOn = Is_Kana_Key(s.lcPrevKey) && s.liPressCount > 0;
    Line_Char lsLine[ANSWER_SLOTS];
    int liChars = 0;
    for (int i = 0; i < ANSWER_SLOTS; ++i) {
        const char* c = lcLine + 2 * i;
        if (c[0] == 0 || c[1] == 0) continue;
        lsLine[liChars++] = {c, i < liText, lbRunGoesOn && i == p.liCursorSlot};
    }
    const bool lbFront = lcLine[0] != 0 && lcLine[1] != 0;
    int liBack = 0;
    int liFirstWrong = First_Difference(lcLine, t.lcText);
    if (liFirstWrong >= 0 && p.liCursorSlot > liFirstWrong) liBack = p.liCursorSlot - liFirstWrong;
    int v[LANES];
    uint64_t liKey[3] = {};
    std::memcpy(liKey, lcLine, 2 * ANSWER_SLOTS);
    unsigned char* lcKey = reinterpret_cast<unsigned char*>(liKey) + 2 * ANSWER_SLOTS;
    if (lbRunGoesOn) {
        lcKey[0] = static_cast<unsigned char>(p.liCursorSlot + 1);
        lcKey[1] = static_cast<unsigned char>(s.lcPrevKey);
        lcKey[2] = static_cast<unsigned char>(s.liPressCount);
    }
    uint64_t liHash = (liKey[0] * 0x9E3779B97F4A7C15ull) ^ (liKey[1] * 0xBF58476D1CE4E5B9ull) ^ (liKey[2] * 0x94D049BB133111EBull);
    Align_Cache::Slot& slot = cache.lsSlots[(liHash >> 40) & (Align_Cache::SIZE - 1)];
    if (slot.liStamp == cache.liNow && std::memcmp(slot.w, liKey, sizeof liKey) == 0) {
        for (int l = 0; l < LANES; ++l) v[l] = slot.liLanes[l];
    } else {
        Align(lsLine, liChars, lbFront, s, t, v);
        std::memcpy(slot.w, liKey, sizeof liKey);
        slot.liStamp = cache.liNow;
        for (int l = 0; l < LANES; ++l) slot.liLanes[l] = static_cast<int16_t>(v[l]);
    }
    if (Text_Chars(s.lcAnswer) == ANSWER_SLOTS) return std::max(v[L_LOOSE_SEP], v[L_LOOSE] + liBack) + 1;
    const int liStrict = std::max(v[L_STRICT_SEP], v[L_STRICT] + liBack) + 1;
    // Made full on the way: a run for each slot the line lacks (all but
    // as many as the question has characters are runs of other kana, which
    // no lane counts), and a '-' for each character of the full line beyond
    // the question's length. Those other runs may be the presses between
    // runs, so the lane that counts those adds none of them.
    const int liOtherRuns = std::max(0, ANSWER_SLOTS - liChars - t.liChars);
    const int liFull = std::max({v[L_TYPED] + (ANSWER_SLOTS - t.liChars) + liBack + liOtherRuns,
                                 v[L_LOOSE] + liBack + liOtherRuns, v[L_LOOSE_SEP]}) + 1;
    return std::min(liStrict, liFull);
}

// ---------------------------------------------------------------------
// How a first press ranks in the rule of ties (repair.h): lower is better,
// and every rank is below PRESS.

int Kind_Rank(int liRule, char lcKey) {
    switch (liRule) {
        case EDIT_DID_AGAIN: return 0;
        case EDIT_DID_KANA: return 1;
        case EDIT_DID_ARROW: return lcKey == KEY_RIGHT ? 2 : 4;
        case EDIT_DID_DELETE: return 3;
        default: return 5;
    }
}

int First_Rank(int liRightNow, const Press_Result& r, int liKey, const Target& t) {
    Judged j = Judge_Now(r.lsAfter, t);
    return (Right_Chars(j.lcLine, t) < liRightNow ? 1 : 0) * 1024 + (Has_Hole(j.lcLine) ? 1 : 0) * 256 +
           Kind_Rank(r.liRule, kKeys[liKey]) * 16 + liKey;
}

// ---------------------------------------------------------------------
// The search: A* over the editor's states, the deepest first of those that
// promise as few presses, from one state to an Enter judged right. A
// state's bound is worked out when it is met, so that of the states that
// promise as few presses the search takes the nearest the answer by its
// bound, not the first met: on a tangled line that halves the states it
// meets. The bound of the state it came from, one press less, stays a
// floor for it (never more than its own).
//
// A press costs PRESS. When the search is ranked, the first press of a way
// costs its rank in the rule of ties besides: of the shortest ways, the
// search then reaches first one whose first press is the one that rule
// takes, in one search rather than one for each first press.
constexpr int PRESS = 2048;

struct Node {
    Packed lsKey;
    Edit_Point lsAt;
    int liG;           // PRESS a press, and the first press's rank when ranked
    int liH;           // in presses: the bound
    int liParent;      // the node it was reached from; -1 for the start
    char lcKey;        // the key that reached it from liParent
    bool lbClosed;
    uint32_t liVersion;  // which of its entries in the heap is the live one
};

struct Entry {
    int liF, liNegG;
    int liNode;
    uint32_t liVersion;
    bool lbGoal;
    // The heap keeps the greatest on top: the greatest is the worst.
    bool operator<(const Entry& o) const {
        if (liF != o.liF) return liF > o.liF;
        if (lbGoal != o.lbGoal) return !lbGoal;
        return liNegG > o.liNegG;
    }
};

// The search's working memory, kept from one search to the next so that a
// search allocates nothing once it has grown to its size. The table is
// open addressing; a slot counts only when it carries this search's stamp.
struct Search {
    std::vector<Node> lsNodes;
    std::vector<Entry> lsHeap;
    std::vector<int> liTable;
    std::vector<uint32_t> liStamp;
    uint32_t liNow = 0;
    const Target* t = nullptr;
    int liMet = 0;  // states met by all the searches for one plan
    Align_Cache lsAligned;

    void Start(const Target& target) {
        t = &target;
        lsNodes.clear();
        lsHeap.clear();
        if (liTable.empty()) {
            liTable.assign(1 << 12, -1);
            liStamp.assign(1 << 12, 0);
        }
        ++liNow;
        if (liNow == 0) {
            std::fill(liStamp.begin(), liStamp.end(), 0);
            liNow = 1;
        }
    }

    size_t Mask() const { return liTable.size() - 1; }

    // The node of a state, or -1; *liAt gets the slot it is or would go in.
    int Find(const Packed& k, size_t* liAt) const {
        size_t i = Hash(k) & Mask();
        while (liStamp[i] == liNow) {
            if (lsNodes[static_cast<size_t>(liTable[i])].lsKey == k) {
                *liAt = i;
                return liTable[i];
            }
            i = (i + 1) & Mask();
        }
        *liAt = i;
        return -1;
    }

    void Grow() {
        size_t liSize = liTable.size() * 2;
        liTable.assign(liSize, -1);
        liStamp.assign(liSize, 0);
        liNow = 1;
        for (size_t n = 0; n < lsNodes.size(); ++n) {
            size_t at = 0;
            Find(lsNodes[n].lsKey, &at);
            liTable[at] = static_cast<int>(n);
            liStamp[at] = liNow;
        }
    }

    void Push(int liNode, bool lbGoal = false) {
        Node& n = lsNodes[static_cast<size_t>(liNode)];
        n.liVersion += 1;
        int liF = n.liG + PRESS * (lbGoal ? 1 : n.liH);
        lsHeap.push_back({liF, -(lbGoal ? n.liG + PRESS : n.liG), liNode, n.liVersion, lbGoal});
        std::push_heap(lsHeap.begin(), lsHeap.end());
    }

    // A new node's bound, and into the heap with it: as an answer when an
    // Enter there is judged right.
    void Work_Out(int liNode) {
        Node& n = lsNodes[static_cast<size_t>(liNode)];
        Judged j = Judge_Now(n.lsAt, *t);
        if (j.lbRight) {
            Push(liNode, true);
            return;
        }
        n.liH = std::max(n.liH, Lower_Bound(n.lsAt, j, *t, lsAligned));
        Push(liNode);
    }

    // Offers the state at (canonical), reached in liG (PRESS a press), with
    // liH a bound never more than its own: a new node, or a shorter way to
    // one already met.
    void Offer(const Edit_Point& at, int liG, int liH, int liParent, char lcKey) {
        Packed k = Pack(at);
        size_t liSlot = 0;
        int liNode = Find(k, &liSlot);
        if (liNode < 0) {
            Node n;
            n.lsKey = k;
            n.lsAt = at;
            n.liG = liG;
            n.liH = std::max(liH, 1);
            n.liParent = liParent;
            n.lcKey = lcKey;
            n.lbClosed = false;
            n.liVersion = 0;
            liNode = static_cast<int>(lsNodes.size());
            lsNodes.push_back(n);
            ++liMet;
            liTable[liSlot] = liNode;
            liStamp[liSlot] = liNow;
            if (2 * lsNodes.size() > liTable.size()) Grow();
            Work_Out(liNode);
            return;
        }
        Node& n = lsNodes[static_cast<size_t>(liNode)];
        if (liG >= n.liG) return;
        n.liG = liG;
        n.liParent = liParent;
        n.lcKey = lcKey;
        n.lbClosed = false;
        Push(liNode);
    }

    std::string Keys_To(int liNode) const {
        std::string lsKeys;
        for (int i = liNode; lsNodes[static_cast<size_t>(i)].liParent >= 0; i = lsNodes[static_cast<size_t>(i)].liParent) {
            lsKeys += lsNodes[static_cast<size_t>(i)].lcKey;
        }
        std::reverse(lsKeys.begin(), lsKeys.end());
        return lsKeys;
    }
};

Search& The_Search() {
    static Search lsSearch;
    return lsSearch;
}

constexpr int SEARCH_TOO_FAR = -2;   // the states allowed were all met
constexpr int SEARCH_BEYOND = -1;    // no way within the presses allowed

// The fewest presses from lsFrom (canonical) to an Enter judged right, at
// most liMost of them, with the keys of one such way in *lsKeys (lbRanked:
// the way whose first press the rule of ties takes); or SEARCH_BEYOND, or
// SEARCH_TOO_FAR once liLimit states (above 0) are met.
int Fewest_From(Search& s, const Edit_Point& lsFrom, int liMost, int liLimit, std::string* lsKeys,
                bool lbRanked = false) {
    const Target& t = *s.t;
    s.Start(t);
    bool lbTry[KEY_COUNT];
    const int liRightNow = lbRanked ? Right_Chars(Judge_Now(lsFrom, t).lcLine, t) : 0;
    s.Offer(lsFrom, 0, 1, -1, 0);
    while (!s.lsHeap.empty()) {
        if (liLimit > 0 && s.liMet > liLimit) return SEARCH_TOO_FAR;
        std::pop_heap(s.lsHeap.begin(), s.lsHeap.end());
        Entry e = s.lsHeap.back();
        s.lsHeap.pop_back();
        if (e.liF >= (liMost + 1) * PRESS) return SEARCH_BEYOND;
        Node& n = s.lsNodes[static_cast<size_t>(e.liNode)];
        if (e.liVersion != n.liVersion) continue;
        if (e.lbGoal) {
            *lsKeys = s.Keys_To(e.liNode) + KEY_ENTER;
            return n.liG / PRESS + 1;
        }
        if (n.lbClosed) continue;
        n.lbClosed = true;
        const int liNode = e.liNode;
        const Edit_Point lsAt = n.lsAt;
        const int liG = n.liG, liH = n.liH;
        // (n may move as the nodes grow: what the loop needs is copied.)
        const bool lbFirstPress = lbRanked && n.liParent < 0;
        Keys_To_Try(lsAt.lsState, t, lbTry);
        for (int liKey = 0; liKey < KEY_COUNT; ++liKey) {
            if (!lbTry[liKey]) continue;
            Press_Result r = Press(lsAt, kKeys[liKey], t);
            if (r.liRule == EDIT_DID_NOTHING) continue;
            if (r.lbRight) {
                // One press from the answer: the Enter itself.
                *lsKeys = s.Keys_To(liNode) + KEY_ENTER;
                return liG / PRESS + 1;
            }
            if (liG / PRESS + 1 + std::max(liH - 1, 1) > liMost) continue;
            int liCost = PRESS;
            if (lbFirstPress) liCost += First_Rank(liRightNow, r, liKey, t);
            s.Offer(r.lsAfter, liG + liCost, liH - 1, liNode, kKeys[liKey]);
        }
    }
    return SEARCH_BEYOND;
}

}  // namespace

Repair_Plan Shortest_Repair(const Edit_Point& lsFrom, const char* lcQuestion, int liStateLimit) {
    Repair_Plan lsPlan;
    Target t;
    if (!Make_Target(lcQuestion, t)) return lsPlan;
    if (Judge_Now(lsFrom, t).lbRight) {
        lsPlan.liPresses = 1;
        lsPlan.lsKeys = std::string(1, KEY_ENTER);
        lsPlan.liFirstRun = 1;
        return lsPlan;
    }
    Search& s = The_Search();
    s.t = &t;
    s.liMet = 0;
    s.lsAligned.Forget();
    Edit_Point lsStart = lsFrom;
    Canonical(lsStart, t);

    // A shortest way, and its length; of the shortest, one whose first
    // press is the one the rule of ties takes.
    std::string lsKeys;
    int liFewest = Fewest_From(s, lsStart, 1 << 16, liStateLimit, &lsKeys, true);
    if (liFewest < 0) {
        lsPlan.liPresses = liFewest == SEARCH_TOO_FAR ? REPAIR_TOO_FAR : -1;
        return lsPlan;
    }
    Edit_Point lsAfterFirst = Press(lsStart, lsKeys[0], t).lsAfter;

    // The run of a kana key: on as long as a way as short goes on with it
    // and the next press of it is the one the rule of ties takes there (it
    // spoils nothing right and leaves no hole: then nothing ranks above
    // it), so that the count the tutor gives is the one it counts down.
    int liRun = 1;
    if (Is_Kana_Key(lsKeys[0])) {
        const char lcKey = lsKeys[0];
        size_t liWayRun = 1;
        while (liWayRun < lsKeys.size() && lsKeys[liWayRun] == lcKey) ++liWayRun;
        Edit_Point lsAt = lsAfterFirst;
        int liRight = Right_Chars(Judge_Now(lsAt, t).lcLine, t);
        while (liRun < RUN_LIMIT) {
            Press_Result again = Press(lsAt, lcKey, t);
            if (again.liRule != EDIT_DID_AGAIN) break;
            Judged j = Judge_Now(again.lsAfter, t);
            int liRightAfter = Right_Chars(j.lcLine, t);
            if (liRightAfter < liRight || Has_Hole(j.lcLine)) break;
            if (static_cast<size_t>(liRun) >= liWayRun) {
                std::string lsRest;
                int liRest = Fewest_From(s, again.lsAfter, liFewest - liRun - 1, liStateLimit, &lsRest);
                if (liRest == SEARCH_TOO_FAR) {
                    lsPlan.liPresses = REPAIR_TOO_FAR;
                    return lsPlan;
                }
                if (liRest != liFewest - liRun - 1) break;
                lsKeys = std::string(static_cast<size_t>(liRun + 1), lcKey) + lsRest;
                liWayRun = static_cast<size_t>(liRun + 1);
                while (liWayRun < lsKeys.size() && lsKeys[liWayRun] == lcKey) ++liWayRun;
            }
            ++liRun;
            lsAt = again.lsAfter;
            liRight = liRightAfter;
        }
        if (static_cast<size_t>(liRun) < liWayRun) {
            // The way found went on with the key; one from the run's end.
            std::string lsRest;
            Fewest_From(s, lsAt, liFewest - liRun, liStateLimit, &lsRest);
            lsKeys = std::string(static_cast<size_t>(liRun), lcKey) + lsRest;
        }
    }
    lsPlan.liPresses = liFewest;
    lsPlan.lsKeys = lsKeys;
    lsPlan.liFirstRun = liRun;
    return lsPlan;
}

int Shortest_Presses_From(const Edit_Point& lsFrom, const char* lcQuestion) {
    return Shortest_Repair(lsFrom, lcQuestion).liPresses;
}
