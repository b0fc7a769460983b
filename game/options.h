// The command line. Run without arguments the program is the game itself.
#pragma once

// Handles the arguments. Returns -1 when the game is to run, otherwise the
// exit status the program should end with (after --help, --version, or a
// usage error).
int Handle_Options(int argc, char** argv);
