#include "app/options.h"
#include "console/backend.h"
#include "console/message.h"
#include "console/session.h"
#include "console/storage.h"
#include "game/game_hooks.h"
#include "game/game_loop.h"
#include "game/judge.h"
#include "practice/import.h"
#include "practice/stats_days.h"
#include "practice/practice.h"
#include "practice/stats.h"
#include "practice/word_list_file.h"
#include "screens/keypad_panel.h"

namespace {

// The program's one practice state, and the hooks that play the game as a
// run of it.
Practice_State gsPractice;
Game_Hooks gsPracticeHooks = Practice_Hooks(&gsPractice);

// A practice run interrupted from outside keeps what was answered, and says
// so on the terminal handed back when the history refused it.
void Save_Practice_Run() {
    Practice_Save_Run(gsPractice);
    Session_Stop();
    Practice_Report(gsPractice, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const Console_Backend& lBackend = Build_Backend();
    Storage_Attach(&lBackend.Store());
    Messages_Attach(lBackend.Messages != nullptr ? lBackend.Messages() : nullptr);
    int liStatus = Handle_Options(argc, argv);
    // The page's input method, handed over before main, and the goal
    // given are the practice run's.
    Practice_Set_Input(gsPractice, Options_Input());
    Practice_Set_Goal(gsPractice, Options_Daily_Goal());
    if (liStatus == OPTIONS_STATS && Options_For_Stats().lbShare) {
        return Print_Share_Line(Options_For_Stats().lbJapanese);
    }
    if (liStatus == OPTIONS_IMPORT) return Practice_Report(gsPractice, Practice_Import(gsPractice, Options_Import_File()));
    if (liStatus == OPTIONS_STATS && Options_For_Stats().lbPath) return Print_History_Path();
    if (liStatus == OPTIONS_STATS) {
        // A practice run cut off shows with the others.
        Practice_Recover_Run(gsPractice, false);
        liStatus = Print_Stats(Options_For_Stats().lbJapanese ? STATS_JAPANESE : STATS_ENGLISH, Options_Daily_Goal());
        Practice_Let_Go(gsPractice);
        return Practice_Report(gsPractice, liStatus);
    }
    if (liStatus >= 0) return liStatus;
    if (liStatus == OPTIONS_PRACTICE) {
        // A list of one's own is read, and its faults told, before the
        // terminal is touched.
        const char* lcWords = Options_For_Practice().lcWordsFile;
        if (lcWords != nullptr) {
            int liListStatus = Load_Word_List_File(gsPractice, lcWords);
            if (liListStatus != 0) return liListStatus;
        }
        Keypad_Panel_Layout(Options_For_Practice().lbPcKeypad);
        Practice_Set_Target_Ms(gsPractice, Options_For_Practice().liTargetMs);
        if (Options_For_Practice().lbSeed) Practice_Use_Seed(gsPractice, Options_For_Practice().liSeed);
        Game_Attach_Hooks(&gsPracticeHooks);
        Session_On_Interrupt(Save_Practice_Run);
    } else {
        // Practice has no limit to lengthen.
        Set_Time_Scale(giOptionTimeScale);
    }
    Session_Set_No_Color(gbOptionNoColor);
    Session_Start(lBackend);
    bool lbPractice = liStatus == OPTIONS_PRACTICE;
    // Only once the terminal is there: a run that cannot start makes no
    // directory and no lock, and touches no record.
    if (lbPractice) Practice_Recover_Run(gsPractice, true);
    liStatus = Rumpo_Main();
    Session_Stop();
    if (lbPractice) Practice_Let_Go(gsPractice);
    // Only now, on the terminal handed back, can a message be read.
    return Practice_Report(gsPractice, liStatus);
}
