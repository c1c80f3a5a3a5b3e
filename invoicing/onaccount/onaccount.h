#pragma once
// On-account invoicing: an assignment billed a fixed amount before its work is invoiced in full.
//
// - The types (AkntoTyp): TBL_AKTYPE lists them, UPD_AKTYPE adds, changes and deletes one; each
//   names the text line that the settlement reverses the on-account invoices against.
// - The standing on-account lines (AKONTO), one or more per assignment: UPD_AKONTO adds, changes
//   and deletes one; TBL_AKONTOTRANSER lists them by customer sort name, or one customer's, one
//   assignment's or one type's, with their total, and prints what it lists (AKONTOTRANS_RAPP).
// - The import: IMPORTAKONTOWIN picks assignments into the person's pick list (Imphjp, with the
//   basis's lists of on-account assignments, basis/pick.h), MERKETWIN sets the two texts every
//   draft gets (the program's MERKETTEKST and FORSTELINJE, PICK, for every window that starts it:
//   this one and the settlement), and DANN_AKONTOKLADD turns the picks into the person's drafts,
//   one per assignment, in one transaction (the basis's draft writer, basis/drafts.h).

#include <string>
#include <vector>

#include "invoicing/basis/drafts.h"
#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvfakt {

const rvforms::BrowseDecl& typeBrowse();
const rvforms::FormDecl& typeForm();
void TBL_AKTYPE();
void UPD_AKTYPE();

const rvforms::FormDecl& onAccountForm();
void UPD_AKONTO();
// For tests: the process's copy-in memory as before the first save.
void forgetOnAccountCopy();

rvforms::BrowseDecl onAccountBrowse();
void TBL_AKONTOTRANSER();

// What the report prints: every line (1), one customer's (2), one assignment's (3) or one type's
// (4), the value the number; set by the browse's "Sk&riv" just before it runs the report.
struct OnAccountSelection {
    int kind = 1;
    long value = 0;
};
OnAccountSelection& onAccountSelection();
// The selection's text under the heading ("Alle kunde(er)/oppdrag(er)", "For kunde 12", ...).
std::string selectionText(const OnAccountSelection& s);
// The total of the lines of a selection, one aggregate read of AKONTO.
rv::Dec onAccountTotal(const OnAccountSelection& s);
void AKONTOTRANS_RAPP();

// The import window's values that its run reads (process-wide, as the texts).
struct ImportValues {
    rv::Decimal<15, 0> invoiceDate;  // "Faktura dato :", today when the window opens
    rv::Decimal<15, 0> dueDate;      // "Forfall :", 0 unless overridden
    rv::Long chosenType;             // the type "&Hent inn" takes (any number a type can have)
};
inline ImportValues importValues;

// What one import run is given (the window's values).
struct OnAccountRun {
    rv::Dec invoiceDate;  // 0: today
    rv::Dec dueDate;      // 0: the invoice date plus the customer's days of credit
    std::string mark, firstLine;
    long fAdr = 0;  // [Invoice] FAdr
};
struct OnAccountResult {
    std::string failed;                // "" when the drafts were written; else nothing was changed
    int drafts = 0;
    std::vector<long> passedOver;      // picks without an on-account line, customer or assignment
};
// The run over the picks of Imphjp in assignment order; `drive` walks them (the progress window's
// walk, everyItem by default). The picks imported and those passed over leave the pick list with
// the write; those a cancelled walk did not reach stay.
OnAccountResult importOnAccount(const OnAccountRun& run, const RunSettings& settings, const Driver& drive = {});

void IMPORTAKONTOWIN();
void MERKETWIN();
void DANN_AKONTOKLADD();

}  // namespace rvfakt
