// Benchmark: the game and the busy-polling baseline (busy_poll) in the same
// 80x25 pseudo-terminal, measured from outside as a player's machine would
// see them. Prints one table: our figure, the baseline's, their ratio and the
// goal.
//
// Shared machines are noisy, so every figure is a median over repeats:
// one-second windows for the idle figures, over several launches; a thousand
// and more presses for key to screen. The whole run stays under two minutes.
//
// Output is watched in the raw byte stream as the harness reads it from the
// master (its libvterm rendering of a few dozen bytes costs microseconds);
// a redraw is timed by the read that brought it in.
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pty_harness.h"

#ifndef RUMPO_BINARY
#error "RUMPO_BINARY must name the game's binary"
#endif
#ifndef BUSY_POLL_BINARY
#error "BUSY_POLL_BINARY must name the baseline's binary"
#endif

namespace {

// --- repeats -----------------------------------------------------------------
constexpr int kStartupLaunches = 15;
constexpr int kIdleLaunches = 3;      // each: countdown, 10 idle seconds, time-up
constexpr int kIdleWindows = 10;      // one-second windows per idle launch
// Presses come in batches spread over a question (the level-1 limit is
// 12 s), so that one noisy moment of a shared machine weighs little.
constexpr int kPressBatches = 4;
constexpr int kPressesPerBatch = 500;
constexpr double kBatchSpacingS = 2.5;
constexpr double kBaselineBatchSpacingS = 0.5;
constexpr int kBaselineWindows = 6;

// UTF-8 of what is looked for in the stream.
const std::string kTitleText = "\xe3\x83\xab\xe3\x83\xbc\xe3\x83\xab\xe8\xaa\xac\xe6\x98\x8e";  // ルール説明
const std::string kElapsedText = "\xe7\xa7\x92\xe7\xb5\x8c\xe9\x81\x8e";  // 秒経過
const std::string kTimeUpText =
    "\xe6\xae\x8b\xe5\xbf\xb5\xe3\x80\x81\xe6\x99\x82\xe9\x96\x93\xe3\x82\xaa\xe3\x83\xbc"
    "\xe3\x83\x90\xe3\x83\xbc\xe3\x81\xa7\xe3\x81\x99\xef\xbc\x81";  // 残念、時間オーバーです！
// Key '1' pressed again and again: あいうえおぁぃぅぇぉ, then あ again.
const char* const kRowA[10] = {"\xe3\x81\x82", "\xe3\x81\x84", "\xe3\x81\x86", "\xe3\x81\x88",
                               "\xe3\x81\x8a", "\xe3\x81\x81", "\xe3\x81\x83", "\xe3\x81\x85",
                               "\xe3\x81\x87", "\xe3\x81\x89"};
// The baseline's keys '1'..'9': あかさたなはまやら.
const char* const kBaselineKana[9] = {"\xe3\x81\x82", "\xe3\x81\x8b", "\xe3\x81\x95",
                                      "\xe3\x81\x9f", "\xe3\x81\xaa", "\xe3\x81\xaf",
                                      "\xe3\x81\xbe", "\xe3\x82\x84", "\xe3\x82\x89"};

// --- clocks and the child's accounts ---------------------------------------

double Mono_Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

struct Proc_Sample {
    bool ok = false;
    double cpu_s = 0;       // time on a CPU since the start
    long switches = 0;      // voluntary + involuntary context switches
    long hwm_kib = 0;       // VmHWM
    double at = 0;          // monotonic time of the sample
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

long Status_Field(const std::string& status, const std::string& name) {
    size_t p = status.find("\n" + name + ":");
    if (p == std::string::npos) return -1;
    return std::strtol(status.c_str() + p + name.size() + 2, nullptr, 10);
}

// CPU time from schedstat (nanoseconds, exact) where the kernel has it;
// otherwise utime + stime of stat, in clock ticks. Both programs measured
// are single-threaded, so the main thread's figures are the process's.
Proc_Sample Sample(pid_t pid) {
    Proc_Sample s;
    s.at = Mono_Now();
    std::string dir = "/proc/" + std::to_string(pid);
    std::string sched = Slurp(dir + "/schedstat");
    if (!sched.empty()) {
        s.cpu_s = std::strtod(sched.c_str(), nullptr) * 1e-9;
    } else {
        std::string stat = Slurp(dir + "/stat");
        size_t p = stat.rfind(')');
        if (p == std::string::npos) return s;
        std::istringstream fields(stat.substr(p + 2));
        std::string f;
        unsigned long long utime = 0, stime = 0;
        // After the name: state is field 3, utime 14, stime 15.
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) utime = std::strtoull(f.c_str(), nullptr, 10);
            if (i == 15) stime = std::strtoull(f.c_str(), nullptr, 10);
        }
        s.cpu_s = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::string status = Slurp(dir + "/status");
    long vol = Status_Field(status, "voluntary_ctxt_switches");
    long invol = Status_Field(status, "nonvoluntary_ctxt_switches");
    if (vol < 0 || invol < 0) return s;
    s.switches = vol + invol;
    s.hwm_kib = Status_Field(status, "VmHWM");
    s.ok = true;
    return s;
}

// --- statistics --------------------------------------------------------------

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
    if (i > 0) --i;
    return v[std::min(i, v.size() - 1)];
}
double Median(const std::vector<double>& v) { return Quantile(v, 0.5); }
double Max(const std::vector<double>& v) { return v.empty() ? NAN : *std::max_element(v.begin(), v.end()); }

