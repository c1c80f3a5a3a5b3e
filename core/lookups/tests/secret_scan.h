#pragma once
// Looks for a password in the files of folders, byte by byte: the password as typed (UTF-8 and
// Windows-1252) and in the reversible forms of the old system (SCRAMBLE_TEXT, SCRAMBLE_REVERSED),
// every run of `window` consecutive bytes of each. Every regular file below the folders is read,
// the SQLite database with its -wal and -shm files included.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/lookups/startup.h"
#include "data/integrity/helpers.h"
#include "runtime/base/text.h"

namespace rvlookup::testing {

// The files (with what was found in them) in which some run of the password's bytes occurs.
inline std::vector<std::string> filesHolding(const std::vector<std::string>& folders, const std::string& password,
                                             size_t window = 6) {
    std::set<std::string> needles;
    const std::string ansi = rv::utf8ToAnsi(password);
    for (const std::string& form : {password, ansi, rv::utf8ToAnsi(rvint::SCRAMBLE_TEXT(password)).substr(0, ansi.size()),
                                    rv::utf8ToAnsi(SCRAMBLE_REVERSED(password))})
        for (size_t i = 0; i + window <= form.size(); ++i) needles.insert(form.substr(i, window));
    std::vector<std::string> found;
    for (const std::string& folder : folders)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            for (const std::string& n : needles)
                if (bytes.find(n) != std::string::npos) {
                    found.push_back(entry.path().string() + " holds \"" + n + "\"");
                    break;
                }
        }
    return found;
}

}  // namespace rvlookup::testing
