#include "screens/title.h"

#include <cstdio>
#include <string>

#include "console/keyboard.h"
#include "console/notice.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/sjis.h"

namespace {

// Page 1 in three pieces: the lines above the box, the box, and the prompt.
// The second line has no newline and runs on into the third, wrapping on
// the 80-column screen.
const char* const gcRulesIntro[] = {
    SJIS("1を一回押したら「あ」二回押したら「い」三回押したら「う」のように変わり\n"),
    SJIS("もし次に2を押されたら前回に押されていた１「う」は確定して「か」に変わる。"),
    SJIS("五十音とキーの関係は以下の通り\n"),
};

// Every box line is 60 bytes of Shift_JIS and a newline, so the right-hand
// border stands in one column on a terminal that draws a two-byte character
// two columns wide. ASCII and ideographic spaces are mixed on purpose: each
// row needs its own mix to reach the border.
constexpr int RULES_BOX_LINES = 16;
constexpr int RULES_BOX_BYTES = 60;
constexpr Sjis_Array<RULES_BOX_BYTES + 2> gcRulesBox[RULES_BOX_LINES] = {
    SJIS_ARRAY("┏━━━━━━━━━━━━━━━━━━━━━━━━━━━━┓\n"),
    SJIS_ARRAY("┃  あ行　あ.い.う.え.お.ぁ.ぃ.ぅ.ぇ.ぉ　キー　1  A[10]   ┃\n"),
    SJIS_ARRAY("┃  か行　か.き.く.け.こ               　キー　2  KA[5]　 ┃\n"),
    SJIS_ARRAY("┃  さ行　さ.し.す.せ.そ               　キー　3  SA[5]　 ┃\n"),
    SJIS_ARRAY("┃  た行　た.ち.つ.て.と.っ          　  キー　4  TA[6]　 ┃\n"),
    SJIS_ARRAY("┃  な行　な.に.ぬ.ね.の               　キー　5  NA[5]　 ┃\n"),
    SJIS_ARRAY("┃  は行　は.ひ.ふ.へ.ほ               　キー　6  HA[5]　 ┃\n"),
    SJIS_ARRAY("┃  ま行　ま.み.む.め.も               　キー　7  MA[5]　 ┃\n"),
    SJIS_ARRAY("┃  や行　や.ゆ.よ.ゃ.ゅ.ょ              キー　8  YA[6]　 ┃\n"),
    SJIS_ARRAY("┃  ら行　ら.り.る.れ.ろ               　キー　9  RA[5]　 ┃\n"),
    SJIS_ARRAY("┃  わ行　わ.を.ん.－.                   キー　0  WA[4]　 ┃\n"),
    SJIS_ARRAY("┃  濁点　゛.゜                       　 キー　＊ TEN[2]  ┃\n"),
    SJIS_ARRAY("┃  削除（一文字）　　　　　　　　　　　 キー　－         ┃\n"),
    SJIS_ARRAY("┃  カーソル移動　　　　　　　　　　　　 キー　←.→      ┃\n"),
    SJIS_ARRAY("┃　確定　　　　　　　　　　　　　　　　 キー Enter       ┃\n"),
    SJIS_ARRAY("┗━━━━━━━━━━━━━━━━━━━━━━━━━━━━┛\n"),
};

// A converted line of another size is of another type and does not
// compile; this also catches a NUL or a misplaced newline inside one.
constexpr bool All_Box_Lines_Full() {
    for (int i = 0; i < RULES_BOX_LINES; ++i) {
        int liLen = 0;
        while (gcRulesBox[i].bytes[liLen] != '\0') ++liLen;
        if (liLen != RULES_BOX_BYTES + 1 || gcRulesBox[i].bytes[RULES_BOX_BYTES] != '\n') {
            return false;
        }
    }
    return true;
}
static_assert(All_Box_Lines_Full(), "each box line is 60 bytes and a newline");

// Without a newline: the cursor waits after it for the key that turns.
constexpr auto gcRulesTurn = SJIS_ARRAY("次へ");

const char* const gcRulesPage2[] = {
    SJIS("出題に関する制限事項\n"),
    SJIS("レベルは三段階、問題は各レベル10問\n"),
    SJIS("制限時間は\n"),
    // The three limits: formats, with the seconds in force (Rules_Set_Limits).
    SJIS("\tレベル１では ３文字、%d秒\n"),
    SJIS("\tレベル２では ５文字、%d秒\n"),
    SJIS("\tレベル３では 10文字、%d秒\n"),
    SJIS("  各文字数以上押すと最初の文字に戻ります\n"),
    SJIS("※\t文字の途中で削除した時は削除した後ろの文字は全てずれる\n"),
    SJIS("※\t挿入は挿入したい所の左側までカーソルを移動してキーを打つ\n"),
    SJIS("※\t他のキーが押されたら前回のキーは確定となる\n"),
    SJIS("問題に正解したときはコメントが表示され\n"),
    SJIS("コメント表示後はキーを押すと次の問題へいきます\n"),
    SJIS("※\t濁点は一文字計算とする\n"),
    SJIS("よろしければ(a)を押してはじめてください\n"),
    SJIS("もう一度ルールを知りたい方は(a)以外を押してください\n"),
};

// Each page returns what it printed, for the page's notice.
std::string Show_Rules_Page1() {
    std::string lsText;
    auto Print = [&lsText](const char* lcLine) {
        Out_Printf("%s", lcLine);
        lsText += lcLine;
    };
    for (const char* lcLine : gcRulesIntro) Print(lcLine);
    for (const auto& lcLine : gcRulesBox) Print(lcLine.bytes);
    Print(gcRulesTurn.bytes);
    return lsText;
}

constexpr int RULES_LIMIT_LINE = 3;  // the first of the three limits' lines
int giLimitSeconds[3] = {12, 12, 20};

std::string Show_Rules_Page2() {
    std::string lsText;
    int liLine = 0;
    for (const char* lcLine : gcRulesPage2) {
        int liLimit = liLine - RULES_LIMIT_LINE;
        if (liLimit >= 0 && liLimit < 3) {
            char lcLimit[96];
            std::snprintf(lcLimit, sizeof lcLimit, lcLine, giLimitSeconds[liLimit]);
            Out_Printf("%s", lcLimit);
            lsText += lcLimit;
        } else {
            Out_Printf("%s", lcLine);
            lsText += lcLine;
        }
        ++liLine;
    }
    return lsText;
}

}  // namespace

