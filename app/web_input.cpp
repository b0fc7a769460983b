#include <emscripten/emscripten.h>

#include "app/options.h"

// The page's setting トグル / フリック, handed over before main runs, which
// main gives the practice run: a run by flick counts, coaches and records
// gestures. Only the page has gestures, so only its build takes it.
extern "C" EMSCRIPTEN_KEEPALIVE void rumpo_set_input(int liMethod) {
    Options_Set_Input(liMethod);
}
