// How wide the terminal draws characters of ambiguous East Asian width.
//
// The game counts every two-byte character as two columns; terminals draw
// the ambiguous ones (box rules, ※, arrows) one or two columns wide
// depending on their settings. A backend asks once at start: it writes one
// such character on a known cell and asks for the cursor; the reply, which
// comes back as input whenever the terminal sends it, sets the translator's
// padding. Until then, and for a terminal that never answers, one column is
// assumed.
#pragma once

#include <string>

#include "console/translate.h"

// Appends to out the probe, already translated: the rule ━ (0x84AA) at row 2
// column 1, the cursor position request, then the row erased again. Row 2,
// because the report for row 1 column 2 reads the same as Shift+F3.
void Width_Probe_Begin(Output_Translator& translator, std::string& out);

// Whether a probe is still waiting for its reply.
bool Width_Probe_Outstanding();

// A cursor position report nobody else asked for: when it answers the
// probe, sets the translator's ambiguous width from where the cursor went
// and returns true; any other report is left alone (false).
bool Width_Probe_Reply(Output_Translator& translator, int row, int column);
