// Stores as files: $XDG_STATE_HOME/rumpo/NAME, or ~/.local/state/rumpo/NAME
// when XDG_STATE_HOME is unset. The XDG base directory rules keep state
// there that should outlast a run but is not worth a backup, such as a
// history; they ignore a relative XDG_STATE_HOME and create what is missing
// of the directory with mode 0700.
//
// XDG_STATE_HOME may name a directory others can write to as well (a shared
// one, /tmp), where another user can make rumpo/ first, or put a FIFO, a
// device or a symbolic link at its NAME. So, as ssh does with its files, the
// rumpo directory and the file must be the user's own and not writable by
// all (by the group is fine: a umask of 002 is common), the file must be a
// regular one, and anything else is refused with its path. A symbolic link
// is followed only when the user owns it, and then what it leads to is held
// to the same rules. Nothing is ever blocked on: a FIFO is opened without
// waiting for its other end, and looked at before a byte goes either way.
#include "console/backend.h"
#include "console/storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

bool Absolute(const char* lcPath) {
    return lcPath != nullptr && lcPath[0] == '/';
}

bool State_Directory(std::string& lsDir, std::string& lsError) {
    const char* lcState = std::getenv("XDG_STATE_HOME");
    if (Absolute(lcState)) {
        lsDir = std::string(lcState) + "/rumpo";
        return true;
    }
    // A relative HOME would put the history wherever the program happens to
    // be started; like a relative XDG_STATE_HOME it is no home, and the
    // password database knows the real one. The effective user's: the one
    // whose files these are and are checked to be.
    const char* lcHome = std::getenv("HOME");
    if (!Absolute(lcHome)) {
        struct passwd* lpUser = getpwuid(geteuid());
        lcHome = lpUser != nullptr ? lpUser->pw_dir : nullptr;
    }
    if (!Absolute(lcHome)) {
        lsError = "no home directory to keep the history in (set HOME or XDG_STATE_HOME)";
        return false;
    }
    lsDir = std::string(lcHome) + "/.local/state/rumpo";
    return true;
}

std::string Reason(const std::string& lsWhat, const std::string& lsPath, int liErrno) {
    return lsWhat + " " + lsPath + ": " + std::strerror(liErrno);
}

// mkdir -p, each directory that is made with mode 0700.
bool Make_Directories(const std::string& lsDir, std::string& lsError) {
    for (size_t liAt = 1; liAt <= lsDir.size(); ++liAt) {
        if (liAt < lsDir.size() && lsDir[liAt] != '/') continue;
        std::string lsPart = lsDir.substr(0, liAt);
        if (mkdir(lsPart.c_str(), 0700) != 0 && errno != EEXIST) {
            lsError = Reason("cannot create the directory", lsPart, errno);
            return false;
        }
    }
    return true;
}

std::string Posix_Location(void*, const char* lcName) {
    std::string lsDir, lsError;
    if (!State_Directory(lsDir, lsError)) return "(no home directory)";
    return lsDir + "/" + lcName;
}

// What a path is, for a refusal's message.
const char* Kind_Of(mode_t liMode) {
    if (S_ISDIR(liMode)) return "a directory";
    if (S_ISFIFO(liMode)) return "a FIFO";
    if (S_ISCHR(liMode)) return "a character device";
    if (S_ISBLK(liMode)) return "a block device";
    if (S_ISSOCK(liMode)) return "a socket";
    if (S_ISLNK(liMode)) return "a symbolic link";
    return "not a file or a directory";
}

std::string Uid_Text(uid_t liUid) {
    return "uid " + std::to_string(static_cast<unsigned long>(liUid));
}

// The user's own, and not for anyone to write to: what another user cannot
// have put in place or change under us.
bool Owned(const struct stat& lStat, const std::string& lsPath, std::string& lsError) {
    if (lStat.st_uid != geteuid()) {
        lsError = "refusing " + lsPath + ": it belongs to " + Uid_Text(lStat.st_uid) + ", not to you (" +
                  Uid_Text(geteuid()) + ")";
        return false;
    }
    if ((lStat.st_mode & S_IWOTH) != 0) {
        char lcMode[8];
        std::snprintf(lcMode, sizeof lcMode, "%04o", static_cast<unsigned>(lStat.st_mode & 07777));
        lsError = "refusing " + lsPath + ": anyone may write to it (mode " + lcMode + ")";
        return false;
    }
    return true;
}

enum class Found { Yes, Missing, Refused };

