// The built game in a pseudo-terminal under hostile conditions: floods of
// random keys and pasted text, endless escape sequences, a terminal that
// goes away or refuses to change its settings, signals and Ctrl+C at every
// stage, a terminal that never answers queries, resizes, and a run under
// valgrind. After every run the process is gone with the status that way
// out calls for, and the terminal has its settings, its cursor and its main
// screen back.
//
// The game runs at its own pace; libfaketime only lets a test move its
// clock forward at once (Game_Clock), so that a question runs out of time
// without the test waiting twelve seconds for it.
//
// Screen positions are libvterm's, 0-based: the game's Move_Cursor(c, r)
// lands on column c-1 (0 for c = 0), row r-1 (0 for r = 0).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/keys.h"
#include "tests/kana_keys.h"
#include "tests/pty_harness.h"
#include "tests/screen_player.h"

namespace {

using pty::Exit_Status;
using pty::Position;
using pty::Pty_Session;
using pty::Run_Options;

const char* const kGame = RUMPO_BINARY;
const char* const kOrphanGroup = RUMPO_ORPHAN_GROUP;
const char* const kLibFaketime = RUMPO_LIBFAKETIME;  // "" when not found

// A question runs twelve seconds at level 1 and the countdown about three:
// long enough for either, and for a loaded machine.
constexpr int kStageTimeoutMs = 30000;

const char* const kTitle = "ＲＵＭＰＯ！！";
const char* const kRulesPage1 = "次へ";
const char* const kRulesPage2 = "よろしければ(a)を押してはじめてください";
const char* const kTimeUp = "残念、時間オーバーです！";

// --- the game's clock ------------------------------------------------------

// libfaketime in the game, reading its offset from a file on every clock
// reading: Jump moves the game's clock while it runs. With wall_only the
// calendar clock alone moves, as when a system's clock is set.
class Game_Clock {
public:
    explicit Game_Clock(bool wall_only = false) : wall_only_(wall_only) { Write(); }

    static bool Available() { return kLibFaketime[0] != '\0'; }

    // The environment that puts the game on this clock, the monotonic
    // clock that times its questions included unless wall_only.
    std::vector<std::string> Env() const {
        return pty::Faketime_File_Env(kLibFaketime, file_.Path(), wall_only_);
    }

    void Jump(int seconds) {
        offset_ += seconds;
        Write();
    }

    // The game's clock running at rate times real time from its start on
    // (set before the game starts: a rate changed later moves the time it
    // has already run).
    void Set_Rate(const std::string& rate) {
        rate_ = rate;
        Write();
    }

private:
    // Written aside and renamed over, so that a reading never sees half a
    // file.
    void Write() {
        std::string lsTemp = file_.Path() + ".new";
        {
            std::ofstream out(lsTemp);
            out << (offset_ < 0 ? "" : "+") << offset_;
            if (!rate_.empty()) out << " x" << rate_;
            out << "\n";
        }
        std::rename(lsTemp.c_str(), file_.Path().c_str());
    }

    bool wall_only_;
    pty::Temp_File file_{"rumpo-clock"};
    int offset_ = 0;
    std::string rate_;
};

// --- reading the screen ----------------------------------------------------


// Either comment for a right answer, where the game draws it.
bool Comment_Shown(const Pty_Session& s) {
    return s.Find_Text("おみごと！！最短記録です") == Position{2, 2} ||
           s.Find_Text("せいか～い！次行ってみよ") == Position{2, 2};
}

bool Title_Shown(const Pty_Session& s) {
    return s.Find_Text(kTitle) == Position{0, 0} && s.Find_Text("(b.)ルール説明").has_value();
}

// The keys that answer the question on the screen, Enter included.
std::string Answer_Keys(const Pty_Session& s) {
    return Keys_For_Answer(Question_On_Screen(s).c_str());
}

// The terminal as the game found it: the same settings, the cursor shown,
// the main screen.
void Expect_Handed_Back(const Pty_Session& s) {
    EXPECT_EQ(s.Settings_Now(), s.Settings_Before());
    EXPECT_TRUE(s.Cursor_Visible()) << s.Screen_Dump();
    EXPECT_FALSE(s.Alt_Screen()) << s.Screen_Dump();
}

// User and system time of a running process, in clock ticks.
long Cpu_Ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string lsStat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may
    // hold anything: state is field 3, utime 14 and stime 15.
    size_t at = lsStat.rfind(')');
    if (at == std::string::npos) return -1;
    std::istringstream fields(lsStat.substr(at + 2));
    std::string f;
    long utime = -1, stime = -1;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// CPU time of all reaped children so far, in milliseconds.
long Children_Cpu_Ms() {
    struct rusage ru;
    getrusage(RUSAGE_CHILDREN, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000L +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000L;
}

// Time a running process has spent on a CPU, in nanoseconds: exact, where
// clock ticks would round a few milliseconds away. -1 without schedstat.
long long Cpu_Ns(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return in ? ns : -1;
}

// --- driving the game -----------------------------------------------------

class HostileE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Game_Clock::Available()) GTEST_SKIP() << "libfaketime not found (package faketime)";
    }

    // Starts the game on the test's clock, and waits for the title. The
    // clock's environment comes first, so that o.env may change it.
    void Start(Run_Options o = Run_Options()) {
        if (o.args.empty()) o.args = {kGame};
        std::vector<std::string> env = clock_.Env();
        env.insert(env.end(), o.env.begin(), o.env.end());
        o.env = env;
        session_.reset(new Pty_Session(o));
        ASSERT_TRUE(S().Wait_For([&] { return Title_Shown(S()); })) << S().Screen_Dump();
    }
    Pty_Session& S() { return *session_; }

    // A question on the screen, as the game or, for a practice run, as
    // practice shows it.
    bool practice_ = false;
    bool Asking() { return practice_ ? Practicing(S()) : Playing(S()); }

    // From the title to the first question.
    void Start_Playing() {
        ASSERT_TRUE(S().Type("a"));
        ASSERT_TRUE(S().Wait_For([&] { return Asking(); }, kStageTimeoutMs)) << S().Screen_Dump();
    }

    // Answers the question on the screen and waits for the comment.
    void Answer_Right(const std::string& before = "") {
        std::string keys = Answer_Keys(S());
        ASSERT_GT(keys.size(), 1u) << "no keys for the question" << S().Screen_Dump();
        ASSERT_TRUE(S().Type(before + keys));
        ASSERT_TRUE(S().Wait_For([&] { return Comment_Shown(S()); })) << S().Screen_Dump();
    }

    // Dismisses the comment and waits for the next question.
    void Next_Question() {
        ASSERT_TRUE(S().Type(" "));
        ASSERT_TRUE(S().Wait_For([&] { return Asking() && !Comment_Shown(S()); }, kStageTimeoutMs))
            << S().Screen_Dump();
    }

    // Runs the question on the screen out of time and goes through the
    // time-up message and the Game Over screen to the end: exit status 0.
    void Finish_By_Time_Up() {
        clock_.Jump(100);
        ASSERT_TRUE(S().Wait_For_Text(kTimeUp, kStageTimeoutMs)) << S().Screen_Dump();
        ASSERT_TRUE(S().Type(" "));
        ASSERT_TRUE(S().Wait_For_Text("Game Over")) << S().Screen_Dump();
        ASSERT_TRUE(S().Type(" "));
        Exit_Status st = S().Wait_Exit();
        EXPECT_TRUE(st.Exited_With(0)) << st.Describe() << S().Screen_Dump();
    }

    Game_Clock clock_;
    std::unique_ptr<Pty_Session> session_;
};

