// The assignment print-outs run as a user runs them: the dialog, the progress window, the preview
// printed from; their pages read in the page model and as PDFs read back with pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "core/frame/session.h"
#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"

namespace rvauxiliaries::testing {
namespace {

namespace fs = std::filesystem;
using rv::report::Document;
using rv::report::Page;

class AssignmentReports : public AuxiliariesTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer);
        rvframe::DAGENSDATO = rv::makeDate(4, 3, 2024);
        GLO.Beoppdrag = "&Oppdrag";
    }
    void TearDown() override {
        rv::report::setPrintService(nullptr);
        GLO.Beoppdrag.clear();
    }

    // Runs the dialog's OK through the progress window to the preview and prints from there; the
    // pages printed, or none when no preview came.
    std::vector<Page> printFrom(Robot::WindowRef& dialog) {
        const size_t before = printer.jobs().size();
        dialog.press("OK");
        if (!r.window("Genererer rapport").ok()) return {};
        for (int i = 0; i < 50; ++i) r.advanceClock(1);
        auto preview = r.window("Forhåndsvisning");
        if (!preview.ok()) return {};
        preview.press("Skriv ut");
        r.settle();
        const auto jobs = printer.jobs();
        if (jobs.size() != before + 1) return {};
        document = jobs.back().document;
        return document.pages;
    }
    std::string pdfText(const Document& doc) {
        const std::string pdf = rv::joinPath(rv::workingFolder(), "report.pdf");
        EXPECT_TRUE(rv::report::writePdf(doc, pdf));
        std::string out;
        if (FILE* p = popen(("pdftotext -layout -enc UTF-8 '" + pdf + "' -").c_str(), "r")) {
            char buf[4096];
            for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            EXPECT_EQ(pclose(p), 0);
        }
        return out;
    }
    // The texts of the page between two texts (the first of each).
    static V between(const Page& page, const std::string& from, const std::string& to) {
        const V all = page.texts();
        V out;
        bool in = false;
        for (const std::string& t : all) {
            if (t == to && in) break;
            if (in) out.push_back(t);
            if (t == from) in = true;
        }
        return out;
    }

    rv::report::RecordingPrintService printer;
    Document document;
};

class AssignmentList : public AssignmentReports {
protected:
    // Assignments 90 (passive), 100, 150 (no group, right after one with), 200 ("Alfa", as 150),
    // 250 (closed to the user) of customer 1 with main groups; 100 has a main party, 150 further
    // customers but none the main one.
    void SetUp() override {
        AssignmentReports::SetUp();
        for (auto [nr, name] : {std::pair{1L, "Fjellbakken AS"}, std::pair{2L, "Hovedpart AS"}, std::pair{3L, "Annen AS"}})
            addRow(KUNKART, [&] { KUN.KUNDENUMMER = nr, KUN.KUNDENAVN = name; });
        addRow(OPDHGRP, [] { HGR.HGRPNR = 1, HGR.HGRPTEKST = "Revisjon"; });
        addRow(OPDUGRP, [] { UGR.HGRPNR = 1, UGR.UGRPNR = 2, UGR.UGRPTEKST = "Aksjeselskap"; });
        struct A {
            long nr;
            const char *text, *status;
            long group, sub, responsible;
        };
        for (const A& a : {A{90, "Gammel", "P", 0, 0, 20}, A{100, "Årsoppgjør", "A", 1, 2, 20}, A{150, "Alfa", "A", 0, 0, 20},
                           A{200, "Alfa", "A", 1, 0, 20}, A{250, "Hemmelig", "A", 0, 0, 12}})
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = a.nr, OPP.OPPDRAGTXT = a.text, OPP.OPPSTATUS = a.status, OPP.OPPDRKND = 1;
                OPP.OPPHGRPNR = a.group, OPP.OPPUGRPNR = a.sub, OPP.OPPANSVAR = a.responsible, OPP.REGDATO = rv::makeDate(1, 2, 2024);
                OPPDRAG.table().memo(0) = "Merknad " + std::to_string(a.nr);
            });
        addRow(TILKUNDE, [] { TIL.ID = 1, TIL.OPPDRAGNR = 100, TIL.KUNDENUMMER = 3; });
        addRow(TILKUNDE, [] { TIL.ID = 2, TIL.OPPDRAGNR = 100, TIL.KUNDENUMMER = 2, TIL.HOVED = "1"; });
        addRow(TILKUNDE, [] { TIL.ID = 3, TIL.OPPDRAGNR = 150, TIL.KUNDENUMMER = 3; });
        addRow(OpdUser, [] { OPD.ID = 1, OPD.OPPDRAG = 250, OPD.PERSON = 12; });
    }
    Robot::WindowRef dialog(const char* status = "A") {
        GLO.TMP_S2 = status;
        GLO.TMP_ID = 0;
        return open(OPP_RAPWIN, "Liste");
    }
    // The numbers of the blocks printed, in order.
    static V numbers(const Page& page) {
        V out;
        for (const auto& item : page.items)
            if (item.kind == rv::report::Item::Kind::Text && item.rect.x == 490 && !item.text.empty() &&
                item.text.find_first_not_of("0123456789 ") == std::string::npos)
                out.push_back(item.text.substr(item.text.find_first_not_of(' ')));
        return out;
    }
};

