#include "screens/ending.h"

#include "console/keyboard.h"
#include "console/notice.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/sjis.h"

// The screen is cleared once more in each branch, over a screen already
// clear: a redundant erase, kept because it is part of the ending's
// recorded bytes.
void Ending_Screen(int liResult) {
    Clear_Screen();
    Cursor_Off();
    if (liResult == ENDING_ALL_CLEAR) {
        Clear_Screen();
        Move_Cursor(0, 3);
        Out_Printf("ALL Clear!!\n");
        Move_Cursor(3, 5);
        Out_Printf("%s", SJIS("すばらしい！！よっ！日本一\n"));
        Console_Notify_Screen(NOTICE_SCREEN_ALL_CLEAR);
        Wait_Key();
    } else {
        Clear_Screen();
        Move_Cursor(5, 3);
        Out_Printf("Game Over\n");
        Console_Notify_Screen(NOTICE_SCREEN_GAME_OVER);
        // Only the lead code of a two-code key is read, so a second code
        // still held from the time-up message ends this wait at once.
        Wait_Key();
    }
}