// --- key storms -----------------------------------------------------------

// Real key sequences of terminals, replies and reports a terminal sends
// unasked, and things that only look like them.
const char* const kSequences[] = {
    "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD",
    "\x1b[1;2C", "\x1b[1;5D", "\x1b[1;3C", "\x1b[1;9A", "\x1b[5D", "\x1bO5C", "\x1b\x1b[D",
    "\x1b[H", "\x1b[F", "\x1b[1~", "\x1b[2~", "\x1b[3~", "\x1b[4~", "\x1b[5~", "\x1b[6~",
    "\x1b[3;5~", "\x1b[2$", "\x1b[3^", "\x1b[Z",
    "\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[11~", "\x1b[15~", "\x1b[21~", "\x1b[23~",
    "\x1b[24~", "\x1b[1;2P", "\x1b[1;5S", "\x1b[[A", "\x1b[[E", "\x1b[25~", "\x1b[34~",
    "\x1bOp", "\x1bOq", "\x1bOr", "\x1bOs", "\x1bOt", "\x1bOu", "\x1bOv", "\x1bOw", "\x1bOx",
    "\x1bOy", "\x1bOj", "\x1bOk", "\x1bOl", "\x1bOm", "\x1bOn", "\x1bOo", "\x1bOX", "\x1bOM",
    // cursor reports and their look-alikes: Shift+F3 is ESC [1;2R
    "\x1b[12;40R", "\x1b[2;3R", "\x1b[1;2R", "\x1b[99999;99999R", "\x1b[0;0R", "\x1b[;R",
    "\x1b[2;3;4R", "\x1b[?12;40R",
    // mouse, focus, bracketed paste, device attributes, OSC, DCS
    "\x1b[M !!", "\x1b[<0;10;5M", "\x1b[<0;10;5m", "\x1b[I", "\x1b[O", "\x1b[200~",
    "\x1b[201~", "\x1b[?64;1;2c", "\x1b]11;rgb:0000/0000/0000\x07", "\x1bP1$r0m\x1b\\",
    "\x1b", "\x1b\x1b", "\x1b[", "\x1bO", "\x1b[999999999999999999999999999999999999999C",
};

const char* const kTexts[] = {
    "ひらがな", "あいうえお", "漢字かな交じり", "ｶﾀｶﾅ", "€", "é", "😀", "\xef\xbb\xbf",
    "ＲＵＭＰＯ", "12345", "*-*-", "KMKM", "\r\n", "\n", "\t", "\x7f\x08",
};

// Random keys and pastes as a terminal could deliver them all at once.
// Nothing in it holds a byte of `banned`, nor Ctrl+C: a Ctrl+C that comes
// in while the game is not waiting for a key interrupts it, which is
// tested on its own.
class Storm_Maker {
public:
    explicit Storm_Maker(unsigned seed) : rng_(seed) {}

