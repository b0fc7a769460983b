// The key decoder: what terminals send, and what the console's codes are.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "tests/fuzz/fuzz_check.h"

using namespace std::string_literals;

#define ESC "\x1b"

namespace {

constexpr int kForeign = kForeignCharCode;

// What decoding a whole buffer gave, by the keyboard's own loop
// (Decode_Keys), with every answer held to its contract on the way.
struct Decoded {
    std::vector<int> codes;                   // the keys' codes, in order
    std::vector<std::pair<int, int>> reports; // (row, column)
    size_t left = 0;                          // bytes left waiting for more
    bool in_tail = false;                     // an overlong sequence's tail goes on
};

void Check_Skip(void*, const Skipped_Tail& s, const unsigned char*, size_t len) {
    EXPECT_LE(s.consumed, len);
    EXPECT_TRUE(s.ended || s.consumed == len) << "a tail stopped short without ending";
}

void Check_Decided(void* user, const Decoded_Key& k, const unsigned char*, size_t len) {
    Decoded& r = *static_cast<Decoded*>(user);
    if (k.result == DECODE_DROPPED && k.tail != TAIL_NONE) {
        EXPECT_EQ(k.consumed, kMaxSequenceBytes) << "an overlong sequence dropped short";
    } else {
        EXPECT_EQ(k.tail, TAIL_NONE);
    }
    EXPECT_GE(k.consumed, 1u);
    EXPECT_LE(k.consumed, len);
    if (k.result == DECODE_KEY) {
        EXPECT_TRUE(k.count == 1 || k.count == 2);
        if (k.count == 1) {
            // 0 and 224 announce a second code; alone they would
            // swallow the next key.
            EXPECT_NE(k.codes[0], 0);
            EXPECT_NE(k.codes[0], 224);
        } else {
            EXPECT_TRUE(k.codes[0] == 0 || k.codes[0] == 224);
        }
        for (int i = 0; i < k.count; ++i) r.codes.push_back(k.codes[i]);
    } else if (k.result == DECODE_REPORT) {
        r.reports.emplace_back(k.row, k.column);
    }
}

const Key_Callbacks kChecked = {nullptr, Check_Decided, Check_Skip};

Decoded Decode_All(const std::string& bytes, int waited_ms) {
    Decoded r;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    Sequence_Tail tail = TAIL_NONE;
    Decoded_Run run = Decode_Keys(&tail, p, bytes.size(), waited_ms, false, kChecked, &r);
    size_t len = bytes.size() - run.consumed;
    if (run.waiting) {
        const Decoded_Key& k = run.pending;
        EXPECT_LT(waited_ms, k.decide_at_ms) << "waits on after its time-out";
        // The long wait is a begun sequence's only; anything else that
        // waits (a lone ESC, a UTF-8 character cut short) gets the short.
        EXPECT_EQ(k.decide_at_ms, fuzz::Sequence_Begun(p + run.consumed, len) ? kSequenceTimeoutMs
                                                                              : kEscapeTimeoutMs);
        EXPECT_EQ(k.consumed, 0u);
        r.left = len;
    } else {
        EXPECT_EQ(len, 0u) << "the loop stopped short without waiting";
    }
    r.in_tail = tail != TAIL_NONE;
    return r;
}

// Decoded once everything has waited out the longer time-out.
std::vector<int> Codes(const std::string& bytes) {
    return Decode_All(bytes, kSequenceTimeoutMs).codes;
}

std::string Shown(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            s += "ESC ";
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X ", c);
            s += buf;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

struct Key_Case {
    std::string bytes;
    std::vector<int> codes;
};

void Expect_Codes(const std::vector<Key_Case>& cases) {
    for (const Key_Case& c : cases) {
        Decoded r = Decode_All(c.bytes, kSequenceTimeoutMs);
        EXPECT_EQ(r.codes, c.codes) << Shown(c.bytes);
        EXPECT_TRUE(r.reports.empty()) << Shown(c.bytes);
        // After the short time-out everything is decided that is no begun
        // sequence (a lone Escape above all), and decided the same.
        Decoded early = Decode_All(c.bytes, kEscapeTimeoutMs);
        if (early.left == 0) {
            EXPECT_EQ(early.codes, c.codes) << Shown(c.bytes) << " after the short time-out";
        }
        // The codes must not depend on the bytes having waited: a complete
        // sequence is decided at once.
        Decoded fresh = Decode_All(c.bytes, 0);
        if (fresh.left == 0) {
            EXPECT_EQ(fresh.codes, c.codes) << Shown(c.bytes) << " at once";
        }
    }
}

TEST(DecodeKey, KeysTheTerminalsSend) {
    const std::vector<Key_Case> kCases = {
        // Cursor keys in normal and application mode; Shift changes nothing.
        {ESC "[A", {224, 72}}, {ESC "[B", {224, 80}}, {ESC "[C", {224, 77}},
        {ESC "[D", {224, 75}}, {ESC "OA", {224, 72}}, {ESC "OB", {224, 80}},
        {ESC "OC", {224, 77}}, {ESC "OD", {224, 75}}, {ESC "[1;2D", {224, 75}},
        {ESC "[1;2C", {224, 77}}, {ESC "[1;1D", {224, 75}}, {ESC "[d", {224, 75}},
        {ESC "[c", {224, 77}}, {ESC "[a", {224, 72}}, {ESC "[b", {224, 80}},
        // Ctrl and Alt on the cursor keys, in xterm's, the older and rxvt's
        // forms, and Alt sent as a leading ESC.
        {ESC "[1;5D", {224, 115}}, {ESC "[1;5C", {224, 116}}, {ESC "[5D", {224, 115}},
        {ESC "O5C", {224, 116}}, {ESC "Od", {224, 115}}, {ESC "Oc", {224, 116}},
        {ESC "[1;6D", {224, 115}}, {ESC "[1;5A", {224, 141}}, {ESC "[1;5B", {224, 145}},
        {ESC "[1;3D", {0, 155}}, {ESC "[1;3C", {0, 157}}, {ESC "[1;4D", {0, 155}},
        {ESC "[1;7C", {0, 157}}, {ESC "[1;9D", {0, 155}}, {ESC "[1;16C", {0, 157}}, {ESC "[1;3A", {0, 152}},
        {ESC "[1;3B", {0, 160}}, {ESC ESC "[D", {0, 155}}, {ESC ESC "[C", {0, 157}},
        {ESC ESC "OD", {0, 155}}, {ESC ESC "[1;5D", {0, 155}}, {ESC ESC "[3~", {0, 163}},
        // Home, End, Insert, Delete, Page Up, Page Down.
        {ESC "[H", {224, 71}}, {ESC "OH", {224, 71}}, {ESC "[1~", {224, 71}},
        {ESC "[7~", {224, 71}}, {ESC "[F", {224, 79}}, {ESC "OF", {224, 79}},
        {ESC "[4~", {224, 79}}, {ESC "[8~", {224, 79}}, {ESC "[2~", {224, 82}},
        {ESC "[3~", {224, 83}}, {ESC "[5~", {224, 73}}, {ESC "[6~", {224, 81}},
        {ESC "[3;2~", {224, 83}}, {ESC "[3;5~", {224, 147}}, {ESC "[3;3~", {0, 163}},
        {ESC "[1;5H", {224, 119}}, {ESC "[1;5F", {224, 117}}, {ESC "[5;5~", {224, 132}},
        {ESC "[6;5~", {224, 118}}, {ESC "[2;5~", {224, 146}}, {ESC "[1;2H", {224, 71}},
        {ESC "[3^", {224, 147}}, {ESC "[3$", {224, 83}}, {ESC "[3@", {224, 147}},
        {ESC "[7^", {224, 119}}, {ESC "[2$", {224, 82}},
        // F1..F12 in every family, a held modifier keeps the plain code.
        {ESC "OP", {0, 59}}, {ESC "OQ", {0, 60}}, {ESC "OR", {0, 61}}, {ESC "OS", {0, 62}},
        {ESC "[11~", {0, 59}}, {ESC "[12~", {0, 60}}, {ESC "[13~", {0, 61}},
        {ESC "[14~", {0, 62}}, {ESC "[15~", {0, 63}}, {ESC "[17~", {0, 64}},
        {ESC "[18~", {0, 65}}, {ESC "[19~", {0, 66}}, {ESC "[20~", {0, 67}},
        {ESC "[21~", {0, 68}}, {ESC "[[A", {0, 59}}, {ESC "[[B", {0, 60}},
        {ESC "[[C", {0, 61}}, {ESC "[[D", {0, 62}}, {ESC "[[E", {0, 63}},
        {ESC "[1;2P", {0, 59}}, {ESC "[1;5Q", {0, 60}}, {ESC "[1;2R", {0, 61}},
        {ESC "[1;3S", {0, 62}}, {ESC "O2P", {0, 59}}, {ESC "[15;2~", {0, 63}},
        {ESC "[21;5~", {0, 68}}, {ESC "[25~", {0, 61}}, {ESC "[34~", {0, 68}},
        {ESC "[23~", {224, 133}}, {ESC "[24~", {224, 134}}, {ESC "[24;2~", {224, 134}},
        {ESC "[Z", {0, 15}},
        // Enter from either Enter key, and a pasted line end.
        {"\r", {13}}, {"\n", {13}}, {ESC "OM", {13}}, {"\r\n", {13}},
        {"\r\r", {13, 13}}, {"\n\n", {13, 13}}, {"\n\r", {13, 13}}, {"1\r\n2", {'1', 13, '2'}},
        // The keypad in application mode.
        {ESC "Op", {'0'}}, {ESC "Oq", {'1'}}, {ESC "Ou", {'5'}}, {ESC "Oy", {'9'}},
        {ESC "Oj", {'*'}}, {ESC "Om", {'-'}}, {ESC "Ok", {'+'}}, {ESC "Oo", {'/'}},
        {ESC "On", {'.'}}, {ESC "OX", {'='}}, {ESC "Ol", {','}},
        // Characters and control bytes are their own codes; K and M too.
        {"0123456789", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}},
        {"*-+/", {'*', '-', '+', '/'}}, {"KM", {75, 77}}, {"\x03", {3}}, {"\t", {9}},
        {"\x7f", {127}}, {"\x08", {8}}, {" ~", {' ', '~'}},
        // Escape, and Alt with a character.
        {ESC, {27}}, {ESC ESC, {27, 27}}, {ESC "x", {kForeign}}, {ESC "K", {kForeign}},
        {ESC "5", {kForeign}}, {ESC " ", {kForeign}}, {ESC "[", {kForeign}},
        {ESC "O", {kForeign}}, {ESC ESC "[", {27, kForeign}}, {ESC "\r", {27, 13}},
        {ESC "\x7f", {27, 127}}, {ESC "\t5", {27, 9, '5'}},
        // Keys one after another in one read.
        {ESC "[D5" ESC "OC" ESC "[1;5DK\r", {224, 75, '5', 224, 77, 224, 115, 75, 13}},
    };
    Expect_Codes(kCases);
}

TEST(DecodeKey, Utf8CharacterIsOneForeignKey) {
    const std::vector<Key_Case> kCases = {
        {"\xC3\xA9", {kForeign}},                  // é
        {"\xC3\xA0", {kForeign}},                  // à: its bytes are no 224
        {"\xE3\x81\x82", {kForeign}},              // あ
        {"\xEF\xBD\x8B", {kForeign}},              // ｋ, full-width k
        {"\xF0\x9F\x98\x80", {kForeign}},          // an emoji
        {"\xE0\xA0\x80", {kForeign}},              // U+0800, lowest three-byte
        {"\xED\x9F\xBF", {kForeign}},              // U+D7FF, below the surrogates
        {"\xF4\x8F\xBF\xBF", {kForeign}},          // U+10FFFF
        {"\xE3\x81\x82\xE3\x81\x84" "5", {kForeign, kForeign, '5'}},
        {ESC "\xC3\xA9", {27, kForeign}},
    };
    Expect_Codes(kCases);
}

TEST(DecodeKey, IllFormedUtf8IsDroppedAndWhatFollowsSurvives) {
    const std::vector<Key_Case> kCases = {
        {"\x80", {}},
        {"\xBF" "5", {'5'}},
        {"\xC0\x80", {}},                // overlong NUL
        {"\xC1\xBF", {}},                // overlong
        {"\xE0\x80\x80", {}},            // overlong three-byte
        {"\xED\xA0\x80", {}},            // a surrogate
        {"\xF0\x80\x80\x80", {}},        // overlong four-byte
        {"\xF4\x90\x80\x80", {}},        // above U+10FFFF
        {"\xF5\x80\x80\x80", {}},
        {"\xFF", {}},
        {"\xE0", {}},                    // a 224 that is no lead code
        {"\xE3\x81" "5", {'5'}},         // cut short by a character
        {"\xE3" "K", {75}},
        {"\xC3" ESC "[D", {224, 75}},
        {"\xF0\x9F\x98" "\r", {13}},
        {"\xE3\x81\xE3\x81\x82", {kForeign}},  // a new character cuts the old one
        {"\x00"s, {}},                    // Ctrl+Space: 0 is a lead code only
        {"\x00" "5"s, {'5'}},
    };
    Expect_Codes(kCases);
}

TEST(DecodeKey, SequencesThatAreNoKeysAreDroppedWhole) {
    const std::vector<Key_Case> kCases = {
        {ESC "[I", {}},                             // focus in
        {ESC "[O", {}},                             // focus out
        {ESC "[200~12" ESC "[201~", {'1', '2'}},    // bracketed paste: the text stays
        {ESC "[<0;10;5M", {}},                      // SGR mouse press
        {ESC "[<0;10;5m", {}},                      // and release
        {ESC "[32;10;5M", {}},                      // urxvt mouse
        {ESC "[M !!", {}},                          // X10 mouse, raw bytes
        {ESC "[M" "5KM" "5", {'5'}},                // its raw bytes are no keys
        {ESC "[E", {}}, {ESC "OE", {}},             // keypad 5, NumLock off
        {ESC "[G", {}}, {ESC "OG", {}},
        {ESC "[99~", {}},
        {ESC "[1;5X", {}},
        {ESC "[1;17D", {}}, {ESC "[3;99~", {}}, {ESC "[99C", {}},  // no modifier numbers
        {ESC "[2D5", {224, 75, '5'}},               // old form: 2 is Shift
        {ESC "[2;5D", {}},                          // a first parameter that is no key's
        {ESC "[?1;2c", {}},                         // device attributes reply
        {ESC "[>0;276;0c", {}},
        {ESC "[?1;2$y", {}},                        // mode report; '$' no rxvt Shift here
        {ESC "[2;3;4R", {}},                        // three parameters: no report
        {ESC "[27;5;13~", {}},                      // modifyOtherKeys
        {ESC "[13;5u", {}},                         // kitty keyboard protocol
        {ESC "[1;1:3D", {}},                        // sub-parameters
        {ESC "Oz", {}}, {ESC "O~", {}},
        {ESC "[[Z", {}},
        {ESC "[1;5K", {}},                          // K is this sequence's final byte
        {ESC "[" + std::string(40, '1') + "D" "5", {'5'}},  // too long, yet whole
    };
    Expect_Codes(kCases);
}

TEST(DecodeKey, SequenceCutShortIsDroppedUpToTheByteThatCutIt) {
    // A byte that cannot be part of a sequence means the sequence was cut
    // short there: what came before is dropped, the byte is a key.
    const std::vector<Key_Case> kCases = {
        {ESC "[1;\rK", {13, 75}},
        {ESC "[1;" ESC "[D", {224, 75}},
        {ESC "[1" ESC "K", {kForeign}},
        {ESC "[12\x7f", {127}},
        {ESC "[1;5\xC3\xA9", {kForeign}},
        {ESC "O1\r", {13}},
        {ESC "[[\r", {13}},
        {ESC "[\t5", {9, '5'}},
        {ESC "O\x03", {3}},
    };
    Expect_Codes(kCases);
}

TEST(DecodeKey, CursorPositionReports) {
    struct Report_Case {
        std::string bytes;
        std::vector<std::pair<int, int>> reports;
        std::vector<int> codes;
    };
    const Report_Case kCases[] = {
        {ESC "[12;34R", {{12, 34}}, {}},
        {ESC "[2;1R", {{2, 1}}, {}},
        {ESC "[25;80R", {{25, 80}}, {}},
        {ESC "[5;7R", {{5, 7}}, {}},
        {ESC "[100;200R", {{100, 200}}, {}},
        {ESC "[7;R", {{7, 1}}, {}},
        {"5" ESC "[3;4R" "6", {{3, 4}}, {'5', '6'}},
        {ESC ESC "[5;5R", {{5, 5}}, {27}},          // Escape, then the report
        {ESC "[1;2R", {}, {0, 61}},                 // row 1: Shift+F3
        {ESC "[1;5R", {}, {0, 61}},
    };
    for (const Report_Case& c : kCases) {
        Decoded r = Decode_All(c.bytes, 0);
        EXPECT_EQ(r.left, 0u) << Shown(c.bytes);
        EXPECT_EQ(r.reports, c.reports) << Shown(c.bytes);
        EXPECT_EQ(r.codes, c.codes) << Shown(c.bytes);
    }
}

TEST(DecodeKey, IncompleteSequenceWaitsThenIsDecided) {
    struct Partial_Case {
        std::string bytes;
        std::vector<int> before;  // decoded at once
        size_t left;              // bytes then waiting for more
        int decided_ms;           // the time-out that decides them
        std::vector<int> after;   // all decoded once that time-out has passed
    };
    constexpr int kShort = kEscapeTimeoutMs;
    constexpr int kLong = kSequenceTimeoutMs;
    const Partial_Case kCases[] = {
        {ESC, {}, 1, kShort, {27}},
        {"5" ESC, {'5'}, 1, kShort, {'5', 27}},
        {ESC ESC, {}, 2, kShort, {27, 27}},
        {ESC "[", {}, 2, kLong, {kForeign}},
        {ESC "O", {}, 2, kLong, {kForeign}},
        {ESC ESC "[", {}, 3, kLong, {27, kForeign}},
        {ESC "[1", {}, 3, kLong, {}},
        {ESC "[1;5", {}, 5, kLong, {}},
        {ESC "[15;2", {}, 6, kLong, {}},
        {ESC "O5", {}, 3, kLong, {}},
        {ESC "[[", {}, 3, kLong, {}},
        {ESC "[M !", {}, 5, kLong, {}},
        {ESC ESC "[1;3", {}, 6, kLong, {27}},
        {"K" ESC "[", {75}, 2, kLong, {75, kForeign}},
        {"\xC3", {}, 1, kShort, {}},
        {"\xE3\x81", {}, 2, kShort, {}},
        {"\xF0\x9F\x98", {}, 3, kShort, {}},
        {"\r\xE3", {13}, 1, kShort, {13}},
    };
    for (const Partial_Case& c : kCases) {
        for (int waited : {0, kEscapeTimeoutMs - 1, kEscapeTimeoutMs, kSequenceTimeoutMs - 1}) {
            if (waited >= c.decided_ms) continue;
            Decoded r = Decode_All(c.bytes, waited);
            EXPECT_EQ(r.codes, c.before) << Shown(c.bytes) << " waited " << waited;
            EXPECT_EQ(r.left, c.left) << Shown(c.bytes) << " waited " << waited;
        }
        for (int waited : {c.decided_ms, kSequenceTimeoutMs, 60000}) {
            Decoded r = Decode_All(c.bytes, waited);
            EXPECT_EQ(r.codes, c.after) << Shown(c.bytes) << " waited " << waited;
            EXPECT_EQ(r.left, 0u) << Shown(c.bytes);
        }
    }
}

TEST(DecodeKey, BegunSequenceWaitsTheLongTimeOutALoneEscapeTheShort) {
    struct Wait_Case {
        std::string bytes;
        int waited_ms;
        Decode_Result result;  // what comes of the bytes then
        size_t consumed;       // and how many it takes (0 while they wait)
    };
    const Wait_Case kCases[] = {
        // Begun sequences wait up to the long time-out, then are decided.
        {ESC "[", kEscapeTimeoutMs - 1, DECODE_NEED_MORE, 0},
        {ESC "[", kEscapeTimeoutMs, DECODE_NEED_MORE, 0},
        {ESC "[", kSequenceTimeoutMs - 1, DECODE_NEED_MORE, 0},
        {ESC "[", kSequenceTimeoutMs, DECODE_KEY, 2},  // Alt+[
        {ESC "O", kEscapeTimeoutMs, DECODE_NEED_MORE, 0},
        {ESC "O", kSequenceTimeoutMs - 1, DECODE_NEED_MORE, 0},
        {ESC "O", kSequenceTimeoutMs, DECODE_KEY, 2},
        {ESC "[1;5", kEscapeTimeoutMs - 1, DECODE_NEED_MORE, 0},
        {ESC "[1;5", kEscapeTimeoutMs, DECODE_NEED_MORE, 0},
        {ESC "[1;5", kSequenceTimeoutMs - 1, DECODE_NEED_MORE, 0},
        {ESC "[1;5", kSequenceTimeoutMs, DECODE_DROPPED, 5},
        {ESC "O5", kEscapeTimeoutMs, DECODE_NEED_MORE, 0},
        {ESC "O5", kSequenceTimeoutMs, DECODE_DROPPED, 3},
        {ESC "[[", kEscapeTimeoutMs, DECODE_NEED_MORE, 0},
        {ESC "[[", kSequenceTimeoutMs, DECODE_DROPPED, 3},
        {ESC "[M !", kSequenceTimeoutMs - 1, DECODE_NEED_MORE, 0},
        {ESC "[M !", kSequenceTimeoutMs, DECODE_DROPPED, 5},
        // Behind the ESC of Alt too; what is decided then is that ESC.
        {ESC ESC "[", kEscapeTimeoutMs, DECODE_NEED_MORE, 0},
        {ESC ESC "[", kSequenceTimeoutMs - 1, DECODE_NEED_MORE, 0},
        {ESC ESC "[", kSequenceTimeoutMs, DECODE_KEY, 1},
        {ESC ESC "[1;3", kEscapeTimeoutMs, DECODE_NEED_MORE, 0},
        {ESC ESC "[1;3", kSequenceTimeoutMs, DECODE_KEY, 1},
        // A lone ESC (or two) is Escape after the short time-out.
        {ESC, kEscapeTimeoutMs - 1, DECODE_NEED_MORE, 0},
        {ESC, kEscapeTimeoutMs, DECODE_KEY, 1},
        {ESC, kSequenceTimeoutMs - 1, DECODE_KEY, 1},
        {ESC ESC, kEscapeTimeoutMs - 1, DECODE_NEED_MORE, 0},
        {ESC ESC, kEscapeTimeoutMs, DECODE_KEY, 1},
        // So is a UTF-8 character cut short.
        {"\xE3\x81", kEscapeTimeoutMs - 1, DECODE_NEED_MORE, 0},
        {"\xE3\x81", kEscapeTimeoutMs, DECODE_DROPPED, 2},
    };
    for (const Wait_Case& c : kCases) {
        Decoded_Key k = Decode_Key(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                   c.bytes.size(), c.waited_ms);
        EXPECT_EQ(k.result, c.result) << Shown(c.bytes) << " waited " << c.waited_ms;
        EXPECT_EQ(k.consumed, c.consumed) << Shown(c.bytes) << " waited " << c.waited_ms;
        if (k.result == DECODE_NEED_MORE) {
            bool lbBegun = c.bytes.find_first_of("[O") != std::string::npos;
            EXPECT_EQ(k.decide_at_ms, lbBegun ? kSequenceTimeoutMs : kEscapeTimeoutMs)
                << Shown(c.bytes);
        }
        if (k.result == DECODE_KEY && c.bytes[1] == '\x1b') {
            EXPECT_EQ(k.codes[0], 27) << Shown(c.bytes) << ": the Alt prefix is Escape";
        }
    }
    EXPECT_EQ(kEscapeTimeoutMs, 50);
    EXPECT_EQ(kSequenceTimeoutMs, 500);
}

TEST(DecodeKey, SequenceSplitOnASlowLinkWaitsAndIsOneKey) {
    // Each sequence cut after every byte from its second on: the first part
    // has waited 80 ms, a slow link's pause, when the rest comes. A cut
    // after the first byte leaves a lone ESC, which the short time-out has
    // decided by then: Escape must answer at once.
    const std::string kSequences[] = {
        ESC "[1;5C", ESC "[C", ESC "OA", ESC "[3~", ESC "[24;2~", ESC "O5C",
        ESC ESC "[D", ESC ESC "[1;5D", ESC "[12;34R", ESC "[<0;10;5M",
    };
    constexpr int kSlowLinkMs = 80;
    for (const std::string& lsWhole : kSequences) {
        const auto* p = reinterpret_cast<const unsigned char*>(lsWhole.data());
        Decoded_Key lAtOnce = Decode_Key(p, lsWhole.size(), 0);
        ASSERT_NE(lAtOnce.result, DECODE_NEED_MORE) << Shown(lsWhole);
        EXPECT_EQ(lAtOnce.consumed, lsWhole.size()) << Shown(lsWhole);
        for (size_t liCut = 2; liCut < lsWhole.size(); ++liCut) {
            std::string lsFirst = lsWhole.substr(0, liCut);
            if (lsFirst == ESC ESC) continue;  // no sequence begun yet: see below
            Decoded_Key k = Decode_Key(p, liCut, kSlowLinkMs);
            EXPECT_EQ(k.result, DECODE_NEED_MORE) << Shown(lsFirst) << " of " << Shown(lsWhole);
        }
        // Once the rest is there, waiting has changed nothing.
        Decoded_Key lLate = Decode_Key(p, lsWhole.size(), kSlowLinkMs);
        EXPECT_EQ(lLate.result, lAtOnce.result) << Shown(lsWhole);
        EXPECT_EQ(lLate.consumed, lAtOnce.consumed) << Shown(lsWhole);
        EXPECT_EQ(Decode_Key(p, 1, kSlowLinkMs).result, DECODE_KEY) << Shown(lsWhole);
        EXPECT_EQ(Decode_Key(p, 1, kSlowLinkMs).codes[0], 27) << Shown(lsWhole);
    }
    // The cut the hostile tester found: Ctrl+Right after ESC [, between two
    // presses of 1, is one key and no kana.
    Decoded r = Decode_All("1" ESC "[", kSlowLinkMs);
    EXPECT_EQ(r.codes, std::vector<int>{'1'});
    EXPECT_EQ(r.left, 2u);
    EXPECT_EQ(Codes("1" ESC "[1;5C" "1"), (std::vector<int>{'1', 224, 116, '1'}));
}

TEST(DecodeKey, OverlongSequenceIsDroppedWithAllItsRest) {
    const std::string k300(300, '1');
    const std::vector<Key_Case> kCases = {
        {ESC "[" + k300 + "C" "1", {'1'}},
        {ESC "[" + k300 + ";5C" "1", {'1'}},
        {ESC "[<" + k300 + "M" "12", {'1', '2'}},
        {ESC "[" + k300 + " q" "1", {'1'}},           // an intermediate byte on the way
        {ESC "O" + k300 + "C" "1", {'1'}},
        {ESC ESC "[" + k300 + "C" "1", {27, '1'}},    // the Alt prefix is Escape
        {ESC "[" + k300 + "\r" "1", {13, '1'}},       // cut short: CR is a key
        {ESC "[" + k300 + ESC "[D", {224, 75}},
        {ESC "O" + k300 + "\t", {9}},
        // The bound: a final byte within kMaxSequenceBytes ends a key, one
        // byte later the sequence is overlong, leading zeros or not.
        {ESC "[" + std::string(kMaxSequenceBytes - 6, '0') + "1;5C", {224, 116}},
        {ESC "[" + std::string(kMaxSequenceBytes - 5, '0') + "1;5C" "1", {'1'}},
        {ESC "O" + std::string(kMaxSequenceBytes - 3, '0') + "A", {224, 72}},
        {ESC "O" + std::string(kMaxSequenceBytes - 2, '0') + "A" "1", {'1'}},
    };
    Expect_Codes(kCases);

    // Dropped at the bound even with its final byte in the buffer, so that
    // how the reads cut it does not matter; the decoder says what is left.
    struct Drop_Case {
        std::string bytes;
        Sequence_Tail tail;
    };
    const Drop_Case kDrops[] = {
        {ESC "[" + k300 + "C", TAIL_CSI},
        {ESC "[" + std::string(kMaxSequenceBytes - 2, '1'), TAIL_CSI},
        {ESC "O" + k300 + "C", TAIL_SS3},
    };
    for (const Drop_Case& c : kDrops) {
        Decoded_Key k = Decode_Key(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                   c.bytes.size(), 0);
        EXPECT_EQ(k.result, DECODE_DROPPED) << Shown(c.bytes);
        EXPECT_EQ(k.consumed, kMaxSequenceBytes) << Shown(c.bytes);
        EXPECT_EQ(k.tail, c.tail) << Shown(c.bytes);
    }
    // An overlong sequence whose end never comes leaves its tail open.
    Decoded r = Decode_All(ESC "[" + k300, kSequenceTimeoutMs);
    EXPECT_TRUE(r.codes.empty());
    EXPECT_TRUE(r.in_tail);
}

TEST(DecodeKey, TailOfAnOverlongSequenceEndsAtItsFinalByteOrWhereItIsCut) {
    struct Tail_Case {
        Sequence_Tail tail;
        std::string bytes;
        size_t consumed;
        bool ended;
    };
    const Tail_Case kCases[] = {
        {TAIL_CSI, "", 0, false},
        {TAIL_CSI, "123", 3, false},
        {TAIL_CSI, " !/0;?", 6, false},     // 0x20..0x3F all go on
        {TAIL_CSI, "1;5C1", 4, true},       // the final byte is the tail's
        {TAIL_CSI, "@5", 1, true},
        {TAIL_CSI, "~5", 1, true},
        {TAIL_CSI, "12m", 3, true},
        {TAIL_CSI, "12\r5", 2, true},       // cut short: CR is no part of it
        {TAIL_CSI, "12" ESC "[D", 2, true},
        {TAIL_CSI, "\x7f", 0, true},
        {TAIL_CSI, "1\xC3\xA9", 1, true},
        {TAIL_CSI, "\x00"s, 0, true},
        {TAIL_SS3, "", 0, false},
        {TAIL_SS3, "55;", 3, false},        // modifier digits go on
        {TAIL_SS3, "5C1", 2, true},
        {TAIL_SS3, ";<", 2, true},          // one character ends it
        {TAIL_SS3, " 5", 1, true},
        {TAIL_SS3, "\t", 0, true},
        {TAIL_SS3, ESC, 0, true},
        {TAIL_NONE, "1;5C", 0, true},
    };
    for (const Tail_Case& c : kCases) {
        Skipped_Tail lSkipped = Skip_Sequence_Tail(
            c.tail, reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(lSkipped.consumed, c.consumed) << c.tail << " " << Shown(c.bytes);
        EXPECT_EQ(lSkipped.ended, c.ended) << c.tail << " " << Shown(c.bytes);
    }
}

TEST(DecodeKey, WhatArrivesAfterADroppedPartIsAKeyOfItsOwn) {
    // ESC [1;5 that timed out is gone; the K typed later is the letter K.
    EXPECT_EQ(Codes(ESC "[1;5"), std::vector<int>{});
    EXPECT_EQ(Codes("K"), std::vector<int>{75});
    // The same bytes arriving in time are one sequence with K as its end.
    EXPECT_EQ(Decode_All(ESC "[1;5K", 0).codes, std::vector<int>{});
}

TEST(DecodeKey, OverlongOpenSequenceIsNotWaitedFor) {
    std::string lsShort = ESC "[" + std::string(kMaxSequenceBytes - 3, '1');
    std::string lsLong = ESC "[" + std::string(kMaxSequenceBytes - 2, ';');
    EXPECT_EQ(Decode_All(lsShort, 0).left, lsShort.size());
    Decoded_Key k = Decode_Key(reinterpret_cast<const unsigned char*>(lsLong.data()),
                               lsLong.size(), 0);
    EXPECT_EQ(k.result, DECODE_DROPPED);
    EXPECT_EQ(k.consumed, lsLong.size());
}

TEST(DecodeKey, AnyBytesAreConsumedAndNeverWaitedOnAfterTheTimeOut) {
    // Every buffer of up to two bytes, every ESC-led one of three, and
    // pseudo-random longer ones drawn mostly from the bytes sequences are
    // made of: Decode_All checks what each call answers.
    std::string lsBuf;
    for (int a = 0; a < 256; ++a) {
        lsBuf.assign(1, static_cast<char>(a));
        Decode_All(lsBuf, 0);
        Decode_All(lsBuf, kEscapeTimeoutMs);
        EXPECT_EQ(Decode_All(lsBuf, kSequenceTimeoutMs).left, 0u) << Shown(lsBuf);
        for (int b = 0; b < 256; ++b) {
            lsBuf.assign({static_cast<char>(a), static_cast<char>(b)});
            Decode_All(lsBuf, 0);
            Decode_All(lsBuf, kEscapeTimeoutMs);
            EXPECT_EQ(Decode_All(lsBuf, kSequenceTimeoutMs).left, 0u) << Shown(lsBuf);
            lsBuf.assign({'\x1b', static_cast<char>(a), static_cast<char>(b)});
            Decode_All(lsBuf, 0);
            Decode_All(lsBuf, kEscapeTimeoutMs);
            EXPECT_EQ(Decode_All(lsBuf, kSequenceTimeoutMs).left, 0u) << Shown(lsBuf);
        }
    }
    const char kAlphabet[] = "\x1b\x1b\x1b[[[OO;;0123456789~^$@<?RMDAPH\r\n\xC3\xE3\x81\xA9\xF0\x9F \x7f";
    uint32_t liSeed = 12345;
    for (int n = 0; n < 20000; ++n) {
        lsBuf.clear();
        size_t liLen = 1 + n % 40;
        for (size_t i = 0; i < liLen; ++i) {
            liSeed = liSeed * 1103515245u + 12345u;
            lsBuf += kAlphabet[(liSeed >> 16) % (sizeof kAlphabet - 1)];
        }
        Decoded r = Decode_All(lsBuf, 0);
        EXPECT_LE(r.left, kMaxSequenceBytes) << Shown(lsBuf);
        Decode_All(lsBuf, kEscapeTimeoutMs);
        EXPECT_EQ(Decode_All(lsBuf, kSequenceTimeoutMs).left, 0u) << Shown(lsBuf);
        if (testing::Test::HasFailure()) break;
    }
}

}  // namespace
