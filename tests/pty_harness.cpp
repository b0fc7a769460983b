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
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace pty {
namespace {

using Clock = std::chrono::steady_clock;

struct Deadline {
    Clock::time_point end;
    explicit Deadline(int timeout_ms) : end(Clock::now() + std::chrono::milliseconds(timeout_ms)) {}
    // Milliseconds left, rounded up so that a poll never wakes just short of
    // the end and then has to poll again for zero.
    int Left() const {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count();
        if (left <= 0) return 0;
        return static_cast<int>((left + 999) / 1000);
    }
};

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The environment for the child: ours, then the defaults, then the run's own
// changes.
std::vector<std::string> Build_Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    auto apply = [&env](const std::string& change) {
        std::string name = change.substr(0, change.find('='));
        for (auto it = env.begin(); it != env.end();) {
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
        if (sig == SIGKILL || sig == SIGSTOP) continue;
        signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void Exec_Or_Die(char* const* argv, char* const* envp) {
    execve(argv[0], argv, envp);
    const char* msg = "pty harness: cannot execute ";
    ssize_t ignored = write(2, msg, std::strlen(msg));
    ignored = write(2, argv[0], std::strlen(argv[0]));
    ignored = write(2, "\r\n", 2);
    (void)ignored;
    _exit(127);
}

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

void Append_Utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Malformed bytes become U+FFFD, so a test with a bad literal fails to find
// its text instead of matching something else.
std::vector<uint32_t> Decode_Utf8(const std::string& s) {
    std::vector<uint32_t> cps;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) {
            cps.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            cps.push_back(0xFFFD);
            ++i;
            continue;
        }
        cps.push_back(cp);
        i += extra + 1;
    }
    return cps;
}

int Color_Code(const VTermColor& c, unsigned* rgb) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    *rgb = (unsigned(c.rgb.red) << 16) | (unsigned(c.rgb.green) << 8) | c.rgb.blue;
    return -2;
}

int On_Move_Cursor(VTermPos, VTermPos, int, void*) { return 1; }

}  // namespace

const std::vector<std::string>& Default_Environment() {
    static const std::vector<std::string> env = {
        "TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL", "LC_CTYPE", "LC_MESSAGES",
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

void PrintTo(const Terminal_Modes& m, std::ostream* os) { *os << m.Describe(); }

void PrintTo(const Position& p, std::ostream* os) {
    *os << "(column " << p.column << ", row " << p.row << ")";
}

// ---------------------------------------------------------------------------

Pty_Session::Pty_Session(const Run_Options& options)
    : columns_(options.columns), rows_(options.rows), answer_reports_(options.answer_reports) {
    if (options.args.empty()) throw std::runtime_error("Pty_Session: no program given");

    struct winsize ws = {};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(columns_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) < 0) Fail("openpty");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    struct termios t;
    if (tcgetattr(slave_, &t) < 0) Fail("tcgetattr");
    before_ = Terminal_Modes::From(t);

    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Pty_Session::On_Output, this);
    screen_ = vterm_obtain_screen(vt_);
    // The screen layer keeps its own handling of every property (the
    // alternate screen buffer switch among them) and passes each on to
    // these callbacks afterwards; returning 0 would make the state refuse
    // the change. Set before the reset so that its initial values arrive.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks cb = {};
        cb.movecursor = On_Move_Cursor;
        cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) -> int {
            auto* self = static_cast<Pty_Session*>(user);
            if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean;
            if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = val->boolean;
            return 1;
        };
        return cb;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);

    std::vector<std::string> args = options.args;
    std::vector<std::string> env = Build_Environment(options.env);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    pid_ = fork();
    if (pid_ < 0) Fail("fork");
    if (pid_ == 0) {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        closefrom(3);
        Reset_Signals();
        Exec_Or_Die(argv.data(), envp.data());
    }
    pidfd_ = Open_Pidfd(pid_);
}

