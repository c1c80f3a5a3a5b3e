#pragma once
// The fuzz targets: every reader of files that come from outside the office, fed any bytes as the
// file it reads. Each target is a function in a file of its own beside this one (fuzz/<name>.cpp);
// the preset clang builds a libFuzzer program of each (fuzz_<name>, entry.cpp) that ./dev fuzz
// runs, and the tests run every target over its seeds (fuzz/corpus/<name>) and over the inputs that
// fuzzing found (fuzz/regressions/<name>).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace rvfuzz {

void vcards(std::string_view input);    // the contacts folder's vCard files
void workbook(std::string_view input);  // the spreadsheet import's .xlsx workbooks
void merge(std::string_view input);     // the templates of the merge: text, RTF, HTML, Word, OpenDocument
void linefile(std::string_view input);  // the line files of the text imports, taken apart as objects
void balance(std::string_view input);   // the balance file from FACTS
void mails(std::string_view input);     // the .eml files of the mail program's store
void documents(std::string_view input); // the RTF and HTML files the content search reads

struct Target {
    const char* name;
    void (*run)(std::string_view input);
};
inline constexpr Target kTargets[] = {
    {"vcards", vcards},   {"workbook", workbook}, {"merge", merge},         {"linefile", linefile},
    {"balance", balance}, {"mails", mails},       {"documents", documents},
};

// What a reader promises of every input: when it does not hold, the program stops (the fuzzer
// keeps the input, the replay fails on it), naming the promise.
inline void promise(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

// A file `name` in a temporary folder of this process's own (made at the first call, removed at
// its end), for the readers that open a file by its name.
std::string scratchPath(const std::string& name);
// The input written whole as that file; its path.
std::string inputFile(std::string_view input, const std::string& name);

}  // namespace rvfuzz
