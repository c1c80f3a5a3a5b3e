#include "mail/client/desktop_filing.h"

#include "core/lookups/files.h"
#include "core/lookups/naming.h"
#include "data/integrity/helpers.h"
#include "mail/client/recipients.h"
#include "mail/client/utilities.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"

namespace rvmail {

namespace {

// The text through RV_CLEANFILENAME and the safe-name rule, blanks at both ends gone; "" when
// nothing is left.
std::string cleanedName(std::string_view text) {
    std::string name = clipped(RV_CLEANFILENAME(text));
    name.erase(0, name.find_first_not_of(' '));
    if (name.empty()) return "";
    name = rv::safeFileName(name);
    return name == "_" ? "" : name;
}

}  // namespace

std::string filedMessageName(std::string_view subject) {
    const std::string name = cleanedName(subject);
    return name.empty() ? "Outlook e-post" : name;
}

FiledName filedAttachmentName(std::string_view displayName) {
    const std::string safe = rv::safeFileName(clipped(displayName));
    const size_t dot = safe.find_last_of('.');
    FiledName f;
    f.name = cleanedName(dot == std::string::npos ? safe : safe.substr(0, dot));
    if (f.name.empty()) f.name = "Outlook e-post vedlegg";
    if (dot != std::string::npos) f.extension = rv::lowerText(safe.substr(dot));
    return f;
}

std::optional<std::string> assignmentMailFolder(const std::string& root, const rv::Dec& assignment, bool sent) {
    const rvlookup::AssignmentFolders folders = rvlookup::assignmentFolders(root, assignment);
    const std::string& folder = sent ? folders.outmail : folders.inmail;
    if (!rv::folderExists(folder) && rv::folderExists(root)) {
        const std::string filesRoot = folders.files.substr(0, folders.files.find_last_of('\\', folders.files.size() - 2) + 1);
        for (const std::string* f : {&filesRoot, &folders.files, &folders.outmail, &folders.inmail})
            if (!rv::folderExists(*f)) rv::makeFolder(rv::nativePath(*f), rv::kOfficeFolderMode);
    }
    if (!rv::folderExists(folder)) {
        rv::ui::message(" Mapper for filer ikke tilgjengelig. Sjekk systemopplysninger.", "MELDING", rv::ui::Icon::Exclamation);
        return std::nullopt;
    }
    return folder;
}

std::optional<std::string> reserveFiledPath(FilingTab tab, const std::string& root, const rv::Dec& assignment, bool sent,
                                            const std::string& prefix, const std::string& name, const std::string& extension) {
    std::string base;
    if (tab == FilingTab::Documents) {
        const std::string folder = root + rvdocuments::halfYear(rv::today());
        if (!rv::folderExists(folder) && !rv::makeFolder(rv::nativePath(folder), rv::kOfficeFolderMode)) return std::nullopt;
        base = rv::joinPath(folder, prefix + rvint::GET_FILEID());
    } else {
        const auto folder = assignmentMailFolder(root, assignment, sent);
        if (!folder) return std::nullopt;
        base = *folder + name;
    }
    return rvdocuments::reserveSuffixedPath(base, extension);
}

bool assignmentTextMatches(std::string_view text, std::string_view search) {
    const std::string wanted = rv::upperText(clipped(search));
    return wanted.empty() || rv::upperText(clipped(text)).find(wanted) != std::string::npos;
}

}  // namespace rvmail
