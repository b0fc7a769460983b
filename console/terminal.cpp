// Interim: replaced by the POSIX terminal backend.
#include "console/terminal.h"
void Terminal_Start() {}
void Terminal_Stop() {}
