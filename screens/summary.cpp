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
        lText.Put(3, 5, SJIS("１問あたり　　") + Seconds_Text(f.ltMs / f.liAnswered));
        lText.Put(3, 6, Formatted(SJIS("効率　　　　　%lld%%（最短 %lld／押した数 %lld）"),
                                  static_cast<long long>(f.liPercent), static_cast<long long>(f.liShortest),
                                  static_cast<long long>(f.liPresses)));
        lText.Put(3, 8, SJIS("手間のかかった字（余分に押した数、時間）"));
        for (int i = 0; i < f.liKanaCount; ++i) {
            const Summary_Kana& k = f.lsKana[i];
            lText.Put(5, 9 + i, std::string(k.lcKana) + Formatted(SJIS("　%+lld回　"), static_cast<long long>(k.liExtra)) +
                                    Seconds_Text(k.ltMs));
        }
    }
    if (f.lcTargets != nullptr) lText.Put(3, 14, f.lcTargets);
    if (f.lcNext != nullptr) lText.Put(3, 15, f.lcNext);
    lText.Put(3, 16, SJIS("何かキーを押すと終わります"));
    Console_Notify_Screen_Text(NOTICE_SCREEN_SUMMARY, lText.Text().c_str());
    Wait_Key();
}
