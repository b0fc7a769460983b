/*
 * Runs a program under test either on a pseudo-terminal, with its output fed to an emulated
 * screen, or with plain pipes and no terminal at all. Both ways build argv and the environment
 * before forking, and then wait in poll on the output and, where the kernel offers one, a pidfd.
 * In a terminal session, the waiting calls go through one poll step that reads, answers terminal
 * reports and reaps. Reaping saves the final terminal settings and closes the parent's slave
 * descriptor, which lets the master reach end of output. Temporary paths and clock-faking
 * environments for such runs complete the set.
 */
#include "tests/pty_harness.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>

extern char** environ;

namespace pty {
namespace {

using Clock = std::chrono::steady_clock;

// The end point is fixed at construction, so a loop that asks again after each wake-up spends one
// shared budget instead of restarting its timeout. The steady clock keeps changes of the wall
// clock out of it.
struct Deadline {
    Clock::time_point end;
    explicit Deadline(int timeout_ms) : end(Clock::now() + std::chrono::milliseconds(timeout_ms)) {}
    // Milliseconds left, rounded up so that a poll never wakes just short of
    // the end and then has to poll again for zero.
    int Left() const {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count();
        if (left <= 0) return 0;
        // 1 microsecond left gives 1 and 2500 give 3; 0 is returned only once the time is really
        // up.
        return static_cast<int>((left + 999) / 1000);
    }
};

// errno is read here, so call this right after the failing call, before any cleanup that could
// overwrite it.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The environment for the child: ours, then the defaults, then the run's own
// changes.
std::vector<std::string> Build_Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    // "NAME=value" replaces all entries of that name, while a bare "NAME" only removes them.
    auto apply = [&env](const std::string& change) {
        std::string name = change.substr(0, change.find('='));
        for (auto it = env.begin(); it != env.end();) {
            // Comparing one character past the name, with the "=", keeps TERM from also matching
            // an entry such as TERMINFO=/x.
            if (it->compare(0, name.size() + 1, name + "=") == 0)
                it = env.erase(it);
            else
                ++it;
        }
        if (change.find('=') != std::string::npos) env.push_back(change);
    };
    for (const auto& c : Default_Environment()) apply(c);
    for (const auto& c : changes) apply(c);
    return env;
}

// The result borrows the strings' buffers, so the vector must outlive it and stay unmodified. The
// closing null pointer is the end mark execve needs. Callers build these arrays before fork
// because allocating in the child is not async-signal-safe.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Between fork and exec: only async-signal-safe calls. Gives the child the
// signal dispositions of a fresh login rather than whatever the test runner
// set up, so that Ctrl+C and SIGTERM act on it as in real life.
void Reset_Signals() {
    for (int sig = 1; sig < NSIG; ++sig) {
        // The kernel does not let these two be changed.
        if (sig == SIGKILL || sig == SIGSTOP) continue;
        signal(sig, SIG_DFL);
    }
    // The blocked-signal mask survives exec, as ignored signals do, so it has to be emptied
    // explicitly.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// No PATH search takes place: argv[0] must be a usable path. Code after execve runs only if it
// failed, and the message goes to descriptor 2, so it shows up on the session's screen or in the
// detached run's error text.
[[noreturn]] void Exec_Or_Die(char* const* argv, char* const* envp) {
    execve(argv[0], argv, envp);
    const char* msg = "pty harness: cannot execute ";
    ssize_t ignored = write(2, msg, std::strlen(msg));
    ignored = write(2, argv[0], std::strlen(argv[0]));
    ignored = write(2, "\r\n", 2);
    (void)ignored;
    // _exit skips the atexit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed a second time.
    _exit(127);
}

// A pidfd becomes readable when the process ends, so poll can wait for output and exit together.
// On -1 the callers fall back to short, repeated waits.
int Open_Pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
#else
    (void)pid;
    return -1;
#endif
}

// A status that is neither an exit nor a signal leaves only ended set, which Describe reports as
// unknown.
Exit_Status From_Wait_Status(int st) {
    Exit_Status s;
    s.ended = true;
    if (WIFEXITED(st)) {
        s.exited = true;
        s.code = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
        s.signaled = true;
        s.signal = WTERMSIG(st);
    }
    return s;
}

// Without a pidfd the end of the child can only be noticed by looking
// again; this is how often (still sleeping in the kernel in between).
constexpr int kReapCheckMs = 20;

}  // namespace

