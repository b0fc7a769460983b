#include "practice/stats_keypad.h"

#include <cstdio>
#include <string>
#include <vector>

#include "console/message.h"
#include "game/kana_map.h"
#include "practice/bank.h"
#include "practice/drill.h"
#include "practice/drill_setup.h"
#include "practice/history.h"
#include "practice/skills.h"
#include "practice/stats_text.h"

namespace {

Drill& The_Drill(Stats_Keypad& lsKeypad) {
    if (!lsKeypad.lbReady) {
        lsKeypad.lbReady = true;
        Drill_Init(lsKeypad.lsDrill, Word_Bank(), true);
    }
    return lsKeypad.lsDrill;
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
    {{'*', nullptr}, {'0', "wa"}, {'-', nullptr}},
};

constexpr int kBarCells = 5;
// Where the bar starts on a key that has its name on the same line.
constexpr int kBarAt = 9;

// The text of a key inside its frame: one line, or, for a wording with
// tall keys, the name above the bar.
std::vector<Stats_Text> Key_Lines(const Stats_Wording& w, const Drill& d, const Key_Cell& k,
                                  const std::string& lsFull, const std::string& lsEmpty) {
    Stats_Text lsHead = Stats_Words(" ");
    lsHead += Stats_Glyph(std::string(1, k.lcKey), 1);
    lsHead += Stats_Words(" ");
    char lcFirst[3] = {};
    Kana_For_Key(1, k.lcKey, lcFirst);
    std::string lsKana = lcFirst[0] != 0 && k.lcAscii != nullptr ? Message_Char(Kana_Code_Point(lcFirst)) : "";
    if (k.lcKey == '*') {
        lsHead += Stats_Words(w.lcMarksKey);
    } else if (k.lcKey == '-') {
        lsHead += Stats_Words(w.lcDeleteKey);
    } else if (lsKana.empty()) {
        lsHead += Stats_Words(k.lcAscii);
    } else {
        lsHead += Stats_Glyph(lsKana, 2);
    }
    if (k.lcKey == '-') return {lsHead};
    int liKana = 0, liMastered = 0;
    for (int i = 0; i < SKILL_KANA_COUNT; ++i) {
        char lcKey = 0;
        int liPresses = 0;
        Key_For_Kana(Skill_Kana(i), &lcKey, &liPresses);
        if (lcKey != k.lcKey) continue;
        ++liKana;
        liMastered += Skill_Counts_Mastered(d.lsSkills.ls[i]);
    }
    int liFilled = (liMastered * kBarCells + liKana / 2) / liKana;
    if (liFilled == 0 && liMastered > 0) liFilled = 1;
    if (liFilled == kBarCells && liMastered < liKana) liFilled = kBarCells - 1;
    Stats_Text lsBar;
    for (int b = 0; b < kBarCells; ++b) lsBar += Stats_Glyph(b < liFilled ? lsFull : lsEmpty, 1);
    // Counts line up under each other on a wide key; a tall one has no
    // room to spare for that.
    char lcCount[32];
    std::snprintf(lcCount, sizeof lcCount, w.lbTallKeys ? " %d/%d" : " %2d/%-2d", liMastered, liKana);
    lsBar += Stats_Words(lcCount);
    if (w.lbTallKeys) return {lsHead, Stats_Words(" ") += lsBar};
    int liPad = kBarAt - lsHead.liCells;
    lsHead += Stats_Words(std::string(static_cast<size_t>(liPad < 1 ? 1 : liPad), ' ').c_str());
    lsHead += lsBar;
    return {lsHead};
}

}  // namespace

void Stats_Keypad_Add(Stats_Keypad& lsKeypad, const History_Run& lsRun) {
    Drill& d = The_Drill(lsKeypad);
    Setup_Add_Past_Run(d, lsRun);
    Drill_Update_Rows(d);
    Review_Add_Run(lsKeypad.lsMemory, lsRun.lsRecord);
}

const Skills& Stats_Keypad_Skills(Stats_Keypad& lsKeypad) {
    return The_Drill(lsKeypad).lsSkills;
}

