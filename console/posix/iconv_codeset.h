// The locale's codeset through iconv, for terminals that are neither UTF-8
// nor Shift_JIS (EUC-JP, say).
#pragma once

#include "console/translate.h"

// Opens a conversion from UTF-8 to codeset and fills encoder with it. The
// conversion stays open for the rest of the run. Returns false when iconv
// does not know the codeset.
bool Iconv_Codeset_Open(const char* codeset, Codeset_Encoder* encoder);
