#include "console/posix/iconv_codeset.h"

#include <iconv.h>

#include <cstring>

namespace {

// One whole conversion through cd, shift state back to initial at the end so
// that ASCII and control sequences may follow in any stateful target.
// Returns the bytes written, or 0 when the input cannot be converted.
size_t Iconv_Encode(void* context, const char* in, size_t in_len, char* out, size_t out_cap) {
    iconv_t cd = static_cast<iconv_t>(context);
    char lcIn[8];
    if (in_len > sizeof lcIn) return 0;
    std::memcpy(lcIn, in, in_len);
    char* lpIn = lcIn;
    char* lpOut = out;
    size_t liInLeft = in_len;
    size_t liOutLeft = out_cap;
    size_t liResult = iconv(cd, &lpIn, &liInLeft, &lpOut, &liOutLeft);
    if (liResult != static_cast<size_t>(-1) && liInLeft == 0) {
        liResult = iconv(cd, nullptr, nullptr, &lpOut, &liOutLeft);
    }
    if (liResult == static_cast<size_t>(-1) || liInLeft != 0) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to a clean state
        return 0;
    }
    return out_cap - liOutLeft;
}

}  // namespace

bool Iconv_Codeset_Open(const char* codeset, Codeset_Encoder* encoder) {
    iconv_t cd = iconv_open(codeset != nullptr ? codeset : "", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    encoder->Encode = Iconv_Encode;
    encoder->context = cd;
    return true;
}
