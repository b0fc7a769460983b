/*
 * Builds the line piece by piece, the English and the Japanese wording each in a branch of its
 * own, so a figure added to one must be added to the other.
 */
#include "practice/share.h"

#include "practice/calendar.h"

std::string Share_Line(const Share_Figures& f, bool lbJapanese) {
    if (!lbJapanese) {
        std::string lsLine = "RUMPO " + Calendar_Date(f.liDay) + " " + std::to_string(f.liQuestions) +
                             (f.liQuestions == 1 ? " question" : " questions");
        // A speed of 0 is still printed; a negative one drops out along with its separator.
        if (f.liKanaPerMinute >= 0) lsLine += ", " + std::to_string(f.liKanaPerMinute) + " kana/min";
        lsLine += ", " + std::to_string(f.liPercent) + "% efficiency";
        if (f.liStreak > 0) lsLine += ", " + std::to_string(f.liStreak) + "-day streak";
        // The flag decides, not the number, since 0 is a seed like another.
        if (f.lbSeeded) lsLine += ", seed " + std::to_string(f.liSeed);
        return lsLine;
    }
    std::string lsLine = "RUMPO " + Calendar_Date(f.liDay) + " " + std::to_string(f.liQuestions) + "問";
    if (f.liKanaPerMinute >= 0) lsLine += " " + std::to_string(f.liKanaPerMinute) + "字/分";
    lsLine += " 効率" + std::to_string(f.liPercent) + "%";
    if (f.liStreak > 0) lsLine += " 連続" + std::to_string(f.liStreak) + "日";
    if (f.lbSeeded) lsLine += " seed " + std::to_string(f.liSeed);
    return lsLine;
}
