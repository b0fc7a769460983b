// The game's output as a terminal draws it, in-process: the game's bytes go
// through the translator as the POSIX backend sends them to a UTF-8
// terminal, whose padding of ambiguous characters is set by the width probe
// that libvterm answers, into a libvterm screen of the PC-98 console's 80
// columns by 25 rows.
#pragma once

#include <string>

#include "console/translate.h"
#include "tests/vterm_screen.h"

class Game_Screen {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    // Runs the width probe against the screen; Ready tells whether it was
    // answered and taken.
    Game_Screen();
    Game_Screen(const Game_Screen&) = delete;
    Game_Screen& operator=(const Game_Screen&) = delete;

    bool Ready() const { return ready_; }

    // The game's (column, row), as it hands them to Move_Cursor, on the
    // screen. Move_Cursor writes them unchanged into ESC [ rr ; cc H, whose
    // cells count from 1 and where a 0 means 1: the game's column 0 and
    // column 1 are both the terminal's first column, and its column 3 is
    // the terminal's third (game/play_screen.h). libvterm counts cells from
    // 0, so the game's column 3 is libvterm's column 2, and the same for
    // rows.
    static vt::Position At(int column, int row);

    // The game's bytes as the terminal gets them.
    std::string To_Terminal(const std::string& game_bytes);

    // Draws the game's bytes, or bytes meant for the terminal itself.
    void Draw(const std::string& game_bytes) { screen_.Feed(To_Terminal(game_bytes)); }
    void Feed_Terminal(const std::string& terminal_bytes) { screen_.Feed(terminal_bytes); }

    vt::Vterm_Screen& Screen() { return screen_; }
    const vt::Vterm_Screen& Screen() const { return screen_; }

private:
    Output_Translator translator_;
    vt::Vterm_Screen screen_{kColumns, kRows};
    bool ready_ = false;
};
