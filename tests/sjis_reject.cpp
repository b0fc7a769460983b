// Texts that SJIS and SJIS_ARRAY must refuse to compile. The tests compile
// this file once for each SJIS_REJECT_CASE and pass when the compiler fails
// naming the cause; case 0 is the same code with a text that converts, and
// has to compile.
#include "console/sjis.h"

#if SJIS_REJECT_CASE == 0
constexpr auto kText = SJIS_ARRAY("ひらがな～－ｱ¥");
const char* Text() { return SJIS("せいか～い！"); }
#elif SJIS_REJECT_CASE == 1
constexpr auto kText = SJIS_ARRAY("caf\u00E9");  // Latin-1 letter: no code
const char* Text() { return "x"; }
#elif SJIS_REJECT_CASE == 2
constexpr auto kText = SJIS_ARRAY("ok");
const char* Text() { return SJIS("\U0001F600"); }  // emoji: no code
#elif SJIS_REJECT_CASE == 3
constexpr auto kText = SJIS_ARRAY("\x82\xA0");  // raw Shift_JIS is no UTF-8
const char* Text() { return "x"; }
#elif SJIS_REJECT_CASE == 4
constexpr auto kText = SJIS_ARRAY("ok");
const char* Text() { return SJIS("\xE3\x81"); }  // cut short
#elif SJIS_REJECT_CASE == 5
constexpr auto kText = SJIS_ARRAY("\xC0\xAF");  // overlong '/'
const char* Text() { return "x"; }
#elif SJIS_REJECT_CASE == 6
constexpr auto kText = SJIS_ARRAY("\xED\xA0\x80");  // surrogate
const char* Text() { return "x"; }
#endif

int main() {
    return kText.bytes[0] + Text()[0];
}
