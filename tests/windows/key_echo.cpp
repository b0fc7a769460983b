// For the end-to-end tests under wine: prints the code of every key read
// through the Windows backend, as the game reads keys (_getch), each
// followed by a space; q ends it.
#include "console/backend.h"
#include "console/session.h"
#include "console/keyboard.h"
#include "console/output.h"
#include "console/screen.h"

int main() {
    Session_Start(Build_Backend());
    Move_Cursor(0, 0);
    Out_Printf("keys: ");
    for (;;) {
        int liCode = rumpo::_getch();
        Out_Printf("%d ", liCode);
        if (liCode == 'q') break;
    }
    Out_Printf("end");
    Out_Flush();
    Wait_Key();
    Session_Stop();
    return 0;
}
