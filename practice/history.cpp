#include "practice/history.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/cp932.h"
#include "console/utf8.h"
#include "game/kana_map.h"
#include "game/play_screen.h"
#include "practice/presses.h"

namespace {

// Bounds of what one run can hold, with room to spare; a number beyond
// them is no record of this program. One bound for every count and every
// number of milliseconds of the line, the run's and each character's
// alike: 10^9 is some eleven days of one run, and no wider than the
// columns --stats gives these figures, which a larger number would push
// out of line.
constexpr int64_t HISTORY_NUMBER_MAX = 1000000000LL;
constexpr int64_t HISTORY_QUESTIONS_MAX = LEVEL_COUNT * QUESTIONS_PER_LEVEL;

void Append_Utf8(char32_t liCodePoint, std::string& lsOut) {
    char lcBytes[kUtf8Max];
    lsOut.append(lcBytes, Utf8_Encode(liCodePoint, lcBytes));
}

// The characters the keypad gives, each in a slot of its own, and the way
// from its Shift_JIS and from its code point to the slot: --stats reads
// every character of every run of a history, millions of them in a long
// one, and a search through the keypad's rows for each was most of its
// time; an index into a table is none. Made once from the keypad itself,
// so that it says what Key_For_Kana and the code page say.
struct Keypad_Table {
    int liCount;
    char lcSjis[HISTORY_KANA_MAX][2];
    char32_t liCodePoint[HISTORY_KANA_MAX];
    // Slot + 1, 0 for no character of the keypad. Every code point of the
    // keypad's is in the Basic Multilingual Plane.
    uint8_t liOfSjis[65536];
    uint8_t liOfCodePoint[65536];
};

Keypad_Table gKeypad;  // static storage: zeroed, and no copy on the stack

void Fill_Keypad(Keypad_Table& t) {
    for (char lcKey = '*'; lcKey <= '9'; ++lcKey) {
        if (!Is_Kana_Key(lcKey)) continue;
        // A row goes round again after its last kana: thirty-two presses
        // go round every row twice and more.
        for (int liPress = 1; liPress <= 32; ++liPress) {
            char lcKana[3] = {0, 0, 0};
            Kana_For_Key(liPress, lcKey, lcKana);
            char lcFound;
            int liPresses;
            char32_t liCodePoint = 0;
            unsigned liSjis = static_cast<unsigned>(static_cast<unsigned char>(lcKana[0])) << 8 |
                              static_cast<unsigned char>(lcKana[1]);
            if (lcKana[0] == 0 || t.liOfSjis[liSjis] != 0 || t.liCount == HISTORY_KANA_MAX ||
                !Key_For_Kana(lcKana, &lcFound, &liPresses) ||
                !Cp932_Decode(static_cast<unsigned char>(lcKana[0]), static_cast<unsigned char>(lcKana[1]),
                              &liCodePoint) ||
                liCodePoint > 0xFFFF) {
                continue;
            }
            int i = t.liCount++;
            t.lcSjis[i][0] = lcKana[0];
            t.lcSjis[i][1] = lcKana[1];
            t.liCodePoint[i] = liCodePoint;
            t.liOfSjis[liSjis] = static_cast<uint8_t>(i + 1);
            t.liOfCodePoint[liCodePoint] = static_cast<uint8_t>(i + 1);
        }
    }
}

const Keypad_Table& Keypad() {
    static const bool kFilled = (Fill_Keypad(gKeypad), true);
    (void)kFilled;
    return gKeypad;
}

// A piece of a line, not copied out of it.
struct Text {
    const char* lcAt;
    size_t liLen;
    bool operator==(const char* lcOther) const {
        return std::strlen(lcOther) == liLen && std::memcmp(lcAt, lcOther, liLen) == 0;
    }
};

// The pieces of a text between its separators, in order, as a split would
// give them: a text of n separators has n + 1, empty ones included (two
// separators in a row, one at either end), so that these are refused as
// fields rather than passed over.
class Pieces {
public:
    Pieces(Text lText, char lcSeparator) : mText(lText), mcSeparator(lcSeparator) {}

