#include "tests/fake_console.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "console/keyboard.h"
#include "console/output.h"
#include "console/platform.h"

namespace fake {
namespace {

struct Input_Event {
    int64_t at_ms;
    std::string bytes;
};

std::deque<Input_Event> gScript;
std::function<void()> gIdle;
std::function<void(int, int)> gProbeReply;
bool gInIdle = false;
int64_t gNowMs = kDefaultStartMs;
std::string gOutput;
int gWrites = 0;
int gWaits = 0;
int gBlocks = 0;

void Run_Idle() {
    if (!gScript.empty() || !gIdle || gInIdle) return;
    gInIdle = true;
    gIdle();
    gInIdle = false;
}

long Take_Due(unsigned char* buf, size_t cap) {
    Input_Event& ev = gScript.front();
    size_t n = std::min(cap, ev.bytes.size());
    std::memcpy(buf, ev.bytes.data(), n);
    ev.bytes.erase(0, n);
    if (ev.bytes.empty()) gScript.pop_front();
    return static_cast<long>(n);
}

long Fake_Read(unsigned char* buf, size_t cap, int timeout_ms) {
    if (timeout_ms != 0) ++gWaits;
    Run_Idle();
    if (!gScript.empty()) {
        Input_Event& next = gScript.front();
        if (next.at_ms <= gNowMs) return Take_Due(buf, cap);
        if (timeout_ms < 0 || next.at_ms <= gNowMs + timeout_ms) {
            gNowMs = next.at_ms;
            return Take_Due(buf, cap);
        }
        gNowMs += timeout_ms;
        return 0;
    }
    if (timeout_ms < 0) return -1;
    gNowMs += timeout_ms;
    return 0;
}

void Fake_Write(const char* bytes, size_t len) {
    ++gWrites;
    gOutput.append(bytes, len);
}

int64_t Fake_Now_Ms() { return gNowMs; }

void Fake_Sleep_Until_Ms(int64_t when_ms) {
    ++gWaits;
    gNowMs = std::max(gNowMs, when_ms);
}

void Fake_Input_Gone() { throw Script_Ended{}; }

void Fake_Block_Begin() { ++gBlocks; }
void Fake_Block_End() {}

void Fake_Probe_Reply(int row, int column) {
    if (gProbeReply) gProbeReply(row, column);
}

const Console_Platform kFakePlatform = {
    Fake_Write, Fake_Read, Fake_Now_Ms, Fake_Sleep_Until_Ms,
    Fake_Input_Gone, Fake_Block_Begin, Fake_Block_End, Fake_Probe_Reply,
};

}  // namespace

void Start(int64_t now_ms) {
    Console_Attach(&kFakePlatform);
    Out_Discard();
    Keyboard_Reset();
    gScript.clear();
    gIdle = nullptr;
    gProbeReply = nullptr;
    gInIdle = false;
    gNowMs = now_ms;
    gOutput.clear();
    gWrites = gWaits = gBlocks = 0;
}

void Type(const std::string& bytes, int64_t after_ms) {
    int64_t base = gScript.empty() ? gNowMs : std::max(gNowMs, gScript.back().at_ms);
    gScript.push_back({base + after_ms, bytes});
}

void Type_At(int64_t at_ms, const std::string& bytes) {
    auto pos = std::upper_bound(
        gScript.begin(), gScript.end(), at_ms,
        [](int64_t t, const Input_Event& ev) { return t < ev.at_ms; });
    gScript.insert(pos, {at_ms, bytes});
}

void On_Idle(std::function<void()> idle) { gIdle = std::move(idle); }

void On_Probe_Reply(std::function<void(int row, int column)> reply) {
    gProbeReply = std::move(reply);
}

int64_t Now_Ms() { return gNowMs; }
void Set_Now_Ms(int64_t now_ms) { gNowMs = now_ms; }

const std::string& Output() {
    Out_Flush();
    return gOutput;
}

std::string Take_Output() {
    Out_Flush();
    std::string s;
    s.swap(gOutput);
    return s;
}

int Write_Count() { return gWrites; }
int Wait_Count() { return gWaits; }
int Block_Count() { return gBlocks; }

}  // namespace fake
