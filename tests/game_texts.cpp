/*
 * Holds the expected texts as tables of Shift_JIS bytes and finds them in a stream of output.
 * Screens printed line after line are built without places, while questions, the timer, comments
 * and endings carry a column and row. The search goes by bytes and order alone, so the places
 * matter only to a caller that reads them. Questions take their text from the bank, which tests
 * can also use as the right answer.
 */
#include "tests/game_texts.h"

#include <initializer_list>
#include <utility>

#include "console/sjis.h"

namespace texts {
namespace {

// Gives each string an entry of its own with no place. A newline belongs to the string and must
// match too; a string without one runs on into the next.
Screen Flow(std::initializer_list<const char*> lines) {
    Screen screen;
    for (const char* line : lines) screen.push_back({kFlow, kFlow, line});
    return screen;
}

// A digit's lines as their indent (spaces written out) and the digit's
// strokes, each line ended by a newline.
Screen Digit_Lines(std::initializer_list<std::pair<int, const char*>> lines) {
    Screen screen;
    for (const auto& [spaces, strokes] : lines) {
        // The pair {16, "333333333333"} becomes 16 spaces, 12 strokes and a newline, 29 bytes in
        // all. The indent must not be negative, as the cast would turn it into a huge length.
        screen.push_back({kFlow, kFlow, std::string(static_cast<size_t>(spaces), ' ') + strokes + "\n"});
    }
    return screen;
}

}  // namespace

// Each newline is part of the text to be matched, so a choice followed by anything else is not
// found.
const Screen kTitle = Flow({
    SJIS("ＲＵＭＰＯ！！\n"),
    SJIS("(a.)はじめる\n"),
    SJIS("(b.)ルール説明\n"),
});

// The second line has no newline and runs on into the third, wrapping on
// the 80 columns. The box's rows are 60 bytes, its right border in one
// column.
const Screen kRulesPage1 = Flow({
    SJIS("1を一回押したら「あ」二回押したら「い」三回押したら「う」のように変わり\n"),
    SJIS("もし次に2を押されたら前回に押されていた１「う」は確定して「か」に変わる。"),
    SJIS("五十音とキーの関係は以下の通り\n"),
    SJIS("┏━━━━━━━━━━━━━━━━━━━━━━━━━━━━┓\n"),
    SJIS("┃  あ行　あ.い.う.え.お.ぁ.ぃ.ぅ.ぇ.ぉ　キー　1  A[10]   ┃\n"),
    SJIS("┃  か行　か.き.く.け.こ               　キー　2  KA[5]　 ┃\n"),
    SJIS("┃  さ行　さ.し.す.せ.そ               　キー　3  SA[5]　 ┃\n"),
    SJIS("┃  た行　た.ち.つ.て.と.っ          　  キー　4  TA[6]　 ┃\n"),
    SJIS("┃  な行　な.に.ぬ.ね.の               　キー　5  NA[5]　 ┃\n"),
    SJIS("┃  は行　は.ひ.ふ.へ.ほ               　キー　6  HA[5]　 ┃\n"),
    SJIS("┃  ま行　ま.み.む.め.も               　キー　7  MA[5]　 ┃\n"),
    SJIS("┃  や行　や.ゆ.よ.ゃ.ゅ.ょ              キー　8  YA[6]　 ┃\n"),
    SJIS("┃  ら行　ら.り.る.れ.ろ               　キー　9  RA[5]　 ┃\n"),
    SJIS("┃  わ行　わ.を.ん.－.                   キー　0  WA[4]　 ┃\n"),
    SJIS("┃  濁点　゛.゜                       　 キー　＊ TEN[2]  ┃\n"),
    SJIS("┃  削除（一文字）　　　　　　　　　　　 キー　－         ┃\n"),
    SJIS("┃  カーソル移動　　　　　　　　　　　　 キー　←.→      ┃\n"),
    SJIS("┃　確定　　　　　　　　　　　　　　　　 キー Enter       ┃\n"),
    SJIS("┗━━━━━━━━━━━━━━━━━━━━━━━━━━━━┛\n"),
    SJIS("次へ"),
});

// Tabs and leading spaces are matched as the bytes they are, not as the columns they fill.
const Screen kRulesPage2 = Flow({
    SJIS("出題に関する制限事項\n"),
    SJIS("レベルは三段階、問題は各レベル10問\n"),
    SJIS("制限時間は\n"),
    SJIS("\tレベル１では ３文字、12秒\n"),
    SJIS("\tレベル２では ５文字、12秒\n"),
    SJIS("\tレベル３では 10文字、20秒\n"),
    SJIS("  各文字数以上押すと最初の文字に戻ります\n"),
    SJIS("※\t文字の途中で削除した時は削除した後ろの文字は全てずれる\n"),
    SJIS("※\t挿入は挿入したい所の左側までカーソルを移動してキーを打つ\n"),
    SJIS("※\t他のキーが押されたら前回のキーは確定となる\n"),
    SJIS("問題に正解したときはコメントが表示され\n"),
    SJIS("コメント表示後はキーを押すと次の問題へいきます\n"),
    SJIS("※\t濁点は一文字計算とする\n"),
    SJIS("よろしければ(a)を押してはじめてください\n"),
    SJIS("もう一度ルールを知りたい方は(a)以外を押してください\n"),
});

// Stored in the order shown, so the digit is 3 minus the index: entry 0 is the 3 and entry 2 the
// 1.
const Digit kCountdown[3] = {
    {kRed, Digit_Lines({
               {16, "333333333333"},
               {14, "33            33"},
               {12, "33                33"},
               {12, "33                 33"},
               {31, "33"},
               {29, "33"},
               {20, "33333333"},
               {29, "33"},
               {31, "33"},
               {31, "33"},
               {12, "33                 33"},
               {12, "33                33"},
               {13, "333             33"},
               {16, "3333333333333"},
           })},
    {kYellow, Digit_Lines({
                  {17, "222222222222"},
                  {15, "22             22"},
                  {13, "22                22"},
                  {13, "22                22"},
                  {13, "22                22"},
                  {31, "22"},
                  {30, "22"},
                  {27, "222"},
                  {24, "222"},
                  {21, "222"},
                  {18, "222"},
                  {15, "222"},
                  {12, "222"},
                  {12, "22222222222222222222222"},
              })},
    {kBlue, Digit_Lines({
                {19, "11111"},
                {17, "11   11"},
                {16, "11    11"},
                {15, "11     11"},
                {22, "11"},
                {22, "11"},
                {22, "11"},
                {22, "11"},
                {22, "11"},
                {22, "11"},
                {22, "11"},
                {22, "11"},
                {22, "11"},
                {13, "11111111111111111111"},
            })},
};

// Voiced and semi-voiced kana are the plain kana and its sign, as the
// keypad types them.
const std::string kBank[kLevels][kQuestionsPerLevel] = {
    {SJIS("ひたち"), SJIS("へ゜ん"), SJIS("へ゛ん"), SJIS("か゛む"), SJIS("みかん"), SJIS("はっと"),
     SJIS("あたい"), SJIS("あこ゛"), SJIS("ちかん"), SJIS("きんき")},
    {SJIS("おとこのこ"), SJIS("おんなのこ"), SJIS("しんふ゛ん"), SJIS("りょーかい"), SJIS("まんは゜い"),
     SJIS("しゅうまい"), SJIS("さか゛みの"), SJIS("は゜っくり"), SJIS("おた゛はら"), SJIS("かれんた゛")},
    {SJIS("た゛るまさんて゛すね"), SJIS("にほんし゛ゅうくもり"), SJIS("あさってははれるかな"),
     SJIS("りゃんはんしは゛りよ"), SJIS("にわにはにわにわとり"), SJIS("まく゛ろいっちょーう"),
     SJIS("てゆぅかぁみたいなぁ"), SJIS("ささと゛うそ゛こちら"), SJIS("とうきょうとまちた゛"),
     SJIS("けいたいをおとしたー")},
};

// The level must be 1 to 3 and the index 0 to 9, as neither is checked. Question(1, 0) gives the
// label with 1 at column 0 and ひたち at column 10, both on row 0.
Screen Question(int level, int index) {
    return {{0, 0, SJIS("レベル") + std::to_string(level)}, {10, 0, kBank[level - 1][index]}};
}

Screen Timer(int seconds) {
    // 0 gives two blanks, 5 a blank and 5, and 12 both digits. The padding also keeps counts apart
    // in a search: the text for 2 seconds starts with a blank, so it is not found inside the text
    // for 12.
    std::string count = seconds == 0 ? "  " : seconds < 10 ? " " + std::to_string(seconds) : std::to_string(seconds);
    return {{0, 5, count + SJIS("秒経過")}};
}

// Both comments stand at the same place, so only their text tells them apart.
const Text kFastComment = {3, 3, SJIS("おみごと！！最短記録です")};
const Text kSlowComment = {3, 3, SJIS("せいか～い！次行ってみよ")};
const Text kTimeUp = {10, 5, SJIS("残念、時間オーバーです！\n")};

const Screen kAllClear = {{0, 3, "ALL Clear!!\n"}, {3, 5, SJIS("すばらしい！！よっ！日本一\n")}};
const Screen kGameOver = {{5, 3, "Game Over\n"}};

// Looks for each text from the end of the one before, so other bytes may lie between them but no
// byte serves two texts. With the texts "ab" and "b", the bytes "abb" give 0 and an end of 3,
// while "ab" gives npos.
size_t Find(const Screen& screen, const std::string& bytes, size_t from, size_t* end) {
    // Each text as early as it stands leaves the most room for the ones
    // after it.
    size_t first = std::string::npos;
    size_t at = from;
    for (const Text& text : screen) {
        at = bytes.find(text.sjis, at);
        // On a miss the caller's end keeps its old value.
        if (at == std::string::npos) return std::string::npos;
        // A text found never stands at npos, so npos can mark that none has been found yet.
        if (first == std::string::npos) first = at;
        at += text.sjis.size();
    }
    // The end can be passed as from in a later call to go on behind this screen. A screen with no
    // texts sets it to from and still returns npos.
    if (end != nullptr) *end = at;
    return first;
}

// A screen with no texts therefore counts as not drawn.
bool Drawn(const Screen& screen, const std::string& bytes, size_t from) {
    return Find(screen, bytes, from) != std::string::npos;
}

}  // namespace texts
