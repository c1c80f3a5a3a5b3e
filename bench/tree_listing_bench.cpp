// The tree listing of the document folders (DIR_FILES2 with the sort every user of it does) over a
// tree of N files in N/100 folders, at 10,000 and 100,000 files (bench/sized_runs.h; --rows=N: N
// alone), against a plain std::filesystem walk of the same tree that collects and sorts the same
// paths. Each size's tree lies in its own folder.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/sized_runs.h"
#include "core/lookups/files.h"
#include "rvdb/globals.h"

namespace {

namespace fs = std::filesystem;
using rvbench::Size;

fs::path treeOf(const Size& z) { return fs::path(z.folder.path()) / "tree"; }

void build(Size& z) {
    for (int f = 0; f < std::max(z.rows / 100, 1); ++f) {
        const fs::path folder = treeOf(z) / ("Mappe" + std::to_string(f)) / "Under";
        fs::create_directories(folder);
        for (int i = 0; i < std::min(z.rows, 100); ++i) std::ofstream(folder / ("Fil" + std::to_string(i) + ".doc")) << "x";
    }
}

void ours(benchmark::State& s, Size& z) {
    const std::string tree = treeOf(z).string();
    size_t files = 0;
    for (auto _ : s) {
        rvdb::GLO.DirList.clear();
        rvlookup::DIR_FILES2(tree);
        std::vector<std::string> names;
        names.reserve(static_cast<size_t>(rvdb::GLO.DirList.count()));
        for (int i = 1; rvdb::GLO.DirList.get(i); ++i) names.push_back(rvdb::GLO.DirList.entry.FULLNAME.clip());
        std::sort(names.begin(), names.end());
        files = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    s.counters["entries"] = static_cast<double>(files);
}

void raw(benchmark::State& s, Size& z) {
    const fs::path tree = treeOf(z);
    size_t files = 0;
    for (auto _ : s) {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(tree)) {
            if (e.is_symlink()) continue;
            names.push_back(e.path().string());
        }
        std::sort(names.begin(), names.end());
        files = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    s.counters["entries"] = static_cast<double>(files);
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "tree-listing-bench");
        sizes.build(build);
        sizes.pair("tree", ours, raw);
        const rvbench::RatioReporter& reporter = sizes.run("DIR_FILES2 and its sort against std::filesystem");
        sizes.print(reporter, "tree", "N files in N/100 folders", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
