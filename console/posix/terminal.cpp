// The real terminal behind the console layer (POSIX).
//
// Keys are read raw and without echo from the controlling terminal; the
// game's Shift_JIS text and PC-98 style sequences are translated on their way
// out into what the terminal understands (console/translate.h).
#include "console/backend.h"
#include "console/message.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#if defined(__linux__)
#include <sys/timerfd.h>
#endif
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/platform.h"
#include "console/posix/iconv_codeset.h"
#include "console/session.h"
#include "console/translate.h"

namespace {

// Everything a way out needs is plain data, so that the signal handler may
// use it: the descriptor, the settings found at start and the flag.
int giTtyFd = -1;
struct termios gSavedMode;
struct termios gRawMode;
// Set while the terminal is in the game's mode: only then is there a mode
// to put back. Whether the screen is taken is the session's
// (Session_Screen_Taken).
volatile sig_atomic_t gbStarted = 0;

// A stop and a continue: the shell that took the terminal back meanwhile
// put its own settings on it and drew over the screen. The handler of
// SIGCONT sets the flag and wakes the wait through the pipe; Resume, out of
// the handler, puts the game's mode back and draws its screen again, or
// finds the game continued in the background (bg) and leaves the terminal
// alone until the SIGCONT that comes with fg.
volatile sig_atomic_t gbContinued = 0;
int giContPipe[2] = {-1, -1};
bool gbBackground = false;

void Resume();

Output_Encoding gEncoding = OUTPUT_UTF8;
bool gbEncodingChosen = false;

// Writes everything or reports failure. EAGAIN only happens when someone
// left the descriptor non-blocking; waiting for it to drain sleeps in poll.
bool Write_All(int fd, const char* bytes, size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, bytes, len);
        if (n > 0) {
            bytes += n;
            len -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd p = {fd, POLLOUT, 0};
            if (poll(&p, 1, -1) < 0 && errno != EINTR) return false;
            continue;
        }
        return false;
    }
    return true;
}

bool Set_Mode(const struct termios& mode) {
    if (giTtyFd < 0) return false;
    while (tcsetattr(giTtyFd, TCSANOW, &mode) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Whether the terminal has hung up: a hung-up terminal refuses every
// request with EIO, as a terminal does that belongs to another process
// group, so the error alone cannot tell them apart.
bool Terminal_Hung_Up() {
    struct pollfd p = {giTtyFd, POLLIN, 0};
    return giTtyFd < 0 || (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLNVAL)) != 0);
}

// Ends the program by the default action of sig (async-signal-safe).
void Die_Of(int sig) {
    struct sigaction lDefault;
    std::memset(&lDefault, 0, sizeof lDefault);
    lDefault.sa_handler = SIG_DFL;
    sigemptyset(&lDefault.sa_mask);
    sigaction(sig, &lDefault, nullptr);
    sigset_t lUnblock;
    sigemptyset(&lUnblock);
    sigaddset(&lUnblock, sig);
    sigprocmask(SIG_UNBLOCK, &lUnblock, nullptr);
    raise(sig);
}

// With a saver attached (Session_On_Interrupt), INT, TERM and HUP only
// wake the main loop, which saves, hands the terminal back and dies of the
// signal (Act_On_Interrupt). A second one while the first waits, or a loop
// that never comes round to it, still ends the game here at once.
volatile sig_atomic_t giPendingSignal = 0;

void On_Fatal_Signal(int sig) {
    int liSavedErrno = errno;
    if (Session_Saves_Interrupts() && giPendingSignal == 0 && giContPipe[1] >= 0 &&
        (sig == SIGINT || sig == SIGTERM || sig == SIGHUP)) {
        giPendingSignal = sig;
        if (write(giContPipe[1], "i", 1) < 0) {
            // The pipe is full: a wake is pending already.
        }
        errno = liSavedErrno;
        return;
    }
    if (gbStarted) {
        if (Session_Screen_Taken() && write(STDOUT_FILENO, kSessionRestore, sizeof kSessionRestore - 1) < 0) {
            // Nothing more can be done for the screen; the mode still can.
        }
        tcsetattr(giTtyFd, TCSANOW, &gSavedMode);
    }
    // Die of the same signal, so the shell sees the usual status.
    Die_Of(sig);
    errno = liSavedErrno;
}

