// Decoding what terminals send into the console's key codes.
//
// A key without a character reaches us as an escape sequence: CSI (ESC [),
// SS3 (ESC O) or the Linux console's ESC [ [ form, often with a modifier
// parameter (ESC [1;5D is Ctrl+Left). Every form a real terminal sends for a
// key is a row of one table, written without its modifier parameter; the
// recognizer below takes a sequence apart by the ECMA-48 syntax, builds
// that modifier-free form and looks it up. Whatever is a well-formed
// sequence but no row (focus events, paste markers, replies to queries,
// mouse reports) is consumed whole and dropped, so none of its bytes turn
// into keys: a stray 'D' or '5' would move the cursor or type a kana.
#include "console/keys.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned char kEsc = 0x1b;


// Modifier bits as xterm encodes them: the parameter is 1 + the bits.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

// The console's codes for one key. Keys without a character have a lead
// code (224 or 0) and a second code; kOneCode in place of the lead marks a
// key with a character, which has only the one code.
constexpr int kOneCode = -1;
struct Pc_Codes {
    int lead;
    int code;
};

// The codes of a key plain, with Ctrl and with Alt. Shift changes nothing
// on the console; Ctrl and Alt change the navigation block's codes the way
// the PC keyboard does (Ctrl+Left 224,115; Alt+Left 0,155).
struct Pc_Key {
    Pc_Codes plain;
    Pc_Codes ctrl;
    Pc_Codes alt;
};

constexpr Pc_Key Navigation(int plain, int ctrl, int alt) {
    return {{224, plain}, {224, ctrl}, {0, alt}};
}
constexpr Pc_Key Same_Codes(int lead, int code) {
    return {{lead, code}, {lead, code}, {lead, code}};
}
constexpr Pc_Key Character(int code) {
    return Same_Codes(kOneCode, code);
}

constexpr Pc_Key kUp = Navigation(72, 141, 152);
constexpr Pc_Key kDown = Navigation(80, 145, 160);
constexpr Pc_Key kLeft = Navigation(75, 115, 155);
constexpr Pc_Key kRight = Navigation(77, 116, 157);
constexpr Pc_Key kHome = Navigation(71, 119, 151);
constexpr Pc_Key kEnd = Navigation(79, 117, 159);
constexpr Pc_Key kPageUp = Navigation(73, 132, 153);
constexpr Pc_Key kPageDown = Navigation(81, 118, 161);
constexpr Pc_Key kInsert = Navigation(82, 146, 162);
constexpr Pc_Key kDelete = Navigation(83, 147, 163);
// F1..F10 are lead 0, 59..68 whatever modifier is held; F11 and F12 are
// lead 224.
constexpr Pc_Key F_Key(int n) {
    return n <= 10 ? Same_Codes(0, 58 + n) : Same_Codes(224, 122 + n);
}
constexpr Pc_Key kBackTab = Same_Codes(0, 15);  // Shift+Tab

struct Key_Sequence {
    const char* sequence;  // the bytes after ESC, without a modifier parameter
    Pc_Key key;
    int modifiers;  // the modifiers the sequence itself stands for
};

