#include "console/platform.h"

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/output.h"

namespace {

const Console_Platform* gpPlatform = nullptr;

}  // namespace

void Console_Attach(const Console_Platform* platform) {
    gpPlatform = platform;
}

const Console_Platform& Console() {
    return *gpPlatform;
}

void Console_Reset() {
    Out_Discard();
    Keyboard_Reset();
    Clock_Reset();
}
