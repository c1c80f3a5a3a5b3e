#include "invoicing/records/invoice_totals.h"

#include <string>

#include "data/integrity/helpers.h"
#include "invoicing/kid/kid.h"

namespace rvfakt {

namespace {

// a × b / 100 with two decimals, half away from zero.
rv::Dec percentOf(const rv::Dec& amount, const rv::Dec& rate) {
    const rv::Dec product = amount * rate;
    return rv::Dec::fromUnits(product.units(), product.scale() + 2).rounded(2);
}

}  // namespace

rv::Dec lineTotal(const rv::Dec& amount, const rv::Dec& rate) {
    return (amount + percentOf(amount, rate)).withScale(2);
}

void InvoiceSums::add(const rv::Dec& amount, const rv::Dec& percent, bool vatLiable) {
    if (vatLiable) {
        vatBase = (vatBase + amount).rounded(2).withScale(2);
        vat = (vat + percentOf(amount, percent)).withScale(2);
        // total + amount × (1 + percent / 100), stored with two decimals.
        const rv::Dec gross = amount * (rv::Dec(100) + percent);
        total = (total + rv::Dec::fromUnits(gross.units(), gross.scale() + 2)).rounded(2).withScale(2);
    } else {
        vatFree = (vatFree + amount).rounded(2).withScale(2);
        total = (total + amount).rounded(2).withScale(2);
    }
}

rv::Dec roundedToKroner(const rv::Dec& amount) { return amount.rounded(0).withScale(2); }

std::string GiroAmount::oreText() const {
    return std::string(1, static_cast<char>('0' + ore / 10)) + static_cast<char>('0' + ore % 10);
}

char amountControlDigit(int64_t kroner, int ore) {
    GiroAmount g{kroner < 0 ? -kroner : kroner, ore < 0 ? -ore : ore};
    return rvkid::mod10(std::to_string(g.kroner) + g.oreText());
}

GiroAmount giroAmount(const rv::Dec& amount) {
    const rv::Dec a = amount.abs().truncated(2);
    GiroAmount g;
    g.kroner = a.toInt();
    g.ore = static_cast<int>((a - rv::Dec(g.kroner)).withScale(2).units());
    g.control = amountControlDigit(g.kroner, g.ore);
    return g;
}

}  // namespace rvfakt
