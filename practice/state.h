// The state of practice: the question being answered, the run so far, the
// keeping of its record and the drill, in one struct. The game hands it to
// practice's hooks (practice/hooks.cpp) through the table's user pointer,
// and practice.h's functions are given it; the jobs below them are given
// the part of it they work on: the run's accounting (practice/run.h) the
// question's cost and the run, the record (practice/record.h) its keeping
// and the run, the drill's set-up (practice/drill_setup.h) the set-up. The
// tutor (practice/tutor.h) needs only the set-up's input method.
//
// The program holds one (app/); a test makes a fresh one for each run it
// plays, its drill's words left to the game's seed (lbSeedEachRun off) so
// that a run replays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "practice/days.h"
#include "practice/drill.h"
#include "practice/history_v2.h"
#include "practice/input_method.h"
#include "practice/presses.h"
#include "practice/review.h"
#include "practice/seed.h"

// The question being answered, and what it has cost so far, character by
// character.
struct Question_Cost {
    // A copy: the question hook's text is valid only until its next call,
    // and the editor asks for the next question before this one's end is
    // counted.
    std::string lsText;
    int liChars = 0;
    int liShortest[PRESSES_MAX_CHARS] = {};
    int64_t liPresses[PRESSES_MAX_CHARS] = {};
    int64_t ltMs[PRESSES_MAX_CHARS] = {};
    // Presses timed from the press before, and those of them on the key
    // of the press before (a repeat, which is quicker than a reach).
    int64_t liTimed[PRESSES_MAX_CHARS] = {};
    int64_t liRepeats[PRESSES_MAX_CHARS] = {};
    int64_t ltStartMs = 0;
    int64_t ltLastPressMs = 0;
    // The pause before the first press: reading the question, charged to
    // no character. Until that press, nothing has been pressed.
    int64_t ltReadMs = 0;
    bool lbPressed = false;
    char lcLastKey = 0;
};

// How far the run's record has come: in the history, in the pending
// record, or in neither, and what went wrong on the way.
struct Practice_Keeping {
    bool lbRecorded = false;
    // The run may write the pending record: this program holds it, and no
    // line of another run is left in it. And the record holds this run's
    // line.
    bool lbKeepsPending = false;
    bool lbPendingWritten = false;
    std::string lsHistoryError;
    // Why a run cut off earlier could not be recorded, or this run keeps no
    // record, for Practice_Report; and what was found and taken care of,
    // which is only told.
    std::string lsRecoverError;
    std::string lsRecoverNote;
};

// The drill and where its words come from: the bank unless the player gave
// a list of their own.
struct Practice_Setup {
    std::vector<std::string> lsOwnWords;
    bool lbOwnWords = false;
    Drill lsDrill = {};
    bool lbReady = false;
    // The word asked last, which the game reads until it asks the next,
    // and what its comment screen shows of it (Word_Bank_Shown): empty for
    // a word of the player's own.
    std::string lsAsked;
    std::string lsAskedShown;
    int liFocus = -1;
    // The focus kana the word asked last holds, the weakest first (liFocus
    // the first of them).
    int liHeld[3] = {};
    int liHeldCount = 0;
    // The player's target, milliseconds a press (--target-ms).
    int64_t liTargetMs = SKILL_TARGET_MS_DEFAULT;
    // Each run reseeds rand() for the drill's picks, so that runs started
    // in the same second ask different words; off for tests that replay a
    // run.
    bool lbSeedEachRun = true;
    // The seed the player gave (--seed), if any: the run's words come from
    // it instead of the drill.
    Seeded_Draw lsSeeded;
    // The reviews that come due and the box of missed words.
    Review_State lsReview;
    // How the player types (practice/input_method.h): the run's fewest,
    // tutor, skills and history line follow it.
    int liInput = INPUT_TOGGLE;
    // The daily goal the summary's day line measures today against
    // (--goal, the page's setting).
    Daily_Goal lsGoal = DAILY_GOAL_DEFAULT;
};

struct Practice_State {
    Question_Cost lsQuestion;
    // The answered questions of the run, and how often each character came
    // up in them.
    History_Run lsRun = {};
    Practice_Keeping lsKeeping;
    Practice_Setup lsSetup;
};
