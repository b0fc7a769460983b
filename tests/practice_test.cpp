// Practice in-process: the fewest presses of the questions, the presses and
// times charged to each character, the tutor's next press and its keypad,
// and whole practice runs over the fake console (no time limit, Esc to the
// summary, the summary's figures, the record in the history), with the
// plain game left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/sjis.h"
#include "game/editor.h"
#include "game/game_hooks.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/questions.h"
#include "console/cp932.h"
#include "practice/days.h"
#include "practice/history.h"
#include "practice/speed.h"
#include "practice/history_v2.h"
#include "practice/bank.h"
#include "practice/skills.h"
#include "practice/practice.h"
#include "practice/presses.h"
#include "practice/run.h"
#include "screens/keypad_panel.h"
#include "screens/summary.h"
#include "tests/fake_console.h"
#include "tests/fresh_practice.h"
#include "tests/game_driver.h"
#include "tests/game_texts.h"
#include "tests/kana_keys.h"
#include "tests/time_zone.h"

namespace {

// ---------------------------------------------------------------------
// The fewest presses, worked out by hand from the keypad's rows.

TEST(ShortestPresses, QuestionsWorkedOutByHand) {
    const struct {
        const char* question;
        std::vector<int> per_char;  // each character's share; the last holds Enter
    } kCases[] = {
        // ひ 6x2; た 4x1; ち on た's key: Right, 4x2; Enter.
        {SJIS("ひたち"), {2, 1, 3 + 1}},
        // へ 6x4; ゜ is the second press of '*'; ん 0x3.
        {SJIS("へ゜ん"), {4, 2, 3 + 1}},
        // か 2x1; ゛ the first press of '*'; む 7x3.
        {SJIS("か゛む"), {1, 1, 3 + 1}},
        // Two き with ん between: no Right.
        {SJIS("きんき"), {2, 3, 2 + 1}},
        // は 6x1; っ the sixth of the 4 row; と on the same key: Right, 4x5.
        {SJIS("はっと"), {1, 6, 1 + 5 + 1}},
        // Small ょ is the sixth of the 8 row; ー the fourth of the 0 row.
        {SJIS("りょーかい"), {2, 6, 4, 1, 2 + 1}},
        // ゅ fifth of the 8 row.
        {SJIS("しゅうまい"), {2, 5, 3, 1, 2 + 1}},
        // ゃ fourth of the 8 row; voiced は゛.
        {SJIS("りゃんはんしは゛りよ"), {2, 4, 3, 1, 3, 2, 1, 1, 2, 3 + 1}},
        // Small ぅ and ぁ: eighth and sixth of the 1 row.
        {SJIS("てゆぅかぁみたいなぁ"), {4, 2, 8, 1, 6, 2, 1, 2, 1, 6 + 1}},
        // さ さ: Right between; ゛ twice, after と and after そ.
        {SJIS("ささと゛うそ゛こちら"), {1, 1 + 1, 5, 1, 3, 5, 1, 5, 2, 1 + 1}},
        {SJIS("にわにはにわにわとり"), {2, 1, 2, 1, 2, 1, 2, 1, 5, 2 + 1}},
    };
    for (const auto& c : kCases) {
        int per_char[PRESSES_MAX_CHARS] = {};
        int total = Shortest_Presses(c.question, per_char);
        int expected_total = 0;
        for (int n : c.per_char) expected_total += n;
        EXPECT_EQ(total, expected_total) << c.question;
        EXPECT_EQ(std::vector<int>(per_char, per_char + c.per_char.size()), c.per_char) << c.question;
    }
    EXPECT_EQ(Shortest_Presses(SJIS("ひたち")), 7);
    EXPECT_EQ(Shortest_Presses(SJIS("てゆぅかぁみたいなぁ")), 34);
}

TEST(ShortestPresses, NoQuestionHasNone) {
    EXPECT_EQ(Shortest_Presses(""), -1);
    EXPECT_EQ(Shortest_Presses("ab"), -1);                            // no kana
    EXPECT_EQ(Shortest_Presses((std::string(SJIS("ひた")) + "\x82").c_str()), -1);  // an odd byte
    EXPECT_EQ(Shortest_Presses(SJIS("あいうえおかきくけこさ")), -1);  // eleven
    EXPECT_EQ(Shortest_Presses(SJIS("ガ")), -1);                       // katakana
}

TEST(ShortestPresses, EveryQuestionOfTheBankCanBeTyped) {
    for (int level = 1; level <= 3; ++level) {
        for (int i = 0; i < QUESTION_COUNT; ++i) {
            EXPECT_GT(Shortest_Presses(Question_Text(level, i)), 0) << level << " " << i;
        }
    }
}

TEST(FirstDifference, CharacterByCharacter) {
    EXPECT_EQ(First_Difference(SJIS("ひたち"), SJIS("ひたち")), -1);
    EXPECT_EQ(First_Difference("", SJIS("ひたち")), 0);
    EXPECT_EQ(First_Difference(SJIS("ひた"), SJIS("ひたち")), 2);
    EXPECT_EQ(First_Difference(SJIS("ひちち"), SJIS("ひたち")), 1);
    EXPECT_EQ(First_Difference(SJIS("ひたちか"), SJIS("ひたち")), 3);
    // The same first byte: the second one decides.
    EXPECT_EQ(First_Difference(SJIS("ひ"), SJIS("は")), 0);
}

// ---------------------------------------------------------------------
// The editor driven key by key, as the loop drives it in practice.

struct Practice_Fixture : testing::Test {
    void SetUp() override {
        Start_Fresh();
        Fresh();
        state = Edit_State{};
    }
    void TearDown() override { fresh.reset(); }

    // A new practice state with its hooks attached, as the program's next
    // start would have: the one before is dropped first, hooks and all.
    void Fresh() {
        fresh.reset();
        fresh = std::make_unique<Fresh_Practice>();
    }
    Practice_State& practice() { return fresh->state; }

    void Question(int level, int index) {
        giLevel = level;
        giQuestionIndex = index;
    }

