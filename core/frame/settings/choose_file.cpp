/*
 * Lets the user pick a file or folder in the runtime's dialog, then puts the process back in its
 * former working directory; a chosen folder comes back with a closing backslash.
 */
#include "core/frame/settings/choose_file.h"

#include <filesystem>

#include "runtime/ui/backend.h"

namespace rvframe {

std::optional<std::string> chooseFileOrFolder(const std::string& current, const char* filter, bool folder) {
    rv::ui::FileRequest r;
    r.title = folder ? "Velg mappe" : "Velg fil";
    r.filters = filter ? filter : "";
    r.folderOnly = folder;
    if (folder) r.folder = current;
    else r.file = current;
    // With an error code neither call throws; an unreadable directory gives an empty path and
    // nothing is restored.
    std::error_code ec;
    const std::filesystem::path before = std::filesystem::current_path(ec);
    auto chosen = rv::ui::chooseFile(r);
    if (!before.empty()) std::filesystem::current_path(before, ec);
    if (chosen && folder) *chosen = withBackslash(*chosen);
    return chosen;
}

std::string withBackslash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

}  // namespace rvframe
