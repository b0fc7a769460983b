#include "game/questions.h"

#include <cstddef>
#include <cstdlib>

#include "console/output.h"
#include "console/screen.h"
#include "game/game_state.h"

// Voiced and semi-voiced kana are the plain kana followed by its sign, the
// way the keypad enters them, so every entry is typed exactly as stored.
constexpr char gcQuestionLv1[QUESTION_COUNT][QUESTION_WIDTH_LV1] = {
    "ひたち", "へ゜ん", "へ゛ん", "か゛む", "みかん",
    "はっと", "あたい", "あこ゛", "ちかん", "きんき",
};

constexpr char gcQuestionLv2[QUESTION_COUNT][QUESTION_WIDTH_LV2] = {
    "おとこのこ", "おんなのこ", "しんふ゛ん", "りょーかい", "まんは゜い",
    "しゅうまい", "さか゛みの", "は゜っくり", "おた゛はら", "かれんた゛",
};

constexpr char gcQuestionLv3[QUESTION_COUNT][QUESTION_WIDTH_LV3] = {
    "た゛るまさんて゛すね", "にほんし゛ゅうくもり", "あさってははれるかな",
    "りゃんはんしは゛りよ", "にわにはにわにわとり", "まく゛ろいっちょーう",
    "てゆぅかぁみたいなぁ", "ささと゛うそ゛こちら", "とうきょうとまちた゛",
    "けいたいをおとしたー",
};

namespace {

// The array bounds only catch an entry that is too long; the judge compares
// whole strings, so one that is too short would be a question nobody can
// get right at its level's length.
template <size_t N, size_t W>
constexpr bool All_Entries_Fill_Width(const char (&lcTable)[N][W]) {
    for (size_t i = 0; i < N; ++i) {
        size_t liLen = 0;
        while (liLen < W && lcTable[i][liLen] != '\0') ++liLen;
        if (liLen != W - 1) return false;
    }
    return true;
}

static_assert(All_Entries_Fill_Width(gcQuestionLv1), "level 1 entries are 3 characters");
static_assert(All_Entries_Fill_Width(gcQuestionLv2), "level 2 entries are 5 characters");
static_assert(All_Entries_Fill_Width(gcQuestionLv3), "level 3 entries are 10 characters");

}  // namespace

const char* Question_Text(int liLevel, int liIndex) {
    if (liLevel == 1) return gcQuestionLv1[liIndex];
    if (liLevel == 2) return gcQuestionLv2[liIndex];
    return gcQuestionLv3[liIndex];
}

void Show_Question() {
    Cursor_Off();
    Move_Cursor(0, 0);
    Out_Printf("レベル%d", giLevel);
    giQuestionIndex = rand() % QUESTION_COUNT;
    Move_Cursor(10, 0);
    Out_Printf("%s", Question_Text(giLevel, giQuestionIndex));
    Cursor_On();
}
