#include "practice/word_list_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "practice/practice.h"
#include "practice/word_list.h"

int Load_Word_List_File(const char* lcPath) {
    std::FILE* lpFile = std::fopen(lcPath, "rb");
    if (lpFile == nullptr) {
        std::fprintf(stderr, "rumpo: %s: %s\n", lcPath, std::strerror(errno));
        return 1;
    }
    Word_List_Reader lsReader;
    std::string lsLine;
    char lcBuffer[4096];
    size_t liRead;
    bool lbAny = false;
    while ((liRead = std::fread(lcBuffer, 1, sizeof lcBuffer, lpFile)) > 0) {
        lbAny = true;
        for (size_t i = 0; i < liRead; ++i) {
            if (lcBuffer[i] == '\n') {
                lsReader.Line(lsLine);
                lsLine.clear();
            } else if (lsLine.size() <= 4 * WORD_MAX_CHARS + 4096) {
                // A line far beyond any word is cut (it is refused all the
                // same), so that memory does not grow with it.
                lsLine += lcBuffer[i];
            }
        }
    }
    // A directory opens on POSIX and fails on the first read.
    bool lbFailed = std::ferror(lpFile) != 0;
    int liErrno = errno;
    std::fclose(lpFile);
    if (lbFailed) {
        std::fprintf(stderr, "rumpo: %s: %s\n", lcPath, std::strerror(liErrno));
        return 1;
    }
    if (lbAny && !lsLine.empty()) lsReader.Line(lsLine);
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
    Practice_Use_Words(lsList.lsTexts);
    return 0;
}
