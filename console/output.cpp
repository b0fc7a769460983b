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
    char lcText[1024];
    va_list ap;
    va_start(ap, format);
    int liLen = std::vsnprintf(lcText, sizeof lcText, format, ap);
    va_end(ap);
    if (liLen < 0) return;
    if (static_cast<size_t>(liLen) < sizeof lcText) {
        Out_Write(lcText, static_cast<size_t>(liLen));
        return;
    }
    // Longer than the stack buffer: format once more straight into a
    // buffer of the right size.
    char* lcLong = new char[static_cast<size_t>(liLen) + 1];
    va_start(ap, format);
    std::vsnprintf(lcLong, static_cast<size_t>(liLen) + 1, format, ap);
    va_end(ap);
    Out_Write(lcLong, static_cast<size_t>(liLen));
    delete[] lcLong;
}
