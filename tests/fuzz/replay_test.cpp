// Every input of a fuzz target's corpus, run once through the target in
// the native suite: the seeds, and every input a fuzzer has ever found,
// which is committed there so that the finding never comes back. The plain
// build runs them without libFuzzer (and CI once more under the
// sanitizers); a failed check aborts with its message, after the name of
// the input it failed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(FuzzCorpus, EveryInputPassesTheTargetsChecks) {
    std::vector<std::filesystem::path> lInputs;
    for (const auto& entry : std::filesystem::directory_iterator(RUMPO_FUZZ_CORPUS)) {
        if (entry.is_regular_file()) lInputs.push_back(entry.path());
    }
    std::sort(lInputs.begin(), lInputs.end());
    ASSERT_FALSE(lInputs.empty()) << "no inputs in " << RUMPO_FUZZ_CORPUS;
    for (const std::filesystem::path& input : lInputs) {
        std::ifstream lFile(input, std::ios::binary);
        ASSERT_TRUE(lFile) << input;
        std::vector<char> lBytes((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replaying %s\n", input.filename().string().c_str());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(lBytes.data()), lBytes.size()), 0)
            << input;
    }
}

}  // namespace
