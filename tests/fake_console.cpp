#include "tests/fake_console.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "console/console_state.h"
#include "console/notice.h"
#include "console/output.h"
#include "console/platform.h"
#include "console/storage.h"

namespace fake {
namespace {

struct Input_Event {
    int64_t at_ms;
    std::vector<Console_Unit> units;
};

std::vector<Console_Unit> Byte_Units(const std::string& bytes) {
    std::vector<Console_Unit> units;
    for (char c : bytes) units.push_back(Unit_Byte(static_cast<unsigned char>(c)));
    return units;
}

// The scripted terminal, the user data of the fake platform's table: the
// script of input, the scripted player's callbacks, the clock, the output
// and the notices, the counts of calls, and the console layer's own state,
// which it comes with. Start makes a fresh one.
struct Fake_Terminal {
    Console_State console = {};
    std::deque<Input_Event> script;
    std::function<void()> idle;
    std::function<void()> wait;
    std::function<void(int, int)> unclaimed_report;
    bool in_idle = false;
    int64_t now_ms = kDefaultStartMs;
    std::string output;
    int writes = 0;
    int waits = 0;
    int blocks = 0;
    int reads = 0;
    bool ctrl_c_is_key = false;
    std::vector<Notice> notices;
};

Fake_Terminal& Terminal(void* user) { return *static_cast<Fake_Terminal*>(user); }

void Run_Idle(Fake_Terminal& t) {
    if (!t.script.empty() || !t.idle || t.in_idle) return;
    t.in_idle = true;
    t.idle();
    t.in_idle = false;
}

long Take_Due(Fake_Terminal& t, Console_Unit* units, size_t cap) {
    Input_Event& ev = t.script.front();
    size_t n = std::min(cap, ev.units.size());
    std::copy(ev.units.begin(), ev.units.begin() + static_cast<long>(n), units);
    ev.units.erase(ev.units.begin(), ev.units.begin() + static_cast<long>(n));
    if (ev.units.empty()) t.script.pop_front();
    return static_cast<long>(n);
}

long Fake_Read(void* user, Console_Unit* units, size_t cap, int timeout_ms) {
    Fake_Terminal& t = Terminal(user);
    ++t.reads;
    if (timeout_ms != 0) {
        ++t.waits;
        if (t.wait) t.wait();
    }
    if (cap == 0) {
        // No room: a sleep that leaves the input where it is.
        if (timeout_ms > 0) t.now_ms += timeout_ms;
        return 0;
    }
    // The player looks when the game tests for a key or blocks for one, not
    // in the middle of a timed pause (the countdown, the pause before a
    // question), where a real player's keys would only wait.
    if (timeout_ms <= 0) Run_Idle(t);
    if (!t.script.empty()) {
        Input_Event& next = t.script.front();
        if (next.at_ms <= t.now_ms) return Take_Due(t, units, cap);
        if (timeout_ms < 0 || next.at_ms <= t.now_ms + timeout_ms) {
            t.now_ms = next.at_ms;
            return Take_Due(t, units, cap);
        }
        t.now_ms += timeout_ms;
        return 0;
    }
    if (timeout_ms < 0) return -1;
    t.now_ms += timeout_ms;
    return 0;
}

void Fake_Write(void* user, const char* bytes, size_t len) {
    Fake_Terminal& t = Terminal(user);
    ++t.writes;
    t.output.append(bytes, len);
}

int64_t Fake_Now_Ms(void* user) { return Terminal(user).now_ms; }

void Fake_Input_Gone(void*) { throw Script_Ended{}; }

void Fake_Ctrl_C_Is_Key(void* user, bool key) {
    Fake_Terminal& t = Terminal(user);
    if (key && !t.ctrl_c_is_key) ++t.blocks;
    t.ctrl_c_is_key = key;
}

void Fake_Notice(void* user, const Console_Notice& n) {
    Terminal(user).notices.push_back(
        {n.liKind, n.liValue, n.lcText != nullptr ? n.lcText : "", n.lcKey, n.liCount, n.liPage});
}

// The store in memory, the user data of its table: each store's bytes, a
// reason to refuse every access while one is set, stores that cannot be
// read and whether what stands there is no store, reasons to refuse only
// appends, removals or holds with, and the stores held by this program
// and by another one. Start makes a fresh one.
struct Unreadable_Store {
    std::string reason;
    bool holds_nothing;
};

struct Memory_Store {
    std::map<std::string, std::string> stores;
    std::string refusal;
    std::map<std::string, Unreadable_Store> unreadable;
    std::string append_refusal;
    std::string remove_refusal;
    std::string hold_refusal;
    std::set<std::string> held;
    std::set<std::string> held_elsewhere;
};

Memory_Store& Memory(void* user) { return *static_cast<Memory_Store*>(user); }

bool Memory_Read(void* user, const char* name, const std::function<bool(const char*, size_t)>& piece,
                 std::string& error) {
    Memory_Store& m = Memory(user);
    if (!m.refusal.empty()) {
        error = m.refusal;
        return false;
    }
    auto unreadable = m.unreadable.find(name);
    if (unreadable != m.unreadable.end()) {
        error = unreadable->second.reason;
        return false;
    }
    auto it = m.stores.find(name);
    if (it == m.stores.end()) return true;
    // In small pieces, so that a line that spans two of them is read as the
    // file stores read it.
    const std::string& bytes = it->second;
    for (size_t at = 0; at < bytes.size(); at += 7) {
        if (!piece(bytes.data() + at, std::min<size_t>(7, bytes.size() - at))) break;
    }
    return true;
}

bool Memory_Append(void* user, const char* name, const std::function<std::string(int)>& text,
                   std::string& error) {
    Memory_Store& m = Memory(user);
    if (!m.refusal.empty() || !m.append_refusal.empty()) {
        error = m.refusal.empty() ? m.append_refusal : m.refusal;
        return false;
    }
    std::string& bytes = m.stores[name];
    bytes += text(bytes.empty() ? -1 : static_cast<unsigned char>(bytes.back()));
    return true;
}

std::string Memory_Location(void*, const char* name) { return std::string("memory:") + name; }

bool Memory_Replace(void* user, const char* name, const std::string& bytes, std::string& error) {
    Memory_Store& m = Memory(user);
    if (!m.refusal.empty()) {
        error = m.refusal;
        return false;
    }
    m.stores[name] = bytes;
    return true;
}

bool Memory_Remove(void* user, const char* name, std::string& error) {
    Memory_Store& m = Memory(user);
    if (!m.refusal.empty() || !m.remove_refusal.empty()) {
        error = m.refusal.empty() ? m.remove_refusal : m.refusal;
        return false;
    }
    m.stores.erase(name);
    m.unreadable.erase(name);
    return true;
}

int Memory_Hold(void* user, const char* name, std::string& error) {
    Memory_Store& m = Memory(user);
    if (!m.hold_refusal.empty()) {
        error = m.hold_refusal;
        return HOLD_FAILED;
    }
    if (m.held_elsewhere.count(name) != 0) return HOLD_BUSY;
    m.held.insert(name);
    return HOLD_TAKEN;
}

void Memory_Let_Go(void* user, const char* name) { Memory(user).held.erase(name); }

bool Memory_Holds_Nothing(void* user, const char* name) {
    Memory_Store& m = Memory(user);
    auto it = m.unreadable.find(name);
    return it != m.unreadable.end() && it->second.holds_nothing;
}

// The store of the test that runs, made afresh by Start, and its table.
std::unique_ptr<Memory_Store> gpMemory;
Console_Store gMemoryStore;

void Fake_Unclaimed_Report(void* user, int row, int column) {
    Fake_Terminal& t = Terminal(user);
    if (t.unclaimed_report) t.unclaimed_report(row, column);
}

// The terminal of the test that runs, made afresh by Start, and its table.
std::unique_ptr<Fake_Terminal> gpTerminal;
Console_Platform gFakePlatform;

Fake_Terminal& T() { return *gpTerminal; }

}  // namespace

void Start(int64_t now_ms) {
    gpTerminal = std::make_unique<Fake_Terminal>();
    gpTerminal->now_ms = now_ms;
    gFakePlatform = {gpTerminal.get(), Fake_Write,         Fake_Read,             Fake_Now_Ms, Fake_Now_Ms,
                     Fake_Input_Gone,  Fake_Ctrl_C_Is_Key, Fake_Unclaimed_Report, Fake_Notice};
    Console_Attach(&gFakePlatform, &gpTerminal->console);
    gpMemory = std::make_unique<Memory_Store>();
    gMemoryStore = {gpMemory.get(), Memory_Read,   Memory_Append, Memory_Location,     Memory_Replace,
                    Memory_Remove,  Memory_Hold,   Memory_Let_Go, Memory_Holds_Nothing};
    Storage_Attach(&gMemoryStore);
}

void Type_Units(const std::vector<Console_Unit>& units, int64_t after_ms) {
    int64_t base = T().script.empty() ? T().now_ms : std::max(T().now_ms, T().script.back().at_ms);
    T().script.push_back({base + after_ms, units});
}

void Type(const std::string& bytes, int64_t after_ms) {
    Type_Units(Byte_Units(bytes), after_ms);
}

void Type_At(int64_t at_ms, const std::string& bytes) {
    auto pos = std::upper_bound(
        T().script.begin(), T().script.end(), at_ms,
        [](int64_t t, const Input_Event& ev) { return t < ev.at_ms; });
    T().script.insert(pos, {at_ms, Byte_Units(bytes)});
}

void On_Idle(std::function<void()> idle) { T().idle = std::move(idle); }

void On_Wait(std::function<void()> wait) { T().wait = std::move(wait); }

void On_Unclaimed_Report(std::function<void(int row, int column)> report) {
    T().unclaimed_report = std::move(report);
}

std::string Store_Bytes(const std::string& name) {
    auto it = gpMemory->stores.find(name);
    return it == gpMemory->stores.end() ? "" : it->second;
}

bool Has_Store(const std::string& name) { return gpMemory->stores.count(name) != 0; }

void Set_Store_Bytes(const std::string& name, const std::string& bytes) { gpMemory->stores[name] = bytes; }

void Remove_Store(const std::string& name) { gpMemory->stores.erase(name); }

void Refuse_Store(const std::string& reason) { gpMemory->refusal = reason; }

void Held_Elsewhere(const std::string& name) { gpMemory->held_elsewhere.insert(name); }

bool Holds(const std::string& name) { return gpMemory->held.count(name) != 0; }

void Refuse_Remove(const std::string& reason) { gpMemory->remove_refusal = reason; }

void Refuse_Hold(const std::string& reason) { gpMemory->hold_refusal = reason; }

void Unreadable(const std::string& name, const std::string& reason, bool holds_nothing) {
    gpMemory->unreadable[name] = {reason, holds_nothing};
}

void Refuse_Append(const std::string& reason) { gpMemory->append_refusal = reason; }

std::vector<Notice> Take_Notices() {
    std::vector<Notice> taken;
    taken.swap(T().notices);
    return taken;
}

int64_t Now_Ms() { return T().now_ms; }
void Set_Now_Ms(int64_t now_ms) { T().now_ms = now_ms; }

const std::string& Output() {
    Out_Flush();
    return T().output;
}

std::string Take_Output() {
    Out_Flush();
    std::string s;
    s.swap(T().output);
    return s;
}

int Write_Count() { return T().writes; }
int Wait_Count() { return T().waits; }
int Block_Count() { return T().blocks; }
bool Ctrl_C_Is_Key() { return T().ctrl_c_is_key; }
int Read_Count() { return T().reads; }

}  // namespace fake
