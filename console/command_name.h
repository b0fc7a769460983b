// How the user types this program's name to start it, for the texts that
// tell them a command to type (--help's usage, --stats before any practice
// run): the one thing in which those texts differ between the platforms.
#pragma once

#ifdef _WIN32
// The program is run from the folder it was unpacked into, and PowerShell
// (the default shell of Windows Terminal) starts a program of the current
// folder only with .\ in front; cmd takes it so as well, and
// README-windows.txt spells every command that way.
constexpr char kCommandName[] = ".\\rumpo";
#else
// Installed on the PATH (the Debian package, make install).
constexpr char kCommandName[] = "rumpo";
#endif