    // The next piece into lPiece; false when there are no more.
    bool Next(Text& lPiece) {
        if (mbDone) return false;
        const char* lcFrom = mText.lcAt + miAt;
        size_t liLeft = mText.liLen - miAt;
        const void* lpEnd = std::memchr(lcFrom, mcSeparator, liLeft);
        size_t liLen = lpEnd != nullptr ? static_cast<size_t>(static_cast<const char*>(lpEnd) - lcFrom) : liLeft;
        lPiece = {lcFrom, liLen};
        miAt += liLen + 1;
        mbDone = lpEnd == nullptr;
        return true;
    }

private:
    Text mText;
    char mcSeparator;
    size_t miAt = 0;
    bool mbDone = false;
};

// The keypad's slot of the character of a field, which must be the UTF-8
// of a character the keypad gives and nothing else: raw Shift_JIS, any
// other character, or more than one, is not (-1).
int Decode_Utf8_Kana(Text lText) {
    if (lText.liLen == 0) return -1;
    size_t liAt = 0;
    long liCodePoint = Utf8_Next(lText.lcAt, lText.liLen, liAt);
    if (liCodePoint < 0 || liCodePoint > 0xFFFF || liAt != lText.liLen) return -1;
    return Keypad().liOfCodePoint[liCodePoint] - 1;
}

// Digits only: no sign, no spaces, no leading '+', at most the bound.
bool Parse_Number(Text lText, int64_t liMax, int64_t& liValue) {
    if (lText.liLen == 0 || lText.liLen > 13) return false;
    liValue = 0;
    for (size_t i = 0; i < lText.liLen; ++i) {
        char c = lText.lcAt[i];
        if (c < '0' || c > '9') return false;
        liValue = liValue * 10 + (c - '0');
    }
    return liValue <= liMax;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and
// back (the civil-calendar algorithms of H. Hinnant), so that the time
// field is read and written in UTC without the C library's time zone.
int64_t Days_From_Civil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void Civil_From_Days(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

std::string Format_Utc(int64_t ltWhen) {
    int64_t liDays = ltWhen / 86400;
    int64_t liSecs = ltWhen % 86400;
    if (liSecs < 0) {
        liSecs += 86400;
        liDays -= 1;
    }
    int64_t y, m, d;
    Civil_From_Days(liDays, y, m, d);
    char lcText[32];
    std::snprintf(lcText, sizeof lcText, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(y), static_cast<long long>(m), static_cast<long long>(d),
                  static_cast<long long>(liSecs / 3600), static_cast<long long>(liSecs / 60 % 60),
                  static_cast<long long>(liSecs % 60));
    return lcText;
}

// YYYY-MM-DDTHH:MM:SSZ exactly, years 1970 to 9999.
bool Parse_Utc(Text lText, int64_t& ltWhen) {
    static const char kPattern[] = "dddd-dd-ddTdd:dd:ddZ";
    if (lText.liLen != sizeof kPattern - 1) return false;
    const char* lsText = lText.lcAt;
    for (size_t i = 0; i < lText.liLen; ++i) {
        bool lbDigit = lsText[i] >= '0' && lsText[i] <= '9';
        if (kPattern[i] == 'd' ? !lbDigit : lsText[i] != kPattern[i]) return false;
    }
    auto Field = [&](size_t liAt, size_t liLen) {
        int64_t liValue = 0;
        for (size_t i = liAt; i < liAt + liLen; ++i) liValue = liValue * 10 + (lsText[i] - '0');
        return liValue;
    };
    int64_t y = Field(0, 4), mo = Field(5, 2), d = Field(8, 2);
    int64_t h = Field(11, 2), mi = Field(14, 2), s = Field(17, 2);
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return false;
    int64_t liDays = Days_From_Civil(y, mo, d);
    int64_t y2, m2, d2;
    Civil_From_Days(liDays, y2, m2, d2);
    if (d2 != d || m2 != mo) return false;  // 30 February and the like
    ltWhen = liDays * 86400 + h * 3600 + mi * 60 + s;
    return true;
}

}  // namespace

int Kana_Slot(const char* lcKana) {
    unsigned liSjis = static_cast<unsigned>(static_cast<unsigned char>(lcKana[0])) << 8 |
                      static_cast<unsigned char>(lcKana[1]);
    return Keypad().liOfSjis[liSjis] - 1;
}

char32_t Kana_Code_Point(const char* lcKana) {
    int liSlot = Kana_Slot(lcKana);
    return liSlot >= 0 ? Keypad().liCodePoint[liSlot] : 0;
}

namespace {

// History_Add_Kana, History_Add_Occurrence and History_Add_Timed:
// liOccurrences is what the character's count grows by, and lsTiming its
// slip, timed presses and repeats (null: none).
bool Add_To_Kana(History_Record& lsRecord, const char* lcKana, int64_t liPresses, int64_t liShortest,
                 int64_t ltMs, int64_t liOccurrences, const History_Occurrence* lsTiming = nullptr) {
    if (Kana_Code_Point(lcKana) == 0) return false;
    int i = 0;
    while (i < lsRecord.liKanaCount && !Same_Char(lsRecord.lsKana[i].lcKana, lcKana)) ++i;
    if (i == lsRecord.liKanaCount) {
        if (i == HISTORY_KANA_MAX) return false;
        History_Kana& lsNew = lsRecord.lsKana[i];
        lsNew = {{lcKana[0], lcKana[1], '\0'}, 0, 0, 0, 0, 0, 0, 0};
        lsRecord.liKanaCount += 1;
    }
    History_Kana& lsKana = lsRecord.lsKana[i];
    lsKana.liPresses += liPresses;
    lsKana.liShortest += liShortest;
    lsKana.ltMs += ltMs;
    lsKana.liOccurrences += liOccurrences;
    if (lsTiming != nullptr) {
        lsKana.liSlips += lsTiming->lbSlipped ? 1 : 0;
        lsKana.liTimed += lsTiming->liTimed;
        lsKana.liRepeats += lsTiming->liRepeats;
    }
    lsRecord.liPresses += liPresses;
    lsRecord.liShortest += liShortest;
    lsRecord.ltMs += ltMs;
    return true;
}

void Append_Number(int64_t liValue, std::string& lsOut) {
    char lcDigits[24];
    int liLen = std::snprintf(lcDigits, sizeof lcDigits, "%lld", static_cast<long long>(liValue));
    lsOut.append(lcDigits, static_cast<size_t>(liLen));
}

// A character's occurrences in a version 2 line: 1 to 999999999, written
// without a leading zero.
bool Parse_Occurrences(Text lText, int64_t& liValue) {
    if (lText.liLen == 0 || lText.liLen > 9 || lText.lcAt[0] == '0') return false;
    return Parse_Number(lText, HISTORY_NUMBER_MAX, liValue);
}

}  // namespace

bool History_Add_Kana(History_Record& lsRecord, const char* lcKana, int64_t liPresses,
                      int64_t liShortest, int64_t ltMs) {
    return Add_To_Kana(lsRecord, lcKana, liPresses, liShortest, ltMs, 0);
}

bool History_Add_Occurrence(History_Record& lsRecord, const char* lcKana, int64_t liPresses,
                            int64_t liShortest, int64_t ltMs) {
    return Add_To_Kana(lsRecord, lcKana, liPresses, liShortest, ltMs, 1);
}

bool History_Add_Timed(History_Record& lsRecord, const char* lcKana, const History_Occurrence& o) {
    return Add_To_Kana(lsRecord, lcKana, o.liPresses, o.liShortest, o.ltMs, 1, &o);
}

std::string History_Format(const History_Record& lsRecord) {
    bool lbOccurrences = true;
    for (int i = 0; i < lsRecord.liKanaCount; ++i) {
        if (lsRecord.lsKana[i].liOccurrences <= 0) lbOccurrences = false;
    }
    bool lbTimed = lbOccurrences && lsRecord.lbTimed;
    std::string lsLine;
    Append_Number(lbTimed         ? HISTORY_VERSION
                  : lbOccurrences ? HISTORY_VERSION_WITHOUT_TIMING
                                  : HISTORY_VERSION_WITHOUT_OCCURRENCES,
                  lsLine);
    lsLine += ' ';
    lsLine += Format_Utc(lsRecord.ltWhen);
    for (int64_t liFigure : {lsRecord.liQuestions, lsRecord.ltMs, lsRecord.liPresses, lsRecord.liShortest}) {
        lsLine += ' ';
        Append_Number(liFigure, lsLine);
    }
    if (lbTimed) {
        for (int64_t liFigure : {lsRecord.ltReadMs, lsRecord.liTargetMs}) {
            lsLine += ' ';
            Append_Number(liFigure, lsLine);
        }
    }
    for (int i = 0; i < lsRecord.liKanaCount; ++i) {
        const History_Kana& k = lsRecord.lsKana[i];
        lsLine += ' ';
        Append_Utf8(Kana_Code_Point(k.lcKana), lsLine);
        for (int64_t liFigure : {k.liPresses, k.liShortest, k.ltMs}) {
            lsLine += ':';
            Append_Number(liFigure, lsLine);
        }
        if (lbOccurrences) {
            lsLine += ':';
            Append_Number(k.liOccurrences, lsLine);
        }
        if (lbTimed) {
            for (int64_t liFigure : {k.liSlips, k.liTimed, k.liRepeats}) {
                lsLine += ':';
                Append_Number(liFigure, lsLine);
            }
        }
    }
    if (lsRecord.liInput == INPUT_FLICK) lsLine += " flick";
    return lsLine;
}

bool History_Parse(const std::string& lsLine, History_Record& lsRecord) {
    // Taken apart in place: --stats reads every line of a history, and a
    // copy of each field was much of its time.
    static const std::string kVersion = std::to_string(HISTORY_VERSION);
    static const std::string kVersionUntimed = std::to_string(HISTORY_VERSION_WITHOUT_TIMING);
    static const std::string kVersionWithout = std::to_string(HISTORY_VERSION_WITHOUT_OCCURRENCES);
    Pieces lFields({lsLine.data(), lsLine.size()}, ' ');
    Text lVersion, lWhen, lQuestions, lMs, lPresses, lShortest;
    if (!lFields.Next(lVersion) || !lFields.Next(lWhen) || !lFields.Next(lQuestions) || !lFields.Next(lMs) ||
        !lFields.Next(lPresses) || !lFields.Next(lShortest)) {
        return false;
    }
    // Versions 2 and 3 have each character's occurrences as a fifth
    // number, version 1 none; version 3 the reading time and the target
    // after the run's figures, and three more numbers a character.
    bool lbTimed = lVersion == kVersion.c_str();
    bool lbOccurrences = lbTimed || lVersion == kVersionUntimed.c_str();
    if (!lbOccurrences && !(lVersion == kVersionWithout.c_str())) return false;
    History_Record& r = lsRecord;
    r.liKanaCount = 0;
    r.liInput = INPUT_TOGGLE;
    r.ltMs = r.liPresses = r.liShortest = 0;
    r.lbTimed = lbTimed;
    r.ltReadMs = 0;
    r.liTargetMs = 0;
    int64_t ltMs, liPresses, liShortest;
    if (!Parse_Utc(lWhen, r.ltWhen) ||
        !Parse_Number(lQuestions, HISTORY_QUESTIONS_MAX, r.liQuestions) || r.liQuestions < 1 ||
        !Parse_Number(lMs, HISTORY_NUMBER_MAX, ltMs) ||
        !Parse_Number(lPresses, HISTORY_NUMBER_MAX, liPresses) ||
        !Parse_Number(lShortest, HISTORY_NUMBER_MAX, liShortest)) {
        return false;
    }
    if (lbTimed) {
        Text lRead, lTarget;
        if (!lFields.Next(lRead) || !lFields.Next(lTarget) || !Parse_Number(lRead, HISTORY_NUMBER_MAX, r.ltReadMs) ||
            !Parse_Number(lTarget, HISTORY_TARGET_MS_MAX, r.liTargetMs) || r.liTargetMs < HISTORY_TARGET_MS_MIN) {
            return false;
        }
        r.ltMs = r.ltReadMs;
    }
    const Keypad_Table& lKeypad = Keypad();
    bool lbSeen[HISTORY_KANA_MAX] = {};
    Text lField;
    while (lFields.Next(lField)) {
        // The method's word ends the line, after a character at least.
        if (lField == "flick" && r.liKanaCount > 0 && r.liInput == INPUT_TOGGLE) {
            r.liInput = INPUT_FLICK;
            continue;
        }
        if (r.liInput != INPUT_TOGGLE) return false;
        Pieces lParts(lField, ':');
        Text lKana, lKanaPresses, lKanaShortest, lKanaMs, lKanaOccurrences, lSlips, lTimed, lRepeats, lMore;
        int liSlot;
        int64_t liKanaPresses, liKanaShortest, ltKanaMs, liKanaOccurrences = 0;
        int64_t liSlips = 0, liTimed = 0, liRepeats = 0;
        if (!lParts.Next(lKana) || !lParts.Next(lKanaPresses) || !lParts.Next(lKanaShortest) ||
            !lParts.Next(lKanaMs) || (lbOccurrences && !lParts.Next(lKanaOccurrences)) ||
            (lbTimed && (!lParts.Next(lSlips) || !lParts.Next(lTimed) || !lParts.Next(lRepeats))) ||
            lParts.Next(lMore) || (liSlot = Decode_Utf8_Kana(lKana)) < 0 ||
            !Parse_Number(lKanaPresses, HISTORY_NUMBER_MAX, liKanaPresses) ||
            !Parse_Number(lKanaShortest, HISTORY_NUMBER_MAX, liKanaShortest) ||
            !Parse_Number(lKanaMs, HISTORY_NUMBER_MAX, ltKanaMs) ||
            (lbOccurrences && !Parse_Occurrences(lKanaOccurrences, liKanaOccurrences)) ||
            (lbTimed && (!Parse_Number(lSlips, HISTORY_NUMBER_MAX, liSlips) ||
                         !Parse_Number(lTimed, HISTORY_NUMBER_MAX, liTimed) ||
                         !Parse_Number(lRepeats, HISTORY_NUMBER_MAX, liRepeats)))) {
            return false;
        }
        // Every occurrence takes one press at least, so its share of the
        // fewest is at least its count. A slip is an occurrence, a timed
        // press one of its presses, and a repeat one of those.
        if (liKanaOccurrences > liKanaShortest) return false;
        if (liSlips > liKanaOccurrences || liTimed > liKanaPresses || liRepeats > liTimed) return false;
        // Each character once: a repeated one is no line this program wrote.
        // So each is a new entry, and there is room for every slot.
        if (lbSeen[liSlot]) return false;
        lbSeen[liSlot] = true;
        History_Kana& k = r.lsKana[r.liKanaCount++];
        k = {{lKeypad.lcSjis[liSlot][0], lKeypad.lcSjis[liSlot][1], '\0'},
             liKanaPresses, liKanaShortest, ltKanaMs, liKanaOccurrences, liSlips, liTimed, liRepeats};
        // At most 64 figures of 10^9 each: no sum overflows.
        r.liPresses += liKanaPresses;
        r.liShortest += liKanaShortest;
        r.ltMs += ltKanaMs;
    }
    // At least one character, and the run's figures their sums. A single
    // character may be charged fewer presses than its share (typed while
    // an earlier one was still wrong, they went to that one), but the run
    // as a whole never makes fewer than the fewest: a line that does was
    // made by hand, and would mark its kana mastered.
    return r.liKanaCount > 0 && r.ltMs == ltMs && r.liPresses == liPresses && r.liShortest == liShortest &&
           liPresses >= liShortest;
}

bool History_Later_Version(const std::string& lsLine) {
    size_t liSpace = lsLine.find(' ');
    if (liSpace == std::string::npos || liSpace == 0 || lsLine[0] == '0') return false;
    int64_t liVersion = 0;
    return Parse_Number({lsLine.data(), liSpace}, HISTORY_NUMBER_MAX, liVersion) &&
           liVersion > HISTORY_VERSION;
}

int History_Costliest(const History_Record& lsRecord, int* liOrder, int liMax) {
    int liCount = 0;
    // A selection by insertion: liMax is small and so is the record.
    for (int i = 0; i < lsRecord.liKanaCount; ++i) {
        const History_Kana& k = lsRecord.lsKana[i];
        int64_t liExtra = k.liPresses - k.liShortest;
        int liAt = liCount;
        while (liAt > 0) {
            const History_Kana& o = lsRecord.lsKana[liOrder[liAt - 1]];
            int64_t liOtherExtra = o.liPresses - o.liShortest;
            if (liOtherExtra > liExtra || (liOtherExtra == liExtra && o.ltMs >= k.ltMs)) break;
            --liAt;
        }
        if (liAt >= liMax) continue;
        int liLast = liCount < liMax ? liCount : liMax - 1;
        for (int j = liLast; j > liAt; --j) liOrder[j] = liOrder[j - 1];
        liOrder[liAt] = i;
        if (liCount < liMax) ++liCount;
    }
    return liCount;
}

int64_t History_Days_From_Civil(int64_t liYear, int64_t liMonth, int64_t liDay) {
    return Days_From_Civil(liYear, liMonth, liDay);
}

void History_Civil_From_Days(int64_t liDays, int64_t& liYear, int64_t& liMonth, int64_t& liDay) {
    Civil_From_Days(liDays, liYear, liMonth, liDay);
}
