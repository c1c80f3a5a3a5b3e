#pragma once
// The layer check: every #include of the source tree goes down the layers (or stays in its own
// folder), no SQL is written outside runtime/storage, no file is written, renamed or removed
// directly outside runtime/storage, runtime/base and the allowed places, no double or float
// under invoicing/ or time/, and every display picture shows its figure or date as a Norwegian
// reads it (pictures.h). `./dev test` runs it over the tree (label layers); tools/layers/tests runs it over small
// trees of its own.

#include <filesystem>
#include <string>
#include <vector>

namespace rvlayers {

struct Violation {
    std::string file;  // relative to the root, with '/'
    int line = 0;
    std::string what;
    bool operator==(const Violation&) const = default;
};

// The layer a file or an included path belongs to: its folder in the layers table (a wildcard
// entry gives the folder it matched), its rank, and whether the table knows it at all.
struct Layer {
    std::string unit;
    int rank = -1;
    bool known() const { return rank >= 0; }
};
Layer layerOf(const std::string& path);

// Every C++ source and header under root (build folders and .git left out), checked.
std::vector<Violation> checkTree(const std::filesystem::path& root);

// One file's text, as if it lay at `path` in the tree.
std::vector<Violation> checkFile(const std::string& path, const std::string& text);

}  // namespace rvlayers
