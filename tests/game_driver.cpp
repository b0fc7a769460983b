#include "tests/game_driver.h"

#include <cstdlib>
#include <utility>

#include "console/keyboard.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/questions.h"

void Start_Fresh(int64_t now_ms) {
    fake::Start(now_ms);
    Game_State_Reset();
}

void Seed_For_Question(int index) {
    // Show_Question's pick is rand() % QUESTION_COUNT.
    unsigned seed = 1;
    while (true) {
        std::srand(seed);
        if (std::rand() % QUESTION_COUNT == index) break;
        ++seed;
    }
    // The try drew the number the pick is to draw.
    std::srand(seed);
}

Game_Run Play_Game(const std::string& title_keys, std::function<void()> player) {
    // An empty event in the script would count as input still to come.
    if (!title_keys.empty()) fake::Type(title_keys);
    fake::On_Idle(std::move(player));
    Game_Run run;
    try {
        run.status = Rumpo_Main();
    } catch (const fake::Script_Ended&) {
        run.script_ended = true;
    }
    fake::On_Idle(nullptr);
    run.output = fake::Take_Output();
    return run;
}

std::string Question_On_Screen() {
    const std::string& output = fake::Output();
    size_t at = output.rfind("\x1b[00;10H");
    if (at == std::string::npos) return "";
    at += 8;
    return output.substr(at, output.find('\x1b', at) - at);
}

Edit_Result Type_Into_Editor(Edit_State& state, const std::string& keys,
                             const std::function<void(char key, int result)>& after_step) {
    std::vector<Console_Unit> units;
    for (char key : keys) units.push_back(Unit_Byte(static_cast<unsigned char>(key)));
    return Type_Units_Into_Editor(state, units, after_step);
}

Edit_Result Type_Units_Into_Editor(Edit_State& state, const std::vector<Console_Unit>& units,
                                   const std::function<void(char key, int result)>& after_step) {
    fake::Type_Units(units);
    Edit_Result typed;
    while (!typed.ended && rumpo::_kbhit()) {
        Read_Edit_Input(state);
        if (!Is_Accepted_Key(state.lcKey)) continue;
        int result = -1;
        typed.ended = Edit_Step(state, result);
        if (result != -1) typed.result = result;
        if (after_step) after_step(state.lcKey, result);
    }
    // The look that found no key left was no pass of the game loop's: its
    // mark would make the next clock reading wait for the next second.
    Keyboard_Take_Idle_Mark();
    return typed;
}

size_t Count(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}
