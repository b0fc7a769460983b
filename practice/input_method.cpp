/*
 * Keeps one input method for the whole process.
 */
#include "practice/input_method.h"

namespace {

int giInput = INPUT_TOGGLE;

}  // namespace

// Any value but INPUT_FLICK becomes INPUT_TOGGLE.
void Practice_Set_Input(int liMethod) {
    giInput = liMethod == INPUT_FLICK ? INPUT_FLICK : INPUT_TOGGLE;
}

int Practice_Input() {
    return giInput;
}