// Every signal whose default action ends the process, but for SIGPIPE and
// SIGXFSZ (ignored below) and SIGKILL (which cannot be caught): each hands
// the terminal back before the process dies of it.
const int kFatalSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,  SIGUSR1,
    SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU,   SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// A crash in the middle of the stack (an overflow, say) leaves no stack
// to run the handler on: SIGSEGV and SIGBUS get one of their own.
alignas(16) char gcAltStack[1 << 16];

void Catch(int sig, const struct sigaction& action) {
    // A signal ignored from the start (nohup, a background job of a
    // non-interactive shell) stays ignored.
    struct sigaction lOld;
    if (sigaction(sig, nullptr, &lOld) == 0 && lOld.sa_handler == SIG_IGN) return;
    sigaction(sig, &action, nullptr);
}

void On_Continue(int) {
    int liSavedErrno = errno;
    gbContinued = 1;
    if (giContPipe[1] >= 0 && write(giContPipe[1], "c", 1) < 0) {
        // The pipe is full: a wake is pending already.
    }
    errno = liSavedErrno;
}

// The pipe that wakes the waits for a continue and for an interrupt. A game
// without it would neither draw its screen again after a stop nor save a
// practice run on Ctrl+C, so it does not start (nothing is taken yet).
void Install_Signals() {
    if (giContPipe[0] < 0) {
        if (pipe(giContPipe) != 0) Session_Fail("cannot wait for signals", false);
        for (int fd : giContPipe) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    struct sigaction lContinue;
    std::memset(&lContinue, 0, sizeof lContinue);
    lContinue.sa_handler = On_Continue;
    sigemptyset(&lContinue.sa_mask);
    lContinue.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &lContinue, nullptr);

    stack_t lStack = {};
    lStack.ss_sp = gcAltStack;
    lStack.ss_size = sizeof gcAltStack;
    bool lbAltStack = sigaltstack(&lStack, nullptr) == 0;

    struct sigaction lAction;
    std::memset(&lAction, 0, sizeof lAction);
    lAction.sa_handler = On_Fatal_Signal;
    sigemptyset(&lAction.sa_mask);
    // One restore at a time: another fatal signal waits for this one.
    for (int sig : kFatalSignals) sigaddset(&lAction.sa_mask, sig);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&lAction.sa_mask, sig);
#endif
    // Blocked, SIGTTOU lets the handler restore the settings even when the
    // game has been put in the background (Restore_Mode).
    sigaddset(&lAction.sa_mask, SIGTTOU);
    for (int sig : kFatalSignals) {
        struct sigaction lThis = lAction;
        if (lbAltStack && (sig == SIGSEGV || sig == SIGBUS)) lThis.sa_flags |= SA_ONSTACK;
        Catch(sig, lThis);
    }
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Catch(sig, lAction);
#endif

    struct sigaction lIgnore;
    std::memset(&lIgnore, 0, sizeof lIgnore);
    lIgnore.sa_handler = SIG_IGN;
    sigemptyset(&lIgnore.sa_mask);
    // A closed output and a file size limit show up as EPIPE and EFBIG from
    // write, reported there as a full disk is.
    sigaction(SIGPIPE, &lIgnore, nullptr);
    sigaction(SIGXFSZ, &lIgnore, nullptr);
    // Ctrl+Z is a plain key here; a stop sent from outside would leave a
    // stopped game holding the terminal raw, so it is refused as well.
    sigaction(SIGTSTP, &lIgnore, nullptr);
}

