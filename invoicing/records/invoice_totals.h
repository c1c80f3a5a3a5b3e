#pragma once
// The amounts of a posted invoice line as the invoice shows them: the line's VAT rate from its own
// VAT code and the line's amount with that VAT. One computation for every reader of the invoice
// history.

#include <string_view>

#include "runtime/base/decimal.h"

namespace rvfakt {

// The VAT rate in percent of a posted line's code: posting writes the rate times ten ("250" is
// 25.00); "Ja" of older postings is the firm's rate `firmRate`, "Nei" none (any case).
rv::Dec lineVatRate(std::string_view code, const rv::Dec& firmRate);

// The line's amount with its VAT at `rate` percent, with two decimals (the VAT half away from zero).
rv::Dec lineTotal(const rv::Dec& amount, const rv::Dec& rate);

}  // namespace rvfakt
