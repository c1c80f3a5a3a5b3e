#pragma once
// The settlement of on-account invoices: the window AKONTOAVREGNINGWIN ("Import Akonto fakturaer
// for avregning ...") on the pick-window helper, whose lists are the on-account lines and the
// person's pick list Imphjp (shared with the pick by assignment); its "&Merket/1.linje" starts
// MERKETWIN by name, and its "&Start" fills the pick table (mode 5, the window's last date, both
// kinds) and runs DANN_AVREGNINGSNOTAER: the draft writer's settlement (settleOnAccount) in the
// progress window "Danner avregningsnotaer...".

#include "invoicing/basis/drafts.h"

namespace rvfakt {

// The settlement's choice from the pick values (invoice and due date, "Bruk benevnelse fra
// tekslinjer", the marking text and the first line) and [Invoice] FAdr.
RunChoice settlementChoice();

void AKONTOAVREGNINGWIN();
void DANN_AVREGNINGSNOTAER();

// Registers the two by name (the program's registration calls it).
void registerSettlementProcedures();

}  // namespace rvfakt