// Every form is listed that xterm, VTE, Konsole, iTerm2, Windows Terminal,
// tmux, GNU screen, rxvt and the Linux console send. The keypad's 5 with
// NumLock off (ESC [E, ESC OE, ESC [G, ESC OG) is deliberately missing: on
// the console that key gives nothing.
const Key_Sequence kKeySequences[] = {
    // Cursor keys: CSI in normal mode, SS3 in application cursor mode
    // (DECCKM); xterm puts the modifier in as ESC [1;5D, older terminals
    // as ESC [5D or ESC O5D. rxvt marks Shift by lower case after CSI and
    // Ctrl by lower case after SS3.
    {"[A", kUp, 0},
    {"OA", kUp, 0},
    {"[a", kUp, kShift},
    {"Oa", kUp, kCtrl},
    {"[B", kDown, 0},
    {"OB", kDown, 0},
    {"[b", kDown, kShift},
    {"Ob", kDown, kCtrl},
    {"[C", kRight, 0},
    {"OC", kRight, 0},
    {"[c", kRight, kShift},
    {"Oc", kRight, kCtrl},
    {"[D", kLeft, 0},
    {"OD", kLeft, 0},
    {"[d", kLeft, kShift},
    {"Od", kLeft, kCtrl},
    // Home and End: xterm and VTE (ESC [H / ESC OH), the VT220 block of
    // the Linux console, tmux, screen and PuTTY (ESC [1~ / ESC [4~), and
    // rxvt (ESC [7~ / ESC [8~).
    {"[H", kHome, 0},
    {"OH", kHome, 0},
    {"[1~", kHome, 0},
    {"[7~", kHome, 0},
    {"[F", kEnd, 0},
    {"OF", kEnd, 0},
    {"[4~", kEnd, 0},
    {"[8~", kEnd, 0},
    {"[2~", kInsert, 0},
    {"[3~", kDelete, 0},
    {"[5~", kPageUp, 0},
    {"[6~", kPageDown, 0},
    // F1..F4: SS3 from xterm and VTE, ESC [1;2P once a modifier is held;
    // ESC [11~.. from rxvt, PuTTY and the VT220 mode; ESC [[A.. from the
    // Linux console. ESC [1;2R (Shift+F3) is told apart from a cursor
    // position report by its row of 1.
    {"OP", F_Key(1), 0},
    {"[P", F_Key(1), 0},
    {"[11~", F_Key(1), 0},
    {"[[A", F_Key(1), 0},
    {"OQ", F_Key(2), 0},
    {"[Q", F_Key(2), 0},
    {"[12~", F_Key(2), 0},
    {"[[B", F_Key(2), 0},
    {"OR", F_Key(3), 0},
    {"[R", F_Key(3), 0},
    {"[13~", F_Key(3), 0},
    {"[[C", F_Key(3), 0},
    {"OS", F_Key(4), 0},
    {"[S", F_Key(4), 0},
    {"[14~", F_Key(4), 0},
    {"[[D", F_Key(4), 0},
    {"[15~", F_Key(5), 0},
    {"[[E", F_Key(5), 0},
    {"[17~", F_Key(6), 0},
    {"[18~", F_Key(7), 0},
    {"[19~", F_Key(8), 0},
    {"[20~", F_Key(9), 0},
    {"[21~", F_Key(10), 0},
    {"[23~", F_Key(11), 0},
    {"[24~", F_Key(12), 0},
    // F13..F20: what rxvt and the Linux console send for Shift+F3..F10
    // (Shift+F1 and F2 come as F11 and F12).
    {"[25~", F_Key(3), kShift},
    {"[26~", F_Key(4), kShift},
    {"[28~", F_Key(5), kShift},
    {"[29~", F_Key(6), kShift},
    {"[31~", F_Key(7), kShift},
    {"[32~", F_Key(8), kShift},
    {"[33~", F_Key(9), kShift},
    {"[34~", F_Key(10), kShift},
    {"[Z", kBackTab, 0},
    // The numeric keypad in application keypad mode (DECKPAM): its keys
    // give the same codes as with NumLock on, keypad Enter included.
    {"Op", Character('0'), 0},
    {"Oq", Character('1'), 0},
    {"Or", Character('2'), 0},
    {"Os", Character('3'), 0},
    {"Ot", Character('4'), 0},
    {"Ou", Character('5'), 0},
    {"Ov", Character('6'), 0},
    {"Ow", Character('7'), 0},
    {"Ox", Character('8'), 0},
    {"Oy", Character('9'), 0},
    {"Oj", Character('*'), 0},
    {"Ok", Character('+'), 0},
    {"Ol", Character(','), 0},
    {"Om", Character('-'), 0},
    {"On", Character('.'), 0},
    {"Oo", Character('/'), 0},
    {"OX", Character('='), 0},
    {"OM", Character(13), 0},
};

const Key_Sequence* Find_Sequence(const char* sequence) {
    for (const Key_Sequence& s : kKeySequences) {
        if (std::strcmp(s.sequence, sequence) == 0) return &s;
    }
    return nullptr;
}

Decoded_Key Key(int code, size_t consumed) {
    return {DECODE_KEY, consumed, {code, 0}, 1, 0, 0, 0, TAIL_NONE};
}

Decoded_Key Dropped(size_t consumed) {
    return {DECODE_DROPPED, consumed, {0, 0}, 0, 0, 0, 0, TAIL_NONE};
}

// The first kMaxSequenceBytes bytes of a sequence that has not ended there.
Decoded_Key Overlong(Sequence_Tail tail) {
    return {DECODE_DROPPED, kMaxSequenceBytes, {0, 0}, 0, 0, 0, 0, tail};
}

