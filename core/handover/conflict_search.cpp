#include "core/handover/conflict_search.h"

#include "data/integrity/by_name.h"
#include "rvdb/globals.h"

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

}  // namespace rvhandover
