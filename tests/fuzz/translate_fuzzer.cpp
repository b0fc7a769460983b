// The output translator over arbitrary bytes: Shift_JIS text, control
// bytes and escape sequences, cut into pieces anywhere. What reaches the
// terminal must be well-formed whatever the game (or a fault in it) writes:
// valid text in the target encoding, no control byte other than BEL, BS,
// TAB and CR LF, and no escape sequence other than the few the game means;
// and the pieces must make no difference.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/posix/iconv_codeset.h"
#include "console/translate.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The sequences that may go out: the cursor display switch, erase of the
// screen from home, cursor position and movement, erase in line, attributes
// and the cursor position request. Returns the length of the sequence at
// out[i], or 0 when there is none allowed there.
size_t Allowed_Sequence(const std::string& out, size_t i) {
    const char* p = out.data() + i;
    size_t n = out.size() - i;
    if (n >= 6 && (std::memcmp(p, "\x1b[?25l", 6) == 0 || std::memcmp(p, "\x1b[?25h", 6) == 0)) {
        return 6;
    }
    if (n < 3 || p[1] != '[') return 0;
    size_t j = 2;
    while (j < n && ((p[j] >= '0' && p[j] <= '9') || p[j] == ';')) ++j;
    if (j == n) return 0;
    // The whole screen is erased only from home: some terminals (mlterm)
    // keep the cursor's line otherwise.
    if (p[j] == 'J' && j == 3 && p[2] == '2') {
        FUZZ_CHECK(i >= 3 && out.compare(i - 3, 3, "\x1b[H") == 0, "erase away from home at output byte %zu", i);
    }
    if (std::strchr("ABCDHJKfm", p[j]) != nullptr) return j + 1;
    if (p[j] == 'n' && j == 3 && p[2] == '6') return j + 1;
    return 0;
}

// Controls and sequences, common to every target. Returns the length of
// the control or sequence at out[i], or 0 for a text byte.
size_t Check_Control(const std::string& out, size_t i) {
    unsigned char b = static_cast<unsigned char>(out[i]);
    if (b == 0x1b) {
        size_t n = Allowed_Sequence(out, i);
        FUZZ_CHECK(n > 0, "sequence not allowed at output byte %zu", i);
        return n;
    }
    if (b == '\n') {
        FUZZ_CHECK(i > 0 && out[i - 1] == '\r', "LF without CR at output byte %zu", i);
        return 1;
    }
    if (b < 0x20 || b == 0x7f) {
        FUZZ_CHECK(b == '\a' || b == '\b' || b == '\t' || b == '\r', "control 0x%02x", b);
        return 1;
    }
    return 0;
}

void Check_Utf8(const std::string& out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(out.data());
    for (size_t i = 0; i < out.size();) {
        size_t control = Check_Control(out, i);
        if (control > 0) {
            i += control;
            continue;
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        size_t len = p[i] >= 0xF0 ? 4 : p[i] >= 0xE0 ? 3 : 2;
        FUZZ_CHECK(i + len <= out.size() && fuzz::Is_One_Utf8_Character(p + i, len),
                   "ill-formed UTF-8 at output byte %zu", i);
        // C1 controls as characters: some terminals obey them.
        FUZZ_CHECK(!(p[i] == 0xC2 && p[i + 1] < 0xA0), "C1 control at output byte %zu", i);
        i += len;
    }
}

void Check_Shift_Jis(const std::string& out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(out.data());
    for (size_t i = 0; i < out.size();) {
        size_t control = Check_Control(out, i);
        if (control > 0) {
            i += control;
            continue;
        }
        unsigned char b = p[i];
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            ++i;
            continue;
        }
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        FUZZ_CHECK(lead && i + 1 < out.size(), "stray byte 0x%02x at output byte %zu", b, i);
        unsigned char t = p[i + 1];
        FUZZ_CHECK((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC),
                   "lead 0x%02x with trail 0x%02x", b, t);
        i += 2;
    }
}

// Bytes 0x00..0x7F of the output outside sequences are ASCII in EUC-JP as
// well; its two- and three-byte characters are all bytes 0x8E..0xFE.
void Check_Euc_Jp(const std::string& out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(out.data());
    for (size_t i = 0; i < out.size();) {
        size_t control = Check_Control(out, i);
        if (control > 0) {
            i += control;
            continue;
        }
        FUZZ_CHECK(p[i] < 0x80 || p[i] >= 0x8E, "byte 0x%02x in EUC-JP text", p[i]);
        ++i;
    }
}

struct Target {
    Output_Encoding encoding;
    const char* codeset;
    void (*check)(const std::string&);
    Output_Translator whole;
    Output_Translator pieces;
    bool open;
};

Target gTargets[] = {
    {OUTPUT_UTF8, nullptr, Check_Utf8, {}, {}, false},
    {OUTPUT_SHIFT_JIS, nullptr, Check_Shift_Jis, {}, {}, false},
    {OUTPUT_CODESET, "EUC-JP", Check_Euc_Jp, {}, {}, false},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Random random{fuzz::Hash(data, size)};
    Target& t = gTargets[random.Below(4) == 0 ? 1 + random.Below(2) : 0];
    if (!t.open) {
        static Codeset_Encoder lEncoder;
        FUZZ_CHECK(t.codeset == nullptr || Iconv_Codeset_Open(t.codeset, &lEncoder),
                   "iconv cannot convert to %s", t.codeset);
        FUZZ_CHECK(t.whole.Open(t.encoding, &lEncoder) && t.pieces.Open(t.encoding, &lEncoder),
                   "cannot open the translator");
        t.open = true;
    }
    int ambiguous = random.Below(2) == 0 ? 1 : 2;
    t.whole.Set_Ambiguous_Width(ambiguous);
    t.pieces.Set_Ambiguous_Width(ambiguous);
    t.whole.Reset();
    t.pieces.Reset();

    const char* bytes = reinterpret_cast<const char*>(data);
    std::string whole;
    t.whole.Translate(bytes, size, whole);
    std::string pieces;
    for (size_t at = 0; at < size;) {
        size_t n = random.Below(random.Below(4) == 0 ? 64 : 5);  // empty pieces too
        if (n > size - at) n = size - at;
        t.pieces.Translate(bytes + at, n, pieces);
        at += n;
    }
    FUZZ_CHECK(pieces == whole, "%zu bytes in pieces, %zu at once", pieces.size(), whole.size());
    t.check(whole);
    return 0;
}
