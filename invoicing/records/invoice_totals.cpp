/*
 * Splits an amount into the unsigned parts of a giro line and computes their control digit.
 */
#include "invoicing/records/invoice_totals.h"

#include <string>

#include "invoicing/kid/kid.h"

namespace rvfakt {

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
    // Scale 2 makes units count hundredths: 1234.50 leaves 0.50, which gives 50 and not 5.
    g.ore = static_cast<int>((a - rv::Dec(g.kroner)).withScale(2).units());
    g.control = amountControlDigit(g.kroner, g.ore);
    return g;
}

}  // namespace rvfakt
