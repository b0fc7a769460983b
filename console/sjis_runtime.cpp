// Apart from Cp932_Decode, so that a program that only decodes (through the
// output translator) does not carry the encoder's search and sort too.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "console/cp932.h"
#include "console/cp932_table.h"
#include "console/utf8.h"

namespace {

struct Encoding {
    std::uint16_t cp;
    std::uint16_t code;
};

// Every code point that a two-byte code decodes to, with the code it
// encodes as, sorted by code point: the decoding table turned round, with
// the preferred of repeated codes kept. Made at first use rather than
// stored, since a second table of the same pairs is what a download would
// otherwise carry.
std::vector<Encoding> Invert_Decoding() {
    size_t liCount = 0;
    for (const auto& run : kCp932DecodeRuns) liCount += run[1];
    std::vector<Encoding> lsOut;
    lsOut.reserve(liCount);
    for (const auto& run : kCp932DecodeRuns) {
        for (unsigned i = 0; i < run[1]; ++i) {
            unsigned cp = run[2] != 0 ? run[3] + i : kCp932DecodeColumn[run[3] + i];
            lsOut.push_back({static_cast<std::uint16_t>(cp), static_cast<std::uint16_t>(run[0] + i)});
        }
    }
    std::sort(lsOut.begin(), lsOut.end(), [](const Encoding& a, const Encoding& b) {
        return a.cp != b.cp ? a.cp < b.cp : Cp932_Encode_Rank(a.code) < Cp932_Encode_Rank(b.code);
    });
    lsOut.erase(std::unique(lsOut.begin(), lsOut.end(),
                            [](const Encoding& a, const Encoding& b) { return a.cp == b.cp; }),
                lsOut.end());
    return lsOut;
}

}  // namespace

bool Cp932_Encode(char32_t cp, unsigned* code) {
    if (cp < 0x80) {
        *code = static_cast<unsigned>(cp);
        return true;
    }
    if (cp > 0xFFFF) return false;
    // The half-width katakana are the single bytes they decode from.
    if (cp >= 0xFF61 && cp <= 0xFF9F) {
        *code = 0xA1 + static_cast<unsigned>(cp - 0xFF61);
        return true;
    }
    const auto* lpException =
        std::lower_bound(std::begin(kCp932EncodeExceptions), std::end(kCp932EncodeExceptions), cp,
                         [](const std::uint16_t (&pair)[2], char32_t key) { return pair[0] < key; });
    if (lpException != std::end(kCp932EncodeExceptions) && (*lpException)[0] == cp) {
        *code = (*lpException)[1];
        return true;
    }
    static const std::vector<Encoding> kInverse = Invert_Decoding();
    auto it = std::lower_bound(kInverse.begin(), kInverse.end(), cp,
                               [](const Encoding& e, char32_t key) { return e.cp < key; });
    if (it == kInverse.end() || it->cp != cp) return false;
    *code = it->code;
    return true;
}

std::string Sjis_From_Utf8(const char* utf8, size_t len) {
    std::string lsOut;
    lsOut.reserve(len);
    for (size_t i = 0; i < len;) {
        size_t liStart = i;
        long cp = Utf8_Next(utf8, len, i);
        if (cp < 0) {
            lsOut.push_back(utf8[i++]);
            continue;
        }
        unsigned code = 0;
        if (!Cp932_Encode(static_cast<char32_t>(cp), &code)) {
            lsOut.append(utf8 + liStart, i - liStart);
        } else {
            if (code >= 0x100) lsOut.push_back(static_cast<char>(code >> 8));
            lsOut.push_back(static_cast<char>(code & 0xFF));
        }
    }
    return lsOut;
}

std::string Sjis_From_Utf8(const std::string& utf8) {
    return Sjis_From_Utf8(utf8.data(), utf8.size());
}
