// The line form: the item's text, rate and VAT on insert (not by typing on a change), the binding VAT
// code, the VAT default and a stored percent kept, the amount rule and the next id, the customer's
// active assignments and the requirement of one, the amount lock, and the transactions' total.

#include "invoicing/drafts/line_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/ui/event.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using rv::Dec;
using rv::ui::Robot;
using rvframe::testing::addRow;
namespace button = rv::ui::button;

Dec decLineForm(const char* s) { return Dec::parse(s).value(); }
// A text of blanks alone gives npos, which min() brings down to the length, so substr returns an
// empty string instead of throwing. "  275,00" becomes "275,00".
std::string trimmedLineForm(const std::string& t) { return t.substr(std::min(t.size(), t.find_first_not_of(' '))); }

// The form talks to its caller through shared records and globals: the tests fill LIN, FAKT, GLOP
// and GlobalRequest, open() runs the form and drives it through the robot, and stored() reads the
// line back from the table. Fields on screen are checked through the window, and what OK wrote
// through stored(), which is why a test settles the robot before it calls stored().
class LineForm : public ::testing::Test {
protected:
    LineForm() {
        nameWorkTables("12");
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Sak";
        GLOP.F.MVAPROSENT = decLineForm("25");
        GLOP.F.OPPDRAGSBEH = "Skal ikke angis";
        for (auto row : {std::tuple{4100L, "Konsulenttimer", "1250", "Ja"}, {4200L, "Utlegg", "100", "Nei"}})
            addRow(VAREKART, [&] {
                const auto& [n, name, price, vat] = row;
                VAR.VARENR = n;
                VAR.VARENAVN = name;
                VAR.PRIS = decLineForm(price);
                VAR.MVAKODE = vat;
            });
        // Customer 7 has two assignments with status A, one with status P, and customer 8 has one
        // with status A. A drop list that ignored either the status or the customer would
        // therefore show more than two rows.
        for (auto row : {std::tuple{70L, 7L, "Revisjon", "A"}, {71L, 7L, "Regnskap", "A"},
                                                 {72L, 7L, "Avsluttet", "P"}, {73L, 8L, "Annen kunde", "A"}})
            addRow(OPPDRAG, [&] {
                const auto& [n, customer, text, status] = row;
                OPP.OPPDRAGNR = n;
                OPP.OPPDRKND = customer;
                OPP.OPPDRAGTXT = text;
                OPP.OPPSTATUS = status;
            });
        addRow(HODEKART, [] {
            HOD.ORDRE = 1;
            HOD.KUNDE = 7;
        });
        // The gap between 3 and 7 lets a test tell "highest id plus one" (8) from "first free id"
        // (4). Both lines have amount 0 and no VAT.
        for (long id : {3L, 7L}) line(id, "0", "Nei", "0");
    }
    // The assignment comes before the item: line(10, "100", "Ja", "25", 70, 4100) is a line on
    // assignment 70 with item 4100. Quantity, rate and discount are not set here, and the expected
    // rows show them as 0.
    static void line(long id, const char* amount, const char* vat, const char* percent, long assignment = 0, long item = 0) {
        addRow(LINJEKAR, [&] {
            LIN.LIN_ID = id;
            LIN.ORDRE = 1;
            LIN.KUNDE = 7;
            LIN.VARENR = item;
            LIN.BESKRIVELSE = "Linje " + std::to_string(id);
            LIN.BELOP = decLineForm(amount);
            LIN.MVA = vat;
            LIN.MVAPROS = decLineForm(percent);
            LIN.OPPDRAG = assignment;
        });
    }
    // Starts the form with `request` on line `id` (0: a new line of draft 1 for customer 7).
    Robot::WindowRef open(int request, long id = 0, const char* kind = "F") {
        // The arguments are captured by value because the form is still running when open()
        // returns. The lambda reaches its last statement when the form closes, so response is
        // valid after OK or Avbryt and a settle, not before.
        r.start([this, request, id, kind] {
            rvint::TableUse use{LINJEKAR};
            // LIN is shared by all users of the table, so values left from an earlier line would
            // otherwise go into the new one.
            LINJEKAR.clearRecord();
            if (id == 0) {
                LIN.ORDRE = 1;
                // A new line has no stored record to take its customer from; the form gets it
                // through this global and sets it back to 0.
                FAKT.OverfKunde = 7;
            } else {
                LIN.LIN_ID = id;
                LINJEKAR.get(LINJEKAR_Fields::KEY_ID);
            }
            // "F" opens the line as an invoice line, "K" as a credit note's line, which changes
            // the amount lock and the resetting of transactions.
            FAKT.FaktType = kind;
            GlobalRequest = request;
            UPDLINJER();
            // The tests expect 1 after OK and 2 after Avbryt.
            response = GlobalResponse;
        });
        // The caption depends on the request, 1 for insert and 2 for change, so a form opened in
        // the wrong mode is reported as a missing window.
        auto w = r.window(request == 1 ? "Legger til en tekstlinje..." : "Endrer en tekstlinje....");
        EXPECT_TRUE(w.ok()) << r.lastError();
        return w;
    }
    // id|customer|item|text|quantity|rate|discount|amount|vat|percent|assignment
    static std::string stored(long id) {
        rvint::TableUse use{LINJEKAR};
        LIN.LIN_ID = id;
        if (LINJEKAR.get(LINJEKAR_Fields::KEY_ID) != 0) return "-";
        // The amount is written with two decimals, the other numbers as short as they go: a line
        // of 100 at 22.5 % reads "100.00" and "22.5". An id without a record has already returned
        // "-".
        return std::to_string(static_cast<long>(LIN.LIN_ID)) + "|" + std::to_string(static_cast<long>(LIN.KUNDE)) + "|" +
               Dec(LIN.VARENR).toString() + "|" + LIN.BESKRIVELSE.clip() + "|" + Dec(LIN.ANTALL).toString() + "|" +
               Dec(LIN.SATS).toString() + "|" + Dec(LIN.RABATT).toString() + "|" + Dec(LIN.BELOP).toFixed(2) + "|" +
               LIN.MVA.clip() + "|" + Dec(LIN.MVAPROS).toString() + "|" + Dec(LIN.OPPDRAG).toString();
    }
    // Finds a button by its tip by counting through the window's buttons until one matches or the
    // next number does not exist. The result is null when no tip matches.
    static rv::ui::Control* buttonWithTip(Robot::WindowRef& w, const std::string& tip) {
        for (int n = 1; n < 30; ++n) {
            rv::ui::Control* b = w.findKind(rv::ui::ControlKind::Button, n);
            if (!b) break;
            if (b->tip() == tip) return b;
        }
        return nullptr;
    }
    // Declared before the robot, so the office is set up first and still stands while the robot is
    // taken down.
    testing::FaktOffice office;
    Robot r;
    std::atomic<int> response{-1};
};

