// Stores in the page's localStorage: the store NAME is the item
// "rumpo/NAME", its lines the item's text, each ended by a newline. The
// same lines as the files of console/posix/storage.cpp, so a history reads
// the same in both.
//
// localStorage has no append: adding a line reads the item and writes it
// back whole. Two tabs of the same site ending runs in the same moment
// could lose one of the two lines.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/backend.h"
#include "console/notice.h"
#include "console/storage.h"
#include "console/web/web_notice.h"
#include "console/web/web_store.h"

// clang-format off
// The item's last character code, or -1 when it is empty or missing; -2
// when localStorage cannot be read at all.
EM_JS(int, Web_Store_Last, (const char* name), {
    try {
        const text = localStorage.getItem("rumpo/" + UTF8ToString(name)) || "";
        return text === "" ? -1 : text.charCodeAt(text.length - 1);
    } catch (e) {
        return -2;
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

// Writes the item: text after what it holds (append) or in its place,
// or, for a null text, removes it. 0 when done; 1 when localStorage
// refused (none in this page, storage turned off); 2 (kAddFull) when the
// site's quota is used up (QuotaExceededError; code 22 and Firefox's old
// name for it in older browsers). One setItem: the item has the old text
// or the new, never a mix.
EM_JS(int, Web_Store_Put, (const char* name, const char* text, int append), {
    try {
        const key = "rumpo/" + UTF8ToString(name);
        if (text) {
            localStorage.setItem(key, (append ? localStorage.getItem(key) || "" : "") + UTF8ToString(text));
        } else {
            localStorage.removeItem(key);
        }
        return 0;
    } catch (e) {
        const full = e && (e.name === "QuotaExceededError" || e.name === "NS_ERROR_DOM_QUOTA_REACHED" || e.code === 22);
        return full ? 2 : 1;
    }
});

// A store is held by a Web Lock of its name (rumpo-instance.js's holdStore,
// which the page hands over as Module.rumpoHoldStore), which the browser
// lets go of when the page goes (a reload, a closed tab) and which every
// tab of the site sees; this instance lets go of it itself
// (Web_Store_Let_Go, and the page once main is over). 1 when held, 0 when
// someone else holds it, -1 when the browser refused the request (then no
// one can tell whether another tab holds it).
EM_ASYNC_JS(int, Web_Store_Hold, (const char* name), {
    const held = Module.rumpoHeld || (Module.rumpoHeld = new Map());
    return await Module.rumpoHoldStore(held, UTF8ToString(name));
});

EM_JS(void, Web_Store_Let_Go, (const char* name), {
    const key = "rumpo/" + UTF8ToString(name);
    const held = Module.rumpoHeld;
    if (!held || !held.has(key)) return;
    held.get(key)();
    held.delete(key);
});
// clang-format on

namespace {

std::string Web_Location(void*, const char* lcName) {
    return std::string("localStorage rumpo/") + lcName;
}

constexpr int kAddFull = 2;

// The reason, in English for standard error as on every platform, and the
// fault as a notice, which the page words for its player.
bool Refused(int liFault, const char* lcName, std::string& lsError) {
    const char* lcWhat = liFault == NOTICE_STORAGE_READ_REFUSED ? "cannot read" : "cannot write";
    const char* lcWhy = liFault == NOTICE_STORAGE_FULL ? "the browser's storage for this site is full"
                                                        : "the browser refused it";
    lsError = std::string(lcWhat) + " " + Web_Location(nullptr, lcName) + ": " + lcWhy;
    Web_Page_Notice({NOTICE_STORAGE, liFault, lsError.c_str(), 0, 0});
    return false;
}

// Whether Web_Store_Put's write was done; its fault told when it was not.
bool Put_Done(int liPut, const char* lcName, std::string& lsError) {
    if (liPut == 0) return true;
    return Refused(liPut == kAddFull ? NOTICE_STORAGE_FULL : NOTICE_STORAGE_WRITE_REFUSED, lcName, lsError);
}

// The page runs the game on its one thread: nothing of this page comes
// between the look at the last character and the write.
bool Web_Append(void*, const char* lcName, const std::function<std::string(int)>& text,
                std::string& lsError) {
    int liLast = Web_Store_Last(lcName);
    if (liLast == -2) return Refused(NOTICE_STORAGE_WRITE_REFUSED, lcName, lsError);
    std::string lsText = text(liLast);
    return Put_Done(Web_Store_Put(lcName, lsText.c_str(), 1), lcName, lsError);
}

// localStorage holds an item as one string in memory already: it comes
// over as one piece.
bool Web_Read(void*, const char* lcName, const std::function<bool(const char*, size_t)>& piece,
              std::string& lsError) {
    int liFailed = 0;
    char* lcText = Web_Store_Read(lcName, &liFailed);
    if (liFailed != 0) return Refused(NOTICE_STORAGE_READ_REFUSED, lcName, lsError);
    if (lcText == nullptr) return true;
    piece(lcText, std::strlen(lcText));
    std::free(lcText);
    return true;
}

bool Web_Replace(void*, const char* lcName, const std::string& lsBytes, std::string& lsError) {
    return Put_Done(Web_Store_Put(lcName, lsBytes.c_str(), 0), lcName, lsError);
}

// A removal is a write to the store.
bool Web_Remove(void*, const char* lcName, std::string& lsError) {
    return Put_Done(Web_Store_Put(lcName, nullptr, 0), lcName, lsError);
}

// Web_Store_Hold's answer for the store.
int Hold_Answer(int liHeld, const char* lcName, std::string& lsError) {
    if (liHeld > 0) return HOLD_TAKEN;
    if (liHeld == 0) return HOLD_BUSY;
    lsError = "cannot lock " + Web_Location(nullptr, lcName) + ": the browser refused the Web Lock";
    return HOLD_FAILED;
}

int Web_Hold(void*, const char* lcName, std::string& lsError) {
    return Hold_Answer(Web_Store_Hold(lcName), lcName, lsError);
}

void Web_Let_Go(void*, const char* lcName) {
    Web_Store_Let_Go(lcName);
}

// Every item of localStorage is text that a run may have written: none
// holds nothing (Holds_Nothing null). What is held is the page's to know
// (Module.rumpoHeld): the store has no user data.
const Console_Store kWebStore = {nullptr,    Web_Read,   Web_Append, Web_Location, Web_Replace,
                                 Web_Remove, Web_Hold,   Web_Let_Go,   nullptr};

// The hold the page took before the call (Web_Store_Held_By_Page): which
// store, and what it got.
struct Page_Hold {
    std::string lsName;
    int liHeld;
};

int Page_Take_Hold(void* user, const char* lcName, std::string& lsError) {
    const Page_Hold& lsHold = *static_cast<const Page_Hold*>(user);
    // A store the page did not ask for is someone else's to write: left
    // alone, as one another program holds.
    if (lsHold.lsName != lcName) return HOLD_BUSY;
    return Hold_Answer(lsHold.liHeld, lcName, lsError);
}

// The page lets go of what it took, once the call is over.
void Page_Let_Go(void*, const char*) {}

Page_Hold gsPageHold;
Console_Store gsPageStore;

}  // namespace

const Console_Store& Backend_Store() {
    return kWebStore;
}

const Console_Store& Web_Store_Held_By_Page(const char* lcName, int liHeld) {
    gsPageHold = {lcName != nullptr ? lcName : "", liHeld};
    gsPageStore = kWebStore;
    gsPageStore.user = &gsPageHold;
    gsPageStore.Hold = Page_Take_Hold;
    gsPageStore.Let_Go = Page_Let_Go;
    return gsPageStore;
}
