#pragma once
// The economy of an assignment: the account types and the ledger of claims and payments per
// assignment (OK_Konto, OK_Trans), with the figures that its window and both reports show.

#include <map>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvauxiliaries {

// The claim ("D") and payment ("K") sums of one account type, two decimals each.
struct AccountSums {
    rv::Dec claim = rv::Dec::fromUnits(0, 2), payment = rv::Dec::fromUnits(0, 2);
};

// One account type's line: its claim (for type 1 the invoiced amount), payment and rest.
struct AccountLine {
    rv::Dec nr;
    long sort = 0;
    std::string name;
    rv::Dec claim, payment, rest;
};

// The economy of one assignment, computed once for its window and both reports.
struct EconomyFigures {
    rv::Dec assignment;
    // The transactions' sums per account type number; only types with a sum that is not zero.
    std::map<rv::Dec, AccountSums> sums;
    // The invoice history's lines of the assignment with their VAT, each line's amount with VAT
    // added to the running sum, which is held with two decimals: the claim of account type 1.
    rv::Dec invoiced = rv::Dec::fromUnits(0, 2);
    // The time and expense lines not invoiced yet, without VAT: "Timer" (every category but "K"),
    // "Utlegg" (category "K") and their sum.
    rv::Dec hours = rv::Dec::fromUnits(0, 2), expenses = rv::Dec::fromUnits(0, 2), notInvoiced = rv::Dec::fromUnits(0, 2);

    // One line per account type in sort order, and their totals (type 1 included).
    std::vector<AccountLine> lines;
    AccountLine total;
};

// The sums, the invoiced amount and the not-invoiced figures of `assignment`, then the lines. The
// VAT rate of a history line is the one invoicing charges (rvint::GET_MVASATS).
// The reads stop at the first error of a table and keep what they summed. Reads the thread's
// OK_Trans, OK_Konto, HistFakt and TRAKART.
EconomyFigures economyFigures(const rv::Dec& assignment);
// The transactions' sums again, and the lines (after the ledger changed); the invoiced and the
// not-invoiced figures stay as they were.
void recomputeSums(EconomyFigures& f);

// Account type 1, the one whose claim is the invoiced amount, as it is made when a data folder has
// none: this name, sort number 1 (or one below the lowest when 1 is taken). 0, or the add's error.
extern const char* const kInvoicedAccountName;
int ensureInvoicedAccount();

}  // namespace rvauxiliaries