// The terminal hung up. The game learns it from SIGHUP, from a read at the
// end of the input or from a write refused with EIO, whichever comes first
// (the kernel signals only the session leader, a shell passes it on later);
// every way ends as SIGHUP ends it, so the status does not depend on the
// race. With SIGHUP ignored from the start (nohup) it exits with status 1.
[[noreturn]] void Exit_Hung_Up() {
    struct sigaction lOld;
    if (sigaction(SIGHUP, nullptr, &lOld) == 0 && lOld.sa_handler != SIG_IGN) Die_Of(SIGHUP);
    std::exit(1);
}

// The errno of the last fault the session is told of (Fault_Text), for the
// way it ends (Exit_For_Fault).
int giFaultErrno = 0;

std::string Fault_Text() {
    giFaultErrno = errno;
    return std::strerror(giFaultErrno);
}

// A write refused with EIO: the terminal hung up.
[[noreturn]] void Exit_For_Fault() {
    if (giFaultErrno == EIO) Exit_Hung_Up();
    std::exit(1);
}

// The terminal refused a change of its settings: raw input without echo
// cannot be had or left, and a game that went on would run with echo and
// line editing on, or leave them off. A terminal that hung up ends the game
// as a hang-up does; any other refusal (the game's process group was put in
// the background and orphaned, say) is reported. Either way the settings
// found at start go back as far as the terminal lets them.
[[noreturn]] void Exit_Mode_Refused() {
    int liErrno = errno;
    if (Terminal_Hung_Up()) Session_Input_Gone();
    Session_Stop();
    std::fprintf(stderr, "rumpo: the terminal refused a change of its settings: %s\n",
                 std::strerror(liErrno));
    std::exit(1);
}

// In the background nothing is drawn (it would go over the shell); the
// screen is drawn whole again when the game is back in the foreground.
bool Platform_Write(const char* bytes, size_t len) {
    if (gbContinued || gbBackground) {
        Resume();
        if (gbBackground) return true;
    }
    return Write_All(STDOUT_FILENO, bytes, len);
}

int64_t Platform_Calendar_Ms() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t Monotonic_Ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t Platform_Now_Ms() {
    return Monotonic_Ms();
}

#if defined(__linux__)
// poll's own time-out may run late by a thousandth of its length, a
// millisecond or more on the wait for the next second; a timer descriptor
// fires on time, so the redraw of a new second goes out on that second.
int giTimerFd = -2;  // -2: not made yet, -1: not available

// Arms the timer for the end of a wait of timeout_ms, counted from the
// start of the current millisecond of the monotonic clock: callers derive their
// time-outs from Now_Ms, which drops the rest of that millisecond, so the
// wait for a second boundary ends on the boundary. Arming also clears an
// expiry left over from an earlier wait. Relative, not absolute: a clock
// faked by LD_PRELOAD (the tests' libfaketime) scales relative timers but
// takes absolute ones for real time and never fires them.
bool Arm_Timer(int timeout_ms) {
    if (giTimerFd == -2) giTimerFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (giTimerFd < 0) return false;
    struct timespec lNow;
    clock_gettime(CLOCK_MONOTONIC, &lNow);
    int64_t ltLeftNs = static_cast<int64_t>(timeout_ms) * 1000000 - lNow.tv_nsec % 1000000;
    struct itimerspec lWhen = {};
    lWhen.it_value.tv_sec = static_cast<time_t>(ltLeftNs / 1000000000);
    lWhen.it_value.tv_nsec = static_cast<long>(ltLeftNs % 1000000000);
    return timerfd_settime(giTimerFd, 0, &lWhen, nullptr) == 0;
}
#else
constexpr int giTimerFd = -1;
bool Arm_Timer(int) { return false; }
#endif

