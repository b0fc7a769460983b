// Golden byte streams: whole games played from the title to the ending by
// scripted players, every byte the game hands to the platform's Write (the
// Shift_JIS texts and PC-98 sequences, before any terminal translation)
// compared with a recording in tests/golden/. A restructuring underneath the
// game that keeps these four streams leaves the plain game's output as it
// was.
//
// To record the fixtures again, after a change that is meant to alter the
// output, run the test with RUMPO_GOLDEN_UPDATE=1:
//
//   RUMPO_GOLDEN_UPDATE=1 ctest --test-dir build -R golden
//
// It then writes tests/golden/<game>.bin instead of comparing (the checks
// on each game still run); review the change and commit the files. Without
// the variable the test only compares.
//
// What the recordings rely on:
// - each game starts its clock at a fixed virtual time, and the game seeds
//   rand() with that second, so the questions come in a fixed order for the
//   C library's rand() (glibc's: another C library draws other questions);
// - every key comes at a fixed virtual time: a player's move waits until the
//   output shows its cue, but its keys are timed from the player's own
//   previous key, never from the moment the game happens to wait, so a
//   change in how the game waits does not shift them; a cue that shows up
//   only after its keys were due fails the test instead of playing a
//   different game;
// - the player reads the questions off the output, and knows the game only
//   through Rumpo_Main (played by game_driver.h), the fake console and the
//   keypad map (kana_keys.h).
//
// This file holds ASCII only, so it compiles the same whatever the game's
// texts are turned into Shift_JIS by.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fake_console.h"
#include "tests/game_driver.h"
#include "tests/kana_keys.h"

