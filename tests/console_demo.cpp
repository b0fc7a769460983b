// A small program on the real terminal backend for the console's end-to-end
// tests: it draws Shift_JIS texts at known places the way the game does and
// shows every key code it reads.
//
//   console_demo        reads keys blocking with _getch (Ctrl+C is key 3)
//   console_demo clock  polls with _kbhit under a ticking clock, as the game
//                       does during play (Ctrl+C interrupts)
//
// Both end on 'q'. In the blocking mode 'p' also asks the terminal for the
// cursor position with Query_Cursor.
//
// Layout, as (column, row) given to Move_Cursor:
//   (1,1)   "console demo"
//   (10,3)  ひらがなA
//   (3,4)   せいか～い！|
//   (3,5)   1－2
//   (3,6)   ※a←b→c
//   (3,7)   a box of heavy rules three rows high with "ねこ" and "OK"
//           inside, each row followed by '#'
//   (1,10)  "keys N:" and the last key codes read, in decimal
//   (1,12)  "あか" bold red, then " ふつう" in the normal colour
//   (1,14)  "tick N" (clock mode): whole seconds since the start
//   (1,16)  "ready" once the keys are being read
//   (1,18)  "pos C R" after 'p': the position Query_Cursor got for (12,18)
#include <cstdio>
#include <cstring>
#include <ctime>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/backend.h"
#include "console/session.h"
#include "console/sjis.h"

namespace {

constexpr int kShownCodes = 12;
int giCodeCount = 0;
int giCodes[kShownCodes];

void Show_Key(int code) {
    giCodes[giCodeCount % kShownCodes] = code;
    ++giCodeCount;
    char lcLine[80];
    int n = std::snprintf(lcLine, sizeof lcLine, "keys %d:", giCodeCount);
    int first = giCodeCount > kShownCodes ? giCodeCount - kShownCodes : 0;
    for (int i = first; i < giCodeCount; ++i)
        n += std::snprintf(lcLine + n, sizeof lcLine - n, " %d", giCodes[i % kShownCodes]);
    Move_Cursor(1, 10);
    // Padded so that a shorter line covers the previous one.
    Out_Printf("%-70s", lcLine);
}

void Draw_Screen() {
    Clear_Screen();
    Move_Cursor(1, 1);
    Out_Printf("console demo");
    Move_Cursor(10, 3);
    Out_Printf("%s", SJIS("ひらがなA"));
    Move_Cursor(3, 4);
    Out_Printf("%s", SJIS("せいか～い！|"));
    Move_Cursor(3, 5);
    Out_Printf("%s", SJIS("1－2"));
    Move_Cursor(3, 6);
    Out_Printf("%s", SJIS("※a←b→c"));
    Move_Cursor(3, 7);
    Out_Printf("%s", SJIS("┏━━━━━━┓#"));
    Move_Cursor(3, 8);
    Out_Printf("%s", SJIS("┃  ねこ  OK  ┃#"));
    Move_Cursor(3, 9);
    Out_Printf("%s", SJIS("┗━━━━━━┛#"));
    Move_Cursor(1, 12);
    Set_Color(0);
    Set_Color(3);
    Out_Printf("%s", SJIS("あか"));
    Set_Color(8);
    Out_Printf("%s", SJIS(" ふつう"));
}

void Show_Position() {
    int liColumn = 0, liRow = 0;
    Move_Cursor(12, 18);
    Query_Cursor(&liColumn, &liRow);
    Move_Cursor(1, 18);
    Out_Printf("pos %d %d", liColumn, liRow);
}

// Reads blocking, the way the game waits for a key; an arrow key's second
// code is taken with _getche as the game does.
void Blocking_Keys() {
    Move_Cursor(1, 16);
    Out_Printf("ready");
    Cursor_On();
    for (;;) {
        int c = rumpo::_getch();
        Cursor_Off();
        Show_Key(c);
        if (c == 224) Show_Key(rumpo::_getche());
        if (c == 'p') Show_Position();
        Cursor_On();
        if (c == 'q') break;
    }
}

// Polls the way the game's play loop does: read the clock, draw, look for a
// key without blocking.
void Clock_Keys() {
    Move_Cursor(1, 16);
    Out_Printf("ready clock");
    Wait_One_Second();
    time_t ltStart = Clock_Time(nullptr);
    for (;;) {
        time_t ltNow = Clock_Time(nullptr);
        Move_Cursor(1, 14);
        Out_Printf("tick %d", static_cast<int>(difftime(ltNow, ltStart)));
        if (rumpo::_kbhit()) {
            int c = rumpo::_getch();
            Show_Key(c);
            if (c == 'q') break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool lbClock = argc > 1 && std::strcmp(argv[1], "clock") == 0;
    Session_Start(Build_Backend());
    Cursor_Off();
    Draw_Screen();
    if (lbClock)
        Clock_Keys();
    else
        Blocking_Keys();
    // Left hidden on purpose: handing the terminal back has to show it.
    Cursor_Off();
    Session_Stop();
    return 0;
}
