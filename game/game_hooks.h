// What an embedder may add to the game: a table of callbacks the loop, the
// question display and the judge call at fixed points of a question cycle.
//
// Every entry may be null, meaning "not interested", and no table at all
// is the plain game: thirty questions from the bank, each timed, with the
// pause to the next second before its clock starts. The game knows
// nothing of its embedders: each callback is handed the table's user
// pointer first, where the embedder keeps its own state, as a libvterm
// callback is handed its user data.
#pragma once

#include "game/editor.h"

// Key's answer when the key is the editor's to handle as usual.
constexpr int HOOK_GO_ON = 0;

struct Game_Hooks {
    // Handed to every callback; the embedder's, never looked into here.
    void* user;

    // Where the questions come from: the Shift_JIS text (at most ten
    // two-byte characters) to ask at liLevel, valid until the next call.
    // Null: one of the level's ten bank entries at random.
    const char* (*Question)(void* user, int liLevel);

    // The label on the question row, Shift_JIS, drawn where "レベル%d"
    // goes. Null: that label.
    const char* (*Label)(void* user, int liLevel);

    // Whether a question cycle starts with the pause to the next second
    // before its clock starts. Null: it does. A cycle without it starts its
    // clock in the middle of a second, and its whole seconds are counted
    // from that start (Clock_Count_Seconds_From): the timer reads 0 until a
    // whole second has passed.
    bool (*Opening_Pause)(void* user);

    // The question's clock has started.
    void (*Question_Start)(void* user, const Edit_State& state);

    // Every key read during a question (state.lcKey), before the editor
    // sees it: HOOK_GO_ON, or a result code of the embedder's own that
    // ends the question cycle with that result.
    int (*Key)(void* user, const Edit_State& state);

    // After an editor step that did not end the question.
    void (*After_Edit)(void* user, const Edit_State& state);

    // On the comment screen of a right answer, after the comment and
    // before the wait for a key.
    void (*Comment)(void* user);

    // A question cycle ended with liResult. True: the embedder has ended
    // the game itself, and the loop returns without the ending screen.
    bool (*Question_End)(void* user, int liResult);

    // Whether the question has a time limit. Null: it has.
    bool (*Timed)(void* user);

    // The confirmed answer was judged right, before anything of its
    // comment is drawn and before the game moves on: the moment from which
    // the answer counts, however the program ends while its comment shows.
    void (*Answer_Right)(void* user);

    // A right answer that came within the praise threshold: whether it
    // earns the praise too ("おみごと！！最短記録です"); false gives it the
    // other comment. Asked after Answer_Right. Null: it does.
    bool (*Praise)(void* user);

    // Whether the timer shows the digit 0 in the question's first second.
    // Null: it does not; the count's two columns stay blank until 1.
    bool (*Timer_Shows_Zero)(void* user);
};

// Uses hooks (null: none) from now on. The table must stay valid.
void Game_Attach_Hooks(const Game_Hooks* hooks);

// The attached table, an empty one when none is attached.
const Game_Hooks& Hooks();
