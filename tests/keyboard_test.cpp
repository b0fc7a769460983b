// The console keyboard and clock over the scripted platform: the two-code
// delivery, reports, and when the waits wake (virtual time).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/output.h"
#include "console/screen.h"
#include "tests/fake_console.h"

#define ESC "\x1b"

namespace {

constexpr int64_t kSecond = fake::kDefaultStartMs;  // a whole second

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { fake::Start(); }
};

// The codes the game reads for one key, the way its loop does: _getch, and
// _getche for the second code after 224.
std::vector<int> Read_Game_Key() {
    std::vector<int> codes{rumpo::_getch()};
    if (codes[0] == 224) codes.push_back(rumpo::_getche());
    return codes;
}

TEST_F(KeyboardTest, KeyWithoutCharacterGivesLeadThenHeldSecondCode) {
    struct Case {
        const char* bytes;
        int lead, code;
    };
    const Case kCases[] = {
        {ESC "[D", 224, 75},   {ESC "[C", 224, 77},   {ESC "OA", 224, 72},
        {ESC "[B", 224, 80},   {ESC "[1;5D", 224, 115}, {ESC "[1;3C", 0, 157},
        {ESC "OP", 0, 59},     {ESC "[24~", 224, 134},
    };
    for (const Case& c : kCases) {
        fake::Start();
        fake::Type(c.bytes, 100);
        EXPECT_EQ(rumpo::_getch(), c.lead) << c.bytes + 1;
        EXPECT_EQ(fake::Now_Ms(), kSecond + 100);
        EXPECT_NE(rumpo::_kbhit(), 0) << "the second code waits";
        int64_t ltAt = fake::Now_Ms();
        EXPECT_EQ(rumpo::_getche(), c.code) << c.bytes + 1;
        EXPECT_EQ(fake::Now_Ms(), ltAt) << "the held code comes at once";
        EXPECT_EQ(fake::Output(), "") << "and without echo";
    }
}

TEST_F(KeyboardTest, HeldCodeAlsoComesFromGetch) {
    fake::Type(ESC "[C");
    EXPECT_EQ(rumpo::_getch(), 224);
    EXPECT_EQ(rumpo::_getch(), 77);
    EXPECT_EQ(fake::Wait_Count(), 0) << "the held code comes at once";
}

TEST_F(KeyboardTest, CapitalKAndMAreTheArrowsSecondCodes) {
    fake::Type("KM");
    EXPECT_EQ(Read_Game_Key(), std::vector<int>{75});
    EXPECT_EQ(Read_Game_Key(), std::vector<int>{77});
    fake::Type(ESC "[D" ESC "[C");
    EXPECT_EQ(Read_Game_Key(), (std::vector<int>{224, 75}));
    EXPECT_EQ(Read_Game_Key(), (std::vector<int>{224, 77}));
}

TEST_F(KeyboardTest, KeysArrivingTogetherComeOneByOneAndKbhitStaysTrue) {
    fake::Type(ESC "[D" "5" ESC "OC" "\r\n" "*");
    const std::vector<std::vector<int>> kExpected = {
        {224, 75}, {'5'}, {224, 77}, {13}, {'*'},
    };
    for (const std::vector<int>& key : kExpected) {
        Clock_Time(nullptr);
        ASSERT_NE(rumpo::_kbhit(), 0);
        EXPECT_EQ(Read_Game_Key(), key);
    }
    EXPECT_EQ(fake::Now_Ms(), kSecond) << "no waiting while keys are there";
}

TEST_F(KeyboardTest, GetcheWithNothingHeldWaitsAndEchoes) {
    fake::Type("5", 200);
    EXPECT_EQ(rumpo::_getche(), '5');
    EXPECT_EQ(fake::Now_Ms(), kSecond + 200);
    EXPECT_EQ(fake::Take_Output(), "5");
    // A key that is waiting but is no held second code is echoed too.
    fake::Type("ab");
    EXPECT_EQ(rumpo::_getch(), 'a');
    EXPECT_EQ(rumpo::_getche(), 'b');
    EXPECT_EQ(fake::Take_Output(), "b");
}

