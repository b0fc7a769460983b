// Runs a program on this terminal in a process group of its own that no
// process of the session watches over: an orphaned process group, as a job
// becomes when the shell that started it has gone. Asked to change the
// terminal's settings from the background, such a group is not stopped with
// SIGTTOU (nobody would continue it): the kernel refuses with EIO. That is a
// real way to make tcsetattr fail under a program.
//
// Usage: orphan_group background|foreground PROGRAM [ARGS...]
// Run as the leader of the terminal's session (as Pty_Session runs it).
//   background  the program starts in the background;
//   foreground  it starts in the foreground, and SIGUSR1 takes the
//               foreground back to this launcher, which then writes
//               "orphan_group: foreground taken".
// Before the program runs, the launcher writes "orphan_group: pid N" to the
// terminal. The program's parent exits before it starts, so that it is the
// group's only member; it becomes the child of the nearest subreaper (the
// test, which so gets its exit status) or of init. The launcher stays until
// it is ended by a signal.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

volatile sig_atomic_t gbTakeForeground = 0;

void On_Usr1(int) {
    gbTakeForeground = 1;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "orphan_group: %s: %s\r\n", what, std::strerror(errno));
    _exit(125);
}

void Say(const std::string& text) {
    std::string line = "orphan_group: " + text + "\r\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0) Fail("write");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: orphan_group background|foreground PROGRAM [ARGS...]\n");
        return 2;
    }
    const bool lbForeground = std::strcmp(argv[1], "foreground") == 0;
    // The launcher hands the foreground on and takes it back from the
    // background: ignored, SIGTTOU does not stop it for that.
    signal(SIGTTOU, SIG_IGN);
    struct sigaction lUsr1 = {};
    lUsr1.sa_handler = On_Usr1;
    sigemptyset(&lUsr1.sa_mask);
    sigaction(SIGUSR1, &lUsr1, nullptr);

    int liGate[2];    // the program waits on it until its group is orphaned
    int liReport[2];  // the middle process reports the program's pid on it
    if (pipe(liGate) != 0 || pipe(liReport) != 0) Fail("pipe");

    pid_t liMiddle = fork();
    if (liMiddle < 0) Fail("fork");
    if (liMiddle == 0) {
        setpgid(0, 0);
        pid_t liProgram = fork();
        if (liProgram < 0) Fail("fork");
        if (liProgram == 0) {
            close(liGate[1]);
            char lcByte;
            while (read(liGate[0], &lcByte, 1) < 0 && errno == EINTR) {
            }
            close(liGate[0]);
            close(liReport[0]);
            close(liReport[1]);
            signal(SIGTTOU, SIG_DFL);
            signal(SIGUSR1, SIG_DFL);
            execv(argv[2], argv + 2);
            Fail("exec");
        }
        if (write(liReport[1], &liProgram, sizeof liProgram) != sizeof liProgram) Fail("write");
        _exit(0);
    }
    // Set here as well as in the child, so that the group exists whichever
    // runs first.
    setpgid(liMiddle, liMiddle);
    if (lbForeground && tcsetpgrp(STDIN_FILENO, liMiddle) != 0) Fail("tcsetpgrp");
    pid_t liProgram = -1;
    if (read(liReport[0], &liProgram, sizeof liProgram) != sizeof liProgram) Fail("read");
    int liStatus = 0;
    while (waitpid(liMiddle, &liStatus, 0) < 0) {
        if (errno != EINTR) Fail("waitpid");
    }
    // The middle process is gone, and the program's group with it orphaned.
    Say("pid " + std::to_string(liProgram));
    close(liGate[0]);
    close(liGate[1]);

    sigset_t lUsr1Set;
    sigset_t lWaitMask;
    sigemptyset(&lUsr1Set);
    sigaddset(&lUsr1Set, SIGUSR1);
    sigprocmask(SIG_BLOCK, &lUsr1Set, &lWaitMask);
    sigdelset(&lWaitMask, SIGUSR1);
    for (;;) {
        while (!gbTakeForeground) sigsuspend(&lWaitMask);
        gbTakeForeground = 0;
        if (tcsetpgrp(STDIN_FILENO, getpgrp()) != 0) Fail("tcsetpgrp");
        Say("foreground taken");
    }
}
