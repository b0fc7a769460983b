// A seeded random walk of the answer editor and the judge: millions of
// accepted keys, in every editor state and on every slot, with the editor's
// invariants checked after each one, and each key held against the
// editor's rule alone (Edit_Rule): the game's step must leave the state the
// rule gives and the cursor on its slot. Games are played the way a player
// would: most questions answered straight (so the levels advance up to the
// all-clear), some wandered through at random until the time would be up,
// which ends the game.
//
// A failure names the seed and the key; RUMPO_WALK_SEED=<seed> replays that
// seed alone (RUMPO_WALK_KEYS=<n> sets the keys a seed walks).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/editor.h"
#include "game/game_state.h"
#include "game/judge.h"
#include "game/kana_map.h"
#include "game/questions.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"
#include "tests/kana_keys.h"

namespace {

constexpr char kEnter = 13;
constexpr char kLeft = 'K';
constexpr char kRight = 'M';
constexpr char kDelete = '-';
const char kKanaKeys[] = "1234567890*";
constexpr int kKanaKeyCount = 11;

// Every kana the keypad gives, as the two bytes of its code.
std::set<std::string> Keypad_Kana() {
    std::set<std::string> kana;
    for (int k = 0; k < kKanaKeyCount; ++k) {
        for (int press = 1; press <= 12; ++press) {
            char candidate[3] = {0, 0, 0};
            Kana_For_Key(press, kKanaKeys[k], candidate);
            kana.insert(std::string(candidate, 2));
        }
    }
    return kana;
}

// What the walk saw, so that a walker that stops reaching some state or
// slot is noticed rather than passing quietly.
struct Coverage {
    // [edit state before the key][0 kana, 1 arrow, 2 delete, 3 Enter]
    long keys[4][4] = {};
    long slots[ANSWER_SLOTS] = {};
    long lengths[ANSWER_SLOTS + 1] = {};
    long slot_ten_kana = 0;  // kana keys after a commit on slot 9
    long levels_wandered[4] = {};
    long right_answers = 0;
    long wrong_answers = 0;
    long all_clears = 0;
    long total = 0;
};

int Key_Class(char key) {
    if (key == kLeft || key == kRight) return 1;
    if (key == kDelete) return 2;
    if (key == kEnter) return 3;
    return 0;
}

class Walk {
public:
    Walk(unsigned seed, long keys, Coverage& coverage)
        : seed_(seed), keys_left_(keys), coverage_(coverage), random_(seed), kana_(Keypad_Kana()) {}

    // Plays games until the seed's keys are used up; false on the first
    // broken invariant (already reported).
    bool Run() {
        Start_Fresh();
        // Check_Answer waits for a key after a comment: the player presses
        // one whenever the game waits.
        fake::On_Idle([] { fake::Type(" "); });
        std::srand(seed_);
        while (keys_left_ > 0 && ok_) Play_Game();
        fake::Take_Output();
        return ok_;
    }

private:
    void New_Game() {
        // What the game loop sets at the start; sometimes a game starts at
        // a later level so that wandering happens there too, as it would
        // once a player gets that far.
        int start_level = random_() % 3 == 0 ? 2 + static_cast<int>(random_() % 2) : 1;
        Game_State_Reset();
        giLevel = start_level;
        state_ = Edit_State{};
        state_.liEditState = EDIT_TYPING;
        Show_Question();
    }

    void Play_Game() {
        New_Game();
        bool over = false;
        while (!over && keys_left_ > 0 && ok_) {
            gdElapsed = static_cast<double>(random_() % 25);
            if (random_() % 100 < 85) {
                over = Answer_Straight();
            } else {
                // Wandering until the question's time is up ends the game,
                // unless the wandering happened to give the right answer.
                over = !Wander(200 + static_cast<long>(random_() % 6000));
            }
        }
    }

    // Types the question's text from a fresh question and confirms it: it
    // must be judged right. Returns whether the game is over (all clear).
    bool Answer_Straight() {
        const char* text = Question_Text(giLevel, giQuestionIndex);
        int level = giLevel;
        int number = giQuestionNo;
        char previous = 0;
        for (size_t i = 0; text[i] != 0; i += 2) {
            char key = 0;
            int presses = 0;
            if (!Key_For_Kana(text + i, &key, &presses)) {
                Fail("the question holds a kana no key types");
                return true;
            }
            // A second kana of the same key needs another key in between.
            if (key == previous && !Press(kRight)) return true;
            for (int n = 0; n < presses; ++n) {
                if (!Press(key)) return true;
            }
            previous = key;
        }
        if (!Press(kEnter)) return true;
        if (!ended_) {
            Fail("a correctly typed answer was not accepted");
            return true;
        }
        bool last = level == 3 && number == 10;
        if (last != (result_ == JUDGE_ALL_CLEAR)) {
            Fail("the all-clear came at the wrong answer");
            return true;
        }
        if (!last) {
            int expect_level = number == 10 ? level + 1 : level;
            int expect_number = number == 10 ? 1 : number + 1;
            if (giLevel != expect_level || giQuestionNo != expect_number) {
                Fail("the level progression went wrong");
                return true;
            }
        }
        return last;
    }

