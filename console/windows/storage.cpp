// Stores as files: %LOCALAPPDATA%\rumpo\NAME, where Windows keeps a user's
// application state that stays on the machine (or, without LOCALAPPDATA,
// %USERPROFILE%\AppData\Local\rumpo\NAME). Paths are UTF-16 on their way to
// the system, so that a user name outside ASCII works; messages give them
// in UTF-8.
#include "console/backend.h"
#include "console/storage.h"

#include <windows.h>

#include <map>
#include <string>

namespace {

std::string Utf8_Of(const std::wstring& lsWide) {
    if (lsWide.empty()) return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, lsWide.data(), static_cast<int>(lsWide.size()), nullptr,
                                0, nullptr, nullptr);
    if (n <= 0) return "?";
    std::string lsText(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, lsWide.data(), static_cast<int>(lsWide.size()), &lsText[0], n,
                        nullptr, nullptr);
    return lsText;
}

std::wstring Wide_Of(const char* lcText) {
    int n = MultiByteToWideChar(CP_UTF8, 0, lcText, -1, nullptr, 0);
    if (n <= 1) return L"";
    std::wstring lsWide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, lcText, -1, &lsWide[0], n);
    lsWide.resize(static_cast<size_t>(n - 1));
    return lsWide;
}

std::wstring Environment(const wchar_t* lwcName) {
    DWORD n = GetEnvironmentVariableW(lwcName, nullptr, 0);
    if (n == 0) return L"";
    std::wstring lsValue(n, L'\0');
    n = GetEnvironmentVariableW(lwcName, &lsValue[0], n);
    lsValue.resize(n);
    return lsValue;
}

bool State_Directory(std::wstring& lsDir, std::string& lsError) {
    std::wstring lsBase = Environment(L"LOCALAPPDATA");
    if (lsBase.empty()) {
        std::wstring lsProfile = Environment(L"USERPROFILE");
        if (!lsProfile.empty()) lsBase = lsProfile + L"\\AppData\\Local";
    }
    if (lsBase.empty()) {
        lsError = "no folder to keep the history in (set LOCALAPPDATA)";
        return false;
    }
    while (!lsBase.empty() && (lsBase.back() == L'\\' || lsBase.back() == L'/')) lsBase.pop_back();
    lsDir = lsBase + L"\\rumpo";
    return true;
}

// The system's words for an error, without the line end it puts after them.
std::string Reason(const std::string& lsWhat, const std::wstring& lsPath, DWORD ldwError) {
    wchar_t* lpwText = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, ldwError, 0, reinterpret_cast<wchar_t*>(&lpwText), 0, nullptr);
    std::wstring lsText = n > 0 ? std::wstring(lpwText, n) : L"error " + std::to_wstring(ldwError);
    if (lpwText != nullptr) LocalFree(lpwText);
    while (!lsText.empty() && (lsText.back() == L'\r' || lsText.back() == L'\n' ||
                               lsText.back() == L' ' || lsText.back() == L'.')) {
        lsText.pop_back();
    }
    return lsWhat + " " + Utf8_Of(lsPath) + ": " + Utf8_Of(lsText);
}

// Every folder on the way that is missing, made; only the last one's
// failure counts (the first ones are drives and shares, which exist).
bool Make_Directories(const std::wstring& lsDir, std::string& lsError) {
    for (size_t liAt = 1; liAt < lsDir.size(); ++liAt) {
        if (lsDir[liAt] == L'\\' || lsDir[liAt] == L'/') CreateDirectoryW(lsDir.substr(0, liAt).c_str(), nullptr);
    }
    if (CreateDirectoryW(lsDir.c_str(), nullptr)) return true;
    DWORD ldwError = GetLastError();
    if (ldwError == ERROR_ALREADY_EXISTS) {
        // Said of a file of that name as well.
        DWORD ldwAttributes = GetFileAttributesW(lsDir.c_str());
        if (ldwAttributes != INVALID_FILE_ATTRIBUTES && (ldwAttributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
        ldwError = ERROR_DIRECTORY;
    }
    lsError = Reason("cannot create the folder", lsDir, ldwError);
    return false;
}

std::string Windows_Location(void*, const char* lcName) {
    std::wstring lsDir;
    std::string lsError;
    if (!State_Directory(lsDir, lsError)) return "(no folder for it)";
    return Utf8_Of(lsDir + L"\\" + Wide_Of(lcName));
}

// Takes out again the part of a line that a failed or short write left at
// the end of a store (ltAdded bytes after lOldSize), so that no later read
// finds a broken line. The append's handle may only append; this one may
// write, takes the lock itself, and cuts the file back only while it is
// still the old size and that part: another program may have appended in
// between, and then the next newline sets the broken part apart, as for a
// line cut by a crash.
void Take_Back_Broken_Line(const std::wstring& lsPath, LARGE_INTEGER lOldSize, LONGLONG ltAdded) {
    HANDLE h = CreateFileW(lsPath.c_str(), FILE_READ_DATA | FILE_WRITE_DATA | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    OVERLAPPED lWhole = {};
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &lWhole)) {
        LARGE_INTEGER lSize;
        if (GetFileSizeEx(h, &lSize) && lSize.QuadPart == lOldSize.QuadPart + ltAdded) {
            FILE_END_OF_FILE_INFO lEnd;
            lEnd.EndOfFile = lOldSize;
            SetFileInformationByHandle(h, FileEndOfFileInfo, &lEnd, sizeof lEnd);
        }
        UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &lWhole);
    }
    CloseHandle(h);
}

