// "Vis fakturaer": the invoices of an assignment once each, the lines and totals of the one chosen
// at the rate invoicing charges, of its own customer only, although a series per employee gives
// another customer an invoice of the same number.
#include <gtest/gtest.h>

#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "runtime/base/dates.h"

namespace rvauxiliaries::testing {
namespace {

rv::Dec decInvoiceHistory(const char* text) { return rv::Dec::parse(text).value(); }

class InvoiceHistory : public AuxiliariesTest {
protected:
    InvoiceHistory() {
        GLOP.F.MVAPROSENT = 25;
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 60, OPP.OPPDRKND = 7, OPP.OPPANSVAR = 20; });
    }
    ~InvoiceHistory() override { GLOP.F.MVAPROSENT = 0; }
    void history(long customer, long invoice, long assignment, const char* code, const char* amount, const char* text = "Linje") {
        addRow(HistFakt, [&] {
            HIS.ID = ++id_, HIS.KUNDENR = customer, HIS.FAKTURANR = invoice, HIS.OPPDRAG = assignment, HIS.MVAKODE = code;
            HIS.BELOP = decInvoiceHistory(amount), HIS.BESKRIVELSE = text, HIS.FAKTDATO = rv::makeDate(1, 3, 2024), HIS.FORFALLDATO = rv::makeDate(15, 3, 2024);
        });
    }
    Robot::WindowRef window() {
        r.start([] {
            GLO.TMP_ID_1 = 60;
            TBL_HIS_OVERSIKT();
        });
        return r.window("Vis fakturaer");
    }
    V totals(const Robot::WindowRef& w) { return {trimmed(w.shown("Sum:")), trimmed(w.shown("Mva:")), trimmed(w.shown("Totalt:"))}; }
    long id_ = 0;
};

// Invoice 5 of customer 7 with two lines of 25 % and a line of 0 (no VAT code shown), and a line of
// another assignment; invoice 5 of customer 8 from another employee's series; invoice 6 with "Ja"
// at the firm's 25 %; invoice 9 of another assignment only.
TEST_F(InvoiceHistory, TheInvoicesOnceAndTheLinesOfTheirCustomer) {
    history(7, 5, 60, "250", "100.00", "Regnskap");
    history(7, 5, 60, "250", "100.00", "Årsoppgjør");
    history(7, 5, 60, "250", "0.00", "Gratis");
    history(7, 5, 61, "NEI", "10.00", "Annet oppdrag");
    history(8, 5, 80, "250", "999.00", "Annen kunde");
    history(7, 6, 60, "Ja", "40.00");
    history(7, 9, 61, "250", "70.00");
    auto w = window();
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* invoices = w.findKind(ControlKind::List, 1);
    EXPECT_EQ(w.cells(invoices, 0), (V{"5", "6"}));
    EXPECT_EQ(w.cells(invoices, 1), (V{"01.03.2024", "01.03.2024"}));
    EXPECT_EQ(w.cells(invoices, 2), (V{"15.03.2024", "15.03.2024"}));
    EXPECT_TRUE(column(w, 1, 2).empty()) << "no invoice chosen yet";
    EXPECT_EQ(totals(w), (V{"", "", ""}));

    w.chooseRow(invoices, 1);
    EXPECT_EQ(column(w, 1, 2), (V{"Regnskap", "Årsoppgjør", "Gratis", "Annet oppdrag"}));
    EXPECT_EQ(column(w, 5, 2), (V{"100,00", "100,00", "", "10,00"}));
    EXPECT_EQ(column(w, 6, 2), (V{"250", "250", "", "NEI"}));
    EXPECT_EQ(totals(w), (V{"210,00", "50,00", "260,00"}));
    w.chooseRow(invoices, 2);
    EXPECT_EQ(totals(w), (V{"40,00", "10,00", "50,00"})) << "Ja at the firm's rate, not a fixed 24 %";
    w.close();
    r.settle();
    EXPECT_EQ(GLO.TMP_ID_1, 0);
}

TEST_F(InvoiceHistory, AnAssignmentWithoutInvoices) {
    history(7, 9, 61, "250", "70.00");
    auto w = window();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(w.cells(w.findKind(ControlKind::List, 1), 0).empty());
    EXPECT_TRUE(column(w, 1, 2).empty());
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvauxiliaries::testing
