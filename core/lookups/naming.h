#pragma once
// The file of a new document in the office's archive: a folder per half-year under a root folder
// ("2024_1" January to June, "2024_2" July to December, glued to the root, which is kept with its
// closing separator), and a name made of the customer's prefix (or the assignment number and "_",
// when [DOK] DOK_Filename says "O") and a unique code (GET_FILEID), then "." and the extension.
// A name is taken only when no document of the register has it (any letter case) and it can be
// created on disk: it is reserved as a new file (rv::storage::NewFile, exportunit.h), made empty and
// exclusively once its note is committed, so that no other workstation gets it and a process that
// dies before the file is registered leaves nothing once the next program starts on the data folder.
// The caller writes the document onto the reservation and registers it (registerNewFile), or lets
// it go, which removes it.
//
// Names never leave their folder: the prefix and the extension keep letters and digits only (an
// extension taken as handed keeps its dots too).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/integrity/new_files.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/exportunit.h"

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

// An extension as it was handed, with its dot: its letters, digits and dots (".tar." stays
// ".tar.", ".t/x" .tx), a dot put first when it has none ("pdf" .pdf); "" when nothing is left.
std::string handedExtension(std::string_view extension);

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

// A reserved file: made empty, open for writing, noted among the pending files of the data folder.
// Written by `file` (write, copyFrom) or by its path once `file.closeFile()`; registered by the
// transaction that adds the row naming `path` (registerNewFile); removed when `file` is abandoned
// or ends unregistered, or (a process killed first) by the next start.
// It belongs to the thread that reserved it.
struct ArchiveFile {
    std::string folder;     // root and half-year (the folder of the file)
    std::string path;       // the reserved file, as the register names it
    std::string shortName;  // name and extension, at most 20 characters
    rv::storage::NewFile file;
};

// How a free name is searched: up to `tries` candidates of new codes, each refused when the disk or
// the register has it (one try: one probe); when none is free the user is told `noFreeName`
// (caption "MELDING", exclamation) or, when that is empty, " Fant ikke ledig filnavn for
// dokumentet i <folder>|etter <tries> forsøk." (caption "ADVARSEL !").
// `badPath` in place of "Dette dokumentet finnes fra før, eller path-styringer er feil.  SJEKK
// DETTE ." (caption "ADVARSEL !") for a path that cannot be made, and then also for a name that is
// taken at the last try (the new document of the older mail programs probes one name).
// `handed`: the extension is glued on as handed (handedExtension: ".tar." gives "<name>.tar."),
// not as "." and its letters and digits.
struct NamingOptions {
    NewFolder how = NewFolder::Announced;
    int tries = 1000;
    std::string noFreeName = {};
    std::string badPath = {};
    bool handed = false;
};

// Finds and reserves the file for today under `root`, noted in the data folder of DOKFIL; nothing
// after the user was told why (a folder that cannot be made, a path that cannot be created or stored,
// no free name in 1000 tries). `code` draws the unique codes (GET_FILEID unless given). No
// transaction may be open.
std::optional<ArchiveFile> reserveArchiveFile(const std::string& root, const std::string& prefix, const std::string& extension,
                                              NewFolder how, const std::function<std::string()>& code = {});
std::optional<ArchiveFile> reserveArchiveFile(const std::string& root, const std::string& prefix, const std::string& extension,
                                              const NamingOptions& options, const std::function<std::string()>& code = {});

// A free path by suffixes, against the disk only: `base` + `extension` (given with its dot), else
// `base` + "_1" ... "_4999" + `extension`; reserved as reserveArchiveFile reserves, noted in the
// working folder's data (`folder` and `shortName` left blank). Nullopt when every one is taken or
// cannot be made (errno tells).
std::optional<ArchiveFile> reserveSuffixedPath(const std::string& base, const std::string& extension);

// The archive's files are registered as every new file is (data/integrity/new_files.h).
using rvint::registerNewFile;

}  // namespace rvdocuments