Decoded_Key Need_More(int decide_at_ms) {
    return {DECODE_NEED_MORE, 0, {0, 0}, 0, 0, 0, decide_at_ms, TAIL_NONE};
}

Decoded_Key Report(int row, int column, size_t consumed) {
    return {DECODE_REPORT, consumed, {0, 0}, 0, row, column, 0, TAIL_NONE};
}

// The codes of a table entry under the modifiers held. Alt (or Meta, which
// terminals send for the same key on many keyboards) outranks Ctrl, as
// both together have no code of their own.
Decoded_Key Entry_Key(const Key_Sequence& entry, int modifiers, size_t consumed) {
    int liBits = modifiers | entry.modifiers;
    const Pc_Codes& lCodes = (liBits & (kAlt | kMeta)) ? entry.key.alt
                             : (liBits & kCtrl)        ? entry.key.ctrl
                                                       : entry.key.plain;
    if (lCodes.lead == kOneCode) return Key(lCodes.code, consumed);
    return {DECODE_KEY, consumed, {lCodes.lead, lCodes.code}, 2, 0, 0, 0, TAIL_NONE};
}

// The modifier bits of an xterm modifier parameter (1 or none: no
// modifier), or -1 for a number that is none: Shift, Alt, Ctrl and Meta
// together are 16.
int Modifier_Bits(int parameter) {
    if (parameter > 16) return -1;
    return parameter > 1 ? parameter - 1 : 0;
}

// The numeric parameters of a sequence: at most two, separated by ';'. A
// missing one is -1. Anything else (a private marker such as '<' or '?',
// ':' sub-parameters, a third parameter) is no key.
struct Parameters {
    bool ok;
    int count;
    int value[2];
};

Parameters Parse_Parameters(const unsigned char* p, size_t len) {
    Parameters lParams{true, 0, {-1, -1}};
    if (len == 0) return lParams;
    lParams.count = 1;
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = p[i];
        if (c == ';') {
            if (lParams.count == 2) return {false, 0, {-1, -1}};
            ++lParams.count;
        } else if (c >= '0' && c <= '9') {
            int& v = lParams.value[lParams.count - 1];
            if (v < 0) v = 0;
            if (v < 100000) v = v * 10 + (c - '0');
        } else {
            return {false, 0, {-1, -1}};
        }
    }
    return lParams;
}

// Where a control sequence that began at buf[0] stands after its opening.
enum Scan_State {
    SCAN_COMPLETE,  // buf[0..end) is the sequence, final byte included
    SCAN_CUT,       // buf[end] cannot belong to it: it was cut short there
    SCAN_OPEN,      // all of buf[0..end) == buf[0..len) belongs to it so far
};
struct Scan {
    Scan_State state;
    size_t end;
};

// ESC [ then parameter bytes (0x30..0x3F) and intermediate bytes
// (0x20..0x2F), then a final byte (0x40..0x7E). Parameter bytes after an
// intermediate one are ill-formed but kept in the sequence, so that none of
// them leaks out as a key. rxvt ends Shift+Insert and the like with '$'
// (ESC [2$), which ECMA-48 reads as an intermediate byte: right after bare
// digits it ends the sequence.
Scan Scan_Csi(const unsigned char* buf, size_t len) {
    bool lbDigitsOnly = true;
    for (size_t i = 2; i < len; ++i) {
        unsigned char c = buf[i];
        if (c == '$' && lbDigitsOnly && i > 2) return {SCAN_COMPLETE, i + 1};
        if (c >= 0x20 && c <= 0x3F) {
            if (c < '0' || c > '9') lbDigitsOnly = false;
            continue;
        }
        if (c >= 0x40 && c <= 0x7E) return {SCAN_COMPLETE, i + 1};
        return {SCAN_CUT, i};
    }
    return {SCAN_OPEN, len};
}

// ESC O, optional modifier digits (ESC O5D, ESC O2P from older Konsole and
// xterm), then the one character it shifts.
Scan Scan_Ss3(const unsigned char* buf, size_t len) {
    for (size_t i = 2; i < len; ++i) {
        unsigned char c = buf[i];
        if (c >= '0' && c <= ';') continue;
        if (c >= 0x20 && c <= 0x7E) return {SCAN_COMPLETE, i + 1};
        return {SCAN_CUT, i};
    }
    return {SCAN_OPEN, len};
}

