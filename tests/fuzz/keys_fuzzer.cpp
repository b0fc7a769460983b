// The key decoder over arbitrary bytes. Decode_Key is called the way the
// keyboard calls it, from the first undecoded byte on, with the tail of an
// overlong sequence discarded by Skip_Sequence_Tail, and every answer is
// checked against its contract: what it consumes, which codes can come out
// of which bytes, how long it waits, and that a decision once taken does
// not change when more bytes arrive in time, so how the input is cut into
// reads does not matter, not even for an overlong sequence.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/keys.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr unsigned char kEsc = 0x1b;

bool Same(const Decoded_Key& a, const Decoded_Key& b) {
    if (a.result != b.result || a.consumed != b.consumed) return false;
    if (a.result == DECODE_KEY) {
        if (a.count != b.count) return false;
        for (int i = 0; i < a.count; ++i) {
            if (a.codes[i] != b.codes[i]) return false;
        }
    }
    if (a.result == DECODE_REPORT) return a.row == b.row && a.column == b.column;
    if (a.result == DECODE_DROPPED) return a.tail == b.tail;
    if (a.result == DECODE_NEED_MORE) return a.decide_at_ms == b.decide_at_ms;
    return true;
}

// ESC [ digits ; digits R: the only bytes a report may come from.
bool Is_Report_Bytes(const unsigned char* b, size_t n) {
    if (n < 5 || b[0] != kEsc || b[1] != '[' || b[n - 1] != 'R') return false;
    size_t i = 2;
    size_t digits = 0;
    while (i < n - 1 && b[i] >= '0' && b[i] <= '9') ++i, ++digits;
    if (digits == 0 || i == n - 1 || b[i] != ';') return false;
    for (++i; i < n - 1; ++i) {
        if (b[i] < '0' || b[i] > '9') return false;
    }
    return true;
}