    Edit_State state;
    std::unique_ptr<Fresh_Practice> fresh;
};

using TutorTest = Practice_Fixture;

TEST_F(TutorTest, NextPressForEachStateOfTheLine) {
    const char* kHitachi = SJIS("ひたち");  // level 1, index 0
    const struct {
        const char* question;
        const char* keys;
        int hint;
        char key;
        int count;
        int at;  // the character it is for, -1 for none
    } kCases[] = {
        {kHitachi, "", PANEL_KEY, '6', 2, 0},
        {kHitachi, "6", PANEL_AGAIN, '6', 1, 0},
        // ふ is press 3 of '6' where ひ goes: '-' and 6 twice (three
        // presses) beat going round the row to press 7 (four).
        {kHitachi, "666", PANEL_DELETE, '-', 1, 0},
        {kHitachi, "66", PANEL_KEY, '4', 1, 1},
        // ち is on た's key: Right first, then 4 twice.
        {kHitachi, "664", PANEL_SAME_KEY, 0, 0, 2},
        {kHitachi, "664M", PANEL_KEY, '4', 2, 2},
        {kHitachi, "664M44", PANEL_ENTER, 0, 0, -1},
        // Complete, with the cursor moved away: Enter all the same.
        {kHitachi, "664M44KK", PANEL_ENTER, 0, 0, -1},
        // か pending where ひ goes: its row never reaches ひ.
        {kHitachi, "2", PANEL_DELETE, '-', 1, 0},
        {kHitachi, "2-", PANEL_KEY, '6', 2, 0},
        // ち pending where た goes: Left commits it, and た typed on ひ goes
        // in between (three presses with Enter, where going round the row
        // to た and on takes nine).
        {kHitachi, "6644", PANEL_LEFT, 0, 0, 1},
        // ひち with the cursor on ひ: た typed there goes in between.
        {kHitachi, "6644K", PANEL_KEY, '4', 1, 1},
        // On the ち: back to ひ first, rather than deleting ち and typing
        // both again.
        {kHitachi, "6644KM", PANEL_LEFT, 0, 0, 1},
        {kHitachi, "6644KM-", PANEL_KEY, '4', 1, 1},
        // After Left on ひ, a kana key inserts after it: where た goes.
        {kHitachi, "66K", PANEL_KEY, '4', 1, 1},
        // ひたさ judged wrong, the cursor on さ: delete it; then ち goes
        // there, a new run of 4 without a Right.
        {kHitachi, "6643\r", PANEL_DELETE, '-', 1, 2},
        {kHitachi, "6643\r-", PANEL_KEY, '4', 2, 2},
        // The empty line judged wrong lets one Right move; then, with the
        // line still empty, the arrows do nothing: た typed there, and ひ
        // put before it after a Left (eight presses, one fewer than Enter,
        // judged wrong again, and Left first). After that Enter, Left.
        {kHitachi, "\rM", PANEL_KEY, '4', 1, 1},
        {kHitachi, "\rM\r", PANEL_LEFT, 0, 0, 0},
        // One character too many: delete it.
        {kHitachi, "664M44M1", PANEL_DELETE, '-', 1, -1},
        // あい judged wrong for あたい (the cursor stays on い): back to あ,
        // and た typed there goes in between.
        {SJIS("あたい"), "1M11\r", PANEL_LEFT, 0, 0, 1},
        {SJIS("あたい"), "1M11\r-", PANEL_KEY, '4', 1, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.keys);
        Start_Fresh();
        state = Edit_State{};
        Question(1, std::string(c.question) == kHitachi ? 0 : 6);
        ASSERT_STREQ(Question_Text(giLevel, giQuestionIndex), c.question);
        Type_Into_Editor(state, c.keys);
        Next_Press next = Next_Press_For(state, c.question);
        EXPECT_EQ(next.liHint, c.hint);
        if (c.hint == PANEL_KEY || c.hint == PANEL_AGAIN) {
            EXPECT_EQ(next.lcKey, c.key);
            EXPECT_EQ(next.liCount, c.count);
        }
        EXPECT_EQ(next.liChar, c.at);
    }
}

// From random states of the editor, following the tutor's next press
// always reaches the judge's right answer: the tutor's rules are the
// editor's own rule (Edit_Rule), so they cannot drift
// apart unseen. Seeded, so a failure repeats.
TEST_F(TutorTest, FollowingTheTutorFromAnyStateReachesTheRightAnswer) {
    std::mt19937 random(20261220);
    const char kRandomKeys[] = "1234567890*KM-\r";
    for (int trial = 0; trial < 3000; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        fake::Start();
        Game_State_Reset();
        state = Edit_State{};
        Question(1 + static_cast<int>(random() % 3), static_cast<int>(random() % 10));
        const char* question = Question_Text(giLevel, giQuestionIndex);
        std::string walked;
        int prefix = static_cast<int>(random() % 16);
        for (int i = 0; i < prefix; ++i) {
            char key = kRandomKeys[random() % (sizeof kRandomKeys - 1)];
            char line[ANSWER_BYTES];
            Line_As_Judged(state, line);
            // A right Enter would end the question before the tutor has a say.
            if (key == '\r' && std::string(line) == question) continue;
            walked += key;
            Type_Into_Editor(state, std::string(1, key));
        }
        bool judged_right = false;
        for (int step = 0; step < 80 && !judged_right; ++step) {
            Next_Press next = Next_Press_For(state, question);
            std::string keys;
            switch (next.liHint) {
                case PANEL_KEY:
                case PANEL_AGAIN: keys.assign(static_cast<size_t>(next.liCount), next.lcKey); break;
                case PANEL_SAME_KEY:
                case PANEL_RIGHT: keys = "M"; break;
                case PANEL_LEFT: keys = "K"; break;
                case PANEL_DELETE: keys = "-"; break;
                case PANEL_ENTER_FIRST:
                case PANEL_ENTER_COMMIT: keys = "\r"; break;
                case PANEL_ENTER: {
                    fake::Type(" ");  // dismisses the comment
                    state.lcKey = KEY_ENTER;
                    int result = 0;
                    ASSERT_TRUE(Edit_Step(state, result)) << "after " << walked;
                    ASSERT_EQ(result, JUDGE_NEXT) << "after " << walked;
                    judged_right = true;
                    continue;
                }
            }
            ASSERT_FALSE(keys.empty()) << "hint " << next.liHint << " after " << walked;
            walked += keys;
            Type_Into_Editor(state, keys);
        }
        EXPECT_TRUE(judged_right) << "the tutor led nowhere after " << walked;
    }
}

// --keypad pc: the keys where a PC's numeric keypad has them, so that the
// lit key is where the finger finds it: / * - on top (the game's '*' and
// '-' on the pad's), 7 8 9, 4 5 6, 1 2 3, and 0 alone at the bottom left,
// on the row above the hint. Each key is lit in turn where it is drawn.
TEST_F(TutorTest, PcLayoutIsAPcsNumericKeypad) {
    const struct {
        const char* at;
        char key;
        const char* row;
    } kKeys[] = {
        {"03;50", '*', SJIS("゛゜")}, {"03;60", '-', SJIS("削除")},
        {"04;40", '7', SJIS("ま")}, {"04;50", '8', SJIS("や")}, {"04;60", '9', SJIS("ら")},
        {"05;40", '4', SJIS("た")}, {"05;50", '5', SJIS("な")}, {"05;60", '6', SJIS("は")},
        {"06;40", '1', SJIS("あ")}, {"06;50", '2', SJIS("か")}, {"06;60", '3', SJIS("さ")},
        {"07;40", '0', SJIS("わ")},
    };
    Keypad_Panel_Layout(true);
    for (const auto& lit : kKeys) {
        SCOPED_TRACE(std::string("lit ") + lit.key);
        if (lit.key == '-') {
            Keypad_Panel(PANEL_DELETE, 0, 0, nullptr);
        } else {
            Keypad_Panel(PANEL_KEY, lit.key, 1, SJIS("あ"));
        }
        std::string out = fake::Take_Output();
        for (const auto& k : kKeys) {
            std::string cell = std::string("\x1b[") + k.at + "H";
            cell += k.key == lit.key ? std::string("\x1b[1m\x1b[7m[") + k.key + " " + k.row + "]\x1b[m"
                                     : std::string(" ") + k.key + " " + k.row + " ";
            EXPECT_NE(out.find(cell), std::string::npos) << k.key;
        }
        // '/' types nothing, so it has no row and is never lit.
        EXPECT_NE(out.find("\x1b[03;40H / \x1b["), std::string::npos);
        // Nothing beside 0, and the hint where it is on the phone's.
        EXPECT_EQ(out.find("\x1b[07;50H"), std::string::npos);
        EXPECT_EQ(out.find("\x1b[07;60H"), std::string::npos);
        EXPECT_NE(out.find("\x1b[08;40H"), std::string::npos);
        EXPECT_EQ(out.find("\x1b[09;"), std::string::npos);
    }
    Keypad_Panel_Layout(false);
    // And back to the phone's.
    Keypad_Panel(PANEL_KEY, '1', 1, SJIS("あ"));
    std::string out = fake::Take_Output();
    EXPECT_NE(out.find(std::string("\x1b[03;40H\x1b[1m\x1b[7m[1 ") + SJIS("あ") + "]"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[07;40H"), std::string::npos);
}

// An Enter the tutor asks for on the way says what it is for: on a line
// that shows nothing, that the arrows move only after it; with a kana
// pending, that it commits that kana where it stands.
TEST_F(TutorTest, AnEnterOnTheWaySaysWhatItIsFor) {
    const struct {
        int hint;
        const char* words;
    } kCases[] = {
        {PANEL_ENTER_FIRST, SJIS("空の行は ← が効かない：先に Enter")},
        {PANEL_ENTER_COMMIT, SJIS("先に Enter：今の字をその場で確定")},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.hint);
        Keypad_Panel(c.hint, 0, 0, nullptr);
        EXPECT_NE(fake::Take_Output().find(std::string("\x1b[08;40H") + c.words), std::string::npos);
    }
}

// The keypad as drawn for the first press of ひたち: 6 lit, the others
// plain, and the hint with the kana and the count.
TEST_F(TutorTest, PanelLightsTheKeyOfTheNextPress) {
    Question(1, 0);
    Practice_Question_Start(practice(), state);
    std::string out = fake::Take_Output();
    // The phone's layout, three keys a row on rows 3 to 6, ten columns
    // apart from column 40.
    const struct {
        const char* at;
        char key;
        const char* row;
    } kKeys[] = {
        {"03;40", '1', SJIS("あ")}, {"03;50", '2', SJIS("か")}, {"03;60", '3', SJIS("さ")},
        {"04;40", '4', SJIS("た")}, {"04;50", '5', SJIS("な")}, {"04;60", '6', SJIS("は")},
        {"05;40", '7', SJIS("ま")}, {"05;50", '8', SJIS("や")}, {"05;60", '9', SJIS("ら")},
        {"06;40", '*', SJIS("゛゜")}, {"06;50", '0', SJIS("わ")}, {"06;60", '-', SJIS("削除")},
    };
    for (const auto& k : kKeys) {
        std::string cell = std::string("\x1b[") + k.at + "H";
        cell += k.key == '6' ? std::string("\x1b[1m\x1b[7m[6 ") + k.row + "]\x1b[m"
                             : std::string(" ") + k.key + " " + k.row + " ";
        EXPECT_NE(out.find(cell), std::string::npos) << k.key;
    }
    EXPECT_NE(out.find(std::string("\x1b[00;40H") + SJIS("練習モード　Esc で終わる")), std::string::npos);
    const std::string hint = SJIS("次の字 ひ：6 を 2回");
    EXPECT_NE(out.find("\x1b[08;40H" + hint + std::string(38 - hint.size(), ' ')), std::string::npos);
    // Drawn with the cursor display off, and the cursor back on its slot.
    EXPECT_EQ(out.rfind("\x1b[03;03H\x1b[>5l"), out.size() - 13);
    EXPECT_EQ(out.find("\x1b[>5h"), 0u);

    // After "664" the next press is Right: nothing lit but the hint says so.
    Type_Into_Editor(state, "664");
    fake::Take_Output();
    Practice_Show_Panel(practice(), state);
    out = fake::Take_Output();
    EXPECT_EQ(out.find("\x1b[1m"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[7m"), std::string::npos);
    EXPECT_NE(out.find(SJIS("次の字 ち：同じキーなので先に →")), std::string::npos);
    // '-' is lit when the next press deletes.
    Type_Into_Editor(state, "M3");
    fake::Take_Output();
    Practice_Show_Panel(practice(), state);
    out = fake::Take_Output();
    EXPECT_NE(out.find(std::string("\x1b[1m\x1b[7m[- ") + SJIS("削除") + "]"), std::string::npos);
}

// ひたち with slips and their corrections: a press that takes the line
// further is charged to the character it worked on, any other (a press too
// many, and every press that repairs it) to where the line is wrong after
// it, so that a slip's cost is the slipped character's. The n-th press
// comes 100 n ms after the one before; the pause before the first is
// reading, charged to no character.
TEST_F(TutorTest, PressesAndTimesChargedToCharactersOfAnAnswerWithCorrections) {
    Question(1, 0);
    Practice_Question_Start(practice(), state);
    const struct {
        char key;
        int charged_to;  // 0 ひ, 1 た, 2 ち
    } kPresses[] = {
        {'6', 0}, {'6', 0},
        {'6', 0},  // ひ pending, stepped on to ふ: ひ's slip, not た's
        {'-', 0},  // ふ dropped: the repair of ひ
        {'6', 0}, {'6', 0},
        {'4', 1},  // commits ひ
        {'4', 1},  // steps た on to ち: た's slip
        {'K', 1},  // ひち: commits the wrong ち, goes back
        {'M', 1}, {'-', 1},
        {'4', 1},  // た again
        {'M', 2},  // commits た: the Right ち needs
        {'4', 2}, {'4', 2},
        {'\r', 2},  // complete: Enter is the last character's
    };
    int64_t gap = 0;
    int64_t expected_ms[3] = {0, 0, 0};
    int64_t expected_presses[3] = {0, 0, 0};
    int64_t expected_repeats[3] = {0, 0, 0};
    char last_key = 0;
    for (const auto& p : kPresses) {
        gap += 100;
        fake::Set_Now_Ms(fake::Now_Ms() + gap);
        if (gap > 100) expected_ms[p.charged_to] += gap;
        if (p.key == last_key) expected_repeats[p.charged_to] += 1;
        last_key = p.key;
        expected_presses[p.charged_to] += 1;
        if (p.key == '\r') fake::Type(" ");  // dismisses the comment
        state.lcKey = p.key == '\r' ? 13 : p.key;
        Practice_Key(practice(), state);
        int result = 0;
        bool ended = Edit_Step(state, result);
        if (p.key == '\r') {
            EXPECT_TRUE(ended);
            EXPECT_EQ(result, JUDGE_NEXT);
            EXPECT_FALSE(Practice_Question_End(practice(), result));
        }
    }
    // 16 presses against 7 in 13.6 s, on the comment screen under the
    // comment.
    EXPECT_NE(fake::Output().find(std::string("\x1b[05;03H") + SJIS("押した数 16（最短 7）　13.6秒")),
              std::string::npos);
    const History_Record& run = Practice_Run(practice());
    EXPECT_EQ(run.liQuestions, 1);
    EXPECT_EQ(run.liPresses, 16);
    EXPECT_EQ(run.liShortest, 7);
    EXPECT_EQ(run.ltMs, 13600);
    EXPECT_EQ(run.ltReadMs, 100);
    ASSERT_EQ(run.liKanaCount, 3);
    const char* kKana[3] = {SJIS("ひ"), SJIS("た"), SJIS("ち")};
    const int kShortest[3] = {2, 1, 4};
    const bool kSlipped[3] = {true, true, false};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(run.lsKana[i].lcKana, kKana[i]);
        EXPECT_EQ(run.lsKana[i].liPresses, expected_presses[i]);
        EXPECT_EQ(run.lsKana[i].liShortest, kShortest[i]);
        EXPECT_EQ(run.lsKana[i].ltMs, expected_ms[i]);
        EXPECT_EQ(run.lsKana[i].liSlips, kSlipped[i] ? 1 : 0);
        EXPECT_EQ(run.lsKana[i].liTimed, expected_presses[i] - (i == 0 ? 1 : 0));
        EXPECT_EQ(run.lsKana[i].liRepeats, expected_repeats[i]);
    }
    EXPECT_EQ(expected_presses[0], 6);
    EXPECT_EQ(expected_presses[1], 6);
    EXPECT_EQ(expected_presses[2], 4);
}

// One slip of each kind, typed into あい (1, Right, 1 1, Enter at the
// fewest): its extra presses and the presses that repair it are the
// slipped character's, whichever character the tutor's next press was for
// when it came.
TEST_F(TutorTest, SlipsAndTheirRepairsAreChargedToTheCharacterThatSlipped) {
    const struct {
        const char* keys;
        std::vector<int> presses;  // あ, い
        std::vector<bool> slipped;
    } kCases[] = {
        {"1M11\r", {1, 4}, {false, false}},
        // あ stepped on to い, then round the row back to あ.
        {"1111111111" "1M11\r", {11, 4}, {true, false}},
        // い stepped on to う and back round the row: い's presses.
        {"1M111111111111\r", {1, 14}, {false, true}},
        // う for い, deleted and typed again.
        {"1M111-11\r", {1, 8}, {false, true}},
        // あう judged wrong: deleted and typed again.
        {"1M111\r-11\r", {1, 9}, {false, true}},
        // か for あ, then い typed before the slip was seen: all of it
        // goes to あ, which went wrong, until it is mended (Left, '-' '-'
        // and あ again); い's presses are those of its typing again.
        {"2M11K--1M11\r", {8, 4}, {true, false}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.keys);
        Question_Cost cost;
        Run_Start_Question(cost, SJIS("あい"), INPUT_TOGGLE);
        Edit_Point point = Edit_Now(Edit_State{});
        point.liCursorSlot = 0;
        for (const char* key = c.keys; *key != '\0'; ++key) {
            point.lsState.lcKey = *key == '\r' ? 13 : *key;
            giCursorSlot = point.liCursorSlot;
            fake::Set_Now_Ms(fake::Now_Ms() + 100);
            if (Run_Charge_Key(cost, point.lsState)) break;  // the right answer's Enter
            Edit_Move move = Edit_Rule(point, point.lsState.lcKey);
            point = move.liRule == EDIT_DID_ENTER ? Edit_Judged(move.lsAfter, JUDGE_WRONG) : move.lsAfter;
        }
        EXPECT_EQ(std::vector<int64_t>(cost.liPresses, cost.liPresses + 2),
                  std::vector<int64_t>(c.presses.begin(), c.presses.end()));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Run_Occurrence(cost, i).lbSlipped, c.slipped[static_cast<size_t>(i)]) << i;
        }
    }
}

// The pause before a question's first press, from its start (the comment's
// dismissal, after the first question), is reading: kept for the run and
// shown in its summary, never a character's. A character's time is that
// of its own presses, each from the press before.
TEST_F(TutorTest, ReadingTimeIsChargedToNoCharacter) {
    const struct {
        int64_t read_ms;
        int64_t gap_ms;
    } kCases[] = {{1000, 250}, {0, 250}, {3000, 100}, {250, 1000}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.read_ms) + " " + std::to_string(c.gap_ms));
        SetUp();
        Question(1, 0);  // ひたち: 6 6 4 Right 4 4 Enter
        Practice_Question_Start(practice(), state);
        const std::string keys = "664M44\r";
        for (size_t i = 0; i < keys.size(); ++i) {
            fake::Set_Now_Ms(fake::Now_Ms() + (i == 0 ? c.read_ms : c.gap_ms));
            if (keys[i] == '\r') fake::Type(" ");
            state.lcKey = keys[i] == '\r' ? 13 : keys[i];
            Practice_Key(practice(), state);
            int result = 0;
            Edit_Step(state, result);
        }
        const History_Record& run = Practice_Run(practice());
        EXPECT_EQ(run.ltReadMs, c.read_ms);
        EXPECT_EQ(run.ltMs, c.read_ms + 6 * c.gap_ms);
        ASSERT_EQ(run.liKanaCount, 3);
        // ひ: its second press alone is timed; た: one press; ち: Right,
        // 4 4 and Enter.
        EXPECT_EQ(run.lsKana[0].ltMs, c.gap_ms);
        EXPECT_EQ(run.lsKana[1].ltMs, c.gap_ms);
        EXPECT_EQ(run.lsKana[2].ltMs, 4 * c.gap_ms);
        EXPECT_EQ(run.lsKana[0].liTimed, 1);
        EXPECT_EQ(run.lsKana[0].liRepeats, 1);
        EXPECT_EQ(run.lsKana[2].liTimed, 4);
        EXPECT_EQ(run.lsKana[2].liRepeats, 1);  // the second 4
    }
}

// ---------------------------------------------------------------------
// Whole practice runs through Rumpo_Main.

size_t Keys_Pressed(const std::string& keys) {
    size_t n = 0;
    for (size_t i = 0; i < keys.size(); ++i, ++n) {
        if (keys.compare(i, 3, "\x1b[C") == 0) i += 2;
    }
    return n;
}


// A practice run with its history in the fake console's store.
struct Practice_Run_Test : Practice_Fixture {

