#include "mail/store/purge.h"

#include <algorithm>

#include "core/lookups/files.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;

std::vector<std::string> purgeList() {
    std::vector<std::string> files;
    for (const std::string& folder : {emlFolder(), attachmentFolder()})
        if (const auto listed = rvlookup::listFiles(folder, true))
            for (const rvlookup::ListedFile& f : *listed)
                if (rvlookup::writableByUser(f.full)) files.push_back(rv::nativePath(f.full));  // as DIR_FILES lists
    std::sort(files.begin(), files.end());
    std::reverse(files.begin(), files.end());  // the last first
    return files;
}

namespace {

// Every row of both tables in one transaction; 0, or the error (rolled back).
int deleteAllRows() {
    if (int rc = rv::storage::beginTransaction({&MailQ.table(), &AttachmentQ.table()}); rc != 0) return rc;
    int rc = MailQ.table().empty();
    if (rc == 0) rc = AttachmentQ.table().empty();
    if (rc == 0 && (rc = rv::faultAt(kPurgeRowsFault)) != 0) rv::setFileSystemError(rc, "fault point", "MailQ");
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc != 0) {
        rvint::SAVEERRORSTATE();
        rv::storage::rollbackTransaction();
    }
    return rc;
}

}  // namespace

void EMPTYALLMAILWIN() {
    rvint::TableUse use{MailQ, AttachmentQ};
    if (!use.ok()) return;
    rv::ui::Window w("Tømmer e-post");
    w.prompt("Vennligst vent...");
    w.open();
    rv::ui::BusyCursor busy;
    const std::vector<std::string> files = purgeList();
    if (deleteAllRows() != 0) {
        rvint::STANDARDWARNING(17, "MailQ");  // over the window, which closes after it
    } else {
        for (const std::string& f : files) {
            if (rv::faultAt(kPurgeFileFault) != 0) continue;  // a file that cannot go stays for the next purge
            (void)rv::disk::remove(f);  // a file gone meanwhile is no failure
        }
    }
    w.close();
}

}  // namespace rvmail
