// Interim: replaced by the command line handling.
#include "game/options.h"
int Handle_Options(int, char**) { return -1; }
