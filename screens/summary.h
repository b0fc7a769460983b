// What a practice run shows of the player's figures: a line under the
// comment after each correct answer, and the summary at the end of the run.
#pragma once

#include <cstdint>

constexpr int SUMMARY_KANA_MAX = 5;

struct Summary_Kana {
    char lcKana[3];    // Shift_JIS and a NUL
    int64_t liExtra;   // presses beyond the fewest
    int64_t ltMs;      // time spent on it
};

struct Summary_Figures {
    int64_t liAnswered;  // questions answered
    int64_t ltMs;        // time spent on them
    int64_t liPresses;   // presses made on them
    int64_t liShortest;  // the fewest that would have done
    int64_t liPercent;   // efficiency: the fewest against those made, in percent
    int liKanaCount;     // entries of lsKana in use, the costliest first
    Summary_Kana lsKana[SUMMARY_KANA_MAX];
    // The coach's two lines under the characters, Shift_JIS: what mastering
    // a kana takes and which row comes next. Null: not shown.
    const char* lcTargets;
    const char* lcNext;
    // The run was typed by flick: its actions are gestures, not presses.
    bool lbGestures;
};

// On the comment screen, two rows under the comment: the presses the answer
// took against the fewest, and its seconds.
void Show_Answer_Figures(int64_t liPresses, int64_t liShortest, int64_t ltMs);

// The same for an answer typed by flick: its gestures (the marks key's and
// Enter's taps among them) against the fewest.
void Show_Answer_Gesture_Figures(int64_t liGestures, int64_t liShortest, int64_t ltMs);

// Clears the screen, shows the figures of the run and waits for a key; a run
// without an answer says so. Leaves the cursor display off.
void Summary_Screen(const Summary_Figures& lsFigures);
