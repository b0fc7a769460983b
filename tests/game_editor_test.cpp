// The answer line editor: what each key sequence leaves in the line that is
// judged, in the editor's state and on the answer row of the screen, as a
// terminal (libvterm) draws the game's translated output.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "console/cp932.h"
#include "console/platform.h"
#include "console/screen.h"
#include "console/sjis.h"
#include "game/editor.h"
#include "game/game_state.h"
#include "game/kana_map.h"
#include "practice/practice.h"
#include "practice/presses.h"
#include "practice/repair.h"
#include "screens/keypad_panel.h"
#include "tests/fake_console.h"
#include "tests/game_driver.h"
#include "tests/game_screen.h"
#include "tests/game_texts.h"
#include "tests/vterm_screen.h"

namespace {

constexpr int kColumns = Game_Screen::kColumns;
constexpr int kRows = Game_Screen::kRows;

// One stretch of cells that a step wrote: the game's column and row of its
// first cell (Game_Screen::At the other way: libvterm's plus one) and the
// text written there, blanks included.
using Drawn = std::tuple<int, int, std::string>;

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Start_Fresh();
        // A question none of the typed lines matches, so every Enter is
        // judged wrong and the judged line stays in place to be looked at.
        giLevel = 3;
        state_ = Edit_State{};
        judged_.clear();
        draws_.clear();
        game_ = std::make_unique<Game_Screen>();
        ASSERT_TRUE(game_->Ready());
        screen_ = &game_->Screen();
        Move_Cursor(3, 3);  // where the game loop leaves the cursor
        game_->Draw(fake::Take_Output());
    }

    // What the terminal bytes of one step write, wherever they write it:
    // drawn on a blank screen of their own from the cursor's place, every
    // cell they touch is one that is no longer empty (a written blank
    // shows as a space, an untouched cell as nothing), whatever the real
    // screen held there before.
    std::vector<Drawn> Drawn_By(const std::string& terminal_bytes) const {
        vt::Vterm_Screen scratch(kColumns, kRows);
        vt::Position cursor = screen_->Cursor();
        scratch.Feed("\x1b[" + std::to_string(cursor.row + 1) + ";" + std::to_string(cursor.column + 1) + "H");
        scratch.Feed(terminal_bytes);
        std::vector<Drawn> drawn;
        for (int row = 0; row < kRows; ++row) {
            bool in_run = false;
            for (int column = 0; column < kColumns; ++column) {
                vt::Cell_Info cell = scratch.Cell(column, row);
                if (cell.continuation) continue;
                if (cell.chars.empty()) {
                    in_run = false;
                    continue;
                }
                if (!in_run) drawn.emplace_back(column + 1, row + 1, "");
                in_run = true;
                std::get<2>(drawn.back()) += cell.chars;
            }
        }
        return drawn;
    }

    // Types the keys into the editor and keeps the text of every line that
    // was judged and what each key drew. Every key must be one the editor
    // takes, and none may end the question.
    void Press(const std::string& keys) {
        std::vector<Console_Unit> units;
        for (char key : keys) units.push_back(Unit_Byte(static_cast<unsigned char>(key)));
        Type_Units(units, keys);
    }

    // The same with a touch keypad's gestures among the keys: a kana key
    // followed by one of c l u r d (centre, left, up, right, down) is that
    // gesture on it; any other character is a key press, as in Press.
    void Act(const std::string& actions) {
        std::vector<Console_Unit> units;
        for (size_t i = 0; i < actions.size(); ++i) {
            const char* gesture = i + 1 < actions.size() && Is_Kana_Key(actions[i])
                                      ? std::strchr("clurd", actions[i + 1])
                                      : nullptr;
            if (gesture != nullptr && *gesture != 0) {
                units.push_back(Unit_Gesture(actions[i], GESTURE_TAP + static_cast<int>(gesture - "clurd")));
                ++i;
            } else {
                units.push_back(Unit_Byte(static_cast<unsigned char>(actions[i])));
            }
        }
        Type_Units(units, actions);
    }

    void Type_Units(const std::vector<Console_Unit>& units, const std::string& what) {
        size_t steps = 0;
        Edit_Result typed = Type_Units_Into_Editor(state_, units, [&](char key, int result) {
            ++steps;
            if (result != -1) {
                EXPECT_EQ(result, JUDGE_WRONG);
                judged_.push_back(state_.lcAnswer);
            }
            last_step_ = fake::Take_Output();
            std::string terminal_bytes = game_->To_Terminal(last_step_);
            draws_.push_back(Drawn_By(terminal_bytes));
            screen_->Feed(terminal_bytes);
            // Between keys the terminal's cursor rests on the current slot.
            EXPECT_EQ(screen_->Cursor(), Game_Screen::At(3 + 2 * giCursorSlot, 3))
                << "after key " << int(key) << " of " << what << screen_->Dump();
        });
        EXPECT_FALSE(typed.ended);
        EXPECT_EQ(steps, units.size()) << what;
    }

    // The answer row as the terminal shows it, the game's columns 3..23, in
    // UTF-8 with trailing blanks dropped.
    std::string Row() const {
        const vt::Position first = Game_Screen::At(3, 3), last = Game_Screen::At(23, 3);
        return screen_->Row_Text(first.row, first.column, last.column);
    }

    Edit_State state_;
    std::unique_ptr<Game_Screen> game_;
    vt::Vterm_Screen* screen_ = nullptr;  // game_'s
    std::vector<std::string> judged_;
    std::vector<std::vector<Drawn>> draws_;  // one list for each key pressed
    std::string last_step_;                  // the game's bytes for the last key
};