// One answer of Decode_Key for buf[0..len) against what keys.h promises.
void Check_Answer(const unsigned char* buf, size_t len, int waited_ms, const Decoded_Key& k) {
    FUZZ_CHECK(k.result == DECODE_NEED_MORE || k.result == DECODE_KEY ||
                   k.result == DECODE_REPORT || k.result == DECODE_DROPPED,
               "result %d", k.result);
    if (k.result == DECODE_NEED_MORE) {
        // Only a begun sequence waits the long time-out; a lone ESC and a
        // UTF-8 character cut short wait the short one.
        int decide_at_ms = fuzz::Sequence_Begun(buf, len) ? kSequenceTimeoutMs : kEscapeTimeoutMs;
        FUZZ_CHECK(k.decide_at_ms == decide_at_ms, "decided at %d ms, not %d", k.decide_at_ms,
                   decide_at_ms);
        FUZZ_CHECK(waited_ms < k.decide_at_ms, "waits on after %d ms", waited_ms);
        FUZZ_CHECK(k.consumed == 0, "NEED_MORE consumed %zu", k.consumed);
        FUZZ_CHECK(buf[0] == kEsc || buf[0] >= 0x80, "waits on byte 0x%02x", buf[0]);
        FUZZ_CHECK(len <= kMaxSequenceBytes, "waits on %zu bytes", len);
        return;
    }
    FUZZ_CHECK(k.result == DECODE_DROPPED || k.tail == TAIL_NONE, "a tail on result %d", k.result);
    if (k.tail != TAIL_NONE) {
        // Only the first kMaxSequenceBytes of a CSI or SS3 that has not
        // ended in them.
        FUZZ_CHECK(k.consumed == kMaxSequenceBytes, "overlong drop of %zu bytes", k.consumed);
        FUZZ_CHECK(buf[0] == kEsc && buf[1] == (k.tail == TAIL_CSI ? '[' : 'O'),
                   "tail %d after 0x%02x 0x%02x", k.tail, buf[0], buf[1]);
        for (size_t i = 2; i < k.consumed; ++i) {
            unsigned char c = buf[i];
            bool goes_on = k.tail == TAIL_CSI ? c >= 0x20 && c <= 0x3F : c >= '0' && c <= ';';
            FUZZ_CHECK(goes_on, "overlong sequence ended at byte %zu (0x%02x)", i, c);
        }
    }
    FUZZ_CHECK(k.consumed >= 1 && k.consumed <= len, "consumed %zu of %zu", k.consumed, len);
    unsigned char b0 = buf[0];
    if (k.result == DECODE_KEY) {
        FUZZ_CHECK(k.count == 1 || k.count == 2, "count %d", k.count);
        if (k.count == 2) {
            FUZZ_CHECK(fuzz::Is_Two_Code_Key(k.codes[0], k.codes[1]), "codes %d,%d", k.codes[0],
                       k.codes[1]);
            FUZZ_CHECK(b0 == kEsc, "two codes from byte 0x%02x", b0);
        } else {
            int c = k.codes[0];
            // 0 and 224 announce a second code: alone they would swallow
            // the next key.
            FUZZ_CHECK(c > 0 && c <= 255 && c != 224, "single code %d", c);
        }
    }
    if (k.result == DECODE_REPORT) {
        FUZZ_CHECK(Is_Report_Bytes(buf, k.consumed), "report from %zu bytes", k.consumed);
        FUZZ_CHECK(k.row >= 2 && k.column >= 1, "report %d;%d", k.row, k.column);
    }
    if (b0 == kEsc) {
        // No byte of a sequence comes out as the key it would be alone:
        // only the table's codes, Escape itself or the foreign key.
        if (k.result == DECODE_KEY && k.count == 1) {
            int c = k.codes[0];
            if (c == 27) {
                FUZZ_CHECK(k.consumed == 1, "Escape took %zu bytes", k.consumed);
            } else if (c == kForeignCharCode) {
                FUZZ_CHECK(k.consumed == 2, "Alt+character took %zu bytes", k.consumed);
            } else {
                FUZZ_CHECK(fuzz::Is_Keypad_Character(c) && k.consumed >= 3,
                           "code %d from an escape sequence of %zu bytes", c, k.consumed);
            }
        }
        return;
    }
    FUZZ_CHECK(k.result != DECODE_REPORT, "report without ESC");
    if (b0 == '\r') {
        bool crlf = len >= 2 && buf[1] == '\n';
        FUZZ_CHECK(k.result == DECODE_KEY && k.codes[0] == 13 && k.consumed == (crlf ? 2u : 1u),
                   "CR gave %d/%zu", k.result, k.consumed);
    } else if (b0 == '\n') {
        FUZZ_CHECK(k.result == DECODE_KEY && k.codes[0] == 13 && k.consumed == 1, "LF");
    } else if (b0 == 0) {
        FUZZ_CHECK(k.result == DECODE_DROPPED && k.consumed == 1, "NUL");
    } else if (b0 < 0x80) {
        FUZZ_CHECK(k.result == DECODE_KEY && k.count == 1 && k.codes[0] == b0 && k.consumed == 1,
                   "byte 0x%02x gave %d/%zu", b0, k.result, k.consumed);
    } else if (k.result == DECODE_KEY) {
        FUZZ_CHECK(k.count == 1 && k.codes[0] == kForeignCharCode, "non-ASCII gave code %d",
                   k.codes[0]);
        FUZZ_CHECK(fuzz::Is_One_Utf8_Character(buf, k.consumed), "foreign key from %zu bytes",
                   k.consumed);
    } else {
        FUZZ_CHECK(!fuzz::Is_One_Utf8_Character(buf, k.consumed), "a UTF-8 character dropped");
    }
}

Decoded_Key Decode(const unsigned char* buf, size_t len, int waited_ms) {
    Decoded_Key k = Decode_Key(buf, len, waited_ms);
    Check_Answer(buf, len, waited_ms, k);
    return k;
}

struct Event {
    int kind;  // DECODE_KEY or DECODE_REPORT
    int a, b;  // the codes (second -1 for one code), or row and column
};

void Add_Events(const Decoded_Key& k, std::vector<Event>& out) {
    if (k.result == DECODE_KEY) out.push_back({DECODE_KEY, k.codes[0], k.count == 2 ? k.codes[1] : -1});
    if (k.result == DECODE_REPORT) out.push_back({DECODE_REPORT, k.row, k.column});
}

// Where decoding a stream of bytes stands: the bytes done, and the tail of
// an overlong sequence still being discarded.
struct Stream {
    size_t done = 0;
    Sequence_Tail tail = TAIL_NONE;
};

// Discards what belongs to a pending tail from buf[s->done..len); false when
// all of it did and the tail goes on.
bool Skip_Tail(const unsigned char* buf, size_t len, Stream* s) {
    if (s->tail == TAIL_NONE) return true;
    Skipped_Tail skipped = Skip_Sequence_Tail(s->tail, buf + s->done, len - s->done);
    FUZZ_CHECK(skipped.consumed <= len - s->done, "tail took %zu of %zu", skipped.consumed,
               len - s->done);
    FUZZ_CHECK(skipped.ended || skipped.consumed == len - s->done, "tail stopped short");
    for (size_t i = 0; i < skipped.consumed; ++i) {
        unsigned char c = buf[s->done + i];
        FUZZ_CHECK(c >= 0x20 && c <= 0x7E, "tail took byte 0x%02x", c);
    }
    s->done += skipped.consumed;
    if (skipped.ended) s->tail = TAIL_NONE;
    return skipped.ended;
}

