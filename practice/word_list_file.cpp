#include "practice/word_list_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "practice/practice.h"
#include "practice/word_list.h"

int Load_Word_List_File(Practice_State& s, const char* lcPath) {
    std::FILE* lpFile = std::fopen(lcPath, "rb");
    if (lpFile == nullptr) {
        std::fprintf(stderr, "rumpo: %s: %s\n", lcPath, std::strerror(errno));
        return 1;
    }
    Word_List_Reader lsReader;
    std::vector<char> lcBuffer(65536);
    size_t liRead;
    // One byte past the bound at most, which tells a file over it from one
    // that is exactly as long.
    long liTotal = 0;
    std::string lsBeyond;
    while ((liRead = std::fread(lcBuffer.data(), 1,
                                std::min(lcBuffer.size(), static_cast<size_t>(WORD_LIST_BYTES_MAX + 1 - liTotal)),
                                lpFile)) > 0) {
        liTotal += static_cast<long>(liRead);
        if (liTotal > WORD_LIST_BYTES_MAX) {
            lsBeyond = "more than " + std::to_string(WORD_LIST_BYTES_MAX / (1024 * 1024)) +
                       " MiB, the most a list may take";
            break;
        }
        lsReader.Bytes(lcBuffer.data(), liRead);
        // Counted a piece at a time: the words beyond the bound are the
        // few of one piece.
        if (static_cast<long>(lsReader.List().lsTexts.size()) > WORD_LIST_WORDS_MAX) {
            lsBeyond = "more than " + std::to_string(WORD_LIST_WORDS_MAX) + " words, the most a list may hold";
            break;
        }
    }
    // A directory opens on POSIX and fails on the first read.
    bool lbFailed = lsBeyond.empty() && std::ferror(lpFile) != 0;
    int liErrno = errno;
    std::fclose(lpFile);
    if (lbFailed) {
        std::fprintf(stderr, "rumpo: %s: %s\n", lcPath, std::strerror(liErrno));
        return 1;
    }
    // The list as a whole is refused; the bad lines of the part read would
    // be only some of them.
    if (!lsBeyond.empty()) {
        std::fprintf(stderr, "rumpo: %s: %s\n", lcPath, lsBeyond.c_str());
        return 2;
    }
    lsReader.End();
    const Word_List& lsList = lsReader.List();
    for (const Word_List_Error& e : lsList.lsErrors) {
        std::fprintf(stderr, "rumpo: %s:%ld: %s\n", lcPath, e.liLine, e.lsWhy.c_str());
    }
    long liUntold = lsList.liBadLines - static_cast<long>(lsList.lsErrors.size());
    if (liUntold > 0) {
        std::fprintf(stderr, "rumpo: %s: %ld more bad line%s not shown\n", lcPath, liUntold,
                     liUntold == 1 ? "" : "s");
    }
    if (lsList.liBadLines > 0) return 2;
    if (lsList.lsTexts.empty()) {
        std::fprintf(stderr, "rumpo: %s: no word in the list\n", lcPath);
        return 2;
    }
    Practice_Use_Words(s, lsList.lsTexts);
    return 0;
}
