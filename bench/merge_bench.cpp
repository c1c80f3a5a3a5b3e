// The template merge beside a plain copy of the same file and beside the least a merge of a Word
// document can do. An RTF letter and a Word document of the same text, lines of filler with a
// merge field each (500 bytes a field: 10 MB at 20,000 fields), at 200 and at 20,000 fields
// (--rows=N: N fields alone), so that the growth shows:
// - "rtf": the RTF letter merged onto a reserved file, beside a copy of it onto a reserved file
//   (a text template is streamed: the copy is its floor);
// - "docx": the Word document merged, beside its copy, and beside "docx floor": the document's body
//   read once from the template with libzip, its fields replaced in one pass of plain searches over
//   the XML and the archive written once by libzip with the new body (what any merge must do: read,
//   inflate, replace, deflate, write).
// After the runs each merge's time over its copy and over its floor is printed, with the growth.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "runtime/office/files.h"
#include "runtime/office/merge.h"
#include "runtime/office/tests/zip_files.h"

namespace {

namespace fs = std::filesystem;
using namespace rv::office;
using rvbench::check;

constexpr size_t kLineBytes = 500;  // 10 MB at 20,000 fields

struct Files {
    int fields = 0;
    std::string folder, rtf, docx;
    MergeValues values;
    MergeCommand command{"<<", ">>"};

    void build(int n) {
        fields = n;
        char templ[] = "/tmp/rv-merge-bench-XXXXXX";
        folder = mkdtemp(templ);
        rtf = folder + "/brev.rtf";
        docx = folder + "/brev.docx";
        values.set("KNAVN", "Fjellbakken Regnskap AS");
        values.set("KPSTED", "Oslo");
        // The same text in both: lines of filler with a field each.
        const std::string filler(kLineBytes - 30, 'x');
        std::string text = "{\\rtf1\\ansi ", body;
        for (int i = 0; i < fields; ++i) {
            const char* field = i % 2 ? "<<KNAVN>>" : "<<KPSTED>>";
            text += filler + " " + field + "\\par\n";
            body += "<w:p><w:r><w:t>" + filler + " &lt;&lt;" + std::string(field + 2, i % 2 ? 5 : 6) + "&gt;&gt;</w:t></w:r></w:p>";
        }
        text += "}";
        std::ofstream(rtf, std::ios::binary) << text;
        check(testing::writeZip(docx, testing::wordDocument(body)), "the Word document");
    }
    ~Files() {
        if (!folder.empty()) fs::remove_all(folder);
    }
};

template <class Work>
void run(benchmark::State& state, const Files& f, const std::string& extension, Work work) {
    const std::string target = f.folder + "/ny." + extension;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(target);
        if (reserveFile(target) != 0) state.SkipWithError("reserve");
        state.ResumeTiming();
        if (work(target) != 0) state.SkipWithError("work");
    }
}

// The floor of a Word document's merge: the template copied onto the target and opened there, its
// body read whole, every "&lt;&lt;CODE&gt;&gt;" replaced in one pass of searches, the body put back
// and the archive written once.
[[gnu::noinline]] int docxFloor(const Files& f, const std::string& target) {
    fs::copy_file(f.docx, target, fs::copy_options::overwrite_existing);
    int error = 0;
    zip_t* za = zip_open(target.c_str(), 0, &error);
    if (!za) return 1;
    const zip_int64_t i = zip_name_locate(za, "word/document.xml", 0);
    zip_file_t* in = i < 0 ? nullptr : zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!in) return zip_discard(za), 1;
    std::string xml;
    char buffer[65536];
    for (zip_int64_t n; (n = zip_fread(in, buffer, sizeof buffer)) > 0;) xml.append(buffer, static_cast<size_t>(n));
    zip_fclose(in);
    static constexpr std::string_view start = "&lt;&lt;", end = "&gt;&gt;";
    std::string out;
    out.reserve(xml.size());
    size_t at = 0;
    for (size_t p; (p = xml.find(start, at)) != std::string::npos;) {
        const size_t e = xml.find(end, p + start.size());
        if (e == std::string::npos) break;
        out.append(xml, at, p - at);
        const std::string* value = f.values.find(std::string_view(xml).substr(p + start.size(), e - p - start.size()));
        out += value ? *value : xml.substr(p, e + end.size() - p);
        at = e + end.size();
    }
    out.append(xml, at);
    void* copy = std::malloc(out.size());
    std::memcpy(copy, out.data(), out.size());
    zip_source_t* s = zip_source_buffer(za, copy, out.size(), 1);
    if (!s || zip_file_replace(za, static_cast<zip_uint64_t>(i), s, 0) != 0) return zip_discard(za), 1;
    return zip_close(za) == 0 ? 0 : 1;
}

