// One reset of the whole console layer.
#pragma once

// Forgets everything the console layer holds between calls: buffered
// output, keyboard input and held codes, expected reports, the clock's last
// reading. For tests, so that none picks up the state of the one before.
void Console_Reset();
