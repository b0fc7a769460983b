// The Windows store of the lines kept between runs (the practice history):
// files under %LOCALAPPDATA%\rumpo, each test with a LOCALAPPDATA of its own.
#include "console/storage.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "tests/store_cases.h"

namespace {

std::string Utf8(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

std::string Read_Bytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "(none)";
    std::string s;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) s.append(buf, n);
    CloseHandle(h);
    return s;
}

void Write_Bytes(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
}

void Remove_Tree(const std::wstring& dir) {
    WIN32_FIND_DATAW f;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &f);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = f.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = dir + L"\\" + name;
            if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                Remove_Tree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(h, &f));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

class Windows_Store_Test : public testing::Test {
protected:
    void SetUp() override {
        Storage_Attach(&Backend_Store());
        wchar_t tmp[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH + 1, tmp);
        ASSERT_GT(n, 0u);
        base = std::wstring(tmp, n) + L"rumpo-store-test-" + std::to_wstring(GetCurrentProcessId()) +
               L"-" + std::to_wstring(GetTickCount64());
        ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
        Use_Local_App_Data(base);
    }
    void TearDown() override { Remove_Tree(base); }

    void Use_Local_App_Data(const std::wstring& dir) { SetEnvironmentVariableW(L"LOCALAPPDATA", dir.c_str()); }

    std::vector<std::string> Lines() { return store_cases::Read_All("history", 4096, nullptr); }

    std::wstring base;
};

TEST_F(Windows_Store_Test, KeepsItsLinesAsEveryStoreDoes) {
    std::wstring dir = base + L"\\rumpo";
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    std::wstring path = dir + L"\\history";
    store_cases::Run_All("history", {[&] { DeleteFileW(path.c_str()); },
                                     [&](const std::string& bytes) { Write_Bytes(path, bytes); },
                                     [&] { return Read_Bytes(path); },
                                     [&] { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }});
}

TEST_F(Windows_Store_Test, StoreNotThereYetReadsAsNoLines) {
    EXPECT_EQ(Lines(), std::vector<std::string>{});
    EXPECT_EQ(Read_Bytes(base + L"\\rumpo\\history"), "(none)") << "reading makes nothing";
}

TEST_F(Windows_Store_Test, LinesGoUnderLocalAppDataAndComeBackInOrder) {
    std::string error;
    ASSERT_TRUE(Storage_Append_Line("history", "first line", error)) << error;
    ASSERT_TRUE(Storage_Append_Line("history", "second", error)) << error;
    EXPECT_EQ(Read_Bytes(base + L"\\rumpo\\history"), "first line\nsecond\n");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"first line", "second"}));
    EXPECT_EQ(Storage_Location("history"), Utf8(base) + "\\rumpo\\history");
}

// A folder name outside ASCII (a user name in Japanese) is one the system
// is given in UTF-16; messages show it in UTF-8.
TEST_F(Windows_Store_Test, FolderOutsideAscii) {
    std::wstring dir = base + L"\\\x30e6\x30fc\x30b6\x30fc";  // ユーザー
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    Use_Local_App_Data(dir);
    std::string error;
    ASSERT_TRUE(Storage_Append_Line("history", "kana", error)) << error;
    EXPECT_EQ(Read_Bytes(dir + L"\\rumpo\\history"), "kana\n");
    EXPECT_NE(Storage_Location("history").find("\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x83\xBC\\rumpo"),
              std::string::npos)
        << Storage_Location("history");
}

TEST_F(Windows_Store_Test, CutLastLineDoesNotSwallowTheNextOne) {
    ASSERT_TRUE(CreateDirectoryW((base + L"\\rumpo").c_str(), nullptr));
    Write_Bytes(base + L"\\rumpo\\history", "whole\nbrok");
    std::string error;
    ASSERT_TRUE(Storage_Append_Line("history", "next", error)) << error;
    EXPECT_EQ(Read_Bytes(base + L"\\rumpo\\history"), "whole\nbrok\nnext\n");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"whole", "brok", "next"}));
}

TEST_F(Windows_Store_Test, WithoutLocalAppDataUnderTheProfile) {
    SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr);
    SetEnvironmentVariableW(L"USERPROFILE", base.c_str());
    std::string error;
    ASSERT_TRUE(Storage_Append_Line("history", "line", error)) << error;
    EXPECT_EQ(Read_Bytes(base + L"\\AppData\\Local\\rumpo\\history"), "line\n");
    EXPECT_EQ(Storage_Location("history"), Utf8(base) + "\\AppData\\Local\\rumpo\\history");
}

