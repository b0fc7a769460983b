// The C library's rand() and srand() as glibc has them, for the golden byte
// streams in the Windows build. The recordings draw their questions from
// glibc's generator, seeded with the game's start second; msvcrt's draws
// others. Linked into the golden test alone, these take the place of
// msvcrt's there, so the Windows build is held to the very same streams;
// the game itself keeps the C library's own.
//
// glibc's rand() is random() over its default state: an additive feedback
// generator over 34 words, r[i] = r[i-3] + r[i-31], filled by the
// multiplicative congruential generator 16807 mod 2^31-1 from the seed and
// run 310 steps before its first result; a result drops the lowest bit.
#include <cstdint>

namespace {

// The generator's last 34 words, a ring indexed by the step number.
int32_t giWords[34];
int giStep = 0;

int32_t Step() {
    uint32_t v = static_cast<uint32_t>(giWords[(giStep - 31) % 34]) +
                 static_cast<uint32_t>(giWords[(giStep - 3) % 34]);
    giWords[giStep % 34] = static_cast<int32_t>(v);
    ++giStep;
    return static_cast<int32_t>(v >> 1);
}

}  // namespace

extern "C" int rand(void) {
    return Step();
}

extern "C" void srand(unsigned seed) {
    int32_t liWord = static_cast<int32_t>(seed == 0 ? 1 : seed);
    giWords[0] = static_cast<int32_t>(liWord);
    for (int i = 1; i < 31; ++i) {
        // 16807 times the word before, modulo 2^31 - 1, without overflow.
        int32_t hi = liWord / 127773;
        int32_t lo = liWord % 127773;
        liWord = 16807 * lo - 2836 * hi;
        if (liWord < 0) liWord += 2147483647;
        giWords[i] = static_cast<int32_t>(liWord);
    }
    for (int i = 31; i < 34; ++i) giWords[i] = giWords[i - 31];
    giStep = 34;
    for (int i = 0; i < 310; ++i) Step();
}
