/*
 * Opens one shared group definition, inquiryGroups(), as the window, the main-group form or the
 * sub-group form, and registers each of the three under its own name.
 */
#include "journal/inquiry_groups.h"

#include "data/forms/group_editor.h"
#include "runtime/base/procedures.h"

namespace rvjournal {

void BROWSEJOUINCGROUP() { rvforms::runGroupWindow(rvforms::inquiryGroups()); }
void UPDATEJIHGRP() { rvforms::runMainForm(rvforms::inquiryGroups()); }
void UPDATEJIUGRP() { rvforms::runSubForm(rvforms::inquiryGroups()); }

void registerInquiryGroups() {
    rv::registerProcedure("BROWSEJOUINCGROUP", BROWSEJOUINCGROUP);
    rv::registerProcedure("UPDATEJIHGRP", UPDATEJIHGRP);
    rv::registerProcedure("UPDATEJIUGRP", UPDATEJIUGRP);
}

}  // namespace rvjournal
