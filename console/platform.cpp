#include "console/platform.h"

namespace {

const Console_Platform* gpPlatform = nullptr;
Console_State* gpState = nullptr;

}  // namespace

void Console_Attach(const Console_Platform* platform, Console_State* state) {
    gpPlatform = platform;
    gpState = state;
}

const Console_Platform& Console() {
    return *gpPlatform;
}

Console_State& Console_Now() {
    return *gpState;
}

bool Console_Attached() {
    return gpPlatform != nullptr;
}