// Looks at lcName in liDirFd (or a whole path with AT_FDCWD) without
// following it. A symbolic link is to be followed only when it is the
// user's; anything else gets O_NOFOLLOW in liFollow, so that a link put in
// its place after this look fails the open instead of being followed
// unchecked. What the open reaches is checked on its descriptor.
Found Look_At(int liDirFd, const char* lcName, const std::string& lsPath, int& liFollow,
              std::string& lsError) {
    liFollow = O_NOFOLLOW;
    struct stat lStat;
    if (fstatat(liDirFd, lcName, &lStat, AT_SYMLINK_NOFOLLOW) != 0) {
        // Nothing kept yet: no file, or no directory on the way to it.
        if (errno == ENOENT || errno == ENOTDIR) return Found::Missing;
        lsError = Reason("cannot open", lsPath, errno);
        return Found::Refused;
    }
    if (!S_ISLNK(lStat.st_mode)) return Found::Yes;
    if (lStat.st_uid != geteuid()) {
        lsError = "refusing " + lsPath + ": the symbolic link belongs to " + Uid_Text(lStat.st_uid) +
                  ", not to you (" + Uid_Text(geteuid()) + ")";
        return Found::Refused;
    }
    liFollow = 0;
    return Found::Yes;
}

// The directory of the stores, held open so that what is checked is what
// the files are opened in: a directory swapped in after the look has no
// say. Only looked up through, so it needs no read permission where the
// system can open it for that alone.
#if defined(O_SEARCH)
constexpr int kDirectoryAccess = O_SEARCH;
#elif defined(O_PATH)
constexpr int kDirectoryAccess = O_PATH;
#else
constexpr int kDirectoryAccess = O_RDONLY;
#endif

// Missing only for a reader: a writer has made the directory, and one that
// is not there, or not a directory, stops it.
Found Open_Directory(const std::string& lsDir, bool lbToWrite, int& liDirFd, std::string& lsError) {
    int liFollow;
    Found lFound = Look_At(AT_FDCWD, lsDir.c_str(), lsDir, liFollow, lsError);
    if (lFound == Found::Refused || (lFound == Found::Missing && !lbToWrite)) return lFound;
    liDirFd = open(lsDir.c_str(), kDirectoryAccess | O_DIRECTORY | O_CLOEXEC | liFollow);
    if (liDirFd < 0) {
        if (!lbToWrite && (errno == ENOENT || errno == ENOTDIR)) return Found::Missing;
        lsError = Reason("cannot open", lsDir, errno);
        return Found::Refused;
    }
    struct stat lStat;
    if (fstat(liDirFd, &lStat) != 0) {
        lsError = Reason("cannot open", lsDir, errno);
    } else if (Owned(lStat, lsDir, lsError)) {
        return Found::Yes;
    }
    close(liDirFd);
    return Found::Refused;
}

