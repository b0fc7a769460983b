#include "console/keyboard.h"

#include <cstdlib>
#include <cstring>

#include "console/console_state.h"
#include "console/keys.h"
#include "console/output.h"
#include "console/platform.h"

namespace {

constexpr size_t kInputCapacity = KEYBOARD_INPUT_CAPACITY;
constexpr int kCodeCapacity = KEYBOARD_CODE_CAPACITY;
// The mark of a held second code in the ring.
constexpr int kHeldCode = 0x100;
// A gesture waits among the codes in the order it came: its key's code with
// this mark and the gesture above it.
constexpr int kGestureCode = 0x200;
constexpr int kGestureShift = 12;
// The decoder stops while fewer than this many places are free: one more
// key can add two codes, a game report eight.
constexpr int kCodeReserve = 16;

// The keyboard's part of the attached console state.
Keyboard_State& Kb() {
    return Console_Now().lsKeyboard;
}

// One entry at the ring's end: a code with its marks.
void Push_Entry(int entry) {
    Keyboard_State& k = Kb();
    if (k.liCodeCount == kCodeCapacity) return;  // a flood beyond any player: drop
    k.liCodes[(k.liCodeHead + k.liCodeCount) % kCodeCapacity] = entry;
    ++k.liCodeCount;
    ++k.liCodesQueued;
}

void Push_Code(int code, int held = 0) {
    Push_Entry((code & 0xFF) | held);
}

void Push_Gesture(int key, int gesture) {
    Push_Entry((key & 0xFF) | kGestureCode | (gesture << kGestureShift));
}

bool Front_Is_Held() {
    return Kb().liCodeCount > 0 && (Kb().liCodes[Kb().liCodeHead] & kHeldCode) != 0;
}

int Pop_Code() {
    int code = Kb().liCodes[Kb().liCodeHead] & 0xFF;
    Kb().liCodeHead = (Kb().liCodeHead + 1) % kCodeCapacity;
    --Kb().liCodeCount;
    return code;
}

bool Codes_Full() {
    return Kb().liCodeCount > kCodeCapacity - kCodeReserve;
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

// A report is never a key: the game's own query takes it, anything else is
// the platform's business (its width probe, say) or nobody's.
void Deliver_Report(int row, int column) {
    if (Kb().liGameReports > 0) {
        --Kb().liGameReports;
        Push_Game_Report(row, column);
        return;
    }
    if (Console().Unclaimed_Report != nullptr) Console().Unclaimed_Report(Console().user, row, column);
}

// The decoder's callbacks: a key's codes and a report go where the
// keyboard keeps them, while there is room for them.
bool Has_Code_Room(void*) {
    return !Codes_Full();
}

void Take_Decided(void*, const Decoded_Key& k, const unsigned char*, size_t) {
    if (k.result == DECODE_KEY) {
        Push_Code(k.codes[0]);
        if (k.count == 2) Push_Code(k.codes[1], kHeldCode);
    } else if (k.result == DECODE_REPORT) {
        Deliver_Report(k.row, k.column);
    }
}

const Key_Callbacks kKeyboardDecode = {Has_Code_Room, Take_Decided, nullptr};

// Decodes the buffered bytes into key codes as far as they can be decided.
// An incomplete sequence stays until more bytes come or its time runs out;
// with finish set (a decoded key came after it) it is decided at once, and
// so is the tail of an overlong one. With more_waiting set (the last read
// filled all the room it was given, so the platform may hold the bytes that
// came with it) a CR that ends the buffer stays for the next read: CR LF is
// one Enter when the two came together, and our own room must not split
// them. A tail gives no codes, so it is skipped even while the codes are
// full. Returns whether such a CR was kept.
bool Decode_Input(bool finish, bool more_waiting = false) {
    int liWaitedMs = kSequenceTimeoutMs;
    if (!finish) {
        int64_t ltWaitedMs = Console().Now_Ms(Console().user) - Kb().ltLastArrivalMs;
        liWaitedMs = ltWaitedMs > kSequenceTimeoutMs ? kSequenceTimeoutMs
                                                     : static_cast<int>(ltWaitedMs);
    }
    Decoded_Run lRun = Decode_Keys(&Kb().lTail, Kb().lcInput, Kb().liInputLen, liWaitedMs, more_waiting,
                                   kKeyboardDecode, nullptr);
    Kb().liDecideAtMs = lRun.waiting ? lRun.pending.decide_at_ms : kEscapeTimeoutMs;
    Kb().liInputLen -= lRun.consumed;
    std::memmove(Kb().lcInput, Kb().lcInput + lRun.consumed, Kb().liInputLen);
    if (finish && Kb().liInputLen == 0) Kb().lTail = TAIL_NONE;
    return lRun.held_cr;
}

void Take_Unit(Console_Unit unit) {
    switch (unit & kUnitKindMask) {
    case UNIT_BYTE:
        // Read never gets more room than is left; a platform that overruns
        // it loses the excess, not the buffer.
        if (Kb().liInputLen < kInputCapacity) {
            Kb().lcInput[Kb().liInputLen++] = static_cast<unsigned char>(unit & 0xFF);
        }
        break;
    case UNIT_KEY:
        // Whatever bytes came before the key are complete by now.
        Decode_Input(true);
        Push_Code(static_cast<int>(unit & 0xFF));
        if ((unit & kUnitTwoCodes) != 0) Push_Code(static_cast<int>((unit >> 8) & 0xFF), kHeldCode);
        break;
    case UNIT_GESTURE:
        Decode_Input(true);
        Push_Gesture(static_cast<int>(unit & 0xFF), static_cast<int>((unit >> 8) & 0x7));
        break;
    case UNIT_REPORT:
        Decode_Input(true);
        Deliver_Report(static_cast<int>((unit >> 12) & 0xFFF), static_cast<int>(unit & 0xFFF));
        break;
    default:
        break;  // no such unit: nothing a player typed
    }
}

// Reads what the platform has, waiting at most timeout_ms (-1: without
// limit), and decodes it. With no room for bytes the platform only sleeps.
// A read that filled its room and left a CR at the end of the buffer is
// followed at once by one more that does not wait, for the LF that may
// have come with it; each such read brings at least one byte, and the
// codes it decodes fill up, so this ends even under a flood.
void Take_Input(int timeout_ms) {
    for (;;) {
        Console_Unit lUnits[kInputCapacity];
        size_t liRoom = kInputCapacity - Kb().liInputLen;
        if (Codes_Full()) liRoom = 0;  // nothing could be decoded into codes
        if (liRoom == 0 && timeout_ms < 0) std::abort();  // would sleep for ever
        long n = Console().Read(Console().user, lUnits, liRoom, timeout_ms);
        if (n < 0) {
            Out_Flush();
            Console().Input_Gone(Console().user);
            std::abort();  // Input_Gone never returns
        }
        // The tail of an overlong sequence that no byte followed for the
        // sequence time-out was cut short there: what comes now is new
        // input. (While a tail is pending the buffer is empty: Decode_Input
        // skips it to the last byte.)
        if (n > 0 && Kb().lTail != TAIL_NONE &&
            Console().Now_Ms(Console().user) - Kb().ltLastArrivalMs >= kSequenceTimeoutMs) {
            Kb().lTail = TAIL_NONE;
        }
        size_t liBytes = Kb().liInputLen;
        for (long i = 0; i < n; ++i) Take_Unit(lUnits[i]);
        if (Kb().liInputLen > liBytes) Kb().ltLastArrivalMs = Console().Now_Ms(Console().user);
        bool lbFull = n > 0 && static_cast<size_t>(n) == liRoom;
        if (!Decode_Input(false, lbFull)) return;
        timeout_ms = 0;
    }
}

// How long an incomplete sequence may still wait, or -1 when there is none
// (or when it could not be decoded anyway, the codes being full). A tail
// being skipped needs no wake-up: the next bytes to come tell by their
// arrival whether it timed out.
int Escape_Wait_Ms() {
    if (Kb().liInputLen == 0 || Codes_Full()) return -1;
    int64_t left = Kb().ltLastArrivalMs + Kb().liDecideAtMs - Console().Now_Ms(Console().user);
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool Keyboard_Wait(int64_t deadline_ms) {
    Out_Flush();
    unsigned liQueuedBefore = Kb().liCodesQueued;
    for (;;) {
        int liWaitMs = -1;
        if (deadline_ms >= 0) {
            int64_t ltLeft = deadline_ms - Console().Now_Ms(Console().user);
            if (ltLeft <= 0) return false;
            liWaitMs = ltLeft > 3600000 ? 3600000 : static_cast<int>(ltLeft);
        }
        int liEscapeMs = Escape_Wait_Ms();
        if (liEscapeMs >= 0 && (liWaitMs < 0 || liEscapeMs < liWaitMs)) liWaitMs = liEscapeMs;
        if (liWaitMs < 0 && (Codes_Full() || Kb().liInputLen == kInputCapacity)) return false;
        Take_Input(liWaitMs);
        if (Kb().liCodesQueued != liQueuedBefore) return true;
    }
}

void Keyboard_Ctrl_C_Interrupts() {
    if (Console().Ctrl_C_Is_Key != nullptr) Console().Ctrl_C_Is_Key(Console().user, false);
}

bool Keyboard_Take_Idle_Mark() {
    bool lbIdle = Kb().lbIdleMark;
    Kb().lbIdleMark = false;
    return lbIdle;
}

namespace rumpo {

int _kbhit() {
    Keyboard_Ctrl_C_Interrupts();
    if (Kb().liCodeCount == 0) Take_Input(0);
    Kb().lbIdleMark = Kb().liCodeCount == 0;
    Kb().lbPolledKey = Kb().liCodeCount > 0;
    return Kb().liCodeCount > 0 ? 1 : 0;
}

int _getch() {
    Kb().lbIdleMark = false;
    // Before anything is read: a Ctrl+C already typed is then a key too,
    // and one typed while this key is handled comes as a key to the next
    // read (platform.h). Not for the key a poll just found: play stays
    // interruptible.
    bool lbPolled = Kb().lbPolledKey;
    Kb().lbPolledKey = false;
    if (!lbPolled && Console().Ctrl_C_Is_Key != nullptr) Console().Ctrl_C_Is_Key(Console().user, true);
    if (Kb().liCodeCount == 0) Take_Input(0);
    while (Kb().liCodeCount == 0) Keyboard_Wait(-1);
    return Pop_Code();
}

int _getche() {
    Kb().lbIdleMark = false;
    if (Front_Is_Held()) return Pop_Code();
    int code = _getch();
    Out_Char(static_cast<char>(code));
    return code;
}

}  // namespace rumpo

int Take_Gesture(char* lcKey) {
    Keyboard_State& k = Kb();
    if (k.liCodeCount == 0 || (k.liCodes[k.liCodeHead] & kGestureCode) == 0) return GESTURE_NONE;
    k.lbIdleMark = false;
    k.lbPolledKey = false;
    int liGesture = k.liCodes[k.liCodeHead] >> kGestureShift;
    *lcKey = static_cast<char>(Pop_Code());
    return liGesture;
}

void Wait_Key() {
    rumpo::_getch();
}

void Keyboard_Expect_Report() {
    ++Kb().liGameReports;
}