    std::string Make(size_t pieces, const std::string& banned) {
        std::string out;
        while (pieces > 0) {
            std::string piece = Piece();
            if (piece.find_first_of(banned + "\x03") != std::string::npos) continue;
            out += piece;
            --pieces;
        }
        // Whatever the storm left open (a sequence cut short, half a
        // character, a mouse report that takes any three bytes) is closed
        // by these, which are keys of no meaning to the game.
        return out + "\x18\x18\x18\x18";
    }

private:
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    std::string Piece() {
        constexpr size_t kSequenceCount = sizeof kSequences / sizeof kSequences[0];
        constexpr size_t kTextCount = sizeof kTexts / sizeof kTexts[0];
        switch (Below(6)) {
            case 0:  // any byte
                return std::string(1, static_cast<char>(Below(256)));
            case 1:
                return kSequences[Below(kSequenceCount)];
            case 2: {  // a sequence cut short
                std::string s = kSequences[Below(kSequenceCount)];
                return s.substr(0, 1 + Below(s.size()));
            }
            case 3:
                return kTexts[Below(kTextCount)];
            case 4: {  // half a character
                std::string s = kTexts[Below(kTextCount)];
                return s.substr(0, 1 + Below(s.size()));
            }
            default: {  // a pasted line of printable ASCII
                std::string s;
                for (size_t n = 1 + Below(12); n > 0; --n) s += static_cast<char>(' ' + Below(95));
                return s;
            }
        }
    }

    std::mt19937 rng_;
};

// Brings the answer line to a known state from wherever a storm left it:
// empty, cursor on slot 0, nothing pending, whatever the line held, hidden
// kana behind a gap included.
//  - Enter and Left, ten times: an Enter judges (wrong) and leaves a state
//    in which Left moves even over an empty line, so the cursor reaches
//    slot 0.
//  - 1, then 2 and 1 in turns: every key commits the kana before it and
//    moves on, so all ten slots hold a kana, the text has no gap.
//  - Enter, Left ten times, '-' ten times: back to slot 0 and everything
//    deleted.
std::string Editor_Reset_Keys() {
    std::string keys;
    for (int i = 0; i < 10; ++i) keys += "\rK";
    keys += "1";
    for (int i = 0; i < 6; ++i) keys += "21";
    keys += "\r";
    keys += std::string(10, 'K');
    keys += std::string(10, '-');
    return keys;
}

TEST_F(HostileE2E, KeyStormsOnTitleRulesAndPlayLeaveAPlayableGame) {
    // A fixed seed: every run meets the same storms, and a failure is
    // replayed as it came. RUMPO_STORM_SEED=<n> plays another.
    unsigned seed = 20261220;
    if (const char* p = getenv("RUMPO_STORM_SEED")) seed = static_cast<unsigned>(std::stoul(p));
    SCOPED_TRACE("storm seed " + std::to_string(seed) + " (replay: RUMPO_STORM_SEED=" +
                 std::to_string(seed) + ")");
    Storm_Maker storm(seed);

    Start();
    // On the title only 'a' and 'b' lead anywhere: after a storm of
    // everything else it is still there, and 'b' opens the rules.
    ASSERT_TRUE(S().Type(storm.Make(400, "ab")));
    ASSERT_TRUE(S().Type("b"));
    ASSERT_TRUE(S().Wait_For_Text(kRulesPage1)) << S().Screen_Dump();
    EXPECT_EQ(S().Raw_Output().find("333333333333"), std::string::npos)
        << "the storm started the game" << S().Screen_Dump();

    // On the rules pages every key turns the page and only 'a' on the
    // second leaves: after a storm without 'a' the game is on one of the
    // pages, and "aa" starts it from either (from page 1 the first 'a'
    // turns to page 2; from page 2 the second 'a' is a key of no meaning
    // in play).
    ASSERT_TRUE(S().Type(storm.Make(150, "a") + "aa"));
    ASSERT_TRUE(S().Wait_For([&] { return Playing(S()); }, kStageTimeoutMs)) << S().Screen_Dump();
    EXPECT_EQ(S().Find_Text("レベル1"), (Position{0, 0})) << S().Screen_Dump();

    // During play anything goes, digits and Enter included: a wrong answer
    // costs nothing. Then the line is cleared and the answer typed.
    std::string keys = Answer_Keys(S());
    ASSERT_GT(keys.size(), 1u) << S().Screen_Dump();
    ASSERT_TRUE(S().Type(storm.Make(400, "") + Editor_Reset_Keys() + keys));
    ASSERT_TRUE(S().Wait_For([&] { return Comment_Shown(S()); })) << S().Screen_Dump();

    // The next question starts from an empty line and takes its answer as
    // any question does.
    Next_Question();
    EXPECT_EQ(S().Row_Text(2), "") << S().Screen_Dump();
    Answer_Right();
    Next_Question();
    Finish_By_Time_Up();
    Expect_Handed_Back(S());
}

// --- escape sequences that never end --------------------------------------

// How often the title has been drawn so far.
int Titles_Drawn(const Pty_Session& s) {
    int n = 0;
    const std::string& out = s.Raw_Output();
    for (size_t at = out.find(kTitle); at != std::string::npos; at = out.find(kTitle, at + 1)) ++n;
    return n;
}

