#pragma once
// The import of outside document templates from a zip archive (MalimpWin): the archive is unpacked
// into a fresh private folder of its own, only after every member has been checked to stay inside
// it (no "..", no absolute path or drive letter, no link or device, at most kMaxMembers members
// and kMaxBytes unpacked); the list Exmal.txt is read through the line file EXTFil; each listed
// template (a bare file name only) is copied into the folder for outside templates and its row of
// the register MALFIL written, all in one transaction (runtime/storage/exportunit.h, FileSteps):
// the copies are staged in it and put in place after its commit, so that a failure or a process
// ended at any moment leaves the templates and the register both as they were or both imported.
// A file listed twice is copied once. The work folder is removed at the end. Fault point
// "templates.commit" (before the commit), besides those of the file steps.

#include <string>
#include <vector>

namespace rvtm {

inline constexpr long kMaxMembers = 10000;
inline constexpr unsigned long long kMaxBytes = 256ull * 1024 * 1024;

// What an import came to: the problems (an archive refused, a file not copied, a register error),
// in order; none when all went.
struct TemplateImport {
    bool unpacked = false;
    std::vector<std::string> problems;
    long added = 0, rewritten = 0, copied = 0;
};

// Unpacks `archive` into `folder` (a fresh empty folder); "" or why the archive was refused
// (naming the member).
struct UnpackLimits {
    long members = kMaxMembers;
    unsigned long long bytes = kMaxBytes;
};
std::string unpackTemplates(const std::string& archive, const std::string& folder, const UnpackLimits& limits = {});

// The whole import of `archive` into `destination` with the kind "N", "E" or "B", without the window.
TemplateImport importTemplates(const std::string& archive, const std::string& destination, char kind);

void MalimpWin();
void Unzip_mal();
void Proc_mal();

}  // namespace rvtm