const std::vector<std::string>& Default_Environment() {
    // The entries without "=" are removals. LC_ALL and the LC_ names listed here would override
    // LANG, so they must go for C.UTF-8 to take effect in those categories.
    static const std::vector<std::string> env = {
        // NO_COLOR unset: a developer's or CI's own setting must not change
        // what the tests see.
        "TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "NO_COLOR",
    };
    return env;
}

std::string Exit_Status::Describe() const {
    if (!ended) return "still running";
    if (exited) return "exit " + std::to_string(code);
    if (signaled) return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "ended (unknown status)";
}

Terminal_Modes Terminal_Modes::From(const struct termios& t) {
    Terminal_Modes m;
    m.iflag = t.c_iflag;
    m.oflag = t.c_oflag;
    m.cflag = t.c_cflag;
    m.lflag = t.c_lflag;
    std::memcpy(m.cc, t.c_cc, sizeof m.cc);
    m.ispeed = cfgetispeed(&t);
    m.ospeed = cfgetospeed(&t);
    return m;
}

bool Terminal_Modes::operator==(const Terminal_Modes& o) const {
    return iflag == o.iflag && oflag == o.oflag && cflag == o.cflag && lflag == o.lflag &&
           std::memcmp(cc, o.cc, sizeof cc) == 0 && ispeed == o.ispeed && ospeed == o.ospeed;
}

// The four flag words and then the control characters come out in hex, separated by colons. The
// speeds are printed as the stored speed_t codes, which need not equal the baud rate.
std::string Terminal_Modes::Describe() const {
    char buf[32];
    std::string s;
    for (tcflag_t f : {iflag, oflag, cflag, lflag}) {
        std::snprintf(buf, sizeof buf, "%x:", static_cast<unsigned>(f));
        s += buf;
    }
    for (int i = 0; i < NCCS; ++i) {
        std::snprintf(buf, sizeof buf, "%x:", static_cast<unsigned>(cc[i]));
        s += buf;
    }
    std::snprintf(buf, sizeof buf, "ispeed=%u:ospeed=%u", static_cast<unsigned>(ispeed),
                  static_cast<unsigned>(ospeed));
    return s + buf;
}

// This is the signature GoogleTest looks for when it prints a value in a failed comparison.
void PrintTo(const Terminal_Modes& m, std::ostream* os) { *os << m.Describe(); }

// ---------------------------------------------------------------------------

Pty_Session::Pty_Session(const Run_Options& options)
    : answer_reports_(options.answer_reports), screen_(options.columns, options.rows) {
    if (options.args.empty()) throw std::runtime_error("Pty_Session: no program given");

    // The size is set when the pair is created, so the program finds the same dimensions as
    // screen_ from its first query.
    struct winsize ws = {};
    ws.ws_row = static_cast<unsigned short>(options.rows);
    ws.ws_col = static_cast<unsigned short>(options.columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) < 0) Fail("openpty");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Read_Available reads until the master has nothing more, and Type writes until it is full; on
    // a blocking descriptor both would hang there.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    struct termios t;
    // Taken before the fork, so these are the settings from before the program could touch them.
    if (tcgetattr(slave_, &t) < 0) Fail("tcgetattr");
    before_ = Terminal_Modes::From(t);
    before_termios_ = t;

    std::vector<std::string> args = options.args;
    std::vector<std::string> env = Build_Environment(options.env);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    pid_ = fork();
    if (pid_ < 0) Fail("fork");
    if (pid_ == 0) {
        // The order matters: only a session leader without a controlling terminal can acquire one,
        // so setsid has to come before TIOCSCTTY. As session leader the child also heads a process
        // group numbered pid_, which the destructor relies on.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        // The terminal is already on 0 to 2, so the original slave descriptor and whatever else
        // was inherited can go.
        closefrom(3);
        Reset_Signals();
        Exec_Or_Die(argv.data(), envp.data());
    }
    // The parent keeps slave_ open while the child lives. That allows its settings to be read at
    // any time and holds back the master's end of output until After_Reap closes it.
    pidfd_ = Open_Pidfd(pid_);
}