    // Random keys for at most budget keys. Returns whether the question
    // was answered right on the way (and the game goes on).
    bool Wander(long budget) {
        ++coverage_.levels_wandered[giLevel];
        while (budget > 0 && keys_left_ > 0 && ok_) {
            std::string burst = Burst();
            for (char key : burst) {
                --budget;
                if (!Press(key)) return false;
                if (ended_) return result_ == JUDGE_NEXT;
            }
        }
        return false;
    }

    // A few keys of one kind, weighted so that every state meets every
    // key: long runs of one key, lines filled to ten characters and beyond,
    // repeated Enters, runs of arrows and deletes.
    std::string Burst() {
        std::string keys;
        unsigned pick = random_() % 100;
        if (pick < 30) {
            unsigned k = random_() % 100;
            if (k < 60) keys += Random_Kana_Key();
            else if (k < 72) keys += kRight;
            else if (k < 84) keys += kLeft;
            else if (k < 92) keys += kDelete;
            else keys += kEnter;
        } else if (pick < 45) {
            keys.assign(1 + random_() % 25, Random_Kana_Key());
        } else if (pick < 57) {
            // Distinct neighbours: each commits the last and moves on.
            size_t n = 8 + random_() % 6;
            char previous = 0;
            while (keys.size() < n) {
                char k = Random_Kana_Key();
                if (k == previous) continue;
                keys += k;
                previous = k;
            }
        } else if (pick < 67) {
            keys.assign(1 + random_() % 4, kEnter);
        } else if (pick < 79) {
            keys.assign(1 + random_() % 12, random_() % 2 ? kRight : kLeft);
        } else if (pick < 93) {
            // Sometimes from further left, so that lines get short again.
            if (random_() % 2) keys.assign(1 + random_() % 10, kLeft);
            keys.append(1 + random_() % 10, kDelete);
        } else {
            // Left into the text and insert there.
            keys.assign(1 + random_() % 5, kLeft);
            keys += Random_Kana_Key();
            keys += random_() % 2 ? kEnter : Random_Kana_Key();
        }
        return keys;
    }

    char Random_Kana_Key() { return kKanaKeys[random_() % kKanaKeyCount]; }

    // One key to the editor, as the game loop hands it over, and the
    // invariants after it. Returns false when the walk must stop.
    bool Press(char key) {
        if (keys_left_ <= 0 || !ok_) return false;
        --keys_left_;
        ++index_;
        history_ += key;
        if (history_.size() > 60) history_.erase(0, history_.size() - 60);

        Edit_State before = state_;
        int slot_before = giCursorSlot;
        int state_before = state_.liEditState;
        int level_before = giLevel;
        int index_before = giQuestionIndex;
        ++coverage_.keys[state_before][Key_Class(key)];
        if (key != kEnter && key != kLeft && key != kRight && key != kDelete &&
            state_.lcPrevKey != 0 && state_.lcPrevKey != key && giCursorSlot == ANSWER_SLOTS - 1 &&
            state_before != EDIT_REJECTED) {
            ++coverage_.slot_ten_kana;
        }

        // The rule alone first: it must draw nothing and leave the game's
        // slot alone, and the game's step must then do just what it said.
        fake::Take_Output();
        const Edit_Move predicted = Edit_Rule(Edit_Now(state_), key);
        if (!fake::Output().empty()) return Fail("the rule drew");
        if (giCursorSlot != slot_before) return Fail("the rule moved the game's slot");

        state_.lcKey = key;
        result_ = -1;
        ended_ = Edit_Step(state_, result_);
        ++coverage_.total;
        if (!Step_As_Predicted(predicted, fake::Take_Output())) return false;

        if (key == kEnter && !ended_ && result_ != -1) {
            // Judged wrong: the line stays as it was judged, and it is not
            // the question.
            ++coverage_.wrong_answers;
            if (result_ != JUDGE_WRONG) return Fail("Enter ended nothing but gave a result");
            if (std::strcmp(state_.lcAnswer, Question_Text(level_before, index_before)) == 0) {
                return Fail("the right text was judged wrong");
            }
        }
        if (ended_) {
            if (result_ != JUDGE_NEXT && result_ != JUDGE_ALL_CLEAR) {
                return Fail("the question ended with another result");
            }
            if (result_ == JUDGE_NEXT) {
                ++coverage_.right_answers;
                static const char kEmpty[ANSWER_BYTES] = {};
                if (std::memcmp(state_.lcAnswer, kEmpty, ANSWER_BYTES) != 0 || giCursorSlot != 0 ||
                    state_.liEditState != EDIT_TYPING || state_.lcPrevKey != 0 ||
                    state_.liPressCount != 0) {
                    return Fail("the next question does not start from an empty line");
                }
            } else {
                ++coverage_.all_clears;
            }
        }
        if (key == kEnter && state_before == EDIT_REJECTED) {
            // A second Enter after a wrong answer does nothing at all.
            if (ended_ || result_ != -1 || std::memcmp(&before.lcAnswer, &state_.lcAnswer, ANSWER_BYTES) != 0 ||
                before.lcPrevKey != state_.lcPrevKey || before.liPressCount != state_.liPressCount ||
                before.liEditState != state_.liEditState || slot_before != giCursorSlot) {
                return Fail("Enter after a rejected answer changed something");
            }
        }
        return Check_Invariants();
    }

