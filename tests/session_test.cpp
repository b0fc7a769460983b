// The terminal session over a scripted backend: what it writes when the
// width probe's reply is read after the game has drawn. A terminal that may
// have echoed the reply onto the game's screen gets the screen drawn again;
// one that cannot has nothing more written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/session.h"
#include "console/shadow.h"

namespace {

std::string gsWritten;
std::string gsInput;  // what the terminal sends, read once

// Set, the next write finds the screen lost and asks for a repaint in the
// middle of it, before its own bytes go out, as the terminal does that is
// continued after a stop.
bool gbLoseScreenInNextWrite = false;

bool Write(const char* bytes, size_t len) {
    if (gbLoseScreenInNextWrite) {
        gbLoseScreenInNextWrite = false;
        gsWritten += "<lost>";
        if (!Session_Repaint()) return false;
    }
    gsWritten.append(bytes, len);
    return true;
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
void Ctrl_C_Is_Key(bool) {}
std::string Fault_Text() {
    std::abort();
}

// A terminal of the script, which writes everything it is given.
Console_Backend Scripted_Backend(bool lbMayEcho) {
    Console_Backend lBackend{};
    lBackend.lcName = "script";
    lBackend.Write = Write;
    lBackend.Read = Read;
    lBackend.Now_Ms = Now_Ms;
    lBackend.Calendar_Ms = Now_Ms;
    lBackend.Ctrl_C_Is_Key = Ctrl_C_Is_Key;
    lBackend.Reply_May_Echo = lbMayEcho;
    lBackend.Fault_Text = Fault_Text;
    lBackend.lcWriteFault = "cannot write to the script";
    return lBackend;
}

TEST(SessionTest, ProbeReplyReadAfterDrawingRepaintsOnlyWhereItMayHaveEchoed) {
    for (bool lbMayEcho : {false, true}) {
        SCOPED_TRACE(lbMayEcho ? "may echo" : "no echo");
        const Console_Backend lBackend = Scripted_Backend(lbMayEcho);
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

// The screen found lost in the middle of a write: the write's own bytes go
// out whole, and after them the repaint, which draws them too. Once with a
// small screen, once with one whose repaint is larger than anything written
// so far.
TEST(SessionTest, RepaintAskedForInTheMiddleOfAWriteComesAfterIt) {
    const Console_Backend lBackend = Scripted_Backend(false);
    Session_Open(&lBackend, OUTPUT_UTF8);
    ASSERT_TRUE(Session_Take_Screen(false));
    Clear_Screen();
    Out_Flush();
    gsWritten.clear();

    Move_Cursor(3, 2);
    Out_Printf("abc");
    gbLoseScreenInNextWrite = true;
    Out_Flush();
    EXPECT_EQ(gsWritten, "<lost>\x1b[02;03Habc"
                         "\x1b[?25l\x1b[m\x1b[H\x1b[2J\x1b[02;01H  abc\x1b[m\x1b[02;06H\x1b[?25h");

    // Every row full: the repaint is far longer than the write it comes in.
    gsWritten.clear();
    for (int row = 4; row <= 25; ++row) {
        Move_Cursor(0, row);
        for (int i = 0; i < 79; ++i) Out_Char(static_cast<char>('A' + (row + i) % 26));
    }
    Out_Flush();
    gsWritten.clear();
    Move_Cursor(10, 3);
    Out_Printf("xyz");
    gbLoseScreenInNextWrite = true;
    Out_Flush();
    const std::string lsWrite = "\x1b[03;10Hxyz";
    ASSERT_EQ(gsWritten.substr(0, 6 + lsWrite.size()), "<lost>" + lsWrite);
    std::string lsRepaint = gsWritten.substr(6 + lsWrite.size());
    EXPECT_EQ(lsRepaint.substr(0, 16), "\x1b[?25l\x1b[m\x1b[H\x1b[2J");
    EXPECT_NE(lsRepaint.find("\x1b[03;01H         xyz"), std::string::npos) << lsRepaint;
    EXPECT_NE(lsRepaint.find("\x1b[25;01HZABC"), std::string::npos) << lsRepaint;
    EXPECT_GT(lsRepaint.size(), 20u * 79u);
    Session_Hand_Back(false);
}

// A repaint between two writes of the game, the first of which ended in the
// middle of a sequence: the sequence is still whole when its rest comes.
TEST(SessionTest, RepaintBetweenWritesLeavesAHalfWrittenSequenceWhole) {
    const Console_Backend lBackend = Scripted_Backend(false);
    Session_Open(&lBackend, OUTPUT_UTF8);
    ASSERT_TRUE(Session_Take_Screen(false));
    Clear_Screen();
    Out_Printf("ab\x1b[3");
    Out_Flush();
    gsWritten.clear();
    ASSERT_TRUE(Session_Repaint());
    EXPECT_EQ(gsWritten, "\x1b[?25l\x1b[m\x1b[H\x1b[2J\x1b[01;01Hab\x1b[m\x1b[01;03H\x1b[?25h");
    gsWritten.clear();
    Out_Printf("1mc");
    Out_Flush();
    EXPECT_EQ(gsWritten, "\x1b[31mc");
    Session_Hand_Back(false);
}

// --- the start-up order ------------------------------------------------

// A platform of the script for Session_Start: each of its steps leaves a
// mark among the bytes written, the window has the sizes of the script,
// one at each look, and its waits return the script's answers.
struct Start_Script {
    Output_Encoding eEncoding;
    std::vector<std::pair<int, int>> sizes;
    std::vector<int> waits;
};
Start_Script gScript;

void Open(Output_Encoding& encoding, const Codeset_Encoder*& encoder) {
    gsWritten += "<open>";
    encoding = gScript.eEncoding;
    encoder = nullptr;
}
bool Window_Size(int& columns, int& rows) {
    if (gScript.sizes.empty()) return false;
    columns = gScript.sizes.front().first;
    rows = gScript.sizes.front().second;
    if (gScript.sizes.size() > 1) gScript.sizes.erase(gScript.sizes.begin());
    return true;
}
void Watch_Window(bool lbOn) {
    gsWritten += lbOn ? "<watch>" : "<unwatch>";
}
int Wait_For_Change() {
    gsWritten += "<wait>";
    if (gScript.waits.empty()) return -1;
    int liWoke = gScript.waits.front();
    gScript.waits.erase(gScript.waits.begin());
    return liWoke;
}
void Probe_Sent() {
    gsWritten += "<probed>";
}
void Close() {
    gsWritten += "<close>";
}

// The session starts every platform in one order: open, take the screen,
// wait in a window too small until it is large enough (the message written
// again only when the size changed or the screen was drawn over), probe
// the width but on a Shift_JIS terminal; and it stops in the reverse
// order, the screen first, the platform's modes last.
TEST(SessionTest, StartOpensTakesTheScreenWaitsForRoomAndProbesInThatOrder) {
    const std::string kTooSmall40x10 = Session_Too_Small_Text("widget", 40, 10);
    const std::string kTooSmall60x10 = Session_Too_Small_Text("widget", 60, 10);
    const std::string kProbe = "\x1b[2;1H\xe2\x94\x81\x1b[6n\x1b[2;1H\x1b[2K";
    const std::string kRestore(kSessionRestore, sizeof kSessionRestore - 1);
    struct Case {
        const char* name;
        Start_Script script;
        std::string written;
    } cases[] = {
        {"a window large enough", {OUTPUT_UTF8, {{80, 20}}, {}},
         "<open>\x1b[?1049h" + kProbe + "<probed>" + kRestore + "<close>"},
        {"a window of unknown size", {OUTPUT_UTF8, {}, {}},
         "<open>\x1b[?1049h" + kProbe + "<probed>" + kRestore + "<close>"},
        {"a Shift_JIS terminal is not asked", {OUTPUT_SHIFT_JIS, {{80, 20}}, {}},
         "<open>\x1b[?1049h" + kRestore + "<close>"},
        {"a window too small, then drawn over, then larger, then large enough",
         {OUTPUT_UTF8, {{40, 10}, {40, 10}, {40, 10}, {40, 10}, {60, 10}, {80, 20}}, {0, 1, 0, 0}},
         "<open>\x1b[?1049h<watch>" + kTooSmall40x10 + "<wait><wait>" + kTooSmall40x10 + "<wait>" +
             kTooSmall60x10 + "<wait><unwatch>\x1b[H\x1b[2J" + kProbe + "<probed>" + kRestore + "<close>"},
        {"a window too small whose change cannot be waited for",
         {OUTPUT_UTF8, {{40, 10}}, {}},
         "<open>\x1b[?1049h<watch>" + kTooSmall40x10 + "<wait><unwatch>\x1b[H\x1b[2J" + kProbe + "<probed>" +
             kRestore + "<close>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static Console_Backend lBackend;
        lBackend = Scripted_Backend(false);
        lBackend.Window_Size = Window_Size;
        lBackend.lcWindowWord = "widget";
        lBackend.Watch_Window = Watch_Window;
        lBackend.Wait_For_Change = Wait_For_Change;
        lBackend.Open = Open;
        lBackend.Probe_Sent = Probe_Sent;
        lBackend.bAlternateScreen = true;
        lBackend.eDrain = Console_Backend::DRAIN_NEVER;
        lBackend.Close = Close;
        gScript = c.script;
        gsWritten.clear();
        Session_Start(lBackend);
        Session_Stop();
        EXPECT_EQ(gsWritten, c.written);
        // Stopped, the session hands back nothing more.
        Session_Stop();
        EXPECT_EQ(gsWritten, c.written);
    }
}

}  // namespace
