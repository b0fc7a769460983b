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
        Move_Cursor(3, 6);
        Out_Printf(f.lbGestures ? SJIS("効率　　　　　%lld%%（最短 %lld／フリック・タップ %lld）")
                                : SJIS("効率　　　　　%lld%%（最短 %lld／押した数 %lld）"),
                   static_cast<long long>(f.liPercent), static_cast<long long>(f.liShortest),
                   static_cast<long long>(f.liPresses));
        Move_Cursor(3, 8);
        Out_Printf("%s", f.lbGestures ? SJIS("手間のかかった字（余分なフリック・タップ、時間）")
                                      : SJIS("手間のかかった字（余分に押した数、時間）"));
        for (int i = 0; i < f.liKanaCount; ++i) {
            const Summary_Kana& k = f.lsKana[i];
            Move_Cursor(5, 9 + i);
            Out_Printf(SJIS("%s　%+lld回　"), k.lcKana, static_cast<long long>(k.liExtra));
            Print_Seconds(k.ltMs);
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
    Move_Cursor(3, 16);
    Out_Printf("%s", SJIS("何かキーを押すと終わります"));
    Console_Notify_Screen(NOTICE_SCREEN_SUMMARY);
    Wait_Key();
}
