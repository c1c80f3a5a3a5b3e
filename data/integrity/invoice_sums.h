#pragma once
// The sums of an invoice, computed one way for every reader: the printed invoice and its giro, the
// factoring file and the accounting exports (invoicing), and the invoice history and the economy
// of an assignment, which read the posted lines back.
//
//   InvoiceSums s;
//   for (each line) s.add(LIN.BELOP, LIN.MVAPROS, LIN.MVA == "Ja");
//   rv::Dec shown = roundedToKroner(s.total);            // with a rounding account

#include "runtime/base/decimal.h"

namespace rvint {

// The line's amount with its VAT at `rate` percent, with two decimals (the VAT half away from zero).
rv::Dec lineTotal(const rv::Dec& amount, const rv::Dec& rate);

// The running sums of one invoice, two decimals each; every sum is rounded half away from zero when
// it is stored after each addition.
struct InvoiceSums {
    rv::Dec vatBase = rv::Dec::fromUnits(0, 2);  // the VAT-liable amounts
    rv::Dec vat = rv::Dec::fromUnits(0, 2);
    rv::Dec vatFree = rv::Dec::fromUnits(0, 2);
    rv::Dec total = rv::Dec::fromUnits(0, 2);    // with VAT
    // A line of `amount` at `percent` VAT; a line without VAT (`vatLiable` false) adds to the
    // VAT-free amount and the total only.
    void add(const rv::Dec& amount, const rv::Dec& percent, bool vatLiable = true);
};

// The amount rounded to whole kroner, a half krone away from zero, with two decimals.
rv::Dec roundedToKroner(const rv::Dec& amount);

// The total an invoice is printed with: its sum with VAT (InvoiceSums::total), rounded to whole kroner when the firm
// posts the rounding to an account of its own (OPL:KONTOAVR not 0).
rv::Dec printedTotal(const rv::Dec& total, bool roundsToKroner);

}  // namespace rvint