Pty_Session::~Pty_Session() {
    if (pid_ > 0 && !reaped_) {
        // The child leads its own session and process group: take anything
        // it started along with it.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        int st;
        while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
    }
    if (pidfd_ >= 0) close(pidfd_);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (vt_) vterm_free(vt_);
}

void Pty_Session::On_Output(const char* bytes, size_t len, void* user) {
    auto* self = static_cast<Pty_Session*>(user);
    self->replies_.append(bytes, len);
    if (self->answer_reports_) self->pending_replies_.append(bytes, len);
}

bool Pty_Session::Read_Available() {
    bool any = false;
    char buf[4096];
    while (master_ >= 0 && !master_eof_) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
            any = true;
            raw_.append(buf, static_cast<size_t>(n));
            vterm_input_write(vt_, buf, static_cast<size_t>(n));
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

void Pty_Session::Write_Pending_Replies() {
    while (!pending_replies_.empty() && master_ >= 0 && !master_eof_) {
        ssize_t n = write(master_, pending_replies_.data(), pending_replies_.size());
        if (n > 0) {
            pending_replies_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        pending_replies_.clear();  // the terminal is gone; nobody to answer
    }
}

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
    if (watch_child && pidfd_ < 0 && timeout_ms > kReapCheckMs) timeout_ms = kReapCheckMs;
    if (n == 0 && !watch_child) return;  // nothing left that could happen
    if (poll(n ? fds : nullptr, n, timeout_ms) < 0 && errno != EINTR) Fail("poll");
    Read_Available();
    Try_Reap();
}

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
        if (tcgetattr(slave_, &t) == 0) left_behind_ = Terminal_Modes::From(t);
        close(slave_);
        slave_ = -1;
    }
}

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
        Poll_Once(left, true);
    }
    Pump();
    return true;
}

