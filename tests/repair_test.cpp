// The tutor's shortest repair: the next press it lights is the first of a
// shortest sequence of presses to the right answer. Held against a search
// of its own here, breadth first over the editor's rule (Edit_Rule and
// Edit_Judged) with every key tried from every state, on a table of states
// and on random ones; and followed through the game's own step, where the
// right answer comes after exactly the presses it predicted.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "console/sjis.h"
#include "game/editor.h"
#include "game/game_state.h"
#include "game/kana_map.h"
#include "game/questions.h"
#include "practice/bank.h"
#include "practice/repair.h"
#include "practice/tutor.h"
#include "screens/keypad_panel.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"

namespace {

const char kAllKeys[] = "1234567890*-KM\r";

// The editor after one key by its rule alone; an Enter is judged wrong
// unless the line is the question (*right then).
Edit_Point By_Rule(const Edit_Point& at, char key, const std::string& question, bool* right = nullptr) {
    Edit_Move m = Edit_Rule(at, key);
    if (right != nullptr) *right = false;
    if (m.liRule != EDIT_DID_ENTER) return m.lsAfter;
    if (question == m.lsAfter.lsState.lcAnswer) {
        if (right != nullptr) *right = true;
        return m.lsAfter;
    }
    return Edit_Judged(m.lsAfter, JUDGE_WRONG);
}

Edit_Point Typed(const std::string& keys, const std::string& question) {
    Edit_Point at{Edit_State{}, 0};
    for (char k : keys) at = By_Rule(at, k, question);
    return at;
}

// The number of presses after which a key's row comes round again.
int Row_Size(char key) {
    static int sizes[256];
    int& size = sizes[static_cast<unsigned char>(key)];
    if (size != 0) return size;
    char first[3] = {0, 0, 0};
    Kana_For_Key(1, key, first);
    for (int n = 2; n < 20; ++n) {
        char c[3] = {0, 0, 0};
        Kana_For_Key(n, key, c);
        if (std::memcmp(c, first, 2) == 0) return size = n - 1;
    }
    return size = 1;
}

bool In(const std::string& question, const char* c) {
    for (size_t i = 0; i + 1 < question.size(); i += 2) {
        if (question[i] == c[0] && question[i + 1] == c[1]) return true;
    }
    return false;
}

// What tells two states apart in the search below: every field the rule
// reads, with what cannot make a difference to the way to the answer
// taken out, since without that the states to look at grow past any
// test's patience:
//   - the key being handled (the rule sets it first) and the byte after a
//     NUL slot's first (a text ends at that NUL, and no copy reads past it);
//   - which character the question lacks a slot holds: nothing but the
//     judge's comparison with the question looks at a slot's character;
//   - a run's count beyond its row's size, which comes round again;
//   - and, for a run of a key that types nothing the question has, which
//     key that is: any other such key does the same.
std::string State_Key(const Edit_Point& p, const std::string& question) {
    auto Char = [&](const char* c) {
        if (c[0] == 0) return std::string(2, '\0');
        return In(question, c) ? std::string(c, 2) : std::string("??");
    };
    std::string k;
    for (int i = 0; i < ANSWER_SLOTS; ++i) k += Char(p.lsState.lcAnswer + 2 * i);
    k += Char(p.lsState.lcCandidate);
    char prev = p.lsState.lcPrevKey;
    int count = p.lsState.liPressCount;
    if (Is_Kana_Key(prev) && count > 0) {
        int size = Row_Size(prev);
        count = (count - 1) % size + 1;
        bool types_any = false;
        for (int n = 1; n <= size; ++n) {
            char c[3] = {0, 0, 0};
            Kana_For_Key(n, prev, c);
            types_any = types_any || In(question, c);
        }
        if (!types_any) prev = '?';
    }
    k += prev;
    k += std::to_string(count) + "/" + std::to_string(p.lsState.liEditState) + "/" + std::to_string(p.liCursorSlot);
    return k;
}

// The fewest presses from `from` to an Enter judged right, breadth first
// over all fifteen keys; -1 when none within max_presses.
int Fewest_Presses(const Edit_Point& from, const std::string& question, int max_presses) {
    std::unordered_set<std::string> seen{State_Key(from, question)};
    std::deque<std::pair<Edit_Point, int>> queue{{from, 0}};
    while (!queue.empty()) {
        auto [at, presses] = queue.front();
        queue.pop_front();
        if (presses >= max_presses) continue;
        for (const char* k = kAllKeys; *k != 0; ++k) {
            bool right = false;
            Edit_Point next = By_Rule(at, *k, question, &right);
            if (right) return presses + 1;
            if (seen.insert(State_Key(next, question)).second) queue.push_back({next, presses + 1});
        }
    }
    return -1;
}

// The key the tutor lights, as the editor takes it (a Right for "the same
// key, so Right first").
char Lit_Key(const Next_Press& n) {
    switch (n.liHint) {
        case PANEL_KEY:
        case PANEL_AGAIN: return n.lcKey;
        case PANEL_SAME_KEY:
        case PANEL_RIGHT: return KEY_RIGHT;
        case PANEL_LEFT: return KEY_LEFT;
        case PANEL_DELETE: return KEY_DELETE;
        default: return KEY_ENTER;
    }
}

Next_Press Tutor_At(const Edit_Point& at, const std::string& question) {
    giCursorSlot = at.liCursorSlot;
    return Next_Press_For(at.lsState, question.c_str());
}

// Follows the tutor one press at a time from `at` to the right answer and
// returns the presses; on the way, a count of more than one must count down
// on the same key. -1 when it is not there within `limit` presses.
int Follow_The_Tutor(Edit_Point at, const std::string& question, int limit, std::string* keys) {
    int expect_more = 0;
    char expect_key = 0;
    for (int presses = 1; presses <= limit; ++presses) {
        Next_Press next = Tutor_At(at, question);
        char key = Lit_Key(next);
        if (expect_more > 0) {
            EXPECT_EQ(next.liHint, PANEL_AGAIN) << "after " << *keys;
            EXPECT_EQ(key, expect_key) << "after " << *keys;
            EXPECT_EQ(next.liCount, expect_more) << "after " << *keys;
        }
        bool counts = next.liHint == PANEL_KEY || next.liHint == PANEL_AGAIN;
        expect_more = counts ? next.liCount - 1 : 0;
        expect_key = key;
        *keys += key;
        bool right = false;
        at = By_Rule(at, key, question, &right);
        if (right) return presses;
    }
    return -1;
}

std::string Shown(const std::string& keys) {
    std::string s;
    for (char k : keys) s += k == '\r' ? 'E' : k;
    return s;
}

// ---------------------------------------------------------------------

TEST(ShortestRepair, TableOfStates) {
    const struct {
        const char* what;
        const char* question;
        const char* keys;  // typed first; 'K' Left, 'M' Right, '\r' Enter
        int presses;       // the fewest from there, the closing Enter included
        int hint;          // what the tutor lights then
        char key;          // for PANEL_KEY and PANEL_AGAIN
        int count;
    } kCases[] = {
        {"from an empty line", SJIS("ひたち"), "", 7, PANEL_KEY, '6', 2},
        {"after a right beginning", SJIS("ひたち"), "66", 5, PANEL_KEY, '4', 1},
        {"the same key next: Right first", SJIS("ひたち"), "664", 4, PANEL_SAME_KEY, 0, 0},
        {"complete: Enter", SJIS("ひたち"), "664M44", 1, PANEL_ENTER, 0, 0},
        {"complete, the cursor moved away", SJIS("ひたち"), "664M44KK", 1, PANEL_ENTER, 0, 0},
        // The run went round past its kana: '-' and typing it again beat
        // going round the row (1 を あと 9回 and Enter, ten presses).
        {"one press too many", SJIS("あい"), "1M111", 4, PANEL_DELETE, '-', 1},
        // One wrong middle kana: back to it, delete it, back once more and
        // insert the right one after か (seven presses where deleting to
        // the end and typing again takes fourteen).
        {"a wrong kana in the middle", SJIS("かきかえ"), "2721111", 7, PANEL_LEFT, 0, 0},
        // ち pending where た goes: Left commits it, and た typed on ひ
        // goes in between.
        {"the next kana typed too soon", SJIS("ひたち"), "6644", 3, PANEL_LEFT, 0, 0},
        {"the cursor on the kana before a missing one", SJIS("ひたち"), "6644K", 2, PANEL_KEY, '4', 1},
        // A pending kana past its target on a line of its own: '-' and
        // typing ひ again (three presses and the rest) beat going round.
        {"a pending kana past its target", SJIS("ひたち"), "666", 8, PANEL_DELETE, '-', 1},
        // A full line, あ pending over its last character: the next run's
        // kana takes that place, 0 once and Enter.
        {"a full line", SJIS("あかさたなはまやらわ"), "12345678901", 2, PANEL_KEY, '0', 1},
        // A full line with な pending where ま goes: Enter commits it in
        // place (judged wrong), and the next runs take the slots over, ま
        // や ら わ, where '-' would open the line and cost a retyping.
        {"a full line, a wrong kana pending in it", SJIS("あかさたなはまやらわ"), "12345678901KKK5", 6,
         PANEL_ENTER_COMMIT, 0, 0},
        // ひたさ judged wrong, the cursor on さ.
        {"a rejected answer", SJIS("ひたち"), "6643\r", 4, PANEL_DELETE, '-', 1},
        // The empty line judged wrong and the cursor moved off it, where
        // the arrows do nothing: た typed there first, then Left to put ひ
        // before it (eight presses, where Enter, judged wrong again so that
        // Left moves, takes nine)...
        {"arrows that do nothing on an empty line", SJIS("ひたち"), "\rM", 8, PANEL_KEY, '4', 1},
        // ... but for one character the two ways are as short, and the one
        // without a kana out of sight beyond the text is taught.
        {"arrows that do nothing, one character", SJIS("あ"), "\rM", 4, PANEL_ENTER_FIRST, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.what) + ", after " + Shown(c.keys));
        const std::string question = c.question;
        const Edit_Point at = Typed(c.keys, question);
        EXPECT_EQ(Fewest_Presses(at, question, c.presses + 1), c.presses) << "the table's own figure";
        EXPECT_EQ(Shortest_Presses_From(at, question.c_str()), c.presses);
        Next_Press next = Tutor_At(at, question);
        EXPECT_EQ(next.liHint, c.hint);
        if (c.hint == PANEL_KEY || c.hint == PANEL_AGAIN) {
            EXPECT_EQ(next.lcKey, c.key);
            EXPECT_EQ(next.liCount, c.count);
        }
        std::string keys;
        EXPECT_EQ(Follow_The_Tutor(at, question, 40, &keys), c.presses) << Shown(keys);
    }
}

