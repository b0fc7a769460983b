// A fresh practice state with the practice hooks attached for it, for as
// long as it lives: what a test plays a practice run with, in place of the
// program's own state. Its drill's words come from the game's seed, so a
// run replays; a test of the program's seeding turns lbSeedEachRun on.
#pragma once

#include "game/game_hooks.h"
#include "practice/practice.h"

struct Fresh_Practice {
    Practice_State state;
    Game_Hooks hooks;

    Fresh_Practice() : hooks(Practice_Hooks(&state)) {
        state.lsSetup.lbSeedEachRun = false;
        Game_Attach_Hooks(&hooks);
    }
    ~Fresh_Practice() { Game_Attach_Hooks(nullptr); }

    Fresh_Practice(const Fresh_Practice&) = delete;
    Fresh_Practice& operator=(const Fresh_Practice&) = delete;
};
