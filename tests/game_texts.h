// The game's texts as the player is to see them, written down once for the
// in-process tests, in the game's Shift_JIS: the title menu, the two rules
// pages, the countdown's digits, the level label and the question bank,
// the timer, the two comments, the time-up message and the two endings,
// each where it stands on the screen.
//
// game_texts_test holds this table against what the game draws, text by
// text and cell by cell on a terminal's screen; every other test looks for
// the texts here instead of keeping copies of the game's bytes, and leaves
// the rest of the byte stream (cursor switches, clears, moves) to the
// recorded games of golden_test.
//
// The tables are made when the program starts: read them in tests, not in
// another file's initialisers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace texts {

// A text's place: the game's (column, row) as Move_Cursor takes them, or
// kFlow for a text printed where the one before it ended, the first of a
// screen at the top left of the cleared screen.
constexpr int kFlow = -1;

struct Text {
    int column;
    int row;
    std::string sjis;
};

// The texts of one screen, in the order the game draws them.
using Screen = std::vector<Text>;

// The title menu: the name and the two choices.
extern const Screen kTitle;

// The rules: page 1, the keypad's rows in a box, ends in "次へ" without a
// newline; page 2, the limits and what to press.
extern const Screen kRulesPage1;
extern const Screen kRulesPage2;

// The terminal's palette numbers of the countdown's colours, each drawn
// bright (bold).
constexpr int kRed = 1;
constexpr int kYellow = 3;
constexpr int kBlue = 4;

// One of the countdown's big digits: fourteen lines from the top of a
// cleared screen, in its colour.
struct Digit {
    int colour;
    Screen lines;
};

// 3 in red, 2 in yellow, 1 in blue.
extern const Digit kCountdown[3];

// The question bank: [level - 1][index], three, five and ten characters.
constexpr int kLevels = 3;
constexpr int kQuestionsPerLevel = 10;
extern const std::string kBank[kLevels][kQuestionsPerLevel];

// The top row of a question: the level's label ("レベル1") at the left and
// the bank's entry at column 10.
Screen Question(int level, int index);

// The timer under the answer row: whole seconds in two columns, nothing
// for 0, then "秒経過".
Screen Timer(int seconds);

// The comments on a right answer, on a cleared screen: the praise for a
// quick one, the other for one in time.
extern const Text kFastComment;
extern const Text kSlowComment;

// Over the timer's row when the time is up.
extern const Text kTimeUp;

// The endings, each on a cleared screen.
extern const Screen kAllClear;
extern const Screen kGameOver;

// Whether bytes hold every text of the screen, byte for byte and in its
// order, from offset from on.
bool Drawn(const Screen& screen, const std::string& bytes, size_t from = 0);

// Where the first text of the screen stands in bytes from offset from on
// when all of them follow in order (Drawn), else npos; with end, where the
// last of them ends there.
size_t Find(const Screen& screen, const std::string& bytes, size_t from = 0, size_t* end = nullptr);

}  // namespace texts