TEST_F(KeyboardTest, WaitKeyConsumesOnlyTheLeadCode) {
    fake::Type(ESC "[C" "1");
    Wait_Key();
    Clock_Time(nullptr);
    EXPECT_NE(rumpo::_kbhit(), 0);
    EXPECT_EQ(rumpo::_getch(), 77);
    EXPECT_EQ(rumpo::_getch(), '1');
}

TEST_F(KeyboardTest, ReportNobodyAskedForNeverReachesTheGame) {
    fake::Type(ESC "[12;34R" "5");
    EXPECT_EQ(rumpo::_getch(), '5');
    fake::Type(ESC "[3;4R");
    Clock_Time(nullptr);
    EXPECT_EQ(rumpo::_kbhit(), 0);
    Clock_Time(nullptr);
    EXPECT_EQ(fake::Now_Ms(), kSecond + 1000) << "the report did not end the sleep";
    EXPECT_EQ(rumpo::_kbhit(), 0);
}

TEST_F(KeyboardTest, QueryCursorReadsTheReportAsEightCodes) {
    struct Case {
        const char* reply;
        int column, row;
    };
    // Terminals leave out leading zeros; the game still gets two digits.
    const Case kCases[] = {
        {ESC "[12;34R", 34, 12}, {ESC "[04;07R", 7, 4}, {ESC "[5;7R", 7, 5},
        {ESC "[25;80R", 80, 25}, {ESC "[2;1R", 1, 2},
    };
    for (const Case& c : kCases) {
        fake::Start();
        fake::Type(c.reply, 5);
        fake::Type("6", 5);
        int liColumn = -1, liRow = -1;
        Query_Cursor(&liColumn, &liRow);
        EXPECT_EQ(liColumn, c.column) << c.reply + 1;
        EXPECT_EQ(liRow, c.row) << c.reply + 1;
        EXPECT_EQ(fake::Output(), ESC "[6n");
        EXPECT_EQ(rumpo::_getch(), '6') << "the key after the report is untouched";
    }
}

TEST_F(KeyboardTest, ReportAsTheGameReadsIt) {
    fake::Type(ESC "[3;9R");
    Keyboard_Expect_Report();
    std::string lsCodes;
    for (int i = 0; i < 8; ++i) lsCodes += static_cast<char>(rumpo::_getch());
    EXPECT_EQ(lsCodes, ESC "[03;09R");
}

using Report_Log = std::vector<std::pair<int, int>>;

TEST_F(KeyboardTest, ReportsNobodyAskedForGoToThePlatformNotToTheGame) {
    Report_Log lLog;
    fake::On_Unclaimed_Report([&lLog](int row, int column) { lLog.emplace_back(row, column); });
    fake::Type(ESC "[2;3R", 100);
    fake::Type("5", 100);
    EXPECT_EQ(rumpo::_getch(), '5');
    EXPECT_EQ(lLog, (Report_Log{{2, 3}}));

    // While the game's own query waits, the next report is the game's; the
    // one after it nobody asked for.
    fake::Type(ESC "[10;20R" ESC "[2;2R", 10);
    int liColumn = 0, liRow = 0;
    Query_Cursor(&liColumn, &liRow);
    EXPECT_EQ(liColumn, 20);
    EXPECT_EQ(liRow, 10);
    fake::Type("6", 10);
    EXPECT_EQ(rumpo::_getch(), '6');
    EXPECT_EQ(lLog, (Report_Log{{2, 3}, {2, 2}}));
}

TEST_F(KeyboardTest, WaitOneSecondEndsAtTheNextSecondBoundary) {
    struct Case {
        int64_t start_in_second_ms;
        int64_t lasts_ms;
    };
    const Case kCases[] = {{999, 1}, {1, 999}, {0, 1000}, {500, 500}};
    for (const Case& c : kCases) {
        fake::Start(kSecond + c.start_in_second_ms);
        Out_Char('x');
        Wait_One_Second();
        EXPECT_EQ(fake::Now_Ms() - (kSecond + c.start_in_second_ms), c.lasts_ms)
            << "started at ." << c.start_in_second_ms;
        EXPECT_EQ(fake::Write_Count(), 1) << "drawn before the pause";
    }
}

