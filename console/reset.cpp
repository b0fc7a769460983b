/*
 * Hands the reset to output, keyboard and clock in turn.
 */
#include "console/reset.h"

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/output.h"

void Console_Reset() {
    Out_Discard();
    Keyboard_Reset();
    Clock_Reset();
}
