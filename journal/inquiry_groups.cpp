#include "journal/inquiry_groups.h"

#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "runtime/base/procedures.h"

namespace rvjournal {

using namespace rvdb;

const rvgroups::GroupPair& inquiryGroups() {
    static const rvgroups::GroupPair p{JIHGRP,         JIUGRP,         "JIH", "JIU", "BROWSEJOUINCGROUP", "Grupper Henvendelser",
                                       "UPDATEJIHGRP", "UPDATEJIUGRP", "Name", 160, UPDATEJIHGRP, UPDATEJIUGRP};
    return p;
}

void BROWSEJOUINCGROUP() { rvgroups::runGroupWindow(inquiryGroups()); }
void UPDATEJIHGRP() { rvforms::runForm(rvgroups::mainForm(inquiryGroups())); }
void UPDATEJIUGRP() { rvforms::runForm(rvgroups::subForm(inquiryGroups())); }

void registerInquiryGroups() {
    rv::registerProcedure("BROWSEJOUINCGROUP", BROWSEJOUINCGROUP);
    rv::registerProcedure("UPDATEJIHGRP", UPDATEJIHGRP);
    rv::registerProcedure("UPDATEJIUGRP", UPDATEJIUGRP);
}

}  // namespace rvjournal