// An interrupt the handler left to the main loop (On_Fatal_Signal): the
// saver keeps what it must, the terminal goes back, and the game dies of
// the signal, so that the shell sees the usual status.
[[noreturn]] void Act_On_Interrupt() {
    int liSignal = giPendingSignal;
    Session_Interrupted();
    Die_Of(liSignal);
    std::exit(128 + liSignal);
}

// Waits at most timeout_ms (-1: without limit) for the terminal's input
// when lbInput, and handles a continue after a stop meanwhile (Resume).
// Returns the terminal's poll events, 0 when the time ran out, -1 when
// the wait itself failed. In the background the terminal is not watched:
// a read there would stop the game (SIGTTIN), and the keys are the shell's.
int Wait_For(bool lbInput, int timeout_ms) {
    bool lbTimer = timeout_ms > 0 && Arm_Timer(timeout_ms);
    int64_t ltDeadline = Monotonic_Ms() + (timeout_ms > 0 ? timeout_ms : 0);
    for (;;) {
        struct pollfd p[3];
        nfds_t n = 0;
        int liTty = -1, liTimer = -1, liCont = -1;
        if (lbInput && !gbBackground) {
            liTty = static_cast<int>(n);
            p[n++] = {giTtyFd, POLLIN, 0};
        }
        if (lbTimer) {
            liTimer = static_cast<int>(n);
            p[n++] = {giTimerFd, POLLIN, 0};
        }
        if (giContPipe[0] >= 0) {
            liCont = static_cast<int>(n);
            p[n++] = {giContPipe[0], POLLIN, 0};
        }
        int liWait = -1;
        if (timeout_ms >= 0 && !lbTimer) {
            int64_t ltLeft = ltDeadline - Monotonic_Ms();
            liWait = ltLeft > 0 ? static_cast<int>(ltLeft) : 0;
        }
        int r = poll(p, n, liWait);
        if (r < 0) {
            if (errno != EINTR) return -1;
            continue;
        }
        if (liCont >= 0 && p[liCont].revents != 0) {
            char lcDrain[16];
            while (read(giContPipe[0], lcDrain, sizeof lcDrain) > 0) {
            }
            if (giPendingSignal != 0) Act_On_Interrupt();
            if (gbContinued) Resume();
        }
        // Input first: a key that came with the end of the wait is read.
        if (liTty >= 0 && p[liTty].revents != 0) return p[liTty].revents;
        if (r == 0 || (liTimer >= 0 && p[liTimer].revents != 0)) return 0;
    }
}

// Sleeps timeout_ms without reading: the keyboard has no room for input.
void Sleep_Ms(int timeout_ms) {
    if (timeout_ms > 0) Wait_For(false, timeout_ms);
}

// Waits for the terminal and reads raw bytes; 0 when the time ran out, -1
// when the terminal is gone.
long Read_Tty(unsigned char* buf, size_t cap, int timeout_ms) {
    if (giTtyFd < 0) return -1;
    for (;;) {
        int liEvents = Wait_For(true, timeout_ms);
        if (liEvents <= 0) return liEvents;
        // A hang-up may come with the last bytes still readable: take them,
        // the next read sees the end.
        if ((liEvents & POLLIN) == 0) return -1;
        ssize_t n = read(giTtyFd, buf, cap);
        if (n > 0) return static_cast<long>(n);
        if (n < 0 && errno == EINTR) continue;
        return -1;  // end of file, EIO from a hung-up terminal, anything else
    }
}

// A terminal sends bytes only; the key decoder makes keys of them.
long Platform_Read(Console_Unit* units, size_t cap, int timeout_ms) {
    if (cap == 0) {
        Sleep_Ms(timeout_ms);
        return 0;
    }
    unsigned char lcBytes[512];
    if (cap > sizeof lcBytes) cap = sizeof lcBytes;
    long n = Read_Tty(lcBytes, cap, timeout_ms);
    for (long i = 0; i < n; ++i) units[i] = Unit_Byte(lcBytes[i]);
    return n;
}

