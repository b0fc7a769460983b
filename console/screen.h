// Screen control: the fixed escape sequences of the game's console.
//
// Each operation appends its sequence to the output stream (console/output.h)
// exactly as the PC-98 console expects it; the terminal backend maps them onto
// the real terminal. Positions are (column, row) in every call.
#pragma once

// ESC [ rr ; cc H: always eight bytes, row first, two digits each with no
// zero suppression. Writes nothing outside columns 0..80 and rows 0..25.
void Move_Cursor(int column, int row);

// ESC [2J. The console leaves the cursor at the top-left corner after it.
void Clear_Screen();

// One attribute change, 0..8 (bold, the seven colours, reset); nothing for
// any other number.
void Set_Color(int n);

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
