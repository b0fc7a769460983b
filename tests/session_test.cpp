// The terminal session over a scripted backend: what it writes when the
// width probe's reply is read after the game has drawn. A terminal that may
// have echoed the reply onto the game's screen gets the screen drawn again;
// one that cannot has nothing more written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/keyboard.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/session.h"

namespace {

std::string gsWritten;
std::string gsInput;  // what the terminal sends, read once

bool Write(const char* bytes, size_t len) {
    gsWritten.append(bytes, len);
    return true;
}
void Write_Failed() {
    std::abort();
}
long Read(Console_Unit* units, size_t cap, int) {
    size_t n = 0;
    for (; n < cap && n < gsInput.size(); ++n) units[n] = Unit_Byte(static_cast<unsigned char>(gsInput[n]));
    gsInput.erase(0, n);
    return static_cast<long>(n);
}
int64_t Now_Ms() {
    return 0;
}
void Input_Gone() {
    std::abort();
}
void Ctrl_C_Is_Key(bool) {}

TEST(SessionTest, ProbeReplyReadAfterDrawingRepaintsOnlyWhereItMayHaveEchoed) {
    for (bool lbMayEcho : {false, true}) {
        SCOPED_TRACE(lbMayEcho ? "may echo" : "no echo");
        const Session_Backend lBackend = {Write,        Write_Failed,  Read,    Now_Ms, Now_Ms,
                                          Input_Gone,   Ctrl_C_Is_Key, nullptr, lbMayEcho};
        Session_Open(&lBackend, OUTPUT_UTF8);
        ASSERT_TRUE(Session_Take_Screen(false));
        ASSERT_TRUE(Session_Probe_Width());
        Move_Cursor(0, 0);
        Out_Printf("keys: ");
        Out_Flush();
        gsWritten.clear();

        // The reply, and a key after it: the key is the game's either way.
        gsInput = "\x1b[2;2Rx";
        EXPECT_EQ(rumpo::_getch(), 'x');
        if (lbMayEcho) {
            // Cleared and drawn again, the cursor back after the text.
            EXPECT_EQ(gsWritten,
                      "\x1b[?25l\x1b[m\x1b[H\x1b[2J\x1b[01;01Hkeys: \x1b[m\x1b[01;07H\x1b[?25h");
        } else {
            EXPECT_EQ(gsWritten, "");
        }

        // A report that is not the probe's reply draws nothing.
        gsWritten.clear();
        gsInput = "\x1b[2;2Ry";
        EXPECT_EQ(rumpo::_getch(), 'y');
        EXPECT_EQ(gsWritten, "");
        Session_Hand_Back(false);
    }
}

}  // namespace
