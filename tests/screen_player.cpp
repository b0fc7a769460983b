#include "tests/screen_player.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "tests/kana_keys.h"

std::string Utf8_To_Sjis(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return "";
    out.resize(out.size() - ol);
    return out;
}

std::string Question_Utf8(const pty::Pty_Session& s) {
    std::string lsUtf8;
    for (int col = 9; col < s.Columns(); ++col) {
        pty::Cell_Info c = s.Cell(col, 0);
        if (c.continuation) continue;
        if (c.chars.empty() || c.chars == " ") break;
        lsUtf8 += c.chars;
    }
    return lsUtf8;
}

std::string Question_On_Screen(const pty::Pty_Session& s) {
    return Utf8_To_Sjis(Question_Utf8(s));
}

int Box_Top(const pty::Pty_Session& s) {
    for (int row = 0; row < s.Rows(); ++row) {
        if (s.Cell(0, row).chars == "┏") return row;
    }
    return -1;
}

void Check_Rules_Box_Corners(const pty::Pty_Session& s, int* top) {
    int row = Box_Top(s);
    if (top) *top = row;
    ASSERT_GE(row, 0) << s.Screen_Dump();
    EXPECT_EQ(s.Cell(58, row).chars, "┓") << s.Screen_Dump();
    EXPECT_EQ(s.Cell(58, row + 15).chars, "┛") << s.Screen_Dump();
}

bool Playing(const pty::Pty_Session& s) {
    return s.Row_Text(0).find("レベル") != std::string::npos && !Question_On_Screen(s).empty() &&
           s.Row_Text(4).find("秒経過") != std::string::npos;
}

bool Practicing(const pty::Pty_Session& s) {
    return s.Row_Text(0).rfind("練習", 0) == 0 && !Question_On_Screen(s).empty() &&
           s.Row_Text(4).find("秒経過") != std::string::npos;
}

void Answer_First_Practice_Question(pty::Pty_Session& s, int timeout_ms) {
    ASSERT_TRUE(s.Wait_For_Text("ＲＵＭＰＯ！！", timeout_ms)) << s.Screen_Dump();
    ASSERT_TRUE(s.Type("a"));
    ASSERT_TRUE(s.Wait_For([&] { return Practicing(s) && s.Find_Text("練習モード").has_value(); }, timeout_ms))
        << s.Screen_Dump();
    ASSERT_TRUE(s.Type(Keys_For_Answer(Question_On_Screen(s).c_str())));
    ASSERT_TRUE(s.Wait_For_Text("押した数", timeout_ms)) << s.Screen_Dump();
    ASSERT_TRUE(s.Type(" "));
    ASSERT_TRUE(s.Wait_For([&] { return Practicing(s) && !s.Find_Text("押した数").has_value(); }, timeout_ms))
        << s.Screen_Dump();
}
