// The template merge beside a plain copy of the same file: a 10 MB RTF letter and a Word document
// of the same text, each with 20,000 merge fields, merged onto a reserved file; "copy" copies the
// same template file onto a reserved file. After the run the time of each merge over its copy is
// printed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ratio.h"
#include "runtime/office/files.h"
#include "runtime/office/merge.h"
#include "runtime/office/tests/zip_files.h"

namespace {

namespace fs = std::filesystem;
using namespace rv::office;

constexpr int kFields = 20000;
constexpr size_t kBytes = 10 * 1000 * 1000;

struct Files {
    std::string folder, rtf, docx;
    MergeValues values;
    MergeCommand command{"<<", ">>"};

    void build() {
        char templ[] = "/tmp/rv-merge-bench-XXXXXX";
        folder = mkdtemp(templ);
        rtf = folder + "/brev.rtf";
        docx = folder + "/brev.docx";
        values.set("KNAVN", "Fjellbakken Regnskap AS");
        values.set("KPSTED", "Oslo");
        // The same text in both: lines of filler with a field each.
        const size_t line = kBytes / kFields;
        const std::string filler(line - 30, 'x');
        std::string text = "{\\rtf1\\ansi ", body;
        for (int i = 0; i < kFields; ++i) {
            const char* field = i % 2 ? "<<KNAVN>>" : "<<KPSTED>>";
            text += filler + " " + field + "\\par\n";
            body += "<w:p><w:r><w:t>" + filler + " &lt;&lt;" + std::string(field + 2, i % 2 ? 5 : 6) + "&gt;&gt;</w:t></w:r></w:p>";
        }
        text += "}";
        std::ofstream(rtf, std::ios::binary) << text;
        if (!testing::writeZip(docx, testing::wordDocument(body))) {
            std::fprintf(stderr, "merge_bench: the Word document could not be written\n");
            std::exit(1);
        }
    }
    ~Files() {
        if (!folder.empty()) fs::remove_all(folder);
    }
};

Files& files() {
    static Files f = [] {
        Files x;
        x.build();
        return x;
    }();
    return f;
}

template <class Work>
void run(benchmark::State& state, const std::string& extension, Work work) {
    Files& f = files();
    const std::string target = f.folder + "/ny." + extension;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(target);
        if (reserveFile(target) != 0) state.SkipWithError("reserve");
        state.ResumeTiming();
        if (work(target) != 0) state.SkipWithError("work");
    }
}

void MergeRtf(benchmark::State& s) {
    run(s, "rtf", [](const std::string& t) { return mergeTemplate(files().rtf, t, files().command, files().values); });
}
void CopyRtf(benchmark::State& s) {
    run(s, "rtf", [](const std::string& t) { return copyFile(files().rtf, t, true); });
}
void MergeDocx(benchmark::State& s) {
    run(s, "docx", [](const std::string& t) { return mergeTemplate(files().docx, t, files().command, files().values); });
}
void CopyDocx(benchmark::State& s) {
    run(s, "docx", [](const std::string& t) { return copyFile(files().docx, t, true); });
}
BENCHMARK(MergeRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeDocx)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyDocx)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("10 MB RTF, 20,000 fields: merge / copy", "MergeRtf", "CopyRtf");
    reporter.printRatio("Word document of the same text: merge / copy", "MergeDocx", "CopyDocx");
    benchmark::Shutdown();
    return 0;
}
