#include "console/terminal.h"
#include "game/game_loop.h"
#include "game/options.h"

int main(int argc, char** argv) {
    int liStatus = Handle_Options(argc, argv);
    if (liStatus >= 0) return liStatus;
    Terminal_Start();
    liStatus = Rumpo_Main();
    Terminal_Stop();
    return liStatus;
}
