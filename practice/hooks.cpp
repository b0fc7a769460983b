// The hooks that make the game a practice run: each reaches the program's
// practice state and hands the jobs below it their part of it, the
// question's cost and the run to the accounting (practice/run.h), the
// run's keeping to its record (practice/record.h), the set-up to the drill
// (practice/drill_setup.h) and the question to the tutor
// (practice/tutor.h).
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

const char* Practice_Question(int) {
    return Setup_Next_Word(Practice_State_Of_Program().lsSetup);
}

const char* Practice_Label(int) {
    return SJIS("練習");
}

// A practice question starts at once: the pause to the next second is the
// timed game's, which counts whole seconds.
bool No_Opening_Pause() {
    return false;
}

bool Untimed() {
    return false;
}

// "最短記録" is the record of the fewest presses: a quick answer earns it
// only when it took no press more than the fewest, which practice counts.
bool Praise_Fewest_Presses() {
    return Run_Fewest_Presses(Practice_State_Of_Program().lsQuestion);
}

// Practice's questions start at once, and its seconds are the player's own
// time: 0 reads as 0 until the first whole second is over.
bool Shows_Zero() {
    return true;
}

const Game_Hooks kPracticeHooks = {
    Practice_Question,
    Practice_Label,
    No_Opening_Pause,
    Practice_Question_Start,
    Practice_Key,
    Practice_Show_Panel,
    Practice_Comment,
    Practice_Question_End,
    Untimed,
    Practice_Answer_Right,
    Praise_Fewest_Presses,
    Shows_Zero,
};

}  // namespace

const Game_Hooks& Practice_Hooks() {
    return kPracticeHooks;
}

void Practice_Question_Start(const Edit_State& state) {
    Practice_State& s = Practice_State_Of_Program();
    Run_Start_Question(s.lsQuestion, Current_Question());
    Setup_Show_Focus(s.lsSetup);
    Practice_Show_Panel(state);
}

int Practice_Key(const Edit_State& state) {
    if (state.lcKey == KEY_ESCAPE) return PRACTICE_STOPPED;
    if (!Is_Accepted_Key(state.lcKey)) return HOOK_GO_ON;
    Practice_State& s = Practice_State_Of_Program();
    // The Enter of a right answer: the drill learns from it now, before
    // the editor asks for the next question, so that the next question
    // already aims at what this one showed.
    if (Run_Charge_Key(s.lsQuestion, state)) Setup_Learn(s.lsSetup, s.lsQuestion);
    return HOOK_GO_ON;
}

void Practice_Show_Panel(const Edit_State& state) {
    Tutor_Show(state, Practice_State_Of_Program().lsQuestion.lsText.c_str());
}

void Practice_Comment() {
    Run_Show_Answer_Figures(Practice_State_Of_Program().lsQuestion);
}

void Practice_Answer_Right() {
    Practice_State& s = Practice_State_Of_Program();
    Run_Add_Answer(s.lsQuestion, s.lsRun);
    Record_Keep_Pending(s.lsKeeping, s.lsRun);
}

bool Practice_Question_End(int liResult) {
    if (liResult != PRACTICE_STOPPED && liResult != JUDGE_ALL_CLEAR) return false;
    Practice_State& s = Practice_State_Of_Program();
    Record_Run(s.lsKeeping, s.lsRun);
    // The box of missed words is a help, not a record: one that cannot be
    // written only asks its words again next time, or not.
    std::string lsReviewError;
    Review_Save(s.lsSetup.lsReview, lsReviewError);
    Summary_Figures lsFigures = Practice_Summary_Figures(s.lsRun.lsRecord);
    std::string lsNext = Practice_Next_Row_Text();
    lsFigures.lcTargets = Practice_Targets_Text();
    lsFigures.lcNext = lsNext.c_str();
    Daily_Lines lsDay = Daily_Summary_Lines(s.lsRun);
    for (auto lsLine : {std::make_pair(&lsDay.lsSpeed, &lsFigures.lcSpeed), std::make_pair(&lsDay.lsToday, &lsFigures.lcToday),
                        std::make_pair(&lsDay.lsReviews, &lsFigures.lcReviews),
                        std::make_pair(&lsDay.lsShare, &lsFigures.lcShare)}) {
        if (!lsLine.first->empty()) *lsLine.second = lsLine.first->c_str();
    }
    Summary_Screen(lsFigures);
    return true;
}

void Practice_Save_Run() {
    Practice_State& s = Practice_State_Of_Program();
    Record_Run(s.lsKeeping, s.lsRun);
    std::string lsReviewError;
    Review_Save(s.lsSetup.lsReview, lsReviewError);
}
