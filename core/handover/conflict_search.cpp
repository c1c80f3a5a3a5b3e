#include "core/handover/conflict_search.h"

#include "data/forms/fieldvalue.h"
#include "data/integrity/by_name.h"
#include "data/integrity/field_write.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/storage/table.h"
#include "runtime/ui/threads.h"

namespace rvhandover {

using namespace rvdb;

bool searchConflicts(const ConflictHandOver& h) {
    GLO.TMP_S2 = h.kind;
    GLO.TMP_ID = h.object;
    GLO.TMP_ID_2 = h.own;
    GLO.TMP_S10 = h.sort;
    GLO.TMP_S20 = h.phone;
    GLO.TMP_S20_1 = h.fax;
    GLO.TMP_S20_2 = h.mobile;
    GLO.TMP_S20_3 = h.orgNo;
    GLO.TMP_S20_4 = h.personNo;
    GLO.TMP_S40 = h.name;
    GLO.TMP_S60 = h.email;
    return rvint::callByName("KONFLIKT_SOK_VIS");
}

void stampConflictSearch(rv::storage::Table& t, int key, const char* prefix) {
    const std::string by = std::string(prefix) + ":KONFLIKT_AV", date = std::string(prefix) + ":KONFLIKT_DATO",
                      clock = std::string(prefix) + ":KONFLIKT_KL";
    rvforms::setFieldNumber(t, rvforms::fieldIndex(t.def(), by), rv::Dec(static_cast<long>(GLO.LogAns)));
    rvforms::setFieldNumber(t, rvforms::fieldIndex(t.def(), date), rv::Dec(rv::today()));
    rvforms::setFieldNumber(t, rvforms::fieldIndex(t.def(), clock), rv::Dec(rv::clockNow()));
    rvint::writeFieldsOver(t, key, {by, date, clock});
}

void startNewObject(const char* kind, long own, int stack) {
    if (rv::Procedure form = rvint::procedureOrTell("FRMOBJEKT"))
        rv::ui::startThread(
            [form, kind, own] {
                GLO.TMP_S2 = kind;
                GLO.TMP_ID = own;
                form();
            },
            "FRMOBJEKT", stack);
}

}  // namespace rvhandover
