// The control handler's protocol, driven on threads of the test as Windows
// drives it: the handler notes and signals, and returns at once for Ctrl+C
// and Ctrl+Break whatever the main thread is doing; for a close it waits
// until the main thread says it is ending.
#include "console/windows/console_events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class Console_Events_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Console_Events_Open());
        Console_Events_Ctrl_C_Is_Key(false);
        Console_Events_Take();
    }
    void TearDown() override { Console_Events_Ctrl_C_Is_Key(false); }

    static bool Signalled() { return WaitForSingleObject(Console_Events_Signal(), 0) == WAIT_OBJECT_0; }
};

TEST_F(Console_Events_Test, CtrlCIsAKeyOrAnEndByTheModeWhenItCameAndCtrlBreakAlwaysEnds) {
    struct Case {
        const char* name;
        bool bKey;
        DWORD events[3];
        int iCount;
        int iKeys;
        bool bEnd;
    } const kCases[] = {
        {"Ctrl+C during play", false, {CTRL_C_EVENT}, 1, 0, true},
        {"Ctrl+C where a key is read", true, {CTRL_C_EVENT}, 1, 1, false},
        {"three Ctrl+C typed ahead", true, {CTRL_C_EVENT, CTRL_C_EVENT, CTRL_C_EVENT}, 3, 3, false},
        {"Ctrl+Break during play", false, {CTRL_BREAK_EVENT}, 1, 0, true},
        {"Ctrl+Break where a key is read", true, {CTRL_BREAK_EVENT}, 1, 0, true},
        {"Ctrl+C then Ctrl+Break", true, {CTRL_C_EVENT, CTRL_BREAK_EVENT}, 2, 1, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Console_Events_Ctrl_C_Is_Key(c.bKey);
        EXPECT_FALSE(Signalled());
        for (int i = 0; i < c.iCount; ++i) EXPECT_EQ(Console_Events_Handler(c.events[i]), TRUE);
        EXPECT_TRUE(Signalled());
        Console_Events_Taken t = Console_Events_Take();
        EXPECT_EQ(t.iCtrlCKeys, c.iKeys);
        EXPECT_EQ(t.bEnd, c.bEnd);
        // Taken once: the signal is reset and nothing is left.
        EXPECT_FALSE(Signalled());
        t = Console_Events_Take();
        EXPECT_EQ(t.iCtrlCKeys, 0);
        EXPECT_FALSE(t.bEnd);
    }
}

// The main thread busy in a long write (here: not taking) does not hold
// the handler up: it returns at once, and the end is there when the main
// thread comes to its next wait.
TEST_F(Console_Events_Test, CtrlCDuringALongWriteIsTakenAtTheNextWait) {
    std::atomic<bool> lbReturned{false};
    std::thread lHandler([&] {
        Console_Events_Handler(CTRL_C_EVENT);
        lbReturned = true;
    });
    lHandler.join();
    EXPECT_TRUE(lbReturned);
    Sleep(100);  // the write goes on
    HANDLE lhSignal = Console_Events_Signal();
    EXPECT_EQ(WaitForMultipleObjects(1, &lhSignal, FALSE, 0), WAIT_OBJECT_0);
    Console_Events_Taken t = Console_Events_Take();
    EXPECT_TRUE(t.bEnd);
    EXPECT_EQ(t.iCtrlCKeys, 0);
}

// The close, a log-off and a shut-down: the handler signals, then stays
// until the main thread ends (Windows would end the process as soon as it
// returned), and returns once it does.
TEST_F(Console_Events_Test, CloseLogoffAndShutdownWaitForTheMainThread) {
    for (DWORD event : {static_cast<DWORD>(CTRL_CLOSE_EVENT), static_cast<DWORD>(CTRL_LOGOFF_EVENT),
                        static_cast<DWORD>(CTRL_SHUTDOWN_EVENT)}) {
        SCOPED_TRACE(event);
        ASSERT_TRUE(Console_Events_Open());  // Ending stays set: afresh for each
        std::atomic<bool> lbReturned{false};
        std::atomic<BOOL> lbResult{FALSE};
        std::thread lHandler([&] {
            lbResult = Console_Events_Handler(event);
            lbReturned = true;
        });
        EXPECT_EQ(WaitForSingleObject(Console_Events_Signal(), 5000), WAIT_OBJECT_0);
        Sleep(300);
        EXPECT_FALSE(lbReturned) << "the handler returned before the main thread ended";
        Console_Events_Taken t = Console_Events_Take();
        EXPECT_TRUE(t.bEnd);
        Console_Events_Ending();
        lHandler.join();
        EXPECT_TRUE(lbReturned);
        EXPECT_EQ(lbResult, TRUE);
    }
}

}  // namespace
