#include "practice/stats_keypad.h"

#include <cstdio>
#include <string>

#include "console/message.h"
#include "game/kana_map.h"
#include "practice/bank.h"
#include "practice/drill.h"
#include "practice/history.h"
#include "practice/skills.h"

namespace {

Drill gsDrill;
bool gbReady = false;

Drill& The_Drill() {
    if (!gbReady) {
        gbReady = true;
        Drill_Init(gsDrill, Word_Bank(), true);
    }
    return gsDrill;
}


struct Key_Cell {
    char lcKey;
    const char* lcAscii;  // the row's name in ASCII, for a locale without kana
};

// As on a phone, the tutor's default.
const Key_Cell kLayout[4][3] = {
    {{'1', "a"}, {'2', "ka"}, {'3', "sa"}},
    {{'4', "ta"}, {'5', "na"}, {'6', "ha"}},
    {{'7', "ma"}, {'8', "ya"}, {'9', "ra"}},
    {{'*', "marks"}, {'0', "wa"}, {'-', "delete"}},
};

constexpr int kBarCells = 5;
constexpr int kCellWidth = 24;

}  // namespace

void Stats_Keypad_Add(const History_Run& lsRun) {
    Drill& d = The_Drill();
    Skills_Add_Run(d.lsSkills, lsRun);
    Drill_Update_Rows(d);
}

void Stats_Keypad_Reset() {
    gbReady = false;
}

void Stats_Keypad_Print() {
    const Drill& d = The_Drill();
    std::string lsFull = Message_Char(0x2588);   // █
    std::string lsEmpty = Message_Char(0x2591);  // ░
    bool lbBlocks = !lsFull.empty() && !lsEmpty.empty();
    if (!lbBlocks) {
        lsFull = "#";
        lsEmpty = ".";
    }
    Message_Printf(false, "\nThe keypad: kana mastered on each key (%lld times at least, at most\n"
                "%.2f s a press and %.1f extra presses, as moving averages)\n",
                static_cast<long long>(SKILL_SEEN_MIN), SKILL_MS_PER_PRESS_MAX / 1000.0, SKILL_EXTRA_MAX);
    std::string lsRule = "  +";
    for (int c = 0; c < 3; ++c) lsRule += std::string(kCellWidth, '-') + "+";
    Message_Printf(false, "%s\n", lsRule.c_str());
    for (const auto& lsRow : kLayout) {
        std::string lsLine = "  |";
        for (const Key_Cell& k : lsRow) {
            std::string lsCell = " ";
            lsCell += k.lcKey;
            lsCell += ' ';
            int liColumns = 3;
            char lcFirst[3] = {};
            Kana_For_Key(1, k.lcKey, lcFirst);
            std::string lsName = lcFirst[0] != 0 ? Message_Char(Kana_Code_Point(lcFirst)) : "";
            if (lsName.empty() || k.lcKey == '*') {
                lsName = k.lcAscii;
                liColumns += static_cast<int>(lsName.size());
            } else {
                liColumns += 2;
            }
            lsCell += lsName;
            if (k.lcKey != '-') {
                int liKana = 0, liMastered = 0;
                for (int i = 0; i < SKILL_KANA_COUNT; ++i) {
                    char lcKey = 0;
                    int liPresses = 0;
                    Key_For_Kana(Skill_Kana(i), &lcKey, &liPresses);
                    if (lcKey != k.lcKey) continue;
                    ++liKana;
                    liMastered += Skill_Mastered(d.lsSkills.ls[i]);
                }
                int liFilled = (liMastered * kBarCells + liKana / 2) / liKana;
                if (liFilled == 0 && liMastered > 0) liFilled = 1;
                if (liFilled == kBarCells && liMastered < liKana) liFilled = kBarCells - 1;
                char lcCount[32];
                std::snprintf(lcCount, sizeof lcCount, " %2d/%-2d", liMastered, liKana);
                int liPad = 9 - liColumns;
                if (liPad < 1) liPad = 1;
                lsCell += std::string(static_cast<size_t>(liPad), ' ');
                liColumns += liPad;
                for (int b = 0; b < kBarCells; ++b) lsCell += b < liFilled ? lsFull : lsEmpty;
                lsCell += lcCount;
                liColumns += kBarCells + static_cast<int>(std::string(lcCount).size());
            }
            if (liColumns < kCellWidth) lsCell += std::string(static_cast<size_t>(kCellWidth - liColumns), ' ');
            lsLine += lsCell + "|";
        }
        Message_Printf(false, "%s\n", lsLine.c_str());
    }
    Message_Printf(false, "%s\n", lsRule.c_str());

    // The rows in play, and what the next one waits for.
    static const char* const kRowNames[SKILL_ROW_COUNT] = {"a", "ka", "sa", "ta", "na", "ha",
                                                           "ma", "ya", "ra", "wa", "small kana and marks"};
    std::string lsInPlay;
    for (int r = 0; r < d.liRows; ++r) {
        if (!lsInPlay.empty()) lsInPlay += ", ";
        lsInPlay += kRowNames[r];
    }
    Message_Printf(false, "Rows in play: %s\n", lsInPlay.c_str());
    int liWaiting[SKILL_KANA_COUNT];
    int liCount = Drill_Still_To_Master(d, liWaiting, SKILL_KANA_COUNT);
    if (liCount == 0) return;
    Message_Printf(false, "The %s row comes in once these are mastered:\n", kRowNames[d.liRows]);
    // Wrapped within 80 columns: a kana takes two, its keys ("1 x2") four.
    std::string lsLine = " ";
    int liColumns = 1;
    for (int i = 0; i < liCount; ++i) {
        std::string lsChar = Message_Char(Kana_Code_Point(Skill_Kana(liWaiting[i])));
        int liWidth = 2;
        if (lsChar.empty()) {
            char lcKey = '?';
            int liPresses = 0;
            Key_For_Kana(Skill_Kana(liWaiting[i]), &lcKey, &liPresses);
            char lcKeys[16];
            std::snprintf(lcKeys, sizeof lcKeys, "%c x%d", lcKey, liPresses);
            lsChar = lcKeys;
            liWidth = static_cast<int>(lsChar.size());
        }
        if (liColumns + 1 + liWidth > 78) {
            Message_Printf(false, "%s\n", lsLine.c_str());
            lsLine = " ";
            liColumns = 1;
        }
        lsLine += " " + lsChar;
        liColumns += 1 + liWidth;
    }
    Message_Printf(false, "%s\n", lsLine.c_str());
}
