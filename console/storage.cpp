#include "console/storage.h"

#include <cstdint>
#include <cstring>

namespace {

const Console_Store* gpStore = nullptr;

bool No_Store(std::string& lsError) {
    lsError = "no place to keep it in this build";
    return false;
}

}  // namespace

void Storage_Attach(const Console_Store* store) {
    gpStore = store;
}

bool Storage_Append_Line(const char* lcName, const std::string& lsLine, std::string& lsError) {
    if (gpStore == nullptr) return No_Store(lsError);
    return gpStore->Append(
        gpStore->user, lcName,
        [&](int liLast) {
            std::string lsText;
            if (liLast >= 0 && liLast != '\n') lsText += '\n';
            lsText += lsLine;
            lsText += '\n';
            return lsText;
        },
        lsError);
}

bool Storage_Read_Lines(const char* lcName, size_t liMaxLine,
                        const std::function<bool(const std::string&)>& line, long* liOverlong,
                        std::string& lsError) {
    if (liOverlong != nullptr) *liOverlong = 0;
    if (gpStore == nullptr) return No_Store(lsError);
    std::string lsLine;
    bool lbTooLong = false;
    bool lbGoOn = true;
    // A file that went through a Windows editor or a copy in text mode ends
    // its lines in CR LF: the CR is part of the line end, not of the line,
    // so a line may hold one byte more than liMaxLine until it is seen.
    const size_t liKeep = liMaxLine < SIZE_MAX ? liMaxLine + 1 : liMaxLine;
    // A line ends: handed over, counted as too long, or (empty) dropped.
    auto End_Line = [&]() {
        if (!lbTooLong && !lsLine.empty() && lsLine.back() == '\r') lsLine.pop_back();
        if (lbTooLong || lsLine.size() > liMaxLine) {
            if (liOverlong != nullptr) ++*liOverlong;
        } else if (!lsLine.empty()) {
            lbGoOn = line(lsLine);
        }
        lsLine.clear();
        lbTooLong = false;
    };
    bool lbRead = gpStore->Read(
        gpStore->user, lcName,
        [&](const char* lcBytes, size_t liLen) {
            size_t i = 0;
            while (i < liLen && lbGoOn) {
                const char* lpEnd = static_cast<const char*>(std::memchr(lcBytes + i, '\n', liLen - i));
                size_t liEnd = lpEnd != nullptr ? static_cast<size_t>(lpEnd - lcBytes) : liLen;
                if (!lbTooLong && liEnd - i <= liKeep - lsLine.size()) {
                    lsLine.append(lcBytes + i, liEnd - i);
                } else {
                    // Kept no further: what a line too long holds is of no use.
                    lbTooLong = true;
                    lsLine.clear();
                }
                i = liEnd;
                if (lpEnd != nullptr) {
                    End_Line();
                    ++i;
                }
            }
            return lbGoOn;
        },
        lsError);
    if (!lbRead) return false;
    if (lbGoOn) End_Line();
    return true;
}

bool Storage_Read_Bytes(const char* lcName, std::string& lsBytes, std::string& lsError) {
    lsBytes.clear();
    if (gpStore == nullptr) return No_Store(lsError);
    return gpStore->Read(
        gpStore->user, lcName,
        [&](const char* lcPiece, size_t liLen) {
            lsBytes.append(lcPiece, liLen);
            return true;
        },
        lsError);
}

std::string Storage_Location(const char* lcName) {
    if (gpStore == nullptr) return "(nowhere)";
    return gpStore->Location(gpStore->user, lcName);
}

bool Storage_Replace_Line(const char* lcName, const std::string& lsLine, std::string& lsError) {
    if (gpStore == nullptr) return No_Store(lsError);
    return gpStore->Replace(gpStore->user, lcName, lsLine + '\n', lsError);
}

bool Storage_Replace(const char* lcName, const std::string& lsBytes, std::string& lsError) {
    if (gpStore == nullptr) return No_Store(lsError);
    return gpStore->Replace(gpStore->user, lcName, lsBytes, lsError);
}

bool Storage_Remove(const char* lcName, std::string& lsError) {
    if (gpStore == nullptr) return No_Store(lsError);
    return gpStore->Remove(gpStore->user, lcName, lsError);
}

int Storage_Take_Hold(const char* lcName, std::string& lsError) {
    if (gpStore == nullptr) {
        No_Store(lsError);
        return HOLD_FAILED;
    }
    return gpStore->Hold(gpStore->user, lcName, lsError);
}

bool Storage_Hold(const char* lcName) {
    std::string lsError;
    return Storage_Take_Hold(lcName, lsError) == HOLD_TAKEN;
}

bool Storage_Holds_Nothing(const char* lcName) {
    return gpStore != nullptr && gpStore->Holds_Nothing != nullptr && gpStore->Holds_Nothing(gpStore->user, lcName);
}

void Storage_Let_Go(const char* lcName) {
    if (gpStore != nullptr) gpStore->Let_Go(gpStore->user, lcName);
}
