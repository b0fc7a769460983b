#include "practice/record.h"

#include <string>
#include <vector>

#include "console/clock.h"
#include "console/message.h"
#include "console/storage.h"
#include "practice/practice.h"

namespace {

// The run still going: its history line as it would be if the run ended
// now, replaced after each answer, so that a run cut off (a reload, a
// closed tab, a killed process) leaves what it answered for the next start
// to record (Practice_Recover_Run).
constexpr char gcPendingName[] = "history.pending";

// Whether the history holds lsLine already: the line of a run whose end was
// cut off between adding it and removing its pending record. The line is
// the run's to the millisecond of every character, and its end to the
// second: no other run's is the same. Lines added after it (another
// program's runs) are no matter, so the whole history is looked through.
bool In_History(const std::string& lsLine, bool& lbFound, std::string& lsError) {
    lbFound = false;
    return Storage_Read_Lines(
        RECORD_HISTORY_NAME, HISTORY_LINE_MAX,
        [&](const std::string& lsHistoryLine) {
            lbFound = lsHistoryLine == lsLine;
            return !lbFound;
        },
        nullptr, lsError);
}

// Whether the pending record holds anything: without it, and without a
// run to keep one, there is nothing to hold the record for. One that
// cannot be read may hold something; why it cannot goes to lsError.
bool Pending_There(std::string& lsError) {
    bool lbAny = false;
    long liOverlong = 0;
    bool lbRead = Storage_Read_Lines(
        gcPendingName, HISTORY_LINE_MAX,
        [&](const std::string&) {
            lbAny = true;
            return false;
        },
        &liOverlong, lsError);
    return !lbRead || lbAny || liOverlong > 0;
}

}  // namespace

// A record that could not be replaced still holds the run's line of an
// answer before, or none; the history's own write tells what is wrong with
// the store at the end of the run.
void Record_Keep_Pending(Practice_Keeping& lsKeeping, History_Run& lsRun) {
    if (!lsKeeping.lbKeepsPending) return;
    lsRun.lsRecord.ltWhen = Clock_Calendar_Seconds();
    std::string lsError;
    if (Storage_Replace_Line(gcPendingName, History_Format_Run(lsRun), lsError)) {
        lsKeeping.lbPendingWritten = true;
    }
}

// A run without an answer has nothing worth keeping. The pending record is
// made the very line the history gets before the line is added and is
// removed after: a crash in between leaves a record that the next start
// finds in the history already. A record that cannot be made that line goes
// before the line is added, as it would be taken for another run; one that
// can neither be replaced nor removed keeps the run for the next start,
// which is one line all the same. A history that refuses the line leaves
// the record for the next start to try again.
void Record_Run(Practice_Keeping& lsKeeping, History_Run& lsRun) {
    if (lsRun.lsRecord.liQuestions == 0 || lsKeeping.lbRecorded) return;
    lsKeeping.lbRecorded = true;
    lsRun.lsRecord.ltWhen = Clock_Calendar_Seconds();
    std::string lsLine = History_Format_Run(lsRun);
    std::string lsError;
    if (lsKeeping.lbPendingWritten && !Storage_Replace_Line(gcPendingName, lsLine, lsError)) {
        if (!Storage_Remove(gcPendingName, lsError)) {
            lsKeeping.lsHistoryError = lsError;
            return;
        }
        lsKeeping.lbPendingWritten = false;
    }
    if (Storage_Append_Line(RECORD_HISTORY_NAME, lsLine, lsKeeping.lsHistoryError)) {
        if (lsKeeping.lbPendingWritten) Storage_Remove(gcPendingName, lsError);
        lsKeeping.lbPendingWritten = false;
    } else if (lsKeeping.lbPendingWritten) {
        // The record holds the very line: a later start adds it.
        lsKeeping.lsHistoryError +=
            "; the run is kept in " + Storage_Location(gcPendingName) + " for the next start to add";
    }
}