// --- the watched stream --------------------------------------------------------

// Each read that brought output, with the time it came in.
struct Chunk {
    double mono;   // CLOCK_MONOTONIC, the clock whose whole seconds the game counts
    size_t end;    // Raw_Output().size() after it
};

class Watcher {
public:
    explicit Watcher(pty::Pty_Session& s) : s_(s) {}
    void Note() {
        size_t n = s_.Raw_Output().size();
        if (n > seen_) {
            chunks_.push_back({Mono_Now(), n});
            seen_ = n;
        }
    }
    // Sleeps in the harness's poll until the monotonic time `until`,
    // noting every read meanwhile.
    void Idle_Until(double until) {
        for (;;) {
            int left = static_cast<int>(std::ceil((until - Mono_Now()) * 1000));
            if (left <= 0) return;
            s_.Wait_For([this] { Note(); return false; }, left);
            if (!s_.Alive()) return;
        }
    }
    // Waits for text to arrive at or after offset `from`; returns the real
    // time of the read that completed it, or NAN.
    double Wait_Text(const std::string& text, size_t from, int timeout_ms) {
        double found = NAN;
        s_.Wait_For(
            [&] {
                Note();
                if (s_.Raw_Output().find(text, from) == std::string::npos) return false;
                found = Time_Of(s_.Raw_Output().find(text, from) + text.size());
                return true;
            },
            timeout_ms);
        return found;
    }
    // The real time of the read that brought byte offset end-1.
    double Time_Of(size_t end) const {
        for (const Chunk& c : chunks_)
            if (c.end >= end) return c.mono;
        return NAN;
    }
    const std::vector<Chunk>& Chunks() const { return chunks_; }

private:
    pty::Pty_Session& s_;
    size_t seen_ = 0;
    std::vector<Chunk> chunks_;
};

// --- results -------------------------------------------------------------------

struct Idle_Figures {
    std::vector<double> cpu_share;   // per window, 0..1 of one core
    std::vector<double> switches_ps;
    std::vector<double> bytes_ps;
};

struct Game_Results {
    std::vector<double> startup_ms;
    Idle_Figures idle;
    std::vector<double> redraw_late_ms;  // each N秒経過 redraw after its second boundary
    std::vector<double> timeup_over_ms;  // question start to time-up, minus 12 s
    std::vector<double> key_us;
    long hwm_kib = 0;
    std::vector<std::string> problems;
};

