/*
 * Names the files of new documents and reserves them on disk. reserveArchiveFile makes sure of the
 * half-year folder, then joins prefix, code and extension and tries new codes until a name is free
 * in the register and on disk and its exclusive creation succeeds. reserveSuffixedPath does the
 * same with numbered suffixes but asks the disk only. Texts are cut and filtered in Windows-1252,
 * where a character is one byte, so lengths and positions count characters and no letter is split.
 * The lookups go through DOK_Oppslag and Kun_oppslag and leave those buffers cleared.
 */
#include "core/lookups/naming.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "core/lookups/ini_keys.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"

namespace rvdocuments {

using namespace rvdb;
using rv::ui::Icon;

namespace {

constexpr int kSuffixes = 5000;  // the bare base, then "_1" to "_4999"
constexpr size_t kStoredPath = 255;  // DOK:FILNAVN

constexpr const char* kNoFolder = "Feil ved oppdrettelse av mappe/katalog, kontakt systemkonsulent";
constexpr const char* kBadPath = "Dette dokumentet finnes fra før, eller path-styringer er feil.  SJEKK DETTE .";
constexpr const char* kBadName = "Det er blitt tildelt et ugyldig filnavn, du må derfor endre filnavnet";

void stop(const std::string& text, const char* caption) { rv::ui::message(text, caption, Icon::Stop, rv::ui::button::Ok); }

// The letters and digits of a Windows-1252 text.
std::string lettersAndDigits(std::string_view ansi) {
    std::string out;
    for (char c : ansi)
        if (rv::isLetterAnsi(static_cast<unsigned char>(c)) || rv::isDigitAnsi(static_cast<unsigned char>(c))) out += c;
    return out;
}

// A path the record can hold as it is: Windows-1252 throughout, at most 255 characters.
bool storable(const std::string& path) {
    const std::string ansi = rv::utf8ToAnsi(path);
    // A character that Windows-1252 lacks does not survive the way there and back, so the
    // comparison fails. The length is counted after conversion: "ø" is one of the 255, though two
    // bytes in UTF-8.
    return ansi.size() <= kStoredPath && rv::ansiToUtf8(ansi) == path;
}

// A document of the register has this file (any letter case); the record being made keeps its
// buffer.
bool registered(const std::string& path) {
    rvint::TableUse use{DOK_Oppslag};
    DOK_Oppslag.clearRecord();
    DOK1.FILNAVN = path;
    const bool found = DOK_Oppslag.get(DOK_Oppslag_Record::KeyFil) == 0;
    DOK_Oppslag.clearRecord();
    return found;
}

// Something lies under the name as written (its backslashes the folder separators they stand for):
// looked at before a reservation, whose note costs a commit (its exclusive creation, in any letter
// case, still decides).
bool taken(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts as taken. A failed
    // look counts as free and leaves the decision to the creation.
    return ::lstat(path.c_str(), &st) == 0;
}

// An existing folder is passed over silently. Announced speaks before the attempt, Reported only
// after it succeeded; a failure is told either way.
bool folderReady(const std::string& folder, NewFolder how) {
    const std::string native = rv::nativePath(folder);
    if (rv::folderExists(native)) return true;
    if (how == NewFolder::Announced) rv::ui::message("Ny mappe/katalog dannes: " + folder, "MELDING", Icon::None, rv::ui::button::Ok);
    if (!rv::makeFolder(native, rv::kOfficeFolderMode)) {
        rv::ui::message(kNoFolder, "MELDING", Icon::Exclamation, rv::ui::button::Ok);
        return false;
    }
    if (how == NewFolder::Reported) rv::ui::message("Dannet katalog " + folder + ".", "Melding", Icon::None, rv::ui::button::Ok);
    return true;
}

}  // namespace

std::string halfYear(int32_t date) { return std::to_string(rv::yearOf(date)) + (rv::monthOf(date) <= 6 ? "_1" : "_2"); }

std::string customerPrefix(std::string_view sortName, PrefixCase casing) {
    // Cut to three before filtering, so "A/S Bygg" gives AS and not ASB.
    std::string three = rv::utf8ToAnsi(sortName).substr(0, 3);
    const size_t small = three.find('\xF8');  // ø
    // The position is found before upper-casing, which would turn an "ø" into "Ø" and lose the
    // rule that the first "ø" goes first. "bjørn" is cut to "bjø", position 2, then "BJØ", then
    // "BJO". Filtering comes last because it could shift the position.
    const size_t at = small != std::string::npos ? small : three.find('\xD8');  // Ø
    if (casing != PrefixCase::AsTyped || at != std::string::npos) rv::upperAnsiInPlace(three.data(), three.size());
    if (at != std::string::npos && casing != PrefixCase::UpperOnly) three[at] = 'O';
    return rv::ansiToUtf8(lettersAndDigits(three));
}

std::string plainExtension(std::string_view extension) { return rv::ansiToUtf8(lettersAndDigits(rv::utf8ToAnsi(extension))); }

std::string handedExtension(std::string_view extension) {
    std::string kept;
    for (char c : rv::utf8ToAnsi(extension))
        if (c == '.' || rv::isLetterAnsi(static_cast<unsigned char>(c)) || rv::isDigitAnsi(static_cast<unsigned char>(c))) kept += c;
    // Without this, an extension with nothing usable, such as "/", would become a lone dot.
    if (kept.empty()) return "";
    return rv::ansiToUtf8(kept.front() == '.' ? kept : "." + kept);
}

std::string ownExtension(std::string_view fileName) {
    const std::string ansi = rv::utf8ToAnsi(fileName);
    // The separators are searched along with the dot, so a dot in a folder name is not mistaken
    // for an extension: "v1.2\notat" stops at the backslash and gives "".
    const size_t dot = ansi.find_last_of(".\\/");
    if (dot == std::string::npos || ansi[dot] != '.') return "";
    const std::string letters = lettersAndDigits(ansi.substr(dot + 1));
    // Filtered first and cut afterwards, so dropped characters do not use up the five: ".d-ocx1"
    // becomes ".docx1" and then ".docx".
    return letters.empty() ? "" : rv::ansiToUtf8(("." + letters).substr(0, 5));
}

std::string namePrefix(long customer, const rv::Dec& assignment, PrefixCase casing) {
    // In this mode the customer is not read at all. In the other, an unknown customer gives an
    // empty prefix and the file name begins with the code.
    if (rvlookup::keyOn(rvlookup::syskey::DOK_DOK_Filename)) return assignment.toString() + "_";
    rvint::TableUse use{Kun_oppslag};
    Kun_oppslag.clearRecord();
    KUN1.KUNDENUMMER = customer;
    const std::string prefix =
        Kun_oppslag.get(Kun_oppslag_Record::KUNDENR_KEY) == 0 ? customerPrefix(KUN1.KUNDESORT.clip(), casing) : "";
    Kun_oppslag.clearRecord();
    return prefix;
}

std::optional<ArchiveFile> reserveArchiveFile(const std::string& root, const std::string& prefix, const std::string& extension,
                                              NewFolder how, const std::function<std::string()>& code) {
    // The remaining options keep their defaults: 1000 tries, the standard messages and a plain
    // extension.
    return reserveArchiveFile(root, prefix, extension, NamingOptions{how}, code);
}

std::optional<ArchiveFile> reserveArchiveFile(const std::string& root, const std::string& prefix, const std::string& extension,
                                              const NamingOptions& options, const std::function<std::string()>& code) {
    ArchiveFile f;
    f.folder = root + halfYear(rv::today());
    if (!folderReady(f.folder, options.how)) return std::nullopt;
    rvint::TableUse use{DOK_Oppslag};  // the note goes to the data folder of the register
    const std::string plain = plainExtension(extension);
    // The dot is added only when something is left of the extension, so a name never ends in a dot
    // of this function's making.
    const std::string ext = options.handed ? handedExtension(extension) : plain.empty() ? "" : "." + plain;
    for (int i = 0; i < options.tries; ++i) {
        const std::string name = prefix + (code ? code() : rvint::GET_FILEID()) + ext;
        f.path = rv::joinPath(f.folder, name);
        // Ends the search at once; no further code is drawn for a name the record cannot hold.
        if (!storable(f.path)) {
            stop(kBadName, "Advarsel !");
            return std::nullopt;
        }
        if (registered(f.path) || taken(f.path)) continue;
        const int rc = f.file.make(DOK_Oppslag.table(), f.path);
        // Someone else may have made the file since the look above, or it exists in another letter
        // case; the next code is tried.
        if (rc == EEXIST) continue;
        if (rc != 0) {
            // These errors blame the name itself and get their own text; any other error is told
            // as a path problem, in the caller's words if given.
            const bool badName = rc == ENAMETOOLONG || rc == EINVAL || rc == EILSEQ;
            stop(badName ? kBadName : options.badPath.empty() ? kBadPath : options.badPath, badName ? "Advarsel !" : "ADVARSEL !");
            return std::nullopt;
        }
        f.shortName = rv::ansiToUtf8(rv::utf8ToAnsi(name).substr(0, 20));
        return f;
    }
    // `badPath` goes before `noFreeName` when both are given.
    if (!options.badPath.empty())
        stop(options.badPath, "ADVARSEL !");
    else if (!options.noFreeName.empty())
        rv::ui::message(options.noFreeName, "MELDING", Icon::Exclamation, rv::ui::button::Ok);
    else
        stop(" Fant ikke ledig filnavn for dokumentet i " + f.folder + "|etter " + std::to_string(options.tries) + " forsøk.", "ADVARSEL !");
    return std::nullopt;
}

std::optional<ArchiveFile> reserveSuffixedPath(const std::string& base, const std::string& extension) {
    ArchiveFile f;
    for (int i = 0; i < kSuffixes; ++i) {
        // The first round tries the bare base, the second "_1", the last "_4999".
        f.path = base + (i == 0 ? "" : "_" + std::to_string(i)) + extension;
        if (taken(f.path)) continue;
        const int rc = f.file.makeIn(rv::workingFolder(), f.path);
        if (rc == 0) return f;
        // Only a taken name is worth another suffix; any other error ends the search and is handed
        // over in errno.
        if (rc != EEXIST) {
            errno = rc;
            return std::nullopt;
        }
    }
    // Set by hand, because names skipped by taken() leave no error of their own.
    errno = EEXIST;
    return std::nullopt;
}


}  // namespace rvdocuments
