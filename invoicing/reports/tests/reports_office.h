#pragma once
// What the tests of the report set share: RV-FAKT's test office with the firm's words, the rows
// the reports read (customers, assignments, transactions, posted invoice lines, adjustments), and
// the printed pages read back: each page's texts as lines (one height, left to right) and the
// document as a PDF through pdftotext.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "invoicing/reports/selection.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/report/tests/page_rows.h"
#include "runtime/report/tests/pdf_text.h"

namespace rvfakt::testing {

using rvframe::testing::addRow;

inline rv::Dec dec(const char* text) { return *rv::Dec::parse(text); }

inline void customer(long number, const std::string& name, long responsible = 12, const std::string& memo = "") {
    addRow(KUNKART, [&] {
        KUN.KUNDENUMMER = number;
        KUN.KUNDENAVN = name;
        KUN.KUNANSVAR = responsible;
        KUN.KUNKOMM = memo;
    });
}

inline void assignment(long number, long customer, const std::string& text, long responsible = 12, const char* status = "A") {
    addRow(OPPDRAG, [&] {
        OPP.OPPDRAGNR = rv::Dec(number);
        OPP.OPPDRKND = customer;
        OPP.OPPDRAGTXT = text;
        OPP.OPPANSVAR = responsible;
        OPP.OPPSTATUS = status;
    });
}

// A time ("V") or expense ("K") transaction of an assignment in a year and period.
inline void transaction(long id, long assignment, int year, int period, const char* kind, const char* hours, const char* amount,
                        long invoice = 0) {
    addRow(TRAKART, [&] {
        TRA.ID = rv::Dec(id);
        TRA.TRAOPPDRAG = rv::Dec(assignment);
        TRA.TRAAAR = year;
        TRA.TRAPERIODE = static_cast<int16_t>(period);
        TRA.TRAKAT = kind;
        TRA.TRATIMER = dec(hours);
        TRA.TRABELOP = dec(amount);
        TRA.TRAFANR = static_cast<int32_t>(invoice);
        TRA.TRAANSATTNR = 12;
    });
}

struct HistoryLine {
    long id, assignment, invoice;
    const char* year;    // HIS:REGNSKAR
    const char* period;  // HIS:REGNPER
    const char* amount;
    const char* type = "";
    long journal = 1, account = 3000;
    const char* transferred = "Nei";
};

inline void history(const HistoryLine& h) {
    addRow(HistFakt, [&] {
        HIS.ID = rv::Dec(h.id);
        HIS.OPPDRAG = rv::Dec(h.assignment);
        HIS.FAKTURANR = static_cast<int32_t>(h.invoice);
        HIS.REGNSKAR = h.year;
        HIS.REGNPER = h.period;
        HIS.BELOP = dec(h.amount);
        HIS.TYPE = h.type;
        HIS.JOURNALNR = static_cast<int32_t>(h.journal);
        HIS.KONTO = static_cast<int32_t>(h.account);
        HIS.OVERFREGN = h.transferred;
    });
}

inline void adjustment(long id, long assignment, int year, const char* amount) {
    addRow(Justkart, [&] {
        JUS.ID = rv::Dec(id);
        JUS.OPPDRAG = rv::Dec(assignment);
        JUS.AAR = year;
        JUS.JUST = dec(amount);
    });
}

// RV-FAKT's test office with the firm's words for customer and assignment and the report heading.
class ReportsOffice : public FaktOffice {
public:
    ReportsOffice() {
        EXPECT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer);
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Sak";
        FAKT.FIRMA = "Testkontoret AS";
        REPORT = {};
        setOpeningValues(REPORT);
    }
    ~ReportsOffice() { rv::report::setPrintService(nullptr); }

    // The job printed last from a preview (none: an empty document).
    const rv::report::Document& printed() const {
        static const rv::report::Document none;
        jobs_ = printer.jobs();
        return jobs_.empty() ? none : jobs_.back().document;
    }
    // Each page's texts as lines: the non-blank texts of one height, left to right, trimmed, joined
    // by " | ".
    static std::vector<std::string> lines(const rv::report::Document& doc) { return rv::report::testing::pageRows(doc); }
    // The document as a PDF, as `pdftotext -layout` reads it.
    std::string pdfText(const rv::report::Document& doc) const {
        const std::string pdf = path("report.pdf");
        EXPECT_TRUE(rv::report::writePdf(doc, pdf));
        return rv::report::testing::output("pdftotext -layout -enc UTF-8 '" + pdf + "' -");
    }

    rv::report::RecordingPrintService printer;

private:
    mutable std::vector<rv::report::RecordingPrintService::Job> jobs_;
};

// A report run on the robot: its progress window through every tick to the preview, printed there
// ("Skriv ut") or closed ("Lukk"); false when no preview came.
inline bool toPreview(rv::ui::Robot& r, bool print = true) {
    if (!r.window("Genererer rapport", std::chrono::milliseconds(2000)).ok()) return false;
    r.advanceClock(100000);
    auto preview = r.window("Forhåndsvisning", std::chrono::milliseconds(2000));
    if (!preview.ok()) return false;
    preview.press(print ? "Skriv ut" : "Lukk");
    r.settle();
    return true;
}

}  // namespace rvfakt::testing
