// Benchmark: `rumpo --stats` over a large history, measured from outside as
// a user's machine would see it. Writes a history of about 200 MB of
// practice records (the lines the program writes, of the current version,
// made by the same writer, practice/history, with a cut line now and then) in a directory of its own under /tmp, runs the real
// program on it a few times with its output to a file, and prints the
// elapsed time and the peak resident memory of each run (wait4's
// ru_maxrss), their median and largest, against the goal.
//
// Usage: stats_bench [--mb N] [--kana N] [--runs N] [--binary PATH]
//   --mb      size of the history in MB (10^6 bytes), 200 by default
//   --kana    the most characters a run has, 40 by default (fewer: shorter
//             lines, more of them in the same size)
//   --runs    runs of --stats on it, 3 by default
//   --binary  the program to run, the build's rumpo by default (another
//             build's, to compare)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/kana_map.h"
#include "practice/history.h"

#ifndef RUMPO_BINARY
#error "RUMPO_BINARY must name the game's binary"
#endif

namespace {

constexpr double kGoalSeconds = 10.0;
constexpr double kGoalMiB = 64.0;

double Mono_Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The same history on every run of the benchmark: a fixed generator.
struct Rng {
    uint64_t state = 0x9e3779b97f4a7c15ULL;
    uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int64_t Below(int64_t n) { return static_cast<int64_t>(Next() % static_cast<uint64_t>(n)); }
};

struct History_Made {
    int64_t bytes = 0;
    int64_t records = 0;
    int64_t questions = 0;
    int64_t skipped = 0;
};

// Records as practice writes them: one to thirty questions, one to
// most_kana occurrences of the keypad's characters each, counts and times of
// a plausible run, each run a few minutes after the one before. Every 10000th line is cut
// short, as a full disk leaves one, so that the skipping is measured too.
History_Made Write_History(const std::string& path, int64_t want_bytes, int most_kana) {
    std::vector<std::string> kana;
    for (char key : std::string("1234567890*")) {
        for (int press = 1; press <= 10; ++press) {
            char k[3] = {0, 0, 0};
            Kana_For_Key(press, key, k);
            if (std::find(kana.begin(), kana.end(), std::string(k)) == kana.end()) kana.push_back(k);
        }
    }
    std::ofstream out(path, std::ios::binary);
    Rng rng;
    History_Made made;
    int64_t when = 1797724805;  // 2026-12-20
    std::string buffer;
    while (made.bytes < want_bytes) {
        History_Record r = {};
        when += 60 + rng.Below(600);
        r.ltWhen = when;
        r.liQuestions = 1 + rng.Below(30);
        int count = 1 + static_cast<int>(rng.Below(most_kana));
        for (int i = 0; i < count; ++i) {
            const std::string& k = kana[static_cast<size_t>(rng.Below(static_cast<int64_t>(kana.size())))];
            int64_t shortest = 1 + rng.Below(20);
            History_Add_Occurrence(r, k.c_str(), shortest + rng.Below(6), shortest, 200 + rng.Below(5000));
        }
        std::string line = History_Format(r);
        if ((made.records + made.skipped + 1) % 10000 == 0) {
            line.resize(line.size() / 2);
            ++made.skipped;
        } else {
            ++made.records;
            made.questions += r.liQuestions;
        }
        buffer += line;
        buffer += '\n';
        made.bytes += static_cast<int64_t>(line.size()) + 1;
        if (buffer.size() > (1 << 20)) {
            out << buffer;
            buffer.clear();
        }
    }
    out << buffer;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
    return made;
}

struct Run {
    double seconds = 0;
    double max_rss_mib = 0;
    double cpu_seconds = 0;
    bool ok = false;
    std::string problem;
};

// One --stats, its output to a file, its accounts from wait4.
Run Run_Stats(const std::string& binary, const std::string& state_dir, const std::string& out_path,
              const History_Made& made) {
    Run run;
    double start = Mono_Now();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int null = open("/dev/null", O_RDWR);
        if (fd < 0 || null < 0) _exit(126);
        dup2(null, 0);
        dup2(fd, 1);
        dup2(null, 2);
        setenv("XDG_STATE_HOME", state_dir.c_str(), 1);
        setenv("TZ", "UTC", 1);
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        execl(binary.c_str(), binary.c_str(), "--stats", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t got;
    do {
        got = wait4(pid, &status, 0, &usage);
    } while (got < 0 && errno == EINTR);
    run.seconds = Mono_Now() - start;
    if (got != pid) throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
    run.max_rss_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
    run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.problem = "exit status " + std::to_string(status);
        return run;
    }
    // What it printed must be of this history, all of it.
    std::ifstream in(out_path);
    std::string first;
    std::getline(in, first);
    std::string expected = "Practice history: " + std::to_string(made.records) + " runs, " +
                           std::to_string(made.questions) + " questions answered";
    if (first != expected) {
        run.problem = "printed \"" + first + "\", not \"" + expected + "\"";
        return run;
    }
    run.ok = true;
    return run;
}

std::string Today() {
    std::time_t now = std::time(nullptr);
    char text[32] = "";
    if (const std::tm* tm = std::gmtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", tm);
    return text;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[(v.size() - 1) / 2];
}

double Largest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace

int main(int argc, char** argv) {
    int64_t mb = 200;
    int runs = 3;
    int most_kana = 40;
    std::string binary = RUMPO_BINARY;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--mb" && i + 1 < argc) {
            mb = std::atoll(argv[++i]);
        } else if (a == "--kana" && i + 1 < argc) {
            most_kana = std::atoi(argv[++i]);
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (a == "--binary" && i + 1 < argc) {
            binary = argv[++i];
        } else {
            std::fprintf(stderr, "usage: stats_bench [--mb N] [--kana N] [--runs N] [--binary PATH]\n");
            return 2;
        }
    }
    if (mb < 1 || runs < 1 || most_kana < 1 || most_kana > 58) {
        std::fprintf(stderr, "stats_bench: --mb and --runs take a positive number, --kana 1 to 58\n");
        return 2;
    }

    char dir_template[] = "/tmp/rumpo-stats-bench-XXXXXX";
    if (mkdtemp(dir_template) == nullptr) {
        std::perror("stats_bench: mkdtemp");
        return 1;
    }
    const std::string dir = dir_template;
    int result = 0;
    try {
        if (mkdir((dir + "/rumpo").c_str(), 0700) != 0) throw std::runtime_error("cannot make " + dir + "/rumpo");
        std::fprintf(stderr, "writing a history of %lld MB in %s\n", static_cast<long long>(mb), dir.c_str());
        History_Made made = Write_History(dir + "/rumpo/history", mb * 1000000, most_kana);
        std::vector<double> seconds, rss, cpu;
        std::vector<std::string> each;
        for (int i = 0; i < runs; ++i) {
            std::fprintf(stderr, "rumpo --stats, run %d of %d\n", i + 1, runs);
            Run r = Run_Stats(binary, dir, dir + "/out.txt", made);
            if (!r.ok) throw std::runtime_error("run " + std::to_string(i + 1) + ": " + r.problem);
            seconds.push_back(r.seconds);
            rss.push_back(r.max_rss_mib);
            cpu.push_back(r.cpu_seconds);
            char text[96];
            std::snprintf(text, sizeof text, "%.2f s / %.1f MiB", r.seconds, r.max_rss_mib);
            each.push_back(text);
        }

        utsname u{};
        uname(&u);
        std::printf("stats_bench: %ld CPUs online (nproc), Linux %s %s, %s\n", sysconf(_SC_NPROCESSORS_ONLN),
                    u.release, u.machine, Today().c_str());
        std::printf("history: %.1f MB, %lld lines (%lld records, %lld cut short), %.0f bytes a line\n",
                    static_cast<double>(made.bytes) / 1e6, static_cast<long long>(made.records + made.skipped),
                    static_cast<long long>(made.records), static_cast<long long>(made.skipped),
                    static_cast<double>(made.bytes) / static_cast<double>(made.records + made.skipped));
        std::printf("program: %s\n", binary.c_str());
        std::printf("each run (elapsed / peak RSS):");
        for (const std::string& e : each) std::printf(" %s;", e.c_str());
        std::printf("\n\n");
        double s_med = Median(seconds), s_max = Largest(seconds);
        double m_max = Largest(rss);
        std::printf("| figure (%d runs) | median | largest | goal | met |\n", runs);
        std::printf("|---|---|---|---|---|\n");
        std::printf("| elapsed, launch to exit | %.2f s | %.2f s | < %.0f s | %s |\n", s_med, s_max, kGoalSeconds,
                    s_max < kGoalSeconds ? "yes" : "**no**");
        std::printf("| CPU time (user + system) | %.2f s | %.2f s |  |  |\n", Median(cpu), Largest(cpu));
        std::printf("| peak resident memory (ru_maxrss) | %.1f MiB | %.1f MiB | ≤ %.0f MiB | %s |\n", Median(rss),
                    m_max, kGoalMiB, m_max <= kGoalMiB ? "yes" : "**no**");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stats_bench: %s\n", e.what());
        result = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return result;
}