// ISIG: the terminal's interrupt character raises SIGINT, or comes as a
// byte.
// In the background the change waits for Resume: setting it there would
// stop the game (SIGTTOU).
void Platform_Ctrl_C_Is_Key(bool lbKey) {
    if (lbKey) {
        gRawMode.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    } else {
        gRawMode.c_lflag |= ISIG;
    }
    if (gbBackground) return;
    if (!Set_Mode(gRawMode)) Exit_Mode_Refused();
}

void Resume() {
    gbContinued = 0;
    if (!gbStarted || giTtyFd < 0) return;
    if (tcgetpgrp(giTtyFd) != getpgrp()) {
        gbBackground = true;
        return;
    }
    gbBackground = false;
    if (!Set_Mode(gRawMode)) Exit_Mode_Refused();
    if (!Session_Repaint()) Session_Fail("cannot write to the terminal", true);
}

// The locale's codeset, read without leaving the program in that locale.
std::string Locale_Codeset() {
    std::string lsPrevious;
    if (const char* p = std::setlocale(LC_CTYPE, nullptr)) lsPrevious = p;
    std::string lsCodeset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) lsCodeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, lsPrevious.empty() ? "C" : lsPrevious.c_str());
    return lsCodeset;
}

// Whether the codeset has the kana: one without them (ISO-8859-1, say)
// would show every Japanese character as '?'. The hiragana of the kana
// table and its signs stand for the game's texts, each through the encoder
// the translator is to use.
bool Codeset_Has_Kana(const Codeset_Encoder& encoder) {
    static const char kKana[] =
        u8"あいうえおぁぃぅぇぉかきくけこさしすせそたちつてとっなにぬねのはひふへほ"
        u8"まみむめもやゆよゃゅょらりるれろわをんー゛゜";
    for (size_t i = 0; i + 1 < sizeof kKana;) {
        unsigned char lcLead = static_cast<unsigned char>(kKana[i]);
        size_t liLen = lcLead < 0x80 ? 1 : lcLead < 0xE0 ? 2 : lcLead < 0xF0 ? 3 : 4;
        char lcOut[16];
        if (encoder.Encode(encoder.context, kKana + i, liLen, lcOut, sizeof lcOut) == 0) return false;
        i += liLen;
    }
    return true;
}

// The encoding the locale asks for, and its encoder; once a run.
const Codeset_Encoder* Choose_Encoding() {
    static Codeset_Encoder lEncoder = {nullptr, nullptr};
    if (gbEncodingChosen) return &lEncoder;
    gbEncodingChosen = true;
    std::string lsCodeset = Locale_Codeset();
    gEncoding = Encoding_For_Codeset(lsCodeset.c_str());
    if (gEncoding == OUTPUT_CODESET && !Iconv_Codeset_Open(lsCodeset.c_str(), &lEncoder)) {
        std::fprintf(stderr, "rumpo: iconv cannot convert to %s, writing UTF-8\n",
                     lsCodeset.c_str());
        gEncoding = OUTPUT_UTF8;
    }
    if (gEncoding == OUTPUT_CODESET && !Codeset_Has_Kana(lEncoder)) {
        std::fprintf(stderr,
                     "rumpo: the locale's codeset %s cannot show Japanese text\n"
                     "rumpo: run it in a UTF-8 locale, for example: LC_ALL=C.UTF-8 rumpo\n",
                     lsCodeset.c_str());
        std::exit(1);
    }
    return &lEncoder;
}

cc_t Disabled_Char() {
#ifdef _POSIX_VDISABLE
    return static_cast<cc_t>(_POSIX_VDISABLE);
#else
    long v = fpathconf(giTtyFd, _PC_VDISABLE);
    return static_cast<cc_t>(v < 0 ? 0 : v);
#endif
}

