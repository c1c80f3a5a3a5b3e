// Every fuzz target over the inputs kept for it: its seeds (fuzz/corpus/<target>) and what fuzzing
// found (fuzz/regressions/<target>). None may end the program; under the preset asan none may show
// a memory error or undefined behaviour either.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/targets.h"

namespace rvfuzz {
namespace {

namespace fs = std::filesystem;

// The files of fuzz/<kind>/<target>, in name order; none when it has no such folder.
std::vector<fs::path> kept(const char* kind, const std::string& target) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(fs::path(FUZZ_FOLDER) / kind / target, ec))
        if (f.is_regular_file()) out.push_back(f.path());
    std::sort(out.begin(), out.end());
    return out;
}

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, EveryKeptInputReadsThrough) {
    const Target& t = GetParam();
    const std::vector<fs::path> seeds = kept("corpus", t.name);
    EXPECT_FALSE(seeds.empty()) << "fuzz/corpus/" << t.name << " holds no seed";
    std::vector<fs::path> inputs = seeds, found = kept("regressions", t.name);
    inputs.insert(inputs.end(), found.begin(), found.end());
    for (const fs::path& p : inputs) {
        SCOPED_TRACE(p.string());
        std::ifstream in(p, std::ios::binary);
        t.run(std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

// ./dev fuzz runs a target for each folder of fuzz/corpus: each one has its function.
TEST(Fuzz, EveryCorpusFolderIsATarget) {
    std::set<std::string> folders, targets;
    for (const auto& f : fs::directory_iterator(fs::path(FUZZ_FOLDER) / "corpus"))
        if (f.is_directory()) folders.insert(f.path().filename().string());
    for (const Target& t : kTargets) targets.insert(t.name);
    EXPECT_EQ(folders, targets);
}

}  // namespace
}  // namespace rvfuzz
