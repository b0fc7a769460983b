// End-to-end test harness: a program in a pseudo-terminal, its output drawn
// by libvterm.
//
// A Pty_Session runs one program as the session leader of a fresh
// pseudo-terminal (the slave is its controlling terminal and its stdin,
// stdout and stderr) and renders everything it writes through a libvterm
// screen of the same size, with the alternate screen enabled. Status requests
// (ESC [6n and the like) are answered by libvterm and written back into the
// terminal, as a real terminal would, unless the session is told to stay
// silent. Every session is hermetic: its own pty, its own vterm, and the
// child (with anything it started in its process group) is killed and reaped
// when the session is destroyed.
//
// Nothing in here spins: every wait sleeps in poll() on the master and on a
// pidfd of the child, and returns as soon as its condition holds; the
// time-outs are only there to fail a hung run.
//
// Coordinates are 0-based (column, row) of the rendered screen: the
// terminal's first column is column 0. A program that sends ESC [ r ; c H
// puts its cursor on column c-1, row r-1.
//
// Typical use:
//
//   pty::Pty_Session s({.args = {kProgram}});
//   ASSERT_TRUE(s.Wait_For_Text("ready")) << s.Screen_Dump();
//   s.Type("q");
//   pty::Exit_Status st = s.Wait_Exit();
//   EXPECT_TRUE(st.Exited_With(0)) << st.Describe() << s.Screen_Dump();
//   EXPECT_EQ(s.Settings_Before(), s.Settings_Now());
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tests/vterm_screen.h"

namespace pty {

// Long enough for a loaded machine running sanitizer builds; a passing wait
// returns as soon as its condition holds.
constexpr int kDefaultTimeoutMs = 15000;

struct Run_Options {
    // args[0] is the program's path (no PATH search); the rest its arguments.
    std::vector<std::string> args;

    // Changes to the inherited environment, applied in order: "NAME=value"
    // sets, a bare "NAME" removes. Applied after Default_Environment(), so an
    // entry here overrides those.
    std::vector<std::string> env;

    // The window size, set on the pty before the program starts and used for
    // the vterm.
    int columns = 80;
    int rows = 25;

    // false: the terminal never answers status requests (libvterm's replies
    // are dropped), like a terminal that does not understand them.
    bool answer_reports = true;

    // Run_Detached only: a file opened for writing as the program's stdout
    // in place of the pipe (say /dev/full, which refuses every write); empty
    // for the pipe. Initialized, so that a brace initialization that stops
    // before it draws no missing-initializer warning.
    std::string stdout_path = "";
};

// What every run starts with: TERM=xterm-256color, LANG=C.UTF-8, and LC_ALL,
// LC_CTYPE and LC_MESSAGES removed so that the parent's locale cannot leak in.
const std::vector<std::string>& Default_Environment();

// How a process ended (or that it has not, yet).
struct Exit_Status {
    bool ended = false;     // false: still running when the wait gave up
    bool exited = false;    // ended by exit(); code is valid
    int code = -1;
    bool signaled = false;  // killed by a signal; signal is valid
    int signal = 0;

    bool Exited_With(int c) const { return ended && exited && code == c; }
    bool Killed_By(int sig) const { return ended && signaled && signal == sig; }
    // "exit 0", "signal 2 (Interrupt)", "still running".
    std::string Describe() const;
};

// The terminal settings that a program may change and must hand back: the
// mode flags, the control characters and the speeds.
struct Terminal_Modes {
    tcflag_t iflag = 0, oflag = 0, cflag = 0, lflag = 0;
    cc_t cc[NCCS] = {};
    speed_t ispeed = 0, ospeed = 0;

    static Terminal_Modes From(const struct termios& t);
    bool operator==(const Terminal_Modes& o) const;
    bool operator!=(const Terminal_Modes& o) const { return !(*this == o); }
    // In the style of `stty -g`: hex flags and control characters joined by
    // ':', so two settings can be compared by eye in a failure message.
    std::string Describe() const;
};
// gtest prints Terminal_Modes through this in EXPECT_EQ failures.
void PrintTo(const Terminal_Modes& m, std::ostream* os);

// The rendered screen's types (tests/vterm_screen.h).
using vt::Cell_Info;
using vt::Position;

class Pty_Session {
public:
    // Opens the pty, sets its size, starts the program. Throws
    // std::runtime_error when the system refuses (no ptys, no fork). A
    // program that cannot be executed exits with status 127 after writing
    // the reason to the terminal (see Screen_Dump).
    explicit Pty_Session(const Run_Options& options);
    ~Pty_Session();
    Pty_Session(const Pty_Session&) = delete;
    Pty_Session& operator=(const Pty_Session&) = delete;