// From random states of the editor (random presses on a fresh line), the
// tutor's way to the right answer, followed press by press, is as short as
// the breadth-first search's. The search looks through every state within
// kRadius presses: where it finds the answer there, the tutor's way must
// be exactly as long; where it does not, the tutor must need more. Seeded,
// so that a failure repeats.
TEST(ShortestRepair, TutorsWayIsAsShortAsAnExhaustiveSearchFromRandomStates) {
    std::vector<std::string> words;
    for (const std::string& w : Word_Bank()) {
        if (w.size() >= 4 && w.size() <= 8) words.push_back(w);
    }
    ASSERT_FALSE(words.empty());
    std::mt19937 random(20270104);
    constexpr int kCases = 300;
    constexpr int kRadius = 8;
    int within = 0;
    for (int n = 0; n < kCases; ++n) {
        const std::string& question = words[random() % words.size()];
        // The presses: a player's, each of them the key of one of the
        // word's kana or Right more often than any other.
        std::string keys_near = "M";
        for (size_t i = 0; i + 1 < question.size(); i += 2) {
            char key = 0;
            int count = 0;
            if (Key_For_Kana(question.c_str() + i, &key, &count)) keys_near += key;
        }
        std::string typed;
        Edit_Point at{Edit_State{}, 0};
        int presses = static_cast<int>(random() % 11);
        for (int i = 0; i < presses; ++i) {
            char key = random() % 3 != 0 ? keys_near[random() % keys_near.size()]
                                         : kAllKeys[random() % (sizeof kAllKeys - 1)];
            bool right = false;
            Edit_Point next = By_Rule(at, key, question, &right);
            if (right) continue;  // that would end the question
            at = next;
            typed += key;
        }
        SCOPED_TRACE("case " + std::to_string(n) + ": " + Shown(typed));
        int fewest = Fewest_Presses(at, question, kRadius);
        int predicted = Shortest_Presses_From(at, question.c_str());
        std::string keys;
        int followed = Follow_The_Tutor(at, question, 60, &keys);
        if (fewest > 0) {
            ++within;
            EXPECT_EQ(predicted, fewest);
            EXPECT_EQ(followed, fewest) << Shown(keys);
        } else {
            // Beyond the radius: the search's own figure is beyond it too,
            // and the tutor gets there, by the fewest presses unless its
            // search met TUTOR_STATE_LIMIT states on the way.
            EXPECT_GT(predicted, kRadius);
            EXPECT_GE(followed, predicted) << Shown(keys);
        }
    }
    // Many cases are settled by the breadth-first search itself.
    RecordProperty("within_radius", within);
    EXPECT_GE(within, kCases / 20);
}

