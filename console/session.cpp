#include "console/session.h"

#include <cstdio>

#include "console/shadow.h"
#include "console/width_probe.h"

// The translator keeps the terminal to the screen the shadow holds.
static_assert(OUTPUT_COLUMNS == SHADOW_COLUMNS, "one width of the game's screen");

namespace {

const Session_Backend* gpBackend = nullptr;

// The translator and its output buffer live on the heap and are never
// freed: a flush during exit, after static destructors, must still find
// them.
struct Output_State {
    Output_Translator translator;
    std::string buffer;
};
Output_State* gpOutput = nullptr;

bool gbScreenTaken = false;
bool gbNoColor = false;
bool gbAlternate = false;
// Whether the terminal delivers Ctrl+C as a key now.
bool gbCtrlCIsKey = false;

// Whether the backend is sending the translated buffer now, and whether a
// repaint asked for meanwhile waits until it is sent.
bool gbSending = false;
bool gbRepaintOwed = false;

// Hands the translated buffer to the backend; false when the terminal
// refused it. A backend may find in the middle of a write that its
// terminal lost the screen (a continue after a stop) and ask for a repaint
// there and then. The repaint is translated into this same buffer, under
// the bytes the backend is still sending (and, were the buffer to grow,
// from under its pointer), so it waits until they are out and is sent
// after them. It draws everything the shadow holds, this write's bytes
// included (the shadow takes them first), so the screen ends up whole.
bool Send_Buffer() {
    gbSending = true;
    bool lbSent = gpBackend->Write(gpOutput->buffer.data(), gpOutput->buffer.size());
    gbSending = false;
    if (lbSent && gbRepaintOwed) {
        gbRepaintOwed = false;
        return Session_Repaint();
    }
    return lbSent;
}

// The game's bytes translated for the terminal and written; false when the
// terminal refused them.
bool Translate_And_Write(const char* bytes, size_t len) {
    gpOutput->buffer.clear();
    gpOutput->translator.Translate(bytes, len, gpOutput->buffer);
    return Send_Buffer();
}

void Session_Write(const char* bytes, size_t len) {
    if (gpOutput == nullptr) return;
    Shadow_Feed(bytes, len);
    if (!Translate_And_Write(bytes, len)) gpBackend->Write_Failed();
}

long Session_Read(Console_Unit* units, size_t cap, int timeout_ms) {
    return gpBackend->Read(units, cap, timeout_ms);
}

int64_t Session_Now_Ms() {
    return gpBackend->Now_Ms();
}

int64_t Session_Calendar_Ms() {
    return gpBackend->Calendar_Ms();
}

void Session_Input_Gone() {
    gpBackend->Input_Gone();
}

// Ctrl+C is a key where the game reads one (the title, the rules, the
// comments, the endings); during play it ends the game, as an interrupt
// ends any program (platform.h). The mode is switched only when it
// changes.
void Set_Ctrl_C_Is_Key(bool lbKey) {
    if (gbCtrlCIsKey == lbKey) return;
    gbCtrlCIsKey = lbKey;
    gpBackend->Ctrl_C_Is_Key(lbKey);
}


void Session_Unclaimed_Report(int row, int column) {
    if (gpOutput == nullptr || !Width_Probe_Reply(gpOutput->translator, row, column)) return;
    if (gpBackend->Reply_May_Echo && !Session_Repaint()) gpBackend->Write_Failed();
}

void Session_Notice(const Console_Notice& notice) {
    if (gpBackend->Notice != nullptr) gpBackend->Notice(notice);
}

const Console_Platform kSessionPlatform = {
    Session_Write,       Session_Read,      Session_Now_Ms,           Session_Calendar_Ms,
    Session_Input_Gone,  Set_Ctrl_C_Is_Key,   Session_Unclaimed_Report, Session_Notice,
};

// A game that ends before reading any input (an early error exit) has not
// taken the probe's reply yet; left in the input it would be typed into the
// shell. Wait a little for it; a terminal that never answers costs this
// once, at the end.
void Drain_Probe_Reply() {
    constexpr int64_t kDrainMs = 250;
    int64_t ltDeadline = gpBackend->Now_Ms() + kDrainMs;
    for (;;) {
        int64_t ltLeft = ltDeadline - gpBackend->Now_Ms();
        if (ltLeft <= 0) return;
        Console_Unit lUnits[64];
        long n = gpBackend->Read(lUnits, 64, static_cast<int>(ltLeft));
        if (n <= 0) return;
        for (long i = 0; i < n; ++i) {
            if ((lUnits[i] & kUnitKindMask) == UNIT_REPORT || lUnits[i] == Unit_Byte('R')) return;
        }
    }
}

}  // namespace

void Session_Open(const Session_Backend* backend, Output_Encoding encoding,
                  const Codeset_Encoder* encoder) {
    gpBackend = backend;
    if (gpOutput == nullptr) {
        gpOutput = new Output_State;
        gpOutput->buffer.reserve(65536);
    }
    gpOutput->translator.Open(encoding, encoder);
    gpOutput->translator.Set_No_Color(gbNoColor);
    gbCtrlCIsKey = false;
    Console_Attach(&kSessionPlatform);
}

void Session_Set_No_Color(bool lbNoColor) {
    gbNoColor = lbNoColor;
    if (gpOutput != nullptr) gpOutput->translator.Set_No_Color(lbNoColor);
}

bool Session_Send(const std::string& bytes) {
    return bytes.empty() || gpBackend->Write(bytes.data(), bytes.size());
}

bool Session_Take_Screen(bool lbAlternate) {
    gbScreenTaken = true;
    gbAlternate = lbAlternate;
    return !lbAlternate || Session_Send("\x1b[?1049h");
}

bool Session_Probe_Width() {
    std::string lsProbe;
    Width_Probe_Begin(gpOutput->translator, lsProbe);
    return Session_Send(lsProbe);
}

void Session_Hand_Back(bool lbDrain) {
    if (!gbScreenTaken) return;
    gbScreenTaken = false;
    // Without the alternate screen the game's last screen stays, under
    // the attributes and cursor put right.
    gpBackend->Write(kSessionRestore, gbAlternate ? sizeof kSessionRestore - 1 : kRestoreWithoutScreen);
    if (lbDrain && Width_Probe_Outstanding()) Drain_Probe_Reply();
}

bool Session_Repaint() {
    if (gpOutput == nullptr || !gbScreenTaken) return true;
    if (gbSending) {
        gbRepaintOwed = true;
        return true;
    }
    std::string lsGame;
    Shadow_Repaint(lsGame);
    // Between two writes of the game, which may have left a sequence or a
    // character half written: the rest of it comes with the next write.
    gpOutput->buffer.clear();
    gpOutput->translator.Translate_Aside(lsGame.data(), lsGame.size(), gpOutput->buffer);
    return Send_Buffer();
}

std::string Session_Too_Small_Text(const char* lcWhat, int liColumns, int liRows) {
    char lcText[320];
    std::snprintf(lcText, sizeof lcText,
                  "\x1b[H\x1b[2J"
                  "RUMPO needs a %s\r\n"
                  "of at least %d columns\r\n"
                  "by %d rows; this one has\r\n"
                  "%d columns by %d rows.\r\n"
                  "\r\n"
                  "Make the window larger,\r\n"
                  "or press Ctrl+C to quit.",
                  lcWhat, SESSION_MIN_COLUMNS, SESSION_MIN_ROWS, liColumns, liRows);
    return lcText;
}
