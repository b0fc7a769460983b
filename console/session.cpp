#include "console/session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "console/console_state.h"
#include "console/message.h"
#include "console/shadow.h"
#include "console/width_probe.h"

// The translator keeps the terminal to the screen the shadow holds.
static_assert(OUTPUT_COLUMNS == SHADOW_COLUMNS, "one width of the game's screen");

namespace {

const Console_Backend* gpBackend = nullptr;

// The translator and its output buffer live on the heap and are never
// freed: a flush during exit, after static destructors, must still find
// them.
struct Output_State {
    Output_Translator translator;
    std::string buffer;
};
Output_State* gpOutput = nullptr;

// The console layer's state and the shadow of the game's screen, the user
// data of the session's platform: made fresh by each Session_Open. Plain
// data, which a flush during exit finds whole as well.
struct Session_Console {
    Console_State lsConsole;
    Shadow_Screen lsShadow;
};
Session_Console gsConsole;

// Whether the screen is the game's now: the one flag of it, read by the
// emergency ways out (a signal handler) as well.
volatile sig_atomic_t gbScreenTaken = 0;
// From the start of Session_Start to the end of Session_Stop, and within
// Session_Stop.
bool gbStarted = false;
bool gbStopping = false;
bool gbAtexitRegistered = false;
// Output that failed once is not tried again: the way out writes nothing.
bool gbOutputDead = false;
// What an interrupted run keeps (Session_On_Interrupt).
void (*gpOnInterrupt)() = nullptr;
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
// The backend's Write, but for output already dead.
bool Backend_Write(const char* bytes, size_t len) {
    return gbOutputDead || gpBackend->Write(bytes, len);
}

bool Send_Buffer() {
    gbSending = true;
    bool lbSent = Backend_Write(gpOutput->buffer.data(), gpOutput->buffer.size());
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

void Session_Write(void* user, const char* bytes, size_t len) {
    if (gpOutput == nullptr) return;
    Shadow_Feed(static_cast<Session_Console*>(user)->lsShadow, bytes, len);
    if (!Translate_And_Write(bytes, len)) Session_Fail(gpBackend->lcWriteFault, true);
}

long Session_Read(void*, Console_Unit* units, size_t cap, int timeout_ms) {
    return gpBackend->Read(units, cap, timeout_ms);
}

int64_t Session_Now_Ms(void*) {
    return gpBackend->Now_Ms();
}

int64_t Session_Calendar_Ms(void*) {
    return gpBackend->Calendar_Ms();
}

// Ctrl+C is a key where the game reads one (the title, the rules, the
// comments, the endings); during play it ends the game, as an interrupt
// ends any program (platform.h). The mode is switched only when it
// changes.
void Set_Ctrl_C_Is_Key(void*, bool lbKey) {
    if (gbCtrlCIsKey == lbKey) return;
    gbCtrlCIsKey = lbKey;
    gpBackend->Ctrl_C_Is_Key(lbKey);
}


void Session_Unclaimed_Report(void*, int row, int column) {
    if (gpOutput == nullptr || !Width_Probe_Reply(gpOutput->translator, row, column)) return;
    if (gpBackend->Reply_May_Echo && !Session_Repaint()) Session_Fail(gpBackend->lcWriteFault, true);
}

void Session_Notice(void*, const Console_Notice& notice) {
    if (gpBackend->Notice != nullptr) gpBackend->Notice(notice);
}

// The game's input is gone: the session's way out.
void Input_Gone(void*) {
    Session_Input_Gone();
}

const Console_Platform kSessionPlatform = {
    &gsConsole,  Session_Write,     Session_Read,             Session_Now_Ms, Session_Calendar_Ms,
    Input_Gone,  Set_Ctrl_C_Is_Key, Session_Unclaimed_Report, Session_Notice,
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

bool Window_Too_Small(int& columns, int& rows) {
    return gpBackend->Window_Size != nullptr && gpBackend->Window_Size(columns, rows) &&
           (columns < SESSION_MIN_COLUMNS || rows < SESSION_MIN_ROWS);
}

void Send_Or_Fail(const std::string& bytes) {
    if (!Session_Send(bytes)) Session_Fail(gpBackend->lcWriteFault, true);
}

// Until the window is large enough for the game's screens, says how large
// it must be and how large it is, and sleeps until it changes. The message
// is written again when the size changes, or when the screen was drawn
// over meanwhile; keys typed meanwhile are dropped (the backend's wait).
// With a saver attached an interrupt only wakes the wait, as it wakes
// every other.
void Wait_For_Room() {
    int liColumns = 0;
    int liRows = 0;
    if (!Window_Too_Small(liColumns, liRows)) return;
    if (gpBackend->Watch_Window != nullptr) gpBackend->Watch_Window(true);
    int liShownColumns = -1;
    int liShownRows = -1;
    while (Window_Too_Small(liColumns, liRows)) {
        if (liColumns != liShownColumns || liRows != liShownRows) {
            Send_Or_Fail(Session_Too_Small_Text(gpBackend->lcWindowWord, liColumns, liRows));
            liShownColumns = liColumns;
            liShownRows = liRows;
        }
        int liWoke = gpBackend->Wait_For_Change();
        // A wait that cannot be had leaves the window as it is.
        if (liWoke < 0) break;
        if (liWoke > 0) liShownColumns = -1;
    }
    if (gpBackend->Watch_Window != nullptr) gpBackend->Watch_Window(false);
    Send_Or_Fail("\x1b[H\x1b[2J");
}

void Stop_At_Exit() {
    Session_Stop();
}

}  // namespace

void Session_Start(const Console_Backend& backend) {
    if (gbStarted) return;
    // Started before the backend opens: a failure on its way (a mode the
    // terminal refuses) hands back what was taken so far; the backend's
    // Close undoes only that.
    gbStarted = true;
    gbOutputDead = false;
    gpBackend = &backend;
    if (!gbAtexitRegistered) {
        std::atexit(Stop_At_Exit);
        gbAtexitRegistered = true;
    }
    Output_Encoding lEncoding = OUTPUT_UTF8;
    const Codeset_Encoder* lpEncoder = nullptr;
    backend.Open(lEncoding, lpEncoder);
    Session_Open(&backend, lEncoding, lpEncoder);
    if (!Session_Take_Screen(backend.bAlternateScreen)) Session_Fail(backend.lcWriteFault, true);
    Wait_For_Room();
    // A Shift_JIS terminal draws every two-byte character two columns wide;
    // anything else is asked (console/width_probe.h).
    if (lEncoding == OUTPUT_SHIFT_JIS) return;
    if (!Session_Probe_Width()) Session_Fail(backend.lcWriteFault, true);
    if (backend.Probe_Sent != nullptr) backend.Probe_Sent();
}

void Session_Stop() {
    if (!gbStarted || gbStopping) return;
    gbStopping = true;
    Console_Backend::Drain eDrain = gpBackend->eDrain;
    Session_Hand_Back(eDrain == Console_Backend::DRAIN_ALWAYS ||
                      (eDrain == Console_Backend::DRAIN_WHILE_OUTPUT_LIVES && !gbOutputDead));
    gpBackend->Close();
    gbStarted = false;
    gbStopping = false;
}

bool Session_Stopping() {
    return gbStopping;
}

void Session_On_Interrupt(void (*save)()) {
    gpOnInterrupt = save;
}

bool Session_Saves_Interrupts() {
    return gpOnInterrupt != nullptr;
}

void Session_Interrupted() {
    if (gpOnInterrupt != nullptr) gpOnInterrupt();
    Session_Stop();
}

void Session_Fail(const char* what, bool lbOutputDead) {
    std::string lsWhy = gpBackend->Fault_Text();
    if (lbOutputDead) gbOutputDead = true;
    Session_Stop();
    Message_Printf(true, "rumpo: %s: %s\n", what, lsWhy.c_str());
    if (gpBackend->Exit_For_Fault != nullptr) gpBackend->Exit_For_Fault();
    std::exit(1);
}

void Session_Input_Gone() {
    gbOutputDead = true;
    Session_Stop();
    if (gpBackend->Exit_Input_Gone != nullptr) gpBackend->Exit_Input_Gone();
    std::exit(1);
}

bool Session_Screen_Taken() {
    return gbScreenTaken != 0;
}

void Session_Open(const Console_Backend* backend, Output_Encoding encoding,
                  const Codeset_Encoder* encoder) {
    gpBackend = backend;
    if (gpOutput == nullptr) {
        gpOutput = new Output_State;
        gpOutput->buffer.reserve(65536);
    }
    gpOutput->translator.Open(encoding, encoder);
    gpOutput->translator.Set_No_Color(gbNoColor);
    gbCtrlCIsKey = false;
    gsConsole = Session_Console{};
    Console_Attach(&kSessionPlatform, &gsConsole.lsConsole);
}

void Session_Set_No_Color(bool lbNoColor) {
    gbNoColor = lbNoColor;
    if (gpOutput != nullptr) gpOutput->translator.Set_No_Color(lbNoColor);
}

bool Session_Send(const std::string& bytes) {
    return bytes.empty() || Backend_Write(bytes.data(), bytes.size());
}

bool Session_Take_Screen(bool lbAlternate) {
    gbScreenTaken = 1;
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
    gbScreenTaken = 0;
    // Without the alternate screen the game's last screen stays, under
    // the attributes and cursor put right.
    Backend_Write(kSessionRestore, gbAlternate ? sizeof kSessionRestore - 1 : kRestoreWithoutScreen);
    if (lbDrain && Width_Probe_Outstanding()) Drain_Probe_Reply();
}

bool Session_Repaint() {
    if (gpOutput == nullptr || !gbScreenTaken) return true;
    if (gbSending) {
        gbRepaintOwed = true;
        return true;
    }
    std::string lsGame;
    Shadow_Repaint(gsConsole.lsShadow, lsGame);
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