TEST_F(KeyboardTest, KbhitNeverWaits) {
    fake::Start(kSecond + 300);
    Clock_Time(nullptr);
    int liWaits = fake::Wait_Count();
    EXPECT_EQ(rumpo::_kbhit(), 0);
    EXPECT_EQ(rumpo::_kbhit(), 0);
    EXPECT_EQ(fake::Now_Ms(), kSecond + 300);
    EXPECT_EQ(fake::Wait_Count(), liWaits);
}

TEST_F(KeyboardTest, ClockReadingAfterAFruitlessKeyTestSleepsToTheNextSecond) {
    for (int64_t liOffset : {0, 300, 999}) {
        fake::Start(kSecond + liOffset);
        Out_Char('x');
        Clock_Time(nullptr);
        ASSERT_EQ(rumpo::_kbhit(), 0);
        EXPECT_EQ(Clock_Time(nullptr), kSecond / 1000 + 1) << "clock read at ." << liOffset;
        EXPECT_EQ(fake::Now_Ms(), kSecond + 1000) << "clock read at ." << liOffset;
        EXPECT_EQ(fake::Write_Count(), 1) << "drawn before the sleep";
    }
}

TEST_F(KeyboardTest, ClockReadingSleepsOnlyRightAfterAFruitlessKeyTest) {
    fake::Start(kSecond + 300);
    Clock_Time(nullptr);
    EXPECT_EQ(Clock_Time(nullptr), kSecond / 1000) << "no key test before it";
    fake::Type_At(kSecond + 400, "5");
    ASSERT_EQ(rumpo::_kbhit(), 0);
    EXPECT_EQ(rumpo::_getch(), '5');  // any read ends the idle state
    EXPECT_EQ(Clock_Time(nullptr), kSecond / 1000);
    EXPECT_EQ(fake::Now_Ms(), kSecond + 400);
}

TEST_F(KeyboardTest, KeyArrivingMidSecondEndsTheSleepAtOnce) {
    fake::Start(kSecond + 300);
    Clock_Time(nullptr);
    fake::Type_At(kSecond + 640, "5");
    ASSERT_EQ(rumpo::_kbhit(), 0);
    EXPECT_EQ(Clock_Time(nullptr), kSecond / 1000);
    EXPECT_EQ(fake::Now_Ms(), kSecond + 640);
    EXPECT_EQ(rumpo::_kbhit(), 1);
    EXPECT_EQ(rumpo::_kbhit(), 1) << "consumes nothing";
    EXPECT_EQ(rumpo::_getch(), '5');
}

TEST_F(KeyboardTest, NoSleepWhenTheSecondIsAlreadyOver) {
    struct Case {
        int64_t read_at, next_read_at;
    };
    const Case kCases[] = {
        {kSecond + 900, kSecond + 1100},  // the boundary passed in between
        {kSecond + 900, kSecond + 5000},
        {kSecond + 500, kSecond - 3000},  // the clock was set back
    };
    for (const Case& c : kCases) {
        fake::Start(c.read_at);
        Clock_Time(nullptr);
        ASSERT_EQ(rumpo::_kbhit(), 0);
        fake::Set_Now_Ms(c.next_read_at);
        int liWaits = fake::Wait_Count();
        Clock_Time(nullptr);
        EXPECT_EQ(fake::Now_Ms(), c.next_read_at);
        EXPECT_EQ(fake::Wait_Count(), liWaits);
    }
}

TEST_F(KeyboardTest, SleepIgnoresWhatIsNoKey) {
    fake::Start(kSecond + 100);
    Clock_Time(nullptr);
    fake::Type_At(kSecond + 200, ESC "[I");         // focus event
    fake::Type_At(kSecond + 300, ESC "[200~");      // paste marker
    fake::Type_At(kSecond + 400, "\xC0");           // a stray byte
    fake::Type_At(kSecond + 700, "7");
    ASSERT_EQ(rumpo::_kbhit(), 0);
    Clock_Time(nullptr);
    EXPECT_EQ(fake::Now_Ms(), kSecond + 700);
    EXPECT_EQ(rumpo::_kbhit(), 1);
    EXPECT_EQ(rumpo::_getch(), '7');
}