    // Runs the game from the title ('a') with `player` called whenever it
    // waits with nothing typed. Returns Rumpo_Main's status, or -1 when the
    // script ran out.
    int Run(std::function<void()> player) {
        Game_Run run = Play_Game("a", std::move(player));
        output = run.output;
        return run.status;
    }

    std::string History() const { return fake::Store_Bytes("history"); }

    std::string output;
};

// A player that answers each question with the fewest presses after
// think_ms, with `extra` typed first on the first question, and presses
// Esc `think_ms` into question number `esc_at` (1-based; 0 for never).
struct Scripted_Player {
    int esc_at = 0;
    int64_t think_ms = 1500;
    // The time from a press to the next one; 0: every press at once after
    // think_ms.
    int64_t press_ms = 0;
    std::string extra;

    int questions_seen = 0;
    int level = 0, question_no = 0;
    size_t presses = 0;

    void operator()() {
        if (giLevel != level || giQuestionNo != question_no) {
            level = giLevel;
            question_no = giQuestionNo;
            ++questions_seen;
            if (questions_seen == esc_at) {
                fake::Type("\x1b", think_ms);
                return;
            }
            std::string keys = Keys_For_Answer(Question_On_Screen().c_str());
            if (questions_seen == 1) keys = extra + keys;
            presses += Keys_Pressed(keys);
            if (press_ms == 0) return fake::Type(keys, think_ms);
            for (size_t i = 0; i < keys.size(); ++i) {
                size_t n = keys.compare(i, 3, "\x1b[C") == 0 ? 3 : 1;
                fake::Type(keys.substr(i, n), i == 0 ? think_ms : press_ms);
                i += n - 1;
            }
        } else {
            fake::Type(" ", 300);  // a comment or the summary
        }
    }
};

TEST_F(Practice_Run_Test, EscAfterTwoAnswersShowsTheSummaryAndRecordsTheRun) {
    Scripted_Player player;
    player.esc_at = 3;
    // A wrong kana and its deletion before the first answer: two presses
    // charged to its first character.
    player.extra = "0-";
    int64_t start_ms = fake::Now_Ms();
    std::string first_question;
    int status = Run([&] {
        if (player.questions_seen == 0) first_question = Question_On_Screen();
        player();
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(player.questions_seen, 3);
    // Two answers of 1.5 s each; presses: the fewest of both and two more.
    size_t shortest = player.presses - 2;
    long long efficiency = static_cast<long long>(shortest * 100 / player.presses);
    const std::string summary = std::string("\x1b[2J\x1b[>5h\x1b[01;03H") + SJIS("練習の結果") +
                                "\x1b[03;03H" + SJIS("答えた問題　　2問") + "\x1b[04;03H" +
                                SJIS("合計時間　　　3.0秒") + "\x1b[05;03H" + SJIS("１問あたり　　1.5秒") +
                                // every answer typed at once after 1.5 s: all of it reading
                                SJIS("（うち読む時間 3.0秒）") + "\x1b[06;03H" + SJIS("効率　　　　　") + std::to_string(efficiency) +
                                SJIS("%（最短 ") + std::to_string(shortest) + SJIS("／押した数 ") +
                                std::to_string(player.presses) + SJIS("）");
    EXPECT_NE(output.find(summary), std::string::npos) << output.substr(output.rfind("\x1b[2J"));
    // The wrong kana and its deletion are the slip of the first question's
    // first character, which is one slip in its skills; the summary lists
    // the run's kana furthest from mastery first, each with its time a
    // press and its slips against the target.
    std::string first_kana = first_question.substr(0, 2);
    const Kana_Skill& slipped = Practice_Drill(practice()).lsSkills.ls[Skill_Index(first_kana.c_str())];
    EXPECT_NEAR(slipped.lfSlips, SKILL_WEIGHT, 1e-12);
    Summary_Figures figures = Practice_Summary_Figures(Practice_Run(practice()), Practice_Drill(practice()).lsSkills);
    ASSERT_GT(figures.liKanaCount, 0);
    for (int i = 0; i < figures.liKanaCount; ++i) {
        const Summary_Kana& k = figures.lsKana[i];
        char row[24];
        std::snprintf(row, sizeof row, "\x1b[%02d;05H", 9 + i);
        const bool first = std::string(k.lcKana) == first_kana;
        EXPECT_NE(output.find(row + std::string(k.lcKana) + SJIS("　1押し0.00秒（目標内）　ミス") +
                              (first ? SJIS("10%（目標内）") : SJIS("0%（目標内）"))),
                  std::string::npos)
            << i;
        if (i > 0) {
            EXPECT_FALSE(Skill_Weaker(Practice_Drill(practice()).lsSkills.ls[Skill_Index(k.lcKana)],
                                      Practice_Drill(practice()).lsSkills.ls[Skill_Index(figures.lsKana[i - 1].lcKana)],
                                      SKILL_TARGET_MS_DEFAULT));
        }
    }
    EXPECT_NE(output.find(SJIS("何かキーを押すと終わります")), std::string::npos);
    // Neither the time-up nor an ending.
    EXPECT_EQ(Count(output, texts::kTimeUp.sjis), 0u);
    EXPECT_FALSE(texts::Drawn(texts::kGameOver, output));

    std::string history = History();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back(), '\n');
    History_Run run;
    ASSERT_TRUE(History_Parse_Run(history.substr(0, history.size() - 1), run)) << history;
    const History_Record& r = run.lsRecord;
    EXPECT_EQ(r.liQuestions, 2);
    EXPECT_EQ(r.ltMs, 3000);
    EXPECT_EQ(r.liPresses, static_cast<int64_t>(player.presses));
    EXPECT_EQ(r.liShortest, static_cast<int64_t>(shortest));
    // Stamped with the fake clock at the end of the run.
    EXPECT_GT(r.ltWhen, start_ms / 1000);
    EXPECT_LE(r.ltWhen, fake::Now_Ms() / 1000);
}

TEST_F(Practice_Run_Test, EscBeforeAnyAnswerShowsANoneSummaryAndRecordsNothing) {
    Scripted_Player player;
    player.esc_at = 1;
    int status = Run(std::ref(player));
    EXPECT_EQ(status, 0);
    EXPECT_NE(output.find(std::string("\x1b[03;03H") + SJIS("答えた問題　　0問") + "\x1b[05;03H" +
                          SJIS("正解がないので記録しません")),
              std::string::npos);
    EXPECT_EQ(History(), "") << "nothing kept of an empty run";
    EXPECT_EQ(Practice_Report(practice(), 0), 0);
}

// Twenty-five seconds at a level-1 question: no time-up, and the answer is
// taken with the slow comment and its seconds.
TEST_F(Practice_Run_Test, NoTimeLimit) {
    Scripted_Player player;
    player.esc_at = 2;
    player.think_ms = 25000;
    int status = Run(std::ref(player));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Count(output, texts::kTimeUp.sjis), 0u);
    EXPECT_TRUE(texts::Drawn(texts::Timer(25), output));
    EXPECT_NE(output.find(texts::kSlowComment.sjis + "\x1b[05;03H" + SJIS("押した数 ")),
              std::string::npos);
    EXPECT_NE(output.find(SJIS("）　25.0秒")), std::string::npos);
}

// "最短記録" is the fewest presses' praise: within the game's 6 seconds
// it comes only for an answer that took no press more than the fewest;
// one that took more gets the other comment, however quick it was.
TEST_F(Practice_Run_Test, PraiseComesOnlyForTheFewestPresses) {
    const struct {
        const char* extra;  // typed before the fewest presses of the first answer
        int64_t think_ms;
        bool praised;
    } kCases[] = {
        {"", 1500, true},
        // Two presses more (a wrong kana and its deletion), still quick.
        {"0-", 1500, false},
        {"1-1-1-1-1-", 1500, false},
        // The game's threshold still holds: 6 s is within it, 7 s is not.
        {"", 6000, true},
        {"", 7000, false},
        {"0-", 7000, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.extra) + " " + std::to_string(c.think_ms));
        SetUp();
        Scripted_Player player;
        player.esc_at = 2;
        player.extra = c.extra;
        player.think_ms = c.think_ms;
        ASSERT_EQ(Run(std::ref(player)), 0);
        const std::string& shown = c.praised ? texts::kFastComment.sjis : texts::kSlowComment.sjis;
        const std::string& not_shown = c.praised ? texts::kSlowComment.sjis : texts::kFastComment.sjis;
        size_t presses = player.presses;
        size_t shortest = presses - std::string(c.extra).size();
        EXPECT_NE(output.find(shown + "\x1b[05;03H" + SJIS("押した数 ") + std::to_string(presses) +
                              SJIS("（最短 ") + std::to_string(shortest) + SJIS("）")),
                  std::string::npos);
        EXPECT_EQ(Count(output, not_shown), 0u);
    }
}