void Start_Gamen() {
    char lcSentaku;
    for (;;) {
        Clear_Screen();
        Out_Printf("%s", SJIS("ＲＵＭＰＯ！！\n"));
        Out_Printf("%s", SJIS("(a.)はじめる\n(b.)ルール説明\n"));
        Console_Notify_Screen(NOTICE_SCREEN_TITLE);
        lcSentaku = static_cast<char>(rumpo::_getch());
        if (lcSentaku == 'b') {
            // The game starts straight after the rules; the title is not
            // shown again.
            Rules_Screen();
            break;
        }
        if (lcSentaku == 'a') break;
    }
    Clear_Screen();
}

void Rules_Set_Limits(int liLevel12Seconds, int liLevel3Seconds) {
    giLimitSeconds[0] = liLevel12Seconds;
    giLimitSeconds[1] = liLevel12Seconds;
    giLimitSeconds[2] = liLevel3Seconds;
}

void Rules_Screen() {
    for (;;) {
        Clear_Screen();
        Console_Notify_Rules_Page(1, Show_Rules_Page1().c_str());
        // Any key turns the page. Only the lead code of a two-code key is
        // taken here; its second code then answers page 2 at once.
        rumpo::_getch();
        Clear_Screen();
        Console_Notify_Rules_Page(2, Show_Rules_Page2().c_str());
        if (rumpo::_getch() == 'a') {
            Clear_Screen();
            return;
        }
    }
}
