#include "docsearch/folders/links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/office/files.h"

namespace rvfolders {

using namespace rvdb;

int addLink(const rv::Dec& assignment, const std::string& linkValue, const rv::Dec& entry) {
    rvint::TableUse use{JouFil};
    if (!use.ok()) return 37;
    JouFil.table().clearRecord();
    JFI.OPPDRAGNR = assignment;
    JFI.FIL = linkValue;
    JFI.JOU_ID = entry;
    return rvint::addWithFreshId(JouFil.table(), JouFil_Record::JFI_ID_Key, [] { JFI.ID = rvforms::newGuid(); });
}

int deleteLinks(const rv::Dec& assignment, const std::string& linkValue) {
    rvint::TableUse use{JouFil};
    if (!use.ok()) return 37;
    rv::storage::Table& t = JouFil.table();
    if (const int rc = rv::storage::beginTransaction({&t}); rc != 0) return rc;
    t.clearRecord();
    JFI.OPPDRAGNR = assignment;
    JFI.FIL = linkValue;
    int rc = t.setFrom(JouFil_Record::JFI_OPP_FILKey);
    while (rc == 0) {
        const int r = t.next();
        if (r != 0) break;
        if (rv::Dec(JFI.OPPDRAGNR) != assignment || !rv::sameNameIgnoringCase(JFI.FIL.clip(), linkValue)) break;
        rc = t.erase();
    }
    if (rc != 0) {
        rv::storage::rollbackTransaction();
        return rc;
    }
    return rv::storage::commitTransaction();
}

int addFolderRecord(const FolderValues& v, const std::string& reference, const std::string& folder) {
    rvint::TableUse use{DIRDOC};
    if (!use.ok()) return 37;
    DIRDOC.table().clearRecord();
    DDO.REFNR = reference;
    DDO.DATO = v.date;
    DDO.TEXT = v.description;
    DDO.KUNDENR = v.customer;
    DDO.OPPDRAGNR = v.assignment;
    DDO.ANSVNR = v.responsible;
    DDO.MAPPE = folder;
    DDO.FIL = v.mainFile;
    DDO.REG_AV = GLO.LogAns;
    DDO.REG_DATO = rv::today();
    return rvint::addWithFreshId(DIRDOC.table(), DIRDOC_Record::DDO_IDKey, [] { DDO.ID = rvforms::newGuid(); });
}

namespace {

// The highest JOU:ID + 1 (1 in an empty journal); read inside the write transaction.
rv::Dec nextEntryId(rv::storage::Table& journal) {
    journal.set(Journal_Record::JOU_ID_Key);
    if (journal.previous() != 0) return rv::Dec(1);
    return rv::Dec(JOU.ID) + rv::Dec(1);
}

}  // namespace

FileCopy copyWithEntry(const std::string& source, const std::string& target, const std::string& linkValue,
                       const std::string& subject, long customer, const rv::Dec& assignment, const std::string& note) {
    FileCopy out;
    const std::string to = rv::nativePath(target);
    if (rv::fileExists(target)) return {FileCopy::Exists, EEXIST, {}};
    if (const int e = rv::office::reserveFile(to); e != 0) return {e == EEXIST ? FileCopy::Exists : FileCopy::CopyFailed, e, {}};
    if (const int e = rv::office::copyFile(rv::nativePath(source), to, true); e != 0) {
        ::unlink(to.c_str());
        return {FileCopy::CopyFailed, e, {}};
    }
    // The copy of a protected file is not protected.
    rv::setMode(to, rv::kOfficeFileMode);

    rvint::TableUse use{Journal, JouFil, Kun_oppslag};
    int rc = use.ok() ? 0 : 37;
    long object = 0;
    if (rc == 0) {
        KUN1.KUNDENUMMER = customer;
        if (Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) == 0) object = static_cast<long>(rv::Dec(KUN1.OBJ_ID).toInt());
    }
    rv::storage::Table& journal = Journal.table();
    if (rc == 0) rc = rv::storage::beginTransaction({&journal, &JouFil.table()});
    if (rc == 0) {
        const rv::Dec id = nextEntryId(journal);
        journal.clearRecord();
        JOU.ID = id;
        JOU.DATO = rv::today();
        JOU.TID = rv::clockNow();
        JOU.EMNE = subject;
        JOU.KUNDENR = customer;
        JOU.OBJ_ID = object;
        JOU.OPPDRAGNR = assignment;
        JOU.REGAV = GLO.LogAns;
        JOU.REGDATO = JOU.DATO;
        JOU.REGTID = JOU.TID;
        std::string n = note;
        n.erase(n.find_last_not_of(' ') + 1);
        Journal_Record::Notat = n;
        rc = journal.add();
        if (rc == 0) {
            out.entry = id;
            rc = addLink(assignment, linkValue, id);
        }
        if (rc == 0) rc = rv::storage::commitTransaction();
        else rv::storage::rollbackTransaction();
    }
    if (rc != 0) {
        ::unlink(to.c_str());
        return {FileCopy::WriteFailed, rc, {}};
    }
    return out;
}

}  // namespace rvfolders