TEST_F(KeyboardTest, PollingLoopWakesOncePerSecondAndSeesEachSecondAtOnce) {
    // The game's pass: read the clock, draw, test for a key, test the time.
    // Without keys each pass must start on the next second, on its boundary.
    std::vector<int64_t> lPassStartsMs;
    while (fake::Now_Ms() < kSecond + 3000) {
        Clock_Time(nullptr);
        lPassStartsMs.push_back(fake::Now_Ms());
        ASSERT_EQ(rumpo::_kbhit(), 0);
        ASSERT_LT(lPassStartsMs.size(), 10u);
    }
    EXPECT_EQ(lPassStartsMs, (std::vector<int64_t>{kSecond, kSecond + 1000, kSecond + 2000,
                                                   kSecond + 3000}));
    EXPECT_EQ(fake::Wait_Count(), 3);
}

TEST_F(KeyboardTest, LoneEscapeBecomesTheEscapeKeyAfterTheTimeOut) {
    fake::Type(ESC, 10);
    EXPECT_EQ(rumpo::_getch(), 27);
    EXPECT_EQ(fake::Now_Ms(), kSecond + 10 + kEscapeTimeoutMs);

    fake::Start(kSecond + 100);
    Clock_Time(nullptr);
    fake::Type(ESC);
    EXPECT_EQ(rumpo::_kbhit(), 0) << "it may still be the start of a sequence";
    Clock_Time(nullptr);  // the polling loop's sleep ends with the time-out
    EXPECT_EQ(fake::Now_Ms(), kSecond + 100 + kEscapeTimeoutMs);
    EXPECT_EQ(rumpo::_kbhit(), 1);
    EXPECT_EQ(rumpo::_getch(), 27);
}

TEST_F(KeyboardTest, SequenceSplitAcrossReadsIsStillOneKey) {
    fake::Type(ESC);
    fake::Type("[1;5", 20);
    fake::Type("C", 20);
    EXPECT_EQ(Read_Game_Key(), (std::vector<int>{224, 116}));
    EXPECT_EQ(fake::Now_Ms(), kSecond + 40);
}

TEST_F(KeyboardTest, SequenceCutShortByTheTimeOutLeavesLaterKeysAlone) {
    fake::Type(ESC "[1;5");
    fake::Type("K", kSequenceTimeoutMs + 150);
    EXPECT_EQ(rumpo::_getch(), 75);
    EXPECT_EQ(fake::Now_Ms(), kSecond + kSequenceTimeoutMs + 150);
}

void Add_Codes(void* user, const Decoded_Key& k, const unsigned char*, size_t) {
    auto& codes = *static_cast<std::vector<int>*>(user);
    if (k.result == DECODE_KEY) codes.insert(codes.end(), k.codes, k.codes + k.count);
}

// The codes the decoder gives for bytes that arrive together, the tail of
// an overlong sequence discarded: what the keyboard must give however the
// bytes are cut into reads, as long as no part waits out its time-out.
std::vector<int> Decoder_Codes(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::vector<int> codes;
    Sequence_Tail tail = TAIL_NONE;
    Decode_Keys(&tail, p, bytes.size(), kSequenceTimeoutMs, false, {nullptr, Add_Codes, nullptr},
                &codes);
    return codes;
}

// One key's codes, the second one of either lead (224 or 0) included.
std::vector<int> Read_Key_Codes() {
    std::vector<int> codes{rumpo::_getch()};
    if (codes[0] == 224 || codes[0] == 0) codes.push_back(rumpo::_getche());
    return codes;
}

// Every code the game can read now, without waiting for more input.
std::vector<int> Codes_Waiting() {
    std::vector<int> codes;
    while (rumpo::_kbhit() != 0) codes.push_back(rumpo::_getch());
    return codes;
}

