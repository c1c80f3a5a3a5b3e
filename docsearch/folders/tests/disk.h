#pragma once
// Files of the folder tests: written with their folders, read back whole.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace rvfolders::testing {

inline void write(const std::filesystem::path& p, const std::string& text = "x") {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}
inline std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace rvfolders::testing