// The timer's count as last drawn in output: the two columns before
// "秒経過".
std::string Last_Timer(const std::string& output) {
    const std::string elapsed = SJIS("秒経過");
    size_t at = output.rfind(elapsed);
    if (at == std::string::npos || at < 2) return "";
    return output.substr(at - 2, 2 + elapsed.size());
}

// A question after a comment starts where the player dismissed it, in the
// middle of a second of the clock: its seconds still count from its own
// start, and read 0, not a blank, until a whole second is over.
TEST_F(Practice_Run_Test, SecondsReadZeroUntilAWholeSecondHasPassed) {
    const struct {
        int64_t at_ms;  // into the question
        int seconds;
    } kCases[] = {{0, 0}, {500, 0}, {990, 0}, {1000, 1}};
    Scripted_Player player;
    // The first question starts on a second, after the countdown; 950 ms
    // to answer and 300 to dismiss the comment start the second one 250 ms
    // into a second.
    player.think_ms = 950;
    int64_t start_ms = -1;
    std::map<int64_t, std::string> shown;  // the timer at each wait, by ms into the question
    fake::On_Wait([&] {
        if (start_ms >= 0) shown[fake::Now_Ms() - start_ms] = Last_Timer(fake::Output());
    });
    int status = Run([&] {
        if (giQuestionNo < 2) return player();
        if (start_ms >= 0) return fake::Type(" ", 300);  // the summary
        start_ms = fake::Now_Ms();
        // A key the game ignores wakes a pass at each time of the table.
        int64_t last_ms = 0;
        for (const auto& c : kCases) {
            if (c.at_ms > 0) fake::Type("x", c.at_ms - last_ms);
            last_ms = c.at_ms;
        }
        fake::Type("\x1b", 500);
    });
    EXPECT_EQ(status, 0);
    ASSERT_GE(start_ms, 0);
    EXPECT_NE(start_ms % 1000, 0) << "the question should start in the middle of a second";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.at_ms);
        ASSERT_EQ(shown.count(c.at_ms), 1u);
        EXPECT_EQ(shown[c.at_ms], " " + std::to_string(c.seconds) + SJIS("秒経過"));
    }
    // Nothing drawn in between says otherwise: no 1 before a whole second.
    for (const auto& [at_ms, timer] : shown) {
        if (at_ms < 1000) {
            EXPECT_EQ(timer, SJIS(" 0秒経過")) << at_ms;
        }
    }
}

TEST_F(Practice_Run_Test, ThirtiethAnswerEndsWithTheSummaryInsteadOfTheEnding) {
    Scripted_Player player;
    player.think_ms = 700;
    int status = Run(std::ref(player));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(player.questions_seen, 30);
    EXPECT_FALSE(texts::Drawn(texts::kAllClear, output));
    EXPECT_NE(output.find(SJIS("答えた問題　　30問")), std::string::npos);
    EXPECT_NE(output.find(SJIS("効率　　　　　100%")), std::string::npos);
    History_Run run;
    std::string history = History();
    ASSERT_TRUE(History_Parse_Run(history.substr(0, history.size() - 1), run)) << history;
    const History_Record& r = run.lsRecord;
    EXPECT_EQ(r.liQuestions, 30);
    EXPECT_EQ(r.ltMs, 30 * 700);
    EXPECT_EQ(r.liPresses, r.liShortest);
}

