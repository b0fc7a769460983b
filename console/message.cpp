#include "console/message.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace {

const Console_Messages* gpMessages = nullptr;
bool gbRefused = false;

bool Stdio_Write(bool lbError, const char* text, size_t len) {
    FILE* f = lbError ? stderr : stdout;
    return std::fwrite(text, 1, len, f) == len;
}

// The C library's own conversion, so any codeset it knows works (UTF-8,
// Shift_JIS, EUC-JP), and a plain C locale gets plain ASCII.
std::string Locale_Char_Text(char32_t code_point) {
    char lcBytes[MB_LEN_MAX];
    std::mbstate_t lState{};
    size_t n = std::wcrtomb(lcBytes, static_cast<wchar_t>(code_point), &lState);
    if (n == static_cast<size_t>(-1)) return "";
    return std::string(lcBytes, n);
}

}  // namespace

void Messages_Attach(const Console_Messages* messages) {
    gpMessages = messages;
}

void Message_Printf(bool lbError, const char* format, ...) {
    char lcShort[1024];
    va_list lArgs;
    va_start(lArgs, format);
    int n = std::vsnprintf(lcShort, sizeof lcShort, format, lArgs);
    va_end(lArgs);
    if (n < 0) return;
    std::string lsLong;
    const char* lpText = lcShort;
    if (static_cast<size_t>(n) >= sizeof lcShort) {
        // Longer than most: formatted again, into room of its size.
        lsLong.resize(static_cast<size_t>(n) + 1);
        va_start(lArgs, format);
        std::vsnprintf(&lsLong[0], lsLong.size(), format, lArgs);
        va_end(lArgs);
        lpText = lsLong.data();
    }
    size_t len = static_cast<size_t>(n);
    bool lbDone = gpMessages != nullptr ? gpMessages->Write(lbError, lpText, len)
                                        : Stdio_Write(lbError, lpText, len);
    if (!lbDone && !lbError) gbRefused = true;
}

std::string Message_Char(char32_t code_point) {
    return gpMessages != nullptr ? gpMessages->Char_Text(code_point) : Locale_Char_Text(code_point);
}

bool Message_Flush() {
    bool lbOut = std::fflush(stdout) == 0 && !std::ferror(stdout);
    std::fflush(stderr);
    return lbOut && !gbRefused;
}
