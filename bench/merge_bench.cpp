// The template merge beside a plain copy of the same file and beside the least a merge of a Word
// document can do. An RTF letter and a Word document of the same text, lines of filler with a
// merge field each (500 bytes a field: 10 MB at 20,000 fields), at 200 and at 20,000 fields
// (bench/sized_runs.h, each size in its folder; --rows=N: N fields alone), so that the growth shows:
// - "rtf": the RTF letter merged onto a reserved file ("ours"), beside a copy of it onto a reserved
//   file ("raw": a text template is streamed, the copy is its floor);
// - "docx": the Word document merged, beside its copy ("raw"), and beside "floor": the document's body
//   read once from the template with libzip, its fields replaced in one pass of plain searches over
//   the XML and the archive written once by libzip with the new body (what any merge must do: read,
//   inflate, replace, deflate, write).
// After the runs each merge's time over its copy and over its floor is printed, with the growth
// (the fields are the records of the growth verdict).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/sized_runs.h"
#include "runtime/office/files.h"
#include "runtime/office/merge.h"
#include "runtime/office/tests/zip_files.h"

namespace {

namespace fs = std::filesystem;
using namespace rv::office;
using rvbench::check;

constexpr size_t kLineBytes = 500;  // 10 MB at 20,000 fields

using rvbench::Size;

const MergeCommand kCommand{"<<", ">>"};

const MergeValues& values() {
    static const MergeValues v = [] {
        MergeValues m;
        m.set("KNAVN", "Fjellbakken Regnskap AS");
        m.set("KPSTED", "Oslo");
        return m;
    }();
    return v;
}

std::string rtfOf(const Size& z) { return z.folder.path() + "/brev.rtf"; }
std::string docxOf(const Size& z) { return z.folder.path() + "/brev.docx"; }

// The same text in both: lines of filler with a field each.
void build(Size& z) {
    const std::string filler(kLineBytes - 30, 'x');
    std::string text = "{\\rtf1\\ansi ", body;
    for (int i = 0; i < z.rows; ++i) {
        const char* field = i % 2 ? "<<KNAVN>>" : "<<KPSTED>>";
        text += filler + " " + field + "\\par\n";
        body += "<w:p><w:r><w:t>" + filler + " &lt;&lt;" + std::string(field + 2, i % 2 ? 5 : 6) + "&gt;&gt;</w:t></w:r></w:p>";
    }
    text += "}";
    std::ofstream(rtfOf(z), std::ios::binary) << text;
    check(testing::writeZip(docxOf(z), testing::wordDocument(body)), "the Word document");
}

template <class Work>
void run(benchmark::State& state, const Size& z, const std::string& extension, Work work) {
    const std::string target = z.folder.path() + "/ny." + extension;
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
[[gnu::noinline]] int docxFloor(const Size& z, const std::string& target) {
    fs::copy_file(docxOf(z), target, fs::copy_options::overwrite_existing);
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
        const std::string* value = values().find(std::string_view(xml).substr(p + start.size(), e - p - start.size()));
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

void mergeRtf(benchmark::State& s, Size& z) {
    run(s, z, "rtf", [&z](const std::string& t) { return mergeTemplate(rtfOf(z), t, kCommand, values()); });
}
void copyRtf(benchmark::State& s, Size& z) {
    run(s, z, "rtf", [&z](const std::string& t) { return copyFile(rtfOf(z), t, true); });
}
void mergeDocx(benchmark::State& s, Size& z) {
    run(s, z, "docx", [&z](const std::string& t) { return mergeTemplate(docxOf(z), t, kCommand, values()); });
}
void copyDocx(benchmark::State& s, Size& z) {
    run(s, z, "docx", [&z](const std::string& t) { return copyFile(docxOf(z), t, true); });
}
void floorDocx(benchmark::State& s, Size& z) {
    run(s, z, "docx", [&z](const std::string& t) { return docxFloor(z, t); });
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "merge-bench", {200, 20000});
        sizes.build(build);
        sizes.pair("rtf", mergeRtf, copyRtf);
        sizes.pair("docx", mergeDocx, copyDocx);
        sizes.side("docx", "floor", floorDocx);
        const rvbench::RatioReporter& reporter = sizes.run("template merge (fields)");
        sizes.print(reporter, "rtf", "RTF letter: merge / copy", 3.0);
        sizes.print(reporter, "docx", "Word document: merge / copy", 3.0);
        sizes.print(reporter, "docx", "Word document: merge / floor", 3.0, "floor");
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