// A key sequence recognized at buf[0] == ESC, buf[1] == '[' or 'O'.
struct Sequence_Match {
    enum Kind { NEED_MORE, ENTRY, OTHER } kind;
    const Key_Sequence* entry;  // ENTRY
    int modifiers;              // ENTRY
    Decoded_Key decoded;        // OTHER: a report, a key of no entry, or bytes to drop
};

Sequence_Match Entry_Match(const char* sequence, int modifiers, size_t consumed) {
    const Key_Sequence* lpEntry = modifiers < 0 ? nullptr : Find_Sequence(sequence);
    if (lpEntry == nullptr) return {Sequence_Match::OTHER, nullptr, 0, Dropped(consumed)};
    Decoded_Key lKey = Entry_Key(*lpEntry, modifiers, consumed);
    return {Sequence_Match::ENTRY, lpEntry, modifiers, lKey};
}

Sequence_Match Other_Match(Decoded_Key decoded) {
    return {Sequence_Match::OTHER, nullptr, 0, decoded};
}

// A sequence is looked at no further than kMaxSequenceBytes: one that has
// not ended by then is overlong whatever follows, so that the answer is the
// same whether the rest is already in the buffer or comes in later reads.
size_t Scan_Len(size_t len) {
    return len < kMaxSequenceBytes ? len : kMaxSequenceBytes;
}

Sequence_Match Sequence_Needs_More() {
    return {Sequence_Match::NEED_MORE, nullptr, 0, Need_More(kSequenceTimeoutMs)};
}

Sequence_Match Match_Csi(const unsigned char* buf, size_t len, bool timed_out) {
    if (buf[2] == '[') {
        // Linux console F1..F5: ESC [ [ and one letter.
        if (len < 4) return timed_out ? Other_Match(Dropped(len)) : Sequence_Needs_More();
        if (buf[3] < 0x20 || buf[3] > 0x7E) return Other_Match(Dropped(3));
        char lcSequence[] = {'[', '[', static_cast<char>(buf[3]), '\0'};
        return Entry_Match(lcSequence, 0, 4);
    }
    if (buf[2] == 'M') {
        // X10 mouse report: ESC [ M and three raw bytes (button, column,
        // row), which may be anything.
        if (len < 6) return timed_out ? Other_Match(Dropped(len)) : Sequence_Needs_More();
        return Other_Match(Dropped(6));
    }
    Scan lScan = Scan_Csi(buf, Scan_Len(len));
    if (lScan.state == SCAN_CUT) return Other_Match(Dropped(lScan.end));
    if (lScan.state == SCAN_OPEN) {
        if (lScan.end >= kMaxSequenceBytes) return Other_Match(Overlong(TAIL_CSI));
        if (timed_out) return Other_Match(Dropped(lScan.end));
        return Sequence_Needs_More();
    }
    size_t liEnd = lScan.end;
    unsigned char lcFinal = buf[liEnd - 1];
    Parameters lParams = Parse_Parameters(buf + 2, liEnd - 3);
    if (!lParams.ok) return Other_Match(Dropped(liEnd));
    int p1 = lParams.value[0];
    int p2 = lParams.value[1];

    char lcSequence[16];
    int liModifiers = 0;
    if (lcFinal == '~' || lcFinal == '^' || lcFinal == '$' || lcFinal == '@') {
        // VT220 style: the key's number, then the modifier (ESC [3;5~), or
        // rxvt's final byte for it (ESC [3^ Ctrl, ESC [3$ Shift, ESC [3@
        // both).
        if (p1 < 0 || (lcFinal != '~' && lParams.count != 1)) {
            return Other_Match(Dropped(liEnd));
        }
        if (lcFinal == '~') liModifiers = Modifier_Bits(p2);
        if (lcFinal == '^') liModifiers = kCtrl;
        if (lcFinal == '$') liModifiers = kShift;
        if (lcFinal == '@') liModifiers = kCtrl | kShift;
        std::snprintf(lcSequence, sizeof lcSequence, "[%d~", p1);
        return Entry_Match(lcSequence, liModifiers, liEnd);
    }
    if (lcFinal == 'R' && lParams.count == 2 && p1 >= 2) {
        // Cursor position report ESC [ row ; column R. Row 1 cannot be
        // told from F3 with a modifier, which xterm sends as ESC [1;2R.
        return Other_Match(Report(p1, p2 < 1 ? 1 : p2, liEnd));
    }
    // A letter: xterm's ESC [1;5D, or the older ESC [5D with the modifier
    // as the only parameter.
    if (lParams.count == 2) {
        if (p1 > 1) return Other_Match(Dropped(liEnd));
        liModifiers = Modifier_Bits(p2);
    } else {
        liModifiers = Modifier_Bits(p1);
    }
    char lcLetter[] = {'[', static_cast<char>(lcFinal), '\0'};
    return Entry_Match(lcLetter, liModifiers, liEnd);
}

