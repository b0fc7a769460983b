#include "screens/countdown.h"

#include "console/clock.h"
#include "console/notice.h"
#include "console/output.h"
#include "console/screen.h"

namespace {

constexpr int DIGIT_LINES = 14;

const char* const gcDigit3[DIGIT_LINES] = {
    "                333333333333\n",
    "              33            33\n",
    "            33                33\n",
    "            33                 33\n",
    "                               33\n",
    "                             33\n",
    "                    33333333\n",
    "                             33\n",
    "                               33\n",
    "                               33\n",
    "            33                 33\n",
    "            33                33\n",
    "             333             33\n",
    "                3333333333333\n",
};

const char* const gcDigit2[DIGIT_LINES] = {
    "                 222222222222\n",
    "               22             22\n",
    "             22                22\n",
    "             22                22\n",
    "             22                22\n",
    "                               22\n",
    "                              22\n",
    "                           222\n",
    "                        222\n",
    "                     222\n",
    "                  222\n",
    "               222\n",
    "            222\n",
    "            22222222222222222222222\n",
};

const char* const gcDigit1[DIGIT_LINES] = {
    "                   11111\n",
    "                 11   11\n",
    "                11    11\n",
    "               11     11\n",
    "                      11\n",
    "                      11\n",
    "                      11\n",
    "                      11\n",
    "                      11\n",
    "                      11\n",
    "                      11\n",
    "                      11\n",
    "                      11\n",
    "             11111111111111111111\n",
};

// One digit from the top-left of the cleared screen in bright colour
// liColour, held until the whole-second clock moves on.
void Show_Digit(const char* const* lcLines, int liColour) {
    Set_Color(COLOR_BRIGHT);
    Set_Color(liColour);
    for (int i = 0; i < DIGIT_LINES; ++i) Out_Printf("%s", lcLines[i]);
    Wait_One_Second();
}

}  // namespace

void Countdown_Screen() {
    Clear_Screen();
    Cursor_Off();
    Console_Notify_Screen(NOTICE_SCREEN_COUNTDOWN);
    Show_Digit(gcDigit3, COLOR_RED);
    Clear_Screen();
    Show_Digit(gcDigit2, COLOR_YELLOW);
    Clear_Screen();
    Show_Digit(gcDigit1, COLOR_BLUE);
    Set_Color(COLOR_NORMAL);
    Clear_Screen();
    // The display switched on and at once off again: nothing shows of it,
    // but the switches are part of the screen's recorded bytes.
    Cursor_On();
    Cursor_Off();
}
