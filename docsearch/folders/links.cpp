/*
 * Keeps files on disk and the rows that speak of them in step, so that they come and go together.
 * New files are made and filled first, then confirmed in the transaction that adds their rows; a
 * deletion stages the file's removal in its transaction and carries it out after the commit.
 * copyWithEntry does this for one file, with addLink inside its transaction, and
 * registerFolderCopy for a whole tree through addFolderRecord. Tables that cannot be taken into
 * use are reported as 37.
 */
#include "docsearch/folders/links.h"

#include <cerrno>

#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/new_files.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/exportunit.h"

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

int deleteLinks(const rv::Dec& assignment, const std::string& linkValue, const std::string& file, std::string* unfinished) {
    rvint::TableUse use{JouFil};
    if (!use.ok()) return 37;
    rv::storage::Table& t = JouFil.table();
    rv::storage::FileSteps files;
    std::vector<rv::storage::Table*> tables{&t};
    if (!file.empty()) {
        // The table of the file steps joins the same transaction as the links, so the staged
        // removal is committed or rolled back with them.
        if (const int rc = files.join(t)) return rc;
        tables.push_back(files.table());
    }
    if (const int rc = rv::storage::beginTransaction(tables); rc != 0) return rc;
    t.clearRecord();
    JFI.OPPDRAGNR = assignment;
    JFI.FIL = linkValue;
    int rc = t.setFrom(JouFil_Record::JFI_OPP_FILKey);
    while (rc == 0) {
        const int r = t.next();
        if (r != 0) break;
        // The key keeps equal links together, so the first record that differs in assignment or
        // value ends the walk.
        if (rv::Dec(JFI.OPPDRAGNR) != assignment || !rv::sameNameIgnoringCase(JFI.FIL.clip(), linkValue)) break;
        rc = t.erase();
    }
    if (rc == 0 && !file.empty()) rc = files.remove(file);
    if (rc == 0) rc = rv::faultAt("folders.commit");
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc != 0) {
        rv::storage::rollbackTransaction();
        files.abandon();
        return rc;
    }
    // The links are deleted for good by now, so a file that could not be removed is no error: the
    // result stays 0 and the caller learns of it through unfinished, if given.
    if (files.finish() != 0 && unfinished) *unfinished = files.failure();
    return 0;
}

int addFolderRecord(const FolderValues& v, const std::string& reference, const std::string& folder,
                    std::vector<rv::storage::NewFile>& copies) {
    rvint::TableUse use{DIRDOC};
    if (!use.ok()) return 37;
    std::vector<rv::storage::NewFile*> files;
    // The pointers lead into copies, so that vector must not grow or shrink until the registration
    // has returned.
    for (rv::storage::NewFile& f : copies)
        if (f.made()) files.push_back(&f);
    return rvint::registerNewFiles(files, {&DIRDOC.table()}, [&] {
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
        const int rc = rvint::addWithFreshId(DIRDOC.table(), DIRDOC_Record::DDO_IDKey, [] { DDO.ID = rvforms::newGuid(); });
        return rc != 0 ? rc : rv::faultAt("folders.commit");
    });
}

RegisteredCopy registerFolderCopy(const FolderValues& v, const Claim& claim, const std::string& source,
                                  const std::function<bool()>& cancel, const std::function<void(const std::string&)>& progress) {
    RegisteredCopy out;
    // The long part runs before the runtime lock is taken, so the window can go on working
    // meanwhile; the lock covers just the record.
    out.copy = copyTree(source, claim.full, cancel, progress);
    if (out.copy.kind == CopyResult::Copied) {
        rv::RuntimeLock::Hold registering;  // the record reads the session's globals
        out.error = addFolderRecord(v, claim.reference, claim.folder, out.copy.files);
    }
    // On this thread, which opened their notes: registered, the copies are the record's; else they
    // go, and then their folders.
    out.copy.files.clear();
    if (!out.registered()) removeTree(claim.full);
    return out;
}

namespace {

// The highest JOU:ID + 1 (1 in an empty journal); read inside the write transaction.
rv::Dec nextEntryId(rv::storage::Table& journal) {
    // Reads backwards from the end of the key: a last entry of 41 gives 42. This leaves that entry
    // in the journal's record, so the caller must clear it before filling in its own.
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
    rvint::TableUse use{Journal, JouFil, Kun_oppslag};
    if (!use.ok()) return {FileCopy::WriteFailed, 37, {}};
    rv::storage::NewFile copy;
    // The earlier test spares the work for a name already taken; make gives EEXIST when the file
    // has appeared since, and both end as Exists.
    if (const int e = copy.make(JouFil.table(), to); e != 0) return {e == EEXIST ? FileCopy::Exists : FileCopy::CopyFailed, e, {}};
    // The content is synced before the rows are committed, so a committed entry does not point at
    // a half written file.
    if (int e = copy.copyFrom(rv::nativePath(source)); e != 0 || (e = copy.sync()) != 0) return {FileCopy::CopyFailed, e, {}};
    copy.closeFile();

    long object = 0;
    KUN1.KUNDENUMMER = customer;
    if (Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) == 0) object = static_cast<long>(rv::Dec(KUN1.OBJ_ID).toInt());
    rv::storage::Table& journal = Journal.table();
    const int rc = rvint::registerNewFile(&copy, {&journal, &JouFil.table()}, [&] {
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
        // For a note of nothing but blanks find_last_not_of gives npos, and npos + 1 is 0, so the
        // whole text is erased.
        n.erase(n.find_last_not_of(' ') + 1);
        Journal_Record::Notat = n;
        int added = journal.add();
        if (added == 0) {
            out.entry = id;
            added = addLink(assignment, linkValue, id);
        }
        return added != 0 ? added : rv::faultAt("folders.commit");
    });
    if (rc != 0) return {FileCopy::WriteFailed, rc, {}};  // the copy goes with its NewFile
    return out;
}

}  // namespace rvfolders
