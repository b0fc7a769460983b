// The answer line editor: what each key sequence leaves in the line that is
// judged, in the editor's state and on the answer row of the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/sjis.h"
#include "game/editor.h"
#include "game/game_state.h"
#include "tests/fake_console.h"

namespace {

// Just enough of a terminal to see the answer row: cursor positions as the
// game passes them (column, row), erase, and Shift_JIS two-byte characters
// taking two cells. Other sequences (cursor display, colours) are skipped.
class Cell_Screen {
public:
    struct Draw {
        int column, row;
        std::string text;
    };

    Cell_Screen() { Clear(); }

    void Clear() {
        for (auto& line : cells_) line.assign(kColumns, ' ');
    }

    void Feed(const std::string& bytes) {
        bool new_draw = true;
        for (size_t i = 0; i < bytes.size();) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
                std::string params = bytes.substr(i + 2, end - i - 2);
                char final = end < bytes.size() ? bytes[end] : 0;
                if (final == 'H') {
                    row_ = std::stoi(params.substr(0, 2));
                    column_ = std::stoi(params.substr(3, 2));
                } else if (final == 'J') {
                    Clear();
                    row_ = column_ = 0;
                }
                i = end + 1;
                new_draw = true;
                continue;
            }
            if (b == '\n') {
                ++row_;
                column_ = 0;
                ++i;
                new_draw = true;
                continue;
            }
            size_t width = ((b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc)) ? 2 : 1;
            if (new_draw) draws.push_back({column_, row_, ""});
            new_draw = false;
            for (size_t k = 0; k < width && i < bytes.size(); ++k, ++i) {
                draws.back().text += bytes[i];
                Put(bytes[i]);
            }
        }
    }

    // Cells first..last of a row, trailing blanks dropped.
    std::string Text(int row, int first, int last) const {
        std::string s = cells_[row].substr(first, last - first + 1);
        return s.erase(s.find_last_not_of(' ') + 1);
    }

    int column() const { return column_; }
    int row() const { return row_; }
    std::vector<Draw> draws;

private:
    static constexpr int kColumns = 82;
    static constexpr int kRows = 26;

    void Put(char c) {
        if (row_ >= 0 && row_ < kRows && column_ >= 0 && column_ < kColumns) cells_[row_][column_] = c;
        ++column_;
    }

    std::string cells_[kRows];
    int column_ = 0, row_ = 0;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Start();
        // A question none of the typed lines matches, so every Enter is
        // judged wrong and the judged line stays in place to be looked at.
        giLevel = 3;
        giQuestionNo = 1;
        giQuestionIndex = 0;
        giCursorSlot = 0;
        state_ = Edit_State{};
        screen_ = Cell_Screen();
        judged_.clear();
        Move_Cursor(3, 3);  // where the game loop leaves the cursor
        screen_.Feed(fake::Take_Output());
    }

    // Hands each key to the editor and keeps the text of every line that
    // was judged.
    void Press(const std::string& keys) {
        for (char key : keys) {
            int result = -1;
            state_.lcKey = key;
            bool ended = Edit_Step(state_, result);
            EXPECT_FALSE(ended);
            if (result != -1) {
                EXPECT_EQ(result, JUDGE_WRONG);
                judged_.push_back(state_.lcAnswer);
            }
            last_step_ = fake::Take_Output();
            screen_.Feed(last_step_);
            // Between keys the terminal's cursor rests on the current slot.
            EXPECT_EQ(screen_.row(), 3) << "after key " << int(key) << " of " << keys;
            EXPECT_EQ(screen_.column(), 3 + 2 * giCursorSlot) << "after key " << int(key) << " of " << keys;
        }
    }

    std::string Row() const { return screen_.Text(3, 3, 23); }

    Edit_State state_;
    Cell_Screen screen_;
    std::vector<std::string> judged_;
    std::string last_step_;
};

struct Edit_Case {
    const char* keys;  // 'M' Right, 'K' Left, '\r' Enter
    std::vector<std::string> judged;
    int slot;
    int edit_state;
    const char* row;  // the answer row as drawn, from column 3
};

