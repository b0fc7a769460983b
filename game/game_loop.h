// The game from the title to the ending, over whatever console platform is
// attached. Returns the program's exit status.
#pragma once

int Rumpo_Main();