Pty_Session::~Pty_Session() {
    // Once reaped, the pid may belong to another process, so it must not be signalled any more.
    if (pid_ > 0 && !reaped_) {
        // The child leads its own session and process group: take anything
        // it started along with it.
        kill(-pid_, SIGKILL);
        // If the child has not reached setsid yet, no group of that number exists and the group
        // kill fails; this one still hits it.
        kill(pid_, SIGKILL);
        int st;
        while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
    }
    if (pidfd_ >= 0) close(pidfd_);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

// Takes all output available now without waiting, and returns whether there was any. Each chunk
// goes to the raw record and the screen alike, and the screen's answers are collected straight
// after.
bool Pty_Session::Read_Available() {
    bool any = false;
    char buf[4096];
    while (master_ >= 0 && !master_eof_) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
            any = true;
            raw_.append(buf, static_cast<size_t>(n));
            screen_.Feed(buf, static_cast<size_t>(n));
            Keep_Replies();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // 0 or EIO: every slave descriptor is closed and all output is in.
        master_eof_ = true;
    }
    Write_Pending_Replies();
    return any;
}

// replies_ keeps the full record in any case; only with answer_reports_ are the replies also
// queued for the program.
void Pty_Session::Keep_Replies() {
    std::string replies = screen_.Take_Replies();
    replies_ += replies;
    if (answer_reports_) pending_replies_ += replies;
}

void Pty_Session::Write_Pending_Replies() {
    while (!pending_replies_.empty() && master_ >= 0 && !master_eof_) {
        ssize_t n = write(master_, pending_replies_.data(), pending_replies_.size());
        if (n > 0) {
            // A short write drops just what was accepted: 4 of 10 bytes leaves 6 for the next
            // turn. If the terminal is full, the rest stays queued and Poll_Once asks for POLLOUT.
            pending_replies_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        pending_replies_.clear();  // the terminal is gone; nobody to answer
    }
}

// One waiting step: sleeps until output, room to write, the child's end or the timeout, then reads
// and tries to reap. It may return early with nothing changed, so callers loop and check their own
// condition and deadline.
void Pty_Session::Poll_Once(int timeout_ms, bool want_write) {
    struct pollfd fds[2];
    nfds_t n = 0;
    if (master_ >= 0 && !master_eof_) {
        short events = POLLIN;
        if (want_write || !pending_replies_.empty()) events |= POLLOUT;
        fds[n++] = {master_, events, 0};
    }
    bool watch_child = !reaped_ && pid_ > 0;
    if (watch_child && pidfd_ >= 0) fds[n++] = {pidfd_, POLLIN, 0};
    // With no pidfd to wake the poll, a 500 ms wait is cut to 20 ms so that Try_Reap runs again
    // soon.
    if (watch_child && pidfd_ < 0 && timeout_ms > kReapCheckMs) timeout_ms = kReapCheckMs;
    if (n == 0 && !watch_child) return;  // nothing left that could happen
    // With no descriptors poll is a plain sleep. An interrupting signal counts as an ordinary
    // wake-up.
    if (poll(n ? fds : nullptr, n, timeout_ms) < 0 && errno != EINTR) Fail("poll");
    Read_Available();
    Try_Reap();
}

// Never blocks, and returns true only on the one call that collects the child. From then on
// status_ is final and pid_ is no longer signalled.
bool Pty_Session::Try_Reap() {
    if (reaped_ || pid_ <= 0) return false;
    int st;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r != pid_) return false;
    status_ = From_Wait_Status(st);
    reaped_ = true;
    After_Reap();
    return true;
}