struct Edit_Case {
    const char* keys;  // 'M' Right, 'K' Left, '\r' Enter
    std::vector<std::string> judged;
    int slot;
    int edit_state;
    const char* row;  // the answer row as the terminal shows it, from column 3
};

// The editor after a case's keys (or actions): what was judged, where the
// cursor is, the state and the row as the case says, and the invariants
// that tie the fields together.
void Expect_Editor(const Edit_Case& c, const std::vector<std::string>& judged, const Edit_State& state,
                   const std::string& row) {
    EXPECT_EQ(judged, c.judged);
    EXPECT_EQ(giCursorSlot, c.slot);
    EXPECT_EQ(state.liEditState, c.edit_state);
    EXPECT_EQ(row, c.row);
    if (c.edit_state != EDIT_TYPING) {
        EXPECT_EQ(state.liPressCount, 0);
    }
    EXPECT_EQ(state.lcPrevKey == 13, c.edit_state == EDIT_REJECTED);
    EXPECT_EQ(state.lcAnswer[20], 0);
    EXPECT_EQ(state.lcAnswer[21], 0);
}

TEST_F(EditorTest, KeySequences) {
    const Edit_Case kCases[] = {
        // Two kana of one key in a row need an arrow between them.
        {"664M44\r", {SJIS("ひたち")}, 2, EDIT_REJECTED, "ひたち"},
        {"6644\r", {SJIS("ひち")}, 1, EDIT_REJECTED, "ひち"},
        {"6666*000\r", {SJIS("へ゛ん")}, 2, EDIT_REJECTED, "へ゛ん"},
        // Enter first judges the empty line; a second Enter does nothing,
        // but after any other key Enter judges again.
        {"\r", {""}, 0, EDIT_REJECTED, ""},
        {"\r\r\r", {""}, 0, EDIT_REJECTED, ""},
        {"\rM\r", {"", ""}, 1, EDIT_REJECTED, ""},
        // After a rejected answer the next kana appends behind the cursor.
        {"122\r3\r", {SJIS("あき"), SJIS("あきさ")}, 2, EDIT_REJECTED, "あきさ"},
        // Insertion shows the duplicated character at once, under the new
        // kana; the next different kana replaces the duplicate.
        {"122\r3\rKK2", {SJIS("あき"), SJIS("あきさ")}, 1, EDIT_TYPING, "あかきさ"},
        {"122\r3\rKK2\r", {SJIS("あき"), SJIS("あきさ"), SJIS("あかきさ")}, 1, EDIT_REJECTED, "あかきさ"},
        {"122\r3\rKK23\r", {SJIS("あき"), SJIS("あきさ"), SJIS("あかささ")}, 2, EDIT_REJECTED, "あかささ"},
        // '-' removes the character under the cursor, and drops a pending
        // candidate without committing it.
        {"122\r3\rK-\r", {SJIS("あき"), SJIS("あきさ"), SJIS("あさ")}, 1, EDIT_REJECTED, "あさ"},
        {"12-\r", {SJIS("あ")}, 1, EDIT_REJECTED, "あ"},
        // Arrows commit; Right runs past the end of the text; Left at slot
        // 0 and Right at slot 9 commit without moving.
        {"2M", {}, 1, EDIT_MOVED, "か"},
        {"2MM\r", {SJIS("か")}, 2, EDIT_REJECTED, "か"},
        {"2K\r", {SJIS("か")}, 0, EDIT_REJECTED, "か"},
        {"1234567890M\r", {SJIS("あかさたなはまやらわ")}, 9, EDIT_REJECTED, "あかさたなはまやらわ"},
        {"MK", {}, 0, EDIT_MOVED, ""},
        // The tenth character: the first press of the following key is not
        // drawn but replaces it on commit; its second press is drawn.
        {"12345678901\r", {SJIS("あかさたなはまやらあ")}, 9, EDIT_REJECTED, "あかさたなはまやらわ"},
        {"123456789011", {}, 9, EDIT_TYPING, "あかさたなはまやらい"},
        // A full line refuses insertion: the kana replaces the one there.
        {"1234567890KKK5\r", {SJIS("あかさたなはなやらわ")}, 6, EDIT_REJECTED, "あかさたなはなやらわ"},
        // Kana beyond a gap are stored and drawn but not judged until '-'
        // closes the gap.
        {"\rM1\r", {"", ""}, 1, EDIT_REJECTED, "  あ"},
        {"1MM2\r", {SJIS("あ")}, 2, EDIT_REJECTED, "あ  か"},
        {"1MM2\rK-\r", {SJIS("あ"), SJIS("あか")}, 1, EDIT_REJECTED, "あか"},
    };
    for (const Edit_Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.keys)));
        SetUp();
        Press(c.keys);
        Expect_Editor(c, judged_, state_, Row());
    }
}