// From 100 up, by description with groups and comments: the header's texts, one block per
// assignment open to the user in description then number order, the main party, blank groups
// after a grouped one, and the count of the blocks; the same read back from the PDF.
TEST_F(AssignmentList, TheBlocksTheirOrderAndTheCount) {
    auto w = dialog();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Fra", "100").tick("Sorter alfabetisk etter beskrivelse", true).tick("Vis grupper", true).tick("Vis Kommentarer", true);
    const auto pages = printFrom(w);
    ASSERT_EQ(pages.size(), 1u);
    const Page& p = pages[0];
    EXPECT_EQ(numbers(p), (V{"150", "200", "100"})) << "Alfa 150, Alfa 200, then Å; 90 passive, 250 closed";
    for (const char* text : {"Liste/journal Oppdrag", "Oppdrag:", "Fra 100", "Aktive", "Alle", "Kunde (oppdragsgiver)", "Hovedgruppe",
                             "Undergruppe", "Hovedpart AS", "Revisjon", "Aksjeselskap", "Merknad 100", "Antall:", "04.03.2024"})
        EXPECT_NE(p.findText(text), nullptr) << text;
    const V block150 = between(p, "150", "Merknad 150");
    EXPECT_EQ(std::count(block150.begin(), block150.end(), "Revisjon"), 0) << "no group of its own";
    EXPECT_EQ(std::count(block150.begin(), block150.end(), "Annen AS"), 0) << "no main party";
    const V tail = between(p, "Antall:", "");
    ASSERT_FALSE(tail.empty());
    EXPECT_EQ(tail[0].substr(tail[0].find_first_not_of(' ')), "3");
    const std::string pdf = pdfText(document);
    for (const char* text : {"Liste/journal Oppdrag", "Hovedpart AS", "Merknad 200", "Antall:"}) EXPECT_NE(pdf.find(text), std::string::npos) << text;
}

// Up to 200 by number without options: "Til 200" in the header, no group headings, no comments;
// a range that matches nothing shows no preview.
TEST_F(AssignmentList, WithoutOptionsAndAnEmptySelection) {
    auto w = dialog("X");
    w.type("Til", "200");
    const auto pages = printFrom(w);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(numbers(pages[0]), (V{"90", "100", "150", "200"}));
    EXPECT_NE(pages[0].findText("Til 200"), nullptr);
    EXPECT_EQ(pages[0].findText("Hovedgruppe"), nullptr);
    EXPECT_EQ(pages[0].findText("Revisjon"), nullptr);
    EXPECT_EQ(pages[0].findText("Merknad 100"), nullptr);
    EXPECT_NE(pages[0].findText("Hovedpart AS"), nullptr);

    const size_t jobs = printer.jobs().size();
    w = dialog();
    w.type("Fra", "300").press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(printer.jobs().size(), jobs);
}

}  // namespace
}  // namespace rvauxiliaries::testing