void Pty_Session::After_Reap() {
    if (pidfd_ >= 0) {
        close(pidfd_);
        pidfd_ = -1;
    }
    // Keep the settings the program left behind, then let go of the slave:
    // once no slave descriptor is open the master reports the end of the
    // output (after the last byte), so its last output can be waited for
    // exactly instead of guessing with a quiet period.
    if (slave_ >= 0) {
        struct termios t;
        // Has to come before the close; Settings_Now answers from this copy afterwards.
        if (tcgetattr(slave_, &t) == 0) left_behind_ = Terminal_Modes::From(t);
        close(slave_);
        slave_ = -1;
    }
}

// The time limit matters when a process the program started still holds the slave: the master then
// reports no end although the program itself is gone.
void Pty_Session::Drain_After_Exit(int timeout_ms) {
    Deadline d(timeout_ms);
    while (!master_eof_ && master_ >= 0) {
        int left = d.Left();
        if (left == 0) break;
        Poll_Once(left, false);
    }
}

void Pty_Session::Pump() {
    Read_Available();
    Try_Reap();
}

// False means the terminal ended, a write failed or time ran out; part of the bytes may have been
// delivered by then. The deadline is consulted only when the terminal takes no more input.
bool Pty_Session::Type(const std::string& bytes, int timeout_ms) {
    Deadline d(timeout_ms);
    size_t done = 0;
    while (done < bytes.size()) {
        if (master_ < 0 || master_eof_) return false;
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        int left = d.Left();
        if (left == 0) return false;
        // This also reads output while waiting for room. A program blocked on writing its own
        // output could otherwise never get round to reading its input, and both sides would stall.
        Poll_Once(left, true);
    }
    Pump();
    return true;
}

