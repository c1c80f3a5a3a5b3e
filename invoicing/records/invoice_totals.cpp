#include "invoicing/records/invoice_totals.h"

#include <string>

#include "data/integrity/helpers.h"

namespace rvfakt {

rv::Dec lineVatRate(std::string_view code, const rv::Dec& firmRate) {
    std::string word(code.substr(0, code.find_last_not_of(' ') + 1));
    for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (word == "JA") return firmRate.withScale(2);
    return rvint::GET_MVASATS(code);
}

rv::Dec lineTotal(const rv::Dec& amount, const rv::Dec& rate) {
    // amount × rate / 100, exact: the product's decimals two places further.
    const rv::Dec product = amount * rate;
    const rv::Dec vat = rv::Dec::fromUnits(product.units(), product.scale() + 2).rounded(2);
    return (amount + vat).withScale(2);
}

}  // namespace rvfakt
