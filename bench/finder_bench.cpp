// The search program's content finder over 10,000 files made here (6,000 Word documents of a
// letter's size, 4,000 text files; --rows=N: N files, in the same shares), beside a raw read of the
// same files (the folder walked, every file read whole, nothing else). The finder walks, reads,
// takes each file's text out (the Word documents unzipped, their XML parsed) and looks for a word
// that a tenth of the files hold. After the runs the finder's time over the raw read is printed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ratio.h"
#include "runtime/office/finder.h"
#include "runtime/office/tests/zip_files.h"

namespace {

namespace fs = std::filesystem;

struct Files {
    fs::path root;
    int count = 0;
    size_t expected = 0;

    void build(int n) {
        char templ[] = "/tmp/rv-finder-bench-XXXXXX";
        root = ::mkdtemp(templ);
        count = n;
        std::string filler;
        for (int i = 0; i < 40; ++i) filler += "Vi viser til vårt møte og oversender herved dokumentene som avtalt. ";
        for (int i = 0; i < n; ++i) {
            const fs::path folder = root / ("200" + std::to_string(i % 10) + "-" + std::to_string(1 + i % 2));
            fs::create_directories(folder);
            const std::string word = i % 10 == 0 ? " husleiefaktura " : " brev ";
            if (i % 10 == 0) ++expected;
            if (i % 5 < 3) {  // 6 of 10: Word documents
                const std::string xml = "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>" + filler + "</w:t></w:r><w:r><w:t>" + word +
                                        "</w:t></w:r></w:p></w:body></w:document>";
                rv::office::testing::writeZip((folder / ("dok" + std::to_string(i) + ".docx")).string(),
                                              {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", xml}});
            } else {
                std::ofstream((folder / ("tekst" + std::to_string(i) + ".txt")).string()) << filler << word;
            }
        }
    }
    ~Files() {
        if (!root.empty()) fs::remove_all(root);
    }
};

void ours(benchmark::State& state, const Files* f) {
    rv::office::Finder finder;
    for (auto _ : state) {
        finder.run({f->root.string(), "*.*", "faktura"});
        if (finder.rows().size() != f->expected) state.SkipWithError("the finder found another number of files");
    }
}

void raw(benchmark::State& state, const Files* f) {
    std::string bytes;
    for (auto _ : state) {
        size_t read = 0;
        for (const auto& e : fs::recursive_directory_iterator(f->root)) {
            if (!e.is_regular_file()) continue;
            const int fd = ::open(e.path().c_str(), O_RDONLY);
            bytes.resize(static_cast<size_t>(e.file_size()));
            read += static_cast<size_t>(::read(fd, bytes.data(), bytes.size()));
            ::close(fd);
        }
        benchmark::DoNotOptimize(read);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Files files;
    files.build(options.rows ? options.rows : 10000);
    options.apply(benchmark::RegisterBenchmark("finder/ours", ours, &files));
    options.apply(benchmark::RegisterBenchmark("finder/raw", raw, &files));
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::RatioReporter::Times o, r;
    if (reporter.pair("finder/ours", "finder/raw", o, r)) {
        rvbench::printHeader("content finder (files)");
        rvbench::printRatio(std::to_string(files.count) + " files: walk, text, search / raw read", o, r, 1e3, "ms", 6);
    }
    benchmark::Shutdown();
    return 0;
}
