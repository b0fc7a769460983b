// Practice by flick in-process: the fewest gestures of the questions, the
// tutor's next gesture held against the editor's rule, the history line
// that says the run's method, the skills kept apart by method, and a whole
// practice run typed by gestures over the fake console.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/notice.h"
#include "console/platform.h"
#include "console/sjis.h"
#include "game/editor.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/kana_map.h"
#include "game/questions.h"
#include "practice/bank.h"
#include "practice/history_v2.h"
#include "practice/input_method.h"
#include "practice/practice.h"
#include "practice/presses.h"
#include "practice/run.h"
#include "practice/skills.h"
#include "screens/keypad_panel.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"

namespace {

// ---------------------------------------------------------------------
// The fewest gestures, worked out by hand.

TEST(ShortestGestures, QuestionsWorkedOutByHand) {
    const struct {
        const char* question;
        std::vector<int> per_char;  // each character's share; the last holds Enter
    } kCases[] = {
        // One flick a kana, one key twice needing nothing between.
        {SJIS("ひたち"), {1, 1, 1 + 1}},
        {SJIS("ささ"), {1, 1 + 1}},
        // A sign is the marks key's one gesture; a small kana its plain
        // kana's flick and the marks key's.
        {SJIS("へ゜ん"), {1, 1, 1 + 1}},
        {SJIS("はっと"), {1, 2, 1 + 1}},
        {SJIS("りょーかい"), {1, 2, 1, 1, 1 + 1}},
        {SJIS("てゆぅかぁみたいなぁ"), {1, 1, 2, 1, 2, 1, 1, 1, 1, 2 + 1}},
        {SJIS("わをん"), {1, 1, 1 + 1}},
    };
    for (const auto& c : kCases) {
        int per_char[PRESSES_MAX_CHARS] = {};
        int total = Shortest_Gestures(c.question, per_char);
        int expected_total = 0;
        for (int n : c.per_char) expected_total += n;
        EXPECT_EQ(total, expected_total) << c.question;
        EXPECT_EQ(std::vector<int>(per_char, per_char + c.per_char.size()), c.per_char) << c.question;
    }
    EXPECT_EQ(Shortest_Gestures(""), -1);
    EXPECT_EQ(Shortest_Gestures(SJIS("ガ")), -1);
    EXPECT_EQ(Shortest_Gestures(SJIS("あいうえおかきくけこさ")), -1);
}

// ---------------------------------------------------------------------
// The tutor by flick, through the editor's rule alone.

// The editor after units (key bytes and gestures), through the game's step.
struct Flick_Fixture : testing::Test {
    void SetUp() override {
        Start_Fresh();
        Renew_Practice(INPUT_FLICK);
        state = Edit_State{};
    }
    // A practice state as a new program has it, typed by method; its
    // words replay.
    void Renew_Practice(int method) {
        practice = Practice_State{};
        practice.lsSetup.lbSeedEachRun = false;
        Practice_Set_Input(practice, method);
    }
    Practice_State practice;
    void TearDown() override { Game_Attach_Hooks(nullptr); }

    // What the tutor's hint is as one input unit, or false at Enter.
    static bool Unit_Of(const Next_Gesture& next, Console_Unit* unit) {
        switch (next.lsPress.liHint) {
            case PANEL_KEY: *unit = Unit_Gesture(next.lsPress.lcKey, next.liGesture); return true;
            case PANEL_RIGHT: *unit = Unit_Byte('M'); return true;
            case PANEL_LEFT: *unit = Unit_Byte('K'); return true;
            case PANEL_DELETE: *unit = Unit_Byte('-'); return true;
            case PANEL_ENTER_FIRST: *unit = Unit_Byte('\r'); return true;
            default: return false;
        }
    }

    // Follows the tutor until it says Enter; the number of its hints, or
    // -1 when it led nowhere in 60.
    int Follow(const char* question) {
        for (int step = 0; step < 60; ++step) {
            Next_Gesture next = Next_Gesture_For(state, question);
            Console_Unit unit;
            if (!Unit_Of(next, &unit)) {
                char line[ANSWER_BYTES];
                Line_As_Judged(state, line);
                EXPECT_EQ(std::string(line), question) << "Enter hinted on a wrong line";
                return step;
            }
            EXPECT_NE(next.lsPress.liHint == PANEL_KEY, next.liGesture == GESTURE_NONE) << "hint " << step;
            Type_Units_Into_Editor(state, {unit});
        }
        return -1;
    }