TEST_F(EditorTest, CandidatesAreDrawnAtTheCursorSlotAsTheyCycle) {
    // Each key draws its candidate on the slot and nothing else anywhere;
    // the arrow and the Enter draw nothing.
    Press("664M44\r");
    const std::vector<std::vector<Drawn>> kExpected = {
        {{3, 3, "は"}}, {{3, 3, "ひ"}}, {{5, 3, "た"}}, {}, {{7, 3, "た"}}, {{7, 3, "ち"}}, {},
    };
    EXPECT_EQ(draws_, kExpected);
}

TEST_F(EditorTest, RunOfOneKeyCountsPressesAndCyclesRoundItsRow) {
    const struct {
        const char* keys;
        char prev_key;
        int presses;
        const char* row;
    } kCases[] = {
        {"1", '1', 1, "あ"},
        {"111111", '1', 6, "ぁ"},
        {"11111111111", '1', 11, "あ"},
        {"00000", '0', 5, "わ"},
        {"6**", '*', 2, "は゜"},
        {"1M", 0, 0, "あ"},
        {"12-", 0, 0, "あ"},
        {"1\r", 13, 0, "あ"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        Press(c.keys);
        EXPECT_EQ(state_.lcPrevKey, c.prev_key);
        EXPECT_EQ(state_.liPressCount, c.presses);
        EXPECT_EQ(Row(), c.row);
    }
}

TEST_F(EditorTest, ShowCandidateSwitchesTheCursorOnFirstAndOffLast) {
    Press("6");
    EXPECT_EQ(last_step_, SJIS("\x1b[>5l\x1b[03;03H" "は" "\x1b[03;03H\x1b[>5h"));
    // The tenth character's follower: nothing drawn, slot back to 9.
    SetUp();
    Press("1234567890");
    Press("1");
    EXPECT_EQ(last_step_, "\x1b[>5l\x1b[>5h");
    EXPECT_EQ(giCursorSlot, 9);
}

TEST_F(EditorTest, DeleteRedrawsTheWholeRowOneColumnAtATime) {
    Press("122\r3\rK");
    Press("-");
    std::string expected;
    for (int column = 3; column <= 23; ++column) {
        expected += "\x1b[03;" + std::string(column < 10 ? "0" : "") + std::to_string(column) + "H ";
    }
    expected += SJIS("\x1b[03;03H" "あさ" "\x1b[03;05H");
    EXPECT_EQ(last_step_, expected);
}

TEST_F(EditorTest, ArrowsMoveTheCursorWithoutSwitchingItsDisplay) {
    Press("2M");
    EXPECT_EQ(last_step_, "\x1b[03;05H");
    Press("K");
    EXPECT_EQ(last_step_, "\x1b[03;03H");
    Press("K");  // slot 0: nothing to move
    EXPECT_EQ(last_step_, "");
}

TEST_F(EditorTest, KanaCommittedBeyondAGapIsStoredOutsideTheText) {
    Press("1MM2\r");
    EXPECT_STREQ(state_.lcAnswer, SJIS("あ"));
    EXPECT_EQ(std::string(state_.lcAnswer + 4, 2), SJIS("か"));
}

TEST_F(EditorTest, ARightAnswerEmptiesTheLineAndDrawsTheNextQuestion) {
    giLevel = 1;
    giQuestionIndex = 0;  // ひたち
    Press("664M44");
    Edit_Result typed = Type_Into_Editor(state_, "\r ");  // the space for the comment
    EXPECT_TRUE(typed.ended);
    EXPECT_EQ(typed.result, JUDGE_NEXT);
    EXPECT_EQ(std::string(state_.lcAnswer, sizeof state_.lcAnswer), std::string(22, '\0'));
    EXPECT_EQ(giCursorSlot, 0);
    EXPECT_EQ(state_.liEditState, EDIT_TYPING);
    EXPECT_EQ(state_.lcPrevKey, 0);
    EXPECT_EQ(state_.liPressCount, 0);
    EXPECT_EQ(state_.lcCandidate[0], 0);
    std::string out = fake::Take_Output();
    EXPECT_TRUE(texts::Drawn(texts::Question(1, giQuestionIndex), out)) << out;
}

}  // namespace

