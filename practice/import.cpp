#include "practice/import.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "console/message.h"
#include "console/storage.h"
#include "practice/history_v2.h"
#include "practice/practice.h"
#include "practice/record.h"
#include "practice/state.h"

namespace {

// A new run and where it goes.
struct Import_Run {
    int64_t ltWhen;
    std::string lsLine;
};

// The history as it stands: every line, those that are no record too, so
// that none is lost in the rewrite. No bound on a line's length here: a
// line too long for a record is still the player's, and stays.
bool Read_History(std::vector<std::string>& lsLines, std::string& lsError) {
    lsLines.clear();
    return Storage_Read_Lines(
        RECORD_HISTORY_NAME, SIZE_MAX,
        [&](const std::string& lsLine) {
            lsLines.push_back(lsLine);
            return true;
        },
        nullptr, lsError);
}

// The line a record is known by: as this program writes it.
bool Identity(const std::string& lsLine, History_Run& lsRun, std::string& lsIdentity) {
    if (lsLine.size() > HISTORY_LINE_MAX || !History_Parse_Run(lsLine, lsRun)) return false;
    lsIdentity = History_Format_Run(lsRun);
    return true;
}

// Bytes as lines, each without its line end (LF, or CR LF), an empty one
// included (it is counted, so that the numbers named are the file's).
void Split_Lines(const std::string& lsBytes, std::vector<std::string>& lsLines) {
    size_t liFrom = 0;
    while (liFrom < lsBytes.size()) {
        size_t liEnd = lsBytes.find('\n', liFrom);
        if (liEnd == std::string::npos) liEnd = lsBytes.size();
        std::string lsLine = lsBytes.substr(liFrom, liEnd - liFrom);
        if (!lsLine.empty() && lsLine.back() == '\r') lsLine.pop_back();
        lsLines.push_back(lsLine);
        liFrom = liEnd + 1;
    }
}

// The bytes of the file lcPath. False with the reason when it cannot be
// read.
bool Read_File(const char* lcPath, std::string& lsBytes, std::string& lsError) {
    std::FILE* lpFile = std::fopen(lcPath, "rb");
    if (lpFile == nullptr) {
        lsError = std::strerror(errno);
        return false;
    }
    char lcBuffer[65536];
    size_t liRead;
    while ((liRead = std::fread(lcBuffer, 1, sizeof lcBuffer, lpFile)) > 0) lsBytes.append(lcBuffer, liRead);
    bool lbFailed = std::ferror(lpFile) != 0;
    int liErrno = errno;
    std::fclose(lpFile);
    if (lbFailed) {
        lsError = std::strerror(liErrno);
        return false;
    }
    return true;
}

// The history's lines with the new runs (in order of their ends) among
// them: each before the first record of the history that ended later, so
// that the history's own lines keep their order, and a line that is no
// record keeps its place after the one it followed.
std::string Merged(const std::vector<std::string>& lsOld, const std::vector<Import_Run>& lsNew) {
    std::string lsBytes;
    size_t liNext = 0;
    History_Run lsRun;
    for (const std::string& lsLine : lsOld) {
        if (lsLine.size() <= HISTORY_LINE_MAX && History_Parse_Run(lsLine, lsRun)) {
            while (liNext < lsNew.size() && lsNew[liNext].ltWhen < lsRun.lsRecord.ltWhen) {
                lsBytes += lsNew[liNext++].lsLine + '\n';
            }
        }
        lsBytes += lsLine + '\n';
    }
    for (; liNext < lsNew.size(); ++liNext) lsBytes += lsNew[liNext].lsLine + '\n';
    return lsBytes;
}

// A practice run that ends while the history is rewritten adds its line to
// the file about to be replaced: the history is read again just before it
// is replaced, and the merge made again while it changed meanwhile.
constexpr int IMPORT_TRIES = 5;

}  // namespace

int Practice_Import(Practice_State& s, const char* lcPath) {
    std::string lsBytes;
    std::string lsError;
    if (!Read_File(lcPath, lsBytes, lsError)) {
        Message_Printf(true, "rumpo: %s: %s\n", lcPath, lsError.c_str());
        return 1;
    }
    return Practice_Import_Bytes(s, lcPath, lsBytes);
}

