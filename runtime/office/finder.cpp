/*
 * Walks a folder tree, or the rows found earlier, and collects the files that pass the tests of
 * name, day and text. The search text is parsed once into OR groups of AND words, and each
 * candidate then meets the cheap tests first, its content being read last. Accepted rows gather in
 * a local list beside a set of their paths, which keeps a file from appearing twice. The finder's
 * own rows are replaced at the end, once the list is sorted.
 */
#include "runtime/office/finder.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>

#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/text.h"
#include "runtime/office/document_text.h"

namespace rv::office {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

// The parts are views into `s`, which must outlive them. Empty parts are kept ("a,,b" gives "a",
// "" and "b") and an empty text gives one empty part, so callers drop the blanks. The separator
// must not be empty, or the position would never advance.
std::vector<std::string_view> splitOn(std::string_view s, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t next = s.find(separator, at);
        parts.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) return parts;
        at = next + separator.size();
    }
}

// '*' and '?' over folded Windows-1252 bytes.
bool globMatch(std::string_view p, std::string_view n) {
    // `star` is the last '*' met and `mark` the place in the name where its run ends. On a
    // mismatch the run grows by one character and matching resumes after the '*': "*.doc" on
    // "a.b.doc" first tries the point after "a", fails at "b", and succeeds from the second point.
    size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) ++pi, ++ni;
        else if (pi < p.size() && p[pi] == '*') star = pi++, mark = ni;
        else if (star != std::string_view::npos) pi = star + 1, ni = ++mark;
        else return false;
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

// No groups gives false, so the caller has to treat an empty search as no condition before asking.
bool textMatches(const std::string& folded, const std::vector<std::vector<std::string>>& groups) {
    for (const auto& words : groups)
        if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return folded.find(w) != std::string::npos; }))
            return true;
    return false;
}

// The part after the last point counts: "report.docx" gives "DOC", a name without a point gives an
// empty type.
std::string typeOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return upperText(name.substr(dot + 1, 3));
}

// The file's row from its status (lstat: a link is no file here); false for anything else.
bool rowOf(const fs::path& p, FoundFile& row) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    row.name = p.filename().string();
    row.folder = p.parent_path().string();
    row.size = static_cast<uint64_t>(st.st_size);
    std::tm local{};
    // The day is taken in local time, so that the date limits follow the workstation's calendar.
    // tm counts months from 0 and years from 1900, hence the additions below: 2 and 124 become
    // March 2024.
    const time_t t = st.st_mtime;
    localtime_r(&t, &local);
    row.date = makeDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    row.clock = makeClock(local.tm_hour, local.tm_min, local.tm_sec);
    row.type = typeOf(row.name);
    return true;
}

}  // namespace

// Blank words and groups left without words are dropped: "a[+] [-]" gives the single group {a},
// and a blank search gives no groups at all.
std::vector<std::vector<std::string>> searchGroups(std::string_view search) {
    std::vector<std::vector<std::string>> groups;
    for (std::string_view group : splitOn(search, "[-]")) {
        std::vector<std::string> words;
        for (std::string_view word : splitOn(group, "[+]"))
            if (std::string w = trimmed(word); !w.empty()) words.push_back(foldedText(w));
        if (!words.empty()) groups.push_back(std::move(words));
    }
    return groups;
}

// Blank patterns are passed over, so a text of nothing but commas and blanks matches no file.
bool matchesPatterns(std::string_view name, std::string_view patterns) {
    const std::string folded = foldedText(name);
    for (std::string_view p : splitOn(patterns, ",")) {
        const std::string pattern = trimmed(p);
        if (pattern.empty()) continue;
        // Needed apart from globMatch, which would demand a point for "*.*" and so turn away a
        // name such as "README".
        if (pattern == "*.*" || pattern == "*") return true;
        if (globMatch(foldedText(pattern), folded)) return true;
    }
    return false;
}

void Finder::run(const FindSettings& s, const std::atomic<bool>* cancel, const std::function<void(size_t)>& looked) {
    skipped_ = 0;
    cancelled_ = false;
    const auto groups = searchGroups(s.search);
    std::vector<FoundFile> found;
    std::set<std::string> seen;
    if (s.keep)
        for (const FoundFile& r : rows_)
            if (seen.insert(r.path()).second) found.push_back(r);
    size_t count = 0;
    // One candidate: false ends the walk (cancelled).
    auto consider = [&](const fs::path& p) {
        if (cancel && cancel->load()) {
            cancelled_ = true;
            return false;
        }
        FoundFile row;
        if (!rowOf(p, row) || !matchesPatterns(row.name, s.patterns)) return true;
        if ((s.dateFrom && row.date < s.dateFrom) || (s.dateTo && row.date > s.dateTo)) return true;
        // Tested before counting: a row kept from before is neither read nor counted again.
        if (seen.count(row.path())) return true;
        ++count;
        if (!groups.empty()) {
            const FileText text = searchableText(p.string());
            if (!text.read) ++skipped_;
            if (!text.read || !textMatches(text.folded, groups)) {
                if (looked) looked(count);
                return true;
            }
        }
        seen.insert(row.path());
        found.push_back(std::move(row));
        if (looked) looked(count);
        return true;
    };
    // With `keep` as well, these rows are already in `seen`, so none is examined anew.
    if (s.same) {
        const std::vector<FoundFile> before = rows_;
        for (const FoundFile& r : before)
            if (!consider(r.path())) break;
    } else {
        std::error_code ec;
        fs::recursive_directory_iterator it(s.folder, fs::directory_options::skip_permission_denied, ec), end;
        while (!ec && it != end) {
            // consider returns false on a cancel alone; a file that fails a test returns true and
            // the walk goes on.
            if (it->is_regular_file(ec) && !it->is_symlink(ec) && !consider(it->path())) break;
            it.increment(ec);
            if (ec) {  // a folder that cannot be read: passed over, the walk goes on after it
                ec.clear();
                if (it == end) break;
                it.pop(ec);
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
        const int c = collateUtf8(a.name, b.name, true);
        return c != 0 ? c < 0 : a.folder < b.folder;
    });
    rows_ = std::move(found);
}

}  // namespace rv::office