void Pty_Session::Resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vt_, rows, columns);
    if (master_ >= 0) {
        struct winsize ws = {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
}

void Pty_Session::Close_Master() {
    if (master_ >= 0) {
        Read_Available();
        close(master_);
        master_ = -1;
    }
    master_eof_ = true;
    pending_replies_.clear();
}

bool Pty_Session::Wait_For(const std::function<bool()>& pred, int timeout_ms) {
    Deadline d(timeout_ms);
    Pump();
    if (pred()) return true;
    for (;;) {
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

Exit_Status Pty_Session::Wait_Exit(int timeout_ms) {
    Deadline d(timeout_ms);
    Pump();
    while (!reaped_) {
        int left = d.Left();
        if (left == 0) return status_;
        Poll_Once(left, false);
    }
    Drain_After_Exit(d.Left());
    return status_;
}

bool Pty_Session::Alive() {
    Try_Reap();
    return !reaped_;
}

void Pty_Session::Kill(int sig) {
    if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

Terminal_Modes Pty_Session::Settings_Now() const {
    if (left_behind_) return *left_behind_;
    struct termios t;
    if (slave_ >= 0 && tcgetattr(slave_, &t) == 0) return Terminal_Modes::From(t);
    return Terminal_Modes();
}

// --- the rendered screen ---------------------------------------------------

Cell_Info Pty_Session::Cell(int column, int row) const {
    Cell_Info info;
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return info;
    VTermScreenCell c;
    VTermPos pos;
    pos.row = row;
    pos.col = column;
    if (!vterm_screen_get_cell(screen_, pos, &c)) return info;
    // The right half of a wide character is stored as the character -1.
    if (c.chars[0] == static_cast<uint32_t>(-1)) {
        info.continuation = true;
    } else {
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) Append_Utf8(info.chars, c.chars[i]);
    }
    info.width = c.width;
    info.fg = Color_Code(c.fg, &info.fg_rgb);
    info.bg = Color_Code(c.bg, &info.bg_rgb);
    info.bold = c.attrs.bold;
    info.underline = c.attrs.underline != 0;
    info.italic = c.attrs.italic;
    info.blink = c.attrs.blink;
    info.reverse = c.attrs.reverse;
    return info;
}

std::string Pty_Session::Row_Text(int row) const {
    std::string s;
    for (int col = 0; col < columns_; ++col) {
        Cell_Info c = Cell(col, row);
        if (c.continuation) continue;
        s += c.chars.empty() ? " " : c.chars;
    }
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::optional<Position> Pty_Session::Find_Text(const std::string& text) const {
    std::vector<uint32_t> want = Decode_Utf8(text);
    if (want.empty()) return Position{0, 0};
    for (int row = 0; row < rows_; ++row) {
        // The characters of each cell of the row, right halves left out.
        std::vector<std::pair<int, std::vector<uint32_t>>> cells;
        for (int col = 0; col < columns_; ++col) {
            VTermScreenCell c;
            VTermPos pos;
            pos.row = row;
            pos.col = col;
            vterm_screen_get_cell(screen_, pos, &c);
            if (c.chars[0] == static_cast<uint32_t>(-1)) continue;
            std::vector<uint32_t> cps;
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) cps.push_back(c.chars[i]);
            if (cps.empty()) cps.push_back(' ');
            cells.emplace_back(col, std::move(cps));
        }
        for (size_t start = 0; start < cells.size(); ++start) {
            size_t k = 0;
            for (size_t j = start; j < cells.size() && k < want.size(); ++j) {
                const auto& cps = cells[j].second;
                if (cps.size() > want.size() - k || !std::equal(cps.begin(), cps.end(), want.begin() + k)) break;
                k += cps.size();
            }
            if (k == want.size()) return Position{cells[start].first, row};
        }
    }
    return std::nullopt;
}

Position Pty_Session::Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return Position{pos.col, pos.row};
}

std::string Pty_Session::Screen_Dump() const {
    std::ostringstream out;
    Position cur = Cursor();
    out << "\n--- screen " << columns_ << "x" << rows_ << ", cursor (column " << cur.column << ", row "
        << cur.row << ") " << (cursor_visible_ ? "visible" : "hidden") << ", "
        << (alt_screen_ ? "alternate" : "main") << " screen, program "
        << (reaped_ ? status_.Describe() : "running") << ", " << raw_.size() << " bytes read\n";
    std::string tens = "   |", units = "   |";
    for (int col = 0; col < columns_; ++col) {
        tens += col % 10 == 0 ? static_cast<char>('0' + col / 10 % 10) : ' ';
        units += static_cast<char>('0' + col % 10);
    }
    out << tens << "|\n" << units << "|\n";
    for (int row = 0; row < rows_; ++row) {
        char num[16];
        std::snprintf(num, sizeof num, "%2d |", row);
        out << num;
        for (int col = 0; col < columns_; ++col) {
            Cell_Info c = Cell(col, row);
            if (c.continuation) continue;
            out << (c.chars.empty() ? " " : c.chars);
        }
        out << "|\n";
    }
    out << "---\n";
    return out.str();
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

    pid_t pid = fork();
    if (pid < 0) Fail("fork");
    if (pid == 0) {
        // A new session has no controlling terminal until it opens one
        // without O_NOCTTY; nothing here is a terminal.
        setsid();
        dup2(null_fd, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        closefrom(3);
        Reset_Signals();
        Exec_Or_Die(argv.data(), envp.data());
    }
    close(null_fd);
    close(out[1]);
    close(err[1]);
    int pidfd = Open_Pidfd(pid);

    Detached_Result result;
    int fds_open[2] = {out[0], err[0]};
    std::string* sinks[2] = {&result.out, &result.err};
    bool reaped = false;
    Deadline d(timeout_ms);
    while (!reaped || fds_open[0] >= 0 || fds_open[1] >= 0) {
        int left = d.Left();
        if (left == 0) break;
        struct pollfd fds[3];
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

}  // namespace pty