TEST_F(EditorTest, KeySequences) {
    const Edit_Case kCases[] = {
        // Two kana of one key in a row need an arrow between them.
        {"664M44\r", {SJIS("ひたち")}, 2, EDIT_REJECTED, SJIS("ひたち")},
        {"6644\r", {SJIS("ひち")}, 1, EDIT_REJECTED, SJIS("ひち")},
        {"6666*000\r", {SJIS("へ゛ん")}, 2, EDIT_REJECTED, SJIS("へ゛ん")},
        // Enter first judges the empty line; a second Enter does nothing,
        // but after any other key Enter judges again.
        {"\r", {""}, 0, EDIT_REJECTED, ""},
        {"\r\r\r", {""}, 0, EDIT_REJECTED, ""},
        {"\rM\r", {"", ""}, 1, EDIT_REJECTED, ""},
        // After a rejected answer the next kana appends behind the cursor.
        {"122\r3\r", {SJIS("あき"), SJIS("あきさ")}, 2, EDIT_REJECTED, SJIS("あきさ")},
        // Insertion shows the duplicated character at once, under the new
        // kana; the next different kana replaces the duplicate.
        {"122\r3\rKK2", {SJIS("あき"), SJIS("あきさ")}, 1, EDIT_TYPING, SJIS("あかきさ")},
        {"122\r3\rKK2\r", {SJIS("あき"), SJIS("あきさ"), SJIS("あかきさ")}, 1, EDIT_REJECTED, SJIS("あかきさ")},
        {"122\r3\rKK23\r", {SJIS("あき"), SJIS("あきさ"), SJIS("あかささ")}, 2, EDIT_REJECTED, SJIS("あかささ")},
        // '-' removes the character under the cursor, and drops a pending
        // candidate without committing it.
        {"122\r3\rK-\r", {SJIS("あき"), SJIS("あきさ"), SJIS("あさ")}, 1, EDIT_REJECTED, SJIS("あさ")},
        {"12-\r", {SJIS("あ")}, 1, EDIT_REJECTED, SJIS("あ")},
        // Arrows commit; Right runs past the end of the text; Left at slot
        // 0 and Right at slot 9 commit without moving.
        {"2M", {}, 1, EDIT_MOVED, SJIS("か")},
        {"2MM\r", {SJIS("か")}, 2, EDIT_REJECTED, SJIS("か")},
        {"2K\r", {SJIS("か")}, 0, EDIT_REJECTED, SJIS("か")},
        {"1234567890M\r", {SJIS("あかさたなはまやらわ")}, 9, EDIT_REJECTED, SJIS("あかさたなはまやらわ")},
        {"MK", {}, 0, EDIT_MOVED, ""},
        // The tenth character: the first press of the following key is not
        // drawn but replaces it on commit; its second press is drawn.
        {"12345678901\r", {SJIS("あかさたなはまやらあ")}, 9, EDIT_REJECTED, SJIS("あかさたなはまやらわ")},
        {"123456789011", {}, 9, EDIT_TYPING, SJIS("あかさたなはまやらい")},
        // A full line refuses insertion: the kana replaces the one there.
        {"1234567890KKK5\r", {SJIS("あかさたなはなやらわ")}, 6, EDIT_REJECTED, SJIS("あかさたなはなやらわ")},
        // Kana beyond a gap are stored and drawn but not judged until '-'
        // closes the gap.
        {"\rM1\r", {"", ""}, 1, EDIT_REJECTED, SJIS("  あ")},
        {"1MM2\r", {SJIS("あ")}, 2, EDIT_REJECTED, SJIS("あ  か")},
        {"1MM2\rK-\r", {SJIS("あ"), SJIS("あか")}, 1, EDIT_REJECTED, SJIS("あか")},
    };
    for (const Edit_Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.keys)));
        SetUp();
        Press(c.keys);
        EXPECT_EQ(judged_, c.judged);
        EXPECT_EQ(giCursorSlot, c.slot);
        EXPECT_EQ(state_.liEditState, c.edit_state);
        EXPECT_EQ(Row(), c.row);
        // The invariants that tie the fields together.
        if (c.edit_state != EDIT_TYPING) {
            EXPECT_EQ(state_.liPressCount, 0);
        }
        EXPECT_EQ(state_.lcPrevKey == 13, c.edit_state == EDIT_REJECTED);
        EXPECT_EQ(state_.lcAnswer[20], 0);
        EXPECT_EQ(state_.lcAnswer[21], 0);
    }
}

TEST_F(EditorTest, CandidatesAreDrawnAtTheCursorSlotAsTheyCycle) {
    Press("664M44\r");
    std::vector<std::pair<int, std::string>> drawn;
    for (const auto& d : screen_.draws) drawn.push_back({d.column, d.text});
    const std::vector<std::pair<int, std::string>> kExpected = {
        {3, SJIS("は")}, {3, SJIS("ひ")}, {5, SJIS("た")}, {7, SJIS("た")}, {7, SJIS("ち")},
    };
    EXPECT_EQ(drawn, kExpected);
}

TEST_F(EditorTest, RunOfOneKeyCountsPressesAndCyclesRoundItsRow) {
    const struct {
        const char* keys;
        char prev_key;
        int presses;
        const char* row;
    } kCases[] = {
        {"1", '1', 1, SJIS("あ")},
        {"111111", '1', 6, SJIS("ぁ")},
        {"11111111111", '1', 11, SJIS("あ")},
        {"00000", '0', 5, SJIS("わ")},
        {"6**", '*', 2, SJIS("は゜")},
        {"1M", 0, 0, SJIS("あ")},
        {"12-", 0, 0, SJIS("あ")},
        {"1\r", 13, 0, SJIS("あ")},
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
    fake::Type(" ");      // for the comment
    Press("664M44");
    state_.lcKey = '\r';
    int result = -1;
    EXPECT_TRUE(Edit_Step(state_, result));
    EXPECT_EQ(result, JUDGE_NEXT);
    EXPECT_EQ(std::string(state_.lcAnswer, sizeof state_.lcAnswer), std::string(22, '\0'));
    EXPECT_EQ(giCursorSlot, 0);
    EXPECT_EQ(state_.liEditState, EDIT_TYPING);
    EXPECT_EQ(state_.lcPrevKey, 0);
    EXPECT_EQ(state_.liPressCount, 0);
    EXPECT_EQ(state_.lcCandidate[0], 0);
    std::string out = fake::Take_Output();
    EXPECT_NE(out.find(SJIS("\x1b[00;00H" "レベル1" "\x1b[00;10H")), std::string::npos) << out;
}

}  // namespace