Sequence_Match Match_Ss3(const unsigned char* buf, size_t len, bool timed_out) {
    Scan lScan = Scan_Ss3(buf, Scan_Len(len));
    if (lScan.state == SCAN_CUT) return Other_Match(Dropped(lScan.end));
    if (lScan.state == SCAN_OPEN) {
        if (lScan.end >= kMaxSequenceBytes) return Other_Match(Overlong(TAIL_SS3));
        if (timed_out) return Other_Match(Dropped(lScan.end));
        return Sequence_Needs_More();
    }
    size_t liEnd = lScan.end;
    Parameters lParams = Parse_Parameters(buf + 2, liEnd - 3);
    if (!lParams.ok) return Other_Match(Dropped(liEnd));
    int liLast = lParams.value[lParams.count == 2 ? 1 : 0];
    char lcSequence[] = {'O', static_cast<char>(buf[liEnd - 1]), '\0'};
    return Entry_Match(lcSequence, Modifier_Bits(liLast), liEnd);
}

// buf[0] == ESC and buf[1] is '[' or 'O': a sequence has begun, and it waits
// the long time-out for its rest.
Sequence_Match Match_Sequence(const unsigned char* buf, size_t len, int waited_ms) {
    bool timed_out = waited_ms >= kSequenceTimeoutMs;
    if (len == 2) {
        if (!timed_out) return Sequence_Needs_More();
        // Nothing followed: Alt+[ or Alt+O typed by itself.
        return {Sequence_Match::OTHER, nullptr, 0, Key(kForeignCharCode, 2)};
    }
    return buf[1] == '[' ? Match_Csi(buf, len, timed_out) : Match_Ss3(buf, len, timed_out);
}

Decoded_Key Decode_Escape(const unsigned char* buf, size_t len, int waited_ms) {
    // Until a byte that begins a sequence follows, ESC may be the Escape key
    // and gets only the short wait.
    bool lbEscapeTimedOut = waited_ms >= kEscapeTimeoutMs;
    if (len == 1) return lbEscapeTimedOut ? Key(27, 1) : Need_More(kEscapeTimeoutMs);
    unsigned char c = buf[1];
    if (c == '[' || c == 'O') return Match_Sequence(buf, len, waited_ms).decoded;
    if (c == kEsc) {
        // Terminals that send Alt as a leading ESC do so for key sequences
        // too: ESC ESC [D is Alt+Left. Any other ESC ESC is the Escape key
        // twice (or Alt+Escape, which the console has no code for).
        if (len == 2) return lbEscapeTimedOut ? Key(27, 1) : Need_More(kEscapeTimeoutMs);
        if (buf[2] == '[' || buf[2] == 'O') {
            Sequence_Match lRest = Match_Sequence(buf + 1, len - 1, waited_ms);
            if (lRest.kind == Sequence_Match::NEED_MORE) return lRest.decoded;
            if (lRest.kind == Sequence_Match::ENTRY) {
                return Entry_Key(*lRest.entry, lRest.modifiers | kAlt, lRest.decoded.consumed + 1);
            }
        }
        return Key(27, 1);
    }
    // Alt and a character (xterm's metaSendsEscape, tmux, iTerm2's Esc+):
    // one key, and none of the game's; its character must not come through
    // on its own, Alt+K is no Left.
    if (c >= 0x20 && c <= 0x7E) return Key(kForeignCharCode, 2);
    // A control byte or the start of a UTF-8 character after ESC: Escape
    // and then a key of its own, so that an Enter typed right after Escape
    // is not lost.
    return Key(27, 1);
}

