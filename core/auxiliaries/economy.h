#pragma once
// The economy of an assignment: the account types and the ledger of claims and payments per
// assignment (OK_Konto, OK_Trans), with the figures that its window and both reports show.

namespace rvauxiliaries {

// Account type 1, the one whose claim is the invoiced amount, as it is made when a data folder has
// none: this name, sort number 1 (or one below the lowest when 1 is taken). 0, or the add's error.
extern const char* const kInvoicedAccountName;
int ensureInvoicedAccount();

}  // namespace rvauxiliaries
