#include "game/questions.h"

#include <cstddef>
#include <cstdlib>

#include "console/notice.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/sjis.h"
#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/play_screen.h"

// Voiced and semi-voiced kana are the plain kana followed by its sign, the
// way the keypad enters them, so every entry is typed exactly as stored.
// Each table is one string of fixed-width entries, each entry's NUL written
// out between them and the last one the literal's own; a table whose
// entries do not add up to the level's width has the wrong size and does
// not compile.
constexpr Sjis_Array<QUESTION_COUNT * QUESTION_WIDTH_LV1> gcQuestionLv1 = SJIS_ARRAY(
    "ひたち\0へ゜ん\0へ゛ん\0か゛む\0みかん\0"
    "はっと\0あたい\0あこ゛\0ちかん\0きんき");

constexpr Sjis_Array<QUESTION_COUNT * QUESTION_WIDTH_LV2> gcQuestionLv2 = SJIS_ARRAY(
    "おとこのこ\0おんなのこ\0しんふ゛ん\0りょーかい\0まんは゜い\0"
    "しゅうまい\0さか゛みの\0は゜っくり\0おた゛はら\0かれんた゛");

constexpr Sjis_Array<QUESTION_COUNT * QUESTION_WIDTH_LV3> gcQuestionLv3 = SJIS_ARRAY(
    "た゛るまさんて゛すね\0にほんし゛ゅうくもり\0あさってははれるかな\0"
    "りゃんはんしは゛りよ\0にわにはにわにわとり\0まく゛ろいっちょーう\0"
    "てゆぅかぁみたいなぁ\0ささと゛うそ゛こちら\0とうきょうとまちた゛\0"
    "けいたいをおとしたー");

namespace {

// The size checks only the entries' total: one entry too short beside one
// too long would pass it, and as the judge compares whole strings, such an
// entry would be a question nobody can get right at its level's length.
template <size_t N>
constexpr bool All_Entries_Fill_Width(const Sjis_Array<N>& lcTable, size_t liWidth) {
    for (size_t liEntry = 0; liEntry < N; liEntry += liWidth) {
        size_t liLen = 0;
        while (liLen < liWidth && lcTable.bytes[liEntry + liLen] != '\0') ++liLen;
        if (liLen != liWidth - 1) return false;
    }
    return true;
}

static_assert(All_Entries_Fill_Width(gcQuestionLv1, QUESTION_WIDTH_LV1),
              "level 1 entries are 3 characters");
static_assert(All_Entries_Fill_Width(gcQuestionLv2, QUESTION_WIDTH_LV2),
              "level 2 entries are 5 characters");
static_assert(All_Entries_Fill_Width(gcQuestionLv3, QUESTION_WIDTH_LV3),
              "level 3 entries are 10 characters");

}  // namespace

const char* Question_Text(int liLevel, int liIndex) {
    if (liLevel == 1) return gcQuestionLv1.bytes + liIndex * QUESTION_WIDTH_LV1;
    if (liLevel == 2) return gcQuestionLv2.bytes + liIndex * QUESTION_WIDTH_LV2;
    return gcQuestionLv3.bytes + liIndex * QUESTION_WIDTH_LV3;
}

namespace {

// A question the hooks gave; null while the bank's entry is the question.
const char* gcGivenQuestion = nullptr;

}  // namespace

void Show_Question() {
    const Game_Hooks& lsHooks = Hooks();
    Cursor_Off();
    Move_Cursor(LEVEL_LABEL_COLUMN, LEVEL_LABEL_ROW);
    if (lsHooks.Label != nullptr) {
        Out_Printf("%s", lsHooks.Label(lsHooks.user, giLevel));
    } else {
        Out_Printf(SJIS("レベル%d"), giLevel);
    }
    if (lsHooks.Question != nullptr) {
        gcGivenQuestion = lsHooks.Question(lsHooks.user, giLevel);
    } else {
        // The random pick is the game's only use of rand(): the same seed
        // asks the same questions.
        giQuestionIndex = rand() % QUESTION_COUNT;
        gcGivenQuestion = nullptr;
    }
    Move_Cursor(QUESTION_COLUMN, QUESTION_ROW);
    Out_Printf("%s", Current_Question());
    Console_Notify_Screen(NOTICE_SCREEN_QUESTION);
    Console_Notify_Text(NOTICE_QUESTION, Current_Question());
    Cursor_On();
}

const char* Current_Question() {
    return gcGivenQuestion != nullptr ? gcGivenQuestion : Question_Text(giLevel, giQuestionIndex);
}

void Question_Reset() {
    gcGivenQuestion = nullptr;
}
