#pragma once
// What the tests of the template windows share: a file's whole content.

#include <fstream>
#include <iterator>
#include <string>

namespace rvtemplates::testing {

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace rvtemplates::testing