    Edit_State state;
};

TEST_F(Flick_Fixture, FromAnEmptyLineTheTutorTakesTheFewestGesturesForEveryQuestion) {
    std::vector<std::string> words;
    for (int level = 1; level <= 3; ++level) {
        for (int i = 0; i < QUESTION_COUNT; ++i) words.push_back(Question_Text(level, i));
    }
    const std::vector<std::string>& bank = Word_Bank();
    for (size_t i = 0; i < bank.size(); i += 97) words.push_back(bank[i]);
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        Start_Fresh();
        state = Edit_State{};
        // Its hints and the Enter.
        EXPECT_EQ(Follow(word.c_str()) + 1, Shortest_Gestures(word.c_str()));
    }
}

TEST_F(Flick_Fixture, NextGestureForEachStateOfTheLine) {
    // Actions as in the editor's tests: a kana key and c l u r d is that
    // gesture, any other character a key press.
    const struct {
        const char* question;
        const char* actions;
        int hint;
        char key;
        int gesture;
        int at;
    } kCases[] = {
        {SJIS("ひたち"), "", PANEL_KEY, '6', GESTURE_LEFT, 0},
        {SJIS("ひたち"), "6l", PANEL_KEY, '4', GESTURE_TAP, 1},
        // One key twice: no Right between.
        {SJIS("ひたち"), "6l4c", PANEL_KEY, '4', GESTURE_LEFT, 2},
        {SJIS("ひたち"), "6l4c4l", PANEL_ENTER, 0, GESTURE_NONE, -1},
        // A wrong kana flicked: it is under the cursor, delete it.
        {SJIS("ひたち"), "6l4u", PANEL_DELETE, '-', GESTURE_NONE, 1},
        {SJIS("ひたち"), "6l4u-", PANEL_KEY, '4', GESTURE_TAP, 1},
        // The marks key for a sign, and for a small kana after its plain one.
        {SJIS("か゛む"), "2c", PANEL_KEY, '*', GESTURE_UP, 1},
        {SJIS("へ゜ん"), "6r", PANEL_KEY, '*', GESTURE_DOWN, 1},
        {SJIS("はっと"), "6c", PANEL_KEY, '4', GESTURE_UP, 1},
        {SJIS("はっと"), "6c4u", PANEL_KEY, '*', GESTURE_LEFT, 1},
        // A sign too many, under the cursor: delete it.
        {SJIS("かむ"), "2c*u", PANEL_DELETE, '-', GESTURE_NONE, 1},
        // A sign missing behind the cursor: back to its kana first.
        {SJIS("か゛む"), "2c7u\rK", PANEL_KEY, '*', GESTURE_UP, 1},
        {SJIS("か゛む"), "2c7u\r", PANEL_LEFT, 0, GESTURE_NONE, 1},
        // Enter first on an empty line judged wrong, as with the keys.
        {SJIS("ひたち"), "\rM", PANEL_ENTER_FIRST, 0, GESTURE_NONE, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.actions);
        Start_Fresh();
        state = Edit_State{};
        std::vector<Console_Unit> units;
        for (const char* a = c.actions; *a != 0; ++a) {
            const char* way = Is_Kana_Key(a[0]) && a[1] != 0 ? std::strchr("clurd", a[1]) : nullptr;
            if (way != nullptr) {
                units.push_back(Unit_Gesture(a[0], GESTURE_TAP + static_cast<int>(way - "clurd")));
                ++a;
            } else {
                units.push_back(Unit_Byte(static_cast<unsigned char>(a[0])));
            }
        }
        Type_Units_Into_Editor(state, units);
        Next_Gesture next = Next_Gesture_For(state, c.question);
        EXPECT_EQ(next.lsPress.liHint, c.hint);
        EXPECT_EQ(next.lsPress.liChar, c.at);
        EXPECT_EQ(next.liGesture, c.gesture);
        if (c.hint == PANEL_KEY || c.hint == PANEL_DELETE) {
            EXPECT_EQ(next.lsPress.lcKey, c.key);
        }
    }
}

// From random states, reached by random gestures and keys, following the
// tutor's next gesture reaches the right answer. Seeded, so a failure
// repeats.
TEST_F(Flick_Fixture, FollowingTheTutorFromAnyStateReachesTheRightAnswer) {
    std::mt19937 random(20270104);
    const char kKeys[] = "1234567890*";
    const char kOthers[] = "KM-\r";
    for (int trial = 0; trial < 2000; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        Start_Fresh();
        state = Edit_State{};
        const char* question = Question_Text(1 + static_cast<int>(random() % 3), static_cast<int>(random() % 10));
        int prefix = static_cast<int>(random() % 14);
        for (int i = 0; i < prefix; ++i) {
            Console_Unit unit = random() % 3 == 0
                                    ? Unit_Byte(static_cast<unsigned char>(kOthers[random() % 4]))
                                    : Unit_Gesture(kKeys[random() % 11], GESTURE_TAP + static_cast<int>(random() % 5));
            char line[ANSWER_BYTES];
            Line_As_Judged(state, line);
            // A right Enter would end the question before the tutor has a say.
            if (unit == Unit_Byte('\r') && std::string(line) == question) continue;
            Type_Units_Into_Editor(state, {unit});
        }
        EXPECT_GE(Follow(question), 0) << "the tutor led nowhere";
    }
}