void Pty_Session::Resize(int columns, int rows) {
    // The screen changes first because the ioctl sends SIGWINCH to the foreground process group,
    // and what the program draws in response must meet the new size.
    screen_.Resize(columns, rows);
    if (master_ >= 0) {
        struct winsize ws = {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
}

// Closing the master hangs up the terminal, as when a terminal window is closed. Pending output is
// read first because it is lost with the descriptor.
void Pty_Session::Close_Master() {
    if (master_ >= 0) {
        Read_Available();
        close(master_);
        master_ = -1;
    }
    // Set by hand, as no read will report it now; the waiting loops use it to see that no more
    // output can come.
    master_eof_ = true;
    pending_replies_.clear();
}

bool Pty_Session::Wait_For(const std::function<bool()>& pred, int timeout_ms) {
    Deadline d(timeout_ms);
    Pump();
    if (pred()) return true;
    for (;;) {
        // With the program reaped and its output ended nothing can change any more, so there is no
        // point in sitting out the timeout.
        if (reaped_ && master_eof_) return pred();
        int left = d.Left();
        if (left == 0) return pred();
        Poll_Once(left, false);
        if (pred()) return true;
    }
}

bool Pty_Session::Wait_For_Text(const std::string& text, int timeout_ms) {
    return Wait_For([&] { return Find_Text(text).has_value(); }, timeout_ms);
}

// On timeout the returned status still has ended false and the program keeps running. After an
// exit, the final output is read as well before returning.
Exit_Status Pty_Session::Wait_Exit(int timeout_ms) {
    Deadline d(timeout_ms);
    Pump();
    while (!reaped_) {
        int left = d.Left();
        if (left == 0) return status_;
        Poll_Once(left, false);
    }
    // Uses what is left of the same budget: an exit after 300 of 1000 ms leaves up to 700 for the
    // output.
    Drain_After_Exit(d.Left());
    return status_;
}

bool Pty_Session::Alive() {
    Try_Reap();
    return !reaped_;
}

// Signals only the program itself, not its process group as the destructor does.
void Pty_Session::Kill(int sig) {
    if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

Terminal_Modes Pty_Session::Settings_Now() const {
    // After the reap slave_ is closed, so the saved copy is the only source. If neither is
    // available, default-constructed modes are returned.
    if (left_behind_) return *left_behind_;
    struct termios t;
    if (slave_ >= 0 && tcgetattr(slave_, &t) == 0) return Terminal_Modes::From(t);
    return Terminal_Modes();
}

void Pty_Session::Put_Back_Settings() {
    // Works only until the child is reaped, as After_Reap closes slave_.
    if (slave_ >= 0) tcsetattr(slave_, TCSANOW, &before_termios_);
}

void Pty_Session::Draw(const std::string& bytes) {
    // Goes straight to the emulated screen: the program does not see these bytes, and they do not
    // count in raw_.
    screen_.Feed(bytes.data(), bytes.size());
}

// --- the rendered screen ---------------------------------------------------

std::string Pty_Session::Screen_Dump() const {
    return screen_.Dump(", program " + (reaped_ ? status_.Describe() : std::string("running")) + ", " +
                        std::to_string(raw_.size()) + " bytes read");
}

// ---------------------------------------------------------------------------

Detached_Result Run_Detached(const Run_Options& options, int timeout_ms) {
    if (options.args.empty()) throw std::runtime_error("Run_Detached: no program given");
    std::vector<std::string> args = options.args;
    std::vector<std::string> env = Build_Environment(options.env);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) < 0 || pipe2(err, O_CLOEXEC) < 0) Fail("pipe");
    int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null_fd < 0) Fail("open /dev/null");
    // With a file for stdout the pipe is made all the same: nothing writes
    // into it, so it reads as ended at once and the reading below needs no
    // case of its own.
    int out_fd = out[1];
    if (!options.stdout_path.empty()) {
        // Without O_CREAT or O_TRUNC the file must already exist, and its old content is not cut
        // off.
        out_fd = open(options.stdout_path.c_str(), O_WRONLY | O_CLOEXEC);
        if (out_fd < 0) Fail("open " + options.stdout_path);
    }

    pid_t pid = fork();
    if (pid < 0) Fail("fork");
    if (pid == 0) {
        // A new session has no controlling terminal until it opens one
        // without O_NOCTTY; nothing here is a terminal.
        setsid();
        dup2(null_fd, 0);
        dup2(out_fd, 1);
        dup2(err[1], 2);
        closefrom(3);
        Reset_Signals();
        Exec_Or_Die(argv.data(), envp.data());
    }
    close(null_fd);
    if (out_fd != out[1]) close(out_fd);
    // The parent has to give up its write ends, or the reads below would never see the end of
    // either pipe.
    close(out[1]);
    close(err[1]);
    int pidfd = Open_Pidfd(pid);

    Detached_Result result;
    // Index 0 is stdout and 1 is stderr, matching sinks; -1 marks a pipe that has ended.
    int fds_open[2] = {out[0], err[0]};
    std::string* sinks[2] = {&result.out, &result.err};
    bool reaped = false;
    Deadline d(timeout_ms);
    // Runs until the child is reaped and both pipes have ended, since output can still be unread
    // after the exit. A descendant that keeps a pipe open holds the loop until the deadline.
    while (!reaped || fds_open[0] >= 0 || fds_open[1] >= 0) {
        int left = d.Left();
        if (left == 0) break;
        struct pollfd fds[3];
        // Maps poll slots back to pipes. Once stdout has ended, stderr moves to slot 0 and
        // which[0] is 1; -1 stands for the pidfd, which is not read.
        int which[3];
        nfds_t n = 0;
        for (int i = 0; i < 2; ++i)
            if (fds_open[i] >= 0) {
                which[n] = i;
                fds[n++] = {fds_open[i], POLLIN, 0};
            }
        if (!reaped && pidfd >= 0) {
            which[n] = -1;
            fds[n++] = {pidfd, POLLIN, 0};
        }
        if (!reaped && pidfd < 0 && left > kReapCheckMs) left = kReapCheckMs;
        if (poll(fds, n, left) < 0 && errno != EINTR) Fail("poll");
        for (nfds_t i = 0; i < n; ++i) {
            // A pipe whose writers are all gone can report POLLHUP without POLLIN; the read then
            // returns 0 and closes it.
            if (which[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t r = read(fds[i].fd, buf, sizeof buf);
            if (r > 0) {
                sinks[which[i]]->append(buf, static_cast<size_t>(r));
            } else if (r == 0 || errno != EINTR) {
                close(fds_open[which[i]]);
                fds_open[which[i]] = -1;
            }
        }
        int st;
        if (!reaped && waitpid(pid, &st, WNOHANG) == pid) {
            reaped = true;
            result.status = From_Wait_Status(st);
        }
    }
    // A child that was reaped in time keeps its real status even if a pipe was still open at the
    // deadline. The output collected so far is returned either way.
    if (!reaped) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        int st;
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
        result.status = Exit_Status();  // ended stays false: it had to be killed
    }
    for (int fd : fds_open)
        if (fd >= 0) close(fd);
    if (pidfd >= 0) close(pidfd);
    return result;
}

namespace {

// "/tmp/PREFIX-XXXXXX", writable and NUL-terminated, for mkstemp and mkdtemp
// to fill in.
std::vector<char> Temp_Template(const char* prefix) {
    // mkstemp and mkdtemp require the name to end in six X characters, which they overwrite in
    // place; hence the writable buffer.
    std::string lsTemplate = std::string("/tmp/") + prefix + "-XXXXXX";
    std::vector<char> lcPath(lsTemplate.begin(), lsTemplate.end());
    lcPath.push_back('\0');
    return lcPath;
}

}  // namespace

Temp_File::Temp_File(const char* prefix) {
    std::vector<char> lcPath = Temp_Template(prefix);
    int fd = mkstemp(lcPath.data());
    if (fd >= 0) close(fd);
    path_ = lcPath.data();
}

Temp_File::~Temp_File() {
    unlink(path_.c_str());
}

// Reads the file anew on each call; one that cannot be opened gives an empty string.
std::string Temp_File::Text() const {
    std::ifstream in(path_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Temp_Dir::Temp_Dir(const char* prefix) {
    std::vector<char> lcPath = Temp_Template(prefix);
    if (mkdtemp(lcPath.data()) == nullptr) Fail(std::string("mkdtemp /tmp/") + prefix + "-...");
    path_ = lcPath.data();
}

Temp_Dir::~Temp_Dir() {
    // Whatever cannot be removed stays in /tmp: a destructor has nobody to
    // tell.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// The preload and the sanitizer's consent to it, and every variable of
// libfaketime's removed: the clock asked for sets its own after these.
std::vector<std::string> Faketime_Base(const std::string& library) {
    std::string lsAsan = "ASAN_OPTIONS=";
    // Options already set are kept in front: detect_leaks=0 becomes
    // ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0. The added option stops
    // AddressSanitizer from refusing to start because the preloaded library comes before its
    // runtime.
    if (const char* p = getenv("ASAN_OPTIONS")) lsAsan += std::string(p) + ":";
    lsAsan += "verify_asan_link_order=0";
    // The bare names are removals to Build_Environment, which applies changes in order. Settings
    // appended behind them therefore survive, while placed in front they would be erased again.
    return {"LD_PRELOAD=" + library, lsAsan, "FAKETIME", "FAKETIME_TIMESTAMP_FILE",
            "FAKETIME_NO_CACHE", "DONT_FAKE_MONOTONIC"};
}

}  // namespace

std::vector<std::string> Faketime_Env(const std::string& library, const std::string& faketime) {
    std::vector<std::string> env = Faketime_Base(library);
    env.push_back("FAKETIME=" + faketime);
    return env;
}

std::vector<std::string> Faketime_File_Env(const std::string& library, const std::string& timestamp_file,
                                           bool wall_only) {
    std::vector<std::string> env = Faketime_Base(library);
    // Without the cache libfaketime rereads the file on each time query, so a test can move the
    // clock while the program runs.
    env.insert(env.end(), {"FAKETIME_TIMESTAMP_FILE=" + timestamp_file, "FAKETIME_NO_CACHE=1"});
    // Leaves the monotonic clock real, so timeouts measured on it keep their normal pace while the
    // wall clock jumps.
    if (wall_only) env.push_back("DONT_FAKE_MONOTONIC=1");
    return env;
}

}  // namespace pty
