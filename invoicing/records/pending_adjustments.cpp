/*
 * Keeps at most one waiting change per transaction in TRAUTJ and, at posting, carries the changes
 * into TRAKART and Utjevn. Rows travel through the shared buffers TRJ, TRA and UTJ, so the order
 * of clearing, filling the key and reading matters throughout.
 */
#include "invoicing/records/pending_adjustments.h"

#include <vector>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;

bool readPendingAdjustment(long transaction) {
    rvint::TableUse use{TRAUTJ};
    TRAUTJ.clearRecord();
    TRJ.TRANSNR = transaction;
    if (use.ok() && TRAUTJ.get(TRAUTJ_Fields::Key_Trans) == 0) return true;
    TRAUTJ.clearRecord();
    TRJ.TRANSNR = transaction;
    return false;
}

int storePendingAdjustment() {
    rvint::TableUse use{TRAUTJ};
    if (!use.ok()) return rv::errorCode() != 0 ? rv::errorCode() : 1;
    // The lookup reads into TRJ, so the caller's values are kept aside and put back before either
    // write.
    const TRAUTJ_Fields wanted = TRJ;
    if (TRAUTJ.get(TRAUTJ_Fields::Key_Trans) != 0) {
        TRJ = wanted;
        return TRAUTJ.add();
    }
    TRJ = wanted;
    return TRAUTJ.put();
}

int dropPendingAdjustment(long transaction) {
    rvint::TableUse use{TRAUTJ};
    if (!use.ok()) return rv::errorCode() != 0 ? rv::errorCode() : 1;
    TRAUTJ.clearRecord();
    TRJ.TRANSNR = transaction;
    if (TRAUTJ.get(TRAUTJ_Fields::Key_Trans) != 0) return 0;
    return TRAUTJ.erase();
}

long nextAdjustmentId() {
    rvint::TableUse use{Utjevn};
    if (!use.ok()) return 1;
    const Utjevn_Fields kept = UTJ;
    rv::storage::Table& t = Utjevn.table();
    // An empty table makes previous fail, which gives 0 here and 1 as the first id.
    const long highest = t.set(Utjevn_Fields::ID_Key) == 0 && t.previous() == 0 ? static_cast<long>(UTJ.ID) : 0;
    UTJ = kept;
    return highest + 1;
}

int applyPendingAdjustments() {
    rvint::TableUse use{TRAUTJ, TRAKART, Utjevn};
    if (!use.ok()) return rv::errorCode() != 0 ? rv::errorCode() : 1;
    std::vector<TRAUTJ_Fields> rows;
    TRAUTJ.table().set(TRAUTJ_Fields::Key_Trans);
    while (TRAUTJ.next() == 0) rows.push_back(TRJ);
    for (const TRAUTJ_Fields& r : rows) {
        TRAKART.clearRecord();
        TRA.ID = r.TRANSNR;
        // Reading the whole record first keeps the fields that this change does not touch when put
        // writes it back.
        if (TRAKART.get(TRAKART_Fields::KEY_ID) != 0) continue;
        if (r.UTJEVN != 0) TRA.TRABELOP = Dec(r.TRABELOP);
        if (r.TEKST != 0) TRA.TRATXT = r.TRATXT;
        if (const int rc = TRAKART.put(); rc != 0) return rc;
        // A change of text alone ends here and leaves Utjevn untouched.
        if (r.UTJEVN == 0) continue;
        Utjevn.clearRecord();
        UTJ.TRAREF = r.TRANSNR;
        if (Utjevn.get(Utjevn_Fields::Key_Ref) == 0) {
            UTJ.ANTALL = Dec(r.ANTALL);
            if (const int rc = Utjevn.put(); rc != 0) return rc;
            continue;
        }
        // The failed lookup may have altered the buffer, so the new row is filled from a cleared
        // one.
        Utjevn.clearRecord();
        UTJ.TRAREF = r.TRANSNR;
        UTJ.ANTALL = Dec(r.ANTALL);
        // nextAdjustmentId restores UTJ before the id is assigned, so TRAREF and ANTALL survive
        // each draw.
        if (const int rc = rvint::addWithFreshId(Utjevn.table(), Utjevn_Fields::ID_Key, [] { UTJ.ID = nextAdjustmentId(); });
            rc != 0)
            return rc;
    }
    return 0;
}

}  // namespace rvfakt
