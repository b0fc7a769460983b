#include "console/keyboard.h"

#include <cstdlib>
#include <cstring>

#include "console/clock.h"
#include "console/keys.h"
#include "console/output.h"
#include "console/platform.h"

namespace {

// Raw bytes read from the terminal and not yet decoded.
constexpr size_t kInputCapacity = 256;
static_assert(kInputCapacity >= kMaxSequenceBytes, "room for the longest open sequence");
unsigned char gcInput[kInputCapacity];
size_t giInputLen = 0;
int64_t gtLastArrivalMs = 0;  // when the newest of those bytes came in

// Decoded key codes not yet handed out: the held second code of a two-code
// key, and keys that arrived together (a paste, a fast typist). A ring; a
// held second code carries kHeldCode, since only it is handed out by
// _getche without waiting and without echo.
constexpr int kCodeCapacity = 512;
constexpr int kHeldCode = 0x100;
int giCodes[kCodeCapacity];
int giCodeHead = 0;
int giCodeCount = 0;

// Cursor position reports the terminal still owes, oldest first: whose each
// one is. A width probe is given up after a while, so that a terminal that
// never answers cannot make it swallow a later report of the game's.
enum Report_Owner { REPORT_GAME, REPORT_PROBE };
struct Expected_Report {
    Report_Owner owner;
    int64_t expires_ms;
};
constexpr int kReportCapacity = 8;
constexpr int64_t kProbeLifetimeMs = 3000;
Expected_Report gExpected[kReportCapacity];
int giExpectedCount = 0;

// Set by a _kbhit that found nothing, cleared by every read: the clock may
// sleep before its next reading (Keyboard_Idle_Wait).
bool gbIdlePoll = false;

void Push_Code(int code, int held = 0) {
    if (giCodeCount == kCodeCapacity) return;  // a flood beyond any player: drop
    giCodes[(giCodeHead + giCodeCount) % kCodeCapacity] = (code & 0xFF) | held;
    ++giCodeCount;
}

bool Front_Is_Held() {
    return giCodeCount > 0 && (giCodes[giCodeHead] & kHeldCode) != 0;
}

int Pop_Code() {
    int code = giCodes[giCodeHead] & 0xFF;
    giCodeHead = (giCodeHead + 1) % kCodeCapacity;
    --giCodeCount;
    return code;
}

void Pop_Expected() {
    if (giExpectedCount <= 0) return;
    --giExpectedCount;
    std::memmove(gExpected, gExpected + 1,
                 sizeof(Expected_Report) * static_cast<size_t>(giExpectedCount));
}

void Expect(Report_Owner owner, int64_t lifetime_ms) {
    if (giExpectedCount == kReportCapacity) Pop_Expected();
    gExpected[giExpectedCount++] = {owner, Console().Now_Ms() + lifetime_ms};
}

// The game reads a report as exactly eight codes, ESC [ r r ; c c R, the
// console's own form; terminals leave out leading zeros, so the report is
// handed out in that form, whatever digits it came with.
void Push_Game_Report(int row, int column) {
    if (row > 99) row = 99;
    if (column > 99) column = 99;
    const int kReport[8] = {0x1b, '[', '0' + row / 10, '0' + row % 10, ';',
                            '0' + column / 10, '0' + column % 10, 'R'};
    for (int code : kReport) Push_Code(code);
}

void Deliver_Report(int row, int column) {
    int64_t now = Console().Now_Ms();
    while (giExpectedCount > 0 && gExpected[0].owner == REPORT_PROBE &&
           gExpected[0].expires_ms < now) {
        Pop_Expected();
    }
    if (giExpectedCount == 0) return;  // nobody asked: not a key either
    Report_Owner owner = gExpected[0].owner;
    Pop_Expected();
    if (owner == REPORT_PROBE) {
        if (Console().Probe_Reply != nullptr) Console().Probe_Reply(row, column);
        return;
    }
    Push_Game_Report(row, column);
}

// Decodes what has arrived into key codes, as far as it can be decided now.
// Leaves an incomplete sequence in the input until more bytes come or its
// time runs out.
void Decode_Input() {
    size_t liDone = 0;
    int64_t ltWaitedMs = Console().Now_Ms() - gtLastArrivalMs;
    int liWaitedMs = ltWaitedMs > 60000 ? 60000 : static_cast<int>(ltWaitedMs);
    while (liDone < giInputLen && giCodeCount <= kCodeCapacity - 16) {
        Decoded_Key k = Decode_Key(gcInput + liDone, giInputLen - liDone, liWaitedMs);
        if (k.result == DECODE_NEED_MORE) break;
        if (k.result == DECODE_KEY) {
            Push_Code(k.codes[0]);
            if (k.count == 2) Push_Code(k.codes[1], kHeldCode);
        } else if (k.result == DECODE_REPORT) {
            Deliver_Report(k.row, k.column);
        }
        liDone += k.consumed;
    }
    giInputLen -= liDone;
    std::memmove(gcInput, gcInput + liDone, giInputLen);
}

// Waits at most timeout_ms (-1: without limit) for input and decodes what
// has arrived. Everything drawn is flushed before any real wait.
void Take_Input(int timeout_ms) {
    if (giInputLen < kInputCapacity) {
        if (timeout_ms != 0) Out_Flush();
        long n = Console().Read(gcInput + giInputLen, kInputCapacity - giInputLen, timeout_ms);
        if (n < 0) {
            Out_Flush();
            Console().Input_Gone();
            std::abort();  // Input_Gone never returns
        }
        if (n > 0) {
            giInputLen += static_cast<size_t>(n);
            gtLastArrivalMs = Console().Now_Ms();
        }
    }
    Decode_Input();
}

// How long an incomplete sequence may still wait, or -1 when there is none.
int Escape_Wait_Ms() {
    if (giInputLen == 0) return -1;
    int64_t left = gtLastArrivalMs + kEscapeTimeoutMs - Console().Now_Ms();
    return left > 0 ? static_cast<int>(left) : 0;
}

int Min_Wait(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return a < b ? a : b;
}

}  // namespace

