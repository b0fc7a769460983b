#include "practice/history.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "console/cp932.h"
#include "console/utf8.h"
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

// The character of a field, which must be the UTF-8 of a character the
// keypad gives and nothing else.
bool Decode_Utf8_Kana(const std::string& lsText, char* lcKana) {
    std::string lsSjis = Sjis_From_Utf8(lsText);
    if (lsSjis.size() != 2) return false;
    lcKana[0] = lsSjis[0];
    lcKana[1] = lsSjis[1];
    lcKana[2] = '\0';
    // Raw Shift_JIS passes through the conversion unchanged: only a
    // character that goes back to the same UTF-8 was UTF-8 in the file.
    char32_t liCodePoint = Kana_Code_Point(lcKana);
    std::string lsAgain;
    if (liCodePoint != 0) Append_Utf8(liCodePoint, lsAgain);
    return liCodePoint != 0 && lsAgain == lsText;
}

// Digits only: no sign, no spaces, no leading '+', at most the bound.
bool Parse_Number(const std::string& lsText, int64_t liMax, int64_t& liValue) {
    if (lsText.empty() || lsText.size() > 13) return false;
    liValue = 0;
    for (char c : lsText) {
        if (c < '0' || c > '9') return false;
        liValue = liValue * 10 + (c - '0');
    }
    return liValue <= liMax;
}

std::vector<std::string> Split(const std::string& lsText, char lcSeparator) {
    std::vector<std::string> lParts;
    size_t liStart = 0;
    for (;;) {
        size_t liEnd = lsText.find(lcSeparator, liStart);
        lParts.push_back(lsText.substr(liStart, liEnd - liStart));
        if (liEnd == std::string::npos) return lParts;
        liStart = liEnd + 1;
    }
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
bool Parse_Utc(const std::string& lsText, int64_t& ltWhen) {
    static const char kPattern[] = "dddd-dd-ddTdd:dd:ddZ";
    if (lsText.size() != sizeof kPattern - 1) return false;
    for (size_t i = 0; i < lsText.size(); ++i) {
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

char32_t Kana_Code_Point(const char* lcKana) {
    char lcKey;
    int liPresses;
    char32_t liCodePoint = 0;
    if (!Key_For_Kana(lcKana, &lcKey, &liPresses) ||
        !Cp932_Decode(static_cast<unsigned char>(lcKana[0]), static_cast<unsigned char>(lcKana[1]),
                      &liCodePoint)) {
        return 0;
    }
    return liCodePoint;
}

bool History_Add_Kana(History_Record& lsRecord, const char* lcKana, int64_t liPresses,
                      int64_t liShortest, int64_t ltMs) {
    if (Kana_Code_Point(lcKana) == 0) return false;
    int i = 0;
    while (i < lsRecord.liKanaCount && !Same_Char(lsRecord.lsKana[i].lcKana, lcKana)) ++i;
    if (i == lsRecord.liKanaCount) {
        if (i == HISTORY_KANA_MAX) return false;
        History_Kana& lsNew = lsRecord.lsKana[i];
        lsNew = {{lcKana[0], lcKana[1], '\0'}, 0, 0, 0};
        lsRecord.liKanaCount += 1;
    }
    History_Kana& lsKana = lsRecord.lsKana[i];
    lsKana.liPresses += liPresses;
    lsKana.liShortest += liShortest;
    lsKana.ltMs += ltMs;
    lsRecord.liPresses += liPresses;
    lsRecord.liShortest += liShortest;
    lsRecord.ltMs += ltMs;
    return true;
}

std::string History_Format(const History_Record& lsRecord) {
    char lcNumbers[128];
    std::snprintf(lcNumbers, sizeof lcNumbers, "%d %s %lld %lld %lld %lld", HISTORY_VERSION,
                  Format_Utc(lsRecord.ltWhen).c_str(), static_cast<long long>(lsRecord.liQuestions),
                  static_cast<long long>(lsRecord.ltMs), static_cast<long long>(lsRecord.liPresses),
                  static_cast<long long>(lsRecord.liShortest));
    std::string lsLine = lcNumbers;
    for (int i = 0; i < lsRecord.liKanaCount; ++i) {
        const History_Kana& k = lsRecord.lsKana[i];
        lsLine += ' ';
        Append_Utf8(Kana_Code_Point(k.lcKana), lsLine);
        std::snprintf(lcNumbers, sizeof lcNumbers, ":%lld:%lld:%lld",
                      static_cast<long long>(k.liPresses), static_cast<long long>(k.liShortest),
                      static_cast<long long>(k.ltMs));
        lsLine += lcNumbers;
    }
    return lsLine;
}

bool History_Parse(const std::string& lsLine, History_Record& lsRecord) {
    std::vector<std::string> lFields = Split(lsLine, ' ');
    if (lFields.size() < 7 || lFields[0] != std::to_string(HISTORY_VERSION)) return false;
    History_Record& r = lsRecord;
    r.liKanaCount = 0;
    r.ltMs = r.liPresses = r.liShortest = 0;
    int64_t ltMs, liPresses, liShortest;
    if (!Parse_Utc(lFields[1], r.ltWhen) ||
        !Parse_Number(lFields[2], HISTORY_QUESTIONS_MAX, r.liQuestions) || r.liQuestions < 1 ||
        !Parse_Number(lFields[3], HISTORY_NUMBER_MAX, ltMs) ||
        !Parse_Number(lFields[4], HISTORY_NUMBER_MAX, liPresses) ||
        !Parse_Number(lFields[5], HISTORY_NUMBER_MAX, liShortest)) {
        return false;
    }
    for (size_t i = 6; i < lFields.size(); ++i) {
        std::vector<std::string> lParts = Split(lFields[i], ':');
        char lcKana[3];
        int64_t liKanaPresses, liKanaShortest, ltKanaMs;
        if (lParts.size() != 4 || !Decode_Utf8_Kana(lParts[0], lcKana) ||
            !Parse_Number(lParts[1], HISTORY_NUMBER_MAX, liKanaPresses) ||
            !Parse_Number(lParts[2], HISTORY_NUMBER_MAX, liKanaShortest) ||
            !Parse_Number(lParts[3], HISTORY_NUMBER_MAX, ltKanaMs)) {
            return false;
        }
        // Each character once: a repeated one is no line this program wrote.
        int liBefore = r.liKanaCount;
        if (!History_Add_Kana(r, lcKana, liKanaPresses, liKanaShortest, ltKanaMs) ||
            r.liKanaCount == liBefore) {
            return false;
        }
    }
    return r.ltMs == ltMs && r.liPresses == liPresses && r.liShortest == liShortest;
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
