/*
 * Turns screen operations into escape sequences appended to the output stream; only the cursor
 * query also reads, taking the console's reply back through the keyboard input.
 */
#include "console/screen.h"

#include <cstdlib>

#include "console/keyboard.h"
#include "console/output.h"

void Move_Cursor(int column, int row) {
    if (column < 0 || column > 80 || row < 0 || row > 25) return;
    Out_Printf("\x1b[");
    // Division and remainder yield exactly two digits because the check above caps both values
    // below 100: row 5, column 80 becomes 05;80.
    Out_Char(static_cast<char>('0' + row / 10));
    Out_Char(static_cast<char>('0' + row % 10));
    Out_Char(';');
    Out_Char(static_cast<char>('0' + column / 10));
    Out_Char(static_cast<char>('0' + column % 10));
    Out_Char('H');
}

void Clear_Screen() {
    Out_Printf("\x1b[2J");
}

void Set_Color(int n) {
    // Indexed directly by the COLOR_ constants, so the order must follow their values: 3 picks ESC
    // [31m.
    static const char* const kColorSequences[] = {
        "\x1b[1m",   // 0 bold (bright)
        "\x1b[30m",  // 1 black
        "\x1b[34m",  // 2 blue
        "\x1b[31m",  // 3 red
        "\x1b[35m",  // 4 magenta
        "\x1b[32m",  // 5 green
        "\x1b[36m",  // 6 cyan
        "\x1b[33m",  // 7 yellow
        "\x1b[m",    // 8 all attributes off
    };
    if (n < COLOR_BRIGHT || n > COLOR_NORMAL) return;
    Out_Printf("%s", kColorSequences[n]);
}

void Set_Reverse() {
    Out_Printf("\x1b[7m");
}

void Cursor_Off() {
    Out_Printf("\x1b[>5h");
}

void Cursor_On() {
    Out_Printf("\x1b[>5l");
}

void Query_Cursor(int* column, int* row) {
    char lcReport[8];
    Out_Printf("\x1b[6n");
    // Announced before the first _getch, so the reply is already expected when the loop reads it.
    Keyboard_Expect_Report();
    for (char& lcByte : lcReport) lcByte = static_cast<char>(rumpo::_getch());
    // ESC [ r r ; c c R: cut the two numbers out where ';' and 'R' stood.
    lcReport[4] = '\0';
    // For ESC [12;40R the two terminators leave "12" at offset 2 and "40" at offset 5.
    lcReport[7] = '\0';
    *row = std::atoi(lcReport + 2);
    *column = std::atoi(lcReport + 5);
}

void Cursor_Up(int n) {
    Out_Printf("\x1b[%dA", n);
}

void Cursor_Home() {
    Out_Char('\x1e');
}
