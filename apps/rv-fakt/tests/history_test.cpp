// An invoice printed and posted through the invoice run, then opened in the assignment's invoice
// history ("Vis fakturaer"): its "Totalt:" is the total the invoice was printed with, with and
// without the firm's rounding to whole kroner.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "invoicing/posting/posting.h"
#include "invoicing/print/print_run.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/start/values.h"
#include "invoicing/tests/fakt_office.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/report/qt_app.h"

namespace {

using namespace rvdb;
using namespace rvfakt::testing;
using rv::Dec;
using rvfakt::FAKT;
using rvframe::testing::addRow;

// The parse result is dereferenced unchecked, so the text must be a valid number; the callers here
// pass literals with a decimal point.
Dec dec(const char* s) { return *Dec::parse(s); }

// Strips blanks only, at both ends. A string of nothing but blanks comes back empty: the erase
// clears it, and npos + 1 wraps to 0 for the length.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

class PostedHistory : public ::testing::Test {
protected:
    // office_ is a member, so it is built before this body runs and the rows added here land in
    // its tables. The person number 12 must agree throughout: work tables, FAKT, the person row,
    // LogAns and the assignment's OPPANSVAR.
    PostedHistory() {
        EXPECT_TRUE(rv::report::ensureQtApplication());
        rvfakt::nameWorkTables("12");
        FAKT.FaktPersonNr = "12";
        FAKT.FaktPersonTxt = "12";
        addPerson(12, "Kari Revisor", "KARI", "A", "1", "Partner");
        GLO.LogAns = 12;
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 60, OPP.OPPDRKND = 7, OPP.OPPANSVAR = 12, OPP.OPPDRAGTXT = "Regnskap"; });
        lastNumbers(1000, 40);
    }
    // The firm record on disk and in memory: the VAT rate, the rounding account, the form type.
    static void firm(long roundingAccount) {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.MVAPROSENT = 25;
        // The account doubles as the switch for rounding in this test: with 0 the total keeps its
        // øre, with 7750 it goes to whole kroner.
        OPL.KONTOAVR = static_cast<int32_t>(roundingAccount);
        OPL.BLANKETTTYPE = "Uten fortrykk";
        ASSERT_EQ(Opplysn.put(), 0);
        // Copied after the put, so the record in memory carries the same values as the one on
        // disk.
        GLOP.F = OPL;
    }
    // A draft of customer 7 on assignment 60: lines with VAT of 25 % and one without.
    static void draft(long number) {
        draftHead(number, 7, "Fjellbakken AS", rv::makeDate(1, 3, 2024), rv::makeDate(15, 3, 2024));
        struct L {
            const char *amount, *vat;
        };
        // Draft 1 gets the line ids 10 to 13. Ten ids per draft number keep the four lines of
        // neighbouring drafts apart.
        int32_t id = static_cast<int32_t>(number * 10);
        for (const L& l : {L{"100.01", "Ja"}, L{"200.03", "Ja"}, L{"0.00", "Ja"}, L{"50.20", "Nei"}})
            addRow(LINJEKAR, [&] {
                LIN.LIN_ID = id++;
                LIN.ORDRE = static_cast<int32_t>(number);
                LIN.KUNDE = 7;
                LIN.BESKRIVELSE = "Linje";
                LIN.ANTALL = dec("1.00");
                LIN.SATS = dec(l.amount);
                LIN.BELOP = dec(l.amount);
                LIN.MVA = l.vat;
                LIN.MVAPROS = std::string(l.vat) == "Ja" ? dec("25.00") : dec("0.00");
                LIN.OPPDRAG = Dec(60);
                LIN.LINTYPE = "V";
            });
    }

    FaktOffice office_;
};

TEST_F(PostedHistory, TotaltIsThePrintedTotal) {
    // 100.01 + 200.03 at 25 % and 50.20 without: 375.05 + 50.20 = 425.25; rounded 425.00.
    for (long rounding : {0L, 7750L}) {
        SCOPED_TRACE(rounding);
        firm(rounding);
        // Both passes use draft number 1 and line ids 10 to 13, so the second relies on the first
        // pass having posted its draft; the check for exactly one printed draft depends on that
        // too.
        draft(1);
        const rvfakt::print::PrintResult printed = rvfakt::print::layOutInvoices({});
        ASSERT_EQ(printed.drafts.size(), 1u) << printed.error;
        rvfakt::posting::PostRun run;
        run.period = "3";
        run.year = "2024";
        // The posting is given the very drafts the print run returned, which ties the posted total
        // to the printed one.
        run.printed = printed.drafts;
        run.checkPrinted = true;
        const rvfakt::posting::PostResult posted = rvfakt::posting::postInvoices(run);
        ASSERT_TRUE(posted.posted) << posted.failure;
        EXPECT_EQ(printed.drafts[0].total, rounding ? dec("425.00") : dec("425.25"));

        rv::ui::Robot r;
        r.start([] {
            GLO.TMP_ID_1 = 60;
            rvauxiliaries::TBL_HIS_OVERSIKT();
        });
        auto w = r.window("Vis fakturaer");
        ASSERT_TRUE(w.ok()) << r.lastError();
        // The number of cells in the first column is the number of rows, and so the number of the
        // last row.
        const int invoices = static_cast<int>(w.cells(w.findKind(rv::ui::ControlKind::List, 1), 0).size());
        w.chooseRow(w.findKind(rv::ui::ControlKind::List, 1), invoices);  // the one just posted
        EXPECT_EQ(w.selectedCell(w.findKind(rv::ui::ControlKind::List, 1)), std::to_string(posted.lastInvoice));
        // The picture pads to its width, hence the trimming of both sides before they are
        // compared.
        EXPECT_EQ(trimmed(w.shown("Totalt:")), trimmed(rv::format(printed.drafts[0].total, "@n-15`2B")));
        // The net sum, 100.01 + 200.03 + 0.00 + 50.20 = 350.24, comes before VAT and rounding and
        // is therefore the same in both passes.
        EXPECT_EQ(trimmed(w.shown("Sum:")), "350,24");
        w.close();
        r.settle();
    }
}

}  // namespace
