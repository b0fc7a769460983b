// The hooks that make the game a practice run: each is handed the practice
// state they were attached with, through the table's user pointer, and
// hands the jobs below it their part of it, the question's cost and the run
// to the accounting (practice/run.h), the run's keeping to its record
// (practice/record.h), the set-up to the drill (practice/drill_setup.h) and
// the question to the tutor (practice/tutor.h).
#include <string>
#include <utility>

#include "console/sjis.h"
#include "game/game_state.h"
#include "game/questions.h"
#include "practice/daily.h"
#include "practice/drill_setup.h"
#include "practice/practice.h"
#include "practice/record.h"
#include "practice/run.h"
#include "practice/state.h"
#include "practice/tutor.h"
#include "screens/summary.h"

namespace {

// The state the hooks were attached with (Practice_Hooks).
Practice_State& Of(void* user) {
    return *static_cast<Practice_State*>(user);
}

const char* Practice_Question(void* user, int) {
    return Setup_Next_Word(Of(user).lsSetup);
}

const char* Practice_Label(void*, int) {
    return SJIS("練習");
}

// A practice question starts at once: the pause to the next second is the
// timed game's, which counts whole seconds.
bool No_Opening_Pause(void*) {
    return false;
}

bool Untimed(void*) {
    return false;
}

// "最短記録" is the record of the fewest presses: a quick answer earns it
// only when it took no press more than the fewest, which practice counts.
bool Praise_Fewest_Presses(void* user) {
    return Run_Fewest_Presses(Of(user).lsQuestion);
}

// Practice's questions start at once, and its seconds are the player's own
// time: 0 reads as 0 until the first whole second is over.
bool Shows_Zero(void*) {
    return true;
}

void Question_Start_Hook(void* user, const Edit_State& state) {
    Practice_Question_Start(Of(user), state);
}

int Key_Hook(void* user, const Edit_State& state) {
    return Practice_Key(Of(user), state);
}

void Show_Panel_Hook(void* user, const Edit_State& state) {
    Practice_Show_Panel(Of(user), state);
}

void Comment_Hook(void* user) {
    Practice_Comment(Of(user));
}

bool Question_End_Hook(void* user, int liResult) {
    return Practice_Question_End(Of(user), liResult);
}

void Answer_Right_Hook(void* user) {
    Practice_Answer_Right(Of(user));
}

}  // namespace

Game_Hooks Practice_Hooks(Practice_State* state) {
    return {
        state,
        Practice_Question,
        Practice_Label,
        No_Opening_Pause,
        Question_Start_Hook,
        Key_Hook,
        Show_Panel_Hook,
        Comment_Hook,
        Question_End_Hook,
        Untimed,
        Answer_Right_Hook,
        Praise_Fewest_Presses,
        Shows_Zero,
    };
}

void Practice_Question_Start(Practice_State& s, const Edit_State& state) {
    Run_Start_Question(s.lsQuestion, Current_Question(), s.lsSetup.liInput);
    Setup_Show_Focus(s.lsSetup);
    Practice_Show_Panel(s, state);
}

int Practice_Key(Practice_State& s, const Edit_State& state) {
    if (state.lcKey == KEY_ESCAPE) return PRACTICE_STOPPED;
    if (!Is_Accepted_Key(state.lcKey)) return HOOK_GO_ON;
    // The Enter of a right answer: the drill learns from it now, before
    // the editor asks for the next question, so that the next question
    // already aims at what this one showed.
    if (Run_Charge_Key(s.lsQuestion, state)) Setup_Learn(s.lsSetup, s.lsQuestion);
    return HOOK_GO_ON;
}

void Practice_Show_Panel(Practice_State& s, const Edit_State& state) {
    Tutor_Show(state, s.lsQuestion.lsText.c_str(), s.lsSetup.liInput == INPUT_FLICK);
}

void Practice_Comment(Practice_State& s) {
    Run_Show_Answer_Figures(s.lsQuestion, s.lsSetup.liInput);
    if (!s.lsSetup.lsAskedShown.empty()) Show_Answer_Word(s.lsSetup.lsAskedShown.c_str());
}

void Practice_Answer_Right(Practice_State& s) {
    Run_Add_Answer(s.lsQuestion, s.lsSetup.liTargetMs, s.lsSetup.liInput, s.lsRun);
    Record_Keep_Pending(s.lsKeeping, s.lsRun);
}

bool Practice_Question_End(Practice_State& s, int liResult) {
    if (liResult != PRACTICE_STOPPED && liResult != JUDGE_ALL_CLEAR) return false;
    Record_Run(s.lsKeeping, s.lsRun);
    // The box of missed words is a help, not a record: one that cannot be
    // written only asks its words again next time, or not.
    std::string lsReviewError;
    Review_Save(s.lsSetup.lsReview, lsReviewError);
    Summary_Figures lsFigures = Practice_Summary_Figures(s.lsRun.lsRecord, Practice_Drill(s).lsSkills);
    std::string lsNext = Practice_Next_Row_Text(s);
    lsFigures.lcTargets = Practice_Targets_Text(s);
    lsFigures.lcNext = lsNext.c_str();
    Daily_Lines lsDay = Daily_Summary_Lines(s);
    for (auto lsLine : {std::make_pair(&lsDay.lsSpeed, &lsFigures.lcSpeed), std::make_pair(&lsDay.lsToday, &lsFigures.lcToday),
                        std::make_pair(&lsDay.lsReviews, &lsFigures.lcReviews),
                        std::make_pair(&lsDay.lsShare, &lsFigures.lcShare)}) {
        if (!lsLine.first->empty()) *lsLine.second = lsLine.first->c_str();
    }
    Summary_Screen(lsFigures);
    return true;
}

void Practice_Save_Run(Practice_State& s) {
    Record_Run(s.lsKeeping, s.lsRun);
    std::string lsReviewError;
    Review_Save(s.lsSetup.lsReview, lsReviewError);
}