// Every question drawn in a run's output, in order, and the label each had.
std::vector<std::string> Questions_Drawn(const std::string& output, std::vector<std::string>* labels) {
    std::vector<std::string> questions;
    for (size_t at = output.find("\x1b[00;10H"); at != std::string::npos;
         at = output.find("\x1b[00;10H", at + 1)) {
        size_t from = at + 8;
        questions.push_back(output.substr(from, output.find('\x1b', from) - from));
        size_t label = output.rfind("\x1b[00;00H", at);
        if (labels != nullptr && label != std::string::npos) {
            labels->push_back(output.substr(label + 8, output.find('\x1b', label + 8) - label - 8));
        }
    }
    return questions;
}

bool Of_Rows(const std::string& text, int rows) {
    for (size_t i = 0; i < text.size(); i += 2) {
        int k = Skill_Index(text.c_str() + i);
        if (k < 0 || Skill_Row(k) >= rows) return false;
    }
    return !text.empty();
}

// A new player, too slow a press to master a kana in one run: thirty
// words of the bank made of the あ and か rows alone, none twice, each
// under 練習 in place of the level, and the focus named above the tutor.
TEST_F(Practice_Run_Test, NewPlayersRunAsksWordsOfTheFirstTwoRowsOnlyEachOnce) {
    Scripted_Player player;
    player.think_ms = 700;
    player.press_ms = 700;
    int status = Run(std::ref(player));
    EXPECT_EQ(status, 0);
    std::vector<std::string> labels;
    std::vector<std::string> questions = Questions_Drawn(output, &labels);
    ASSERT_EQ(questions.size(), 30u);
    std::set<std::string> distinct(questions.begin(), questions.end());
    EXPECT_EQ(distinct.size(), 30u) << "a word twice in the run";
    std::set<std::string> bank(Word_Bank().begin(), Word_Bank().end());
    for (size_t i = 0; i < questions.size(); ++i) {
        EXPECT_TRUE(Of_Rows(questions[i], 2)) << i;
        EXPECT_EQ(bank.count(questions[i]), 1u) << i;
        EXPECT_EQ(labels[i], SJIS("練習")) << i;
    }
    EXPECT_EQ(output.find(SJIS("レベル")), std::string::npos);
    EXPECT_NE(output.find(std::string("\x1b[02;40H") + SJIS("ねらい ")), std::string::npos);
    // The summary says what mastering takes and what the さ row waits for:
    // the kana that are not mastered yet (700 ms a press is too slow).
    EXPECT_NE(output.find(std::string("\x1b[14;03H") +
                          SJIS("習得の目安：5回以上、1押し0.50秒（同じキーの続き0.33秒）、ミス1割まで")),
              std::string::npos);
    int waiting[SKILL_KANA_COUNT];
    int count = Drill_Still_To_Master(Practice_Drill(practice()), waiting, SKILL_KANA_COUNT);
    ASSERT_GT(count, 0);
    std::string kana;
    for (int i = 0; i < count; ++i) {
        EXPECT_LT(Skill_Row(waiting[i]), 2);
        EXPECT_FALSE(Skill_Counts_Mastered(Practice_Drill(practice()).lsSkills.ls[waiting[i]]));
        if (i < 5) kana += Skill_Kana(waiting[i]);
    }
    if (count > 5) kana += SJIS("…");  // the first five named
    EXPECT_NE(output.find(std::string("\x1b[15;03H") + SJIS("次は さ の行：あと") + std::to_string(count) +
                          SJIS("字（") + kana + SJIS("）を習得すると入ります")),
              std::string::npos)
        << output.substr(output.rfind("\x1b[14;03H"));
}

// The comment screen of a right answer shows a word of the bank as it
// reads and as it is written, on the row between the comment and the
// figures; a word of the player's own list, even one the bank has too,
// shows the figures alone.
TEST_F(Practice_Run_Test, CommentScreenShowsABankWordAsItIsWritten) {
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "own words" : "bank");
        SetUp();
        if (own) Practice_Use_Words(practice(), {SJIS("こうか"), SJIS("かお"), SJIS("いえ")});
        Scripted_Player player;
        player.esc_at = 4;
        ASSERT_EQ(Run(std::ref(player)), 0);
        std::vector<size_t> drawn;
        for (size_t at = output.find("\x1b[00;10H"); at != std::string::npos; at = output.find("\x1b[00;10H", at + 1)) {
            drawn.push_back(at);
        }
        std::vector<std::string> questions = Questions_Drawn(output, nullptr);
        ASSERT_EQ(questions.size(), 4u);
        int shown_words = 0;
        for (size_t i = 0; i + 1 < questions.size(); ++i) {
            SCOPED_TRACE(i);
            std::string screen = output.substr(drawn[i], drawn[i + 1] - drawn[i]);
            size_t figures = screen.find(std::string("\x1b[05;03H") + SJIS("押した数 "));
            ASSERT_NE(figures, std::string::npos);
            size_t row = screen.find("\x1b[04;03H");
            auto in_bank = std::find(Word_Bank().begin(), Word_Bank().end(), questions[i]);
            ASSERT_NE(in_bank, Word_Bank().end());
            const std::string& shown = Word_Bank_Shown()[static_cast<size_t>(in_bank - Word_Bank().begin())];
            if (own || shown.empty()) {
                EXPECT_EQ(row, std::string::npos);
                continue;
            }
            ++shown_words;
            ASSERT_NE(row, std::string::npos);
            EXPECT_GT(row, figures);
            row += 8;
            EXPECT_EQ(screen.substr(row, screen.find('\x1b', row) - row), shown);
        }
        if (!own) {
            EXPECT_GT(shown_words, 0);
        }
    }
    // こうか（効果）, as the bank has it.
    auto kouka = std::find(Word_Bank().begin(), Word_Bank().end(), SJIS("こうか"));
    ASSERT_NE(kouka, Word_Bank().end());
    EXPECT_EQ(Word_Bank_Shown()[static_cast<size_t>(kouka - Word_Bank().begin())], SJIS("こうか（効果）"));
}

// A history in which the あ and か rows are mastered: the さ row is in play,
// and the questions aim at its kana, which are new.
TEST_F(Practice_Run_Test, MasteredFirstRowsInTheHistoryLetTheSaRowIn) {
    History_Run run = {};
    run.lsRecord.ltWhen = 1797724805;
    run.lsRecord.liQuestions = 10;
    for (const char* kana : {SJIS("あ"), SJIS("い"), SJIS("う"), SJIS("え"), SJIS("お"), SJIS("か"), SJIS("き"),
                             SJIS("く"), SJIS("け"), SJIS("こ")}) {
        for (int n = 0; n < 6; ++n) History_Add_Occurrence(run, kana, 2, 2, 500);
    }
    fake::Set_Store_Bytes("history", History_Format_Run(run) + "\n");
    Scripted_Player player;
    player.think_ms = 700;
    player.esc_at = 6;
    Run(std::ref(player));
    std::vector<std::string> questions = Questions_Drawn(output, nullptr);
    ASSERT_GE(questions.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(Of_Rows(questions[i], 3)) << i;
        EXPECT_FALSE(Of_Rows(questions[i], 2)) << i << ": no kana of the さ row";
    }    EXPECT_NE(output.find(std::string("\x1b[15;03H") + SJIS("次は た の行：")), std::string::npos);
}

// A player who reads each word for a second and then presses every 250 ms:
// the second is reading, from the question's start, and after the first
// question from the comment's dismissal; every character is at 250 ms a
// timed press, and the summary shows the reading apart.
TEST_F(Practice_Run_Test, ReadingBeforeTheFirstPressIsTheRunsAndNoCharacters) {
    Scripted_Player player;
    player.think_ms = 1000;
    player.press_ms = 250;
    player.esc_at = 4;
    ASSERT_EQ(Run(std::ref(player)), 0);
    std::string history = History();
    History_Run run;
    ASSERT_TRUE(History_Parse_Run(history.substr(0, history.size() - 1), run)) << history;
    const History_Record& r = run.lsRecord;
    EXPECT_EQ(r.liQuestions, 3);
    EXPECT_EQ(r.ltReadMs, 3000);
    for (int i = 0; i < r.liKanaCount; ++i) {
        EXPECT_EQ(r.lsKana[i].ltMs, 250 * r.lsKana[i].liTimed) << i;
    }
    EXPECT_EQ(r.ltMs, 3000 + 250 * (r.liPresses - 3));
    EXPECT_NE(output.find(SJIS("（うち読む時間 3.0秒）")), std::string::npos)
        << output.substr(output.rfind("\x1b[2J"));
}