// ---------------------------------------------------------------------
// The rule, the drawing and the tutor: one step for all three. Before each
// key the practice tutor's next press is held against what the rule says
// that press does; the rule's move for the key (which must draw nothing and
// touch no global) is then held against what the game's step left in the
// editor and drew on the row.

struct Step_Check : EditorTest {
    // Shift_JIS kana as the row's cells read in UTF-8 (kana need no
    // padding, so the translator's bytes are the text itself).
    std::string Shown(const std::string& sjis) { return game_->To_Terminal(sjis); }

    static std::string Judged_Line(const Edit_Point& at) {
        return Edit_Rule(at, KEY_ENTER).lsAfter.lsState.lcAnswer;
    }

    static void Expect_Same(const Edit_Point& got, const Edit_Point& want) {
        EXPECT_EQ(std::string(got.lsState.lcAnswer, ANSWER_BYTES), std::string(want.lsState.lcAnswer, ANSWER_BYTES));
        EXPECT_EQ(std::string(got.lsState.lcCandidate, 3), std::string(want.lsState.lcCandidate, 3));
        EXPECT_EQ(got.lsState.lcKey, want.lsState.lcKey);
        EXPECT_EQ(got.lsState.lcPrevKey, want.lsState.lcPrevKey);
        EXPECT_EQ(got.lsState.liPressCount, want.lsState.liPressCount);
        EXPECT_EQ(got.lsState.liEditState, want.lsState.liEditState);
        EXPECT_EQ(got.liCursorSlot, want.liCursorSlot);
    }

    // Presses lcKey liCount times through the rule alone; each press must
    // meet the rule given (the first one first_rule, the others AGAIN).
    static Edit_Point Press_By_Rule(Edit_Point at, char key, int count, int first_rule) {
        for (int n = 0; n < count; ++n) {
            Edit_Move move = Edit_Rule(at, key);
            EXPECT_EQ(move.liRule, n == 0 ? first_rule : EDIT_DID_AGAIN) << "press " << n + 1;
            at = move.lsAfter;
        }
        return at;
    }

    // The tutor's next press does, by the rule, what it says it does.
    static void Expect_Hint_Holds(const Edit_Point& now, const Next_Press& next, const char* question) {
        SCOPED_TRACE("hint " + std::to_string(next.liHint));
        std::string line = Judged_Line(now);
        int diff = First_Difference(line.c_str(), question);
        std::string wanted = next.liChar >= 0 ? std::string(question + 2 * next.liChar, 2) : "";
        auto Moves = [&](char arrow) { return Edit_Rule(now, arrow).lbCursorMoved; };
        switch (next.liHint) {
            case PANEL_ENTER:
                EXPECT_EQ(line, question);
                break;
            case PANEL_KEY:
            case PANEL_AGAIN: {
                // The presses put the character's kana pending, and keep to
                // a shortest way to the answer.
                Edit_Point after = Press_By_Rule(now, next.lcKey, next.liCount,
                                                 next.liHint == PANEL_KEY ? EDIT_DID_KANA : EDIT_DID_AGAIN);
                EXPECT_EQ(std::string(after.lsState.lcCandidate, 2), wanted);
                EXPECT_EQ(Shortest_Presses_From(after, question), Shortest_Presses_From(now, question) - next.liCount);
                break;
            }
            case PANEL_SAME_KEY: {
                // The character's key would only step the run on.
                char key = 0;
                int presses = 0;
                ASSERT_TRUE(Key_For_Kana(wanted.c_str(), &key, &presses));
                EXPECT_EQ(Edit_Rule(now, key).liRule, EDIT_DID_AGAIN);
                EXPECT_TRUE(Moves(KEY_RIGHT));
                break;
            }
            case PANEL_RIGHT:
            case PANEL_LEFT: {
                char arrow = next.liHint == PANEL_RIGHT ? KEY_RIGHT : KEY_LEFT;
                Edit_Move move = Edit_Rule(now, arrow);
                EXPECT_TRUE(move.lbCursorMoved);
                EXPECT_EQ(move.lsAfter.liCursorSlot, now.liCursorSlot + (arrow == KEY_RIGHT ? 1 : -1));
                EXPECT_EQ(Shortest_Presses_From(move.lsAfter, question), Shortest_Presses_From(now, question) - 1);
                break;
            }
            case PANEL_DELETE: {
                // '-' takes away what the shortest way to the answer has
                // no use for.
                Edit_Move move = Edit_Rule(now, KEY_DELETE);
                EXPECT_EQ(move.liRule, EDIT_DID_DELETE);
                EXPECT_EQ(Shortest_Presses_From(move.lsAfter, question), Shortest_Presses_From(now, question) - 1);
                EXPECT_GE(now.liCursorSlot, diff);
                break;
            }
            case PANEL_ENTER_FIRST:
            case PANEL_ENTER_COMMIT: {
                // An Enter judged wrong on the way: on a line that shows
                // nothing, so that the arrows move again; on others it
                // commits the pending kana where it stands, and the hint
                // says so.
                if (next.liHint == PANEL_ENTER_FIRST) {
                    EXPECT_TRUE(line.empty());
                    EXPECT_FALSE(Moves(KEY_LEFT));
                    EXPECT_FALSE(Moves(KEY_RIGHT));
                } else {
                    EXPECT_NE(now.lsState.lcCandidate[0], 0);
                    Edit_Point committed = Edit_Judged(Edit_Rule(now, KEY_ENTER).lsAfter, JUDGE_WRONG);
                    EXPECT_EQ(std::string(committed.lsState.lcAnswer + 2 * now.liCursorSlot, 2),
                              std::string(now.lsState.lcCandidate, 2));
                    EXPECT_EQ(committed.liCursorSlot, now.liCursorSlot);
                }
                Edit_Move move = Edit_Rule(now, KEY_ENTER);
                EXPECT_EQ(move.liRule, EDIT_DID_ENTER);
                EXPECT_NE(line, question);
                EXPECT_EQ(Shortest_Presses_From(Edit_Judged(move.lsAfter, JUDGE_WRONG), question),
                          Shortest_Presses_From(now, question) - 1);
                break;
            }
            default:
                ADD_FAILURE() << "no such hint";
        }
    }

