// Baseline for the benchmark: the game loop's pass as a console that only
// offers polling runs it. Every pass reads the clock, redraws the elapsed
// seconds and tests for a key without waiting; output is unbuffered, and a
// cursor move goes out as a two-byte text followed by six single characters,
// so one pass costs about a dozen write calls. It draws what the game draws
// (UTF-8 for a UTF-8 terminal) so that both are measured on the same screen.
//
// Keys: '1'..'9' draw a kana at the answer slot (to measure key to screen),
// 'q' ends. Runs until then or until the terminal goes away.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

void Move_Cursor(int column, int row) {
    std::printf("\x1b[");
    std::putchar('0' + row / 10);
    std::putchar('0' + row % 10);
    std::putchar(';');
    std::putchar('0' + column / 10);
    std::putchar('0' + column % 10);
    std::putchar('H');
}

// The game's row 0 and column 0 reach the terminal as 00, which it takes as
// 1; so the game's (3, 3) is the terminal's row 3, column 3.
bool Key_Waiting(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    termios saved{};
    bool tty = tcgetattr(0, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &raw);
    }
    std::printf("\x1b[?1049h\x1b[2J\x1b[H");
    Move_Cursor(0, 0);
    std::printf("\xe3\x83\xac\xe3\x83\x99\xe3\x83\xab" "1");  // レベル1
    time_t start = std::time(nullptr);
    static const char* const kKana[] = {"\xe3\x81\x82", "\xe3\x81\x8b", "\xe3\x81\x95",
                                        "\xe3\x81\x9f", "\xe3\x81\xaa", "\xe3\x81\xaf",
                                        "\xe3\x81\xbe", "\xe3\x82\x84", "\xe3\x82\x89"};
    for (;;) {
        time_t now = std::time(nullptr);
        int secs = static_cast<int>(std::difftime(now, start));
        std::printf("\x1b[?25l");
        Move_Cursor(0, 5);
        std::printf("%2.0d\xe7\xa7\x92\xe7\xb5\x8c\xe9\x81\x8e", secs);  // 秒経過
        Move_Cursor(3, 3);
        std::printf("\x1b[?25h");
        if (Key_Waiting(0)) {
            unsigned char c = 0;
            if (read(0, &c, 1) != 1) break;
            if (c == 'q') break;
            if (c >= '1' && c <= '9') {
                Move_Cursor(3, 3);
                std::printf("%s", kKana[c - '1']);
                Move_Cursor(3, 3);
            }
        }
    }
    std::printf("\x1b[m\x1b[?25h\x1b[?1049l");
    if (tty) tcsetattr(0, TCSANOW, &saved);
    return 0;
}
