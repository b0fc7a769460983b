// Renders the screens shown in README.md: the game is run in a pseudo-
// terminal of 80x25 (UTF-8 locale), driven by keys, and the rendered screen
// is printed as text blocks in Markdown. tools/update-readme-screens.sh puts
// the output into the README, so the pictures there are what the game draws.
//
// Usage: readme_screens PATH_TO_RUMPO   (Markdown on stdout; exit 1 when a
// screen did not appear, with the screen as it was on stderr)
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tests/pty_harness.h"

namespace {

// The screen as text, rows from the top, without the empty rows below the
// last one that holds anything.
std::string Screen_Text(const pty::Pty_Session& s) {
    std::vector<std::string> rows;
    for (int r = 0; r < s.Rows(); ++r) rows.push_back(s.Row_Text(r));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

struct Capture {
    const char* title;
    // Keys typed, each followed by a wait for its text to appear; the last
    // wait's screen is the capture.
    std::vector<std::pair<std::string, std::string>> steps;
};

bool Take(const char* rumpo, const Capture& c, std::string* out) {
    pty::Run_Options options;
    options.args = {rumpo};
    // The question is drawn with the start time as the seed: a fixed start
    // (the clock runs on from there) gives the same question every time.
    options.env = pty::Faketime_Env(RUMPO_LIBFAKETIME, "@2026-01-01 09:00:00");
    pty::Pty_Session s(options);
    for (const auto& [keys, wait_for] : c.steps) {
        if (!keys.empty() && !s.Type(keys)) {
            std::fprintf(stderr, "%s: could not type '%s'\n%s", c.title, keys.c_str(),
                         s.Screen_Dump().c_str());
            return false;
        }
        if (!s.Wait_For_Text(wait_for)) {
            std::fprintf(stderr, "%s: '%s' did not appear\n%s", c.title, wait_for.c_str(),
                         s.Screen_Dump().c_str());
            return false;
        }
    }
    *out += std::string("**") + c.title + "**\n\n```text\n" + Screen_Text(s) + "```\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: readme_screens PATH_TO_RUMPO\n", stderr);
        return 2;
    }
    const char* rumpo = argv[1];
    // 6 6 then 4 puts ひ in the answer and た as the pending kana.
    const std::vector<Capture> captures = {
        {"The title", {{"", "(b.)"}}},
        {"The rules, first page", {{"", "(b.)"}, {"b", "次へ"}}},
        {"A question being typed (6 6 4)",
         {{"", "(b.)"}, {"a", "レベル1"}, {"66", "ひ"}, {"4", "ひた"}}},
    };
    std::string markdown;
    try {
        for (const Capture& c : captures) {
            if (!markdown.empty()) markdown += "\n";
            if (!Take(rumpo, c, &markdown)) return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "readme_screens: %s\n", e.what());
        return 1;
    }
    std::fputs(markdown.c_str(), stdout);
    return 0;
}
