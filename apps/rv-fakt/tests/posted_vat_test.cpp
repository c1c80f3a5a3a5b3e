// One posted line, every reader of it: an invoice line of 100.00 stored with the code "JA" of older
// postings, the firm at 25 %. The invoice copy, the invoice journal, the Standard transfer and a
// journal format's customer posting, the factoring file, the assignment's invoice history and its
// economy window all take the line at 25 % (125.00 with VAT), none at a fixed 24 %.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/tests/reports_office.h"
#include "invoicing/tests/factoring_run.h"
#include "invoicing/tests/transfer_office.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/report/qt_app.h"

namespace {

using namespace rvdb;
using namespace rvfakt::testing;
using rv::ui::ControlKind;
using Lines = std::vector<std::string>;

std::string trimmedPostedVat(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The first of `lines` that holds `text`, or "".
std::string lineWith(const Lines& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return l;
    return {};
}

class PostedVat : public Transfer {
protected:
    PostedVat() {
        EXPECT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer);
        GLOP.F.MVAPROSENT = 25;
        GLO.LogAns = 12;
        rvfakt::FAKT.FIRMA = "Testkontoret AS";
        rvfakt::REPORT = {};
        rvfakt::setOpeningValues(rvfakt::REPORT);
        customers({{7, "Fjellbakken AS", "Vanlig", 0}});
        assignments({{60, 7, "Regnskap", 0, 12, 0, 0, 0}});
        history({{7, 1, 7, 60, 10, "100.00", "JA", 3000, "Nei"}});
    }
    ~PostedVat() override { rv::report::setPrintService(nullptr); }

    // A report of the invoicing program through its preview to the printer: the pages' lines.
    Lines printed(void (*report)()) {
        rv::ui::Robot r;
        r.start(report);
        EXPECT_TRUE(toPreview(r)) << "no preview";
        const auto jobs = printer.jobs();
        return jobs.empty() ? Lines{} : rv::report::testing::pageRows(jobs.back().document);
    }
    // What a transfer in `format` adds to the target file (the line sent again where it was sent).
    std::string transferred(const char* format) {
        system = format;
        const std::string before = readFile(target());
        start([](const std::string&) { return rv::ui::button::Yes; });
        return readFile(target()).substr(before.size());
    }
    // The factoring file of journal 7 for DNB Factoring.
    std::string factoringFile() {
        addRow(Factor, [] {
            FAC.ID = 2, FAC.NAVN = "DNB Factoring", FAC.KLINR = 37, FAC.BUNTNR = 4, FAC.VISES = 1;
        });
        rvfakt::FACTORING = {};
        rvfakt::FACTORING.fromJournal = rvfakt::FACTORING.toJournal = 7;
        rvfakt::FACTORING.company = 2;
        rvfakt::FACTORING.fileName = fs::absolute("ut/fact.txt").string();
        runExport();
        return readFile(rvfakt::FACTORING.fileName);
    }

    // A window of the main program on assignment 60 (handed over in both of its globals).
    static rv::ui::Robot::WindowRef opened(rv::ui::Robot& r, void (*window)(), const std::string& title) {
        r.start([window] {
            GLO.TMP_ID = 60;
            GLO.TMP_ID_1 = 60;
            window();
        });
        return r.window(title);
    }

    rv::report::RecordingPrintService printer;
};

TEST_F(PostedVat, EveryReaderTakesAJaLineAtTheFirmsRate) {
    // The invoice copy: its line's rate and its summary.
    rvfakt::REPORT.FraFakt = rvfakt::REPORT.TilFakt = 1;
    const Lines copy = printed(rvfakt::RAPFAKTKOPI);
    EXPECT_NE(lineWith(copy, "25,00"), "") << ::testing::PrintToString(copy);
    EXPECT_NE(lineWith(copy, "0.00 | 100.00 | 25.00 | 125.00"), "") << ::testing::PrintToString(copy);

    // The invoice journal: the VAT-liable amount with VAT and the invoice's total.
    rvfakt::JOURNALS.FraNr = rvfakt::JOURNALS.TilNr = "7";
    const Lines journal = printed(rvfakt::FAKTJOURNAL_RAPP);
    EXPECT_NE(lineWith(journal, "Fjellbakken AS | 125,00 | 0,00 | 0,00 | 125,00"), "") << ::testing::PrintToString(journal);

    // The transfer: Standard's invoice line carries "Ja" and the whole percent; VismaGlobal's
    // customer posting is the total with VAT.
    const std::string standard = transferred("Standard");
    EXPECT_NE(standard.find("100.00  3000Ja "), std::string::npos) << standard;
    EXPECT_NE(standard.find(" 3202425.00"), std::string::npos) << standard;
    const std::string visma = transferred("VismaGlobal");
    EXPECT_NE(visma.find(",00000000125.00,"), std::string::npos) << visma;

    // The factoring file: the invoice's record of 125.00 in øre.
    const std::string factoring = factoringFile();
    const size_t record = factoring.find("N55");
    ASSERT_NE(record, std::string::npos) << factoring;
    EXPECT_EQ(factoring.substr(record + 42, 11), "00000012500") << factoring;
    EXPECT_EQ(rvfakt::FACTORING.invoiceSum, dec("125.00"));

    // The assignment's invoice history: the invoice's VAT and total.
    {
        rv::ui::Robot r;
        auto w = opened(r, rvauxiliaries::TBL_HIS_OVERSIKT, "Vis fakturaer");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.chooseRow(w.findKind(ControlKind::List, 1), 1);
        EXPECT_EQ(trimmedPostedVat(w.shown("Mva:")), "25,00");
        EXPECT_EQ(trimmedPostedVat(w.shown("Totalt:")), "125,00");
        w.close();
        r.settle();
    }

    // The assignment's economy: the invoiced claim with VAT.
    {
        rv::ui::Robot r;
        auto w = opened(r, rvauxiliaries::TBL_OKO_OPPDRAG, "Økonomitransaksjoner");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 1), 1), std::vector<std::string>{"125,00"});
        w.close();
        r.settle();
    }
}

}  // namespace