    // The step left the editor where the rule said (after an Enter: where
    // the judge's verdict takes the line the rule handed over), and a step
    // that drew left the terminal's cursor on the rule's slot.
    bool Step_As_Predicted(const Edit_Move& predicted, const std::string& drawn) {
        Edit_Point want = predicted.lsAfter;
        if (predicted.liRule == EDIT_DID_ENTER) {
            if (result_ == -1) return Fail("the rule judged but the step did not");
            if (result_ != JUDGE_NEXT && std::strcmp(state_.lcAnswer, predicted.lsAfter.lsState.lcAnswer) != 0) {
                return Fail("the judge got another line than the rule's");
            }
            want = Edit_Judged(predicted.lsAfter, result_);
        } else if (result_ != -1 || ended_) {
            return Fail("the step judged where the rule did not");
        }
        const Edit_State& got = state_;
        const Edit_State& rule = want.lsState;
        if (std::memcmp(got.lcAnswer, rule.lcAnswer, ANSWER_BYTES) != 0 ||
            std::memcmp(got.lcCandidate, rule.lcCandidate, 3) != 0 || got.lcKey != rule.lcKey ||
            got.lcPrevKey != rule.lcPrevKey || got.liPressCount != rule.liPressCount ||
            got.liEditState != rule.liEditState || giCursorSlot != want.liCursorSlot) {
            return Fail("the step left another state than the rule's");
        }
        if (predicted.liRule != EDIT_DID_ENTER) {
            size_t at = drawn.rfind("\x1b[03;");
            if (at != std::string::npos && drawn.compare(at + 5, 3, Column_Of(want.liCursorSlot)) != 0) {
                return Fail("the cursor was left off the rule's slot");
            }
        }
        return true;
    }

    // The column of a slot on the answer row as ESC [ 03 ; cc H writes it.
    static std::string Column_Of(int slot) {
        std::string column = std::to_string(3 + 2 * slot);
        return (column.size() < 2 ? "0" : "") + column + "H";
    }