void registerRuns(const rvbench::Options& options, const Files& f) {
    const std::string n = std::to_string(f.fields);
    auto add = [&](const std::string& name, auto body) {
        auto* b = benchmark::RegisterBenchmark((name + "/" + n).c_str(), body);
        b->Unit(benchmark::kMillisecond);
        options.apply(b);
    };
    const Files* p = &f;
    add("rtf/merge", [p](benchmark::State& s) {
        run(s, *p, "rtf", [p](const std::string& t) { return mergeTemplate(p->rtf, t, p->command, p->values); });
    });
    add("rtf/copy", [p](benchmark::State& s) { run(s, *p, "rtf", [p](const std::string& t) { return copyFile(p->rtf, t, true); }); });
    add("docx/merge", [p](benchmark::State& s) {
        run(s, *p, "docx", [p](const std::string& t) { return mergeTemplate(p->docx, t, p->command, p->values); });
    });
    add("docx/copy", [p](benchmark::State& s) { run(s, *p, "docx", [p](const std::string& t) { return copyFile(p->docx, t, true); }); });
    add("docx/floor", [p](benchmark::State& s) { run(s, *p, "docx", [p](const std::string& t) { return docxFloor(*p, t); }); });
}

// Each size's line of `ours` over `floor`, then the growth of both from the first size to the last.
void print(const rvbench::RatioReporter& reporter, const std::list<Files>& sizes, const std::string& ours,
           const std::string& floor, const std::string& what) {
    rvbench::RatioReporter::Times first[2], last[2];
    int firstFields = 0, lastFields = 0;
    for (const Files& f : sizes) {
        const std::string n = "/" + std::to_string(f.fields);
        rvbench::RatioReporter::Times o, r;
        if (!reporter.pair(ours + n, floor + n, o, r)) continue;
        rvbench::printRatio(what + ", " + std::to_string(f.fields), o, r, 1e3, "ms", 3.0);
        if (firstFields == 0) first[0] = o, first[1] = r, firstFields = f.fields;
        last[0] = o, last[1] = r, lastFields = f.fields;
    }
    if (firstFields != 0 && lastFields != firstFields)
        std::printf("%-46s %12.1f %12.1f   (x%d the fields)\n",
                    ("  growth " + std::to_string(firstFields) + " to " + std::to_string(lastFields)).c_str(),
                    last[0].median / first[0].median, last[1].median / first[1].median, lastFields / firstFields);
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::list<Files> sizes;
    for (int n : options.rows ? std::vector<int>{options.rows} : std::vector<int>{200, 20000})
        sizes.emplace_back().build(n);
    for (const Files& f : sizes) registerRuns(options, f);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("template merge (fields)");
    print(reporter, sizes, "rtf/merge", "rtf/copy", "RTF letter: merge / copy");
    print(reporter, sizes, "docx/merge", "docx/copy", "Word document: merge / copy");
    print(reporter, sizes, "docx/merge", "docx/floor", "Word document: merge / floor");
    benchmark::Shutdown();
    return 0;
}
