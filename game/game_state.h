// The program-wide state of one game, and the result codes that the judge,
// the time-limit test and the game loop pass between them.
#pragma once

#include <ctime>

// Check_Answer results.
constexpr int JUDGE_NEXT = 10;
constexpr int JUDGE_ALL_CLEAR = 2;
constexpr int JUDGE_WRONG = 100;

// Check_Time_Limit results. The loop keeps the judge's and the time test's
// results in one variable, so the codes that end the game (1 and 2) differ
// from every code that lets it go on.
constexpr int TIME_UP = 1;
constexpr int TIME_OK = 100;

extern int giLevel;          // 1..3
extern int giQuestionNo;     // 1..10 within the level
extern int giQuestionIndex;  // 0..9, the entry of the level's table on screen
extern int giCursorSlot;     // 0..9 between keys (10 only inside one editor step)
extern time_t gtStartTime;   // when the current question's clock started
extern time_t gtNowTime;     // the clock as read by the latest pass
extern double gdElapsed;     // seconds from gtStartTime to gtNowTime

// Puts every field back to its value at the start of a run, and forgets a
// question an embedder gave (a fresh start for tests).
void Game_State_Reset();