// ESC ESC [ and parameter bytes: Alt and a key sequence still open, which
// the escape time-out decides (Escape, the rest dropped). With 250 or so
// parameter bytes the sequence fills the keyboard's input buffer to its
// last places while it is open; a buffer full of an open sequence once left
// the keyboard polling without a pause until the time-out, each such input
// costing the whole of it in CPU. Measured against the same number of short
// ones, which take the same path through the same time-out: the bytes alone
// must not cost more than a little.
TEST_F(HostileE2E, LongOpenSequencesCostNoMoreCpuThanShortOnes) {
    Start();
    if (HasFatalFailure()) return;
    ASSERT_GE(Cpu_Ns(S().Pid()), 0) << "no /proc/PID/schedstat";
    constexpr int kInputs = 20;
    // Each input alone, so that the time-out and not the next input decides
    // it: at the title Escape is a key of no meaning, after which the title
    // is drawn again.
    auto lCpu_Of_Inputs = [&](size_t shortest, size_t longest) -> long long {
        long long ltBefore = Cpu_Ns(S().Pid());
        for (int i = 0; i < kInputs; ++i) {
            size_t liParams = shortest + static_cast<size_t>(i) % (longest - shortest + 1);
            int liDrawn = Titles_Drawn(S());
            if (!S().Type("\x1b\x1b[" + std::string(liParams, '1'))) return -1;
            if (!S().Wait_For([&] { return Titles_Drawn(S()) > liDrawn; })) return -1;
        }
        return Cpu_Ns(S().Pid()) - ltBefore;
    };
    long long ltShortNs = lCpu_Of_Inputs(1, 4);
    ASSERT_GE(ltShortNs, 0) << "the short inputs were not all decided" << S().Screen_Dump();
    // Up to the longest that is still kept open behind the Alt prefix
    // (ESC [ and kMaxSequenceBytes - 3 parameters), and one more, which
    // is dropped at once.
    long long ltLongNs = lCpu_Of_Inputs(kMaxSequenceBytes - 6, kMaxSequenceBytes - 2);
    ASSERT_GE(ltLongNs, 0) << "the long inputs were not all decided" << S().Screen_Dump();
    // A spin until each time-out costs 20 x 500 ms of CPU where the machine
    // has it (a begun sequence waits kSequenceTimeoutMs), still hundreds of
    // milliseconds on a loaded one; what the game does for the inputs costs
    // well under a millisecond each.
    EXPECT_LT(ltLongNs, 2 * ltShortNs + 50000000LL)
        << "CPU for " << kInputs << " long inputs: " << ltLongNs / 1000 << " us, for as many short: "
        << ltShortNs / 1000 << " us";

    // The title still takes its keys. The last long input was overlong:
    // the rest of it is discarded up to its final byte, and a 'b' would be
    // that byte, until no byte has come for the sequence time-out.
    S().Wait_For([] { return false; }, kSequenceTimeoutMs + 200);
    ASSERT_TRUE(S().Type("b"));
    ASSERT_TRUE(S().Wait_For_Text(kRulesPage1)) << S().Screen_Dump();
    S().Kill(SIGTERM);
    EXPECT_TRUE(S().Wait_Exit().Killed_By(SIGTERM));
    Expect_Handed_Back(S());
}

// --- the terminal goes away -----------------------------------------------

// The game's process: the session's own, or the one child of the shell
// that runs it.
pid_t Game_Pid(const Pty_Session& s, bool under_shell) {
    if (!under_shell) return s.Pid();
    std::string lsPid = std::to_string(s.Pid());
    std::ifstream in("/proc/" + lsPid + "/task/" + lsPid + "/children");
    pid_t child = -1;
    in >> child;
    return child;
}

TEST_F(HostileE2E, TerminalThatGoesAwayEndsTheGameAtOnceWithoutSpinning) {
    enum Stage { TITLE, PLAY, BUSY };  // BUSY: in play, with keys to work through
    enum How { CLOSE_MASTER, SEND_SIGHUP };
    struct Case {
        const char* name;
        Stage stage;
        How how;
        // Run by a shell that leads the session and stays, as a login
        // shell does: the kernel signals only the session leader, so the
        // game learns of the hang-up from its read.
        bool under_shell;
    } cases[] = {
        {"terminal closed on the title (a blocked read)", TITLE, CLOSE_MASTER, false},
        {"SIGHUP on the title", TITLE, SEND_SIGHUP, false},
        {"SIGHUP during play", PLAY, SEND_SIGHUP, false},
        {"terminal closed while the game works through a flood of keys", BUSY, CLOSE_MASTER, false},
        {"terminal closed during play under a shell", PLAY, CLOSE_MASTER, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char lcStatusFile[] = "/tmp/rumpo-status-XXXXXX";
        int fd = mkstemp(lcStatusFile);
        ASSERT_GE(fd, 0);
        close(fd);
        Run_Options o;
        if (c.under_shell) {
            // The status as the shell reports it: 128 + the signal for a
            // game killed by one.
            o.args = {"/bin/sh", "-c", "trap : HUP; \"$0\"; echo $? > \"$1\"", kGame, lcStatusFile};
        }
        long ltCpuBeforeMs = Children_Cpu_Ms();
        Start(o);
        if (c.stage != TITLE) Start_Playing();
        if (HasFatalFailure()) return;
        // The game redraws the answer line for every '-', so it is still
        // writing when the terminal goes away.
        if (c.stage == BUSY) {
            ASSERT_TRUE(S().Type(std::string(1000, '-')));
        }
        long ltTicks = Cpu_Ticks(Game_Pid(S(), c.under_shell));
        ASSERT_GE(ltTicks, 0);
        long ltRunningMs = ltTicks * 1000 / sysconf(_SC_CLK_TCK);

        if (c.how == CLOSE_MASTER) {
            S().Close_Master();
        } else {
            S().Kill(SIGHUP);
        }
        Exit_Status st = S().Wait_Exit();
        ASSERT_TRUE(st.ended) << "still running after the hang-up" << S().Screen_Dump();
        // However the hang-up is noticed, by the signal, by the read that
        // finds the end or by a write that is refused, the game dies of it.
        if (c.under_shell) {
            std::ifstream in(lcStatusFile);
            std::string lsStatus;
            in >> lsStatus;
            EXPECT_EQ(lsStatus, std::to_string(128 + SIGHUP)) << "the game's status as the shell saw it";
        } else {
            EXPECT_TRUE(st.Killed_By(SIGHUP)) << st.Describe();
        }
        unlink(lcStatusFile);
        // What it used after the hang-up: the whole run's time less what
        // the game had used before (the shell's share is a few
        // milliseconds). A game that spun on the dead terminal until it
        // noticed would use about as much as the time it took.
        long ltAfterMs = Children_Cpu_Ms() - ltCpuBeforeMs - ltRunningMs;
        EXPECT_LT(ltAfterMs, 200) << "CPU time after the hang-up, ms";
        // A closed terminal has nothing left to hand back or to look at.
        if (c.how == SEND_SIGHUP) {
            Expect_Handed_Back(S());
        }
        session_.reset();
    }
}

// --- a terminal that refuses to change its settings ------------------------

// The pid of the game that orphan_group runs, once it has said it.
pid_t Orphan_Pid(Pty_Session& s) {
    const std::string kSaid = "orphan_group: pid ";
    pid_t pid = -1;
    s.Wait_For([&] {
        const std::string& out = s.Raw_Output();
        size_t at = out.find(kSaid);
        size_t end = at == std::string::npos ? at : out.find("\r\n", at);
        if (end == std::string::npos) return false;
        pid = static_cast<pid_t>(std::stol(out.substr(at + kSaid.size(), end - at - kSaid.size())));
        return true;
    });
    return pid;
}

// Waits for a process that this test adopted as a subreaper to end, and
// reaps it; killed when it has not ended in time.
Exit_Status Wait_Adopted(pid_t pid, int timeout_ms) {
    Exit_Status st;
#ifdef SYS_pidfd_open
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        struct pollfd p = {fd, POLLIN, 0};
        while (poll(&p, 1, timeout_ms) < 0 && errno == EINTR) {
        }
        close(fd);
    }
#endif
    int w = 0;
    if (waitpid(pid, &w, WNOHANG) != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, &w, 0);
        return st;
    }
    st.ended = true;
    st.exited = WIFEXITED(w);
    st.code = st.exited ? WEXITSTATUS(w) : -1;
    st.signaled = WIFSIGNALED(w);
    st.signal = st.signaled ? WTERMSIG(w) : 0;
    return st;
}