// A slow link (ssh over a busy network) splits what the terminal sent in
// one write; the pause is longer than a lone Escape's wait but the sequence
// has begun, so it waits for the rest and is one key. The hostile tester's
// case first: Ctrl+Right cut after ESC [ between two presses of 1 typed
// いなあ instead of い.
TEST_F(KeyboardTest, SequenceSplitOnASlowLinkIsStillOneKey) {
    struct Case {
        std::string before, first, rest, after;
        int64_t pause_ms;
        std::vector<std::vector<int>> keys;  // as the game reads them
    };
    const std::vector<Case> kCases = {
        {"1", ESC "[", "1;5C", "1", 80, {{'1'}, {224, 116}, {'1'}}},
        {"1", ESC "[", "1;5C", "1", kSequenceTimeoutMs - 1, {{'1'}, {224, 116}, {'1'}}},
        {"1", ESC "[1", ";5C", "1", 80, {{'1'}, {224, 116}, {'1'}}},
        {"1", ESC "[1;5", "C", "1", 300, {{'1'}, {224, 116}, {'1'}}},
        {"", ESC "O", "C", "2", 80, {{224, 77}, {'2'}}},
        {"", ESC "[", "3~", "", 200, {{224, 83}}},
        {"", ESC ESC "[", "D", "3", 80, {{0, 155}, {'3'}}},
        {"", ESC "[<0;1", "0;5M", "4", 80, {{'4'}}},  // a mouse report: nothing
        {"", ESC "[", "12;34R", "5", 80, {{'5'}}},     // a report nobody asked for
    };
    for (const Case& c : kCases) {
        fake::Start();
        fake::Type(c.before);
        fake::Type(c.first, 10);
        fake::Type(c.rest, c.pause_ms);
        fake::Type(c.after, 10);
        std::vector<int> lAll;
        for (const std::vector<int>& key : c.keys) {
            std::vector<int> lRead = Read_Key_Codes();
            EXPECT_EQ(lRead, key) << c.first.substr(1) << " | " << c.rest << " after " << c.pause_ms;
            lAll.insert(lAll.end(), lRead.begin(), lRead.end());
        }
        EXPECT_EQ(lAll, Decoder_Codes(c.before + c.first + c.rest + c.after))
            << c.first.substr(1) << " | " << c.rest << ": as the decoder gives it unsplit";
        EXPECT_EQ(Codes_Waiting(), std::vector<int>{}) << c.first.substr(1) << " | " << c.rest;
        EXPECT_THROW(rumpo::_getch(), fake::Script_Ended) << "nothing more comes";
    }
}

// A lone Escape still answers after the short wait, also right before a
// sequence: the practice run ends at once when Esc is pressed.
TEST_F(KeyboardTest, EscapeBeforeASlowSequenceIsStillTheEscapeKey) {
    fake::Type(ESC, 10);
    fake::Type(ESC "[", 80);
    fake::Type("D", 80);
    EXPECT_EQ(rumpo::_getch(), 27);
    EXPECT_EQ(fake::Now_Ms(), kSecond + 10 + kEscapeTimeoutMs);
    EXPECT_EQ(Read_Game_Key(), (std::vector<int>{224, 75}));
    EXPECT_EQ(fake::Now_Ms(), kSecond + 170);
}

