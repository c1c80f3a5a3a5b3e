#pragma once
// Reading a PDF back in tests: what a command prints, and the text of each page as poppler's
// pdftotext extracts it.

#include <cstdio>
#include <string>
#include <vector>

namespace rv::report::testing {

// What a command writes to its standard output; empty when it fails.
inline std::string output(const std::string& command) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return {};
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    return pclose(p) == 0 ? out : std::string();
}

// The text of each page of a PDF, as pdftotext extracts it.
inline std::vector<std::string> pdfPages(const std::string& pdf) {
    const std::string out = output("pdftotext -enc UTF-8 '" + pdf + "' -");
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t ff; (ff = out.find('\f', start)) != std::string::npos; start = ff + 1) pages.push_back(out.substr(start, ff - start));
    return pages;
}

}  // namespace rv::report::testing
