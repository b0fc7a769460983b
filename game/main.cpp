#include "console/backend.h"
#include "game/game_loop.h"
#include "game/options.h"
#include "game/practice.h"
#include "game/stats.h"

int main(int argc, char** argv) {
    int liStatus = Handle_Options(argc, argv);
    if (liStatus == OPTIONS_STATS) return Print_Stats();
    if (liStatus >= 0) return liStatus;
    gbPractice = liStatus == OPTIONS_PRACTICE;
    Backend_Start();
    liStatus = Rumpo_Main();
    Backend_Stop();
    // Only now, on the terminal handed back, can a message be read.
    return Practice_Report(liStatus);
}
