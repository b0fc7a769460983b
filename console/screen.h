// Screen control: the fixed escape sequences of the game's console.
//
// Each operation appends its sequence to the output stream (console/output.h)
// exactly as the PC-98 console expects it; the terminal backend maps them onto
// the real terminal. Positions are (column, row) in every call.
//
// This is the console layer's whole API, kept whole: Query_Cursor,
// Cursor_Up and Cursor_Home (and the echo of _getche, console/keyboard.h)
// are called by no path of the game today, but belong to the console the
// game is written for, and are tested as such.
#pragma once

// ESC [ rr ; cc H: always eight bytes, row first, two digits each with no
// zero suppression. Writes nothing outside columns 0..80 and rows 0..25.
void Move_Cursor(int column, int row);

// ESC [2J. The console leaves the cursor at the top-left corner after it.
void Clear_Screen();

// Set_Color's numbers. A colour is chosen as the pair COLOR_BRIGHT, colour,
// and COLOR_NORMAL ends it.
constexpr int COLOR_BRIGHT = 0;  // bold on, the colour unchanged
constexpr int COLOR_BLACK = 1;
constexpr int COLOR_BLUE = 2;
constexpr int COLOR_RED = 3;
constexpr int COLOR_MAGENTA = 4;
constexpr int COLOR_GREEN = 5;
constexpr int COLOR_CYAN = 6;
constexpr int COLOR_YELLOW = 7;
constexpr int COLOR_NORMAL = 8;  // all attributes back to normal

// One attribute change, COLOR_BRIGHT..COLOR_NORMAL; nothing for any other
// number.
void Set_Color(int n);

// ESC [7m: reverse video on, until COLOR_NORMAL ends it, as the PC-98
// console has it too. Not one of the game's colours: the terminal swaps
// whatever foreground and background it has, so text marked this way reads
// on a light background as well as on a dark one, and no colour filter
// (--no-color) takes it away. The practice keypad's lit key is drawn so.
void Set_Reverse();

// ESC [>5h / ESC [>5l: the PC-98 cursor display switch.
void Cursor_Off();
void Cursor_On();

// ESC [6n, then the eight codes of the report ESC [ rr ; cc R read with
// _getch. Only two-digit rows and columns are understood.
void Query_Cursor(int* column, int* row);

// ESC [ n A.
void Cursor_Up(int n);

// The control byte 0x1E (cursor home on the PC-98 console).
void Cursor_Home();