    pid_t Pid() const { return pid_; }

    // --- input --------------------------------------------------------
    // Writes bytes into the terminal as if typed, reading the program's
    // output meanwhile so that neither side can block the other. Returns
    // false when they could not all be written in time or the terminal is
    // gone.
    bool Type(const std::string& bytes, int timeout_ms = kDefaultTimeoutMs);

    // Whether libvterm's answers to status requests are written back (the
    // default) or dropped, from now on.
    void Set_Answer_Reports(bool answer) { answer_reports_ = answer; }

    // Changes the window size of the pty (the program gets SIGWINCH) and of
    // the vterm.
    void Resize(int columns, int rows);

    // Closes the master: the terminal goes away under the program (it gets
    // a hang-up). The screen keeps what was drawn so far; no more input or
    // output is possible, and Settings_Now() is no longer available.
    void Close_Master();

    // --- waiting ------------------------------------------------------
    // Reads output until pred() holds (checked after every chunk, and once
    // at the start) or the time runs out. Returns early with the final
    // verdict once the program has ended and all its output is in.
    bool Wait_For(const std::function<bool()>& pred, int timeout_ms = kDefaultTimeoutMs);

    // Wait_For the UTF-8 text to appear anywhere on the screen (Find_Text).
    bool Wait_For_Text(const std::string& text, int timeout_ms = kDefaultTimeoutMs);

    // Reads whatever output has already arrived, without waiting.
    void Pump();

    // Waits for the program to end, reading its output meanwhile, and then
    // reads its last output. ended is false if it was still running when
    // the time ran out. Reaping also records the terminal settings left
    // behind (Settings_Now).
    Exit_Status Wait_Exit(int timeout_ms = kDefaultTimeoutMs);

    // Reaps the program if it has ended (without waiting); true while it
    // runs.
    bool Alive();

    // Sends a signal to the program.
    void Kill(int sig);

    // The status once reaped (ended is false before).
    const Exit_Status& Status() const { return status_; }

    // --- terminal settings --------------------------------------------
    // The settings of the terminal as the program found them.
    const Terminal_Modes& Settings_Before() const { return before_; }
    // The settings now (read from the slave, which the harness keeps open),
    // or the ones the program left behind once it has been reaped.
    Terminal_Modes Settings_Now() const;
    // Puts the settings found at start back on the terminal, as a shell
    // does when it takes the terminal back from a stopped job.
    void Put_Back_Settings();

    // Draws bytes on the screen as if another program (the shell) had
    // written them to the terminal.
    void Draw(const std::string& bytes);

    // --- the rendered screen ------------------------------------------
    int Columns() const { return screen_.Columns(); }
    int Rows() const { return screen_.Rows(); }

    // The text of one row in UTF-8: a wide character contributes its
    // character once (its right half adds nothing), an empty cell is a
    // space, and trailing spaces are trimmed. So the byte offset of a
    // character is not its column: use Find_Text or Cell for columns.
    std::string Row_Text(int row) const { return screen_.Row_Text(row); }

    // One cell; out of range gives an empty Cell_Info.
    Cell_Info Cell(int column, int row) const { return screen_.Cell(column, row); }

    // The first place, scanning rows from the top and columns from the
    // left, where the UTF-8 text begins on the screen. Characters are
    // matched cell by cell (the right half of a wide character is skipped,
    // an empty cell matches a space); a match does not wrap to the next row.
    // An empty text is found at (0, 0).
    std::optional<Position> Find_Text(const std::string& text) const { return screen_.Find_Text(text); }

    Position Cursor() const { return screen_.Cursor(); }
    bool Cursor_Visible() const { return screen_.Cursor_Visible(); }
    bool Alt_Screen() const { return screen_.Alt_Screen(); }

