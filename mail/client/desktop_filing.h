#pragma once
// Filing mail of the desktop's mail store into the archive: the names its messages and attachments
// are saved under, the assignment's mail folder (inmail\ for the inbox, outmail\ for sent items)
// tested and made, the free path of a file on either tab of the filing window ("Dokumenter": the
// half-year folder of the archive, the name prefix and a file id; "Filer": the mail folder and the
// cleaned name), and the assignment list's "Søk:" rule.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/base/decimal.h"

namespace rvmail {

// The name a message is saved under: its subject through RV_CLEANFILENAME and the safe-name rule
// (rv::safeFileName), "Outlook e-post" when nothing is left.
std::string filedMessageName(std::string_view subject);

// An attachment's display name split at its last "." (after the safe-name rule): the cleaned name
// ("Outlook e-post vedlegg" when nothing is left) and the extension with its dot, in lower case
// ("" when there is none).
struct FiledName {
    std::string name, extension;
};
FiledName filedAttachmentName(std::string_view displayName);

// The mail folder of an assignment under the archive root, for sent items (outmail\) or the inbox
// (inmail\): when it is missing and the root exists, root "files\", the assignment's folder, its
// outmail\ and inmail\ folders are made (one that exists is left alone). The folder (ending in "\"),
// or nothing after " Mapper for filer ikke tilgjengelig. Sjekk systemopplysninger." (caption
// "MELDING", exclamation).
std::optional<std::string> assignmentMailFolder(const std::string& root, const rv::Dec& assignment, bool sent);

// The tabs of the filing window a file goes to.
enum class FilingTab { Documents = 1, Files = 2 };

// Reserves the free path of a file to be filed (the file made empty; the caller writes onto it):
// Documents: the half-year folder under `root` (made when missing) and `prefix` + GET_FILEID();
// Files: the assignment's mail folder (assignmentMailFolder) and `name`. Then `extension`, else
// "_1" ... "_4999" before it (rvdocuments::reserveSuffixedPath). Nothing when no path is free or
// the folder is missing; the mail folder's failure is told, the rest is left to the caller.
std::optional<std::string> reserveFiledPath(FilingTab tab, const std::string& root, const rv::Dec& assignment, bool sent,
                                            const std::string& prefix, const std::string& name, const std::string& extension);

// The assignment list's "Søk:" rule: the assignment's text contains the search text, both in upper
// case with their trailing blanks ignored; a blank search text lets every text through.
bool assignmentTextMatches(std::string_view text, std::string_view search);

}  // namespace rvmail