// SIGWINCH while the game waits for a larger window: the handler only
// wakes the wait (a byte into a pipe, so that a change that comes between
// the size check and the wait is not lost).
int giWinchPipe[2] = {-1, -1};

void On_Window_Change(int) {
    int liSavedErrno = errno;
    char lcByte = 0;
    if (write(giWinchPipe[1], &lcByte, 1) < 0) {
        // The pipe is full: a wake is pending already.
    }
    errno = liSavedErrno;
}

// The window's size, or false when the terminal does not tell (a serial
// line, a pseudo-terminal nobody sized): such a window is taken as it is.
bool Window_Size(int& columns, int& rows) {
    struct winsize lSize;
    if (ioctl(giTtyFd, TIOCGWINSZ, &lSize) != 0 || lSize.ws_col == 0 || lSize.ws_row == 0) {
        return false;
    }
    columns = lSize.ws_col;
    rows = lSize.ws_row;
    return true;
}

// A window too small for the game: SIGWINCH is watched while the session
// waits for a larger one. Without a way to wait for the change the game
// would go on in a window too small for its screens: it ends, and says
// why, instead.
struct sigaction gOldWinch;

void Watch_Window(bool lbOn) {
    if (!lbOn) {
        sigaction(SIGWINCH, &gOldWinch, nullptr);
        for (int& fd : giWinchPipe) {
            close(fd);
            fd = -1;
        }
        return;
    }
    if (pipe(giWinchPipe) != 0) Session_Fail("cannot wait for the window to change", false);
    for (int fd : giWinchPipe) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction lAction;
    std::memset(&lAction, 0, sizeof lAction);
    lAction.sa_handler = On_Window_Change;
    sigemptyset(&lAction.sa_mask);
    lAction.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &lAction, &gOldWinch);
}

// Sleeps until the window changes. Keys typed meanwhile are dropped; Ctrl+C
// interrupts (ISIG is on), and a terminal that goes away ends it as a
// hang-up. With a saver attached an interrupt only wakes the wait, as it
// wakes every other (Act_On_Interrupt), and a continue after a stop takes
// the game's mode back here too, the message then written again.
int Wait_For_Change() {
    struct pollfd p[3] = {{giTtyFd, POLLIN, 0}, {giWinchPipe[0], POLLIN, 0}, {giContPipe[0], POLLIN, 0}};
    if (poll(p, 3, -1) < 0) return errno == EINTR ? 0 : -1;
    int liRedraw = 0;
    if (p[2].revents != 0) {
        char lcDrain[16];
        while (read(giContPipe[0], lcDrain, sizeof lcDrain) > 0) {
        }
        if (giPendingSignal != 0) Act_On_Interrupt();
        if (gbContinued) {
            Resume();
            liRedraw = 1;
        }
    }
    if (p[1].revents != 0) {
        char lcDrain[64];
        while (read(giWinchPipe[0], lcDrain, sizeof lcDrain) > 0) {
        }
    }
    if (p[0].revents != 0) {
        unsigned char lcKeys[256];
        if (Read_Tty(lcKeys, sizeof lcKeys, 0) < 0) Session_Input_Gone();
    }
    return liRedraw;
}

// Raw input without echo from the settings found: Enter arrives as CR,
// bytes arrive one by one and unchanged, no flow control, no line editing.
void Make_Raw_Mode() {
    gRawMode = gSavedMode;
    gRawMode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    gRawMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    // Ctrl+C still interrupts while the game polls; only a blocked key read
    // takes it as a key (Ctrl_C_Is_Key).
    gRawMode.c_lflag |= ISIG;
    // The translator writes CR LF itself.
    gRawMode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    gRawMode.c_cc[VMIN] = 1;
    gRawMode.c_cc[VTIME] = 0;
    // Ctrl+Z and Ctrl+\ become plain keys: a stopped or core-dumped game
    // would leave the terminal raw behind it.
    cc_t lcOff = Disabled_Char();
    gRawMode.c_cc[VSUSP] = lcOff;
    gRawMode.c_cc[VQUIT] = lcOff;
#ifdef VDSUSP
    gRawMode.c_cc[VDSUSP] = lcOff;
#endif
}