namespace {

// Landmarks in the output. The game draws the question at row 0, column 10;
// a comment on a cleared screen at row 3, column 3; the time-up message at
// row 5, column 10; each of these positions is used for nothing else.
const char kTitle[] = "(b.)";
const char kRulesPage1[] = "A[10]";
const char kRulesPage2[] = "(a)";
const char kQuestion[] = "\x1b[00;10H";
const char kComment[] = "\x1b[2J\x1b[03;03H";
const char kTimeUp[] = "\x1b[05;10H";
const char kAllClear[] = "ALL Clear!!";
const char kGameOver[] = "Game Over";

const char kRight[] = "\x1b[C";
const char kLeft[] = "\x1b[D";
const char kF1[] = "\x1bOP";           // lead code 0, second code 59: no key of the game's
const char kAltLeft[] = "\x1b[1;3D";   // lead code 0, second code 155
constexpr int64_t kKeyGapMs = 120;     // between the keys of one move

using Keys = std::vector<std::string>;

// One key a string: the bytes of an escape sequence stay together.
Keys Split_Keys(const std::string& bytes) {
    Keys keys;
    for (size_t i = 0; i < bytes.size();) {
        size_t n = 1;
        if (bytes[i] == '\x1b' && i + 1 < bytes.size()) {
            n = 2;
            while (i + n < bytes.size() && bytes[i + n] >= '0' && bytes[i + n] <= ';') ++n;
            if (i + n < bytes.size()) ++n;
        }
        keys.push_back(bytes.substr(i, n));
        i += n;
    }
    return keys;
}

Keys Join(std::initializer_list<Keys> parts) {
    Keys keys;
    for (const Keys& p : parts) keys.insert(keys.end(), p.begin(), p.end());
    return keys;
}

// The keys that type and confirm the whole answer.
Keys Answer(const std::string& question) {
    Keys keys = Split_Keys(Keys_For_Answer(question.c_str()));
    EXPECT_FALSE(keys.empty()) << "no keys type the question on screen";
    return keys;
}

// The presses that select kana i of the question, without Enter.
Keys Kana(const std::string& question, size_t i) {
    Keys keys = Split_Keys(Keys_For_Answer(question.substr(2 * i, 2).c_str()));
    EXPECT_FALSE(keys.empty()) << "no key types kana " << i << " of the question";
    if (!keys.empty()) keys.pop_back();
    return keys;
}

// The same keys as the application keypad (DECKPAM) sends them.
Keys On_Keypad(const Keys& keys) {
    Keys out;
    for (const std::string& k : keys) {
        char c = k.size() == 1 ? k[0] : 0;
        if (c >= '0' && c <= '9') {
            out.push_back(std::string("\x1bO") + static_cast<char>('p' + (c - '0')));
        } else if (c == '*') {
            out.push_back("\x1bOj");
        } else if (c == '-') {
            out.push_back("\x1bOm");
        } else if (c == '\r') {
            out.push_back("\x1bOM");
        } else {
            out.push_back(k);
        }
    }
    return out;
}

// What a move types: the first key after_ms after the previous move's last
// key, the others kKeyGapMs apart.
struct Typing {
    int64_t after_ms;
    Keys keys;
};

// A move waits until the output shows its cue (looked for after the
// previous move's) and then types what play() makes of the text right
// after the cue (up to the next escape sequence: the question, for a
// question's cue). A move without keys only marks a point of the game.
struct Move {
    std::string cue;
    std::function<Typing(const std::string& shown)> play;
};

Move Press(const std::string& cue, int64_t after_ms, Keys keys) {
    return {cue, [=](const std::string&) { return Typing{after_ms, keys}; }};
}

Move Expect(const std::string& cue) {
    return Press(cue, 0, {});
}

// The longest the game may take from the player's previous key until the
// clock of the question runs: after the title key the countdown's three
// seconds and the pause to the next second, after the key that takes a
// comment the pause alone. A question's keys are timed from that point, so
// the player has seen the question before they are due.
constexpr int64_t kAfterTitleMs = 4000;
constexpr int64_t kAfterCommentMs = 1000;

// A move on the question just drawn: play() gives the keys and the time to
// think, counted from the latest moment the question's clock can have
// started (after_key_ms after the previous key).
Move On_Question(int64_t after_key_ms, std::function<Typing(const std::string& question)> play) {
    return {kQuestion, [=](const std::string& q) {
                Typing t = play(q);
                t.after_ms += after_key_ms;
                return t;
            }};
}

// A right answer, fast enough for the praise (up to six seconds, ten at
// level 3) or slow enough for the other comment and still in time (limits
// 12 and 20 seconds). Level 3 questions are ten characters.
Move Answer_Question(int64_t after_key_ms, bool fast) {
    return On_Question(after_key_ms, [fast](const std::string& q) {
        bool level3 = q.size() == 20;
        return Typing{fast ? 300 : level3 ? 11000 : 7000, Answer(q)};
    });
}

// The scripted games.

std::vector<Move> All_Clear() {
    // The keys that take the comments: arrows leave their second code for
    // the next question, where it finds an empty line and moves nothing;
    // F1's second code is no key of the game's.
    const Keys kDismiss[] = {{" "}, {kRight}, {"5"}, {kLeft}, {"M"}, {kF1}};
    std::vector<Move> s = {Press(kTitle, 500, {"a"})};
    for (int q = 1; q <= 30; ++q) {
        s.push_back(Answer_Question(q == 1 ? kAfterTitleMs : kAfterCommentMs, q % 3 != 0));
        if (q < 30) s.push_back(Press(kComment, 300 + 50 * (q % 5), kDismiss[q % 6]));
    }
    // The last answer goes straight to the ending.
    s.push_back(Press(kAllClear, 800, {" "}));
    return s;
}

std::vector<Move> Time_Out() {
    return {
        Press(kTitle, 700, {"a"}),
        Expect(kQuestion),
        // 'a' at 0.7 s: the countdown ends at 3 s, the question's clock
        // starts at 4 s and runs out at 16 s.
        Press(kTimeUp, 17000, {" "}),
        Press(kGameOver, 900, {"x"}),
    };
}

std::vector<Move> Rules_Pages() {
    return {
        Press(kTitle, 600, {"z"}),  // no choice: the title again
        Press(kTitle, 400, {"b"}),
        Press(kRulesPage1, 2500, {" "}),
        Press(kRulesPage2, 3000, {"n"}),  // not 'a': page 1 again
        // An arrow turns page 1 with its lead code; its second code, not
        // 'a', answers page 2 at once.
        Press(kRulesPage1, 1500, {kRight}),
        Expect(kRulesPage2),
        Press(kRulesPage1, 1000, {" "}),
        Press(kRulesPage2, 2000, {"a"}),
        Answer_Question(kAfterTitleMs, true),
        Press(kComment, 400, {" "}),
        Expect(kQuestion),
        // The next question's clock starts within a second of that key and
        // runs out 12 s later; the arrow's second code then ends Game Over
        // without another key.
        Press(kTimeUp, 14000, {kLeft}),
    };
}

// Level 1 questions edited with every key of the editor; the comments are
// taken with keys whose second codes reach the next question.
std::vector<Move> Editing() {
    return {
        Press(kTitle, 500, {"a"}),
        // Delete and Enter on the empty line (judged, wrong), Enter again
        // (ignored); the first kana, '*' cycling round its two signs and
        // the pending sign deleted; Left, Right, the last kana, a wrong
        // Enter; Left onto the first kana, after which the second is
        // inserted; Enter.
        On_Question(kAfterTitleMs, [](const std::string& q) {
            return Typing{500, Join({{"-", "\r", "\r"}, Kana(q, 0), {"*", "*", "*", "-", kLeft, "M"},
                                     Kana(q, 2), {"\r", "K"}, Kana(q, 1), {"\r"}})};
        }),
        Press(kComment, 500, {kRight}),
        // On the application keypad, with lead-0 keys (F1, Alt+Left) in
        // between, which the game skips; keypad '-' drops the pending last
        // kana, which is typed again.
        On_Question(kAfterCommentMs, [](const std::string& q) {
            Keys typed = Answer(q);
            typed.pop_back();
            return Typing{600, Join({{kF1}, On_Keypad(typed), {kAltLeft}, On_Keypad({"-"}),
                                     On_Keypad(Kana(q, 2)), On_Keypad({"\r"})})};
        }),
        Press(kComment, 450, {kF1}),
        // Slowly: the first kana, Right twice past the end ('M', then the
        // arrow), the last kana there, back into the gap with Left, the
        // second kana in it.
        On_Question(kAfterCommentMs, [](const std::string& q) {
            return Typing{7000, Join({Kana(q, 0), {"M", kRight}, Kana(q, 2), {kLeft}, Kana(q, 1), {"\r"}})};
        }),
        Press(kComment, 350, {kLeft}),
        // A run of '0' past its end (back to its first kana), deleted; the
        // answer typed, Left onto the middle kana and deleted there, a
        // wrong Enter, Left and the middle kana inserted again.
        On_Question(kAfterCommentMs, [](const std::string& q) {
            Keys typed = Answer(q);
            typed.pop_back();
            return Typing{900, Join({{"0", "0", "0", "0", "0", "-"}, typed, {"K", "-", "\r", "K"},
                                     Kana(q, 1), {"\r"}})};
        }),
        Press(kComment, 600, {" "}),
        // Right as far as the last slot and past it, a kana there, a
        // wrong Enter, Enter again, the kana deleted; then the time runs
        // out.
        On_Question(kAfterCommentMs, [](const std::string& q) {
            Keys right(12, "M");
            return Typing{1000, Join({Kana(q, 0), right, Kana(q, 1), {"\r", "\r", "-"}})};
        }),
        Press(kTimeUp, 13000, {" "}),
        Press(kGameOver, 700, {"x"}),
    };
}

struct Golden_Game {
    const char* name;  // the fixture is tests/golden/<name>.bin
    int64_t start_ms;
    std::vector<Move> (*script)();
    const char* ending;      // kAllClear or kGameOver
    int comments;            // comments shown
    int comment_kinds;       // how many different comment texts among them
};

// Test names in listings.
void PrintTo(const Golden_Game& game, std::ostream* os) {
    *os << game.name;
}

const Golden_Game kGames[] = {
    {"all_clear", fake::kDefaultStartMs, All_Clear, kAllClear, 29, 2},
    {"time_out", fake::kDefaultStartMs + 1000, Time_Out, kGameOver, 0, 0},
    {"rules_pages", fake::kDefaultStartMs + 7000, Rules_Pages, kGameOver, 1, 1},
    {"editing", fake::kDefaultStartMs + 86400000, Editing, kGameOver, 4, 2},
};

// How a scripted game went, and how many of its moves were made.
struct Golden_Run {
    Game_Run game;
    size_t moves_done = 0;
};

// Plays the script from the title: at every wait with nothing typed, the
// next moves whose cues are on screen schedule their keys.
Golden_Run Play(const Golden_Game& game) {
    const std::vector<Move> moves = game.script();
    Golden_Run run;
    size_t looked_from = 0;  // where the next cue is looked for
    int64_t last_key_ms = game.start_ms;
    Start_Fresh(game.start_ms);
    run.game = Play_Game("", [&] {
        while (run.moves_done < moves.size()) {
            const Move& move = moves[run.moves_done];
            const std::string& out = fake::Output();
            size_t at = out.find(move.cue, looked_from);
            if (at == std::string::npos) return;
            at += move.cue.size();
            looked_from = at;
            Typing t = move.play(out.substr(at, out.find('\x1b', at) - at));
            ++run.moves_done;
            if (t.keys.empty()) continue;
            int64_t key_ms = last_key_ms + t.after_ms;
            if (key_ms < fake::Now_Ms()) {
                ADD_FAILURE() << "move " << run.moves_done - 1 << " (cue " << ::testing::PrintToString(move.cue)
                              << ") seen at " << fake::Now_Ms() - game.start_ms
                              << " ms, after its first key was due at " << key_ms - game.start_ms << " ms";
            }
            for (const std::string& k : t.keys) {
                fake::Type_At(key_ms, k);
                last_key_ms = key_ms;
                key_ms += kKeyGapMs;
            }
            // The next cue is looked for once these keys have been read.
            return;
        }
    });
    return run;
}

// The texts that follow the comment's cue, each up to the next sequence.
std::set<std::string> Comment_Texts(const std::string& out) {
    std::set<std::string> texts;
    for (size_t at = out.find(kComment); at != std::string::npos; at = out.find(kComment, at + 1)) {
        size_t from = at + sizeof kComment - 1;
        texts.insert(out.substr(from, out.find('\x1b', from) - from));
    }
    return texts;
}

std::string Fixture_Path(const Golden_Game& game) {
    return std::string(RUMPO_GOLDEN_DIR) + "/" + game.name + ".bin";
}

bool Read_File(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool Write_File(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

// 16 bytes from offset `from` as hex, then as text with dots for
// everything outside printable ASCII.
std::string Hex_Line(const std::string& bytes, size_t from) {
    std::string hex, text;
    char buf[24];
    for (size_t i = from; i < from + 16 && i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        std::snprintf(buf, sizeof buf, "%02x ", c);
        hex += buf;
        text += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '.';
    }
    std::snprintf(buf, sizeof buf, "%06zx", from);
    return std::string(buf) + "  " + hex + std::string(48 - hex.size(), ' ') + " |" + text + "|";
}

// Where two streams first differ, with the 32 bytes before and 48 from
// there of each; empty when they are the same.
std::string First_Difference(const std::string& recorded, const std::string& got) {
    size_t n = 0;
    while (n < recorded.size() && n < got.size() && recorded[n] == got[n]) ++n;
    if (n == recorded.size() && n == got.size()) return "";
    std::ostringstream msg;
    msg << "first difference at byte " << n << " (0x" << std::hex << n << std::dec << "); recorded "
        << recorded.size() << " bytes, played " << got.size() << "\n";
    size_t from = n < 32 ? 0 : (n - 32) / 16 * 16;
    for (const auto& side : {std::make_pair("recorded", &recorded), std::make_pair("played", &got)}) {
        msg << side.first << ":\n";
        for (size_t line = from; line < n + 48 && line < side.second->size(); line += 16) {
            msg << "  " << Hex_Line(*side.second, line) << "\n";
        }
    }
    return msg.str();
}

class GoldenGame : public ::testing::TestWithParam<Golden_Game> {};

TEST_P(GoldenGame, OutputMatchesTheRecording) {
    const Golden_Game& game = GetParam();
    Golden_Run played = Play(game);
    const Game_Run& run = played.game;

    // The script plays the game it is meant to, so that a recording never
    // holds some other game.
    EXPECT_FALSE(run.script_ended) << "the game waited for a key the script never typed";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(played.moves_done, game.script().size()) << "moves whose cue never showed";
    EXPECT_EQ(Count(run.output, game.ending), 1u);
    EXPECT_EQ(Count(run.output, game.ending == kAllClear ? kGameOver : kAllClear), 0u);
    EXPECT_EQ(Count(run.output, kComment), static_cast<size_t>(game.comments));
    EXPECT_EQ(Comment_Texts(run.output).size(), static_cast<size_t>(game.comment_kinds));
    EXPECT_EQ(Count(run.output, kTimeUp), game.ending == kGameOver ? 1u : 0u);

    const std::string path = Fixture_Path(game);
    const char* update = std::getenv("RUMPO_GOLDEN_UPDATE");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(Write_File(path, run.output)) << "cannot write " << path;
        std::printf("recorded %zu bytes in %s\n", run.output.size(), path.c_str());
        return;
    }
    std::string recorded;
    ASSERT_TRUE(Read_File(path, &recorded))
        << "no recording " << path << " (RUMPO_GOLDEN_UPDATE=1 records it)";
    std::string diff = First_Difference(recorded, run.output);
    EXPECT_TRUE(diff.empty()) << game.name << ": the output differs from " << path << "\n" << diff;
}

INSTANTIATE_TEST_SUITE_P(golden, GoldenGame, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<Golden_Game>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
