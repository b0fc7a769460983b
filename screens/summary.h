// What a practice run shows of the player's figures: a line under the
// comment after each correct answer, and the summary at the end of the run.
#pragma once

#include <cstdint>

constexpr int SUMMARY_KANA_MAX = 5;

// A kana of the run as the player's skills now stand: its time a press and
// the share of its occurrences that slipped, both moving averages.
struct Summary_Kana {
    char lcKana[3];       // Shift_JIS and a NUL
    double lfMsPerPress;
    double lfSlips;
};

struct Summary_Figures {
    int64_t liAnswered;  // questions answered
    int64_t ltMs;        // time spent on them
    int64_t liPresses;   // presses made on them
    int64_t liShortest;  // the fewest that would have done
    int64_t liPercent;   // efficiency: the fewest against those made, in percent
    int64_t ltReadMs;    // of ltMs, the time before each question's first press
    int liKanaCount;     // entries of lsKana in use, the furthest from mastery first
    Summary_Kana lsKana[SUMMARY_KANA_MAX];
    int64_t liTargetMs;  // the target a press the kana are measured against
    double lfSlipsMax;   // the most of their occurrences that may slip
    // The coach's two lines under the characters, Shift_JIS: what mastering
    // a kana takes and which row comes next. Null: not shown.
    const char* lcTargets;
    const char* lcNext;
    // The day's lines, Shift_JIS, null when not shown: the run's speed
    // under its efficiency; below the coach's lines today's goal and the
    // streak, the reviews, and the result line to share.
    const char* lcSpeed;
    const char* lcToday;
    const char* lcReviews;
    const char* lcShare;
    // The run was typed by flick: its actions are gestures, not presses.
    bool lbGestures;
};

// On the comment screen, two rows under the comment: the presses the answer
// took against the fewest, and its seconds.
void Show_Answer_Figures(int64_t liPresses, int64_t liShortest, int64_t ltMs);

// On the comment screen, the row between the comment and the figures: the
// word answered as it reads and as it is written, "こうか（効果）"
// (Shift_JIS).
void Show_Answer_Word(const char* lcWord);
// The same for an answer typed by flick: its gestures (the marks key's and
// Enter's taps among them) against the fewest.
void Show_Answer_Gesture_Figures(int64_t liGestures, int64_t liShortest, int64_t ltMs);

// Clears the screen, shows the figures of the run and waits for a key; a run
// without an answer says so. Leaves the cursor display off.
void Summary_Screen(const Summary_Figures& lsFigures);