TEST_F(LineForm, ANewLineTakesItsItemAndAssignmentComputesItsAmountAndGetsTheNextId) {
    auto w = open(1);
    EXPECT_EQ(FAKT.OverfKunde, 0) << "taken and cleared";
    w.type("Tekstnr:", "4100");
    EXPECT_EQ(w.shown("Beskrivelse:"), "Konsulenttimer");
    w.type("Antall:", "2");
    w.type("Rabatt :", "10");
    w.focus(w.find("Beløp:"));  // entering the amount on an insert computes it
    // 2 times 1250 is 2500, less 10 % gives 2250.
    EXPECT_EQ(trimmedLineForm(w.shown("Beløp:")), "2.250,00");
    auto* list = w.findKind(rv::ui::ControlKind::DropList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(static_cast<rv::ui::DropList*>(list)->rows().size(), 2u) << "the customer's active assignments";
    // Row 1 is assignment 70 and row 2 is 71, the last field of the stored line.
    w.chooseRow(list, 2);
    w.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(stored(8), "8|7|4100|Konsulenttimer|2|1250|10|2250.00|Ja|25|71");  // one above 7, though 4 is free
}

TEST_F(LineForm, TheVatCodeGivesThePercentAndTheItemsCodeIsBinding) {
    auto w = open(1);
    w.type("Beskrivelse:", "Tekst");
    // Going by way of Nei sets the percent to 0 in between, so the stored 25 shows that the last
    // Ja fetched the firm's rate again.
    w.choose("Ja");
    w.choose("Nei");
    w.choose("Ja");
    w.press("OK");
    r.settle();
    EXPECT_EQ(stored(8), "8|7|0|Tekst|0|0|0|0.00|Ja|25|0");
    // A line stored with the firm's old rate keeps it.
    line(9, "100", "Ja", "22.5");
    w = open(2, 9);
    w.type("Beskrivelse:", "Endret");
    w.press("OK");
    r.settle();
    EXPECT_EQ(stored(9), "9|7|0|Endret|0|0|0|100.00|Ja|22.5|0");
    // A changed item number copies nothing, and OK refuses the item's other VAT code.
    line(10, "100", "Ja", "25", 70, 4100);
    w = open(2, 10);
    w.type("Tekstnr:", "4200");
    EXPECT_EQ(w.shown("Beskrivelse:"), "Linje 10");
    w.press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Denne varen kan ikke ha denne mva.kode ! ");
    EXPECT_EQ(m.caption(), "ADVARSEL");
    m.answer(button::Ok);
    r.settle();
    // The refused OK leaves the form open with its input, and the window is looked up again once
    // the message is answered. Nei is the code of item 4200, and choosing it also takes the
    // percent from 25 to 0.
    w = r.window("Endrer en tekstlinje....");
    w.choose("Nei");
    w.press("OK");
    r.settle();
    EXPECT_EQ(stored(10), "10|7|4200|Linje 10|0|0|0|100.00|Nei|0|70");
}

// The percent shown is the one the line holds: 0 on a line without VAT (its own choice, shown only
// then), the firm's rate once the code is Ja, 0 again with Nei.
TEST_F(LineForm, ThePercentShownIsTheOneStored) {
    line(11, "100", "Nei", "0");
    auto w = open(2, 11);
    auto* percent = w.findKind(rv::ui::ControlKind::Option, 2);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(w.shown(percent), "0");
    EXPECT_TRUE(w.visible("0"));
    w.choose("Ja");
    EXPECT_EQ(w.shown(percent), "25");
    EXPECT_FALSE(w.visible("0"));
    w.choose("Nei");
    EXPECT_EQ(w.shown(percent), "0");
    EXPECT_TRUE(w.visible("0"));
    w.press("OK");
    r.settle();
    EXPECT_EQ(stored(11), "11|7|0|Linje 11|0|0|0|100.00|Nei|0|0");
}

TEST_F(LineForm, AssignmentsAreRequiredOnInvoiceLinesWithAnAmountAndOldOnesAreLocked) {
    GLOP.F.OPPDRAGSBEH = "Skal angis";
    auto w = open(1);
    w.type("Sats:", "100");
    // 1 times 100 gives an amount of 100, computed when the focus enters the amount field; with an
    // amount and no assignment, OK is refused.
    w.type("Antall:", "1");
    w.focus(w.find("Beløp:"));
    w.press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Sak må angis !! ");
    m.answer(button::Ok);
    r.settle();
    w = r.window("Legger til en tekstlinje...");
    // Quantity 1 and rate 100 are still there, so this shows that the requirement goes by the
    // amount the line holds and not by quantity times rate.
    w.type("Beløp:", "0");
    w.press("OK");
    r.settle();
    EXPECT_EQ(response, 1) << "a line of amount 0 needs none";
    // A stored invoice line with an amount and no assignment: only text and VAT may change.
    line(11, "500", "Nei", "0");
    w = open(2, 11);
    auto lock = r.nextMessage();
    ASSERT_TRUE(lock.ok());
    EXPECT_EQ(lock.text(), "Man kan ikke endre beløp på denne, kun tekst og mva håndtering!");
    lock.answer(button::Ok);
    r.settle();
    w = r.window("Endrer en tekstlinje....");
    EXPECT_FALSE(w.enabled("Beløp:"));
    w.type("Beskrivelse:", "Låst");
    w.press("OK");
    r.settle();
    EXPECT_EQ(stored(11), "11|7|0|Låst|0|0|0|500.00|Nei|0|0");
    // The same line of a credit note is not locked.
    w = open(2, 11, "K");
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(w.enabled("Beløp:"));
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
}

TEST_F(LineForm, TheTransactionsButtonHandsTheirTotalBack) {
    // The transaction is 300 but the line's reference to it is 275. The amount handed back must be
    // 275, which shows that the references are summed and not the transactions themselves.
    addRow(TRAKART, [] {
        TRA.ID = 500;
        TRA.TRATIMER = decLineForm("3");
        TRA.TRASATS = decLineForm("100");
        TRA.TRABELOP = decLineForm("300");
    });
    addRow(TRAOPD, [] {
        TRD.ID = 1;
        TRD.REF = 7;
        TRD.TRANSNR = 500;
        TRD.BELOP = decLineForm("275");
    });
    auto w = open(2, 7);
    rv::ui::Control* transactions = buttonWithTip(w, "Endrer time/utleggstranser for linjen");
    ASSERT_NE(transactions, nullptr);
    EXPECT_FALSE(buttonWithTip(w, "Kalkulerer ant * sats * rab på nytt")->enabled());
    w.press(transactions);
    auto t = r.window("Transaksjoner for tekstlinje");
    ASSERT_TRUE(t.ok()) << r.lastError();
    t.close();
    r.settle();
    w = r.window("Endrer en tekstlinje....");
    EXPECT_EQ(trimmedLineForm(w.shown("Beløp:")), "275,00");
    w.press("OK");
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "the references are at the amount already: nothing to recalculate";
    EXPECT_EQ(stored(7), "7|7|0|Linje 7|0|0|0|275.00|Nei|0|0");
    {
        rvint::TableUse use{TRAOPD};
        TRD.ID = 1;
        ASSERT_EQ(TRAOPD.get(TRAOPD_Fields::TRD_IDKey), 0);
        EXPECT_EQ(Dec(TRD.BELOP).toFixed(2), "275.00");
    }
    // A credit note's line: its references cannot be reset, at the second opening neither.
    w = open(2, 7, "K");
    // The window and the button are looked up again in each round, since the transactions window
    // has been opened and closed in between.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        w.press(buttonWithTip(w, "Endrer time/utleggstranser for linjen"));
        t = r.window("Transaksjoner for tekstlinje");
        ASSERT_TRUE(t.ok());
        EXPECT_FALSE(t.enabled("&Nullstill"));
        t.close();
        r.settle();
        w = r.window("Endrer en tekstlinje....");
    }
    w.press("Avbryt");
    r.settle();
    // Cancel on an unchanged line asks nothing.
    w = open(2, 3);
    w.press("Avbryt");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(response, 2);
}

}  // namespace
}  // namespace rvfakt