// Puts the settings found at start back. From a game that was put in the
// background, the terminal would answer with SIGTTOU (stopping it with the
// terminal raw) or, for an orphaned process group, refuse; with SIGTTOU
// blocked it takes them. Input typed ahead is dropped only when it is the
// game's: in the foreground.
void Restore_Mode() {
    sigset_t lTtou;
    sigset_t lOld;
    sigemptyset(&lTtou);
    sigaddset(&lTtou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &lTtou, &lOld);
    if (tcgetpgrp(giTtyFd) == getpgrp()) tcflush(giTtyFd, TCIFLUSH);
    Set_Mode(gSavedMode);
    sigprocmask(SIG_SETMASK, &lOld, nullptr);
}


// The terminal the keys come from, and the check that the screens reach one.
void Open_Terminal() {
    // A terminal that cannot place the cursor would show the screens as one
    // scrolling heap of text. Unset, TERM says nothing: such a terminal
    // is taken to be one that can.
    const char* lcTerm = std::getenv("TERM");
    if (lcTerm != nullptr && std::strcmp(lcTerm, "dumb") == 0) {
        std::fprintf(stderr,
                     "rumpo: TERM=dumb: this terminal cannot place the cursor, and the game draws its\n"
                     "rumpo: screens by placing it; run it in a terminal that can (an xterm, say)\n");
        std::exit(1);
    }
    giTtyFd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (giTtyFd < 0 || tcgetattr(giTtyFd, &gSavedMode) != 0) {
        std::fprintf(stderr, "rumpo: no terminal to read keys from: /dev/tty: %s\n",
                     std::strerror(errno));
        std::exit(1);
    }
    // Keys come from /dev/tty, the screens go to standard output: redirected
    // (rumpo > file), the game would run blind.
    if (!isatty(STDOUT_FILENO)) {
        std::fprintf(stderr,
                     "rumpo: standard output is not a terminal: the game draws its screens there\n");
        std::exit(1);
    }
}

// The terminal, its encoding, and raw input; from here on every way out
// restores (the signals first).
void Open(Output_Encoding& encoding, const Codeset_Encoder*& encoder) {
    Open_Terminal();
    encoder = Choose_Encoding();
    encoding = gEncoding;
    Make_Raw_Mode();
    Install_Signals();
    gbStarted = 1;
    if (!Set_Mode(gRawMode)) Exit_Mode_Refused();
}

// Keys typed ahead and late replies belong to the game, not to the shell
// that reads this terminal next (Restore_Mode).
void Close() {
    if (!gbStarted) return;
    Restore_Mode();
    // Only now: a signal arriving while this runs must still restore.
    gbStarted = 0;
    close(giTtyFd);
    giTtyFd = -1;
}

const Console_Backend kTerminalBackend = {
    "posix",
    Platform_Write,
    Platform_Read,
    Platform_Now_Ms,
    Platform_Calendar_Ms,
    Platform_Ctrl_C_Is_Key,
    nullptr,
    false,  // in raw input before the probe goes out
    Window_Size,
    "terminal",
    Watch_Window,
    Wait_For_Change,
    Open,
    nullptr,
    true,
    // The probe's reply comes on /dev/tty, apart from the output that
    // failed.
    Console_Backend::DRAIN_ALWAYS,
    Close,
    Fault_Text,
    Exit_For_Fault,
    Exit_Hung_Up,
    "cannot write to the terminal",
    Backend_Store,
    // The locale's codeset is the terminal's: stdio and the C library's
    // conversion are right for messages.
    nullptr,
};

}  // namespace

const Console_Backend& Build_Backend() {
    return kTerminalBackend;
}