bool Windows_Append(void*, const char* lcName, const std::function<std::string(int)>& text,
                    std::string& lsError) {
    std::wstring lsDir;
    if (!State_Directory(lsDir, lsError) || !Make_Directories(lsDir, lsError)) return false;
    std::wstring lsPath = lsDir + L"\\" + Wide_Of(lcName);
    // Append-only access: every write goes to the end of the file as it is
    // then, in one piece, so the lines of programs writing at once never
    // interleave.
    HANDLE h = CreateFileW(lsPath.c_str(), FILE_READ_DATA | FILE_APPEND_DATA | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        lsError = Reason("cannot open", lsPath, GetLastError());
        return false;
    }
    // Another run appending at the same time may be in the middle of its
    // write: the look at the last byte and the write happen under a lock on
    // the file (released by closing it), so that each run sees the others'
    // lines whole. The lock is asked for again every few milliseconds,
    // asleep in between, for a second at most: a program that keeps it
    // longer is stuck, and waiting on it would freeze the game with it.
    OVERLAPPED lWhole = {};
    bool lbLocked = false;
    const ULONGLONG ltGiveUp = GetTickCount64() + 1000;
    for (;;) {
        lbLocked = LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                              &lWhole) != 0;
        if (lbLocked || GetLastError() != ERROR_LOCK_VIOLATION) break;
        if (GetTickCount64() >= ltGiveUp) {
            CloseHandle(h);
            lsError = "cannot write " + Utf8_Of(lsPath) + ": another program has kept it locked for more than a second";
            return false;
        }
        Sleep(10);
    }
    int liLast = -1;
    LARGE_INTEGER lSize;
    bool lbSizeKnown = GetFileSizeEx(h, &lSize) != 0;
    if (lbSizeKnown && lSize.QuadPart > 0) {
        OVERLAPPED lAt = {};
        ULONGLONG ltLast = static_cast<ULONGLONG>(lSize.QuadPart - 1);
        lAt.Offset = static_cast<DWORD>(ltLast);
        lAt.OffsetHigh = static_cast<DWORD>(ltLast >> 32);
        char lcLast = 0;
        DWORD ldwRead = 0;
        if (ReadFile(h, &lcLast, 1, &ldwRead, &lAt) && ldwRead == 1) liLast = static_cast<unsigned char>(lcLast);
    }
    std::string lsText = text(liLast);
    DWORD ldwWritten = 0;
    BOOL lbOk = WriteFile(h, lsText.data(), static_cast<DWORD>(lsText.size()), &ldwWritten, nullptr);
    // A short write is a full disk or a quota.
    DWORD ldwError = lbOk ? ERROR_DISK_FULL : GetLastError();
    bool lbWritten = lbOk && ldwWritten == lsText.size();
    // What a failed write added, read while the lock still keeps other
    // writers out (a write that fails may have written a part all the
    // same, whatever count it gives).
    LONGLONG ltAdded = 0;
    LARGE_INTEGER lNewSize;
    if (!lbWritten && lbSizeKnown && lbLocked && GetFileSizeEx(h, &lNewSize)) {
        ltAdded = lNewSize.QuadPart - lSize.QuadPart;
    }
    if (lbLocked) UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &lWhole);
    CloseHandle(h);
    if (lbWritten) return true;
    if (ltAdded > 0) Take_Back_Broken_Line(lsPath, lSize, ltAdded);
    lsError = Reason("cannot write", lsPath, ldwError);
    return false;
}

bool Windows_Read(void*, const char* lcName, const std::function<bool(const char*, size_t)>& piece,
                  std::string& lsError) {
    std::wstring lsDir;
    if (!State_Directory(lsDir, lsError)) return false;
    std::wstring lsPath = lsDir + L"\\" + Wide_Of(lcName);
    HANDLE h = CreateFileW(lsPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD ldwError = GetLastError();
        // Nothing kept yet: no file, or no folder on the way to it.
        if (ldwError == ERROR_FILE_NOT_FOUND || ldwError == ERROR_PATH_NOT_FOUND) return true;
        lsError = Reason("cannot open", lsPath, ldwError);
        return false;
    }
    char lcBuf[65536];
    for (;;) {
        DWORD ldwRead = 0;
        if (!ReadFile(h, lcBuf, sizeof lcBuf, &ldwRead, nullptr)) {
            lsError = Reason("cannot read", lsPath, GetLastError());
            CloseHandle(h);
            return false;
        }
        if (ldwRead == 0 || !piece(lcBuf, ldwRead)) break;
    }
    CloseHandle(h);
    return true;
}

