// A result to share: one line of plain text that the player may paste
// wherever they like, made on this device and sent nowhere. The summary
// shows it for the run, --stats (and the page's stats view) for the last
// day practised; in the page a button copies it.
#pragma once

#include <cstdint>
#include <string>

struct Share_Figures {
    int64_t liDay;          // the local day (practice/calendar.h)
    int64_t liQuestions;
    int64_t liKanaPerMinute;  // -1: not known (runs of an older history)
    int64_t liPercent;      // efficiency
    int64_t liStreak;       // days in a row up to liDay; 0: not shown
    bool lbSeeded;          // drawn from a seed (--seed), which is named
    uint32_t liSeed;
};

// The line, UTF-8, without a newline, in Japanese or in English:
//   RUMPO 2026-12-20 12問 48字/分 効率87% 連続3日 seed 1234
//   RUMPO 2026-12-20 12 questions, 48 kana/min, 87% efficiency, 3-day streak, seed 1234
std::string Share_Line(const Share_Figures& lsFigures, bool lbJapanese);
