#pragma once
// The file of a new document in the office's archive: a folder per half-year under a root folder
// ("2024_1" January to June, "2024_2" July to December, glued to the root, which is kept with its
// closing separator), and a name made of the customer's prefix (or the assignment number and "_",
// when [DOK] DOK_Filename says "O") and a unique code (GET_FILEID), then "." and the extension.
// A name is taken only when no document of the register has it (any letter case) and it can be
// created on disk: it is reserved by creating it empty, so that no other workstation gets it; the
// caller writes the document onto the reservation (runtime/office/files.h) or removes it.
//
// Names never leave their folder: the prefix and the extension keep letters and digits only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/base/decimal.h"

namespace rvdocuments {

// "2004_1" or "2004_2".
std::string halfYear(int32_t date);

// How the prefix of a sort name is cased: upper-cased throughout, or kept as typed unless an "ø"
// or "Ø" is among its three characters, which upper-cases them as Upper does ("Bra" Bra, "bjørn"
// BJO). Either way only the letters and digits are kept. UpperOnly upper-cases the three and
// replaces no letter ("bjørn" BJØ).
enum class PrefixCase { Upper, AsTyped, UpperOnly };

// The prefix of a sort name: its first three characters, the first "ø" (else the first "Ø") as
// "O", upper-cased, and of those the letters and digits only ("bjørn" BJO, "Øst" OST, "A/S" AS).
std::string customerPrefix(std::string_view sortName, PrefixCase casing = PrefixCase::Upper);

// The letters and digits of an extension.
std::string plainExtension(std::string_view extension);

// The extension of a file's own name as a document keeps it: from its last "." on, at most five
// characters with the dot (".docx", ".backup" .back), the letters and digits after the dot only;
// "" when the name has no extension.
std::string ownExtension(std::string_view fileName);

// The first part of the names of a document of this customer and assignment, by the naming mode:
// the customer's prefix (its sort name read through Kun_oppslag), or the assignment number and "_".
std::string namePrefix(long customer, const rv::Dec& assignment, PrefixCase casing = PrefixCase::Upper);

// How a missing half-year folder is told: before it is made ("Ny mappe/katalog dannes: ", the new
// document) or once it is made ("Dannet katalog ", the filing of a file).
enum class NewFolder { Announced, Reported };

struct ArchiveFile {
    std::string folder;     // root and half-year
    std::string path;       // the reserved file
    std::string shortName;  // name and extension, at most 20 characters
};

// How a free name is searched: up to `tries` candidates of new codes, each refused when the disk or
// the register has it (one try: one probe); when none is free the user is told `noFreeName`
// (caption "MELDING", exclamation) or, when that is empty, " Fant ikke ledig filnavn for
// dokumentet i <folder>|etter <tries> forsøk." (caption "ADVARSEL !").
// `badPath` in place of "Dette dokumentet finnes fra før, eller path-styringer er feil.  SJEKK
// DETTE ." (caption "ADVARSEL !") for a path that cannot be made, and then also for a name that is
// taken at the last try (the new document of the older mail programs probes one name).
struct NamingOptions {
    NewFolder how = NewFolder::Announced;
    int tries = 1000;
    std::string noFreeName = {};
    std::string badPath = {};
};

// Finds and reserves the file for today under `root`; nothing after the user was told why (a folder
// that cannot be made, a path that cannot be created or stored, no free name in 1000 tries).
// `code` draws the unique codes (GET_FILEID unless given).
std::optional<ArchiveFile> reserveArchiveFile(const std::string& root, const std::string& prefix, const std::string& extension,
                                              NewFolder how, const std::function<std::string()>& code = {});
std::optional<ArchiveFile> reserveArchiveFile(const std::string& root, const std::string& prefix, const std::string& extension,
                                              const NamingOptions& options, const std::function<std::string()>& code = {});

// A free path by suffixes, against the disk only: `base` + `extension` (given with its dot), else
// `base` + "_1" ... "_4999" + `extension`; reserved as reserveArchiveFile reserves. Nullopt when
// every one is taken or cannot be made (errno tells).
std::optional<std::string> reserveSuffixedPath(const std::string& base, const std::string& extension);

// Removes a reserved or written archive file again (a failed registration).
void removeArchiveFile(const std::string& path);

// The note of an archive file made but not yet registered: a hidden file `name` in the archive root
// that names it, locked (flock) while its run lives, so that the note of a run that died is held by
// no one and the next run over the same work removes the file that run left.
class PendingArchiveFile {
public:
    PendingArchiveFile(const std::string& root, const std::string& name);
    ~PendingArchiveFile() { drop(); }
    PendingArchiveFile(const PendingArchiveFile&) = delete;
    PendingArchiveFile& operator=(const PendingArchiveFile&) = delete;

    // True while another run (another station's) holds the note: it is doing the work now. Else the
    // file that a run which died left behind is removed, unless a document names it, and its note
    // with it.
    bool heldElsewhere() const;
    // Notes the file about to be made, the note held; false when it cannot be.
    bool note(const std::string& file);
    // The note removed: the file is registered, or removed.
    void drop();

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace rvdocuments
