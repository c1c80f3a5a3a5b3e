// The invoice totals and the giro values: the sums stored with two decimals after each addition,
// the rounding to whole kroner, kroner and øre with their control digit, and the giro fields for
// an invoice, a credit note, a negative invoice, the overriding amount, SG factoring and the KID.

#include "invoicing/print/giro.h"

#include <gtest/gtest.h>

#include <string>

#include "invoicing/records/invoice_totals.h"

namespace rvfakt::print {
namespace {

using rv::Dec;

Dec dec(const char* s) { return *Dec::parse(s); }

TEST(InvoiceTotals, EachSumIsStoredWithTwoDecimalsAfterEachAddition) {
    InvoiceSums s;
    // 0,05 at 25 %: VAT 0,0125 -> 0,01 each time; a sum kept exact would give 0,04 for three.
    for (int i = 0; i < 3; ++i) s.add(dec("0.05"), dec("25"));
    s.add(dec("100.00"), dec("0"), false);
    EXPECT_EQ(s.vatBase.toFixed(2), "0.15");
    EXPECT_EQ(s.vat.toFixed(2), "0.03");
    EXPECT_EQ(s.vatFree.toFixed(2), "100.00");
    EXPECT_EQ(s.total.toFixed(2), "100.18");
    // A credit line rounds half away from zero: -0,05 at 25 % is -0,0625 -> -0,06.
    InvoiceSums c;
    c.add(dec("-0.05"), dec("25"));
    EXPECT_EQ(c.vat.toFixed(2), "-0.01");
    EXPECT_EQ(c.total.toFixed(2), "-0.06");
    // The posted line's total agrees with the sums.
    EXPECT_EQ(lineTotal(dec("1000.00"), dec("25")).toFixed(2), "1250.00");
}

TEST(InvoiceTotals, KronerOreAndControlDigit) {
    const struct {
        const char* amount;
        int64_t kroner;
        int ore;
        char control;
        const char* rounded;
    } cases[] = {
        {"1234.50", 1234, 50, '9', "1235.00"},
        {"1234.49", 1234, 49, rvkid::mod10("123449"), "1234.00"},
        {"0.75", 0, 75, rvkid::mod10("075"), "1.00"},
        {"-1234.50", 1234, 50, '9', "-1235.00"},  // no sign; half away from zero
        {"0.00", 0, 0, '0', "0.00"},
    };
    for (const auto& c : cases) {
        const GiroAmount g = giroAmount(dec(c.amount));
        EXPECT_EQ(g.kroner, c.kroner) << c.amount;
        EXPECT_EQ(g.ore, c.ore) << c.amount;
        EXPECT_EQ(g.control, c.control) << c.amount;
        EXPECT_EQ(roundedToKroner(dec(c.amount)).toFixed(2), c.rounded) << c.amount;
    }
    EXPECT_EQ(giroAmount(dec("5.05")).oreText(), "05");
}

GiroInput invoice(const char* total) {
    GiroInput in;
    in.title = "Faktura";
    in.total = dec(total);
    in.customer = 45;
    in.name = "Kunde AS";
    in.address1 = "Gata 1";
    in.postCode = "0150";
    in.place = "OSLO";
    in.payee = {"Firma AS", "", "Postboks 1", "", "0101", "OSLO", "1234.56.78903"};
    in.kidOn = true;
    in.kidSystem = {"VismaGlobal"};
    in.kidNumbers = {.invoice = "1001", .customer = 45};
    return in;
}

TEST(GiroValues, TheEdgeCases) {
    struct Case {
        const char* what;
        GiroInput in;
        const char* kroner;
        const char* ore;
        char control;
        bool kid;
        bool voided;
        const char* total;
    };
    GiroInput rounding = invoice("1234.50");
    rounding.rounding = true;
    GiroInput belowOneRounded = invoice("0.75");
    belowOneRounded.rounding = true;
    GiroInput credit = invoice("-500.00");
    credit.title = "Kreditnota";
    GiroInput creditOverriding = credit;
    creditOverriding.overriding = true;
    creditOverriding.overridingAmount = dec("200.40");
    GiroInput switchOff = invoice("1234.50");
    switchOff.kidOn = false;
    GiroInput noSystem = invoice("1234.50");
    noSystem.kidSystem = {"Standard"};
    const Case cases[] = {
        {"plain", invoice("1234.50"), "1234", "50", '9', true, false, "1234.50"},
        {"rounding", rounding, "1235", "00", rvkid::mod10("123500"), true, false, "1235.00"},
        {"below one krone", invoice("0.75"), "0", "75", rvkid::mod10("075"), false, false, "0.75"},
        {"below one krone rounded up", belowOneRounded, "1", "00", rvkid::mod10("100"), true, false, "1.00"},
        {"credit note", credit, "0", "00", '0', false, true, "-500.00"},
        {"credit note overriding", creditOverriding, "200", "40", rvkid::mod10("20040"), true, true, "-500.00"},
        {"negative invoice", invoice("-100.00"), "0", "00", '0', false, true, "-100.00"},
        {"switch off", switchOff, "1234", "50", '9', false, false, "1234.50"},
        {"no system", noSystem, "1234", "50", '9', false, false, "1234.50"},
    };
    for (const Case& c : cases) {
        const Giro g = giroValues(c.in);
        EXPECT_EQ(g.kroner, c.kroner) << c.what;
        EXPECT_EQ(g.ore, c.ore) << c.what;
        EXPECT_EQ(g.control, c.control) << c.what;
        EXPECT_EQ(!g.kid.empty(), c.kid) << c.what;
        EXPECT_EQ(g.voided, c.voided) << c.what;
        EXPECT_EQ(g.total.toFixed(2), c.total) << c.what;
        if (c.voided) {
            EXPECT_EQ(g.payerNumber, "XXXXXX") << c.what;
            EXPECT_EQ(g.payerName, std::string(21, 'X')) << c.what;
            EXPECT_EQ(g.payerPlace, std::string(25, 'X')) << c.what;
        } else {
            EXPECT_EQ(g.payerName, "Kunde AS") << c.what;
        }
    }
    EXPECT_EQ(giroValues(rounding).rounding.toFixed(2), "0.50");
    EXPECT_EQ(giroValues(credit).title, "Kreditnota");
    EXPECT_EQ(giroValues(credit).nota, "Kreditnota nr :");
    EXPECT_EQ(giroValues(invoice("1.00")).nota, "Faktura nr :");
    EXPECT_EQ(giroValues(invoice("1234.50")).kid, "451001" + std::string(1, rvkid::mod11("451001")));
}

TEST(GiroValues, PayeeLines) {
    GiroInput in = invoice("100.00");
    in.responsible = true;
    in.responsibleName = "Kari Nordmann   ";
    EXPECT_EQ(giroValues(in).payee.attention, "v/Kari Nordmann");
    in.ourRef = "Ola ";
    EXPECT_EQ(giroValues(in).payee.attention, "v/Ola");  // "Vår ref" wins
    in.sgFactoring = true;
    in.sgPayee = {"SG Finans", "Att", "Boks 9", "", "0001", "OSLO", "9999.99.99999"};
    const Giro g = giroValues(in);
    EXPECT_EQ(g.payee.name, "SG Finans");
    EXPECT_EQ(g.payee.attention, "Att");
    EXPECT_EQ(g.payee.account, "9999.99.99999");
}

TEST(GiroValues, AKidNumberThatDoesNotFitGivesNoKid) {
    GiroInput in = invoice("100.00");
    in.kidSystem = {"Visma"};
    in.kidNumbers = {.invoice = "1001", .customer = 1234567};
    const Giro g = giroValues(in);
    EXPECT_EQ(g.kid, "");
    EXPECT_EQ(g.kidOverflow, "kundenummeret 1234567 har mer enn 6 siffer");
}

}  // namespace
}  // namespace rvfakt::print
