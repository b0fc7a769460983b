// Practice: the game without a time limit, with a keypad tutor beside the
// question, the presses of each answer against the fewest, a summary at the
// end of the run and a record of it in the history.
//
// Practice is a client of the game: it fills in the game's hooks
// (game/game_hooks.h) with a practice state (practice/state.h) as their
// user pointer, and the game runs as a practice run of that state once they
// are attached (Game_Attach_Hooks). The program holds one state; a test
// makes a fresh one for each run it plays.
//
// This is practice's face for the program. Behind it each job has a file
// of its own, over one state (practice/state.h): the hooks
// (practice/hooks.cpp), the tutor (practice/tutor.h), the run's accounting
// (practice/run.h), the record kept of the run whatever cuts it off
// (practice/record.h) and the drill's set-up (practice/drill_setup.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/editor.h"
#include "game/game_hooks.h"
#include "practice/drill.h"
#include "practice/history.h"
#include "practice/state.h"
#include "practice/tutor.h"
#include "screens/summary.h"

// The hooks that make the game a practice run of state, which must outlive
// their use.
Game_Hooks Practice_Hooks(Practice_State* state);

// The key that ends a practice run (the game itself ignores it).
constexpr char KEY_ESCAPE = 27;

// The loop's result when Esc ended the run: none of the judge's and the
// time test's codes.
constexpr int PRACTICE_STOPPED = 3;

// The question's clock has started: remembers the question and draws the
// tutor.
void Practice_Question_Start(Practice_State& s, const Edit_State& state);

// A key read, before the editor sees it. Esc ends the run
// (PRACTICE_STOPPED); an accepted key is charged, with the time since the
// one before, to the first character where the line differs from the
// question.
int Practice_Key(Practice_State& s, const Edit_State& state);

// After a key that did not end the question: the tutor for the next press.
void Practice_Show_Panel(Practice_State& s, const Edit_State& state);

// A correct answer, judged and not yet shown its comment: adds it to the
// run and writes the run so far as the pending record, so that a run cut
// off while the comment shows keeps the answer.
void Practice_Answer_Right(Practice_State& s);

// On the comment screen of a correct answer: the word as it is written, for
// a word of the bank, and the answer's presses and seconds.
void Practice_Comment(Practice_State& s);

// After a question cycle that ended with liResult. At the end of the run (Esc, or the last question) records the
// run in the history and shows the summary; returns true then.
bool Practice_Question_End(Practice_State& s, int liResult);

// Records the questions answered so far, if any and not recorded yet: for
// a run ended from outside (an interrupt) before its last question.
void Practice_Save_Run(Practice_State& s);

// At the start of a practice run or of --stats: makes this program the one
// that keeps the record of a practice run still going (its history line so
// far, replaced after each answer), unless another program running keeps
// it. Then a record that a run cut off left (a reload, a closed tab, a
// killed process) becomes that run's history line, unless the history
// holds it already (the run was recorded and its end cut off before the
// record was removed), and is removed; one that is no record is removed.
// A record that cannot be taken care of stays for the next start, and the
// run about to start keeps none, so as not to write over it. Without
// lbRunFollows (--stats) and with no record there, nothing is held.
void Practice_Recover_Run(Practice_State& s, bool lbRunFollows);

// The store that Practice_Recover_Run(s, false) would hold now: the
// record of a practice run, when there is one (or something there that
// cannot be read), else null. For a caller that takes the hold itself, on
// a platform where a hold is to be waited for and the caller cannot wait
// (the page's stats view beside a game).
const char* Practice_Record_To_Hold();

// The store that Practice_Recover_Run(s, true) holds, there or not: the
// record of a practice run, which an import holds so that no run ends
// while the history is rewritten.
const char* Practice_Record_Store();

// Lets another program keep the record of its run (after --stats).
void Practice_Let_Go(Practice_State& s);

// After the terminal was handed back: tells what went wrong with the
// history, if anything (and with a run cut off earlier), and returns the
// exit status (1 then, else liStatus).
int Practice_Report(Practice_State& s, int liStatus);

// The tutor's Next_Press_For comes with this header (practice/tutor.h).

// What the summary shows of a run.
// What the summary shows of a run, its kana ranked by lsSkills (the
// drill's, after the run).
Summary_Figures Practice_Summary_Figures(const History_Record& lsRun, const Skills& lsSkills);

// The run so far: the answered questions with their presses and times.
const History_Record& Practice_Run(const Practice_State& s);

// Practice on the player's own words (the game's texts) instead of the
// bank, without the rows let in one by one.
void Practice_Use_Words(Practice_State& s, const std::vector<std::string>& lsTexts);

// The player's target, milliseconds a press (--target-ms): what mastering
// a kana takes, and what the run's line keeps.
void Practice_Set_Target_Ms(Practice_State& s, int64_t liTargetMs);

// How the player types in the runs of s: INPUT_TOGGLE (multi-tap, until
// told) or INPUT_FLICK (practice/input_method.h); any other value is
// multi-tap.
void Practice_Set_Input(Practice_State& s, int liMethod);

// The daily goal the summary measures today's practice against (--goal,
// the page's setting); DAILY_GOAL_DEFAULT until told.
void Practice_Set_Goal(Practice_State& s, const Daily_Goal& lsGoal);

// The run's words drawn from liSeed (--seed): the same words in the same
// order for anyone who gives that seed (practice/seed.h), for the life of
// s.
void Practice_Use_Seed(Practice_State& s, uint32_t liSeed);

// Whether the run's words come from a seed, and which (into liSeed).
bool Practice_Seed(const Practice_State& s, uint32_t& liSeed);

// The drill of the run: its words, skills and rows, made on first use from
// the history.
const Drill& Practice_Drill(Practice_State& s);

// The summary's coach lines (Shift_JIS): what mastering a kana takes, and
// which row comes next and what it waits for.
const char* Practice_Targets_Text(const Practice_State& s);
std::string Practice_Next_Row_Text(Practice_State& s);

