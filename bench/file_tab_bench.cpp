// The assignment form's "Filer" list of a folder of 10,000 and of 100,000 files beside a plain
// directory walk (bench/sized_runs.h: each size's folder holds the files; no database is read).
//
// "ours" builds the list as the tab does (one level read into GLO:DirList with attributes, dates
// and sizes, folders skipped, names split at the last ".", types upper-cased and iconed, sorted
// newest first); "raw" walks the same folder with std::filesystem, taking each regular file's name
// and change time, sorted by the time. Each size's ratio and the growth are printed.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/sized_runs.h"
#include "core/lookups/file_rows.h"

namespace {

const char* const kTypes[] = {"doc", "pdf", "xlsx", "txt", "jpg", "msg", "Documentation", ""};

// The listed folder of a size, in its data folder.
std::string folderOf(const rvbench::Size& z) { return z.folder.path() + "/filer"; }

void build(rvbench::Size& z) {
    const int kFiles = z.rows;
    const std::string folder = folderOf(z);
    std::filesystem::create_directories(folder + "/inmail");
    std::filesystem::create_directories(folder + "/outmail");
    const auto now = std::filesystem::file_time_type::clock::now();
    for (int i = 0; i < kFiles; ++i) {
        const std::string type = kTypes[i % 8];
        const std::string path = folder + "/fil " + std::to_string(i) + (type.empty() ? "" : "." + type);
        std::ofstream(path) << std::string(static_cast<size_t>(i % 500), 'x');
        std::filesystem::last_write_time(path, now - std::chrono::seconds((i * 7919) % 100000));
        if (i % 50 == 0) ::chmod(path.c_str(), 0444);
    }
}

void ours(benchmark::State& state, rvbench::Size& z) {
    const std::string folder = folderOf(z);
    size_t rows = 0;
    for (auto _ : state) {
        const std::vector<rvlookup::FileRow> list = rvlookup::folderFiles(folder + "\\");
        rows = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    if (rows != static_cast<size_t>(z.rows)) {
        std::fprintf(stderr, "file_tab_bench: %zu rows listed\n", rows);
        std::exit(1);
    }
}

void raw(benchmark::State& state, rvbench::Size& z) {
    const std::string folder = folderOf(z);
    struct Row {
        std::string name;
        std::filesystem::file_time_type changed;
    };
    for (auto _ : state) {
        std::vector<Row> list;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.is_regular_file()) list.push_back({e.path().filename().string(), e.last_write_time()});
        std::sort(list.begin(), list.end(), [](const Row& a, const Row& b) { return a.changed > b.changed; });
        benchmark::DoNotOptimize(list.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "filetab-bench");
    sizes.build(build);
    sizes.pair("files", ours, raw);
    const rvbench::RatioReporter& reporter = sizes.run("the files tab against a directory walk (ms)");
    sizes.print(reporter, "files", "the list of N files, newest first", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
