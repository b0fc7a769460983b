// The Windows console's input records as input units, record by record:
// what a real console sends for each key (virtual-key code, scan code,
// character, modifiers, the enhanced-key flag), and what wine's console
// sends when it reads a terminal.
#include "console/windows/key_events.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/keys.h"

namespace {

constexpr DWORD kEnhanced = ENHANCED_KEY;
constexpr DWORD kShift = SHIFT_PRESSED;
constexpr DWORD kLeftCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kLeftAlt = LEFT_ALT_PRESSED;
constexpr DWORD kRightAlt = RIGHT_ALT_PRESSED;
constexpr DWORD kNumLock = NUMLOCK_ON;

INPUT_RECORD Key(WORD vk, WORD scan, wchar_t ch, DWORD state, bool down = true, WORD repeat = 1) {
    INPUT_RECORD r = {};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    r.Event.KeyEvent.wRepeatCount = repeat;
    r.Event.KeyEvent.wVirtualKeyCode = vk;
    r.Event.KeyEvent.wVirtualScanCode = scan;
    r.Event.KeyEvent.uChar.UnicodeChar = ch;
    r.Event.KeyEvent.dwControlKeyState = state;
    return r;
}

std::vector<Console_Unit> Bytes(const std::string& s) {
    std::vector<Console_Unit> v;
    for (unsigned char c : s) v.push_back(Unit_Byte(c));
    return v;
}

std::vector<Console_Unit> Units(const std::vector<INPUT_RECORD>& records, Key_Event_State& state) {
    std::vector<Console_Unit> v;
    for (const INPUT_RECORD& r : records) {
        Console_Unit lUnits[kMaxRecordUnits];
        size_t n = Key_Event_Units(r, state, lUnits);
        EXPECT_LE(n, kMaxRecordUnits);
        v.insert(v.end(), lUnits, lUnits + n);
    }
    return v;
}

std::string Describe(const std::vector<Console_Unit>& units) {
    std::string s;
    char lcBuf[48];
    for (Console_Unit u : units) {
        switch (u & kUnitKindMask) {
        case UNIT_BYTE:
            std::snprintf(lcBuf, sizeof lcBuf, "byte %u; ", u & 0xFFu);
            break;
        case UNIT_KEY:
            if (u & kUnitTwoCodes) {
                std::snprintf(lcBuf, sizeof lcBuf, "key %u,%u; ", u & 0xFFu, (u >> 8) & 0xFFu);
            } else {
                std::snprintf(lcBuf, sizeof lcBuf, "key %u; ", u & 0xFFu);
            }
            break;
        case UNIT_REPORT:
            std::snprintf(lcBuf, sizeof lcBuf, "report %u;%u; ", (u >> 12) & 0xFFFu, u & 0xFFFu);
            break;
        default:
            std::snprintf(lcBuf, sizeof lcBuf, "unit %#x; ", u);
        }
        s += lcBuf;
    }
    return s;
}

struct Key_Case {
    const char* name;
    std::vector<INPUT_RECORD> records;
    std::vector<Console_Unit> expected;
};

void PrintTo(const Key_Case& c, std::ostream* os) {
    *os << c.name;
}

// Scan codes of the PC keyboard, as the console reports them.
const Key_Case kCases[] = {
    // Keys with a character: its bytes, for the key decoder.
    {"Digit", {Key('6', 0x07, L'6', 0)}, Bytes("6")},
    {"KeypadDigitNumLockOn", {Key(VK_NUMPAD4, 0x4B, L'4', kNumLock)}, Bytes("4")},
    {"Star", {Key('8', 0x09, L'*', kShift)}, Bytes("*")},
    {"KeypadStar", {Key(VK_MULTIPLY, 0x37, L'*', kNumLock)}, Bytes("*")},
    {"Minus", {Key(VK_OEM_MINUS, 0x0C, L'-', 0)}, Bytes("-")},
    {"KeypadMinus", {Key(VK_SUBTRACT, 0x4A, L'-', 0)}, Bytes("-")},
    {"Enter", {Key(VK_RETURN, 0x1C, L'\r', 0)}, Bytes("\r")},
    {"KeypadEnter", {Key(VK_RETURN, 0x1C, L'\r', kEnhanced)}, Bytes("\r")},
    {"CapitalK", {Key('K', 0x25, L'K', kShift)}, Bytes("K")},
    {"CtrlCInRawRead", {Key('C', 0x2E, 3, kLeftCtrl)}, Bytes("\x03")},
    {"EscWithCharacter", {Key(VK_ESCAPE, 0x01, 0x1B, 0)}, Bytes("\x1b")},
    {"Hiragana", {Key(VK_PACKET, 0, 0x3072, 0)}, Bytes("\xE3\x81\xB2")},
    {"OutsideTheBmp", {Key(VK_PACKET, 0, 0xD83D, 0), Key(VK_PACKET, 0, 0xDE00, 0)},
     Bytes("\xF0\x9F\x98\x80")},
    {"LoneLowSurrogateDropped", {Key(VK_PACKET, 0, 0xDE00, 0), Key('1', 2, L'1', 0)}, Bytes("1")},
    {"HighSurrogateThenKeyWithout",
     {Key(VK_PACKET, 0, 0xD83D, 0), Key(VK_LEFT, 0x4B, 0, kEnhanced), Key(VK_PACKET, 0, 0xDE00, 0)},
     {Unit_Key(224, 75)}},
    // A cursor position report the console writes into its own input.
    {"ReportAsCharacters",
     {Key(0, 0, 0x1B, 0), Key(0, 0, L'[', 0), Key(0, 0, L'2', 0), Key(0, 0, L';', 0),
      Key(0, 0, L'3', 0), Key(0, 0, L'R', 0)},
     Bytes("\x1b[2;3R")},
    {"RepeatedKey", {Key('2', 0x03, L'2', 0, true, 3)}, Bytes("222")},
    {"RepeatCapped", {Key('2', 0x03, L'2', 0, true, 500)}, Bytes(std::string(kMaxKeyRepeat, '2'))},
    {"RepeatedTwoCodeKey", {Key(VK_RIGHT, 0x4D, 0, kEnhanced, true, 2)},
     {Unit_Key(224, 77), Unit_Key(224, 77)}},

    // Alt with a character is one key that is none of the game's; AltGr
    // (Ctrl+Alt) types its character.
    {"AltLetter", {Key('X', 0x2D, L'x', kLeftAlt)}, {Unit_Key(kForeignCharCode)}},
    {"AltDigit", {Key('1', 0x02, L'1', kLeftAlt)}, {Unit_Key(kForeignCharCode)}},
    {"AltGrCharacter", {Key('Q', 0x10, L'@', kRightAlt | kLeftCtrl)}, Bytes("@")},
    // Alt+0, 4, 2 on the keypad types '*' when Alt is let go.
    {"AltKeypadNumber",
     {Key(VK_MENU, 0x38, 0, kLeftAlt), Key(VK_INSERT, 0x52, 0, kLeftAlt),
      Key(VK_LEFT, 0x4B, 0, kLeftAlt), Key(VK_DOWN, 0x50, 0, kLeftAlt),
      Key(VK_MENU, 0x38, L'*', 0, false)},
     Bytes("*")},

    // Keys without a character: the console's two codes.
    {"ArrowLeft", {Key(VK_LEFT, 0x4B, 0, kEnhanced)}, {Unit_Key(224, 75)}},
    {"ArrowRight", {Key(VK_RIGHT, 0x4D, 0, kEnhanced)}, {Unit_Key(224, 77)}},
    {"ArrowUp", {Key(VK_UP, 0x48, 0, kEnhanced)}, {Unit_Key(224, 72)}},
    {"ArrowDown", {Key(VK_DOWN, 0x50, 0, kEnhanced)}, {Unit_Key(224, 80)}},
    {"ShiftLeftSame", {Key(VK_LEFT, 0x4B, 0, kEnhanced | kShift)}, {Unit_Key(224, 75)}},
    {"Home", {Key(VK_HOME, 0x47, 0, kEnhanced)}, {Unit_Key(224, 71)}},
    {"End", {Key(VK_END, 0x4F, 0, kEnhanced)}, {Unit_Key(224, 79)}},
    {"PageUp", {Key(VK_PRIOR, 0x49, 0, kEnhanced)}, {Unit_Key(224, 73)}},
    {"PageDown", {Key(VK_NEXT, 0x51, 0, kEnhanced)}, {Unit_Key(224, 81)}},
    {"Insert", {Key(VK_INSERT, 0x52, 0, kEnhanced)}, {Unit_Key(224, 82)}},
    {"Delete", {Key(VK_DELETE, 0x53, 0, kEnhanced)}, {Unit_Key(224, 83)}},
    {"CtrlLeft", {Key(VK_LEFT, 0x4B, 0, kEnhanced | kLeftCtrl)}, {Unit_Key(224, 115)}},
    {"CtrlRight", {Key(VK_RIGHT, 0x4D, 0, kEnhanced | kLeftCtrl)}, {Unit_Key(224, 116)}},
    {"AltLeft", {Key(VK_LEFT, 0x4B, 0, kEnhanced | kLeftAlt)}, {Unit_Key(0, 155)}},
    {"AltRight", {Key(VK_RIGHT, 0x4D, 0, kEnhanced | kLeftAlt)}, {Unit_Key(0, 157)}},
    {"F1", {Key(VK_F1, 0x3B, 0, 0)}, {Unit_Key(0, 59)}},
    {"F10", {Key(VK_F10, 0x44, 0, 0)}, {Unit_Key(0, 68)}},
    {"ShiftF3KeepsItsCodes", {Key(VK_F3, 0x3D, 0, kShift)}, {Unit_Key(0, 61)}},
    {"F11", {Key(VK_F11, 0x57, 0, 0)}, {Unit_Key(224, 133)}},
    {"F12", {Key(VK_F12, 0x58, 0, 0)}, {Unit_Key(224, 134)}},
    {"ShiftTab", {Key(VK_TAB, 0x0F, L'\t', kShift)}, {Unit_Key(0, 15)}},
    {"Tab", {Key(VK_TAB, 0x0F, L'\t', 0)}, Bytes("\t")},
    {"EscWithoutCharacter", {Key(VK_ESCAPE, 0x01, 0, 0)}, {Unit_Key(27)}},

    // The keypad with NumLock off: not enhanced, lead 0; its 5 gives
    // nothing, nor does Alt there (it types a character by number).
    {"KeypadHome", {Key(VK_HOME, 0x47, 0, 0)}, {Unit_Key(0, 71)}},
    {"KeypadUp", {Key(VK_UP, 0x48, 0, 0)}, {Unit_Key(0, 72)}},
    {"KeypadPageUp", {Key(VK_PRIOR, 0x49, 0, 0)}, {Unit_Key(0, 73)}},
    {"KeypadLeft", {Key(VK_LEFT, 0x4B, 0, 0)}, {Unit_Key(0, 75)}},
    {"KeypadFive", {Key(VK_CLEAR, 0x4C, 0, 0)}, {}},
    {"KeypadRight", {Key(VK_RIGHT, 0x4D, 0, 0)}, {Unit_Key(0, 77)}},
    {"KeypadEnd", {Key(VK_END, 0x4F, 0, 0)}, {Unit_Key(0, 79)}},
    {"KeypadDown", {Key(VK_DOWN, 0x50, 0, 0)}, {Unit_Key(0, 80)}},
    {"KeypadPageDown", {Key(VK_NEXT, 0x51, 0, 0)}, {Unit_Key(0, 81)}},
    {"KeypadInsert", {Key(VK_INSERT, 0x52, 0, 0)}, {Unit_Key(0, 82)}},
    {"KeypadDelete", {Key(VK_DELETE, 0x53, 0, 0)}, {Unit_Key(0, 83)}},
    {"KeypadCtrlLeft", {Key(VK_LEFT, 0x4B, 0, kLeftCtrl)}, {Unit_Key(0, 115)}},
    {"KeypadAltLeft", {Key(VK_LEFT, 0x4B, 0, kLeftAlt)}, {}},

    // Nothing at all: releases, modifiers alone, other events.
    {"Release", {Key('6', 0x07, L'6', 0, false)}, {}},
    {"ShiftAlone", {Key(VK_SHIFT, 0x2A, 0, kShift)}, {}},
    {"AltAlone", {Key(VK_MENU, 0x38, 0, kLeftAlt), Key(VK_MENU, 0x38, 0, 0, false)}, {}},
    {"NumLock", {Key(VK_NUMLOCK, 0x45, 0, kEnhanced)}, {}},
    {"UnknownKeyWithout", {Key(0, 0, 0, 0)}, {}},
    {"ShiftF3NoReportAwaited", {Key(VK_F3, 0x3D, 0, kShift)}, {Unit_Key(0, 61)}},
};

class Key_Event_Table : public testing::TestWithParam<Key_Case> {};

TEST_P(Key_Event_Table, GivesTheUnits) {
    const Key_Case& c = GetParam();
    Key_Event_State lState;
    EXPECT_EQ(Describe(Units(c.records, lState)), Describe(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Key_Event_Table, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Key_Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(KeyEvents, OtherEventsGiveNothing) {
    Key_Event_State lState;
    INPUT_RECORD r = {};
    for (WORD type : {FOCUS_EVENT, MOUSE_EVENT, MENU_EVENT, WINDOW_BUFFER_SIZE_EVENT}) {
        r.EventType = type;
        Console_Unit lUnits[kMaxRecordUnits];
        EXPECT_EQ(Key_Event_Units(r, lState, lUnits), 0u) << type;
    }
}

// wine's console marks nothing as enhanced: its navigation keys are the
// arrow block's, as a terminal's are.
TEST(KeyEvents, NothingEnhancedTakesNavigationForTheArrowBlock) {
    Key_Event_State lState;
    lState.bNothingEnhanced = true;
    EXPECT_EQ(Describe(Units({Key(VK_LEFT, 0x4B, 0, 0), Key(VK_RIGHT, 0x4D, 0, kLeftCtrl),
                              Key(VK_LEFT, 0x4B, 0, kLeftAlt), Key(VK_HOME, 0x47, 0, 0),
                              Key(VK_F1, 0x3B, 0, 0)},
                             lState)),
              Describe({Unit_Key(224, 75), Unit_Key(224, 116), Unit_Key(0, 155), Unit_Key(224, 71),
                        Unit_Key(0, 59)}));
}

// While the width probe waits, wine's reading of the report (F3 with the
// column as its modifier) is the report; once, and only with a modifier.
TEST(KeyEvents, AwaitedReportReadAsF3WithModifier) {
    struct {
        DWORD state;
        int column;
    } const kColumns[] = {
        {kShift, 2}, {kLeftAlt, 3}, {kShift | kLeftAlt, 4}, {kLeftCtrl, 5},
    };
    for (const auto& c : kColumns) {
        Key_Event_State lState;
        lState.iAwaitedReportRow = 2;
        EXPECT_EQ(Describe(Units({Key(VK_F3, 0x3D, 0, c.state), Key(VK_F3, 0x3D, 0, c.state)}, lState)),
                  Describe({Unit_Report(2, c.column), Unit_Key(0, 61)}))
            << c.column;
        EXPECT_EQ(lState.iAwaitedReportRow, 0);
    }
    Key_Event_State lState;
    lState.iAwaitedReportRow = 2;
    EXPECT_EQ(Describe(Units({Key(VK_F3, 0x3D, 0, 0)}, lState)), Describe({Unit_Key(0, 61)}));
    EXPECT_EQ(lState.iAwaitedReportRow, 2) << "plain F3 is a key, the report is still awaited";
}

// The records of text as a console types its answer into its own input.
std::vector<INPUT_RECORD> Typed(const std::string& text) {
    std::vector<INPUT_RECORD> v;
    for (unsigned char c : text) v.push_back(Key(0, 0, static_cast<wchar_t>(c), 0));
    return v;
}

std::vector<INPUT_RECORD> Joined(std::initializer_list<std::vector<INPUT_RECORD>> parts) {
    std::vector<INPUT_RECORD> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Whether the input the backend holds at start has the width probe's answer
// in it: as a console types it, as wine reads it (Shift+F3 while it is
// awaited), among keys typed ahead, or not yet whole.
TEST(KeyEvents, UnitsHoldTheProbesAnswer) {
    const INPUT_RECORD kWineAnswer = Key(VK_F3, 0x3D, 0, kShift);
    const INPUT_RECORD kLeft = Key(VK_LEFT, 0x4B, 0, kEnhanced);
    // The row of the report awaited while the records are read: the probe's,
    // or none (Shift+F3 is then a key).
    constexpr int kAwaited = 2;
    struct Case {
        const char* name;
        std::vector<INPUT_RECORD> records;
        int iAwaitedRow;
        bool bHeld;
    } const kReportCases[] = {
        {"nothing yet", {}, kAwaited, false},
        {"typed by the console", Typed("\x1b[2;2R"), kAwaited, true},
        {"two columns wide", Typed("\x1b[2;3R"), kAwaited, true},
        {"after keys typed ahead", Joined({Typed("b1"), {kLeft}, Typed("\x1b[2;2R")}), kAwaited, true},
        {"before keys typed after", Joined({Typed("\x1b[2;2R"), {kLeft}, Typed("a")}), kAwaited, true},
        {"after a lone Esc", Joined({{Key(VK_ESCAPE, 0x01, 0, 0)}, Typed("\x1b[2;2R")}), kAwaited, true},
        {"read by wine", {kWineAnswer}, kAwaited, true},
        {"read by wine after a key", {Key('B', 0x30, L'b', 0), kWineAnswer}, kAwaited, true},
        {"cut short", Typed("\x1b[2;2"), kAwaited, false},
        {"cut short by a key", Joined({Typed("\x1b[2;"), {kLeft}, Typed("2R")}), kAwaited, false},
        {"keys only", Joined({Typed("b2;2R"), {kLeft}}), kAwaited, false},
        {"the sequences printed back as text", Typed("\x1b[?1049h\x1b[2;1H"), kAwaited, false},
        {"Shift+F3 with no answer awaited", {kWineAnswer}, 0, false},
    };
    for (const Case& c : kReportCases) {
        SCOPED_TRACE(c.name);
        Key_Event_State lState;
        lState.iAwaitedReportRow = c.iAwaitedRow;
        std::vector<Console_Unit> lUnits = Units(c.records, lState);
        EXPECT_EQ(Units_Hold_Report(lUnits.data(), lUnits.size()), c.bHeld) << Describe(lUnits);
    }
}

}  // namespace