// Decodes what is in buf from s->done on, as the keyboard does once bytes
// have arrived: on until the decoder asks for more.
void Decode_Available(const std::vector<unsigned char>& buf, Stream* s, int waited_ms,
                      std::vector<Event>& out) {
    while (s->done < buf.size()) {
        if (!Skip_Tail(buf.data(), buf.size(), s)) return;
        if (s->done == buf.size()) return;
        Decoded_Key k = Decode(buf.data() + s->done, buf.size() - s->done, waited_ms);
        if (k.result == DECODE_NEED_MORE) return;
        Add_Events(k, out);
        s->tail = k.tail;
        s->done += k.consumed;
    }
}

bool Same_Events(const std::vector<Event>& a, const std::vector<Event>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].a != b[i].a || a[i].b != b[i].b) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<unsigned char> all(data, data + size);

    // All bytes at once, in time, then the rest decided by the time-out.
    std::vector<Event> whole;
    Stream stream;
    size_t& done = stream.done;
    while (done < size) {
        if (!Skip_Tail(all.data(), size, &stream)) break;
        if (done == size) break;
        const unsigned char* p = all.data() + done;
        size_t left = size - done;
        Decoded_Key k = Decode(p, left, 0);
        // A decision taken on fewer bytes is the same decision: only
        // waiting, never a later byte, changes what the first bytes are.
        // Bounded, so that a long input stays cheap to check.
        size_t probe = left < 48 ? left : 48;
        for (size_t n = 1; n < probe; ++n) {
            Decoded_Key shorter = Decode(p, n, 0);
            if (shorter.result == DECODE_NEED_MORE) continue;
            // CR is not held back for an LF that is still to come: CR LF
            // is one Enter only when both came in together.
            if (p[0] == '\r' && n == 1) continue;
            FUZZ_CHECK(Same(shorter, k), "at byte %zu: %zu bytes decide %d/%zu, %zu bytes %d/%zu",
                       done, n, shorter.result, shorter.consumed, left, k.result, k.consumed);
        }
        if (k.result == DECODE_NEED_MORE) {
            // Between the two time-outs only a begun sequence still waits.
            Decoded_Key between = Decode(p, left, kEscapeTimeoutMs);
            FUZZ_CHECK((between.result == DECODE_NEED_MORE) == (k.decide_at_ms == kSequenceTimeoutMs),
                       "at byte %zu, after the short time-out %d/%zu", done, between.result,
                       between.consumed);
            break;
        }
        // What is decided in time stays the same once either time-out passed.
        for (int waited_ms : {kEscapeTimeoutMs, kSequenceTimeoutMs}) {
            Decoded_Key late = Decode(p, left, waited_ms);
            FUZZ_CHECK(Same(late, k), "at byte %zu waiting %d ms changes %d/%zu into %d/%zu", done,
                       waited_ms, k.result, k.consumed, late.result, late.consumed);
        }
        Add_Events(k, whole);
        stream.tail = k.tail;
        done += k.consumed;
    }
    Decode_Available(all, &stream, kSequenceTimeoutMs, whole);
    FUZZ_CHECK(done == size, "%zu bytes left after the time-out", size - done);

    // The same bytes in reads of random sizes, each in time. A cut between
    // CR and LF is left out (CR LF is one Enter only when together).
    fuzz::Random random{fuzz::Hash(data, size)};
    // An overlong sequence is decided at the same byte however it is cut,
    // and its tail discarded across the cuts.
    std::vector<unsigned char> buf;
    std::vector<Event> pieces;
    Stream in_pieces;
    for (size_t at = 0; at < size;) {
        size_t n = 1 + random.Below(random.Below(4) == 0 ? 40 : 6);
        if (n > size - at) n = size - at;
        if (at + n < size && data[at + n - 1] == '\r' && data[at + n] == '\n') ++n;
        buf.insert(buf.end(), data + at, data + at + n);
        at += n;
        Decode_Available(buf, &in_pieces, 0, pieces);
    }
    Decode_Available(buf, &in_pieces, kSequenceTimeoutMs, pieces);
    FUZZ_CHECK(in_pieces.done == size, "%zu bytes left in pieces", size - in_pieces.done);
    FUZZ_CHECK(in_pieces.tail == stream.tail, "tail %d in pieces, %d at once", in_pieces.tail,
               stream.tail);
    FUZZ_CHECK(Same_Events(pieces, whole), "%zu events in pieces, %zu at once", pieces.size(),
               whole.size());
    return 0;
}
