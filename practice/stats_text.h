// The words of --stats, one table a language, and the pieces its lines are
// made of. The printer is one (stats.cpp, stats_keypad.cpp); only what it
// says and how wide it may be differ. English fits the 80 columns of a
// terminal; Japanese fits a phone held upright, where the page shows it,
// so its table, charts and keypad are narrower.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "practice/stats.h"

// A column of a table: its heading, its width in cells, and which side its
// text keeps to.
struct Stats_Column {
    const char* lcHeading;
    int liWidth;
    bool lbRight;
};

// Every text is UTF-8; "{}" marks where a value goes, in order.
struct Stats_Wording {
    int liWidth;  // the widest line in cells, the user's own file name aside

    // The history as a whole.
    const char* lcNone;         // location, the command (console/command_name.h)
    const char* lcHistory;      // runs, questions, location
    const char* lcRunOne;       // count
    const char* lcRunMany;      // count
    const char* lcQuestionOne;  // count
    const char* lcQuestionMany; // count
    const char* lcSkippedOne;   // location, count
    const char* lcSkippedMany;  // location, count

    // The last runs.
    const char* lcLastOne;
    const char* lcLastMany;  // count
    const char* lcIndent;    // before every row of a table
    const char* lcGap;       // between its columns
    Stats_Column lsRuns[5];  // date, questions, seconds a question, presses/shortest, efficiency
    const char* lcQuestionsCell;  // count
    const char* lcSecondsCell;    // seconds
    const char* lcPercent;        // percent, in the table and on the chart alike
    // Their speed, a table of its own under the first: both do not fit
    // one line of the wording's width.
    const char* lcSpeedsTitle;
    Stats_Column lsSpeeds[4];  // date, kana a minute, presses a kana, grade
    bool lbRomajiGrades;       // the grade's name in ASCII

    // The charts.
    int liChartColumns;  // the most runs a chart shows, one column each
    int liChartLabel;    // the cells of the labels left of the axis
    const char* lcSecondsTitle;
    const char* lcSecondsLabel;  // seconds
    const char* lcEfficiencyTitle;

    // The kana furthest from mastery.
    const char* lcFurthestTitle;   // seconds a press, percent slipped at most
    Stats_Column lsFurthest[5];    // character, keys, seconds a press, slipped, times seen
    const char* lcFurthestSeconds; // seconds, how far over the target
    const char* lcFurthestSlips;   // percent, how far over the most
    const char* lcWithin;          // in place of how far over: within the target

    // The characters that cost the most.
    const char* lcCostliestTitle;
    Stats_Column lsCostliest[5];  // character, keys, extra presses, presses, seconds
    const char* lcKeys;           // key, presses

    // The keypad.
    const char* lcKeypadTitle;  // times seen, seconds a press, seconds a repeat, percent slipped
    int liKeyCell;              // the cells of a key inside its frame
    bool lbTallKeys;            // the bar on a line of its own under the key's name
    const char* lcMarksKey;     // the name of *
    const char* lcDeleteKey;    // the name of -
    const char* lcRowsInPlay;
    const char* lcRowSeparator;
    const char* lsRowNames[11];  // as Skill rows count them: あ to わ, then small kana and marks
    const char* lcNextRow;       // row name
    const char* lcForecastOne;   // questions to the next row: one
    const char* lcForecastMany;  // and more
};

const Stats_Wording& Stats_Wording_For(Stats_Language leLanguage);

// Text for a line of the report, in the bytes of the output, with the
// cells it takes on a terminal.
struct Stats_Text {
    std::string lsBytes;
    int liCells = 0;

    Stats_Text& operator+=(const Stats_Text& more) {
        lsBytes += more.lsBytes;
        liCells += more.liCells;
        return *this;
    }
};

// A wording's text: each character beyond ASCII as the messages write it,
// and as many cells as a terminal gives it (two for a kana). "{}" in it are
// filled with lValues (ASCII) in order.
Stats_Text Stats_Words(const char* lcUtf8, std::initializer_list<std::string> lValues = {});

// Bytes that are already the output's own (Message_Char's), taking liCells.
Stats_Text Stats_Glyph(const std::string& lsBytes, int liCells);

// lsText in liWidth cells at least, padded with spaces on its left
// (lbRight) or its right.
std::string Stats_Padded(const Stats_Text& lsText, int liWidth, bool lbRight);

// A row of a table: the indent, then each cell padded to its column.
std::string Stats_Row(const Stats_Wording& w, const Stats_Column* lsColumns, int liCount,
                      std::initializer_list<Stats_Text> lCells);

// A table's heading row: each column's heading, padded as its cells are.
std::string Stats_Heading(const Stats_Wording& w, const Stats_Column* lsColumns, int liCount);

// Prints lsLead and the items after it, separated by lsSeparator, as lines
// of at most w.liWidth cells: an item that would go past the end starts the
// next line, after lsIndent.
void Stats_Print_Wrapped(const Stats_Wording& w, const Stats_Text& lsLead, const Stats_Text& lsSeparator,
                         const Stats_Text& lsIndent, const std::vector<Stats_Text>& lItems);
