// The search program's content finder over N files made here (six in ten Word documents of a
// letter's size, the rest text files), at 10,000 and 100,000 files (bench/sized_runs.h; --rows=N: N
// alone), beside a raw read of the same files (the folder walked, every file read whole, nothing
// else). The finder walks, reads, takes each file's text out (the Word documents unzipped, their
// XML parsed) and looks for a word that a tenth of the files hold. Each size's files lie in its own
// folder. After the runs the finder's time over the raw read is printed, with the growth.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/sized_runs.h"
#include "runtime/office/finder.h"
#include "runtime/office/tests/zip_files.h"

namespace {

namespace fs = std::filesystem;

using rvbench::Size;

fs::path rootOf(const Size& z) { return fs::path(z.folder.path()) / "files"; }
// The files holding the word: one in ten.
size_t expectedOf(const Size& z) { return static_cast<size_t>((z.rows + 9) / 10); }

void build(Size& z) {
    const fs::path root = rootOf(z);
    std::string filler;
    for (int i = 0; i < 40; ++i) filler += "Vi viser til vårt møte og oversender herved dokumentene som avtalt. ";
    for (int i = 0; i < z.rows; ++i) {
        const fs::path folder = root / ("200" + std::to_string(i % 10) + "-" + std::to_string(1 + i % 2));
        fs::create_directories(folder);
        const std::string word = i % 10 == 0 ? " husleiefaktura " : " brev ";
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

void ours(benchmark::State& state, Size& z) {
    rv::office::Finder finder;
    for (auto _ : state) {
        finder.run({rootOf(z).string(), "*.*", "faktura"});
        if (finder.rows().size() != expectedOf(z)) state.SkipWithError("the finder found another number of files");
    }
}

void raw(benchmark::State& state, Size& z) {
    const fs::path root = rootOf(z);
    std::string bytes;
    for (auto _ : state) {
        size_t read = 0;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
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
    {
        rvbench::Sizes sizes(options, "finder-bench");
        sizes.build(build);
        sizes.pair("finder", ours, raw);
        const rvbench::RatioReporter& reporter = sizes.run("content finder (files)");
        sizes.print(reporter, "finder", "N files: walk, text, search / raw read", 6);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
