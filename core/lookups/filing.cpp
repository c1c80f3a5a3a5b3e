/*
 * Copies a file into a newly reserved archive file named from the DOK buffer's customer and
 * assignment, and carries out the source's staged removal as a separate step after the caller's
 * commit.
 */
#include "core/lookups/filing.h"

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/storage/exportunit.h"
#include "runtime/ui/backend.h"

namespace rvdocuments {

using namespace rvdb;
using rv::ui::Icon;

std::string filedExtension(const std::string& source) {
    const size_t slash = source.find_last_of("/\\");
    // Cut to the name first, so a point in a folder counts for nothing: "C:\a.b\notat" gives no
    // extension.
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::optional<ArchiveFile> fileIntoArchive(const std::string& source) {
    rvint::TableUse use{DOK_Oppslag, Kun_oppslag};
    auto file = reserveArchiveFile(GLOP.F.FILMAPPE.clip(), namePrefix(DOK.KUNDE, DOK.OPPDRAG), filedExtension(source),
                                   NewFolder::Reported);
    if (!file) return std::nullopt;
    if (file->file.copyFrom(rv::nativePath(source)) != 0) {
        // Abandoned before the message, so the reservation is not held while the user reads it.
        file->file.abandon();
        rv::ui::message(" Kan ikke kopiere filen " + source + "|til " + file->path, "MELDING", Icon::Exclamation, rv::ui::button::Ok);
        return std::nullopt;
    }
    return file;
}

void removeFiledSource(rv::storage::FileSteps& steps) {
    if (steps.finish() == 0) return;
    rv::ui::message(" Kan ikke utføre sletting av fil. Sjekk om fil er åpnet, skrivebeskyttet e.l.", "MELDING", Icon::Exclamation,
                    rv::ui::button::Ok);
}

}  // namespace rvdocuments