int _kbhit() {
    if (giCodeCount == 0) Take_Input(0);
    gbIdlePoll = giCodeCount == 0;
    return giCodeCount > 0 ? 1 : 0;
}

void Keyboard_Idle_Wait() {
    if (!gbIdlePoll) return;
    gbIdlePoll = false;
    for (;;) {
        Take_Input(0);
        if (giCodeCount > 0) return;
        // Until a key or the end of the second last read from the clock; if
        // that second is already over, the caller must see the new one now.
        // A clock set back since it was read has left that second as well.
        int64_t ltSecondMs = static_cast<int64_t>(Clock_Last_Read()) * 1000;
        int64_t ltNowMs = Console().Now_Ms();
        if (ltNowMs < ltSecondMs || ltNowMs >= ltSecondMs + 1000) return;
        int liLeftMs = static_cast<int>(ltSecondMs + 1000 - ltNowMs);
        Take_Input(Min_Wait(liLeftMs, Escape_Wait_Ms()));
    }
}

int _getch() {
    gbIdlePoll = false;
    if (giCodeCount == 0) Take_Input(0);
    if (giCodeCount == 0) {
        if (Console().Block_Begin != nullptr) Console().Block_Begin();
        while (giCodeCount == 0) Take_Input(Escape_Wait_Ms());
        if (Console().Block_End != nullptr) Console().Block_End();
    }
    return Pop_Code();
}

int _getche() {
    gbIdlePoll = false;
    if (Front_Is_Held()) return Pop_Code();
    int code = _getch();
    Out_Char(static_cast<char>(code));
    return code;
}

void Wait_Key() {
    _getch();
}

void Keyboard_Expect_Report() {
    Expect(REPORT_GAME, 0);
}

void Keyboard_Expect_Probe() {
    Expect(REPORT_PROBE, kProbeLifetimeMs);
}

void Keyboard_Reset() {
    giInputLen = 0;
    gtLastArrivalMs = 0;
    giCodeHead = 0;
    giCodeCount = 0;
    giExpectedCount = 0;
    gbIdlePoll = false;
}
