#pragma once
// The amounts of an invoice, computed once for every reader: the printed invoice and its giro, the
// factoring file and the accounting exports.
//
//   InvoiceSums s;
//   for (each line) s.add(LIN.BELOP, LIN.MVAPROS, LIN.MVA == "Ja");
//   rv::Dec shown = roundedToKroner(s.total);            // with a rounding account
//   GiroAmount g = giroAmount(shown);                    // kroner, øre and the control digit

#include <cstdint>
#include <string>
#include <string_view>

#include "data/integrity/helpers.h"
#include "runtime/base/decimal.h"

namespace rvfakt {

// The VAT rate in percent of a posted line's code (data/integrity/helpers.h).
using rvint::lineVatRate;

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

// An amount as the giro's OCR line writes it: whole kroner and øre, each cut toward zero and
// without a sign, and the control digit (MOD10 over the kroner and the øre as two digits).
struct GiroAmount {
    int64_t kroner = 0;
    int ore = 0;
    char control = '0';
    std::string oreText() const;  // the øre as two digits
};
GiroAmount giroAmount(const rv::Dec& amount);
// The control digit of kroner and øre as written.
char amountControlDigit(int64_t kroner, int ore);

}  // namespace rvfakt