    bool Check_Invariants() {
        const Edit_State& s = state_;
        if (s.lcAnswer[20] != 0 || s.lcAnswer[21] != 0) return Fail("the line's last two bytes are written");
        if (giCursorSlot < 0 || giCursorSlot > ANSWER_SLOTS - 1) return Fail("cursor slot out of 0..9");
        if (s.liEditState != EDIT_TYPING && s.liEditState != EDIT_MOVED && s.liEditState != EDIT_REJECTED) {
            return Fail("unknown edit state");
        }
        if ((s.liEditState == EDIT_MOVED || s.liEditState == EDIT_REJECTED) && s.liPressCount != 0) {
            return Fail("presses counted while nothing is pending");
        }
        if ((s.lcPrevKey == kEnter) != (s.liEditState == EDIT_REJECTED)) {
            return Fail("the previous key is Enter exactly when rejected: broken");
        }
        if (s.liPressCount < 0) return Fail("negative press count");
        if (s.liPressCount > 0 && s.lcPrevKey == 0) return Fail("presses counted without a key");
        if (s.lcCandidate[2] != 0) return Fail("the candidate's NUL is overwritten");
        std::string candidate(s.lcCandidate, 2);
        if (candidate != std::string(2, '\0') && kana_.count(candidate) == 0) {
            return Fail("the candidate is no kana of the keypad");
        }
        size_t text_bytes = std::strlen(s.lcAnswer);
        if (text_bytes > 2 * ANSWER_SLOTS) return Fail("text longer than ten characters");
        if (text_bytes % 2 != 0) return Fail("text of odd length: a kana cut in half");
        for (size_t i = 0; i < text_bytes; i += 2) {
            if (kana_.count(std::string(s.lcAnswer + i, 2)) == 0) {
                return Fail("the text holds a code no key types");
            }
        }
        if (giLevel < 1 || giLevel > 3 || giQuestionNo < 1 || giQuestionNo > 10 ||
            giQuestionIndex < 0 || giQuestionIndex > QUESTION_COUNT - 1) {
            return Fail("game state out of range");
        }
        ++coverage_.slots[giCursorSlot];
        ++coverage_.lengths[text_bytes / 2];
        return true;
    }

    bool Fail(const char* what) {
        std::ostringstream recent;
        for (char k : history_) recent << (k == kEnter ? std::string("<Enter>") : std::string(1, k));
        const Edit_State& s = state_;
        ADD_FAILURE() << what << "\n  seed " << seed_ << ", key " << index_
                      << " (replay: RUMPO_WALK_SEED=" << seed_ << ")\n  last keys: " << recent.str()
                      << "\n  slot " << giCursorSlot << ", state " << s.liEditState << ", presses "
                      << s.liPressCount << ", previous key " << int(s.lcPrevKey) << ", level "
                      << giLevel << " question " << giQuestionNo << ", text bytes "
                      << std::strlen(s.lcAnswer);
        ok_ = false;
        return false;
    }

    unsigned seed_;
    long keys_left_;
    Coverage& coverage_;
    std::mt19937 random_;
    std::set<std::string> kana_;
    Edit_State state_{};
    long index_ = 0;
    std::string history_;
    int result_ = -1;
    bool ended_ = false;
    bool ok_ = true;
};

long Env_Number(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 ? std::strtol(value, nullptr, 10) : fallback;
}

TEST(EditorWalk, InvariantsHoldOverMillionsOfKeys) {
    // The sanitizer build runs several times slower: fewer keys a seed.
#if defined(__SANITIZE_ADDRESS__)
    const long kDefaultKeys = 120000;
#else
    const long kDefaultKeys = 250000;
#endif
    const long keys = Env_Number("RUMPO_WALK_KEYS", kDefaultKeys);
    const long replay = Env_Number("RUMPO_WALK_SEED", -1);
    std::vector<unsigned> seeds;
    if (replay >= 0) {
        seeds.push_back(static_cast<unsigned>(replay));
    } else {
        for (unsigned s = 1; s <= 8; ++s) seeds.push_back(s);
    }

    Coverage coverage;
    for (unsigned seed : seeds) {
        Walk walk(seed, keys, coverage);
        if (!walk.Run()) break;
    }
    if (testing::Test::HasFailure() || replay >= 0) return;

    // The walk reached everything it is meant to: each state met each kind
    // of key, the cursor stood on every slot and the line had every length,
    // the tenth character was typed over, the levels advanced to the
    // all-clear and wandering happened at every level.
    EXPECT_EQ(coverage.total, keys * static_cast<long>(seeds.size()));
    const int kStates[] = {EDIT_TYPING, EDIT_MOVED, EDIT_REJECTED};
    for (int state : kStates) {
        for (int key_class = 0; key_class < 4; ++key_class) {
            EXPECT_GT(coverage.keys[state][key_class], 100)
                << "state " << state << ", key class " << key_class;
        }
    }
    for (int slot = 0; slot < ANSWER_SLOTS; ++slot) EXPECT_GT(coverage.slots[slot], 1000) << slot;
    for (int n = 0; n <= ANSWER_SLOTS; ++n) EXPECT_GT(coverage.lengths[n], 100) << n;
    EXPECT_GT(coverage.slot_ten_kana, 100);
    for (int level = 1; level <= 3; ++level) EXPECT_GT(coverage.levels_wandered[level], 5) << level;
    EXPECT_GT(coverage.right_answers, 100);
    EXPECT_GT(coverage.wrong_answers, 1000);
    EXPECT_GE(coverage.all_clears, 1);
}

}  // namespace
