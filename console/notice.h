// What the screen means, beside the bytes drawn on it.
//
// The game tells the platform which screen is up (with the comment's words
// on the comment screen), the question's word, the kana each key press
// shows, the next press a tutor means and an answer judged wrong, as
// notices that go
// to the platform's Notice at once and put no byte into the output stream.
// A terminal has no use for them; a page lights its keypad by them or has
// them read out. Nothing needs to read the screen back to learn them.
#pragma once

enum Notice_Kind {
    NOTICE_SCREEN,      // liValue: the NOTICE_SCREEN_* now shown; lcText: the comment on
                        // NOTICE_SCREEN_COMMENT; on NOTICE_SCREEN_RULES and
                        // NOTICE_SCREEN_SUMMARY the screen's text, Shift_JIS, each row
                        // ended by '\n' (what is printed, the summary's rows from column
                        // 0 with spaces before their text), which a page too narrow for
                        // 80 columns sets in lines of its own; else null; liPage: the
                        // page of NOTICE_SCREEN_RULES shown (1 or 2), else 0
    NOTICE_QUESTION,    // lcText: the question's word, Shift_JIS
    NOTICE_NEXT_PRESS,  // lcKey pressed liCount times is the next press (Enter: 13,
                        // Left 'K', Right 'M', delete '-'); lcText: the kana it is
                        // for, Shift_JIS, or null
    NOTICE_WRONG,       // the answer was judged wrong
    NOTICE_KANA,        // lcText: the kana (or sign) a kana key's press has just shown in
                        // the answer's slot, Shift_JIS
    NOTICE_STORAGE,     // liValue: the NOTICE_STORAGE_* fault of a store; lcText: the
                        // reason the program gives for it (ASCII), which a message on
                        // standard error then carries
};

// What a store could not do. Only the page's store tells them (with or
// without a game: --stats runs without one), so that the page can word them
// for its player instead of the program's English line; a terminal's user
// reads that line after the program.
enum Notice_Storage {
    NOTICE_STORAGE_READ_REFUSED,   // the browser would not let the store be read
    NOTICE_STORAGE_WRITE_REFUSED,  // nor written (storage turned off, a private window)
    NOTICE_STORAGE_FULL,           // the write went past the site's quota
};

enum Notice_Screen {
    NOTICE_SCREEN_TITLE,
    NOTICE_SCREEN_RULES,
    NOTICE_SCREEN_COUNTDOWN,
    NOTICE_SCREEN_QUESTION,
    NOTICE_SCREEN_COMMENT,
    NOTICE_SCREEN_TIME_UP,
    NOTICE_SCREEN_ALL_CLEAR,
    NOTICE_SCREEN_GAME_OVER,
    NOTICE_SCREEN_SUMMARY,
};

// Which fields a kind fills is said at its kind; the others are 0 or null.
struct Console_Notice {
    int liKind;          // Notice_Kind
    int liValue;         // NOTICE_SCREEN: the screen; NOTICE_STORAGE: the fault; NOTICE_NEXT_PRESS: the way to flick (GESTURE_*), 0 for a press
    const char* lcText;  // valid only during the call
    char lcKey;          // NOTICE_NEXT_PRESS
    int liCount;         // NOTICE_NEXT_PRESS
    int liPage = 0;      // NOTICE_SCREEN on NOTICE_SCREEN_RULES
};

// Hands the notice to the attached platform, if it takes notices.
void Console_Notify(const Console_Notice& notice);

void Console_Notify_Screen(int liScreen);
// NOTICE_SCREEN with the screen's text (NOTICE_SCREEN_SUMMARY).
void Console_Notify_Screen_Text(int liScreen, const char* lcText);
// NOTICE_SCREEN_RULES with the page shown (1 or 2) and its text.
void Console_Notify_Rules_Page(int liPage, const char* lcText);
void Console_Notify_Text(int liKind, const char* lcText);
