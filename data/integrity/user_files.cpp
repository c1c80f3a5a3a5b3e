#include "data/integrity/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"

namespace rvint {
namespace {

// As the effective user would be let (access() asks for the real one).
bool allowed(const std::string& path, int how) { return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0; }

using rv::clipped;

}  // namespace

std::string fileRefusal(std::string_view name, FileUse use) {
    const std::string given = clipped(name);
    if (given.empty()) return "Filnavn er ikke angitt.";
    const std::string path = rv::nativePath(given);
    const bool reading = use == FileUse::Read;
    const std::string denied = (reading ? "Filen kan ikke leses: " : "Filen kan ikke skrives: ") + path;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "Filnavnet er en mappe, ikke en fil: " + path;
        // A device or a pipe would hang the run or swallow the lines.
        if (!S_ISREG(st.st_mode)) return "Filen er ikke en vanlig fil: " + path;
        if (!allowed(path, reading ? R_OK : W_OK)) return denied;
        return {};
    }
    if (errno != ENOENT && errno != ENOTDIR) return denied;  // a folder on the way that may not be searched
    const std::string folder = rv::folderOf(path);
    if (!folder.empty() && !rv::folderExists(folder)) return "Mappen finnes ikke: " + folder;
    if (reading) return "Filen finnes ikke: " + path;
    const std::string into = folder.empty() ? rv::workingFolder() : folder;
    if (!allowed(into, W_OK | X_OK)) return "Filen kan ikke lages i mappen: " + into;
    return {};
}

bool fileUsable(std::string_view name, FileUse use) {
    const std::string refusal = fileRefusal(name, use);
    if (refusal.empty()) return true;
    rv::ui::message(refusal, "MELDING", rv::ui::Icon::Exclamation);
    return false;
}

bool openUserFile(rv::storage::Table& table, FileUse use) {
    if (table.isOpen()) return true;
    const std::string name = table.diskName();
    if (!fileUsable(name, use)) return false;
    // Not CHECKOPEN: it would make a missing file to read and end the program on one it cannot make.
    int rc = use == FileUse::Write ? table.create() : 0;
    if (rc == 0) rc = table.open(use == FileUse::Read ? 0x40 : 0x42);  // read only / read and write, deny none
    if (rc == 0) return true;
    rv::ui::message("Filen kan ikke åpnes: " + rv::nativePath(clipped(name)) + " (feilkode " + std::to_string(rc) + ").", "MELDING",
                    rv::ui::Icon::Exclamation);
    return false;
}

}  // namespace rvint
