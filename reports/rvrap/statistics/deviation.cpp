#include "reports/rvrap/statistics/deviation.h"

#include <string>
#include <vector>

#include "data/forms/report_run.h"
#include "reports/rvrap/kit/coverage.h"
#include "reports/rvrap/kit/deviation.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;

void RAPAVVIKOPPDRAG() {
    const Selection s = runSelection(true);
    std::string where = "\"OPPDRAGNR\" >= ? AND \"OPPDRAGNR\" <= ?";
    std::vector<rv::storage::SqlValue> params{s.OppdragnrFra.value().toInt(), s.OppdragnrTil.value().toInt()};
    // The status choice: the window's radios "K" (active), "P" (passive) and "F" (archived) each
    // keep their own status; "A" and anything else every assignment.
    switch (kit::code(s.STATUSOPPDRAG.clip())) {
        case 'K': where += " AND \"OPPSTATUS\" = 'A'"; break;
        case 'P': where += " AND \"OPPSTATUS\" = 'P'"; break;
        case 'F': where += " AND \"OPPSTATUS\" = 'F'"; break;
        default: break;
    }
    // Level 1: the page has no person range, so the user's own assignments only.
    if (s.NIVA == 1) {
        where += " AND \"OPPANSVAR\" >= ? AND \"OPPANSVAR\" <= ?";
        params.push_back(int64_t{s.OPDANSVNRFRA});
        params.push_back(int64_t{s.OPDANSVNRTIL});
    }
    rv::storage::View assignments(OPPDRAG.table());
    assignments.order(OPPDRAG_Fields::OPPDRAG_KEY).where(where, params);

    static const rvforms::RelatedRow customer{KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = OPP.OPPDRKND; }};

    kit::DeviationReport d;
    d.heading = rv::shownTerm(s.BEKUNDE) + "/" + rv::shownTerm(s.BEOPPDRAG);
    d.outer = &assignments;
    d.tables = {ARTKART, KUNKART, OPPDRAG, TRAKART};
    d.tableName = "KUNKART";
    d.start = [&] { OPP.OPPDRAGNR = s.OppdragnrFra; };
    d.number = [] { return OPP.OPPDRAGNR.value().toInt(); };
    d.name = [] { return OPP.OPPDRAGTXT.clip(); };
    d.numberDigits = 10;
    d.yearHeading = false;
    d.rateAtLastLine = true;
    d.digitGroups = true;
    d.above = [] {
        rvforms::readRelated(customer);
        return KUN.KUNDENAVN.clip();
    };
    d.lines = kit::linesOfEveryYear(s, TRAKART_Fields::KEY_OPPDRAG, [] { TRA.TRAOPPDRAG = OPP.OPPDRAGNR; });
    // Listed by its counted hours or its invoiced value: an invoiced value without hours shows.
    d.printed = [](const kit::DeviationGroup& g) { return !g.ANTALL.isZero() || !g.FAKVERDI.isZero(); };
    kit::deviationReport(s, d);
}

}  // namespace rvrap
