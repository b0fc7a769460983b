// The game's output stream.
//
// Everything the game draws is appended to one buffer and handed to the
// platform in one piece whenever the game is about to wait (for a key, for
// the next second) or the buffer grows large. So everything drawn is on the
// screen before each wait, with one write instead of one per byte.
#pragma once

#include <cstddef>

// printf into the output buffer.
void Out_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends one byte.
void Out_Char(char c);

// Appends len bytes.
void Out_Write(const char* bytes, size_t len);

// Hands everything buffered to the platform. Does nothing when empty.
void Out_Flush();