struct Baseline_Results {
    Idle_Figures idle;
    std::vector<double> key_us;
    long hwm_kib = 0;
    std::vector<std::string> problems;
};

void Idle_Windows(pty::Pty_Session& s, Watcher* w, double first_edge, int windows, Idle_Figures& out) {
    auto idle = [&](double until) {
        if (w != nullptr) {
            w->Idle_Until(until);
            return;
        }
        // The baseline floods: read it all, but keep no record per read.
        for (;;) {
            int left = static_cast<int>(std::ceil((until - Mono_Now()) * 1000));
            if (left <= 0 || !s.Alive()) return;
            s.Wait_For([] { return false; }, left);
        }
    };
    idle(first_edge);
    Proc_Sample a = Sample(s.Pid());
    size_t bytes_a = s.Raw_Output().size();
    for (int i = 0; i < windows; ++i) {
        idle(first_edge + i + 1);
        Proc_Sample b = Sample(s.Pid());
        size_t bytes_b = s.Raw_Output().size();
        if (!a.ok || !b.ok) break;
        double dt = b.at - a.at;
        out.cpu_share.push_back((b.cpu_s - a.cpu_s) / dt);
        out.switches_ps.push_back(static_cast<double>(b.switches - a.switches) / dt);
        out.bytes_ps.push_back(static_cast<double>(bytes_b - bytes_a) / dt);
        a = b;
        bytes_a = bytes_b;
    }
}

pty::Run_Options Game_Options() {
    pty::Run_Options o;
    o.args = {RUMPO_BINARY};
    return o;
}

// Launch to the title drawn, several times; the game then waits for a key
// and is killed.
void Measure_Startup(Game_Results& r) {
    for (int i = 0; i < kStartupLaunches; ++i) {
        double t0 = Mono_Now();
        pty::Pty_Session s(Game_Options());
        double t1 = NAN;
        s.Wait_For(
            [&] {
                if (s.Raw_Output().find(kTitleText) == std::string::npos) return false;
                t1 = Mono_Now();
                return true;
            },
            5000);
        if (std::isnan(t1)) {
            r.problems.push_back("start-up: no title" + s.Screen_Dump());
            return;
        }
        r.startup_ms.push_back((t1 - t0) * 1000);
        Proc_Sample p = Sample(s.Pid());
        if (p.ok) r.hwm_kib = std::max(r.hwm_kib, p.hwm_kib);
    }
}

// Title, 'a', the countdown, and the first draw of the elapsed seconds.
// Returns the real time of that draw (NAN on failure).
double To_First_Question(pty::Pty_Session& s, Watcher& w, Game_Results& r) {
    if (std::isnan(w.Wait_Text(kTitleText, 0, 5000))) {
        r.problems.push_back("no title" + s.Screen_Dump());
        return NAN;
    }
    size_t from = s.Raw_Output().size();
    s.Type("a");
    double t = w.Wait_Text(kElapsedText, from, 10000);
    if (std::isnan(t)) r.problems.push_back("no question after the countdown" + s.Screen_Dump());
    return t;
}

// One question left alone: the idle windows, every redraw of the elapsed
// seconds against its boundary, and the time-up.
void Measure_Idle_Question(Game_Results& r) {
    pty::Pty_Session s(Game_Options());
    Watcher w(s);
    double first = To_First_Question(s, w, r);
    if (std::isnan(first)) return;
    size_t question_from = s.Raw_Output().find(kElapsedText, 0);
    // The question's clock started on the boundary that ended the pause
    // before it, the one just before its first draw.
    double start = std::floor(first);
    // Windows from the middle of a second, so the edges never race a redraw.
    Idle_Windows(s, &w, start + 0.5, kIdleWindows, r.idle);
    double up = w.Wait_Text(kTimeUpText, question_from, 5000);
    if (std::isnan(up)) {
        r.problems.push_back("no time-up" + s.Screen_Dump());
        return;
    }
    r.timeup_over_ms.push_back((up - start - 12.0) * 1000);
    // The game now waits for a key: its peak is in.
    Proc_Sample p = Sample(s.Pid());
    if (p.ok) r.hwm_kib = std::max(r.hwm_kib, p.hwm_kib);

    // Every "N秒経過" with N >= 1, by the read that brought it.
    const std::string& raw = s.Raw_Output();
    for (size_t pos = raw.find(kElapsedText, question_from); pos != std::string::npos;
         pos = raw.find(kElapsedText, pos + 1)) {
        if (pos < 2) continue;
        int n = 0;
        for (size_t k = pos - 2; k < pos; ++k) {
            char c = raw[k];
            if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
        }
        if (n == 0) continue;
        double t = w.Time_Of(pos + kElapsedText.size());
        r.redraw_late_ms.push_back((t - (start + n)) * 1000);
    }
}

