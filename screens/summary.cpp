#include "screens/summary.h"

#include "console/keyboard.h"
#include "console/notice.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/sjis.h"

namespace {

// Tenths of a second, rounded to the nearest.
void Print_Seconds(int64_t ltMs) {
    long long llTenths = static_cast<long long>((ltMs + 50) / 100);
    Out_Printf(SJIS("%lld.%lld秒"), llTenths / 10, llTenths % 10);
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
    Clear_Screen();
    Cursor_Off();
    Move_Cursor(3, 1);
    Out_Printf("%s", SJIS("練習の結果"));
    Move_Cursor(3, 3);
    Out_Printf(SJIS("答えた問題　　%lld問"), static_cast<long long>(f.liAnswered));
    if (f.liAnswered == 0) {
        Move_Cursor(3, 5);
        Out_Printf("%s", SJIS("正解がないので記録しません"));
    } else {
        Move_Cursor(3, 4);
        Out_Printf("%s", SJIS("合計時間　　　"));
        Print_Seconds(f.ltMs);
        Move_Cursor(3, 5);
        Out_Printf("%s", SJIS("１問あたり　　"));
        Print_Seconds(f.ltMs / f.liAnswered);
        // The reading before each first press is part of a question's
        // seconds but of no kana's: said beside them, for the run.
        Out_Printf("%s", SJIS("（読む時間 "));
        Print_Seconds(f.ltReadMs);
        Out_Printf("%s", SJIS("は字の時間に入れません）"));
        Move_Cursor(3, 6);
        Out_Printf(f.lbGestures ? SJIS("効率　　　　　%lld%%（最短 %lld／フリック・タップ %lld）")
                                : SJIS("効率　　　　　%lld%%（最短 %lld／押した数 %lld）"),
                   static_cast<long long>(f.liPercent), static_cast<long long>(f.liShortest),
                   static_cast<long long>(f.liPresses));
        if (f.lcSpeed != nullptr) {
            Move_Cursor(3, 7);
            Out_Printf("%s", f.lcSpeed);
        }
        Move_Cursor(3, 8);
        Out_Printf("%s", f.lbGestures ? SJIS("習得から遠い字（1回の時間とミス、目標まであとどれだけ）")
                                      : SJIS("習得から遠い字（1押しの時間とミス、目標まであとどれだけ）"));
        for (int i = 0; i < f.liKanaCount; ++i) {
            const Summary_Kana& k = f.lsKana[i];
            Move_Cursor(5, 9 + i);
            double lfOver = (k.lfMsPerPress - static_cast<double>(f.liTargetMs)) / 1000.0;
            Out_Printf(SJIS("%s　1押し%.2f秒"), k.lcKana, k.lfMsPerPress / 1000.0);
            // Hundredths, as shown: a time that rounds to the target is
            // not told to be short of it by 0.00 s.
            if (lfOver >= 0.005) {
                Out_Printf(SJIS("（あと%.2f秒）"), lfOver);
            } else {
                Out_Printf("%s", SJIS("（目標内）"));
            }
            int liSlips = static_cast<int>(k.lfSlips * 100 + 0.5);
            int liMost = static_cast<int>(f.lfSlipsMax * 100 + 0.5);
            Out_Printf(SJIS("　ミス%d%%"), liSlips);
            if (liSlips > liMost) {
                Out_Printf(SJIS("（あと%d%%）"), liSlips - liMost);
            } else {
                Out_Printf("%s", SJIS("（目標内）"));
            }
        }
    }
    if (f.lcTargets != nullptr) {
        Move_Cursor(3, 14);
        Out_Printf("%s", f.lcTargets);
    }
    if (f.lcNext != nullptr) {
        Move_Cursor(3, 15);
        Out_Printf("%s", f.lcNext);
    }
    const char* lcDay[] = {f.lcToday, f.lcReviews, f.lcShare};
    for (int i = 0; i < 3; ++i) {
        if (lcDay[i] == nullptr) continue;
        Move_Cursor(3, 16 + i);
        Out_Printf("%s", lcDay[i]);
    }
    Move_Cursor(3, 20);
    Out_Printf("%s", SJIS("何かキーを押すと終わります"));
    Console_Notify_Screen(NOTICE_SCREEN_SUMMARY);
    Wait_Key();
}