// The player's target is the run's: kept in its line, said in the summary,
// and what the kana are mastered by: 250 ms a press is mastery at a
// target of 300 and not at one of 200.
TEST_F(Practice_Run_Test, TheTargetIsKeptWithTheRunAndMastersByIt) {
    const struct {
        int64_t target;
        const char* said;
        bool mastered;
    } kCases[] = {
        {200, SJIS("1押し0.20秒（同じキーの続き0.13秒）"), false},
        {300, SJIS("1押し0.30秒（同じキーの続き0.20秒）"), true},
        {1500, SJIS("1押し1.50秒（同じキーの続き1.00秒）"), true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.target);
        SetUp();
        Practice_Set_Target_Ms(practice(), c.target);
        Scripted_Player player;
        player.think_ms = 1000;
        player.press_ms = 250;
        ASSERT_EQ(Run(std::ref(player)), 0);
        std::string history = History();
        History_Run run;
        ASSERT_TRUE(History_Parse_Run(history.substr(0, history.size() - 1), run)) << history;
        EXPECT_EQ(run.lsRecord.liTargetMs, c.target);
        // The eighth field of the line, after the reading time.
        std::istringstream fields(history);
        std::vector<std::string> field(8);
        for (std::string& f : field) fields >> f;
        EXPECT_EQ(field[0], "3");
        EXPECT_EQ(field[7], std::to_string(c.target)) << history;
        EXPECT_NE(output.find(c.said), std::string::npos) << output.substr(output.rfind("\x1b[2J"));
        // Each kana of the summary says how far it is from the target, in
        // hundredths of a second.
        Summary_Figures figures = Practice_Summary_Figures(Practice_Run(practice()), Practice_Drill(practice()).lsSkills);
        ASSERT_GT(figures.liKanaCount, 0);
        for (int i = 0; i < figures.liKanaCount; ++i) {
            const Summary_Kana& k = figures.lsKana[i];
            char said[64];
            double over = (k.lfMsPerPress - static_cast<double>(c.target)) / 1000.0;
            std::snprintf(said, sizeof said, SJIS("1押し%.2f秒（あと%.2f秒）"), k.lfMsPerPress / 1000.0, over);
            std::string row = std::string(k.lcKana) + SJIS("　") +
                              (over >= 0.005 ? std::string(said) : std::string(SJIS("1押し")));
            EXPECT_NE(output.find(row), std::string::npos) << i << " " << k.lfMsPerPress;
            if (!c.mastered) {
                EXPECT_GE(over, 0.005) << "no kana is within a target of 200 at 250 ms a press";
            }
        }
        // The kana of the run with the most timed presses: its speed is
        // measured, not only its accuracy.
        const Skills& skills = Practice_Drill(practice()).lsSkills;
        int most = 0;
        for (int i = 1; i < SKILL_KANA_COUNT; ++i) {
            if (skills.ls[i].liTimedSeen > skills.ls[most].liTimedSeen) most = i;
        }
        const Kana_Skill& a = skills.ls[most];
        ASSERT_GE(a.liTimedSeen, SKILL_SEEN_MIN) << Skill_Kana(most);
        EXPECT_EQ(Skill_Counts_Mastered(a), c.mastered) << Skill_Kana(most) << " " << a.lfMsPerPress;
    }
}

// No dead first second in practice: from the answer's Enter through the
// comment to the next question's first press, only the player's own time.
TEST_F(Practice_Run_Test, AQuestionStartsAtOnceWithoutTheGamesPause) {
    Scripted_Player player;
    player.think_ms = 700;
    player.esc_at = 4;
    std::vector<int64_t> first_idle;
    int seen = 0;
    Run([&] {
        if (player.questions_seen != seen || first_idle.empty()) {
            if (giQuestionNo != static_cast<int>(first_idle.size())) first_idle.push_back(fake::Now_Ms());
            seen = player.questions_seen;
        }
        player();
    });
    ASSERT_GE(first_idle.size(), 3u);
    // 700 ms to answer, 300 ms to dismiss the comment, and nothing else.
    EXPECT_EQ(first_idle[2] - first_idle[1], 1000);
}

// A store that refuses the line: the run goes on to its summary, and the
// loss is told once the game is over.
TEST_F(Practice_Run_Test, HistoryThatCannotBeWrittenIsReportedAfterTheGame) {
    fake::Refuse_Store("cannot write the history: No space left on device");
    Scripted_Player player;
    player.esc_at = 2;
    int status = Run(std::ref(player));
    EXPECT_EQ(status, 0);
    EXPECT_NE(output.find(SJIS("答えた問題　　1問")), std::string::npos);
    testing::internal::CaptureStderr();
    int reported = Practice_Report(practice(), status);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(err, "rumpo: the practice run was not recorded: cannot write the history: No space left "
                   "on device\n");
}

// ---------------------------------------------------------------------
// The pending record: the run so far, for a run cut off to be recorded at
// the next start, once.

constexpr char kPending[] = "history.pending";

// A run's line as the history has it.
std::string Run_Line(int64_t when, int64_t ms) {
    History_Run run = {};
    run.lsRecord.ltWhen = when;
    run.lsRecord.liQuestions = 1;
    History_Add_Occurrence(run, SJIS("あ"), 2, 1, ms);
    History_Add_Occurrence(run, SJIS("か"), 1, 1, 400);
    return History_Format_Run(run);
}

History_Record Parsed(const std::string& line) {
    History_Run run;
    EXPECT_TRUE(History_Parse_Run(line, run)) << line;
    return run.lsRecord;
}

