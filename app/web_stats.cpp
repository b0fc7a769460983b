// The page's stats view (web/rumpo-stats.js) asks the module the game runs
// in, instead of an instance of its own: `rumpo --stats --lang ja` over a
// practice state of its own, beside the game's, while the game waits.
//
// A module waits for one thing at a time and the game is in the middle of
// a wait, so the report runs to its end in one call and waits for nothing.
// The Web Lock of the record of a practice run, which --stats holds while
// it recovers one, is the page's to take before it asks
// (console/web/web_store.h), in two calls: which store to hold, then the
// report with what the page got for it.
#include <emscripten/emscripten.h>

#include <clocale>
#include <string>

#include "console/backend.h"
#include "console/storage.h"
#include "console/web/web_store.h"
#include "practice/days.h"
#include "practice/practice.h"
#include "practice/stats.h"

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
// --goal leaves it). The game's store and locale are its own again
// afterwards.
extern "C" EMSCRIPTEN_KEEPALIVE int rumpo_stats(int liHeld, int liGoal, int lbGoalQuestions) {
    if (liGoal > 0) Goal_Set({lbGoalQuestions != 0, liGoal});
    const std::string lsLocale = std::setlocale(LC_CTYPE, nullptr);
    Storage_Attach(&Web_Store_Held_By_Page(Practice_Record_To_Hold(), liHeld));
    Practice_State lsStats;
    Practice_Recover_Run(lsStats, false);
    int liStatus = Print_Stats(STATS_JAPANESE);
    Practice_Let_Go(lsStats);
    liStatus = Practice_Report(lsStats, liStatus);
    Storage_Attach(&Backend_Store());
    std::setlocale(LC_CTYPE, lsLocale.c_str());
    return liStatus;
}
