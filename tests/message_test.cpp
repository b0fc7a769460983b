// Messages go whole to the attached way of writing, whatever their length,
// and a refused write to standard output makes the flush report failure.
#include "console/message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Captured {
    std::string out;
    std::string err;
    bool bRefuseOut = false;
    bool bRefuseErr = false;
};
Captured gCaptured;

const Console_Messages kCapture = {
    [](bool lbError, const char* text, size_t len) {
        (lbError ? gCaptured.err : gCaptured.out).append(text, len);
        return !(lbError ? gCaptured.bRefuseErr : gCaptured.bRefuseOut);
    },
    [](char32_t code_point) { return code_point == 0x3042 ? std::string("\xE3\x81\x82") : std::string(); },
};

class Message_Test : public ::testing::Test {
protected:
    void SetUp() override {
        gCaptured = Captured{};
        Messages_Attach(&kCapture);
    }
    void TearDown() override { Messages_Attach(nullptr); }
};

TEST_F(Message_Test, TextOfAnyLengthGoesOutWholeToItsStream) {
    for (size_t liLength : {0u, 1u, 1022u, 1023u, 1024u, 1025u, 5000u, 70000u}) {
        SCOPED_TRACE(liLength);
        gCaptured = Captured{};
        const std::string lsText(liLength, 'k');
        Message_Printf(false, "[%s]", lsText.c_str());
        Message_Printf(true, "%zu:%s", liLength, lsText.c_str());
        EXPECT_EQ(gCaptured.out, "[" + lsText + "]");
        EXPECT_EQ(gCaptured.err, std::to_string(liLength) + ":" + lsText);
    }
}

TEST_F(Message_Test, CharactersComeFromTheAttachedOutput) {
    EXPECT_EQ(Message_Char(0x3042), "\xE3\x81\x82");
    EXPECT_EQ(Message_Char(0x2588), "");
}

// Only standard output's refusal fails the report: a message on standard
// error that cannot be shown is no reason to call --stats failed.
TEST(Message_Flush_Test, AReportFailsWhenStandardOutputRefusedAWrite) {
    struct Case {
        const char* name;
        bool bRefuseOut;
        bool bRefuseErr;
        bool bFlushed;
    } const kCases[] = {
        {"nothing refused", false, false, true},
        {"standard error refused", false, true, true},
        {"standard output refused", true, false, false},
    };
    // The refusal is kept from the start of the run: each case its own
    // process would be the real thing, so the one that refuses comes last.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        gCaptured = Captured{};
        gCaptured.bRefuseOut = c.bRefuseOut;
        gCaptured.bRefuseErr = c.bRefuseErr;
        Messages_Attach(&kCapture);
        Message_Printf(false, "out\n");
        Message_Printf(true, "err\n");
        EXPECT_EQ(Message_Flush(), c.bFlushed);
        Messages_Attach(nullptr);
    }
}

}  // namespace