// One UTF-8 character is one key. The ranges of the second byte exclude
// overlong forms, surrogates and values above U+10FFFF; a byte that breaks
// the character ends it there, and what came before is dropped.
Decoded_Key Decode_Utf8(const unsigned char* buf, size_t len, bool timed_out) {
    unsigned char lead = buf[0];
    size_t liFollow;
    unsigned char lcLow = 0x80;
    unsigned char lcHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        liFollow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        liFollow = 2;
        if (lead == 0xE0) lcLow = 0xA0;
        if (lead == 0xED) lcHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        liFollow = 3;
        if (lead == 0xF0) lcLow = 0x90;
        if (lead == 0xF4) lcHigh = 0x8F;
    } else {
        return Dropped(1);  // a stray continuation byte, C0, C1 or F5..FF
    }
    for (size_t i = 1; i <= liFollow; ++i) {
        if (i == len) return timed_out ? Dropped(i) : Need_More(kEscapeTimeoutMs);
        unsigned char c = buf[i];
        if (c < lcLow || c > lcHigh) return Dropped(i);
        lcLow = 0x80;
        lcHigh = 0xBF;
    }
    return Key(kForeignCharCode, liFollow + 1);
}

}  // namespace

Decoded_Key Decode_Key(const unsigned char* buf, size_t len, int waited_ms) {
    unsigned char c = buf[0];
    if (c == kEsc) return Decode_Escape(buf, len, waited_ms);
    if (c == '\r') {
        // Enter is CR; CR LF that came in together (a paste of a line) is
        // one Enter too. A CR is not held back to see whether LF follows.
        return Key(13, len >= 2 && buf[1] == '\n' ? 2 : 1);
    }
    if (c == '\n') return Key(13, 1);  // tmux and some setups send LF for Enter
    if (c == 0) return Dropped(1);     // Ctrl+Space: 0 is a lead code only
    if (c < 0x80) return Key(c, 1);
    return Decode_Utf8(buf, len, waited_ms >= kEscapeTimeoutMs);
}

Skipped_Tail Skip_Sequence_Tail(Sequence_Tail tail, const unsigned char* buf, size_t len) {
    if (tail == TAIL_NONE) return {0, true};
    // The same bytes as Scan_Csi and Scan_Ss3 take, from where the decoder
    // stopped looking.
    unsigned char lcFirstFinal = tail == TAIL_CSI ? 0x40 : 0x20;
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = buf[i];
        bool lbGoesOn = tail == TAIL_CSI ? (c >= 0x20 && c <= 0x3F) : (c >= '0' && c <= ';');
        if (lbGoesOn) continue;
        if (c >= lcFirstFinal && c <= 0x7E) return {i + 1, true};
        return {i, true};
    }
    return {len, false};
}

Decoded_Run Decode_Keys(Sequence_Tail* tail, const unsigned char* buf, size_t len, int waited_ms,
                        bool hold_final_cr, const Key_Callbacks& callbacks, void* user) {
    Decoded_Run lRun{0, false, {}, false};
    size_t& liDone = lRun.consumed;
    while (liDone < len) {
        const unsigned char* lpAt = buf + liDone;
        size_t liLeft = len - liDone;
        if (*tail != TAIL_NONE) {
            Skipped_Tail lSkipped = Skip_Sequence_Tail(*tail, lpAt, liLeft);
            if (callbacks.skipped != nullptr) callbacks.skipped(user, lSkipped, lpAt, liLeft);
            if (lSkipped.consumed > liLeft) break;  // see below
            liDone += lSkipped.consumed;
            if (lSkipped.ended) *tail = TAIL_NONE;
            continue;
        }
        if (callbacks.has_room != nullptr && !callbacks.has_room(user)) break;
        if (hold_final_cr && liLeft == 1 && *lpAt == '\r') {
            lRun.held_cr = true;
            break;
        }
        Decoded_Key k = Decode_Key(lpAt, liLeft, waited_ms);
        if (k.result == DECODE_NEED_MORE) {
            lRun.waiting = true;
            lRun.pending = k;
            break;
        }
        if (k.result == DECODE_DROPPED) *tail = k.tail;
        if (callbacks.decided != nullptr) callbacks.decided(user, k, lpAt, liLeft);
        // Every answer but DECODE_NEED_MORE takes at least one byte, and no
        // answer more than it was given; one that broke that would loop here
        // for ever or run off the buffer, so it ends the run instead (the
        // callbacks have seen it).
        if (k.consumed < 1 || k.consumed > liLeft) break;
        liDone += k.consumed;
    }
    return lRun;
}