TEST_F(Practice_Run_Test, PendingRecordIsTheRunSoFarUntilItsEndMakesItOneLine) {
    Practice_Recover_Run(practice(), true);
    EXPECT_TRUE(fake::Holds(kPending));
    Scripted_Player player;
    player.esc_at = 4;
    std::vector<std::string> pending;  // at the start of each question
    std::vector<std::string> history;
    int status = Run([&] {
        int before = player.questions_seen;
        player();
        if (player.questions_seen != before) {
            pending.push_back(fake::Has_Store(kPending) ? fake::Store_Bytes(kPending) : "(none)");
            history.push_back(History());
        }
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(pending.size(), 4u);
    EXPECT_EQ(pending[0], "(none)") << "no record before the first answer";
    for (size_t answered = 1; answered < pending.size(); ++answered) {
        SCOPED_TRACE(answered);
        const std::string& p = pending[answered];
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.find('\n'), p.size() - 1) << "one line";
        EXPECT_EQ(Parsed(p.substr(0, p.size() - 1)).liQuestions, static_cast<int64_t>(answered));
        EXPECT_EQ(history[answered], "") << "the history only at the end";
    }
    // The end: one line, the run as the last record had it, and no record.
    std::string h = History();
    ASSERT_EQ(std::count(h.begin(), h.end(), '\n'), 1) << h;
    History_Record end = Parsed(h.substr(0, h.size() - 1));
    History_Record last = Parsed(pending[3].substr(0, pending[3].size() - 1));
    EXPECT_EQ(end.liQuestions, 3);
    EXPECT_EQ(end.ltMs, last.ltMs);
    EXPECT_EQ(end.liPresses, last.liPresses);
    EXPECT_FALSE(fake::Has_Store(kPending));
    EXPECT_EQ(Practice_Report(practice(), 0), 0);
}

// Cut off between adding its line and removing its record: the record is
// the very line the history got, and the next start adds no second one.
TEST_F(Practice_Run_Test, RunCutOffAfterItsLineWasAddedIsNotAddedAgain) {
    Practice_Recover_Run(practice(), true);
    fake::Refuse_Remove("killed");
    Scripted_Player player;
    player.esc_at = 3;
    player.think_ms = 2700;  // the end a second or more after the last answer
    EXPECT_EQ(Run(std::ref(player)), 0);
    const std::string h = History();
    ASSERT_EQ(std::count(h.begin(), h.end(), '\n'), 1) << h;
    EXPECT_EQ(fake::Store_Bytes(kPending), h);
    EXPECT_EQ(Parsed(h.substr(0, h.size() - 1)).liQuestions, 2);

    fake::Refuse_Remove("");
    Fresh();
    Practice_Recover_Run(practice(), true);
    EXPECT_EQ(History(), h);
    EXPECT_FALSE(fake::Has_Store(kPending));
}

// What the next start finds: a run cut off becomes its line, once; a record
// already in the history (its run's end cut off after the line), or no
// record at all, adds nothing; one that is no record goes without a line.
TEST_F(Practice_Run_Test, NextStartRecordsARunCutOffOnce) {
    const std::string a = Run_Line(1766190000, 900) + "\n";
    const std::string b = Run_Line(1766190100, 700) + "\n";
    const std::string p = Run_Line(1766190200, 800) + "\n";
    const struct {
        const char* what;
        std::string history;
        bool pending;
        std::string record;
        std::string after;
    } kCases[] = {
        {"a run cut off", a, true, p, a + p},
        {"a run cut off, the first", "", true, p, p},
        {"after a line cut short", a + "1 2026-12", true, p, a + "1 2026-12\n" + p},
        {"its line the history's last", a + p, true, p, a + p},
        {"its line with runs after it", p + b, true, p, p + b},
        {"no record", a, false, "", a},
        {"an empty record", a, true, "", a},
        {"a record cut short", a, true, p.substr(0, 30), a},
        {"a record of two lines", a, true, p + b, a},
        {"a record of no run", a, true, "hello\n", a},
        {"a record too long", a, true, std::string(HISTORY_LINE_MAX + 10, '1') + "\n", a},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Start_Fresh();
        Fresh();
        fake::Set_Store_Bytes("history", c.history);
        if (c.pending) fake::Set_Store_Bytes(kPending, c.record);
        Practice_Recover_Run(practice(), true);
        EXPECT_EQ(History(), c.after);
        EXPECT_FALSE(fake::Has_Store(kPending));
        EXPECT_EQ(Practice_Report(practice(), 0), 0);
        // Taken care of: a start after it finds nothing to do.
        Practice_Recover_Run(practice(), true);
        EXPECT_EQ(History(), c.after);
    }
}

// --stats records a run cut off as a practice run's start does, and with
// no record there holds nothing, which would make its place for it.
TEST_F(Practice_Run_Test, StatsHoldsTheRecordOnlyWhenThereIsOne) {
    Practice_Recover_Run(practice(), false);
    EXPECT_FALSE(fake::Holds(kPending));
    const std::string p = Run_Line(1766190200, 800) + "\n";
    fake::Set_Store_Bytes(kPending, p);
    Practice_Recover_Run(practice(), false);
    EXPECT_TRUE(fake::Holds(kPending));
    EXPECT_EQ(History(), p);
    EXPECT_FALSE(fake::Has_Store(kPending));
}

// Another program running keeps the record (a run in another terminal or
// tab, or the game beside the page's stats view): it is that run's, and
// neither recorded nor written over; this run's line comes at its end.
// So too when the record cannot be read: it stays for a later start.
TEST_F(Practice_Run_Test, RecordThatIsNotThisProgramsIsLeftAlone) {
    const std::string p = Run_Line(1766190200, 800) + "\n";
    for (bool held_elsewhere : {true, false}) {
        SCOPED_TRACE(held_elsewhere ? "held by another program" : "unreadable");
        Start_Fresh();
        Fresh();
        fake::Set_Store_Bytes(kPending, p);
        if (held_elsewhere) {
            fake::Held_Elsewhere(kPending);
        } else {
            fake::Refuse_Store("cannot read");
        }
        Practice_Recover_Run(practice(), true);
        fake::Refuse_Store("");
        EXPECT_EQ(History(), "");
        Scripted_Player player;
        player.esc_at = 3;
        EXPECT_EQ(Run(std::ref(player)), 0);
        EXPECT_EQ(fake::Store_Bytes(kPending), p);
        const std::string h = History();
        ASSERT_EQ(std::count(h.begin(), h.end(), '\n'), 1) << h;
        EXPECT_EQ(Parsed(h.substr(0, h.size() - 1)).liQuestions, 2);
    }
}

// A record that cannot be removed once its run is in the history: told, and
// the next start adds the run no second time.
TEST_F(Practice_Run_Test, RecordThatCannotBeRemovedIsToldAndNotAddedTwice) {
    const std::string p = Run_Line(1766190200, 800) + "\n";
    fake::Set_Store_Bytes(kPending, p);
    fake::Set_Store_Bytes("history", "");
    fake::Refuse_Remove("cannot remove it");
    Practice_Recover_Run(practice(), true);
    EXPECT_EQ(History(), p) << "the line is added";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Practice_Report(practice(), 0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rumpo: cannot remove it\n");
    EXPECT_EQ(fake::Store_Bytes(kPending), p);
    // The next start, with the store well again, adds it no second time.
    fake::Refuse_Remove("");
    Fresh();
    Practice_Recover_Run(practice(), true);
    EXPECT_EQ(History(), p);
    EXPECT_FALSE(fake::Has_Store(kPending));
}

// An answer counts from the moment it is judged right: while its comment
// shows, the pending record holds it already, so that a run killed, closed
// or reloaded on the comment screen keeps it; the comment's key adds
// nothing.
TEST_F(Practice_Run_Test, PendingRecordHoldsEachAnswerWhileItsCommentShows) {
    Practice_Recover_Run(practice(), true);
    Scripted_Player player;
    player.esc_at = 4;
    std::vector<int64_t> on_comment;  // questions in the record, on each comment
    EXPECT_EQ(Run([&] {
                  if (player.questions_seen > 0 && giLevel == player.level && giQuestionNo == player.question_no &&
                      player.questions_seen < player.esc_at) {
                      const std::string p = fake::Store_Bytes(kPending);
                      on_comment.push_back(p.empty() ? 0 : Parsed(p.substr(0, p.size() - 1)).liQuestions);
                      EXPECT_EQ(Practice_Run(practice()).liQuestions, static_cast<int64_t>(on_comment.size()));
                  }
                  player();
              }),
              0);
    EXPECT_EQ(on_comment, (std::vector<int64_t>{1, 2, 3}));
    const std::string h = History();
    ASSERT_EQ(std::count(h.begin(), h.end(), '\n'), 1) << h;
    EXPECT_EQ(Parsed(h.substr(0, h.size() - 1)).liQuestions, 3) << "each answer once";
}

// Two runs started in the same second (the game seeds rand() with it) ask
// different words: the drill's picks have a seed of the run's own.
TEST_F(Practice_Run_Test, RunsStartedInTheSameSecondAskDifferentWords) {
    std::vector<std::string> asked[2];
    for (auto& words : asked) {
        Start_Fresh();
        Fresh();
        practice().lsSetup.lbSeedEachRun = true;
        Scripted_Player player;
        player.esc_at = 8;
        player.think_ms = 700;
        Run(std::ref(player));
        words = Questions_Drawn(output, nullptr);
        ASSERT_EQ(words.size(), 8u);
    }
    EXPECT_NE(asked[0], asked[1]);
}

// Two players who give the same seed get the same words in the same order,
// whatever each one's history (a player whose first rows are mastered and
// a new one), and even in the same second as another run seeded its own;
// another seed draws others. Each run reseeds rand() as the program does,
// so that nothing but the seed can make the runs alike.
TEST_F(Practice_Run_Test, SameSeedDrawsTheSameWordsWhateverTheHistory) {
    History_Run mastered = {};
    mastered.lsRecord.ltWhen = 1797724805;
    mastered.lsRecord.liQuestions = 10;
    for (const char* kana : {SJIS("あ"), SJIS("い"), SJIS("う"), SJIS("え"), SJIS("お"), SJIS("か"), SJIS("き"),
                             SJIS("く"), SJIS("け"), SJIS("こ")}) {
        for (int n = 0; n < 6; ++n) History_Add_Occurrence(mastered, kana, 2, 2, 500);
    }
    const struct {
        uint32_t seed;
        bool history;
    } kRuns[] = {{12345, false}, {12345, true}, {4294967295u, false}};
    std::vector<std::string> asked[3];
    for (size_t r = 0; r < 3; ++r) {
        Start_Fresh();
        Fresh();
        practice().lsSetup.lbSeedEachRun = true;
        Practice_Use_Seed(practice(), kRuns[r].seed);
        if (kRuns[r].history) fake::Set_Store_Bytes("history", History_Format_Run(mastered) + "\n");
        Scripted_Player player;
        player.esc_at = 9;
        player.think_ms = 700;
        Run(std::ref(player));
        asked[r] = Questions_Drawn(output, nullptr);
        ASSERT_EQ(asked[r].size(), 9u) << r;
        uint32_t seed = 0;
        EXPECT_TRUE(Practice_Seed(practice(), seed));
        EXPECT_EQ(seed, kRuns[r].seed);
        // The summary's result line names the seed, for the other player.
        size_t line = output.find(std::string("\x1b[18;03H") + "RUMPO ");
        ASSERT_NE(line, std::string::npos) << r;
        std::string result = output.substr(line, output.find('\x1b', line + 1) - line);
        EXPECT_NE(result.find(SJIS(" 8問 ")), std::string::npos) << result;
        EXPECT_EQ(result.substr(result.size() - 6 - std::to_string(kRuns[r].seed).size()),
                  " seed " + std::to_string(kRuns[r].seed))
            << result;
    }
    EXPECT_EQ(asked[0], asked[1]) << "the history changed a seeded run's words";
    EXPECT_NE(asked[0], asked[2]);
    // A seeded run is not held to the first rows: the bank's words of every
    // row, so that a new player and an old one are asked the same.
    bool beyond_first_rows = false;
    for (const std::string& q : asked[0]) beyond_first_rows = beyond_first_rows || !Of_Rows(q, 2);
    EXPECT_TRUE(beyond_first_rows);
}

// The summary's day: the run's speed in kana a minute, what is left of
// today's goal (this run and today's earlier ones) and the streak, and the
// line to share; on the fake calendar, in UTC.
TEST_F(Practice_Run_Test, SummarySaysTheSpeedTodaysGoalAndTheStreak) {
    Set_Time_Zone("UTC0");
    auto Line = [](const char* when, int questions) {
        History_Run run = {};
        History_Parse_Run(std::string("2 ") + when + " " + std::to_string(questions) + " 3000 " +
                              std::to_string(2 * questions) + " " + std::to_string(2 * questions) + " か:" +
                              std::to_string(2 * questions) + ":" + std::to_string(2 * questions) + ":3000:" +
                              std::to_string(questions),
                          run);
        return History_Format_Run(run) + "\n";
    };
    const std::string two_days_before = Line("2026-12-18T12:00:00Z", 1) + Line("2026-12-19T23:59:59Z", 1);
    const struct {
        const char* name;
        std::string history;
        Daily_Goal goal;
        const char* today;  // row 16
        const char* streak_in_share;
    } kCases[] = {
        {"a new player, the default goal", "", DAILY_GOAL_DEFAULT, "今日の目標（10分）まであと10分　連続1日（最長1日）",
         " 連続1日"},
        {"a goal of questions missed", two_days_before, {true, 3}, "今日の目標（3問）まであと1問　連続3日（最長3日）",
         " 連続3日"},
        {"met with a run earlier today", two_days_before + Line("2026-12-20T00:00:00Z", 1), {true, 3},
         "今日の目標（3問）達成　連続3日（最長3日）", " 連続3日"},
        {"a day missed", Line("2026-12-17T12:00:00Z", 1) + Line("2026-12-18T12:00:00Z", 1), {true, 2},
         "今日の目標（2問）達成　連続1日（最長2日）", " 連続1日"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Start_Fresh();
        Fresh();
        Practice_Set_Goal(practice(), c.goal);
        fake::Set_Store_Bytes("history", c.history);
        Scripted_Player player;
        player.esc_at = 3;
        Run(std::ref(player));
        EXPECT_NE(output.find(std::string("\x1b[16;03H") + Sjis_From_Utf8(c.today)), std::string::npos)
            << output.substr(output.rfind("\x1b[2J"));
        // Two answers of 1.5 s each: their kana in three seconds.
        History_Run run;
        const std::string h = History();
        ASSERT_FALSE(h.empty());
        size_t last = h.rfind('\n', h.size() - 2);
        last = last == std::string::npos ? 0 : last + 1;
        ASSERT_TRUE(History_Parse_Run(h.substr(last, h.size() - 1 - last), run)) << h;
        int64_t per_minute = Speed_Kana_Per_Minute(Speed_Kana(run.lsRecord), 3000);
        EXPECT_NE(output.find(std::string("\x1b[07;03H") + SJIS("速さ　　　　　") + std::to_string(per_minute) + SJIS("字/分（1字")),
                  std::string::npos);
        size_t share = output.find(std::string("\x1b[18;03H") + "RUMPO 2026-12-20 " + SJIS("2問 ") +
                                   std::to_string(per_minute) + SJIS("字/分 効率"));
        ASSERT_NE(share, std::string::npos);
        std::string line = output.substr(share, output.find('\x1b', share + 1) - share);
        const std::string streak = Sjis_From_Utf8(c.streak_in_share);
        ASSERT_GE(line.size(), streak.size());
        EXPECT_EQ(line.substr(line.size() - streak.size()), streak) << line;
    }
}

// A word answered with a slip goes into the box of missed words, comes back
// as the second question of the next run, and, answered well there, leaves
// the box: the run after asks it no more than any other. The summary
// counts it.
TEST_F(Practice_Run_Test, AWordAnsweredWithASlipComesBackInTheNextRunUntilAnsweredWell) {
    Scripted_Player player;
    player.esc_at = 3;
    player.think_ms = 700;
    player.extra = "0-";
    std::string first;
    Run([&] {
        if (player.questions_seen == 0) first = Question_On_Screen();
        player();
    });
    ASSERT_FALSE(first.empty());
    std::string box = fake::Store_Bytes("review-words");
    EXPECT_EQ(box, Utf8_From_Sjis(first.c_str()) + "\n") << "only the word with the slip";
    EXPECT_NE(output.find(std::string("\x1b[17;03H") + SJIS("復習　　　　　期限の来た字も苦手な単語もなし")),
              std::string::npos);
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const std::string history = History();
        Start_Fresh(fake::kDefaultStartMs + 3600000LL * run);
        fake::Set_Store_Bytes("history", history);
        fake::Set_Store_Bytes("review-words", box);
        Fresh();
        Scripted_Player again;
        again.esc_at = 4;
        again.think_ms = 700;
        Run(std::ref(again));
        std::vector<std::string> asked = Questions_Drawn(output, nullptr);
        ASSERT_EQ(asked.size(), 4u);
        if (run == 2) {
            EXPECT_EQ(asked[1], first) << "the missed word comes back second";
            EXPECT_NE(output.find(std::string("\x1b[17;03H") + SJIS("復習　　　　　期限の字 0/0、苦手な単語 1/1")),
                      std::string::npos)
                << output.substr(output.rfind("\x1b[2J"));
            EXPECT_EQ(fake::Store_Bytes("review-words"), "") << "answered well, it left the box";
        } else {
            EXPECT_NE(output.find(std::string("\x1b[17;03H") + SJIS("復習　　　　　期限の来た字も苦手な単語もなし")),
                      std::string::npos);
        }
        box = fake::Store_Bytes("review-words");
    }
}

// Another program's record cannot be told from a run cut off while the
// lock that would say so cannot be had (NFS without its lock manager, a
// lock file that cannot be made): the record is neither added to the
// history (its run would add it again) nor written over (its run would
// lose it), and the player is told, by a run and by --stats alike.
TEST_F(Practice_Run_Test, RecordThatCannotBeLockedIsNeitherRecoveredNorKept) {
    const std::string p = Run_Line(1766190200, 800) + "\n";
    for (bool run_follows : {true, false}) {
        SCOPED_TRACE(run_follows ? "--practice" : "--stats");
        Start_Fresh();
        Fresh();
        fake::Set_Store_Bytes(kPending, p);
        fake::Refuse_Hold("cannot lock memory:history.pending.lock: No locks available");
        Practice_Recover_Run(practice(), run_follows);
        EXPECT_EQ(History(), "") << "not recovered";
        EXPECT_FALSE(fake::Holds(kPending));
        if (run_follows) {
            Scripted_Player player;
            player.esc_at = 3;
            EXPECT_EQ(Run(std::ref(player)), 0);
            const std::string h = History();
            ASSERT_EQ(std::count(h.begin(), h.end(), '\n'), 1) << h;
            EXPECT_EQ(Parsed(h.substr(0, h.size() - 1)).liQuestions, 2) << "this run's own line";
        }
        EXPECT_EQ(fake::Store_Bytes(kPending), p) << "not written over";
        testing::internal::CaptureStderr();
        EXPECT_EQ(Practice_Report(practice(), 0), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("rumpo: the record of a practice run still going cannot be locked, so none was ") +
                      (run_follows ? "recovered or kept" : "recovered") +
                      ": cannot lock memory:history.pending.lock: No locks available\n");
    }
}

// A record that cannot be read is told with its reason. What holds no run
// (a FIFO, a device) is removed and the run keeps its record there; what
// may hold one (another user's file) is left, and the run keeps none so as
// not to write over it.
TEST_F(Practice_Run_Test, RecordThatCannotBeReadIsToldAndOnlyNothingIsReplaced) {
    const struct {
        const char* what;
        bool holds_nothing;
        bool run_follows;
        bool kept;  // the run keeps its record
        int status;
        std::string told;
    } kCases[] = {
        {"a FIFO, by a run", true, true, true, 0,
         "rumpo: cannot read memory:history.pending: it is a FIFO, not a regular file; it held no practice run and "
         "was removed\n"},
        {"a FIFO, by --stats", true, false, false, 0,
         "rumpo: cannot read memory:history.pending: it is a FIFO, not a regular file; it held no practice run and "
         "was removed\n"},
        {"another user's file, by a run", false, true, false, 1,
         "rumpo: the record of a practice run cut off earlier cannot be read, and this run kept none so as not to "
         "write over it: refusing memory:history.pending: it belongs to uid 0\n"},
        {"another user's file, by --stats", false, false, false, 1,
         "rumpo: the record of a practice run cut off earlier cannot be read: refusing memory:history.pending: it "
         "belongs to uid 0\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Start_Fresh();
        Fresh();
        fake::Set_Store_Bytes(kPending, "");
        fake::Unreadable(kPending,
                         c.holds_nothing ? "cannot read memory:history.pending: it is a FIFO, not a regular file"
                                         : "refusing memory:history.pending: it belongs to uid 0",
                         c.holds_nothing);
        Practice_Recover_Run(practice(), c.run_follows);
        EXPECT_EQ(fake::Has_Store(kPending), !c.holds_nothing) << "removed only when it holds nothing";
        if (c.run_follows) {
            // On the comment of the first answer: the run's record, or none.
            Scripted_Player player;
            player.esc_at = 2;
            bool recorded = false;
            Run([&] {
                if (player.questions_seen == 1 && giQuestionNo == player.question_no) {
                    recorded = fake::Has_Store(kPending) && !fake::Store_Bytes(kPending).empty();
                }
                player();
            });
            EXPECT_EQ(recorded, c.kept);
            EXPECT_NE(History(), "") << "the run's own line at its end";
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(Practice_Report(practice(), 0), c.status);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
    }
}

// A record of a later rumpo (a format version above this one's) is that
// version's run: left in place for it, told, and not written over.
TEST_F(Practice_Run_Test, RecordOfALaterVersionIsLeftForIt) {
    const std::string later = "4 2026-12-20T00:15:02Z 1 900 2 2 か:2:2:900:1:7\n";
    for (bool run_follows : {true, false}) {
        SCOPED_TRACE(run_follows ? "--practice" : "--stats");
        Start_Fresh();
        Fresh();
        fake::Set_Store_Bytes(kPending, later);
        Practice_Recover_Run(practice(), run_follows);
        if (run_follows) {
            Scripted_Player player;
            player.esc_at = 2;
            EXPECT_EQ(Run(std::ref(player)), 0);
        }
        EXPECT_EQ(fake::Store_Bytes(kPending), later);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Practice_Report(practice(), 0), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("rumpo: the record of a practice run in memory:history.pending is of a later version "
                              "of rumpo and is left for it") +
                      (run_follows ? "; this run kept none" : "") + "\n");
    }
}

// A history that takes no line (locked by another program too long, a
// full disk) while the record can be written: the record holds the run's
// line, the player is told where it is kept, and the next start adds it.
TEST_F(Practice_Run_Test, RunTheHistoryRefusedIsKeptInItsRecordAndSaidSo) {
    Practice_Recover_Run(practice(), true);
    fake::Refuse_Append("cannot write memory:history: another program has kept it locked for more than a second");
    Scripted_Player player;
    player.esc_at = 3;
    EXPECT_EQ(Run(std::ref(player)), 0);
    EXPECT_EQ(History(), "");
    const std::string p = fake::Store_Bytes(kPending);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(Parsed(p.substr(0, p.size() - 1)).liQuestions, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Practice_Report(practice(), 0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rumpo: the practice run was not recorded: cannot write memory:history: another program has kept it "
              "locked for more than a second; the run is kept in memory:history.pending for the next start to add\n");
    fake::Refuse_Append("");
    Fresh();
    Practice_Recover_Run(practice(), true);
    EXPECT_EQ(History(), p);
    EXPECT_FALSE(fake::Has_Store(kPending));
}

// The plain game: Esc is a key like any other it ignores, and nothing of
// practice is drawn.
TEST(PlainGameTest, EscIsIgnoredLikeAnyOtherKey) {
    std::string outputs[2];
    for (int variant = 0; variant < 2; ++variant) {
        Game_Attach_Hooks(nullptr);
        Start_Fresh();
        int level = 0, question_no = 0;
        Game_Run run = Play_Game("a", [&] {
            if (giLevel != level || giQuestionNo != question_no) {
                level = giLevel;
                question_no = giQuestionNo;
                std::string keys = Keys_For_Answer(Question_On_Screen().c_str());
                if (question_no <= 2 && level == 1) {
                    // Mid-second, so that Escape's short wait for more
                    // bytes stays within it.
                    fake::Type(variant == 0 ? "\x1b" : "x", 1300);
                    fake::Type(keys, 1000);
                } else {
                    fake::Type(keys, 500);
                }
            } else {
                fake::Type(" ", 300);
            }
        });
        EXPECT_EQ(run.status, 0);
        outputs[variant] = run.output;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_TRUE(texts::Drawn(texts::kAllClear, outputs[0]));
    EXPECT_EQ(outputs[0].find(SJIS("練習")), std::string::npos);
    EXPECT_EQ(outputs[0].find(SJIS("押した数")), std::string::npos);
}

}  // namespace