// A game whose process group has been put in the background and orphaned
// (the shell that started it gone) is refused every change of the
// terminal's settings: tcsetattr fails with EIO. Refused at start, the game
// must not run with echo and line editing on; refused around a key read
// (the time-up waits for a key), it must not go on with the settings
// half-changed. Either way it says so and ends with status 1, the
// terminal's settings as they were found.
TEST_F(HostileE2E, TerminalThatRefusesItsSettingsEndsTheGameWithAMessage) {
#ifndef SYS_pidfd_open
    GTEST_SKIP() << "no pidfd_open to wait for an adopted process";
#endif
    // The game's parent leaves before it starts; this test adopts it and
    // so learns how it ended.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Case {
        const char* name;
        bool at_start;
    } cases[] = {
        {"started in the background", true},
        {"put in the background during play, refused when the time-up waits for a key", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run_Options o;
        o.args = {kOrphanGroup, c.at_start ? "background" : "foreground", kGame};
        for (const std::string& e : clock_.Env()) o.env.push_back(e);
        session_.reset(new Pty_Session(o));
        pid_t game = Orphan_Pid(S());
        ASSERT_GT(game, 0) << S().Screen_Dump();
        if (!c.at_start) {
            ASSERT_TRUE(S().Wait_For([&] { return Title_Shown(S()); })) << S().Screen_Dump();
            Start_Playing();
            if (HasFatalFailure()) {
                Wait_Adopted(game, 0);
                return;
            }
            S().Kill(SIGUSR1);
            ASSERT_TRUE(S().Wait_For([&] {
                return S().Raw_Output().find("orphan_group: foreground taken") != std::string::npos;
            })) << S().Screen_Dump();
            clock_.Jump(100);
        }
        Exit_Status st = Wait_Adopted(game, kStageTimeoutMs);
        EXPECT_TRUE(st.Exited_With(1)) << st.Describe() << S().Screen_Dump();
        S().Pump();
        EXPECT_NE(S().Raw_Output().find(
                      "rumpo: the terminal refused a change of its settings: Input/output error"),
                  std::string::npos)
            << S().Screen_Dump();
        if (c.at_start) {
            EXPECT_EQ(S().Raw_Output().find("\x1b[?1049h"), std::string::npos) << "the screen was taken";
        }
        Expect_Handed_Back(S());
        session_.reset();
    }
}

// --- out of file descriptors ----------------------------------------------