// The plan the tutor reads its hint from: its length is its presses, it
// ends in the Enter judged right, and its first run is what it presses.
TEST(ShortestRepair, PlanIsASequenceOfPressesToTheRightAnswer) {
    const std::string question = SJIS("かきかえ");
    const Edit_Point at = Typed("2721111", question);
    Repair_Plan plan = Shortest_Repair(at, question.c_str());
    ASSERT_EQ(plan.liPresses, 7);
    EXPECT_EQ(Shown(plan.lsKeys), "KK-K22E");
    EXPECT_EQ(plan.liFirstRun, 1);
    Edit_Point p = at;
    bool right = false;
    for (char k : plan.lsKeys) p = By_Rule(p, k, question, &right);
    EXPECT_TRUE(right);
    // None for what no key types; and a search held to too few states
    // says so instead of answering.
    EXPECT_EQ(Shortest_Presses_From(at, ""), -1);
    EXPECT_EQ(Shortest_Presses_From(at, "ab"), -1);
    EXPECT_EQ(Shortest_Repair(at, question.c_str(), 5).liPresses, REPAIR_TOO_FAR);
}

// The tutor and the editor share the step: typed through the game's own
// step (Edit_Step, which draws and judges), the tutor's presses from a
// random state end in the judge's right answer after exactly the presses
// the search predicted from there.
TEST(ShortestRepair, TutorsPressesThroughTheGamesStepAnswerInThePredictedPresses) {
    std::mt19937 random(20270105);
    for (int n = 0; n < 150; ++n) {
        Start_Fresh();
        giLevel = 1 + static_cast<int>(random() % 3);
        giQuestionIndex = static_cast<int>(random() % QUESTION_COUNT);
        const std::string question = Question_Text(giLevel, giQuestionIndex);
        Edit_State state{};
        std::string typed;
        int presses = static_cast<int>(random() % 5);
        for (int i = 0; i < presses; ++i) {
            char key = kAllKeys[random() % (sizeof kAllKeys - 1)];
            char line[ANSWER_BYTES];
            Line_As_Judged(state, line);
            if (key == '\r' && question == line) continue;
            typed += key;
            Type_Into_Editor(state, std::string(1, key));
        }
        SCOPED_TRACE(question + " after " + Shown(typed));
        int predicted = Shortest_Presses_From(Edit_Now(state), question.c_str());
        ASSERT_GT(predicted, 0);
        int made = 0;
        int result = -1;
        while (made < predicted + 20) {
            char key = Lit_Key(Next_Press_For(state, question.c_str()));
            ++made;
            if (key == KEY_ENTER) {
                // The game's step itself, with a key for a right answer's
                // comment to take.
                fake::Type(" ");
                state.lcKey = KEY_ENTER;
                int step_result = -1;
                bool ended = Edit_Step(state, step_result);
                if (ended) {
                    result = step_result;
                    break;
                }
                continue;
            }
            Edit_Result r = Type_Into_Editor(state, std::string(1, key));
            if (r.ended) {
                result = r.result;
                break;
            }
        }
        EXPECT_EQ(result, JUDGE_NEXT);
        EXPECT_EQ(made, predicted);
    }
}

}  // namespace
