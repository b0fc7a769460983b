// What the program says through the message layer (console/message.h),
// kept for a test to read: standard output and standard error apart, every
// character as UTF-8, as a UTF-8 locale prints it. A test attaches
// kCaptureMessages and empties gCaptured before each run it reads.
#pragma once

#include <string>

#include "console/message.h"
#include "console/utf8.h"

struct Captured_Messages {
    std::string out;
    std::string err;
};

inline Captured_Messages gCaptured;

inline const Console_Messages kCaptureMessages = {
    [](bool lbError, const char* text, size_t len) {
        (lbError ? gCaptured.err : gCaptured.out).append(text, len);
        return true;
    },
    [](char32_t code_point) {
        char bytes[kUtf8Max];
        return std::string(bytes, Utf8_Encode(code_point, bytes));
    },
};
