/*
 * Turns the bank's text into two vectors kept in step: what the drills ask and what the comment
 * screen shows. Both accessors go through one object, parsed by whichever is called first and kept
 * from then on, so the references they return stay valid while the program runs.
 */
#include "practice/bank.h"

#include "console/cp932.h"
#include "console/sjis.h"
#include "practice/word_list.h"

namespace {

const Word_Bank_Words& Words() {
    static const Word_Bank_Words lsWords = Word_Bank_From_Text(Word_Bank_Text());
    return lsWords;
}

}  // namespace

Word_Bank_Words Word_Bank_From_Text(const std::string& lsText) {
    Word_Bank_Words lsWords;
    size_t liAt = 0;
    while (liAt < lsText.size()) {
        size_t liEnd = lsText.find('\n', liAt);
        if (liEnd == std::string::npos) liEnd = lsText.size();
        std::string lsLine = lsText.substr(liAt, liEnd - liAt);
        // After a last line without a newline this lands one past the size, which ends the loop.
        liAt = liEnd + 1;
        size_t liTab = lsLine.find('\t');
        std::string lsReading = Word_List_Line_Word(lsLine.substr(0, liTab));
        std::string lsGameText;
        std::string lsWhy;
        // The bank was made by the same conversion, so every line is a
        // word; a line that were not would only be missing from the drills.
        if (lsReading.empty() || Word_To_Text(lsReading, lsGameText, lsWhy) < 0) continue;
        std::string lsWritten = liTab == std::string::npos ? "" : Word_List_Line_Word(lsLine.substr(liTab + 1));
        lsWords.lsTexts.push_back(lsGameText);
        // Pushed even when there is nothing to show, because both vectors are read by the same
        // index.
        lsWords.lsShown.push_back(lsWritten.empty() || lsWritten == lsReading
                                      ? std::string()
                                      : Sjis_From_Utf8(lsReading) + SJIS("（") + Sjis_From_Utf8(lsWritten) +
                                            SJIS("）"));
    }
    return lsWords;
}

const std::vector<std::string>& Word_Bank() {
    return Words().lsTexts;
}

const std::vector<std::string>& Word_Bank_Shown() {
    return Words().lsShown;
}