// ---------------------------------------------------------------------
// The history line says the method; old lines are multi-tap.

TEST(FlickHistory, AFlickRunsLineEndsWithItsMethodAndReadsBack) {
    History_Run run = {};
    run.lsRecord.ltWhen = 1797725702;  // 2026-12-20T00:15:02Z
    run.lsRecord.liQuestions = 1;
    ASSERT_TRUE(History_Add_Occurrence(run, SJIS("か"), 2, 1, 900));
    ASSERT_TRUE(History_Add_Occurrence(run, SJIS("゛"), 1, 2, 300));
    EXPECT_EQ(History_Format_Run(run), "2 2026-12-20T00:15:02Z 1 1200 3 3 か:2:1:900:1 ゛:1:2:300:1");
    run.lsRecord.liInput = INPUT_FLICK;
    const std::string line = History_Format_Run(run);
    EXPECT_EQ(line, "2 2026-12-20T00:15:02Z 1 1200 3 3 か:2:1:900:1 ゛:1:2:300:1 flick");
    History_Run back;
    ASSERT_TRUE(History_Parse_Run(line, back));
    EXPECT_EQ(back.lsRecord.liInput, INPUT_FLICK);
    EXPECT_EQ(History_Format_Run(back), line);
    // Lines without the word, of either version, are multi-tap's.
    for (const char* old : {"2 2026-12-20T00:15:02Z 1 900 2 2 か:2:2:900:1", "1 2026-12-20T00:15:02Z 1 900 2 2 か:2:2:900"}) {
        ASSERT_TRUE(History_Parse_Run(old, back)) << old;
        EXPECT_EQ(back.lsRecord.liInput, INPUT_TOGGLE) << old;
    }
    // The word ends the line, once, after a character.
    for (const char* bad : {"2 2026-12-20T00:15:02Z 1 900 2 2 flick か:2:2:900:1",
                            "2 2026-12-20T00:15:02Z 1 900 2 2 か:2:2:900:1 flick flick",
                            "2 2026-12-20T00:15:02Z 1 900 2 2 flick", "2 2026-12-20T00:15:02Z 1 900 2 2 か:2:2:900:1 toggle"}) {
        EXPECT_FALSE(History_Parse_Run(bad, back)) << bad;
    }
}

// ---------------------------------------------------------------------
// Whole practice runs by flick through Rumpo_Main.

struct Flick_Run_Test : Flick_Fixture {
    void SetUp() override {
        Flick_Fixture::SetUp();
        hooks = Practice_Hooks(&practice);
        Game_Attach_Hooks(&hooks);
    }
    Game_Hooks hooks = {};
};

// The gestures the tutor would give, from an empty line: the fewest.
std::vector<Console_Unit> Gestures_For(const std::string& word) {
    Edit_State state = {};
    std::vector<Console_Unit> units;
    for (int step = 0; step < 40; ++step) {
        Next_Gesture next = Next_Gesture_For(state, word.c_str());
        if (next.lsPress.liHint != PANEL_KEY) break;
        Edit_Move move = Edit_Gesture(Edit_Now(state), next.lsPress.lcKey, next.liGesture);
        state = move.lsAfter.lsState;
        // The rule's slot, not the game's: this state is a copy.
        giCursorSlot = move.lsAfter.liCursorSlot;
        units.push_back(Unit_Gesture(next.lsPress.lcKey, next.liGesture));
    }
    giCursorSlot = 0;
    units.push_back(Unit_Byte('\r'));
    return units;
}

