// Stores in the page's localStorage: the store NAME is the item
// "rumpo/NAME", its lines the item's text, each ended by a newline. The
// same lines as the files of console/posix/storage.cpp, so a history reads
// the same in both.
//
// localStorage has no append: adding a line reads the item and writes it
// back whole. The page runs the game on its one thread, so nothing of this
// page comes in between; two tabs of the same site ending runs in the same
// moment could still lose one of the two lines.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "console/storage.h"

// clang-format off
// 1 when the line was added; 0 when localStorage refused (none in this
// page, storage turned off, quota full).
EM_JS(int, Web_Store_Append, (const char* name, const char* line), {
    try {
        const key = "rumpo/" + UTF8ToString(name);
        let text = localStorage.getItem(key) || "";
        // As with the files: a line cut short never swallows the next.
        if (text !== "" && !text.endsWith("\n")) text += "\n";
        localStorage.setItem(key, text + UTF8ToString(line) + "\n");
        return 1;
    } catch (e) {
        return 0;
    }
});

// The item's text in memory that the caller frees, or null when there is
// none; *failed is set when localStorage cannot be read at all.
EM_JS(char*, Web_Store_Read, (const char* name, int* failed), {
    let text;
    try {
        text = localStorage.getItem("rumpo/" + UTF8ToString(name));
    } catch (e) {
        HEAP32[failed >> 2] = 1;
        return 0;
    }
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const bytes = _malloc(size);
    stringToUTF8(text, bytes, size);
    return bytes;
});
// clang-format on

std::string Storage_Location(const char* lcName) {
    return std::string("localStorage rumpo/") + lcName;
}

bool Storage_Append_Line(const char* lcName, const std::string& lsLine, std::string& lsError) {
    if (Web_Store_Append(lcName, lsLine.c_str()) != 0) return true;
    lsError = "cannot write " + Storage_Location(lcName) + ": the browser refused it";
    return false;
}

bool Storage_Read_Lines(const char* lcName, std::vector<std::string>& lLines, std::string& lsError) {
    lLines.clear();
    int liFailed = 0;
    char* lcText = Web_Store_Read(lcName, &liFailed);
    if (liFailed != 0) {
        lsError = "cannot read " + Storage_Location(lcName) + ": the browser refused it";
        return false;
    }
    if (lcText == nullptr) return true;
    std::string lsText = lcText;
    std::free(lcText);
    Storage_Split_Lines(lsText, lLines);
    return true;
}
