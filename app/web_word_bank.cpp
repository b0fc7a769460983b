#include "practice/bank.h"

#include <emscripten/emscripten.h>

// The page's build leaves the bank out of rumpo.wasm, so that the plain
// game's title does not wait for words it never asks: the page fetches the
// file as one of its own and hands its bytes over before main runs. Here,
// with the program, not in practice/, which knows no platform.
namespace {

std::string gsBankText;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void rumpo_set_word_bank(const char* lcBytes, unsigned long liSize) {
    gsBankText.assign(lcBytes, liSize);
}

std::string Word_Bank_Text() {
    return gsBankText;
}
