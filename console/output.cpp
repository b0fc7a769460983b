#include "console/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/platform.h"

namespace {

// Large enough for any screen the game draws (the rules page is the largest,
// under 3 KiB); a fuller buffer is flushed early rather than grown.
constexpr size_t kOutCapacity = 16384;

char gcOutBuffer[kOutCapacity];
size_t giOutUsed = 0;

}  // namespace

void Out_Flush() {
    if (giOutUsed == 0) return;
    size_t liUsed = giOutUsed;
    giOutUsed = 0;
    Console().Write(gcOutBuffer, liUsed);
}

void Out_Discard() {
    giOutUsed = 0;
}

void Out_Write(const char* bytes, size_t len) {
    while (len > 0) {
        if (giOutUsed == kOutCapacity) Out_Flush();
        size_t liChunk = kOutCapacity - giOutUsed;
        if (liChunk > len) liChunk = len;
        std::memcpy(gcOutBuffer + giOutUsed, bytes, liChunk);
        giOutUsed += liChunk;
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
        size_t liRoom = kOutCapacity - giOutUsed;
        va_list ap;
        va_start(ap, format);
        int liLen = std::vsnprintf(gcOutBuffer + giOutUsed, liRoom, format, ap);
        va_end(ap);
        if (liLen < 0) return;
        if (static_cast<size_t>(liLen) < liRoom) {
            giOutUsed += static_cast<size_t>(liLen);
            return;
        }
        if (giOutUsed == 0) {
            giOutUsed = kOutCapacity - 1;  // all but the terminating NUL
            return;
        }
        Out_Flush();
    }
}
