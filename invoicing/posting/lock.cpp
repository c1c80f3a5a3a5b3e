#include "invoicing/posting/lock.h"

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/table.h"

namespace rvfakt::posting {

using namespace rvdb;

namespace {

constexpr const char* kWindowLease = "FAKTUTSKRIFT";

// In one transaction: the firm record read and, when `change` says so, its lock field written.
// 0, or the code of the step that failed (nothing written).
template <class Change>
int withFirmRecord(Change change) {
    rvint::TableUse use{Opplysn};
    if (!use.ok()) return rv::errorCode() != 0 ? rv::errorCode() : rv::err::FileLocked;
    rv::storage::Table& t = Opplysn.table();
    if (const int rc = rv::storage::beginTransaction({&t}); rc != 0) return rc;
    OPL.NR = "1";
    int rc = t.get(Opplysn_Fields::Nr_Key);
    if (rc == 0 && change()) rc = t.put();
    if (rc != 0) {
        rv::storage::rollbackTransaction();
        return rc;
    }
    return rv::storage::commitTransaction();
}

}  // namespace

LockTake takeInvoicingLock(long person) {
    LockTake take;
    const std::string folder = rv::workingFolder();
    const bool ownProcess = rv::storage::holdsLease(folder, kWindowLease);
    if (rv::storage::takeLease(folder, kWindowLease) != 0) {
        // Another program has its print window open (or is opening it): it holds the lock.
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        take.holder = use.ok() && Opplysn.table().get(Opplysn_Fields::Nr_Key) == 0 ? static_cast<long>(OPL.FRIFELT_LONG_1) : 0;
        take.rc = rv::err::RecordHeld;
        return take;
    }
    take.rc = withFirmRecord([&] {
        take.holder = OPL.FRIFELT_LONG_1;
        if (take.holder != 0) return false;
        OPL.FRIFELT_LONG_1 = static_cast<int32_t>(person);
        return true;
    });
    if (take.rc == 0 && take.holder != 0) {
        take.rc = rv::err::RecordHeld;
        // A window of this program holds it; otherwise nobody held the lease: its program died.
        take.holderAlive = ownProcess;
    }
    if (take.rc != 0) rv::storage::giveLeaseBack(folder, kWindowLease);
    return take;
}

int releaseInvoicingLock(long person) {
    const int rc = withFirmRecord([&] {
        if (OPL.FRIFELT_LONG_1 != person) return false;
        OPL.FRIFELT_LONG_1 = 0;
        return true;
    });
    rv::storage::giveLeaseBack(rv::workingFolder(), kWindowLease);
    return rc;
}

int clearInvoicingLock(long holder) {
    return withFirmRecord([&] {
        if (OPL.FRIFELT_LONG_1 != holder) return false;
        OPL.FRIFELT_LONG_1 = 0;
        return true;
    });
}

}  // namespace rvfakt::posting
