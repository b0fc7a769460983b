#include "app/options.h"
#include "console/backend.h"
#include "console/message.h"
#include "console/storage.h"
#include "game/game_hooks.h"
#include "game/game_loop.h"
#include "practice/practice.h"
#include "practice/stats.h"

namespace {

// A practice run interrupted from outside keeps what was answered, and says
// so on the terminal handed back when the history refused it.
void Save_Practice_Run() {
    Practice_Save_Run();
    Backend_Stop();
    Practice_Report(0);
}

}  // namespace

int main(int argc, char** argv) {
    Storage_Attach(&Backend_Store());
    Messages_Attach(Backend_Messages());
    int liStatus = Handle_Options(argc, argv);
    if (liStatus == OPTIONS_STATS) return Print_Stats();
    if (liStatus >= 0) return liStatus;
    if (liStatus == OPTIONS_PRACTICE) {
        Game_Attach_Hooks(&Practice_Hooks());
        Backend_On_Interrupt(Save_Practice_Run);
    }
    Backend_Start();
    liStatus = Rumpo_Main();
    Backend_Stop();
    // Only now, on the terminal handed back, can a message be read.
    return Practice_Report(liStatus);
}
