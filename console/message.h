// Text for the user outside the game's screen: --stats, and the messages
// printed before the console is taken and after it is handed back.
//
// The text is UTF-8. By default it goes to stdout and stderr through stdio,
// and a character beyond ASCII is written as the C library's locale writes
// it (a terminal in Shift_JIS or EUC-JP gets those). A platform whose
// console speaks neither (the Windows console, whose code page is not the
// user's choice) attaches its own way of writing (Console_Backend's
// Messages, console/backend.h).
#pragma once

#include <cstddef>
#include <string>

struct Console_Messages {
    // Writes len bytes of UTF-8 text to standard error (lbError) or
    // standard output; false when refused.
    bool (*Write)(bool lbError, const char* text, size_t len);

    // The bytes Write takes for the character code_point, or "" when this
    // output cannot show it (the caller falls back to ASCII).
    std::string (*Char_Text)(char32_t code_point);
};

// Uses messages from now on; null for the default. The pointer must stay
// valid.
void Messages_Attach(const Console_Messages* messages);

// printf for messages; the format's and the arguments' text is UTF-8.
void Message_Printf(bool lbError, const char* format, ...)
#if defined(__MINGW32__)
    __attribute__((format(gnu_printf, 2, 3)))  // MinGW's C99 stdio, not msvcrt's
#elif defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The bytes of code_point for a message, or "" when they cannot be shown.
std::string Message_Char(char32_t code_point);

// Whether code_point acts on a terminal instead of showing as a character:
// the C0 and C1 controls and DEL, which move the cursor and start escape
// sequences (ESC, and CSI as U+009B), and the invisible format characters
// that steer how a terminal lays text out (the soft hyphen, the zero
// widths and joiners, the marks, embeddings, overrides and isolates of
// bidirectional text, the line and paragraph separators, the byte order
// mark, the tags). A message that quotes text it was given, such as a
// line of the user's file, names such a character by its code alone.
constexpr bool Message_Is_Control(char32_t code_point) {
    char32_t c = code_point;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x061C || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

// Flushes what the messages left in stdio; false when any message to
// standard output was refused since the start or the flush fails (a full disk, a closed pipe).
bool Message_Flush();
