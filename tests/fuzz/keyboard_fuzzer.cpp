// The keyboard's two-code contract over arbitrary input. A platform serves
// the fuzz input in reads of random sizes on a virtual clock, and random
// calls of _kbhit, _getch and _getche read it. Whatever arrives: a lead
// code 0 or 224 is always followed by its second code, that code waits
// (_kbhit is true) and comes at once, without blocking and without echo,
// from the next read of any kind. When the pieces arrive within the escape
// time-out, the codes read are exactly those the decoder gives for the
// whole input at once, overlong sequences included: their tails are
// discarded however the reads cut them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/clock.h"
#include "console/console_state.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/output.h"
#include "console/platform.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Chunk {
    int64_t at_ms;
    std::vector<unsigned char> bytes;
};

std::vector<Chunk> gChunks;
size_t giNext = 0;
int64_t gNowMs = 0;
size_t giWritten = 0;
int giBlockingReads = 0;

struct Input_Ended {};

long Fuzz_Read(void*, Console_Unit* units, size_t cap, int timeout_ms) {
    if (timeout_ms != 0) ++giBlockingReads;
    if (cap == 0) {
        if (timeout_ms > 0) gNowMs += timeout_ms;
        return 0;
    }
    if (giNext == gChunks.size()) {
        if (timeout_ms < 0) return -1;
        gNowMs += timeout_ms;
        return 0;
    }
    Chunk& next = gChunks[giNext];
    if (next.at_ms > gNowMs) {
        if (timeout_ms >= 0 && next.at_ms > gNowMs + timeout_ms) {
            gNowMs += timeout_ms;
            return 0;
        }
        gNowMs = next.at_ms;
    }
    size_t n = next.bytes.size() < cap ? next.bytes.size() : cap;
    for (size_t i = 0; i < n; ++i) units[i] = Unit_Byte(next.bytes[i]);
    next.bytes.erase(next.bytes.begin(), next.bytes.begin() + static_cast<long>(n));
    if (next.bytes.empty()) ++giNext;
    return static_cast<long>(n);
}

void Fuzz_Write(void*, const char*, size_t len) { giWritten += len; }
int64_t Fuzz_Now_Ms(void*) { return gNowMs; }
void Fuzz_Input_Gone(void*) { throw Input_Ended{}; }

const Console_Platform kFuzzPlatform = {
    nullptr, Fuzz_Write, Fuzz_Read, Fuzz_Now_Ms, Fuzz_Now_Ms, Fuzz_Input_Gone, nullptr, nullptr, nullptr,
};

// The decoder over all the bytes at once, in time, then timed out, as key
// codes, the tails of overlong sequences discarded; reports are nobody's
// here and give none.
void Add_Codes(void* user, const Decoded_Key& k, const unsigned char*, size_t) {
    auto& codes = *static_cast<std::vector<int>*>(user);
    if (k.result == DECODE_KEY) codes.insert(codes.end(), k.codes, k.codes + k.count);
}

std::vector<int> Reference_Codes(const uint8_t* data, size_t size) {
    const Key_Callbacks callbacks = {nullptr, Add_Codes, nullptr};
    std::vector<int> codes;
    Sequence_Tail tail = TAIL_NONE;
    Decoded_Run in_time = Decode_Keys(&tail, data, size, 0, false, callbacks, &codes);
    size_t done = in_time.consumed;
    if (in_time.waiting) {
        Decoded_Run late = Decode_Keys(&tail, data + done, size - done, kSequenceTimeoutMs, false,
                                       callbacks, &codes);
        FUZZ_CHECK(!late.waiting, "waits on after the time-out");
        done += late.consumed;
    }
    FUZZ_CHECK(done == size, "%zu bytes left undecoded", size - done);
    return codes;
}

struct Reader {
    fuzz::Random& random;
    bool in_time;
    std::vector<int> codes;

    int Read_One(int op) {
        int code = op == 0 ? rumpo::_getch() : rumpo::_getche();
        FUZZ_CHECK(code >= 0 && code <= 255, "code %d", code);
        codes.push_back(code);
        return code;
    }

    // Right after a lead: the held code is there, and whichever read comes
    // next hands it out at once.
    void After_Lead(int lead) {
        while (random.Below(3) == 0) {
            FUZZ_CHECK(rumpo::_kbhit() != 0, "nothing waiting after lead %d", lead);
        }
        int64_t now = gNowMs;
        int blocking = giBlockingReads;
        Out_Flush();
        size_t written = giWritten;
        int op = static_cast<int>(random.Below(2));
        int code = Read_One(op);
        Out_Flush();
        FUZZ_CHECK(fuzz::Is_Two_Code_Key(lead, code), "lead %d then %d", lead, code);
        FUZZ_CHECK(gNowMs == now && giBlockingReads == blocking, "waited for the held code");
        FUZZ_CHECK(giWritten == written, "the held code was echoed");
    }

    void Step() {
        switch (random.Below(8)) {
        case 0:
        case 1:
            rumpo::_kbhit();
            return;
        case 2:
            Clock_Time(nullptr);  // _kbhit then sleeps until the second is over
            return;
        case 3:
            if (!in_time) Keyboard_Expect_Report();
            return;
        default:
            break;
        }
        int code = Read_One(random.Below(3) == 0 ? 1 : 0);
        if (code == 0 || code == 224) After_Lead(code);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Random random{fuzz::Hash(data, size)};
    // Mostly pieces within the time-out, where the result is known exactly;
    // otherwise any gaps, where only the two-code contract is checked.
    bool in_time = random.Below(4) != 0;
    gChunks.clear();
    giNext = 0;
    gNowMs = 1797724800000 + static_cast<int64_t>(random.Below(1000));
    giWritten = 0;
    giBlockingReads = 0;
    int64_t at = gNowMs;
    for (size_t i = 0; i < size;) {
        size_t n = 1 + random.Below(random.Below(4) == 0 ? 64 : 6);
        if (n > size - i) n = size - i;
        // CR LF is one Enter only when both come in one read.
        if (in_time && i + n < size && data[i + n - 1] == '\r' && data[i + n] == '\n') ++n;
        gChunks.push_back({at, std::vector<unsigned char>(data + i, data + i + n)});
        i += n;
        // Out of time, the gaps reach past either time-out: a lone ESC's and
        // a begun sequence's, and a tail's.
        size_t gap_below = !in_time ? (random.Below(2) == 0 ? 4 * kEscapeTimeoutMs
                                                             : 2 * kSequenceTimeoutMs)
                                    : kEscapeTimeoutMs;
        at += static_cast<int64_t>(random.Below(gap_below));
    }

    // A console that has read and drawn nothing, for each input.
    auto lpConsole = std::make_unique<Console_State>();
    Console_Attach(&kFuzzPlatform, lpConsole.get());
    Clock_Time(nullptr);

    Reader reader{random, in_time, {}};
    try {
        for (size_t n = 0; n < 4 * size + 8; ++n) reader.Step();
        for (;;) {
            int code = reader.Read_One(0);
            if (code == 0 || code == 224) reader.After_Lead(code);
        }
    } catch (const Input_Ended&) {
    }
    FUZZ_CHECK(giNext == gChunks.size(), "input left unread");
    if (in_time) {
        std::vector<int> expected = Reference_Codes(data, size);
        FUZZ_CHECK(reader.codes == expected, "%zu codes read, %zu decoded at once",
                   reader.codes.size(), expected.size());
    }
    return 0;
}