// A sequence longer than the decoder keeps is dropped whole, however the
// reads cut it and however slowly its rest comes: none of its digits turn
// into kana, and the key after it comes through.
TEST_F(KeyboardTest, OverlongSequenceGivesNoKeyAndTheNextKeyComesThrough) {
    const std::string k300(300, '1');
    struct Piece {
        std::string bytes;
        int64_t after_ms;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        std::vector<int> codes;
    };
    const std::vector<Case> kCases = {
        {"at once", {{ESC "[" + k300 + "C", 0}, {"1", 10}}, {'1'}},
        {"with the 1", {{ESC "[" + k300 + "C" "1", 0}}, {'1'}},
        {"in reads of 100", {{ESC "[" + k300.substr(0, 98), 0}, {k300.substr(98, 100), 20},
                             {k300.substr(198) + "C", 20}, {"1", 20}}, {'1'}},
        {"its final byte late", {{ESC "[" + k300, 0}, {"C", 300}, {"1", 10}}, {'1'}},
        {"its rest late", {{ESC "[" + k300.substr(0, 254), 0}, {k300.substr(254) + "C", 400},
                           {"1", 10}}, {'1'}},
        {"with a modifier", {{ESC "[" + k300 + ";5C" "1", 0}}, {'1'}},
        {"SS3", {{ESC "O" + k300 + "C", 0}, {"1", 10}}, {'1'}},
        {"behind Alt", {{ESC ESC "[" + k300 + "C", 0}, {"1", 10}}, {27, '1'}},
        {"cut short by Enter", {{ESC "[" + k300 + "\r" "1", 0}}, {13, '1'}},
        // What the fuzzer found: a long SS3 sequence still open fills most
        // of the keyboard's room, so the read of the next piece ends at the
        // CR of a CR LF; the LF still belongs to that one Enter.
        {"CR LF split by the room", {{"2\n" ESC "O" + std::string(211, '1'), 0},
                                     {std::string(39, '1') + "3\r4z\r\n\xff$1", 10}},
         {'2', 13, 13, '4', 'z', 13, '$', '1'}},
        {"then a sequence", {{ESC "[" + k300 + ESC "[D", 0}}, {224, 75}},
        // Its rest never comes: after the sequence time-out the next key
        // is new input, even one that would have gone on with it.
        {"never ended", {{ESC "[" + k300, 0}, {"1", kSequenceTimeoutMs + 10}}, {'1'}},
    };
    for (const Case& c : kCases) {
        fake::Start();
        std::string lsAll;
        for (const Piece& p : c.pieces) {
            fake::Type(p.bytes, p.after_ms);
            lsAll += p.bytes;
        }
        std::vector<int> lCodes;
        try {
            for (;;) lCodes.push_back(rumpo::_getch());
        } catch (const fake::Script_Ended&) {
        }
        EXPECT_EQ(lCodes, c.codes) << c.what;
        if (std::string(c.what) != "never ended") {
            EXPECT_EQ(lCodes, Decoder_Codes(lsAll)) << c.what << ": as the decoder gives it whole";
        }
    }
}


// Ctrl+C is a key from a key read on, waiting or not, and stays one
// between reads (a Ctrl+C typed ahead is a key there too), until the game
// polls or waits for the next second.
TEST_F(KeyboardTest, CtrlCIsAKeyFromAKeyReadUntilThePollOrTheSecondsWait) {
    EXPECT_FALSE(fake::Ctrl_C_Is_Key());
    fake::Type("5\x03");
    EXPECT_EQ(rumpo::_getch(), '5');
    EXPECT_TRUE(fake::Ctrl_C_Is_Key()) << "a read that did not wait";
    EXPECT_EQ(rumpo::_getch(), 3);
    EXPECT_EQ(fake::Block_Count(), 1) << "switched once for both reads";
    EXPECT_EQ(rumpo::_kbhit(), 0);
    EXPECT_FALSE(fake::Ctrl_C_Is_Key()) << "play's poll";
    fake::Type("6", 300);
    EXPECT_EQ(rumpo::_getch(), '6');
    EXPECT_TRUE(fake::Ctrl_C_Is_Key());
    Wait_One_Second();
    EXPECT_FALSE(fake::Ctrl_C_Is_Key()) << "the wait for the next second";
    fake::Type("\x03", 300);
    Wait_Key();
    EXPECT_EQ(fake::Block_Count(), 3);
}

TEST_F(KeyboardTest, InputGoneEndsTheRead) {
    Out_Printf("bye");
    EXPECT_THROW(rumpo::_getch(), fake::Script_Ended);
    EXPECT_EQ(fake::Write_Count(), 1) << "what was drawn is out first";
    fake::Start();
    EXPECT_THROW(Wait_Key(), fake::Script_Ended);
    fake::Start();
    fake::Type("\xE3\x81");  // a character cut short, then nothing more
    EXPECT_THROW(rumpo::_getch(), fake::Script_Ended);
}

}  // namespace

