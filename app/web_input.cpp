#include <emscripten/emscripten.h>

#include "practice/input_method.h"

// The page's setting トグル / フリック, handed over before main runs: a
// practice run by flick counts, coaches and records gestures. Only the
// page has gestures, so only its build takes it.
extern "C" EMSCRIPTEN_KEEPALIVE void rumpo_set_input(int liMethod) {
    Practice_Set_Input(liMethod);
}