// Times presses from write() to the read that contains the expected kana.
void Press_Loop(pty::Pty_Session& s, int presses, const std::function<char(int)>& key,
                const std::function<const char*(int)>& kana, std::vector<double>& out,
                std::vector<std::string>& problems) {
    for (int i = 0; i < presses; ++i) {
        const std::string want = kana(i);
        size_t from = s.Raw_Output().size();
        double t1 = NAN;
        double t0 = Mono_Now();
        if (!s.Type(std::string(1, key(i)), 2000)) {
            problems.push_back("cannot type" + s.Screen_Dump());
            return;
        }
        s.Wait_For(
            [&] {
                if (s.Raw_Output().find(want, from) == std::string::npos) return false;
                t1 = Mono_Now();
                return true;
            },
            2000);
        if (std::isnan(t1)) {
            problems.push_back("press " + std::to_string(i) + ": no kana drawn" + s.Screen_Dump());
            return;
        }
        out.push_back((t1 - t0) * 1e6);
    }
}

// Batches of presses, the first at `first` (monotonic), one every
// `spacing` seconds, the harness asleep in between.
void Press_Batches(pty::Pty_Session& s, double first, double spacing,
                   const std::function<char(int)>& key,
                   const std::function<const char*(int)>& kana, std::vector<double>& out,
                   std::vector<std::string>& problems) {
    auto rest = [&s](double until) {
        for (;;) {
            int left = static_cast<int>(std::ceil((until - Mono_Now()) * 1000));
            if (left <= 0 || !s.Alive()) return;
            s.Wait_For([] { return false; }, left);
        }
    };
    for (int b = 0; b < kPressBatches; ++b) {
        rest(first + b * spacing);
        int base = b * kPressesPerBatch;
        size_t before = problems.size();
        Press_Loop(
            s, kPressesPerBatch, [&](int i) { return key(base + i); },
            [&](int i) { return kana(base + i); }, out, problems);
        if (problems.size() != before) return;
    }
}

void Measure_Game_Keys(Game_Results& r) {
    pty::Pty_Session s(Game_Options());
    Watcher w(s);
    if (std::isnan(To_First_Question(s, w, r))) return;
    double begun = Mono_Now();
    Press_Batches(
        s, begun + 0.5, kBatchSpacingS, [](int) { return '1'; }, [](int i) { return kRowA[i % 10]; }, r.key_us,
        r.problems);
    if (s.Raw_Output().find(kTimeUpText) != std::string::npos)
        r.problems.push_back("the time-up came among the presses");
}

// The floor under any program's key to screen: the same presses against
// cat in raw mode, which echoes each byte the moment it reads it.
std::vector<double> Measure_Echo_Floor(std::vector<std::string>& problems) {
    std::vector<double> us;
    pty::Run_Options o;
    o.args = {"/bin/sh", "-c", "stty raw -echo && echo ready && exec cat"};
    pty::Pty_Session s(o);
    if (!s.Wait_For_Text("ready", 5000)) {
        problems.push_back("cat: not ready" + s.Screen_Dump());
        return us;
    }
    static const char* const kEcho[3] = {"x", "y", "z"};
    Press_Batches(
        s, Mono_Now() + 0.2, kBaselineBatchSpacingS, [](int i) { return kEcho[i % 3][0]; }, [](int i) { return kEcho[i % 3]; },
        us, problems);
    return us;
}

