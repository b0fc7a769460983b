// Driving the game in-process over the fake console, the same way in every
// test: a fresh start, a whole game played by a scripted player, keys typed
// into the answer editor, and the question a player reads off the output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/platform.h"

#include "game/editor.h"
#include "tests/fake_console.h"

// The fake console attached and reset with its clock at now_ms
// (fake::Start), and the game's state as at the start of a run
// (Game_State_Reset), so that no test sees what the one before left.
// Hooks an embedder attached stay attached.
void Start_Fresh(int64_t now_ms = fake::kDefaultStartMs);

// Seeds rand() so that the game's next pick from a level's bank is entry
// index (0..9).
void Seed_For_Question(int index);

// How a whole game went.
struct Game_Run {
    int status = -1;            // Rumpo_Main's; -1 when it did not return
    bool script_ended = false;  // it waited for a key no script would send
    std::string output;         // everything it drew
};

// Runs Rumpo_Main over the fake console as the caller set it up, with
// title_keys typed first (none when empty) and player called whenever the
// game waits with nothing typed (fake::On_Idle). The output is taken, and
// the player is gone afterwards.
Game_Run Play_Game(const std::string& title_keys, std::function<void()> player);

// The question as drawn last on the top row (column 10, row 0) of what the
// game has drawn so far: what a scripted player reads before it types.
std::string Question_On_Screen();

// What typing into the editor came to.
struct Edit_Result {
    bool ended = false;  // a step ended the question (Edit_Step returned true)
    int result = -1;     // the judge's result of the last Enter judged, or -1
};

// Types keys on the fake keyboard and hands each code to the editor the way
// the game loop reads it: the second code of a two-code key after its lead
// code 224 (so ESC [ C is Right, like 'M'), every code the editor does not
// accept skipped. Stops after the step that ends the question or when no
// key is left; a right answer's comment takes the next key typed. With
// after_step, that is called after each step with the code and the
// result the step gave (-1 unless it judged an Enter). Meant for a fake
// console without an idle player, which would be asked for more keys.
Edit_Result Type_Into_Editor(Edit_State& state, const std::string& keys,
                             const std::function<void(char key, int result)>& after_step = nullptr);

// The same with input units (console/platform.h), a touch keypad's
// gestures among them, each gesture handed to the editor as the game loop
// hands it (Read_Edit_Input).
Edit_Result Type_Units_Into_Editor(Edit_State& state, const std::vector<Console_Unit>& units,
                                   const std::function<void(char key, int result)>& after_step = nullptr);

// How many times needle stands in hay, overlapping ones counted.
size_t Count(const std::string& hay, const std::string& needle);