// Opens a store's file in liDirFd with liFlags, never waiting (a FIFO has
// no other end to wait for, a terminal is not taken for the controlling
// one), and keeps it only when it is a regular file of the user's; then it
// is made blocking again, as the reads and the locked write want it.
// lcWhat starts a refusal's message: "cannot read", "cannot write".
Found Open_Store(int liDirFd, const char* lcName, const std::string& lsPath, int liFlags,
                 const char* lcWhat, int& liFd, std::string& lsError) {
    int liFollow;
    Found lFound = Look_At(liDirFd, lcName, lsPath, liFollow, lsError);
    if (lFound == Found::Refused) return lFound;
    if (lFound == Found::Missing && (liFlags & O_CREAT) == 0) return lFound;
    liFd = openat(liDirFd, lcName, liFlags | liFollow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (liFd < 0) {
        if (errno == ENOENT && (liFlags & O_CREAT) == 0) return Found::Missing;
        lsError = Reason("cannot open", lsPath, errno);
        return Found::Refused;
    }
    struct stat lStat;
    if (fstat(liFd, &lStat) != 0) {
        lsError = Reason(lcWhat, lsPath, errno);
    } else if (S_ISDIR(lStat.st_mode)) {
        lsError = Reason(lcWhat, lsPath, EISDIR);
    } else if (!S_ISREG(lStat.st_mode)) {
        lsError = std::string(lcWhat) + " " + lsPath + ": it is " + Kind_Of(lStat.st_mode) +
                  ", not a regular file";
    } else if (Owned(lStat, lsPath, lsError)) {
        int liNow = fcntl(liFd, F_GETFL);
        if (liNow >= 0 && fcntl(liFd, F_SETFL, liNow & ~O_NONBLOCK) == 0) return Found::Yes;
        lsError = Reason(lcWhat, lsPath, errno);
    }
    close(liFd);
    return Found::Refused;
}

// The state directory, found (and made first, to write), then opened and
// checked as Open_Directory does: Missing only for a reader.
Found Open_State_Directory(bool lbToWrite, std::string& lsDir, int& liDirFd, std::string& lsError) {
    if (!State_Directory(lsDir, lsError)) return Found::Refused;
    if (lbToWrite && !Make_Directories(lsDir, lsError)) return Found::Refused;
    return Open_Directory(lsDir, lbToWrite, liDirFd, lsError);
}

// Under a file size limit (ulimit -f) a write past it raises SIGXFSZ,
// which ends the program where it stands, the terminal raw; ignored for as
// long as a store is written, the write fails with EFBIG instead, which is
// told like any other reason. The disposition found is put back after.
class Xfsz_Ignored {
public:
    Xfsz_Ignored() {
        struct sigaction lIgnore = {};
        lIgnore.sa_handler = SIG_IGN;
        sigemptyset(&lIgnore.sa_mask);
        mbSet = sigaction(SIGXFSZ, &lIgnore, &mOld) == 0;
    }
    ~Xfsz_Ignored() {
        if (mbSet) sigaction(SIGXFSZ, &mOld, nullptr);
    }
    Xfsz_Ignored(const Xfsz_Ignored&) = delete;
    Xfsz_Ignored& operator=(const Xfsz_Ignored&) = delete;

private:
    struct sigaction mOld = {};
    bool mbSet = false;
};

// Writes all of lsBytes, piece after piece; false with the reason in errno
// when a write fails (a write that keeps nothing counts as a full disk).
bool Write_All(int liFd, const std::string& lsBytes) {
    size_t liDone = 0;
    while (liDone < lsBytes.size()) {
        ssize_t n = write(liFd, lsBytes.data() + liDone, lsBytes.size() - liDone);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        liDone += static_cast<size_t>(n);
    }
    return true;
}

int64_t Monotonic_Ms() {
    struct timespec lNow = {};
    clock_gettime(CLOCK_MONOTONIC, &lNow);
    return static_cast<int64_t>(lNow.tv_sec) * 1000 + lNow.tv_nsec / 1000000;
}

// Another program appends in a moment: the lock is asked for again every
// few milliseconds, asleep in between, for this long at most. A program
// that holds it longer is stopped or stuck, and waiting on it would freeze
// the game (Esc, Ctrl+C) with it.
constexpr int64_t kAppendLockWaitMs = 1000;
constexpr long kAppendLockStepMs = 10;

enum class Append_Lock { Held, None_To_Be_Had, Busy };

Append_Lock Lock_For_Append(int liFd) {
    struct flock lLock = {};
    lLock.l_type = F_WRLCK;
    lLock.l_whence = SEEK_SET;
    const int64_t ltGiveUp = Monotonic_Ms() + kAppendLockWaitMs;
    for (;;) {
        if (fcntl(liFd, F_SETLK, &lLock) == 0) return Append_Lock::Held;
        if (errno == EINTR) continue;
        if (errno != EACCES && errno != EAGAIN) return Append_Lock::None_To_Be_Had;
        if (Monotonic_Ms() >= ltGiveUp) return Append_Lock::Busy;
        // A signal that cuts the sleep short only brings the next try on.
        struct timespec lStep = {0, kAppendLockStepMs * 1000000L};
        nanosleep(&lStep, nullptr);
    }
}

bool Posix_Append(void*, const char* lcName, const std::function<std::string(int)>& text,
                  std::string& lsError) {
    std::string lsDir;
    int liDirFd = -1;
    if (Open_State_Directory(true, lsDir, liDirFd, lsError) != Found::Yes) return false;
    std::string lsPath = lsDir + "/" + lcName;
    int liFd = -1;
    Found lFile = Open_Store(liDirFd, lcName, lsPath, O_RDWR | O_APPEND | O_CREAT, "cannot write", liFd,
                             lsError);
    close(liDirFd);
    if (lFile != Found::Yes) return false;
    // Another run appending at the same time may be in the middle of its
    // write, and the end of the file is then half a line for a moment: the
    // look at the last byte and the write happen under a lock on the file
    // (released by close), so that each run sees the others' lines whole.
    // Where locks are not to be had the write goes ahead without; one that
    // another program keeps too long leaves the file as it is.
    Append_Lock lLock = Lock_For_Append(liFd);
    if (lLock == Append_Lock::Busy) {
        close(liFd);
        lsError = "cannot write " + lsPath + ": another program has kept it locked for more than a second";
        return false;
    }
    struct stat lStat;
    bool lbSized = fstat(liFd, &lStat) == 0;
    char lcLast = 0;
    int liLast = -1;
    if (lbSized && lStat.st_size > 0 && pread(liFd, &lcLast, 1, lStat.st_size - 1) == 1) {
        liLast = static_cast<unsigned char>(lcLast);
    }
    std::string lsText = text(liLast);
    // With O_APPEND the kernel puts a write at the end of the file in one
    // piece, so the lines of programs writing at once never interleave. A
    // write cut short (a full disk, a quota, ulimit -f) is followed by one
    // of the rest, which either keeps it or says why it cannot.
    Xfsz_Ignored lNoSignal;
    bool lbWritten = Write_All(liFd, lsText);
    int liErrno = errno;
    // What a write that failed part of the way kept is half a line: under
    // the lock no one has written after it, and the file goes back to what
    // it was. Without the lock another run's line may follow it; it stays,
    // a broken line that the next run's newline sets apart.
    if (!lbWritten && lLock == Append_Lock::Held && lbSized) {
        while (ftruncate(liFd, lStat.st_size) != 0 && errno == EINTR) {
        }
    }
    if (close(liFd) != 0 && lbWritten) {
        lbWritten = false;
        liErrno = errno;
    }
    if (lbWritten) return true;
    lsError = Reason("cannot write", lsPath, liErrno);
    return false;
}

bool Posix_Read(void*, const char* lcName, const std::function<bool(const char*, size_t)>& piece,
                std::string& lsError) {
    std::string lsDir;
    int liDirFd = -1;
    Found lDir = Open_State_Directory(false, lsDir, liDirFd, lsError);
    if (lDir != Found::Yes) return lDir == Found::Missing;
    std::string lsPath = lsDir + "/" + lcName;
    int liFd = -1;
    Found lFile = Open_Store(liDirFd, lcName, lsPath, O_RDONLY, "cannot read", liFd, lsError);
    close(liDirFd);
    if (lFile != Found::Yes) return lFile == Found::Missing;
    char lcBuf[65536];
    for (;;) {
        ssize_t n = read(liFd, lcBuf, sizeof lcBuf);
        if (n > 0) {
            if (!piece(lcBuf, static_cast<size_t>(n))) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            lsError = Reason("cannot read", lsPath, errno);
            close(liFd);
            return false;
        }
        break;
    }
    close(liFd);
    return true;
}

// A directory's entries made or removed are on the disk once the directory
// itself is synced; at best, as a system that cannot sync one still has
// the store right until a power cut.
void Sync_Directory(int liDirFd) {
    int liFd = openat(liDirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (liFd < 0) return;
    fsync(liFd);
    close(liFd);
}

// The new bytes go to a file of their own beside the store, on the disk
// before the rename puts that file in the store's place: the rename is the
// one step, and a crash before it leaves the old store and a stray
// temporary file that the next replace writes over. One name for that
// file is enough: a store that is replaced has one writer, the program that
// holds it (Posix_Hold). The directory was checked as for an append; what
// stood at NAME is replaced, not followed.
bool Posix_Replace(void*, const char* lcName, const std::string& lsBytes, std::string& lsError) {
    std::string lsDir;
    int liDirFd = -1;
    if (Open_State_Directory(true, lsDir, liDirFd, lsError) != Found::Yes) return false;
    std::string lsPath = lsDir + "/" + lcName;
    std::string lsTemp = std::string(lcName) + ".new";
    std::string lsTempPath = lsDir + "/" + lsTemp;
    // O_EXCL with O_NOFOLLOW: a file of our own, never something put there.
    const int liFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int liFd = openat(liDirFd, lsTemp.c_str(), liFlags, 0600);
    if (liFd < 0 && errno == EEXIST && unlinkat(liDirFd, lsTemp.c_str(), 0) == 0) {
        liFd = openat(liDirFd, lsTemp.c_str(), liFlags, 0600);
    }
    if (liFd < 0) {
        lsError = Reason("cannot write", lsTempPath, errno);
        close(liDirFd);
        return false;
    }
    Xfsz_Ignored lNoSignal;
    bool lbOk = Write_All(liFd, lsBytes) && fsync(liFd) == 0;
    int liErrno = errno;
    if (close(liFd) != 0 && lbOk) {
        lbOk = false;
        liErrno = errno;
    }
    if (lbOk && renameat(liDirFd, lsTemp.c_str(), liDirFd, lcName) == 0) {
        Sync_Directory(liDirFd);
        close(liDirFd);
        return true;
    }
    if (lbOk) liErrno = errno;
    unlinkat(liDirFd, lsTemp.c_str(), 0);
    close(liDirFd);
    lsError = Reason("cannot write", lsPath, liErrno);
    return false;
}

bool Posix_Remove(void*, const char* lcName, std::string& lsError) {
    std::string lsDir;
    int liDirFd = -1;
    Found lDir = Open_State_Directory(false, lsDir, liDirFd, lsError);
    if (lDir != Found::Yes) return lDir == Found::Missing;
    std::string lsPath = lsDir + "/" + lcName;
    bool lbGone = unlinkat(liDirFd, lcName, 0) == 0 || errno == ENOENT;
    if (lbGone) {
        Sync_Directory(liDirFd);
    } else {
        lsError = Reason("cannot remove", lsPath, errno);
    }
    close(liDirFd);
    return lbGone;
}

// A store is held by a lock on a file of its own beside it, NAME.lock (the
// store itself is replaced by a rename, which would leave a lock on it
// behind on the old file). The kernel drops the lock when the program ends
// however it ends, so a killed run holds nothing. The descriptors of the
// locks held, by store: the store's user data.
struct Posix_Held {
    std::map<std::string, int> lsFds;
};

// Only a lock that another program has is HOLD_BUSY. A lock file that
// cannot be made or opened, and a lock refused for any other reason
// (ENOLCK: NFS without its lock manager), tell nothing of who else is
// running, so the store is not held: taken for held, a second run would
// take the first one's record for a run cut off, and write over it.
int Posix_Hold(void* user, const char* lcName, std::string& lsError) {
    std::map<std::string, int>& lsHeld = static_cast<Posix_Held*>(user)->lsFds;
    if (lsHeld.count(lcName) != 0) return HOLD_TAKEN;
    std::string lsDir;
    int liDirFd = -1;
    if (Open_State_Directory(true, lsDir, liDirFd, lsError) != Found::Yes) return HOLD_FAILED;
    std::string lsLock = std::string(lcName) + ".lock";
    std::string lsLockPath = lsDir + "/" + lsLock;
    int liFd = -1;
    Found lFile = Open_Store(liDirFd, lsLock.c_str(), lsLockPath, O_RDWR | O_CREAT, "cannot write", liFd, lsError);
    close(liDirFd);
    if (lFile != Found::Yes) return HOLD_FAILED;
    struct flock lLock = {};
    lLock.l_type = F_WRLCK;
    lLock.l_whence = SEEK_SET;
    int liGot;
    do {
        liGot = fcntl(liFd, F_SETLK, &lLock);
    } while (liGot != 0 && errno == EINTR);
    if (liGot != 0) {
        int liErrno = errno;
        close(liFd);
        if (liErrno == EACCES || liErrno == EAGAIN) return HOLD_BUSY;
        lsError = Reason("cannot lock", lsLockPath, liErrno);
        return HOLD_FAILED;
    }
    lsHeld[lcName] = liFd;
    return HOLD_TAKEN;
}

void Posix_Let_Go(void* user, const char* lcName) {
    std::map<std::string, int>& lsHeld = static_cast<Posix_Held*>(user)->lsFds;
    auto it = lsHeld.find(lcName);
    if (it == lsHeld.end()) return;
    close(it->second);
    lsHeld.erase(it);
}

// A FIFO, a device or a socket at the store's name, or a link to one:
// nothing a run wrote (a store is a regular file), and removing it removes
// the name, never what a link leads to. Only looked at, never opened.
bool Posix_Holds_Nothing(void*, const char* lcName) {
    std::string lsDir, lsError;
    int liDirFd = -1;
    if (Open_State_Directory(false, lsDir, liDirFd, lsError) != Found::Yes) return false;
    struct stat lStat;
    bool lbThere = fstatat(liDirFd, lcName, &lStat, AT_SYMLINK_NOFOLLOW) == 0 &&
                   (!S_ISLNK(lStat.st_mode) || fstatat(liDirFd, lcName, &lStat, 0) == 0);
    close(liDirFd);
    return lbThere && (S_ISFIFO(lStat.st_mode) || S_ISCHR(lStat.st_mode) || S_ISBLK(lStat.st_mode) ||
                       S_ISSOCK(lStat.st_mode));
}

// The program's one set of locks.
Posix_Held gsHeld;

const Console_Store kPosixStore = {&gsHeld,      Posix_Read,   Posix_Append, Posix_Location,     Posix_Replace,
                                   Posix_Remove, Posix_Hold,   Posix_Let_Go, Posix_Holds_Nothing};

}  // namespace

const Console_Store& Backend_Store() {
    return kPosixStore;
}