void Measure_Baseline(Baseline_Results& r) {
    pty::Run_Options o;
    o.args = {BUSY_POLL_BINARY};
    pty::Pty_Session s(o);
    if (!s.Wait_For([&] { return s.Raw_Output().find(kElapsedText) != std::string::npos; }, 5000)) {
        r.problems.push_back("baseline: no first draw" + s.Screen_Dump());
        return;
    }
    Idle_Windows(s, nullptr, Mono_Now() + 0.5, kBaselineWindows, r.idle);
    Press_Batches(
        s, Mono_Now(), kBaselineBatchSpacingS, [](int i) { return static_cast<char>('1' + i % 9); },
        [](int i) { return kBaselineKana[i % 9]; }, r.key_us, r.problems);
    Proc_Sample p = Sample(s.Pid());
    if (p.ok) r.hwm_kib = p.hwm_kib;
    s.Type("q");
    s.Wait_Exit(2000);
}

// --- printing ------------------------------------------------------------------

std::string Fmt(const char* format, double v) {
    if (std::isnan(v)) return "n/a";
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string Duration_Us(double us) {
    if (std::isnan(us)) return "n/a";
    if (std::fabs(us) < 1000) return Fmt("%.0f µs", us);
    return Fmt("%.2f ms", us / 1000);
}

std::string Percent(double share) {
    if (std::isnan(share)) return "n/a";
    if (share * 100 < 0.1) return Fmt("%.4f %%", share * 100);
    if (share * 100 < 10) return Fmt("%.2f %%", share * 100);
    return Fmt("%.0f %%", share * 100);
}

std::string Ratio(double baseline, double ours) {
    if (std::isnan(baseline) || std::isnan(ours)) return "n/a";
    if (ours <= 0) return baseline > 0 ? "∞" : "n/a";
    double q = baseline / ours;
    if (q >= 100) return Fmt("%.0f×", q);
    if (q >= 10) return Fmt("%.0f×", q);
    return Fmt("%.2f×", q);
}

std::string Met(bool ok) { return ok ? "yes" : "**no**"; }

void Row(const std::string& figure, const std::string& ours, const std::string& base,
         const std::string& ratio, const std::string& goal, const std::string& met) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", figure.c_str(), ours.c_str(), base.c_str(),
                ratio.c_str(), goal.c_str(), met.c_str());
}

std::string Today() {
    std::time_t t = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", std::gmtime(&t));
    return buf;
}

}  // namespace

