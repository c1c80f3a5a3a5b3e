#pragma once
// The content finder of the search program: the files of a folder and its subfolders whose name
// matches a pattern, whose modification day lies within the limits and whose text (document_text.h)
// holds the search text. A walker, no index: every search reads the files it looks at.
//
//   - The folder is walked with std::filesystem, following no symbolic link (neither to a folder
//     nor to a file); folders that cannot be read are passed over.
//   - Patterns are separated by commas ("*.doc, *.txt"), with '*' and '?', matched to the file
//     name ignoring case; "*.*" is every file.
//   - Date limits are on the modification day, both days included; 0 is no limit.
//   - The search text: blank is no condition; words joined by "[+]" must all occur, words joined by
//     "[-]" any of them; a mix reads as an OR of AND-groups ("a[+]b[-]c": a and b, or c). Each word
//     is a plain substring, letter case (æ ø å with it) ignored.
//   - `same`: only the files of the rows already found are looked at again; `keep`: the rows found
//     before stay and the new ones are added (a file once).
//   - The rows come ordered by file name in the Norwegian collation (then by folder).
//   - A cancel flag is looked at before each file: a cancelled search keeps the rows found so far.
// One finder per window; a finder is used by one thread at a time.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rv::office {

struct FoundFile {
    std::string name;    // without its folder
    std::string folder;  // without a trailing separator
    int32_t date = 0;    // modification day and clock (rv dates)
    int32_t clock = 0;
    std::string type;    // the extension's first three characters, upper case
    uint64_t size = 0;
    std::string path() const { return folder + "/" + name; }
};

struct FindSettings {
    std::string folder;
    std::string patterns = "*.*";
    std::string search;
    int32_t dateFrom = 0, dateTo = 0;
    bool same = false;  // look only among the rows found before
    bool keep = false;  // keep the rows found before and add the new ones
};

// The search text as groups of words: any group whose every word occurs matches. Words folded.
std::vector<std::vector<std::string>> searchGroups(std::string_view search);
// Whether the name matches one of the comma-separated patterns (letter case ignored).
bool matchesPatterns(std::string_view name, std::string_view patterns);

class Finder {
public:
    // Runs one search. `cancel` (may be null) is looked at before each file; `looked` is told the
    // number of files looked at so far, after each.
    void run(const FindSettings& s, const std::atomic<bool>* cancel = nullptr, const std::function<void(size_t)>& looked = {});

    const std::vector<FoundFile>& rows() const { return rows_; }
    void setRows(std::vector<FoundFile> rows) { rows_ = std::move(rows); }
    void clear() { rows_.clear(); }
    // Of the last run: the files skipped (too large, locked by a password, unreadable) and whether it was
    // cancelled.
    size_t skipped() const { return skipped_; }
    bool cancelled() const { return cancelled_; }

private:
    std::vector<FoundFile> rows_;
    size_t skipped_ = 0;
    bool cancelled_ = false;
};

}  // namespace rv::office