void Stats_Keypad_Print(Stats_Keypad& lsKeypad, const Stats_Wording& w) {
    const Drill& d = The_Drill(lsKeypad);
    std::string lsFull = Message_Char(0x2588);   // █
    std::string lsEmpty = Message_Char(0x2591);  // ░
    bool lbBlocks = !lsFull.empty() && !lsEmpty.empty();
    if (!lbBlocks) {
        lsFull = "#";
        lsEmpty = ".";
    }
    char lcMs[16], lcRepeat[16], lcSlips[16];
    double lfTarget = static_cast<double>(d.lsSkills.liTargetMs);
    std::snprintf(lcMs, sizeof lcMs, "%.2f", lfTarget / 1000.0);
    std::snprintf(lcRepeat, sizeof lcRepeat, "%.2f", lfTarget * SKILL_REPEAT_SHARE / 1000.0);
    std::snprintf(lcSlips, sizeof lcSlips, "%.0f", SKILL_SLIPS_MAX * 100);
    Message_Printf(false, "%s",
                   Stats_Words(w.lcKeypadTitle, {std::to_string(SKILL_SEEN_MIN), lcMs, lcRepeat, lcSlips})
                       .lsBytes.c_str());
    std::string lsRule = "  +";
    for (int c = 0; c < 3; ++c) lsRule += std::string(static_cast<size_t>(w.liKeyCell), '-') + "+";
    Message_Printf(false, "%s\n", lsRule.c_str());
    for (const auto& lsRow : kLayout) {
        std::vector<Stats_Text> lsKeys[3];
        size_t liLines = 0;
        for (int c = 0; c < 3; ++c) {
            lsKeys[c] = Key_Lines(w, d, lsRow[c], lsFull, lsEmpty);
            if (lsKeys[c].size() > liLines) liLines = lsKeys[c].size();
        }
        for (size_t l = 0; l < liLines; ++l) {
            std::string lsLine = "  |";
            for (const std::vector<Stats_Text>& lsKey : lsKeys) {
                Stats_Text lsCell = l < lsKey.size() ? lsKey[l] : Stats_Text();
                lsLine += Stats_Padded(lsCell, w.liKeyCell, false) + "|";
            }
            Message_Printf(false, "%s\n", lsLine.c_str());
        }
    }
    Message_Printf(false, "%s\n", lsRule.c_str());

    // The rows in play, and what the next one waits for.
    std::vector<Stats_Text> lsInPlay;
    for (int r = 0; r < d.liRows; ++r) lsInPlay.push_back(Stats_Words(w.lsRowNames[r]));
    Stats_Print_Wrapped(w, Stats_Words(w.lcRowsInPlay), Stats_Words(w.lcRowSeparator), Stats_Words("  "), lsInPlay);
    int liWaiting[SKILL_KANA_COUNT];
    int liCount = Drill_Still_To_Master(d, liWaiting, SKILL_KANA_COUNT);
    if (liCount == 0) return;
    Message_Printf(false, "%s", Stats_Words(w.lcNextRow, {Stats_Words(w.lsRowNames[d.liRows]).lsBytes}).lsBytes.c_str());
    // A kana takes two cells; where the locale has none, its keys ("1 x2").
    std::vector<Stats_Text> lsKana;
    for (int i = 0; i < liCount; ++i) {
        std::string lsChar = Message_Char(Kana_Code_Point(Skill_Kana(liWaiting[i])));
        if (!lsChar.empty()) {
            lsKana.push_back(Stats_Glyph(lsChar, 2));
            continue;
        }
        char lcKey = '?';
        int liPresses = 0;
        Key_For_Kana(Skill_Kana(liWaiting[i]), &lcKey, &liPresses);
        lsKana.push_back(Stats_Words(w.lcKeys, {std::string(1, lcKey), std::to_string(liPresses)}));
    }
    Stats_Print_Wrapped(w, Stats_Words("  "), Stats_Words(" "), Stats_Words("  "), lsKana);
    int64_t liQuestions = Review_Forecast(lsKeypad.lsMemory, d);
    if (liQuestions >= 0) {
        Message_Printf(false, "%s", Stats_Words(liQuestions == 1 ? w.lcForecastOne : w.lcForecastMany, {std::to_string(liQuestions)}).lsBytes.c_str());
    }
}
