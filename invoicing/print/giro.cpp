/*
 * Turns one invoice's input into the texts and amounts of the giro form. The amount asked for
 * starts as the printed total, becomes zero when the form is voided and is then replaced by an
 * overriding amount if there is one. Kroner, øre, control digit and KID are all derived from that
 * final amount, so they agree.
 */
#include "invoicing/print/giro.h"

#include "invoicing/records/invoice_totals.h"

namespace rvfakt::print {

namespace {

// Removes trailing blanks only; a string of nothing but blanks becomes empty.
std::string clip(const std::string& s) {
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

Giro giroValues(const GiroInput& in) {
    Giro g;
    const bool invoice = clip(in.title) == "Faktura";
    g.title = invoice ? "Faktura" : "Kreditnota";
    g.nota = invoice ? "Faktura nr :" : "Kreditnota nr :";
    g.total = printedTotal(in.total, in.rounding);
    g.rounding = (g.total - in.total.withScale(2)).withScale(2);
    rv::Dec toPay = g.total;  // what the OCR line asks for

    g.payerNumber = std::to_string(in.customer);
    g.payerName = in.name;
    g.payerAddress1 = in.address1;
    g.payerAddress2 = in.address2;
    g.payerPostCode = in.postCode;
    g.payerPlace = in.place;
    g.payee = in.payee;
    if (in.responsible) g.payee.attention = "v/" + clip(in.responsibleName);
    if (!blank(in.ourRef)) g.payee.attention = "v/" + clip(in.ourRef);

    // A credit note, or an invoice that owes nothing: the form is voided.
    g.voided = !invoice || g.total.sign() < 0;
    if (g.voided) {
        toPay = rv::Dec();
        g.payerNumber = std::string(6, 'X');
        g.payerName = g.payerAddress1 = g.payerAddress2 = std::string(21, 'X');
        g.payerPostCode = std::string(10, 'X');
        g.payerPlace = std::string(25, 'X');
    }
    // Replaces the whole payee, including the "v/" line set above.
    if (in.sgFactoring) g.payee = in.sgPayee;
    // Must come after the voiding, which sets the amount to zero: a credit note with an overriding
    // 500.00 asks for 500.00, while its payer fields keep their X.
    if (in.overriding) {
        toPay = in.overridingAmount;
        g.overridingAmount = in.overridingAmount.withScale(2);
        g.showOverriding = true;
    }
    const GiroAmount amount = giroAmount(toPay);
    g.kroner = std::to_string(amount.kroner);
    g.ore = amount.oreText();
    g.control = amountControlDigit(amount.kroner, amount.ore);
    if (in.kidOn) {
        // The amount as the OCR line prints it, without a sign.
        const rvkid::Kid kid = rvkid::invoiceKid(in.kidSystem, toPay.abs(), in.kidNumbers);
        g.kid = kid.text;
        g.kidOverflow = kid.overflow;
    }
    return g;
}

}  // namespace rvfakt::print
