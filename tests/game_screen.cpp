/*
 * Feeds the width probe to the screen and hands the screen's reply back to the translator, which
 * then converts the game's bytes for drawing.
 */
#include "tests/game_screen.h"

#include <algorithm>
#include <cstdio>

#include "console/width_probe.h"

Game_Screen::Game_Screen() {
    if (!translator_.Open(OUTPUT_UTF8)) return;
    std::string probe;
    Width_Probe_Begin(translator_, probe);
    screen_.Feed(probe);
    int report_row = 0, report_column = 0;
    // Every early return leaves ready_ false.
    if (std::sscanf(screen_.Take_Replies().c_str(), "\x1b[%d;%dR", &report_row, &report_column) != 2) return;
    ready_ = Width_Probe_Reply(translator_, report_row, report_column);
}

vt::Position Game_Screen::At(int column, int row) {
    // Rows 0 and 1 both give 0; column 80 gives 79.
    return {std::max(column, 1) - 1, std::max(row, 1) - 1};
}

std::string Game_Screen::To_Terminal(const std::string& game_bytes) {
    std::string terminal_bytes;
    translator_.Translate(game_bytes.data(), game_bytes.size(), terminal_bytes);
    return terminal_bytes;
}
