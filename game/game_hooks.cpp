#include "game/game_hooks.h"

namespace {

const Game_Hooks kNoHooks = {};
const Game_Hooks* gpHooks = &kNoHooks;

}  // namespace

void Game_Attach_Hooks(const Game_Hooks* hooks) {
    gpHooks = hooks != nullptr ? hooks : &kNoHooks;
}

const Game_Hooks& Hooks() {
    return *gpHooks;
}
