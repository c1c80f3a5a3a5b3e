/*
 * Reports rate deviations per employee by filling in a kit::DeviationReport and handing it to
 * kit::deviationReport, which does the reading and printing through the hooks set here.
 */
#include "reports/rvrap/personnel/deviation.h"

#include "reports/rvrap/kit/deviation.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;

void RAPAVVIK_PERSON() {
    const Selection s = runSelection(true);
    rv::storage::View employees(ANSKART.table());
    employees.order(ANSKART_Fields::ANSATT_KEY)
        .where("\"ANSATTNR\" >= ? AND \"ANSATTNR\" <= ?", {int64_t{s.AnsattnrFra}, int64_t{s.AnsattnrTil}});

    kit::DeviationReport d;
    d.heading = "Person(er)";
    d.outer = &employees;
    d.tables = {ANSKART, ARTKART, KUNKART, TRAKART};
    d.tableName = "ANSKART";
    d.start = [&] { ANS.ANSATTNR = s.AnsattnrFra; };
    d.number = [] { return int64_t{ANS.ANSATTNR}; };
    d.name = [] { return ANS.ANSATTNAVN.clip(); };
    d.numberDigits = 4;
    d.ruleAbove = true;
    // The key is taken from ANS at the time of the call, so ANS must then hold the employee whose
    // lines are wanted. `s` is held by reference and lives until the report has returned.
    d.lines = kit::linesOfTheYear(s, TRAKART_Fields::KEY_L13, [&s] {
        TRA.TRAAAR = s.Aar;
        TRA.TRAANSATTNR = ANS.ANSATTNR;
    });
    d.printed = [](const kit::DeviationGroup& g) { return !g.AVVIK.isZero() || !g.ANTALL.isZero(); };
    kit::deviationReport(s, d);
}

}  // namespace rvrap