TEST_F(Flick_Run_Test, ARunByFlickCountsGesturesCoachesThemAndIsRecordedAsFlick) {
    int questions = 0;
    int level = 0, question_no = 0;
    std::vector<fake::Notice> hints;
    Game_Run run = Play_Game("a", [&]() {
        for (const fake::Notice& n : fake::Take_Notices()) {
            if (n.kind == NOTICE_NEXT_PRESS) hints.push_back(n);
        }
        if (giLevel != level || giQuestionNo != question_no) {
            level = giLevel;
            question_no = giQuestionNo;
            if (++questions == 3) {
                fake::Type("\x1b", 500);
                return;
            }
            std::vector<Console_Unit> units = Gestures_For(Question_On_Screen());
            // The first word starts with a slip: a wrong flick, taken away.
            if (questions == 1) units.insert(units.begin(), {Unit_Gesture('9', GESTURE_DOWN), Unit_Byte('-')});
            fake::Type_Units(units, 1000);
        } else {
            fake::Type(" ", 300);
        }
    });
    EXPECT_EQ(run.status, 0);
    const History_Record& record = Practice_Run(practice);
    ASSERT_EQ(record.liQuestions, 2);
    EXPECT_EQ(record.liInput, INPUT_FLICK);
    // The slip's two gestures beyond the fewest.
    EXPECT_EQ(record.liPresses, record.liShortest + 2);
    // The comment's figures, under it, and the summary's say gestures.
    EXPECT_NE(run.output.find(std::string("\x1b[05;03H") + SJIS("フリック・タップ")), std::string::npos);
    EXPECT_EQ(run.output.find(SJIS("押した数")), std::string::npos);
    const std::string history = fake::Store_Bytes("history");
    EXPECT_NE(history.find(" flick\n"), std::string::npos) << history;
    // Every kana hint the tutor gave had its way to flick.
    int kana_hints = 0;
    for (const fake::Notice& n : hints) {
        if (n.key >= '0' && n.key <= '9') {
            ++kana_hints;
            EXPECT_GE(n.value, GESTURE_TAP);
            EXPECT_LE(n.value, GESTURE_DOWN);
        }
    }
    EXPECT_GT(kana_hints, 2);
    EXPECT_NE(run.output.find(SJIS("：")), std::string::npos);
}

// A kana mastered by multi-tap is not yet by flick: the drill of a flick
// run learns only from the history's flick runs.
TEST_F(Flick_Run_Test, SkillsComeFromTheRunsOfTheMethodOnly) {
    std::string lines;
    for (int i = 0; i < 8; ++i) lines += "2 2026-12-20T00:00:05Z 1 800 2 2 か:2:2:800:2\n";
    fake::Set_Store_Bytes("history", lines);
    Renew_Practice(INPUT_TOGGLE);
    const int ka = Skill_Index(SJIS("か"));
    ASSERT_GE(ka, 0);
    EXPECT_EQ(Practice_Drill(practice).lsSkills.ls[ka].liSeen, 16);
    Renew_Practice(INPUT_FLICK);
    EXPECT_EQ(Practice_Drill(practice).lsSkills.ls[ka].liSeen, 0);
    Renew_Practice(INPUT_FLICK);
    fake::Set_Store_Bytes("history", "2 2026-12-20T00:00:05Z 1 800 2 2 か:2:2:800:2 flick\n");
    EXPECT_EQ(Practice_Drill(practice).lsSkills.ls[ka].liSeen, 2);
}

// The method is a practice state's own: a state is multi-tap until told,
// any value but flick is multi-tap, and telling one state leaves another
// as it was. A question's fewest follow the state's method.
TEST(Practice_Input_Method, IsTheStatesOwn) {
    const struct {
        const char* name;
        bool told;
        int method;
        int expected;
    } kCases[] = {
        {"untold", false, 0, INPUT_TOGGLE},
        {"multi-tap", true, INPUT_TOGGLE, INPUT_TOGGLE},
        {"flick", true, INPUT_FLICK, INPUT_FLICK},
        {"a value of neither", true, 7, INPUT_TOGGLE},
        {"a negative value", true, -1, INPUT_TOGGLE},
    };
    Start_Fresh();  // the clock a question starts by
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Practice_State told, other;
        Practice_Set_Input(other, INPUT_FLICK);
        if (c.told) Practice_Set_Input(told, c.method);
        EXPECT_EQ(told.lsSetup.liInput, c.expected);
        EXPECT_EQ(other.lsSetup.liInput, INPUT_FLICK);
        EXPECT_EQ(Practice_State{}.lsSetup.liInput, INPUT_TOGGLE);
        // ひたち: four gestures by flick, more presses by multi-tap.
        Question_Cost cost;
        Run_Start_Question(cost, SJIS("ひたち"), told.lsSetup.liInput);
        int fewest[PRESSES_MAX_CHARS] = {};
        if (c.expected == INPUT_FLICK) {
            Shortest_Gestures(SJIS("ひたち"), fewest);
        } else {
            Shortest_Presses(SJIS("ひたち"), fewest);
        }
        EXPECT_EQ(std::vector<int>(cost.liShortest, cost.liShortest + 3), std::vector<int>(fewest, fewest + 3));
    }
    int gestures[PRESSES_MAX_CHARS] = {};
    int presses[PRESSES_MAX_CHARS] = {};
    EXPECT_NE(Shortest_Gestures(SJIS("ひたち"), gestures), Shortest_Presses(SJIS("ひたち"), presses))
        << "the methods' fewest must differ for the question to tell them apart";
}

}  // namespace
