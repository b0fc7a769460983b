#include "console/backend.h"
#include "game/game_loop.h"
#include "game/options.h"

int main(int argc, char** argv) {
    int liStatus = Handle_Options(argc, argv);
    if (liStatus >= 0) return liStatus;
    Backend_Start();
    liStatus = Rumpo_Main();
    Backend_Stop();
    return liStatus;
}