int Practice_Import_Bytes(Practice_State& s, const char* lcPath, const std::string& lsBytes) {
    std::vector<std::string> lsFile;
    std::string lsError;
    Split_Lines(lsBytes, lsFile);
    // This program keeps the record of a practice run for the while: one
    // going on elsewhere is let finish first.
    Practice_Recover_Run(s, true);
    if (!s.lsKeeping.lbKeepsPending) {
        Practice_Let_Go(s);
        if (s.lsKeeping.lsRecoverError.empty()) {
            Message_Printf(true, "rumpo: a practice run is going on, or its record is in the way: import %s once it has ended\n",
                           lcPath);
        }
        return 1;
    }
    std::string lsWhere = Storage_Location(RECORD_HISTORY_NAME);
    int liStatus = 1;
    bool lbChanging = true;
    for (int liTry = 0; liTry < IMPORT_TRIES; ++liTry) {
        std::vector<std::string> lsOld;
        if (!Read_History(lsOld, lsError)) {
            lbChanging = false;
            Message_Printf(true, "rumpo: %s\n", lsError.c_str());
            break;
        }
        std::set<std::string> lsKnown;
        History_Run lsRun;
        std::string lsIdentity;
        for (const std::string& lsLine : lsOld) {
            if (Identity(lsLine, lsRun, lsIdentity)) lsKnown.insert(lsIdentity);
        }
        std::vector<Import_Run> lsNew;
        long liBad = 0, liLater = 0, liThere = 0;
        for (size_t i = 0; i < lsFile.size(); ++i) {
            const std::string& lsLine = lsFile[i];
            if (lsLine.empty()) continue;
            if (!Identity(lsLine, lsRun, lsIdentity)) {
                bool lbLater = History_Later_Version(lsLine);
                (lbLater ? liLater : liBad) += 1;
                if (liTry == 0 && liBad + liLater <= IMPORT_NAMED_MAX) {
                    Message_Printf(true, "rumpo: %s:%lu: %s, skipped\n", lcPath, static_cast<unsigned long>(i + 1),
                                   lbLater ? "a run of a later version of rumpo" : "no practice record");
                }
                continue;
            }
            if (!lsKnown.insert(lsIdentity).second) {
                ++liThere;
                continue;
            }
            lsNew.push_back({lsRun.lsRecord.ltWhen, lsIdentity});
        }
        if (liTry == 0 && liBad + liLater > IMPORT_NAMED_MAX) {
            Message_Printf(true, "rumpo: %s: %ld more lines skipped\n", lcPath, liBad + liLater - IMPORT_NAMED_MAX);
        }
        std::stable_sort(lsNew.begin(), lsNew.end(),
                         [](const Import_Run& a, const Import_Run& b) { return a.ltWhen < b.ltWhen; });
        if (!lsNew.empty()) {
            std::string lsBytes = Merged(lsOld, lsNew);
            std::vector<std::string> lsNow;
            if (!Read_History(lsNow, lsError)) {
                lbChanging = false;
                Message_Printf(true, "rumpo: %s\n", lsError.c_str());
                break;
            }
            if (lsNow != lsOld) continue;
            lbChanging = false;
            if (!Storage_Replace(RECORD_HISTORY_NAME, lsBytes, lsError)) {
                Message_Printf(true, "rumpo: nothing imported: %s\n", lsError.c_str());
                break;
            }
        }
        lbChanging = false;
        Message_Printf(false, "rumpo: %lu run%s of %s added to %s", static_cast<unsigned long>(lsNew.size()),
                       lsNew.size() == 1 ? "" : "s",
                       lcPath, lsWhere.c_str());
        if (liThere > 0) Message_Printf(false, "; %ld already there", liThere);
        if (liBad + liLater > 0) Message_Printf(false, "; %ld line%s skipped", liBad + liLater, liBad + liLater == 1 ? "" : "s");
        Message_Printf(false, "\n");
        liStatus = 0;
        break;
    }
    Practice_Let_Go(s);
    if (lbChanging) {
        Message_Printf(true, "rumpo: the history kept changing while %s was merged: nothing imported\n", lcPath);
    }
    return Message_Flush() ? liStatus : 1;
}