namespace {

// A long sequence (here a mouse report with many parameters) that the
// terminal's writes cut into pieces arriving close together is still one
// sequence: none of its digits or its final 'M' reach the game as keys.
TEST_F(KeyboardTest, LongSequenceCutIntoPiecesIsDroppedWhole) {
    std::string lsParams;
    for (int i = 0; i < 40; ++i) lsParams += "1;";
    const std::string lsSequence = ESC "[<" + lsParams + "5M";
    ASSERT_GT(lsSequence.size(), 64u);
    ASSERT_LT(lsSequence.size(), kMaxSequenceBytes);
    fake::Type(lsSequence.substr(0, 30), 10);
    fake::Type(lsSequence.substr(30, 30), 5);
    fake::Type(lsSequence.substr(60), 5);
    fake::Type("4", 5);
    EXPECT_EQ(rumpo::_getch(), '4');
    EXPECT_EQ(rumpo::_kbhit(), 0);
}

}  // namespace

// Keys from a platform that reports key events come as codes already
// decoded, in order with the bytes around them; the keypad's lead-0 codes
// with NumLock off have no byte form at all.
TEST_F(KeyboardTest, DecodedKeyUnitsKeepTheirOrderWithBytes) {
    fake::Type_Units({Unit_Byte('1'), Unit_Key(0, 75), Unit_Byte(0x1b), Unit_Key(224, 77),
                      Unit_Key(27), Unit_Byte('*')});
    const std::vector<int> kExpected = {'1', 0, 75, 27, 224, 77, 27, '*'};
    std::vector<int> lCodes;
    for (size_t i = 0; i < kExpected.size(); ++i) lCodes.push_back(rumpo::_getch());
    EXPECT_EQ(lCodes, kExpected) << "a lone ESC byte before a decoded key is complete at once";
    EXPECT_EQ(fake::Now_Ms(), kSecond) << "no escape time-out waited for";

    // The second code of a decoded two-code key is held like a decoded one.
    fake::Type_Units({Unit_Key(224, 75)});
    EXPECT_EQ(rumpo::_getch(), 224);
    int liReads = fake::Read_Count();
    EXPECT_EQ(rumpo::_getche(), 75);
    EXPECT_EQ(fake::Read_Count(), liReads);
    EXPECT_EQ(fake::Output(), "") << "no echo";
}

// A touch keypad's gestures wait among the codes in the order they came;
// the game's poll takes each as a gesture, and a read that waits for any
// key gets the gesture's key instead. A byte sequence begun before one is
// decided at once.
TEST_F(KeyboardTest, GestureUnitsKeepTheirOrderAndAreKeysToAPlainRead) {
    fake::Type_Units({Unit_Byte('1'), Unit_Gesture('2', GESTURE_UP), Unit_Byte(0x1b), Unit_Byte('['),
                      Unit_Byte('C'), Unit_Gesture('*', GESTURE_TAP), Unit_Byte(0x1b),
                      Unit_Gesture('0', GESTURE_RIGHT)});
    std::vector<std::pair<int, int>> lReads;
    while (rumpo::_kbhit()) {
        char lcKey = 0;
        int liGesture = Take_Gesture(&lcKey);
        lReads.emplace_back(liGesture, liGesture != GESTURE_NONE ? lcKey : rumpo::_getch());
    }
    const std::vector<std::pair<int, int>> kExpected = {
        {GESTURE_NONE, '1'}, {GESTURE_UP, '2'}, {GESTURE_NONE, 224}, {GESTURE_NONE, 77},
        {GESTURE_TAP, '*'},  {GESTURE_NONE, 27}, {GESTURE_RIGHT, '0'},
    };
    EXPECT_EQ(lReads, kExpected);
    EXPECT_EQ(fake::Now_Ms(), kSecond) << "no escape time-out waited for";

    // Nothing waiting, or a key first: nothing taken.
    char lcKey = 'x';
    EXPECT_EQ(Take_Gesture(&lcKey), GESTURE_NONE);
    fake::Type_Units({Unit_Byte('5'), Unit_Gesture('6', GESTURE_LEFT)});
    ASSERT_TRUE(rumpo::_kbhit());
    EXPECT_EQ(Take_Gesture(&lcKey), GESTURE_NONE);
    EXPECT_EQ(lcKey, 'x');
    EXPECT_EQ(rumpo::_getch(), '5');
    // Wait_Key and _getch take a gesture as its key.
    EXPECT_EQ(rumpo::_getch(), '6');
    EXPECT_EQ(rumpo::_kbhit(), 0);
}

