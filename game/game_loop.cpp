// Interim: replaced by the game loop.
#include "game/game_loop.h"
int Rumpo_Main() { return 0; }
