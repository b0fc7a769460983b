#include "console/windows/key_events.h"

#include <string>

#include "console/keys.h"
#include "console/utf8.h"

namespace {

// The PC keyboard's second codes of the navigation keys: plain (Shift makes
// no difference), with Ctrl and with Alt.
struct Navigation_Key {
    WORD wVirtualKey;
    int plain;
    int ctrl;
    int alt;
};

const Navigation_Key kNavigationKeys[] = {
    {VK_HOME, 71, 119, 151},  {VK_UP, 72, 141, 152},     {VK_PRIOR, 73, 132, 153},
    {VK_LEFT, 75, 115, 155},  {VK_RIGHT, 77, 116, 157},  {VK_END, 79, 117, 159},
    {VK_DOWN, 80, 145, 160},  {VK_NEXT, 81, 118, 161},   {VK_INSERT, 82, 146, 162},
    {VK_DELETE, 83, 147, 163},
};

const Navigation_Key* Find_Navigation_Key(WORD vk) {
    for (const Navigation_Key& k : kNavigationKeys) {
        if (k.wVirtualKey == vk) return &k;
    }
    return nullptr;
}

// A character as the bytes a terminal would send, for the key decoder.
size_t Put_Utf8(char32_t cp, Console_Unit* out) {
    char lcBytes[kUtf8Max];
    size_t liLen = Utf8_Encode(cp, lcBytes);
    for (size_t i = 0; i < liLen; ++i) out[i] = Unit_Byte(static_cast<unsigned char>(lcBytes[i]));
    return liLen;
}

// The code point a UTF-16 unit completes, or 0 while it waits for its
// second half. A half without its partner stands for nothing and is
// dropped (the key decoder would drop its ill-formed bytes anyway).
char32_t Take_Char(wchar_t wc, Key_Event_State& state) {
    wchar_t lwcHigh = state.wcHighSurrogate;
    state.wcHighSurrogate = 0;
    if (wc >= 0xD800 && wc <= 0xDBFF) {
        state.wcHighSurrogate = wc;
        return 0;
    }
    if (wc >= 0xDC00 && wc <= 0xDFFF) {
        if (lwcHigh == 0) return 0;
        return 0x10000 + ((static_cast<char32_t>(lwcHigh) - 0xD800) << 10) +
               (static_cast<char32_t>(wc) - 0xDC00);
    }
    return static_cast<char32_t>(wc);
}

// The units of one press of a key that types nothing, or 0 units.
size_t Codes_Without_Char(const KEY_EVENT_RECORD& e, bool ctrl, bool alt, bool nothing_enhanced,
                          Console_Unit* out) {
    WORD vk = e.wVirtualKeyCode;
    if (vk == VK_ESCAPE) {
        out[0] = Unit_Key(27);
        return 1;
    }
    if (vk >= VK_F1 && vk <= VK_F10) {
        out[0] = Unit_Key(0, 59 + (vk - VK_F1));
        return 1;
    }
    if (vk == VK_F11 || vk == VK_F12) {
        out[0] = Unit_Key(224, vk == VK_F11 ? 133 : 134);
        return 1;
    }
    const Navigation_Key* k = Find_Navigation_Key(vk);
    if (k == nullptr) return 0;
    bool lbEnhanced = nothing_enhanced || (e.dwControlKeyState & ENHANCED_KEY) != 0;
    int liLead = 224;
    int liCode = k->plain;
    if (alt) {
        if (!lbEnhanced) return 0;
        liLead = 0;
        liCode = k->alt;
    } else if (ctrl) {
        liCode = k->ctrl;
    }
    if (!lbEnhanced) liLead = 0;
    out[0] = Unit_Key(liLead, liCode);
    return 1;
}

// Whether bytes hold a whole report, decoded from the first as the
// keyboard decodes them (console/keys.h).
bool Bytes_Hold_Report(const std::string& bytes) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        Decoded_Key k = Decode_Key(p + i, bytes.size() - i, 0);
        if (k.result == DECODE_REPORT) return true;
        // A sequence still open at the end: its rest has not come yet.
        if (k.result == DECODE_NEED_MORE) return false;
        i += k.consumed;
    }
    return false;
}

}  // namespace

size_t Key_Event_Units(const INPUT_RECORD& record, Key_Event_State& state, Console_Unit* out) {
    if (record.EventType != KEY_EVENT) return 0;
    const KEY_EVENT_RECORD& e = record.Event.KeyEvent;
    wchar_t wc = e.uChar.UnicodeChar;

    if (!e.bKeyDown) {
        // Alt held while typing a number on the keypad: the character that
        // number stands for comes with the release of Alt.
        if (e.wVirtualKeyCode != VK_MENU || wc == 0) return 0;
        char32_t cp = Take_Char(wc, state);
        return cp == 0 ? 0 : Put_Utf8(cp, out);
    }

    DWORD ldwState = e.dwControlKeyState;
    bool lbShift = (ldwState & SHIFT_PRESSED) != 0;
    bool lbCtrl = (ldwState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    bool lbAlt = (ldwState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;

    if (e.wVirtualKeyCode == VK_F3 && wc == 0 && state.iAwaitedReportRow > 0 &&
        (lbShift || lbCtrl || lbAlt)) {
        // The modifier parameter is 1 + Shift 1 + Alt 2 + Ctrl 4; the column
        // stood in its place.
        int liColumn = 1 + (lbShift ? 1 : 0) + (lbAlt ? 2 : 0) + (lbCtrl ? 4 : 0);
        out[0] = Unit_Report(state.iAwaitedReportRow, liColumn);
        state.iAwaitedReportRow = 0;
        return 1;
    }

    int liRepeat = e.wRepeatCount < 1 ? 1 : e.wRepeatCount;
    if (liRepeat > kMaxKeyRepeat) liRepeat = kMaxKeyRepeat;

    Console_Unit lUnits[4];
    size_t liCount = 0;
    if (wc != 0) {
        char32_t cp = Take_Char(wc, state);
        if (cp == 0) return 0;
        if (e.wVirtualKeyCode == VK_TAB && lbShift) {
            lUnits[0] = Unit_Key(0, 15);
            liCount = 1;
        } else if (lbAlt && !lbCtrl && cp >= 0x20 && cp != 0x7F) {
            lUnits[0] = Unit_Key(kForeignCharCode);
            liCount = 1;
        } else {
            liCount = Put_Utf8(cp, lUnits);
        }
    } else {
        state.wcHighSurrogate = 0;
        liCount = Codes_Without_Char(e, lbCtrl, lbAlt, state.bNothingEnhanced, lUnits);
    }

    size_t liTotal = 0;
    for (int i = 0; i < liRepeat && liCount > 0; ++i) {
        for (size_t j = 0; j < liCount; ++j) out[liTotal++] = lUnits[j];
    }
    return liTotal;
}

bool Units_Hold_Report(const Console_Unit* units, size_t count) {
    std::string lsBytes;  // since the last unit that is not a byte
    for (size_t n = 0; n < count; ++n) {
        Console_Unit u = units[n];
        if ((u & kUnitKindMask) == UNIT_BYTE) {
            lsBytes += static_cast<char>(u & 0xFFu);
            continue;
        }
        if ((u & kUnitKindMask) == UNIT_REPORT || Bytes_Hold_Report(lsBytes)) return true;
        lsBytes.clear();
    }
    return Bytes_Hold_Report(lsBytes);
}
