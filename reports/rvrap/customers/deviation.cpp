/*
 * Sets up the rate deviation report per customer and leaves the reading, summing and printing to
 * kit::deviationReport. That calls back for the customer's number and name, the start of his lines
 * and whether his group prints.
 */
#include "reports/rvrap/customers/deviation.h"

#include "data/integrity/access.h"
#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/deviation.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;

void RAPAVVIK_KUNDE() {
    const Selection s = runSelection(true);
    rv::storage::View customers(KUNKART.table());
    // Number range and access rule together, so customers the user may not open are never read.
    const rvint::Condition rows = rvint::allOf(rvint::openableByUser(rvint::AccessOwner::Customer, KUNKART.table()),
                                               {"\"KUNDENUMMER\" >= ? AND \"KUNDENUMMER\" <= ?", {int64_t{s.KundenrFra}, int64_t{s.KundenrTil}}});
    customers.order(KUNKART_Fields::KUNDENR_KEY).where(rows.sql, rows.params);

    const char keep = kit::code(s.NEI_JA.clip());

    kit::DeviationReport d;
    d.heading = rv::shownTerm(s.BEKUNDE);
    d.outer = &customers;
    d.tables = {ARTKART, KUNKART, TRAKART};
    d.tableName = "KUNKART";
    d.start = [&] { KUN.KUNDENUMMER = s.KundenrFra; };
    d.number = [] { return int64_t{KUN.KUNDENUMMER}; };
    d.name = [] { return KUN.KUNDENAVN.clip(); };
    // Fills the key from the customer in the KUN buffer, which must be current when it is called.
    d.lines = kit::linesOfTheYear(s, TRAKART_Fields::KEY_L11, [&s] {
        TRA.TRAAAR = s.Aar;
        TRA.TRAKUNDE = KUN.KUNDENUMMER;
    });
    // With 5 hours and no deviation a group prints for "N" but not for "J".
    d.printed = [keep](const kit::DeviationGroup& g) {
        if (g.SATS.isZero() && g.ANTALL.isZero()) return false;
        return keep == 'N' || (keep == 'J' && !g.AVVIK.isZero());
    };
    kit::deviationReport(s, d);
}

}  // namespace rvrap
