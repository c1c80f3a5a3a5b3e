/*
 * Keeps an invoice's VAT-liable, VAT and VAT-free sums and its total line by line, and rounds
 * totals for print. Each addition is rounded before the next, so the order and splitting of lines
 * can matter.
 */
#include "data/integrity/invoice_sums.h"

namespace rvint {

namespace {

// a × b / 100 with two decimals, half away from zero.
rv::Dec percentOf(const rv::Dec& amount, const rv::Dec& rate) {
    const rv::Dec product = amount * rate;
    // Raising the scale by two divides by 100 without a division: 199.99 at 25 gives 49.9975,
    // rounded to 50.00.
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
        // Rounded from the gross itself, not from vatBase plus vat: 0.004 at 25 adds 0.00 to both
        // of those but 0.01 here.
        total = (total + rv::Dec::fromUnits(gross.units(), gross.scale() + 2)).rounded(2).withScale(2);
    } else {
        vatFree = (vatFree + amount).rounded(2).withScale(2);
        total = (total + amount).rounded(2).withScale(2);
    }
}

rv::Dec roundedToKroner(const rv::Dec& amount) { return amount.rounded(0).withScale(2); }

rv::Dec printedTotal(const rv::Dec& total, bool roundsToKroner) {
    return roundsToKroner ? roundedToKroner(total) : total.withScale(2);
}

}  // namespace rvint
