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
};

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
    for (int i = 0; i < t.liChars; ++i) {
        if (!Key_For_Kana(lcQuestion + 2 * i, &t.lcKey[i], &t.liCost[i])) return false;
        int liKey = Kana_Key_Index(t.lcKey[i]);
        if (liKey >= 0) t.lbKeyUsed[liKey] = true;
    }
    return true;
}

bool In_Question(const char* c, const Target& t) {
    for (int i = 0; i < t.liChars; ++i) {
        if (Same_Char(c, t.lcText + 2 * i)) return true;
    }
    return false;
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

int Text_Slots(const char* lcLine) {
    return static_cast<int>(std::strlen(lcLine) / 2);
}

// A kana stored beyond the end of the text: the row shows none of it.
bool Has_Hole(const char* lcLine) {
    for (int j = Text_Slots(lcLine) + 1; j < ANSWER_SLOTS; ++j) {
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
// search (A*) and never overestimates, so that the first answer it reaches
// is a shortest one. It counts only what no sequence of presses can avoid:
//   - the closing Enter;
//   - each character of the question that no character of the line can
//     stand for costs its presses, and each character of the text that no
//     character of the question needs costs one '-' (or is overwritten by
//     one that is typed): the characters kept keep their order in the
//     line, so this is an edit distance. The pending kana may come round
//     to a character of its row in fewer presses than a new run;
//     characters stored beyond a hole may come back into the text but
//     need no '-' to go;
//   - the cursor only goes back by Left, one slot a press, and nothing
//     changes a slot left of the cursor: it has to come back to the first
//     slot where the line and the question part.
// A press lowers it by one at most, which the search relies on.
int Lower_Bound(const Edit_Point& p, const Judged& j, const Target& t) {
    const char* lcLine = j.lcLine;
    int liText = Text_Slots(lcLine);
    const char* lcChar[ANSWER_SLOTS];
    int liDelete[ANSWER_SLOTS];
    int liCandidate = -1;
    int liCount = 0;
    const Edit_State& s = p.lsState;
    bool lbRunGoesOn = Is_Kana_Key(s.lcPrevKey) && s.liPressCount > 0;
    for (int i = 0; i < ANSWER_SLOTS; ++i) {
        const char* c = lcLine + 2 * i;
        if (c[0] == 0 || c[1] == 0) continue;
        if (lbRunGoesOn && i == p.liCursorSlot) liCandidate = liCount;
        lcChar[liCount] = c;
        liDelete[liCount] = i < liText ? 1 : 0;
        ++liCount;
    }
    // liRow[k]: the least cost of the question's first i characters from
    // the line's first k.
    int liRow[ANSWER_SLOTS + 1];
    liRow[0] = 0;
    for (int k = 0; k < liCount; ++k) liRow[k + 1] = liRow[k] + liDelete[k];
    for (int i = 0; i < t.liChars; ++i) {
        const char* q = t.lcText + 2 * i;
        int liDiagonal = liRow[0];
        liRow[0] += t.liCost[i];
        for (int k = 0; k < liCount; ++k) {
            int liReplace = t.liCost[i];
            if (Same_Char(lcChar[k], q)) {
                liReplace = 0;
            } else if (k == liCandidate && t.lcKey[i] == s.lcPrevKey) {
                liReplace = std::min(liReplace, Presses_To_Reach(s.lcPrevKey, s.liPressCount, q));
            }
            int liBest = std::min(liRow[k + 1] + t.liCost[i], liRow[k] + liDelete[k]);
            liBest = std::min(liBest, liDiagonal + liReplace);
            liDiagonal = liRow[k + 1];
            liRow[k + 1] = liBest;
        }
    }
    int liBound = liRow[liCount] + 1;
    int liFirstWrong = First_Difference(lcLine, t.lcText);
    if (liFirstWrong >= 0 && p.liCursorSlot > liFirstWrong) liBound += p.liCursorSlot - liFirstWrong;
    return liBound;
}

// ---------------------------------------------------------------------
// The search: A* over the editor's states, the deepest first of those that
// promise as few presses, from one state to an Enter judged right. A
// state's bound is worked out only when it comes up: until then the bound
// of the state it came from, one press less, stands for it, which is never
// more.

struct Node {
    Packed lsKey;
    Edit_Point lsAt;
    int liG;
    int liH;           // the bound, or until lbWorkedOut one that is never more
    bool lbWorkedOut;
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
        int liF = lbGoal ? n.liG + 1 : n.liG + n.liH;
        lsHeap.push_back({liF, -(lbGoal ? n.liG + 1 : n.liG), liNode, n.liVersion, lbGoal});
        std::push_heap(lsHeap.begin(), lsHeap.end());
    }

    // Offers the state at (canonical), reached in liG presses, with liH a
    // bound never more than its own: a new node, or a shorter way to one
    // already met.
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
            n.lbWorkedOut = false;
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
            Push(liNode);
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
// most liMost of them, with the keys of one such way in *lsKeys; or
// SEARCH_BEYOND, or SEARCH_TOO_FAR once liLimit states (above 0) are met.
int Fewest_From(Search& s, const Edit_Point& lsFrom, int liMost, int liLimit, std::string* lsKeys) {
    const Target& t = *s.t;
    s.Start(t);
    bool lbTry[KEY_COUNT];
    s.Offer(lsFrom, 0, 1, -1, 0);
    while (!s.lsHeap.empty()) {
        if (liLimit > 0 && s.liMet > liLimit) return SEARCH_TOO_FAR;
        std::pop_heap(s.lsHeap.begin(), s.lsHeap.end());
        Entry e = s.lsHeap.back();
        s.lsHeap.pop_back();
        if (e.liF > liMost) return SEARCH_BEYOND;
        Node& n = s.lsNodes[static_cast<size_t>(e.liNode)];
        if (e.liVersion != n.liVersion) continue;
        if (e.lbGoal) {
            *lsKeys = s.Keys_To(e.liNode) + KEY_ENTER;
            return n.liG + 1;
        }
        if (n.lbClosed) continue;
        if (!n.lbWorkedOut) {
            Judged j = Judge_Now(n.lsAt, t);
            n.lbWorkedOut = true;
            if (j.lbRight) {
                s.Push(e.liNode, true);
                continue;
            }
            int liH = std::max(n.liH, Lower_Bound(n.lsAt, j, t));
            if (liH > n.liH) {
                // Come up again where the bound now puts it.
                n.liH = liH;
                s.Push(e.liNode);
                continue;
            }
        }
        n.lbClosed = true;
        const int liNode = e.liNode;
        const Edit_Point lsAt = n.lsAt;
        const int liG = n.liG, liH = n.liH;
        Keys_To_Try(lsAt.lsState, t, lbTry);
        for (int liKey = 0; liKey < KEY_COUNT; ++liKey) {
            if (!lbTry[liKey]) continue;
            Press_Result r = Press(lsAt, kKeys[liKey], t);
            if (r.liRule == EDIT_DID_NOTHING) continue;
            if (r.lbRight) {
                // One press from the answer: the Enter itself.
                *lsKeys = s.Keys_To(liNode) + KEY_ENTER;
                return liG + 1;
            }
            if (liG + 1 + std::max(liH - 1, 1) > liMost) continue;
            s.Offer(r.lsAfter, liG + 1, liH - 1, liNode, kKeys[liKey]);
        }
    }
    return SEARCH_BEYOND;
}

// How a first press ranks in the rule of ties (repair.h): lower is better.
struct First_Press {
    int liKey;
    char lcKey;
    Edit_Point lsAfter;
    int liRank;
};

int Kind_Rank(int liRule, char lcKey) {
    switch (liRule) {
        case EDIT_DID_AGAIN: return 0;
        case EDIT_DID_KANA: return 1;
        case EDIT_DID_ARROW: return lcKey == KEY_RIGHT ? 2 : 4;
        case EDIT_DID_DELETE: return 3;
        default: return 5;
    }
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
    Edit_Point lsStart = lsFrom;
    Canonical(lsStart, t);

    // A shortest way, and its length.
    std::string lsKeys;
    int liFewest = Fewest_From(s, lsStart, 1 << 20, liStateLimit, &lsKeys);
    if (liFewest < 0) {
        lsPlan.liPresses = liFewest == SEARCH_TOO_FAR ? REPAIR_TOO_FAR : -1;
        return lsPlan;
    }

    // The first press by the rule of ties: of the first presses better
    // ranked than that way's, the best that a way as short begins with.
    const Judged lsNow = Judge_Now(lsStart, t);
    const int liRightNow = Right_Chars(lsNow.lcLine, t);
    std::vector<First_Press> lsFirst;
    bool lbTry[KEY_COUNT];
    Keys_To_Try(lsStart.lsState, t, lbTry);
    int liChosenRank = -1;
    for (int liKey = 0; liKey < KEY_COUNT; ++liKey) {
        if (!lbTry[liKey]) continue;
        Press_Result r = Press(lsStart, kKeys[liKey], t);
        if (r.liRule == EDIT_DID_NOTHING || r.lbRight) continue;
        Judged j = Judge_Now(r.lsAfter, t);
        int liRank = (Right_Chars(j.lcLine, t) < liRightNow ? 1 : 0) * 1024 + (Has_Hole(j.lcLine) ? 1 : 0) * 256 +
                     Kind_Rank(r.liRule, kKeys[liKey]) * 16 + liKey;
        if (kKeys[liKey] == lsKeys[0]) liChosenRank = liRank;
        lsFirst.push_back({liKey, kKeys[liKey], r.lsAfter, liRank});
    }
    std::sort(lsFirst.begin(), lsFirst.end(),
              [](const First_Press& a, const First_Press& b) { return a.liRank < b.liRank; });
    Edit_Point lsAfterFirst = Press(lsStart, lsKeys[0], t).lsAfter;
    for (const First_Press& f : lsFirst) {
        if (f.liRank >= liChosenRank) break;
        std::string lsRest;
        int liRest = Fewest_From(s, f.lsAfter, liFewest - 1, liStateLimit, &lsRest);
        if (liRest == SEARCH_TOO_FAR) {
            lsPlan.liPresses = REPAIR_TOO_FAR;
            return lsPlan;
        }
        if (liRest == liFewest - 1) {
            lsKeys = std::string(1, f.lcKey) + lsRest;
            lsAfterFirst = f.lsAfter;
            break;
        }
    }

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
