// rumpo --stats: the history of practice runs as plain text on standard
// output, for a terminal or a pipe alike.
#pragma once

// Prints the history: the last runs, a chart of their seconds a question
// and efficiency, and the characters that cost the most over all runs; or
// that there is none yet. Lines of the history that are no record are
// skipped with one warning on standard error. The history is read a line
// at a time and only what the output needs is kept (the last runs shown,
// totals of the rest), so its memory is the same whatever the history's
// length. Returns the exit status: 0, or 1 when the history cannot be read
// or the output cannot be written.
int Print_Stats();
