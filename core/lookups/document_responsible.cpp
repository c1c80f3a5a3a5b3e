#include "core/lookups/document_responsible.h"

#include <string>

#include "core/lookups/ini_keys.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvlookup {

using namespace rvdb;

long documentResponsible(const ResponsibleCandidates& people, ResponsibleCheck check) {
    const std::string by = keyValue(empkey::FRMDok_Ansv);
    const long user = GLO.LogAns;
    long nr = user;
    if (by == "K1") nr = people.customerResponsible;
    else if (by == "K2") nr = people.customerAccountant;
    else if (by == "O1") nr = people.assignmentResponsible;
    else if (by == "O2") nr = people.assignmentCaseOfficer;
    if (nr == 0) return user;
    if (check == ResponsibleCheck::NonZero) return nr;
    rv::storage::Table& t = ANSKART.table();
    t.clearRecord();
    ANS.ANSATTNR = nr;
    if (t.get(ANSKART_Record::ANSATT_KEY) != 0) {
        t.clearRecord();
        return user;
    }
    return ANS.ANSAKTIV.clip() == "A" ? nr : user;
}

}  // namespace rvlookup
