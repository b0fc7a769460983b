// A player's word list over arbitrary bytes (rumpo --practice --words
// reads any file it is given): every word let through is one the keypad
// types, 1 to 10 characters; every other line that is not blank or a
// comment (after the byte order mark that may open the list) is told, in
// order, the first twenty of them; nothing is lost between the two; and the list read in pieces (of a size the input
// picks) is the list read whole, however the pieces cut its characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/message.h"
#include "console/utf8.h"
#include "game/kana_map.h"
#include "practice/word_list.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string lsText(reinterpret_cast<const char*>(data), size);
    Word_List lsList = Word_List_From_Text(lsText);

    long liWordLines = 0;
    // A byte order mark opening the list is no part of its first line.
    size_t liStart = lsText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (liStart < lsText.size()) {
        size_t liEnd = lsText.find('\n', liStart);
        if (liEnd == std::string::npos) liEnd = lsText.size();
        std::string lsLine = lsText.substr(liStart, liEnd - liStart);
        // A line with anything but blanks before its comment, or with bytes
        // that are not UTF-8 anywhere, is a word or a bad line.
        bool lbUtf8 = true;
        for (size_t i = 0; i < lsLine.size() && lbUtf8;) lbUtf8 = Utf8_Next(lsLine.data(), lsLine.size(), i) >= 0;
        liWordLines += !lbUtf8 || !Word_List_Line_Word(lsLine).empty();
        liStart = liEnd + 1;
    }
    FUZZ_CHECK(static_cast<long>(lsList.lsTexts.size()) + lsList.liBadLines == liWordLines,
               "%zu words and %ld bad lines of %ld", lsList.lsTexts.size(), lsList.liBadLines, liWordLines);
    FUZZ_CHECK(lsList.lsErrors.size() <= static_cast<size_t>(WORD_LIST_ERRORS_MAX), "%zu errors told",
               lsList.lsErrors.size());
    FUZZ_CHECK(static_cast<long>(lsList.lsErrors.size()) <= lsList.liBadLines, "more told than bad");
    for (size_t i = 1; i < lsList.lsErrors.size(); ++i) {
        FUZZ_CHECK(lsList.lsErrors[i - 1].liLine < lsList.lsErrors[i].liLine, "errors out of order");
    }
    for (const std::string& t : lsList.lsTexts) {
        FUZZ_CHECK(t.size() >= 2 && t.size() <= 2 * WORD_MAX_CHARS && t.size() % 2 == 0, "a text of %zu bytes",
                   t.size());
        for (size_t i = 0; i < t.size(); i += 2) {
            char lcKey = 0;
            int liPresses = 0;
            FUZZ_CHECK(Key_For_Kana(t.c_str() + i, &lcKey, &liPresses), "a character no key gives");
        }
    }
    // The same bytes a piece at a time, as a file is read.
    size_t liPiece = size > 0 ? 1 + data[0] % 7 : 1;
    Word_List_Reader lsReader;
    for (size_t i = 0; i < size; i += liPiece) {
        lsReader.Bytes(lsText.data() + i, size - i < liPiece ? size - i : liPiece);
    }
    lsReader.End();
    const Word_List& lsPieces = lsReader.List();
    FUZZ_CHECK(lsPieces.lsTexts == lsList.lsTexts, "pieces of %zu give other words", liPiece);
    FUZZ_CHECK(lsPieces.liBadLines == lsList.liBadLines, "pieces of %zu give %ld bad lines, not %ld", liPiece,
               lsPieces.liBadLines, lsList.liBadLines);
    FUZZ_CHECK(lsPieces.lsErrors.size() == lsList.lsErrors.size(), "pieces of %zu tell other lines", liPiece);
    for (size_t i = 0; i < lsList.lsErrors.size() && i < lsPieces.lsErrors.size(); ++i) {
        FUZZ_CHECK(lsPieces.lsErrors[i].liLine == lsList.lsErrors[i].liLine &&
                       lsPieces.lsErrors[i].lsWhy == lsList.lsErrors[i].lsWhy,
                   "pieces of %zu tell line %ld otherwise", liPiece, lsList.lsErrors[i].liLine);
    }
    // Whatever a line holds, what is told of it is text: no character that
    // would act on the terminal.
    for (const Word_List_Error& e : lsList.lsErrors) {
        for (size_t i = 0; i < e.lsWhy.size();) {
            long liCode = Utf8_Next(e.lsWhy.data(), e.lsWhy.size(), i);
            FUZZ_CHECK(liCode >= 0 && !Message_Is_Control(static_cast<char32_t>(liCode)),
                       "line %ld is told with a control or bytes that are not UTF-8", e.liLine);
            if (liCode < 0) break;
        }
    }
    return 0;
}
