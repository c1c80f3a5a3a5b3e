#include "mail/store/purge.h"

#include <algorithm>

#include "core/lookups/files.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/storage/exportunit.h"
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

// Every row of both tables and the removal of `files` in one transaction; the files go after its
// commit (or with the next start, when the process ends first). 0, or the error (rolled back).
int deleteAllRows(const std::vector<std::string>& files) {
    rv::storage::FileSteps steps;
    if (int rc = steps.join(MailQ.table()); rc != 0) return rc;
    if (int rc = rv::storage::beginTransaction({&MailQ.table(), &AttachmentQ.table(), steps.table()}); rc != 0) return rc;
    int rc = MailQ.table().empty();
    if (rc == 0) rc = AttachmentQ.table().empty();
    for (size_t i = 0; rc == 0 && i < files.size(); ++i) rc = steps.remove(files[i]);
    if (rc == 0 && (rc = rv::faultAt(kPurgeRowsFault)) != 0) rv::setFileSystemError(rc, "fault point", "MailQ");
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc != 0) {
        rvint::SAVEERRORSTATE();
        rv::storage::rollbackTransaction();
        steps.abandon();
        return rc;
    }
    (void)steps.finish();  // a file that cannot go now goes with the next start
    return 0;
}

}  // namespace

void EMPTYALLMAILWIN() {
    rvint::TableUse use{MailQ, AttachmentQ};
    if (!use.ok()) return;
    rv::ui::Window w("Tømmer e-post");
    w.prompt("Vennligst vent...");
    w.open();
    rv::ui::BusyCursor busy;
    if (deleteAllRows(purgeList()) != 0) rvint::STANDARDWARNING(17, "MailQ");  // over the window, which closes after it
    w.close();
}

}  // namespace rvmail