int main() {
    double begun = Mono_Now();
    Game_Results g;
    Baseline_Results b;
    std::vector<double> echo_us;
    try {
        std::fprintf(stderr, "start-up: %d launches\n", kStartupLaunches);
        Measure_Startup(g);
        std::fprintf(stderr, "key to screen: %d presses\n", kPressBatches * kPressesPerBatch);
        Measure_Game_Keys(g);
        std::fprintf(stderr, "the terminal's own round trip (cat)\n");
        echo_us = Measure_Echo_Floor(g.problems);
        for (int i = 0; i < kIdleLaunches; ++i) {
            std::fprintf(stderr, "idle question %d of %d (about 16 s)\n", i + 1, kIdleLaunches);
            Measure_Idle_Question(g);
        }
        std::fprintf(stderr, "baseline (busy_poll)\n");
        Measure_Baseline(b);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rumpo_bench: %s\n", e.what());
        return 1;
    }

    utsname u{};
    uname(&u);
    std::printf("rumpo_bench: %ld CPUs online (nproc), Linux %s %s, %s; run took %.0f s\n\n",
                sysconf(_SC_NPROCESSORS_ONLN), u.release, u.machine, Today().c_str(),
                Mono_Now() - begun);
    std::printf("| figure | rumpo | baseline (busy_poll) | baseline ÷ rumpo | goal | met |\n");
    std::printf("|---|---|---|---|---|---|\n");

    double cpu = Median(g.idle.cpu_share), cpu_b = Median(b.idle.cpu_share);
    Row("CPU while idle at a question (median of " + std::to_string(g.idle.cpu_share.size()) +
            " 1-s windows; share of one core)",
        Percent(cpu), Percent(cpu_b), Ratio(cpu_b, cpu), "≤ 0.2 %", Met(cpu <= 0.002));
    double sw = Median(g.idle.switches_ps), sw_b = Median(b.idle.switches_ps);
    Row("wake-ups while idle (context switches/s)", Fmt("%.1f", sw), Fmt("%.0f", sw_b), Ratio(sw_b, sw),
        "≤ 3/s", Met(sw <= 3));
    double by = Median(g.idle.bytes_ps), by_b = Median(b.idle.bytes_ps);
    Row("terminal output while idle (bytes/s)", Fmt("%.0f", by), Fmt("%.0f", by_b), Ratio(by_b, by),
        "≤ 100 bytes/s", Met(by <= 100));
    double k50 = Median(g.key_us), k50_b = Median(b.key_us);
    double k99 = Quantile(g.key_us, 0.99), k99_b = Quantile(b.key_us, 0.99);
    Row("key to screen, median (" + std::to_string(g.key_us.size()) + " / " +
            std::to_string(b.key_us.size()) + " presses)",
        Duration_Us(k50), Duration_Us(k50_b), Ratio(k50_b, k50), "", "");
    Row("key to screen, 99th percentile", Duration_Us(k99), Duration_Us(k99_b), Ratio(k99_b, k99),
        "p99 ≤ 1 ms", Met(k99 <= 1000));
    double late50 = Median(g.redraw_late_ms), late_max = Max(g.redraw_late_ms);
    Row("elapsed-seconds redraw after its second boundary, median / max (" +
            std::to_string(g.redraw_late_ms.size()) + " redraws)",
        Fmt("%.2f ms", late50) + " / " + Fmt("%.2f ms", late_max), "n/a", "n/a", "≤ 10 ms late",
        Met(late_max <= 10 && !g.redraw_late_ms.empty()));
    double up50 = Median(g.timeup_over_ms), up_max = Max(g.timeup_over_ms);
    Row("question start to time-up at level 1, median / max (" +
            std::to_string(g.timeup_over_ms.size()) + " questions)",
        "12 s + " + Fmt("%.2f ms", up50) + " / 12 s + " + Fmt("%.2f ms", up_max), "n/a", "n/a",
        "12 s + ≤ 10 ms", Met(!g.timeup_over_ms.empty() && up_max <= 10 && Quantile(g.timeup_over_ms, 0) >= 0));
    double st50 = Median(g.startup_ms), st_max = Max(g.startup_ms);
    Row("start-up: launch to title drawn, median / max (" + std::to_string(g.startup_ms.size()) +
            " launches)",
        Fmt("%.2f ms", st50) + " / " + Fmt("%.2f ms", st_max), "n/a", "n/a", "≤ 10 ms", Met(st50 <= 10));
    double hwm = g.hwm_kib / 1024.0, hwm_b = b.hwm_kib / 1024.0;
    Row("peak resident memory (VmHWM)", Fmt("%.2f MiB", hwm), Fmt("%.2f MiB", hwm_b), Ratio(hwm_b, hwm),
        "≤ 4 MiB", Met(g.hwm_kib > 0 && hwm <= 4));

    std::printf("\nThe pseudo-terminal's own round trip, the same presses echoed by cat in raw mode "
                "(%zu presses): median %s, 99th percentile %s.\n",
                echo_us.size(), Duration_Us(Median(echo_us)).c_str(),
                Duration_Us(Quantile(echo_us, 0.99)).c_str());

    bool failed = false;
    for (const auto* list : {&g.problems, &b.problems}) {
        for (const std::string& p : *list) {
            std::fprintf(stderr, "problem: %s\n", p.c_str());
            failed = true;
        }
    }
    return failed ? 1 : 0;
}
