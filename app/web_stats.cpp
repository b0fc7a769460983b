// The page's stats view (web/rumpo-stats.js) asks the module the game runs
// in, instead of an instance of its own: `rumpo --stats --lang ja`, the
// line to share of `--stats --share` and `--import`, each over a practice
// state of its own, beside the game's, while the game waits.
//
// A module waits for one thing at a time and the game is in the middle of
// a wait, so each call runs to its end and waits for nothing. The Web Lock
// of the record of a practice run, which --stats holds while it recovers
// one and an import while it rewrites the history, is the page's to take
// before it asks (console/web/web_store.h), in two calls: which store to
// hold, then the call with what the page got for it.
#include <emscripten/emscripten.h>

#include <clocale>
#include <string>

#include "app/options.h"
#include "console/backend.h"
#include "console/storage.h"
#include "console/web/web_store.h"
#include "practice/days.h"
#include "practice/import.h"
#include "practice/practice.h"
#include "practice/stats.h"
#include "practice/stats_days.h"

namespace {

// Runs lCall over the store held as the page got it (lcHeld, liHeld) and
// gives the game its store and locale back afterwards.
template <typename Call>
int Beside_The_Game(const char* lcHeld, int liHeld, Call lCall) {
    const std::string lsLocale = std::setlocale(LC_CTYPE, nullptr);
    Storage_Attach(&Web_Store_Held_By_Page(lcHeld, liHeld));
    int liStatus = lCall();
    Storage_Attach(&Backend_Store());
    std::setlocale(LC_CTYPE, lsLocale.c_str());
    return liStatus;
}

}  // namespace

// The store the report is to hold, for the page to take first: the record
// of a practice run when there is one; else null, and the page takes none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rumpo_stats_store_to_hold() {
    return Practice_Record_To_Hold();
}

// The report on standard output and its faults on standard error, as
// `rumpo --stats --lang ja` prints them, and its exit status. liHeld is
// what the page got for the store above (1 held, 0 held by someone else or
// not asked for, -1 refused); liGoal the daily goal the page has set, in
// questions when lbGoalQuestions, else minutes (0: the program's own, as
// --goal leaves it). The goal is the report's alone: the game's run keeps
// the one it started with.
extern "C" EMSCRIPTEN_KEEPALIVE int rumpo_stats(int liHeld, int liGoal, int lbGoalQuestions) {
    const Daily_Goal lsGoal = liGoal > 0 ? Daily_Goal{lbGoalQuestions != 0, liGoal} : Options_Daily_Goal();
    return Beside_The_Game(Practice_Record_To_Hold(), liHeld, [&] {
        Practice_State lsStats;
        Practice_Recover_Run(lsStats, false);
        int liStatus = Print_Stats(STATS_JAPANESE, lsGoal);
        Practice_Let_Go(lsStats);
        return Practice_Report(lsStats, liStatus);
    });
}

// The line to share on standard output, as `rumpo --stats --share --lang
// ja` prints it (nothing without a run), and its exit status. It reads the
// history and holds nothing.
extern "C" EMSCRIPTEN_KEEPALIVE int rumpo_share_line() {
    return Beside_The_Game(nullptr, 0, [] { return Print_Share_Line(true); });
}

// The store an import holds, for the page to take first.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rumpo_import_store_to_hold() {
    return Practice_Record_Store();
}

// `rumpo --import lcName` of the liSize bytes at pcBytes, the file the
// player chose: what it says on standard output and error, and its exit
// status. liHeld is what the page got for the store above.
extern "C" EMSCRIPTEN_KEEPALIVE int rumpo_import(int liHeld, const char* lcName, const char* pcBytes, int liSize) {
    const std::string lsBytes(pcBytes, liSize > 0 ? static_cast<size_t>(liSize) : 0);
    return Beside_The_Game(Practice_Record_Store(), liHeld, [&] {
        Practice_State lsImport;
        return Practice_Report(lsImport, Practice_Import_Bytes(lsImport, lcName, lsBytes));
    });
}
