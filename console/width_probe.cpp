#include "console/width_probe.h"

namespace {

bool gbOutstanding = false;

constexpr int kProbeRow = 2;

}  // namespace

void Width_Probe_Begin(Output_Translator& translator, std::string& out) {
    static const char kProbe[] = "\x1b[2;1H\x84\xaa\x1b[6n\x1b[2;1H\x1b[2K";
    // The character alone, unpadded: the padding is what is being decided.
    int liWidth = translator.Ambiguous_Width();
    translator.Set_Ambiguous_Width(2);
    translator.Translate(kProbe, sizeof kProbe - 1, out);
    translator.Set_Ambiguous_Width(liWidth);
    gbOutstanding = true;
}

bool Width_Probe_Outstanding() {
    return gbOutstanding;
}

bool Width_Probe_Reply(Output_Translator& translator, int row, int column) {
    // One character written from column 1 leaves the cursor on column 2 or
    // 3; anything else is some other report.
    if (!gbOutstanding || row != kProbeRow || (column != 2 && column != 3)) return false;
    gbOutstanding = false;
    translator.Set_Ambiguous_Width(column == 3 ? 2 : 1);
    return true;
}