// Under a descriptor limit (ulimit -n) the game cannot make the pipes its
// waits need: the one a continue and an interrupt wake it through (without
// it the game would neither draw again after a stop nor save a practice
// run on Ctrl+C), and the one a change of a window too small wakes it
// through (without it the game would go on in that window). Either way it
// ends with status 1 and says why once the terminal is handed back. The
// harness leaves the game descriptors 0 to 2; /dev/tty is the fourth.
TEST(DescriptorLimitE2E, GameThatCannotMakeItsPipesEndsWithAMessage) {
    struct Case {
        const char* name;
        int limit;
        int columns, rows;
        const char* message;
        bool screen_taken;
    } cases[] = {
        {"no pipe for signals", 4, 80, 25, "rumpo: cannot wait for signals: Too many open files", false},
        {"no pipe for the window's change", 6, 40, 10,
         "rumpo: cannot wait for the window to change: Too many open files", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run_Options o;
        o.args = {"/bin/sh", "-c", "ulimit -n " + std::to_string(c.limit) + "; exec \"$0\"", kGame};
        o.columns = c.columns;
        o.rows = c.rows;
        // LeakSanitizer needs descriptors of its own to look for leaks at
        // the exit, and has none left here: in a sanitizer build it would
        // end the game with its own fatal error.
        o.env = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
        Pty_Session s(o);
        Exit_Status st = s.Wait_Exit();
        EXPECT_TRUE(st.Exited_With(1)) << st.Describe() << s.Screen_Dump();
        const std::string& out = s.Raw_Output();
        size_t at = out.find(c.message);
        EXPECT_NE(at, std::string::npos) << s.Screen_Dump();
        size_t taken = out.find("\x1b[?1049h");
        EXPECT_EQ(taken != std::string::npos, c.screen_taken) << s.Screen_Dump();
        if (c.screen_taken) {
            EXPECT_LT(out.rfind("\x1b[?1049l", at), at) << "said before the screen was handed back";
        }
        Expect_Handed_Back(s);
    }
}

// --- signals and Ctrl+C ---------------------------------------------------

TEST_F(HostileE2E, SigtermAndCtrlCInterruptTheGameWhereItIsNotWaitingForAKey) {
    enum Stage { COUNTDOWN, PLAY, COMMENT };
    struct Case {
        const char* name;
        Stage stage;
        bool ctrl_c;  // else SIGTERM
    } cases[] = {
        {"Ctrl+C during the countdown", COUNTDOWN, true},
        {"SIGTERM during the countdown", COUNTDOWN, false},
        {"SIGTERM during play", PLAY, false},
        {"SIGTERM while the comment waits for a key", COMMENT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each number of the countdown stands for a second of the game's
        // clock; slowed down fifty times, a test that a busy machine keeps
        // waiting still finds the 3 on the screen and sends its signal
        // while the countdown runs.
        clock_.Set_Rate(c.stage == COUNTDOWN ? "0.02" : "");
        Start();
        if (c.stage == COUNTDOWN) {
            ASSERT_TRUE(S().Type("a"));
            // The top line of the big 3.
            ASSERT_TRUE(S().Wait_For_Text("333333333333")) << S().Screen_Dump();
        } else {
            Start_Playing();
            if (c.stage == COMMENT) Answer_Right();
        }
        if (HasFatalFailure()) return;
        if (c.ctrl_c) {
            ASSERT_TRUE(S().Type("\x03"));
        } else {
            S().Kill(SIGTERM);
        }
        Exit_Status st = S().Wait_Exit();
        EXPECT_TRUE(st.Killed_By(c.ctrl_c ? SIGINT : SIGTERM)) << st.Describe() << S().Screen_Dump();
        if (c.stage == COUNTDOWN) {
            EXPECT_EQ(S().Raw_Output().find("秒経過"), std::string::npos) << "play had begun";
        }
        Expect_Handed_Back(S());
        session_.reset();
    }
}

TEST_F(HostileE2E, CtrlCIsAKeyWhileTheCommentWaitsAndInterruptsPlay) {
    Start();
    Start_Playing();
    Answer_Right();
    // Ctrl+C dismisses the comment like any key: the game goes on.
    ASSERT_TRUE(S().Type("\x03"));
    ASSERT_TRUE(S().Wait_For([&] { return Playing(S()) && !Comment_Shown(S()); }, kStageTimeoutMs))
        << S().Screen_Dump();
    EXPECT_TRUE(S().Alive());
    // During play the game polls; there Ctrl+C interrupts it.
    ASSERT_TRUE(S().Type("\x03"));
    Exit_Status st = S().Wait_Exit();
    EXPECT_TRUE(st.Killed_By(SIGINT)) << st.Describe() << S().Screen_Dump();
    Expect_Handed_Back(S());
}

// Letters typed ahead at the title, faster than it reads them, each fifty
// with a Ctrl+C behind them: the Ctrl+C reaches the title as a key, never as a
// signal, however the reads and the typing interleave.
TEST_F(HostileE2E, CtrlCTypedAheadAtTheTitleIsAKey) {
    Start();
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(S().Type(std::string(50, 'x') + "\x03"));
    // The title answers a key it knows once it has read all of them.
    ASSERT_TRUE(S().Type("b"));
    ASSERT_TRUE(S().Wait_For_Text(kRulesPage1, kStageTimeoutMs)) << S().Screen_Dump();
    EXPECT_TRUE(S().Alive());
}

// Every signal that would end the game, sent during a question: the
// terminal's settings and screen come back before it dies, and it dies of
// that signal. Each signal a test of its own, so that CTest runs them side
// by side.
class FatalSignalE2E : public HostileE2E, public ::testing::WithParamInterface<int> {};

TEST_P(FatalSignalE2E, HandsTheTerminalBackAndDiesOfTheSignal) {
    const int sig = GetParam();
    Run_Options o;
    // No core file from the signals that would dump one.
    o.args = {"/bin/sh", "-c", "ulimit -c 0; exec \"$0\"", kGame};
    // A sanitizer's runtime catches the crash signals itself and would
    // report instead of letting the game's handler run: here they are left
    // to the game. (Without a sanitizer nothing reads these.)
    std::string asan = "ASAN_OPTIONS=";
    if (const char* p = getenv("ASAN_OPTIONS")) asan += std::string(p) + ":";
    o.env = {asan + "verify_asan_link_order=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:"
                    "handle_sigill=0:handle_abort=0:allow_user_segv_handler=1"};
    Start(o);
    Start_Playing();
    if (HasFatalFailure()) return;
    S().Kill(sig);
    Exit_Status st = S().Wait_Exit();
    EXPECT_TRUE(st.Killed_By(sig)) << st.Describe() << S().Screen_Dump();
    Expect_Handed_Back(S());
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalE2E,
                         ::testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGABRT,
                                           SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGIO, SIGPWR, SIGSYS, SIGTRAP,
                                           SIGQUIT, SIGRTMIN + 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = sigabbrev_np(info.param) ? sigabbrev_np(info.param) : "";
                             if (info.param == SIGRTMIN + 3) name = "RTMIN_3";
                             return name;
                         });

// The calendar clock set back an hour during the countdown and again
// during a question: the seconds count on from where they were and the
// question runs out of time when its limit is up, as if nothing happened.
TEST_F(HostileE2E, CalendarClockSetBackMovesNeitherTheSecondsNorTheTimeUp) {
    Game_Clock wall(true);
    Run_Options o;
    o.args = {kGame};
    o.env = wall.Env();
    session_.reset(new Pty_Session(o));
    ASSERT_TRUE(S().Wait_For([&] { return Title_Shown(S()); })) << S().Screen_Dump();
    ASSERT_TRUE(S().Type("a"));
    // The countdown has begun (read from the stream, not the screen: a
    // test that a busy machine keeps waiting may find the 3 gone already).
    ASSERT_TRUE(S().Wait_For([&] { return S().Raw_Output().find("333333333333") != std::string::npos; }))
        << S().Screen_Dump();
    wall.Jump(-3600);
    ASSERT_TRUE(S().Wait_For([&] { return Playing(S()); }, kStageTimeoutMs)) << S().Screen_Dump();
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(S().Wait_For_Text(" 1秒経過", kStageTimeoutMs)) << S().Screen_Dump();
    wall.Jump(-3600);
    ASSERT_TRUE(S().Wait_For_Text(" 3秒経過", kStageTimeoutMs)) << S().Screen_Dump();
    ASSERT_TRUE(S().Wait_For_Text(kTimeUp, 20000)) << S().Screen_Dump();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GT(seconds, 10.5);
    EXPECT_LT(seconds, 14.0);
    EXPECT_EQ(S().Raw_Output().find("-"), std::string::npos) << "no negative seconds";
    EXPECT_TRUE(S().Find_Text("12秒経過").has_value()) << S().Screen_Dump();
    S().Kill(SIGTERM);
    S().Wait_Exit();
}

// The calendar clock set back during a practice question: the answer's
// time in the history is the time it really took.
TEST_F(HostileE2E, CalendarClockSetBackKeepsAPracticeAnswersTrueTime) {
    Game_Clock wall(true);
    pty::Temp_Dir state("rumpo-hostile-state");
    Run_Options o;
    o.args = {kGame, "--practice"};
    practice_ = true;
    o.env = wall.Env();
    o.env.push_back("XDG_STATE_HOME=" + state.Path());
    session_.reset(new Pty_Session(o));
    ASSERT_TRUE(S().Wait_For([&] { return Title_Shown(S()); })) << S().Screen_Dump();
    Start_Playing();
    if (HasFatalFailure()) return;
    wall.Jump(-3600);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    Answer_Right();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(S().Type(" "));
    ASSERT_TRUE(S().Wait_For([&] { return Practicing(S()) && !Comment_Shown(S()); }, kStageTimeoutMs))
        << S().Screen_Dump();
    ASSERT_TRUE(S().Type("\x1b"));
    ASSERT_TRUE(S().Wait_For_Text("練習の結果")) << S().Screen_Dump();
    ASSERT_TRUE(S().Type(" "));
    EXPECT_TRUE(S().Wait_Exit().Exited_With(0));
    std::ifstream in(state.Path() + "/rumpo/history");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    std::istringstream fields(line);
    std::string version, when;
    long long questions = 0, ms = -1;
    fields >> version >> when >> questions >> ms;
    EXPECT_EQ(questions, 1);
    EXPECT_GE(ms, 500) << line;
    EXPECT_LT(ms, 10000) << line;
}

// A slow link during a question: Ctrl+Right cut after ESC [ with 80 ms
// between its parts, between two presses of 1, is one key the game
// ignores, so the presses make い; and a sequence longer than the decoder
// keeps types nothing.
TEST_F(HostileE2E, SplitAndOverlongSequencesDuringAQuestionTypeNoKana) {
    Start();
    Start_Playing();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(S().Type("1\x1b["));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    ASSERT_TRUE(S().Type("1;5C1"));
    ASSERT_TRUE(S().Wait_For([&] { return S().Row_Text(2).find("い") != std::string::npos; }))
        << S().Screen_Dump();
    ASSERT_TRUE(S().Type("\x1b[" + std::string(300, '1') + "C"));
    ASSERT_TRUE(S().Type("M"));
    ASSERT_TRUE(S().Type("2"));
    ASSERT_TRUE(S().Wait_For([&] { return S().Row_Text(2).find("いか") != std::string::npos; }))
        << S().Screen_Dump();
    EXPECT_EQ(S().Row_Text(2).find("な"), std::string::npos) << S().Screen_Dump();
    EXPECT_EQ(S().Row_Text(2).find("お"), std::string::npos) << S().Screen_Dump();
    std::string row = S().Row_Text(2);
    while (!row.empty() && row.front() == ' ') row.erase(0, 1);
    EXPECT_EQ(row, "いか") << S().Screen_Dump();
}

// Stopped during a question (SIGSTOP), the terminal taken back by a shell
// that puts its own settings on it and writes over the screen, then
// continued in the foreground: raw input at once, and the screen as it was.
TEST_F(HostileE2E, ContinuedAfterAStopTheGameTakesItsModeBackAndRedraws) {
    Start();
    Start_Playing();
    ASSERT_TRUE(S().Type("66"));
    ASSERT_TRUE(S().Wait_For([&] { return S().Row_Text(2).find("ひ") != std::string::npos; }))
        << S().Screen_Dump();
    const pty::Terminal_Modes playing = S().Settings_Now();
    const std::string question = S().Row_Text(0);
    S().Kill(SIGSTOP);
    S().Put_Back_Settings();
    S().Draw("\x1b[H\x1b[2J\r\n[1]+  Stopped                 rumpo\r\n$ fg\r\n");
    ASSERT_EQ(S().Settings_Now(), S().Settings_Before());
    S().Kill(SIGCONT);
    ASSERT_TRUE(S().Wait_For([&] { return S().Row_Text(0) == question; }, kStageTimeoutMs))
        << S().Screen_Dump();
    EXPECT_TRUE(S().Wait_For([&] { return S().Settings_Now() == playing; })) << S().Settings_Now().Describe();
    EXPECT_NE(S().Row_Text(2).find("ひ"), std::string::npos) << S().Screen_Dump();
    EXPECT_EQ(S().Find_Text("Stopped"), std::nullopt) << S().Screen_Dump();
    // Keys are the game's again, one at a time and without echo.
    ASSERT_TRUE(S().Type("4"));
    ASSERT_TRUE(S().Wait_For([&] { return S().Row_Text(2).find("ひた") != std::string::npos; }))
        << S().Screen_Dump();
    EXPECT_EQ(S().Row_Text(2).find('4'), std::string::npos) << "no echo" << S().Screen_Dump();
    S().Kill(SIGTERM);
    Exit_Status st = S().Wait_Exit();
    EXPECT_TRUE(st.Killed_By(SIGTERM)) << st.Describe();
    Expect_Handed_Back(S());
}

// --- a terminal that never answers, resizes ---------------------------------

TEST_F(HostileE2E, ResizedWindowThatNeverAnswersTheWidthQueryStillPlays) {
    Run_Options o;
    o.args = {kGame};
    o.answer_reports = false;
    o.columns = 80;
    o.rows = 20;
    for (const std::string& e : clock_.Env()) o.env.push_back(e);
    session_.reset(new Pty_Session(o));
    // The title comes although the answer never does: the game does not
    // wait for it.
    ASSERT_TRUE(S().Wait_For([&] { return Title_Shown(S()); })) << S().Screen_Dump();
    EXPECT_NE(S().Raw_Replies().find("R"), std::string::npos) << "it did ask" << S().Screen_Dump();

    // The size is checked at start only: made smaller afterwards, the
    // window gets the rules pages wrapped and scrolled, and the keys still
    // turn them.
    S().Resize(30, 8);
    ASSERT_TRUE(S().Type("b"));
    ASSERT_TRUE(S().Wait_For_Text(kRulesPage1)) << S().Screen_Dump();
    S().Resize(40, 12);
    ASSERT_TRUE(S().Type("x"));
    ASSERT_TRUE(S().Wait_For_Text(kRulesPage2)) << S().Screen_Dump();
    ASSERT_TRUE(S().Type("a"));
    ASSERT_TRUE(S().Wait_For([&] { return Playing(S()); }, kStageTimeoutMs)) << S().Screen_Dump();

    // The window changes under the running game, bigger and back: the
    // clock goes on and the answer is taken.
    S().Resize(120, 40);
    S().Resize(40, 12);
    EXPECT_TRUE(S().Wait_For([&] { return S().Find_Text(" 1秒経過").has_value(); }, kStageTimeoutMs))
        << "the clock stopped" << S().Screen_Dump();
    Answer_Right();
    Next_Question();
    Finish_By_Time_Up();
    Expect_Handed_Back(S());
}

// --- valgrind ---------------------------------------------------------------

#ifdef RUMPO_VALGRIND
TEST_F(HostileE2E, ValgrindFindsNoErrorsAndNoLeaksInAShortGame) {
    char lcLog[] = "/tmp/rumpo-valgrind-XXXXXX";
    int fd = mkstemp(lcLog);
    ASSERT_GE(fd, 0);
    close(fd);
    Run_Options o;
    o.args = {RUMPO_VALGRIND, "--error-exitcode=99", "--leak-check=full",
              "--errors-for-leak-kinds=definite,indirect", std::string("--log-file=") + lcLog, kGame};
    Start(o);
    Start_Playing();
    Answer_Right();
    Next_Question();
    Finish_By_Time_Up();
    Expect_Handed_Back(S());

    std::ifstream in(lcLog);
    std::string lsLog((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(lcLog);
    // The status says valgrind found nothing (99 otherwise); its summary
    // says it watched the game to the end.
    EXPECT_NE(lsLog.find("ERROR SUMMARY: 0 errors from 0 contexts"), std::string::npos)
        << "valgrind's report:\n" << lsLog;
}
#endif

}  // namespace