    // One key: the tutor's hint before it, the rule's move and the drawn
    // step after it.
    void Step(char key, const char* question) {
        SCOPED_TRACE("key " + std::to_string(int(key)));
        const Edit_Point now = Edit_Now(state_);
        Next_Press next = Next_Press_For(state_, question);
        hints_.insert(next.liHint);
        Expect_Hint_Holds(now, next, question);

        fake::Take_Output();
        const Edit_Move move = Edit_Rule(now, key);
        EXPECT_EQ(fake::Take_Output(), "") << "the rule drew";
        EXPECT_EQ(giCursorSlot, now.liCursorSlot) << "the rule moved the game's slot";

        size_t judged_before = judged_.size();
        Press(std::string(1, key));
        if (move.liRule == EDIT_DID_ENTER) {
            // Every line here is judged wrong (the fixture's question).
            ASSERT_EQ(judged_.size(), judged_before + 1);
            EXPECT_EQ(judged_.back(), move.lsAfter.lsState.lcAnswer);
            Expect_Same(Edit_Now(state_), Edit_Judged(move.lsAfter, JUDGE_WRONG));
            return;
        }
        EXPECT_EQ(judged_.size(), judged_before);
        Expect_Same(Edit_Now(state_), move.lsAfter);
        const Edit_State& after = move.lsAfter.lsState;
        bool redrawn = move.liRule == EDIT_DID_DELETE || move.lbLineOpened;
        if (redrawn) {
            // The row shows the line, and an inserted kana over the copy
            // of the character the opening made.
            std::string row = after.lcAnswer;
            if (move.lbLineOpened) row.replace(2 * move.liShownSlot, 2, after.lcCandidate, 2);
            EXPECT_EQ(Row(), Shown(row));
        }
        if ((move.liRule == EDIT_DID_AGAIN || move.liRule == EDIT_DID_KANA) && move.liShownSlot >= 0 &&
            move.liShownSlot < ANSWER_SLOTS) {
            vt::Position at = Game_Screen::At(3 + 2 * move.liShownSlot, 3);
            EXPECT_EQ(screen_->Cell(at.column, at.row).chars, Shown(after.lcCandidate));
        }
        if (!redrawn && move.liShownSlot < 0 && !move.lbCursorMoved) {
            EXPECT_EQ(last_step_, "") << "a move that shows nothing drew";
        }
    }

    std::set<int> hints_;  // the tutor's hints met on the way
};