// A file where the folder should be: the line is not kept, and the reason
// names the place.
TEST_F(Windows_Store_Test, PlaceThatCannotBeWritten) {
    Write_Bytes(base + L"\\rumpo", "not a folder\n");
    std::string error;
    EXPECT_FALSE(Storage_Append_Line("history", "line", error));
    EXPECT_NE(error.find("cannot create the folder " + Utf8(base) + "\\rumpo: "), std::string::npos)
        << error;
}

// A line that a full disk has no room for is not kept, the reason is the
// disk's, no part of it stays in the history (a write that stops part-way
// is taken back), and the next line, once there is room, is whole.
// RUMPO_SMALL_DIR names a folder on a file system of a few pages, which
// run-windows-tests.sh mounts where it may (as root).
TEST_F(Windows_Store_Test, LineCutShortByAFullDiskIsTakenOutAgain) {
    const char* lcSmall = std::getenv("RUMPO_SMALL_DIR");
    if (lcSmall == nullptr || *lcSmall == '\0') GTEST_SKIP() << "no small file system (RUMPO_SMALL_DIR)";
    std::wstring dir(lcSmall, lcSmall + std::strlen(lcSmall));
    Use_Local_App_Data(dir);
    std::wstring lsFolder = dir + L"\\rumpo";
    Remove_Tree(lsFolder);
    ASSERT_TRUE(CreateDirectoryW(lsFolder.c_str(), nullptr));
    const std::wstring lsHistory = lsFolder + L"\\history";
    Write_Bytes(lsHistory, "whole\n");
    // Every page of the file system taken but the rest of the history's own.
    const std::wstring lsFiller = lsFolder + L"\\filler";
    HANDLE h = CreateFileW(lsFiller.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const std::string lsPage(4096, '.');
    DWORD n = 0;
    int liPages = 0;
    while (WriteFile(h, lsPage.data(), static_cast<DWORD>(lsPage.size()), &n, nullptr) && n == lsPage.size()) {
        ASSERT_LT(++liPages, 4096) << "the file system never filled";
    }
    CloseHandle(h);

    std::string error;
    EXPECT_FALSE(Storage_Append_Line("history", std::string(6000, 'x'), error));
    EXPECT_NE(error.find("cannot write " + Utf8(lsHistory) + ": "), std::string::npos) << error;
    EXPECT_EQ(Read_Bytes(lsHistory), "whole\n");
    DeleteFileW(lsFiller.c_str());
    ASSERT_TRUE(Storage_Append_Line("history", "next", error)) << error;
    EXPECT_EQ(Read_Bytes(lsHistory), "whole\nnext\n");
    Remove_Tree(lsFolder);
}

// A store held is one no other program holds until it is let go of: the
// lock file beside it stays open with no sharing. The test's own handle
// on it stands for the other program's.
TEST_F(Windows_Store_Test, AStoreIsHeldByOneProgramAtATime) {
    const std::wstring lock = base + L"\\rumpo\\pending.lock";
    auto Open_Lock = [&] {
        return CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    };
    ASSERT_TRUE(Storage_Hold("pending"));
    EXPECT_TRUE(Storage_Hold("pending")) << "held already";
    HANDLE other = Open_Lock();
    EXPECT_EQ(other, INVALID_HANDLE_VALUE) << "another program cannot have it";
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    Storage_Let_Go("pending");
    other = Open_Lock();
    ASSERT_NE(other, INVALID_HANDLE_VALUE) << "let go of";
    EXPECT_FALSE(Storage_Hold("pending")) << "the other program holds it";
    CloseHandle(other);
    EXPECT_TRUE(Storage_Hold("pending"));
    Storage_Let_Go("pending");
}

// Two writers at once, each line whole and each writer's in its order.
TEST_F(Windows_Store_Test, TwoWritersAtOnceNeverMixTheirLines) {
    constexpr int kLines = 200;
    auto writer = [](char who) {
        for (int i = 0; i < kLines; ++i) {
            std::string error;
            std::string line = std::string(1, who) + " " + std::to_string(i) + " " + std::string(100, who);
            EXPECT_TRUE(Storage_Append_Line("history", line, error)) << error;
        }
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u * kLines);
    int next[2] = {0, 0};
    for (const std::string& line : lines) {
        ASSERT_TRUE(line[0] == 'a' || line[0] == 'b') << line;
        int who = line[0] - 'a';
        EXPECT_EQ(line, std::string(1, line[0]) + " " + std::to_string(next[who]) + " " +
                            std::string(100, line[0]));
        ++next[who];
    }
}

}  // namespace
