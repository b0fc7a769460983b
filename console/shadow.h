// A shadow of the game's own screen: its 80x25 cells as the game drew them,
// before translation, in fixed memory.
//
// The terminal's screen can be lost while the game runs (a shell that
// stopped the game drew over it, say); the shadow is what lets the console
// draw it again as it was, from what the game wrote, without the game's
// help. It follows the game's stream: cursor positions, erase, colours and
// reverse video, the cursor display switch, text of one and two bytes, line
// ends and tabs.
#pragma once

#include <cstddef>
#include <string>

constexpr int SHADOW_COLUMNS = 80;
constexpr int SHADOW_ROWS = 25;

// Takes the game's bytes as they go out.
void Shadow_Feed(const char* bytes, size_t len);

// The game's bytes that draw the shadow afresh on a cleared screen, with
// the attributes, cursor position and cursor display the stream left.
void Shadow_Repaint(std::string& out);

// Back to an empty screen, as at start.
void Shadow_Reset();

