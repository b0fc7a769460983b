// Stores as files: $XDG_STATE_HOME/rumpo/NAME, or ~/.local/state/rumpo/NAME
// when XDG_STATE_HOME is unset. The XDG base directory rules keep state
// there that should outlast a run but is not worth a backup, such as a
// history; they ignore a relative XDG_STATE_HOME and create what is missing
// of the directory with mode 0700.
#include "console/backend.h"
#include "console/storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

std::string Posix_Location(const char* lcName) {
    std::string lsDir, lsError;
    if (!State_Directory(lsDir, lsError)) return "(no home directory)";
    return lsDir + "/" + lcName;
}

bool Posix_Append(const char* lcName, const std::function<std::string(int)>& text,
                  std::string& lsError) {
    std::string lsDir;
    if (!State_Directory(lsDir, lsError) || !Make_Directories(lsDir, lsError)) return false;
    std::string lsPath = lsDir + "/" + lcName;
    int liFd = open(lsPath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (liFd < 0) {
        lsError = Reason("cannot open", lsPath, errno);
        return false;
    }
    // Another run appending at the same time may be in the middle of its
    // write, and the end of the file is then half a line for a moment: the
    // look at the last byte and the write happen under a lock on the file
    // (released by close), so that each run sees the others' lines whole.
    // Where locks are not to be had the write goes ahead without.
    struct flock lLock = {};
    lLock.l_type = F_WRLCK;
    lLock.l_whence = SEEK_SET;
    while (fcntl(liFd, F_SETLKW, &lLock) != 0 && errno == EINTR) {
    }
    struct stat lStat;
    char lcLast = 0;
    int liLast = -1;
    if (fstat(liFd, &lStat) == 0 && lStat.st_size > 0 &&
        pread(liFd, &lcLast, 1, lStat.st_size - 1) == 1) {
        liLast = static_cast<unsigned char>(lcLast);
    }
    std::string lsText = text(liLast);
    // One write: with O_APPEND the kernel puts it at the end of the file in
    // one piece, so the lines of programs writing at once never interleave.
    ssize_t n;
    do {
        n = write(liFd, lsText.data(), lsText.size());
    } while (n < 0 && errno == EINTR);
    int liErrno = errno;
    bool lbWritten = n == static_cast<ssize_t>(lsText.size());
    if (close(liFd) != 0 && lbWritten) {
        lbWritten = false;
        liErrno = errno;
    }
    if (lbWritten) return true;
    // A short write on a file is a full disk or a quota; the part written
    // is a broken line that the next run's newline sets apart.
    lsError = Reason("cannot write", lsPath, n >= 0 ? ENOSPC : liErrno);
    return false;
}

bool Posix_Read(const char* lcName, const std::function<bool(const char*, size_t)>& piece,
                std::string& lsError) {
    std::string lsDir;
    if (!State_Directory(lsDir, lsError)) return false;
    std::string lsPath = lsDir + "/" + lcName;
    int liFd = open(lsPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (liFd < 0) {
        // Nothing kept yet: no file, or no directory on the way to it.
        if (errno == ENOENT || errno == ENOTDIR) return true;
        lsError = Reason("cannot open", lsPath, errno);
        return false;
    }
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

const Console_Store kPosixStore = {Posix_Read, Posix_Append, Posix_Location};

}  // namespace

const Console_Store& Backend_Store() {
    return kPosixStore;
}