void Practice_Recover_Run(Practice_State& s, bool lbRunFollows) {
    Practice_Keeping& lsKeeping = s.lsKeeping;
    lsKeeping.lbKeepsPending = false;
    // --stats with no record makes nothing: no directory, no lock.
    std::string lsThereError;
    if (!lbRunFollows && !Pending_There(lsThereError)) return;
    std::string lsHoldError;
    int liHold = Storage_Take_Hold(gcPendingName, lsHoldError);
    if (liHold == HOLD_BUSY) return;
    // Neither the record nor its lock reached for the one reason (their
    // directory refused): --stats' own read of the history tells it.
    if (liHold != HOLD_TAKEN && !lbRunFollows && lsHoldError == lsThereError) return;
    // Not held, no one can tell a record cut off from the live one of a run
    // in another terminal: it is neither recorded (that run would add its
    // line again) nor written over (that run would lose it).
    if (liHold != HOLD_TAKEN) {
        lsKeeping.lsRecoverError =
            std::string("the record of a practice run still going cannot be locked, so none was ") +
            (lbRunFollows ? "recovered or kept: " : "recovered: ") + lsHoldError;
        return;
    }
    std::vector<std::string> lsLines;
    long liOverlong = 0;
    std::string lsReadError;
    std::string& lsError = lsKeeping.lsRecoverError;
    if (!Storage_Read_Lines(
            gcPendingName, HISTORY_LINE_MAX,
            [&](const std::string& lsLine) {
                lsLines.push_back(lsLine);
                return lsLines.size() < 2;
            },
            &liOverlong, lsReadError)) {
        // What holds no run (a FIFO, a device) goes, and this run keeps its
        // record in its place. What may hold one (a file of another user's,
        // left by a run under sudo; one without read permission) stays for
        // a start that can read it, and this run keeps none, so as not to
        // write over it.
        std::string lsRemoveError;
        if (Storage_Holds_Nothing(gcPendingName) && Storage_Remove(gcPendingName, lsRemoveError)) {
            lsKeeping.lsRecoverNote = lsReadError + "; it held no practice run and was removed";
            lsKeeping.lbKeepsPending = true;
            return;
        }
        lsError = std::string("the record of a practice run cut off earlier cannot be read") +
                  (lbRunFollows ? ", and this run kept none so as not to write over it: " : ": ") + lsReadError;
        return;
    }
    // A record of a later version of the program is that version's run: it
    // stays for it, and this run keeps none in its place.
    if (lsLines.size() == 1 && History_Later_Version(lsLines[0])) {
        lsKeeping.lsRecoverNote = std::string("the record of a practice run in ") +
                                  Storage_Location(gcPendingName) +
                                  " is of a later version of rumpo and is left for it" +
                                  (lbRunFollows ? "; this run kept none" : "");
        return;
    }
    // Anything but one whole record (a record is written whole, so this is
    // a store someone else wrote) is no run's, and goes.
    History_Run lsRun;
    bool lbRun = lsLines.size() == 1 && liOverlong == 0 && History_Parse_Run(lsLines[0], lsRun);
    if (lbRun) {
        bool lbFound = false;
        std::string lsWhy;
        if (!In_History(lsLines[0], lbFound, lsWhy) ||
            (!lbFound && !Storage_Append_Line(RECORD_HISTORY_NAME, lsLines[0], lsWhy))) {
            lsError = "the practice run cut off earlier was not recorded: " + lsWhy;
            return;
        }
    }
    // The run is in the history now: a record that stays only keeps this
    // run from keeping one, and is taken for that run's again next time.
    if (!Storage_Remove(gcPendingName, lsError)) return;
    lsKeeping.lbKeepsPending = true;
}

const char* Practice_Record_To_Hold() {
    std::string lsError;
    return Pending_There(lsError) ? gcPendingName : nullptr;
}

const char* Practice_Record_Store() {
    return gcPendingName;
}

void Practice_Let_Go(Practice_State& s) {
    Practice_Keeping& lsKeeping = s.lsKeeping;
    lsKeeping.lbKeepsPending = false;
    Storage_Let_Go(gcPendingName);
}

int Practice_Report(Practice_State& s, int liStatus) {
    Practice_Keeping& lsKeeping = s.lsKeeping;
    if (!lsKeeping.lsRecoverNote.empty()) Message_Printf(true, "rumpo: %s\n", lsKeeping.lsRecoverNote.c_str());
    if (!lsKeeping.lsRecoverError.empty()) {
        Message_Printf(true, "rumpo: %s\n", lsKeeping.lsRecoverError.c_str());
        liStatus = 1;
    }
    if (lsKeeping.lsHistoryError.empty()) return liStatus;
    Message_Printf(true, "rumpo: the practice run was not recorded: %s\n", lsKeeping.lsHistoryError.c_str());
    return 1;
}