TEST_F(Step_Check, TheRuleIsWhatTheRowShowsAndWhatTheTutorCounts) {
    const struct {
        const char* question;
        const char* keys;  // 'M' Right, 'K' Left, '\r' Enter
    } kCases[] = {
        // Straight, and with a Right between two kana of one key.
        {SJIS("ひたち"), "664M44"},
        // Right to た, after which 4 twice puts ち in after it.
        {SJIS("ひたち"), "664KK"},
        // Slips and their corrections: a wrong kana dropped, a wrong one
        // committed by Left and deleted, a run overshot round its row.
        {SJIS("ひたち"), "2-6644KM-4M44"},
        {SJIS("ひたち"), "6666666M4M44"},
        // Enter first, the arrows after an empty rejected line, then a
        // kana beyond a gap and the gap closed.
        {SJIS("ひたち"), "\rM\rK\rM1K-66"},
        // Rejected answers, insertion after Left, the duplicate replaced.
        {SJIS("あかきさ"), "122\r3\rKK23\r"},
        {SJIS("あさ"), "122\r3\rK-\r"},
        // The tenth character and its follower, not drawn; a full line
        // refuses insertion.
        {SJIS("あかさたなはまやらわ"), "12345678901KKK5\r"},
        {SJIS("へ゛ん"), "6666*000M\r"},
        // The arrows that do nothing on an empty line: for one character,
        // Enter first is as short as any way and the one taught.
        {SJIS("あ"), "\rM\r"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.keys)));
        SetUp();
        for (const char* k = c.keys; *k != 0; ++k) Step(*k, c.question);
        // And the tutor at the end of the sequence.
        Expect_Hint_Holds(Edit_Now(state_), Next_Press_For(state_, c.question), c.question);
    }
    // Every hint the tutor has was held against the rule.
    EXPECT_EQ(hints_, (std::set<int>{PANEL_KEY, PANEL_AGAIN, PANEL_SAME_KEY, PANEL_RIGHT, PANEL_LEFT,
                                     PANEL_DELETE, PANEL_ENTER, PANEL_ENTER_FIRST, PANEL_ENTER_COMMIT}));
}

// ---------------------------------------------------------------------
// Flick input: a touch keypad's gestures through the same rule.

namespace {

TEST(FlickKana, EachGestureOfEachKeyGivesItsKanaFromTheTable) {
    // Tap, left, up, right, down; "" where a gesture gives nothing.
    const struct {
        char key;
        const char* kana[5];
    } kCases[] = {
        {'1', {"あ", "い", "う", "え", "お"}}, {'2', {"か", "き", "く", "け", "こ"}},
        {'3', {"さ", "し", "す", "せ", "そ"}}, {'4', {"た", "ち", "つ", "て", "と"}},
        {'5', {"な", "に", "ぬ", "ね", "の"}}, {'6', {"は", "ひ", "ふ", "へ", "ほ"}},
        {'7', {"ま", "み", "む", "め", "も"}}, {'8', {"や", "", "ゆ", "", "よ"}},
        {'9', {"ら", "り", "る", "れ", "ろ"}}, {'0', {"わ", "を", "ん", "ー", ""}},
        {'*', {"", "", "", "", ""}},           {'-', {"", "", "", "", ""}},
    };
    for (const auto& c : kCases) {
        for (int g = GESTURE_TAP; g <= GESTURE_DOWN; ++g) {
            SCOPED_TRACE(std::string(1, c.key) + " gesture " + std::to_string(g));
            char kana[3] = {'x', 'x', 0};
            bool gives = Kana_For_Flick(c.key, g, kana);
            std::string want = c.kana[g - 1];
            EXPECT_EQ(gives, !want.empty());
            EXPECT_EQ(std::string(kana), want.empty() ? "xx" : Sjis_From_Utf8(want));
        }
    }
    char kana[3] = {'x', 'x', 0};
    EXPECT_FALSE(Kana_For_Flick('1', GESTURE_NONE, kana));
    EXPECT_FALSE(Kana_For_Flick('1', GESTURE_DOWN + 1, kana));
}

TEST(FlickKana, TheMarksKeyStepsAndPicksAKanasForms) {
    // The form now, then what a tap, a flick left (small), up (゛),
    // right and down (゜) make of it; "" for no change.
    const struct {
        const char* now;
        const char* tap;
        const char* left;
        const char* up;
        const char* right;
        const char* down;
    } kCases[] = {
        {"か", "か゛", "", "か゛", "", ""},   {"か゛", "か", "", "", "", ""},
        {"は", "は゛", "", "は゛", "", "は゜"}, {"は゛", "は゜", "", "", "", "は゜"},
        {"は゜", "は", "", "は゛", "", ""},   {"つ", "っ", "っ", "つ゛", "", ""},
        {"っ", "つ゛", "", "つ゛", "", ""},   {"つ゛", "つ", "っ", "", "", ""},
        {"う", "ぅ", "ぅ", "う゛", "", ""},   {"ぅ", "う゛", "", "う゛", "", ""},
        {"あ", "ぁ", "ぁ", "", "", ""},       {"ぁ", "あ", "", "", "", ""},
        {"や", "ゃ", "ゃ", "", "", ""},       {"ょ", "よ", "", "", "", ""},
        {"そ", "そ゛", "", "そ゛", "", ""},   {"ほ", "ほ゛", "", "ほ゛", "", "ほ゜"},
        {"な", "", "", "", "", ""},           {"ん", "", "", "", "", ""},
        {"ー", "", "", "", "", ""},           {"ぁ゛", "", "", "", "", ""},
        {"な゛", "", "", "", "", ""},
    };
    for (const auto& c : kCases) {
        const char* want[5] = {c.tap, c.left, c.up, c.right, c.down};
        std::string now = Sjis_From_Utf8(c.now);
        for (int g = GESTURE_TAP; g <= GESTURE_DOWN; ++g) {
            SCOPED_TRACE(std::string(c.now) + " gesture " + std::to_string(g));
            char form[5] = {'x', 0, 0, 0, 0};
            int chars = Marks_Form(now.c_str(), static_cast<int>(now.size() / 2), g, form);
            std::string wanted = Sjis_From_Utf8(want[g - 1]);
            EXPECT_EQ(chars, static_cast<int>(wanted.size() / 2));
            EXPECT_EQ(std::string(form), wanted.empty() ? "x" : wanted);
        }
    }
}

}  // namespace

