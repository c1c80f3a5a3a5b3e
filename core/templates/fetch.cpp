// The fetch steps without windows: the scan folder's files moved into the import folder, a draft
// for each file of the import folder, and the import folder's check on the wizard's second page.

#include "core/templates/fetch.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "core/lookups/files.h"
#include "core/lookups/filing.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/office/files.h"
#include "runtime/ui/backend.h"

namespace rvtemplates {

namespace {

std::mutex drawLock;
std::function<int()> scanDraw;

int drawScanNumber() {
    std::lock_guard<std::mutex> hold(drawLock);
    if (scanDraw) return scanDraw();
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_int_distribution<int>(1, 99)(random);
}

// A folder as the listing takes it: without its closing separator (the root stays "/").
std::string listed(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
    return f;
}

// The extensions of the scanner's own files, never fetched.
bool scannersOwn(const std::string& name) {
    const std::string ext = rv::upperText(rvdocuments::filedExtension(name));
    return ext == "XST" || ext == "INI" || ext == "XSW" || ext == "DAT";
}

// The name a scan is wanted under in the import folder.
std::string scanName(const std::string& extension) {
    std::string name = std::to_string(rv::today() - 73500) + std::to_string(rv::clockNow()) + std::to_string(drawScanNumber());
    if (!extension.empty()) name += "." + extension;
    return name;
}

// The folders from `folder` up to (not including) the scan folder removed while they are empty.
void removeEmptied(std::string folder, const std::string& scanFolder) {
    while (!folder.empty() && !rv::sameNameIgnoringCase(listed(folder), scanFolder) &&
           folder.size() > scanFolder.size()) {
        if (::rmdir(rv::nativePath(folder).c_str()) != 0) return;  // not empty, or not ours to remove
        folder = rv::folderOf(folder);
    }
}

void tellNotMoved() {
    rv::ui::message("Et dokument lar seg ikke overføre til kladdemappe. Sjekk dette.", "Advarsel", rv::ui::Icon::Exclamation,
                    rv::ui::button::Ok);
}

}  // namespace

void setScanDraw(std::function<int()> draw) {
    std::lock_guard<std::mutex> hold(drawLock);
    scanDraw = std::move(draw);
}

void fetchScans(const FetchChoice& choice) {
    if (choice.scanFolder.empty()) return;
    const std::string scanFolder = listed(choice.scanFolder);
    auto files = rvlookup::listFiles(scanFolder, true, rvlookup::FileNames::AsOnDisk);
    if (!files) return;
    std::sort(files->begin(), files->end(), [](const auto& a, const auto& b) { return a.full < b.full; });
    for (auto f = files->rbegin(); f != files->rend(); ++f) {
        if (scannersOwn(f->name)) continue;  // left where it is
        const auto target = rv::reserveUniqueFile(choice.importFolder, scanName(rvdocuments::filedExtension(f->name)));
        if (!target) {
            tellNotMoved();
            continue;
        }
        if (rv::office::copyFile(rv::nativePath(f->full), rv::nativePath(*target), true) != 0) {
            ::unlink(rv::nativePath(*target).c_str());
            tellNotMoved();
            continue;
        }
        ::unlink(rv::nativePath(f->full).c_str());
        removeEmptied(f->folder, scanFolder);
    }
}

void fetchFolder(const FetchChoice& choice) {
    auto files = rvlookup::listFiles(listed(choice.importFolder), false, rvlookup::FileNames::AsOnDisk);
    if (!files) return;
    for (auto f = files->rbegin(); f != files->rend(); ++f) {
        DraftValues v = choice.values;
        if (choice.descriptionFromName) v.description = f->name;
        v.date = choice.dateRule == 'F' ? f->date : choice.dateRule == 'D' ? rv::today() : choice.fixedDate;
        addDraft(rv::joinPath(choice.importFolder, f->name), v);  // a path drafted already is skipped
    }
}

FolderCheck checkImportFolder(const std::string& folder, bool scanOrMail) {
    const auto files = rvlookup::listFiles(listed(folder), false, rvlookup::FileNames::AsOnDisk);
    if (!files) return FolderCheck::Unusable;
    if (files->empty() && !scanOrMail) return FolderCheck::Empty;
    return FolderCheck::Ok;
}

}  // namespace rvtemplates
