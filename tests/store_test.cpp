// The portable side of the store (console/storage.h) over the fake
// console's store in memory, which hands its bytes over in small pieces;
// the platforms' files run the same cases in history_test (POSIX) and in
// windows/storage_test.
#include <gtest/gtest.h>

#include "tests/fake_console.h"
#include "tests/store_cases.h"

TEST(Memory_Store_Test, KeepsItsLinesAsEveryStoreDoes) {
    fake::Start();
    store_cases::Run_All("history", {[] { fake::Remove_Store("history"); },
                                     [](const std::string& bytes) { fake::Set_Store_Bytes("history", bytes); },
                                     [] { return fake::Store_Bytes("history"); },
                                     [] { return fake::Has_Store("history"); }});
}

TEST(Memory_Store_Test, RefusalIsTheStoresReason) {
    fake::Start();
    fake::Refuse_Store("no room");
    std::string error;
    EXPECT_FALSE(Storage_Append_Line("history", "a", error));
    EXPECT_EQ(error, "no room");
    error.clear();
    EXPECT_FALSE(Storage_Read_Lines("history", 64, [](const std::string&) { return true; }, nullptr, error));
    EXPECT_EQ(error, "no room");
}
