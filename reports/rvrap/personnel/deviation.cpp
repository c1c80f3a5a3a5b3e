#include "reports/rvrap/personnel/deviation.h"

#include "data/forms/report_run.h"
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

    std::vector<rv::storage::SqlValue> params;
    const std::string counted = kit::deviationCondition(s, true, params);
    const rvforms::RelatedRow activity{ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = static_cast<int32_t>(TRA.TRAARBART); }};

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
    d.lines = [&](const std::function<void()>& each) {
        const int32_t nr = ANS.ANSATTNR;
        TRAKART.clearRecord();
        TRA.TRAAAR = s.Aar;
        TRA.TRAANSATTNR = nr;
        return rvforms::eachOf(
            TRAKART, TRAKART_Fields::KEY_L13, "TRAKART", [] { return true; },
            [&] {
                rvforms::readRelated(activity);
                each();
            },
            counted, params, 2);
    };
    d.printed = [](const kit::DeviationGroup& g) { return !g.AVVIK.isZero() || !g.ANTALL.isZero(); };
    kit::deviationReport(s, d);
}

}  // namespace rvrap