TEST_F(EditorTest, FlicksAndTheMarksKey) {
    const Edit_Case kCases[] = {
        // One kana a gesture, each committed where it lands; one key twice
        // needs nothing between.
        {"1c2c3c\r", {SJIS("あかさ")}, 2, EDIT_REJECTED, "あかさ"},
        {"1c1l1u1r1d\r", {SJIS("あいうえお")}, 4, EDIT_REJECTED, "あいうえお"},
        {"2c2c\r", {SJIS("かか")}, 1, EDIT_REJECTED, "かか"},
        {"8c8u8d0c0l0u0r\r", {SJIS("やゆよわをんー")}, 6, EDIT_REJECTED, "やゆよわをんー"},
        {"1c2c", {}, 1, EDIT_TYPING, "あか"},
        // A gesture that gives no kana changes nothing.
        {"1c8l0d\r", {SJIS("あ")}, 0, EDIT_REJECTED, "あ"},
        // A pending press is committed first, and a press after a flick
        // starts a run of its own, its key's too.
        {"223c\r", {SJIS("きさ")}, 1, EDIT_REJECTED, "きさ"},
        {"2c22\r", {SJIS("かき")}, 1, EDIT_REJECTED, "かき"},
        // '-' takes away the kana just flicked, which the cursor is on.
        {"1c2c-\r", {SJIS("あ")}, 1, EDIT_REJECTED, "あ"},
        // Enter first, then a flick: it goes to slot 0.
        {"\r1c\r", {"", SJIS("あ")}, 0, EDIT_REJECTED, "あ"},
        // After a rejected answer the next flick appends.
        {"1c2c\r3c\r", {SJIS("あか"), SJIS("あかさ")}, 2, EDIT_REJECTED, "あかさ"},
        // Arrows: Right moves on from the flicked kana; Left and a flick
        // insert after the character under the cursor, and the next flick
        // replaces the one after it, as the next press does.
        {"1cM2c\r", {SJIS("あか")}, 1, EDIT_REJECTED, "あか"},
        {"1c2cK3c\r", {SJIS("あさか")}, 1, EDIT_REJECTED, "あさか"},
        {"1c2c3c\rKK4c\r", {SJIS("あかさ"), SJIS("あたかさ")}, 1, EDIT_REJECTED, "あたかさ"},
        {"1c2c3c\rKK4c5c\r", {SJIS("あかさ"), SJIS("あたなさ")}, 2, EDIT_REJECTED, "あたなさ"},
        // The eleventh kana replaces the tenth, and is drawn there.
        {"1c2c3c4c5c6c7c8c9c0c1c\r", {SJIS("あかさたなはまやらあ")}, 9, EDIT_REJECTED, "あかさたなはまやらあ"},
        // The marks key: a tap steps through the kana's forms, a sign
        // written after the kana; the cursor on the form's last character.
        {"6c*c\r", {SJIS("は゛")}, 1, EDIT_REJECTED, "は゛"},
        {"6c*c*c\r", {SJIS("は゜")}, 1, EDIT_REJECTED, "は゜"},
        {"6c*c*c*c\r", {SJIS("は")}, 0, EDIT_REJECTED, "は"},
        {"4u*c*c*c\r", {SJIS("つ")}, 0, EDIT_REJECTED, "つ"},
        {"4u*c*c\r", {SJIS("つ゛")}, 1, EDIT_REJECTED, "つ゛"},
        {"8c*c1c\r", {SJIS("ゃあ")}, 1, EDIT_REJECTED, "ゃあ"},
        // A flick on it picks one form; a form the kana lacks, or one of a
        // kana with no other, changes nothing.
        {"6c*d\r", {SJIS("は゜")}, 1, EDIT_REJECTED, "は゜"},
        {"6c*u*d2c\r", {SJIS("は゜か")}, 2, EDIT_REJECTED, "は゜か"},
        {"4u*l\r", {SJIS("っ")}, 0, EDIT_REJECTED, "っ"},
        {"2c*d*r\r", {SJIS("か")}, 0, EDIT_REJECTED, "か"},
        {"5c*c\r", {SJIS("な")}, 0, EDIT_REJECTED, "な"},
        {"*c\r", {""}, 0, EDIT_REJECTED, ""},
        // It acts on a press's pending kana, committed first.
        {"6*c\r", {SJIS("は゛")}, 1, EDIT_REJECTED, "は゛"},
        {"66*u2\r", {SJIS("ひ゛か")}, 2, EDIT_REJECTED, "ひ゛か"},
        // In the middle of the line the rest moves for the sign; on a sign
        // it acts on the kana before it.
        {"2c3c\rK*c\r", {SJIS("かさ"), SJIS("か゛さ")}, 1, EDIT_REJECTED, "か゛さ"},
        {"2c*c3c\rK*c\r", {SJIS("か゛さ"), SJIS("かさ")}, 0, EDIT_REJECTED, "かさ"},
        {"2c*c3c\rKK*c\r", {SJIS("か゛さ"), SJIS("かさ")}, 0, EDIT_REJECTED, "かさ"},
        // A full line has no room for a sign.
        {"1c2c3c4c5c7c8c9c0c6c*c\r", {SJIS("あかさたなまやらわは")}, 9, EDIT_REJECTED, "あかさたなまやらわは"},
    };
    for (const Edit_Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.keys)));
        SetUp();
        Act(c.keys);
        Expect_Editor(c, judged_, state_, Row());
    }
}

