// Runs drawn from a seed the player gives (--seed N): the same words in the
// same order for everyone who gives the same seed and the same list, on
// every platform, so that two players can compare one run without a
// server. Such a run draws from the whole list (the bank's words of every
// row, or the player's own), not from the rows the player has in play nor
// at the player's weakest kana, both of which differ between players; and
// its numbers come from std::mt19937, whose sequence the standard fixes,
// not from rand(), whose sequence each C library has of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

struct Seeded_Draw {
    bool lbOn = false;
    uint32_t liSeed = 0;
    std::mt19937 lGenerator;
    std::vector<size_t> liOrder;  // the list's indices, shuffled as far as drawn
    size_t liDrawn = 0;
};

// From now on lsDraw draws from liSeed, over a list of liWords words.
void Seed_Start(Seeded_Draw& lsDraw, uint32_t liSeed, size_t liWords);

// The index of the next word: each word once before any comes again, in
// an order that only the seed and the list's length decide. -1 for an
// empty list.
long Seed_Next(Seeded_Draw& lsDraw);

// Reads a seed as the command line and the page give it: decimal digits
// only, 0 to 4294967295.
bool Seed_Parse(const char* lcText, uint32_t& liSeed);
