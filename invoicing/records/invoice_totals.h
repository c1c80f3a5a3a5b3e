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

#include "data/integrity/invoice_sums.h"
#include "runtime/base/decimal.h"

namespace rvfakt {

// The sums of an invoice (data/integrity/invoice_sums.h, shared with the invoice history).
using rvint::InvoiceSums;
using rvint::lineTotal;
using rvint::printedTotal;
using rvint::roundedToKroner;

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
