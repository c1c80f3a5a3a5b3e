#pragma once
// The tests of the registers' mail: the [Mail] hand-over as it reads without the start's token
// (its line "Token=..."), which is random.

#include <string>

namespace rvhandover::testing {

inline std::string withoutStartToken(std::string ini) {
    const size_t at = ini.find("\r\nToken=");
    if (at == std::string::npos) return ini;
    const size_t end = ini.find("\r\n", at + 2);
    ini.erase(at, (end == std::string::npos ? ini.size() : end) - at);
    return ini;
}

}  // namespace rvhandover::testing
