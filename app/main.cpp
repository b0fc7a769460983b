#include "app/options.h"
#include "console/backend.h"
#include "console/storage.h"
#include "game/game_hooks.h"
#include "game/game_loop.h"
#include "practice/practice.h"
#include "practice/stats.h"

int main(int argc, char** argv) {
    Storage_Attach(&Backend_Store());
    int liStatus = Handle_Options(argc, argv);
    if (liStatus == OPTIONS_STATS) return Print_Stats();
    if (liStatus >= 0) return liStatus;
    if (liStatus == OPTIONS_PRACTICE) Game_Attach_Hooks(&Practice_Hooks());
    Backend_Start();
    liStatus = Rumpo_Main();
    Backend_Stop();
    // Only now, on the terminal handed back, can a message be read.
    return Practice_Report(liStatus);
}
