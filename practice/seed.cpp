#include "practice/seed.h"

#include <numeric>

void Seed_Start(Seeded_Draw& lsDraw, uint32_t liSeed, size_t liWords) {
    lsDraw.lbOn = true;
    lsDraw.liSeed = liSeed;
    lsDraw.lGenerator.seed(liSeed);
    lsDraw.liOrder.resize(liWords);
    std::iota(lsDraw.liOrder.begin(), lsDraw.liOrder.end(), size_t{0});
    lsDraw.liDrawn = 0;
}

long Seed_Next(Seeded_Draw& lsDraw) {
    size_t liCount = lsDraw.liOrder.size();
    if (liCount == 0) return -1;
    // The whole list drawn: it goes round again, in a new order.
    if (lsDraw.liDrawn == liCount) lsDraw.liDrawn = 0;
    // One step of a Fisher-Yates shuffle, a word at a time. The index is
    // the generator's number modulo what is left, not one of the standard
    // library's distributions: those may differ from one library to the
    // next, and the draw must be the same everywhere.
    size_t liLeft = liCount - lsDraw.liDrawn;
    size_t liPick = lsDraw.liDrawn + static_cast<size_t>(lsDraw.lGenerator() % liLeft);
    std::swap(lsDraw.liOrder[lsDraw.liDrawn], lsDraw.liOrder[liPick]);
    return static_cast<long>(lsDraw.liOrder[lsDraw.liDrawn++]);
}

bool Seed_Parse(const char* lcText, uint32_t& liSeed) {
    if (lcText == nullptr || *lcText == '\0') return false;
    uint64_t liValue = 0;
    for (const char* p = lcText; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        liValue = liValue * 10 + static_cast<uint64_t>(*p - '0');
        if (liValue > 0xFFFFFFFFULL) return false;
    }
    liSeed = static_cast<uint32_t>(liValue);
    return true;
}