// The new bytes go to a file of their own beside the store, flushed to the
// disk before MoveFileExW puts it in the store's place in one step; a
// crash before that leaves the old store and a stray file that the next
// replace writes over. One name for it is enough: a store that is replaced
// has one writer, the program that holds it (Windows_Hold).
bool Windows_Replace(void*, const char* lcName, const std::string& lsBytes, std::string& lsError) {
    std::wstring lsDir;
    if (!State_Directory(lsDir, lsError) || !Make_Directories(lsDir, lsError)) return false;
    std::wstring lsPath = lsDir + L"\\" + Wide_Of(lcName);
    std::wstring lsTemp = lsPath + L".new";
    HANDLE h = CreateFileW(lsTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        lsError = Reason("cannot write", lsTemp, GetLastError());
        return false;
    }
    DWORD ldwWritten = 0;
    BOOL lbOk = WriteFile(h, lsBytes.data(), static_cast<DWORD>(lsBytes.size()), &ldwWritten, nullptr);
    DWORD ldwError = lbOk ? ERROR_DISK_FULL : GetLastError();
    bool lbWritten = lbOk && ldwWritten == lsBytes.size();
    if (lbWritten && !FlushFileBuffers(h)) {
        lbWritten = false;
        ldwError = GetLastError();
    }
    CloseHandle(h);
    if (lbWritten &&
        MoveFileExW(lsTemp.c_str(), lsPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    if (lbWritten) ldwError = GetLastError();
    DeleteFileW(lsTemp.c_str());
    lsError = Reason("cannot write", lsPath, ldwError);
    return false;
}

bool Windows_Remove(void*, const char* lcName, std::string& lsError) {
    std::wstring lsDir;
    if (!State_Directory(lsDir, lsError)) return false;
    std::wstring lsPath = lsDir + L"\\" + Wide_Of(lcName);
    if (DeleteFileW(lsPath.c_str())) return true;
    DWORD ldwError = GetLastError();
    if (ldwError == ERROR_FILE_NOT_FOUND || ldwError == ERROR_PATH_NOT_FOUND) return true;
    lsError = Reason("cannot remove", lsPath, ldwError);
    return false;
}

// A store is held by a file of its own beside it, NAME.lock, kept open
// with no sharing: another program's open of it fails until this one
// closes it, which the system does when the program ends however it ends.
// The handles held, by store: the store's user data.
struct Windows_Held {
    std::map<std::string, HANDLE> lsHandles;
};

// Only a sharing violation is another program's hold; a lock file that
// cannot be made or opened for any other reason tells nothing of who else
// is running, and the store is not held.
int Windows_Hold(void* user, const char* lcName, std::string& lsError) {
    std::map<std::string, HANDLE>& lsHeld = static_cast<Windows_Held*>(user)->lsHandles;
    if (lsHeld.count(lcName) != 0) return HOLD_TAKEN;
    std::wstring lsDir;
    if (!State_Directory(lsDir, lsError) || !Make_Directories(lsDir, lsError)) return HOLD_FAILED;
    std::wstring lsLock = lsDir + L"\\" + Wide_Of(lcName) + L".lock";
    HANDLE h = CreateFileW(lsLock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD ldwError = GetLastError();
        if (ldwError == ERROR_SHARING_VIOLATION) return HOLD_BUSY;
        lsError = Reason("cannot lock", lsLock, ldwError);
        return HOLD_FAILED;
    }
    lsHeld[lcName] = h;
    return HOLD_TAKEN;
}

void Windows_Let_Go(void* user, const char* lcName) {
    std::map<std::string, HANDLE>& lsHeld = static_cast<Windows_Held*>(user)->lsHandles;
    auto it = lsHeld.find(lcName);
    if (it == lsHeld.end()) return;
    CloseHandle(it->second);
    lsHeld.erase(it);
}

// What cannot be read is left alone on Windows (Holds_Nothing null): no
// FIFO or device stands among a user's application files there.
Windows_Held gsHeld;

const Console_Store kWindowsStore = {&gsHeld,        Windows_Read,   Windows_Append, Windows_Location, Windows_Replace,
                                     Windows_Remove, Windows_Hold,   Windows_Let_Go,   nullptr};

}  // namespace

const Console_Store& Backend_Store() {
    return kWindowsStore;
}
