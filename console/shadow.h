// A shadow of the game's own screen: its 80x25 cells as the game drew them,
// before translation, in fixed memory: one Shadow_Screen, which its owner
// (the session) holds, and a test makes fresh.
//
// The terminal's screen can be lost while the game runs (a shell that
// stopped the game drew over it, say); the shadow is what lets the console
// draw it again as it was, from what the game wrote, without the game's
// help. It follows the game's stream: cursor positions, erase, colours and
// reverse video, the cursor display switch, text of one and two bytes, line
// ends and tabs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int SHADOW_COLUMNS = 80;
constexpr int SHADOW_ROWS = 25;

// One cell: its byte, or the lead of a two-byte character whose trail is
// in the next cell (marked as a trail there), and its attributes.
struct Shadow_Cell {
    uint8_t b0;
    uint8_t b1;
    uint8_t flags;
    uint8_t attr;
};

// The screen, where the cursor is and how text is drawn there, and where
// the stream's parser stands. A fresh one is an empty screen, as at start.
struct Shadow_Screen {
    Shadow_Cell cells[SHADOW_ROWS][SHADOW_COLUMNS] = {};
    int row = 0;
    int column = 0;
    uint8_t attr = 0;
    bool cursor_hidden = false;
    // The parser: text, ESC seen, inside ESC [ ... with its parameters.
    int state = 0;
    char params[16] = {};
    size_t params_len = 0;
    int lead = -1;  // a two-byte character's lead waiting for its trail, or -1
};

// Takes the game's bytes as they go out.
void Shadow_Feed(Shadow_Screen& screen, const char* bytes, size_t len);

// The game's bytes that draw the shadow afresh on a cleared screen, with
// the attributes, cursor position and cursor display the stream left.
void Shadow_Repaint(const Shadow_Screen& screen, std::string& out);