TEST_F(KeyboardTest, ReportUnitGoesWhereAByteReportWould) {
    Report_Log lLog;
    fake::On_Unclaimed_Report([&lLog](int row, int column) { lLog.emplace_back(row, column); });
    fake::Type_Units({Unit_Report(2, 3), Unit_Byte('7')});
    EXPECT_EQ(rumpo::_getch(), '7');
    EXPECT_EQ(lLog, (Report_Log{{2, 3}}));
    fake::Type_Units({Unit_Report(12, 34)}, 5);
    int liColumn = 0, liRow = 0;
    Query_Cursor(&liColumn, &liRow);
    EXPECT_EQ(liColumn, 34);
    EXPECT_EQ(liRow, 12);
}

// The one wait: asleep until new codes or the deadline, however many keys
// are already waiting, and never a read that does not wait.
TEST_F(KeyboardTest, KeysAlreadyWaitingNeverCutTheOneSecondPauseShort) {
    fake::Start(kSecond + 200);
    fake::Type("12345");
    ASSERT_EQ(rumpo::_kbhit(), 1);
    int liReads = fake::Read_Count();
    Wait_One_Second();
    EXPECT_EQ(fake::Now_Ms(), kSecond + 1000);
    EXPECT_LE(fake::Read_Count() - liReads, 2) << "one read to the boundary, not a spin";
    std::string lsKeys;
    for (int i = 0; i < 5; ++i) lsKeys += static_cast<char>(rumpo::_getch());
    EXPECT_EQ(lsKeys, "12345");
}

TEST_F(KeyboardTest, KeysTypedDuringThePauseAreKeptAndDoNotEndIt) {
    fake::Start(kSecond + 100);
    fake::Type_At(kSecond + 300, "4");
    fake::Type_At(kSecond + 600, ESC "[D");
    Wait_One_Second();
    EXPECT_EQ(fake::Now_Ms(), kSecond + 1000);
    EXPECT_EQ(Read_Game_Key(), (std::vector<int>{'4'}));
    EXPECT_EQ(Read_Game_Key(), (std::vector<int>{224, 75}));
}

TEST_F(KeyboardTest, LongOpenSequenceAndFullBuffersSleepInsteadOfSpinning) {
    // The longest sequence the decoder keeps open, behind the ESC of the
    // Alt form, still fits the raw buffer; its time-out is slept, not
    // polled, and then decides it: Escape (the Alt prefix), the rest
    // dropped. The clock moves only when the keyboard waits, so a spin
    // would never get there.
    std::string lsOpen = ESC ESC "[";
    lsOpen += std::string(kMaxSequenceBytes - 3, '1');
    fake::Type(lsOpen);
    fake::Type("5", kSequenceTimeoutMs + 400);
    int liReads = fake::Read_Count();
    EXPECT_EQ(rumpo::_getch(), 27);
    EXPECT_EQ(fake::Now_Ms(), kSecond + kSequenceTimeoutMs);
    EXPECT_EQ(rumpo::_getch(), '5');
    EXPECT_LE(fake::Read_Count() - liReads, 6);

    // Keys beyond what the code queue holds: the wait for the next second
    // sleeps to its deadline with the rest left unread.
    fake::Start(kSecond);
    fake::Type(std::string(2000, '1'));
    liReads = fake::Read_Count();
    int liWaits = 0;
    while (Keyboard_Wait(kSecond + 1000) && liWaits < 10) ++liWaits;
    EXPECT_EQ(fake::Now_Ms(), kSecond + 1000);
    EXPECT_LE(fake::Read_Count() - liReads, 4) << "each read fills the queue or sleeps";
}
