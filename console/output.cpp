#include "console/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/console_state.h"
#include "console/platform.h"

namespace {

constexpr size_t kOutCapacity = OUTPUT_BUFFER_CAPACITY;

// The output's part of the attached console state.
Output_Buffer& Out() {
    return Console_Now().lsOutput;
}

}  // namespace

void Out_Flush() {
    if (Out().liUsed == 0) return;
    size_t liUsed = Out().liUsed;
    Out().liUsed = 0;
    Console().Write(Console().user, Out().lcBytes, liUsed);
}

void Out_Write(const char* bytes, size_t len) {
    while (len > 0) {
        if (Out().liUsed == kOutCapacity) Out_Flush();
        size_t liChunk = kOutCapacity - Out().liUsed;
        if (liChunk > len) liChunk = len;
        std::memcpy(Out().lcBytes + Out().liUsed, bytes, liChunk);
        Out().liUsed += liChunk;
        bytes += liChunk;
        len -= liChunk;
    }
}

void Out_Char(char c) {
    Out_Write(&c, 1);
}

void Out_Printf(const char* format, ...) {
    // Formatted straight into the buffer's free room; what does not fit
    // there is formatted again after a flush. The game's texts are short
    // lines, far below the buffer: one longer than all of it is cut there.
    for (int liTry = 0; liTry < 2; ++liTry) {
        size_t liRoom = kOutCapacity - Out().liUsed;
        va_list ap;
        va_start(ap, format);
        int liLen = std::vsnprintf(Out().lcBytes + Out().liUsed, liRoom, format, ap);
        va_end(ap);
        if (liLen < 0) return;
        if (static_cast<size_t>(liLen) < liRoom) {
            Out().liUsed += static_cast<size_t>(liLen);
            return;
        }
        if (Out().liUsed == 0) {
            Out().liUsed = kOutCapacity - 1;  // all but the terminating NUL
            return;
        }
        Out_Flush();
    }
}