    // The whole screen, one line per row with its number, between '|'
    // marks (trailing blanks kept), and the cursor, its visibility, the
    // screen in use and the program's status. Meant for failure messages:
    //   EXPECT_TRUE(s.Wait_For_Text("x")) << s.Screen_Dump();
    std::string Screen_Dump() const;

    // Every byte the program wrote, as read from the master.
    const std::string& Raw_Output() const { return raw_; }
    // Every byte written back by libvterm as answers to status requests
    // (also the ones dropped while answers are off).
    const std::string& Raw_Replies() const { return replies_; }

private:
    // Reads what is there; true if anything was read.
    bool Read_Available();
    // One poll of the master (and of the child's pidfd) for at most
    // timeout_ms, then reads what came and reaps the child if it ended.
    void Poll_Once(int timeout_ms, bool want_write);
    // Takes the screen's answers to status requests: all are kept, and
    // queued for writing back while answers are on.
    void Keep_Replies();
    void Write_Pending_Replies();
    bool Try_Reap();
    void After_Reap();
    // Reads the last output of an ended program.
    void Drain_After_Exit(int timeout_ms);

    bool answer_reports_;
    int master_ = -1;
    int slave_ = -1;
    int pidfd_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    bool master_eof_ = false;
    Exit_Status status_;
    Terminal_Modes before_;
    struct termios before_termios_ = {};
    std::optional<Terminal_Modes> left_behind_;

    vt::Vterm_Screen screen_;

    std::string raw_;
    std::string replies_;
    std::string pending_replies_;
};

// Output of a program run without any terminal.
struct Detached_Result {
    Exit_Status status;
    std::string out;  // what it wrote to stdout
    std::string err;  // what it wrote to stderr
};

// Runs a program in a new session with no controlling terminal: stdin is
// /dev/null, stdout (unless options.stdout_path names a file) and stderr are
// pipes (not terminals), and /dev/tty cannot be opened. Options' size and
// answer_reports do not apply. Kills the program if it has not ended after
// timeout_ms (status.ended is then false).
Detached_Result Run_Detached(const Run_Options& options, int timeout_ms = kDefaultTimeoutMs);

// An empty file of its own under /tmp for a test and the programs it runs,
// removed with the object.
class Temp_File {
public:
    explicit Temp_File(const char* prefix = "rumpo-test");
    ~Temp_File();
    Temp_File(const Temp_File&) = delete;
    Temp_File& operator=(const Temp_File&) = delete;

    const std::string& Path() const { return path_; }
    // Everything the file holds now.
    std::string Text() const;

private:
    std::string path_;
};

// An empty directory of its own under /tmp for a test and the programs it
// runs, removed with the object together with whatever was put in it.
// Throws std::runtime_error when it cannot be made.
class Temp_Dir {
public:
    explicit Temp_Dir(const char* prefix = "rumpo-test");
    ~Temp_Dir();
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// --- the program's clock under libfaketime ---------------------------------
// The changes to the environment (for Run_Options::env) that run a program
// with libfaketime, the library at `library`, preloaded. Each one clears the
// other's variables, so that nothing the test runner has set changes the
// clock asked for. A sanitizer build refuses a library preloaded ahead of
// its runtime unless told not to: ASAN_OPTIONS says so, keeping whatever
// else the test runner asks of the sanitizer.

// FAKETIME's value for both the wall and the monotonic clock, so that timers
// armed on the monotonic clock keep step with the wall clock: "+0 x5" runs
// them five times as fast, "@2026-01-01 09:00:00" starts them there.
std::vector<std::string> Faketime_Env(const std::string& library, const std::string& faketime);

// The wall and the monotonic clock offset by what the file holds ("+12"),
// read again on every reading of the clock, so that a test can move the
// game's clock while it runs. Only an offset: relative time-outs and timers
// keep their real length, so a timerfd still fires.
// With wall_only, only the wall clock: the monotonic clock stays real, as a
// system's does when its calendar clock is set.
std::vector<std::string> Faketime_File_Env(const std::string& library, const std::string& timestamp_file,
                                           bool wall_only = false);

}  // namespace pty
