#include "screens/summary.h"

#include <cstdio>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/notice.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/sjis.h"

namespace {

// Tenths of a second, rounded to the nearest.
std::string Seconds_Text(int64_t ltMs) {
    long long llTenths = static_cast<long long>((ltMs + 50) / 100);
    char lcText[48];
    std::snprintf(lcText, sizeof lcText, SJIS("%lld.%lld秒"), llTenths / 10, llTenths % 10);
    return lcText;
}

void Print_Seconds(int64_t ltMs) {
    Out_Printf("%s", Seconds_Text(ltMs).c_str());
}

// The summary's rows as they are printed, for the page's notice: each from
// column 0, with spaces up to the column its text starts in.
class Summary_Text {
public:
    // Prints lsText at (x, y), as Move_Cursor places it.
    void Put(int x, int y, const std::string& lsText) {
        Move_Cursor(x, y);
        Out_Printf("%s", lsText.c_str());
        if (static_cast<size_t>(y) >= gsRows.size()) gsRows.resize(static_cast<size_t>(y) + 1);
        std::string& lsRow = gsRows[static_cast<size_t>(y)];
        if (lsRow.size() < static_cast<size_t>(x)) lsRow.resize(static_cast<size_t>(x), ' ');
        lsRow += lsText;
    }
    std::string Text() const {
        std::string lsText;
        for (const std::string& lsRow : gsRows) lsText += lsRow + "\n";
        return lsText;
    }

private:
    std::vector<std::string> gsRows;
};

// One of the summary's formats with its figures (up to three, the unused
// ones ignored).
std::string Formatted(const char* lcFormat, long long llA, long long llB = 0, long long llC = 0) {
    char lcText[160];
    std::snprintf(lcText, sizeof lcText, lcFormat, llA, llB, llC);
    return lcText;
}

}  // namespace

void Show_Answer_Figures(int64_t liPresses, int64_t liShortest, int64_t ltMs) {
    Move_Cursor(3, 5);
    Out_Printf(SJIS("押した数 %lld（最短 %lld）　"), static_cast<long long>(liPresses),
               static_cast<long long>(liShortest));
    Print_Seconds(ltMs);
}

void Show_Answer_Word(const char* lcWord) {
    Move_Cursor(3, 4);
    Out_Printf("%s", lcWord);
}

void Show_Answer_Gesture_Figures(int64_t liGestures, int64_t liShortest, int64_t ltMs) {
    Move_Cursor(3, 5);
    Out_Printf(SJIS("フリック・タップ %lld（最短 %lld）　"), static_cast<long long>(liGestures),
               static_cast<long long>(liShortest));
    Print_Seconds(ltMs);
}

void Summary_Screen(const Summary_Figures& f) {
    Summary_Text lText;
    Clear_Screen();
    Cursor_Off();
    lText.Put(3, 1, SJIS("練習の結果"));
    lText.Put(3, 3, Formatted(SJIS("答えた問題　　%lld問"), static_cast<long long>(f.liAnswered)));
    if (f.liAnswered == 0) {
        lText.Put(3, 5, SJIS("正解がないので記録しません"));
    } else {
        lText.Put(3, 4, SJIS("合計時間　　　") + Seconds_Text(f.ltMs));
        // The reading before each first press is part of a question's
        // seconds but of no kana's: said beside them, for the run.
        lText.Put(3, 5, SJIS("１問あたり　　") + Seconds_Text(f.ltMs / f.liAnswered) + SJIS("（うち読む時間 ") +
                            Seconds_Text(f.ltReadMs) + SJIS("）"));
        lText.Put(3, 6, Formatted(f.lbGestures ? SJIS("効率　　　　　%lld%%（最短 %lld／フリック・タップ %lld）")
                                               : SJIS("効率　　　　　%lld%%（最短 %lld／押した数 %lld）"),
                                  static_cast<long long>(f.liPercent), static_cast<long long>(f.liShortest),
                                  static_cast<long long>(f.liPresses)));
        if (f.lcSpeed != nullptr) lText.Put(3, 7, f.lcSpeed);
        lText.Put(3, 8, f.lbGestures ? SJIS("習得から遠い字（1回の時間とミス）")
                                     : SJIS("習得から遠い字（1押しの時間とミス）"));
        for (int i = 0; i < f.liKanaCount; ++i) {
            const Summary_Kana& k = f.lsKana[i];
            char lcRow[160];
            double lfOver = (k.lfMsPerPress - static_cast<double>(f.liTargetMs)) / 1000.0;
            std::string lsRow = k.lcKana;
            std::snprintf(lcRow, sizeof lcRow, SJIS("　1押し%.2f秒"), k.lfMsPerPress / 1000.0);
            lsRow += lcRow;
            // Hundredths, as shown: a time that rounds to the target is
            // not told to be short of it by 0.00 s.
            if (lfOver >= 0.005) {
                std::snprintf(lcRow, sizeof lcRow, SJIS("（あと%.2f秒）"), lfOver);
                lsRow += lcRow;
            } else {
                lsRow += SJIS("（目標内）");
            }
            int liSlips = static_cast<int>(k.lfSlips * 100 + 0.5);
            int liMost = static_cast<int>(f.lfSlipsMax * 100 + 0.5);
            lsRow += Formatted(SJIS("　ミス%lld%%"), liSlips);
            lsRow += liSlips > liMost ? Formatted(SJIS("（あと%lld%%）"), liSlips - liMost) : SJIS("（目標内）");
            lText.Put(5, 9 + i, lsRow);
        }
    }
    if (f.lcTargets != nullptr) lText.Put(3, 14, f.lcTargets);
    if (f.lcNext != nullptr) lText.Put(3, 15, f.lcNext);
    const char* lcDay[] = {f.lcToday, f.lcReviews, f.lcShare};
    for (int i = 0; i < 3; ++i) {
        if (lcDay[i] != nullptr) lText.Put(3, 16 + i, lcDay[i]);
    }
    lText.Put(3, 20, SJIS("何かキーを押すと終わります"));
    Console_Notify_Screen_Text(NOTICE_SCREEN_SUMMARY, lText.Text().c_str());
    Wait_Key();
}