TEST_F(EditorTest, AFlicksKanaIsDrawnWhereItLands) {
    Act("1c2c");
    const std::vector<std::vector<Drawn>> kExpected = {{{3, 3, "あ"}}, {{5, 3, "か"}}};
    EXPECT_EQ(draws_, kExpected);
    EXPECT_EQ(last_step_, SJIS("\x1b[>5l\x1b[03;05H" "か" "\x1b[03;05H\x1b[>5h"));
    EXPECT_EQ(state_.lcPrevKey, PREV_TYPED_WHOLE);
    EXPECT_EQ(state_.liGesture, GESTURE_TAP);
    // A key press after it is one again.
    Press("M");
    EXPECT_EQ(state_.liGesture, GESTURE_NONE);
}

TEST_F(Step_Check, GesturesAreTheRulesPureStepAsTheGameDrawsIt) {
    const char* kActions[] = {
        "1c2c3c\rKK4c5c-\r", "6*c*c*c*d2c*c\rK*uKK*l", "\r1cM8u0rK-", "1c2c3c4c5c6c7c8c9c0c1c*c\r",
    };
    for (const char* actions : kActions) {
        SCOPED_TRACE(actions);
        SetUp();
        for (size_t i = 0; actions[i] != 0; ++i) {
            const char* gesture = std::strchr("clurd", actions[i + 1]);
            if (!Is_Kana_Key(actions[i]) || actions[i + 1] == 0 || gesture == nullptr) {
                Press(std::string(1, actions[i]));
                continue;
            }
            const Edit_Point now = Edit_Now(state_);
            fake::Take_Output();
            Edit_Move move = Edit_Gesture(now, actions[i], GESTURE_TAP + static_cast<int>(gesture - "clurd"));
            EXPECT_EQ(fake::Take_Output(), "") << "the rule drew";
            EXPECT_EQ(giCursorSlot, now.liCursorSlot) << "the rule moved the game's slot";
            Act(std::string(actions + i, 2));
            ++i;
            Expect_Same(Edit_Now(state_), move.lsAfter);
            if (move.liRule == EDIT_DID_NOTHING) {
                EXPECT_EQ(last_step_, "");
                continue;
            }
            // The row shows the line as the rule left it, and the cursor
            // rests on the kana typed.
            EXPECT_EQ(Row(), Shown(move.lsAfter.lsState.lcAnswer));
            EXPECT_EQ(move.liShownSlot, move.lsAfter.liCursorSlot);
            EXPECT_TRUE(Same_Char(move.lsAfter.lsState.lcCandidate,
                                  move.lsAfter.lsState.lcAnswer + 2 * move.lsAfter.liCursorSlot));
        }
    }
}
