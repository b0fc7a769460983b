#include "console/platform.h"

namespace {

const Console_Platform* gpPlatform = nullptr;

}  // namespace

void Console_Attach(const Console_Platform* platform) {
    gpPlatform = platform;
}

const Console_Platform& Console() {
    return *gpPlatform;
}

bool Console_Attached() {
    return gpPlatform != nullptr;
}
