// The assignment print-outs run as a user runs them: the dialog, the progress window, the preview
// printed from; their pages read in the page model and as PDFs read back with pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "core/frame/session.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/storage/database.h"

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
        if (!r.window("Genererer rapport").ok()) {
            ADD_FAILURE() << "no progress window: " << r.lastError() << (r.messagePending() ? " (a message) " + r.nextMessage().text() : "");
            return {};
        }
        return printedFromPreview(before);
    }
    // The run's timer ticked to its preview, and printed from there: the pages of the new job.
    std::vector<Page> printedFromPreview(size_t before) {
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
    // Several runs at once: their timers ticked to their previews, each printed from there; the
    // documents of the new jobs.
    std::vector<Document> printedFromPreviews(size_t before, int runs) {
        for (int i = 0; i < 50; ++i) r.advanceClock(1);
        for (int i = 0; i < runs; ++i) {
            auto preview = r.window("Forhåndsvisning");
            if (!preview.ok()) break;
            preview.press("Skriv ut");
            r.settle();
        }
        const auto jobs = printer.jobs();
        std::vector<Document> out;
        for (size_t i = before; i < jobs.size(); ++i) out.push_back(jobs[i].document);
        return out;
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
        for (auto row : {std::pair{1L, "Fjellbakken AS"}, std::pair{2L, "Hovedpart AS"}, std::pair{3L, "Annen AS"}})
            addRow(KUNKART, [&] { const auto& [nr, name] = row; KUN.KUNDENUMMER = nr, KUN.KUNDENAVN = name; });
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

// The choice that the database answers selects what it selected when each record read was tested:
// each status, either end of the range and both, an empty range, the responsible, in number and in
// description order; the closed assignment 250 never.
TEST_F(AssignmentList, EveryChoiceSelectsTheSameAssignments) {
    struct Case {
        const char* status;
        long responsible;
        const char *from, *to;
        bool byDescription;
        V numbers;
    };
    const Case cases[] = {
        {"A", 0, "", "", false, {"100", "150", "200"}},
        {"P", 0, "", "", false, {"90"}},
        {"X", 0, "", "", false, {"90", "100", "150", "200"}},
        {"X", 0, "95", "", false, {"100", "150", "200"}},
        {"X", 0, "", "150", false, {"90", "100", "150"}},
        {"X", 0, "100", "100", false, {"100"}},
        {"A", 0, "150", "250", false, {"150", "200"}},
        {"A", 0, "150", "250", true, {"150", "200"}},
        {"X", 0, "", "199", true, {"150", "90", "100"}},
        {"A", 20, "", "", true, {"150", "200", "100"}},
        {"X", 0, "200", "100", false, {}},
        {"X", 12, "", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + std::to_string(c.responsible) + " " + c.from + "-" + c.to + (c.byDescription ? " by description" : ""));
        GLO.TMP_S2 = c.status;
        GLO.TMP_ID = c.responsible;
        auto w = open(OPP_RAPWIN, "Liste");
        ASSERT_TRUE(w.ok()) << r.lastError();
        if (*c.from) w.type("Fra", c.from);
        if (*c.to) w.type("Til", c.to);
        w.tick("Sorter alfabetisk etter beskrivelse", c.byDescription);
        if (c.numbers.empty()) {
            const size_t jobs = printer.jobs().size();
            w.press("OK");
            r.settle();
            EXPECT_TRUE(r.openWindows().empty());
            EXPECT_EQ(printer.jobs().size(), jobs);
            continue;
        }
        const auto pages = printFrom(w);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(numbers(pages[0]), c.numbers);
    }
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

namespace rvauxiliaries::testing {
namespace {

class TimeReport : public AssignmentReports {
protected:
    // Assignment 700 of customer 1 with time in 2023 periods 10 to 12 and 2024 periods 1 to 3, an
    // expense, an invoiced line, a line of amount 0 and one with an adjustment of -3,00 hours.
    void SetUp() override {
        AssignmentReports::SetUp();
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 1, KUN.KUNDENAVN = "Fjellbakken AS"; });
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 700, OPP.OPPDRKND = 1, OPP.OPPDRAGTXT = "Revisjon 2023", OPP.OPPANSVAR = 20; });
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 701, OPP.OPPDRKND = 1, OPP.OPPANSVAR = 20; });
        addRow(ARTKART, [] { ART.ARTSNR = 5, ART.ARTSBESKRIV = "Kontroll"; });
        ANSKART.table().clearRecord();
        struct T {
            long id, year;
            int period, day, month;
            const char *kind, *hours, *rate, *amount;
            long invoice;
        };
        for (const T& t : {T{1, 2023, 11, 10, 11, "V", "2.00", "750.00", "1500.00", 0}, T{2, 2023, 12, 5, 12, "V", "1.50", "800.00", "1200.00", 55},
                           T{3, 2024, 2, 20, 2, "V", "2.00", "0", "1500.00", 0}, T{4, 2024, 3, 1, 3, "V", "1.00", "100", "100.00", 0},
                           T{5, 2023, 10, 2, 10, "V", "1.00", "100", "100.00", 0}, T{6, 2024, 1, 12, 1, "K", "1.00", "300", "300.00", 0},
                           T{7, 2024, 1, 15, 1, "V", "1.00", "0", "0", 0}})
            addRow(TRAKART, [&] {
                TRA.ID = t.id, TRA.TRAAAR = t.year, TRA.TRAPERIODE = static_cast<int16_t>(t.period), TRA.TRAOPPDRAG = 700;
                TRA.TRADATO = rv::makeDate(t.day, t.month, static_cast<int>(t.year)), TRA.TRAKAT = t.kind, TRA.TRAANSATTNR = 20;
                TRA.TRAARBART = 5, TRA.TRATIMER = *rv::Dec::parse(t.hours), TRA.TRASATS = *rv::Dec::parse(t.rate);
                TRA.TRABELOP = *rv::Dec::parse(t.amount), TRA.TRAFANR = t.invoice, TRA.TRATXT = "Tekst " + std::to_string(t.id);
            });
        addRow(TRANTEXT, [] { TTX.TRAID = 1, TTX.TEKST = "Lang tekst til linje 1"; });
        addRow(Utjevn, [] { UTJ.ID = 1, UTJ.TRAREF = 3, UTJ.ANTALL = *rv::Dec::parse("-3.00"); });
        rvframe::GLO_Valg = "A";
    }
    void TearDown() override {
        rvframe::GLO_Oppdrag = 0;
        rvframe::GLO_Valg.clear();
        AssignmentReports::TearDown();
    }
    Robot::WindowRef dialog(const char* kind = "T", const char* choice = "A") {
        rvframe::GLO_Oppdrag = 700;
        GLO.TMP_S2 = kind;
        rvframe::GLO_Valg = choice;
        auto w = open(RAPTIMEOPPDRAGWIN, "Skriv");
        if (w.ok()) w.type(w.find("Periode:"), "11").type(w.find("År:"), "2023");
        return w;
    }
    // The short texts of the lines printed, in order.
    static V lines(const Page& page) {
        V out;
        for (const std::string& t : page.texts())
            if (t.rfind("Tekst ", 0) == 0) out.push_back(t.substr(6));
        return out;
    }
    Robot::WindowRef& to(Robot::WindowRef& w, const char* period, const char* year) {
        return w.type(w.findKind(ControlKind::Entry, 3), period).type(w.findKind(ControlKind::Entry, 4), year);
    }
};

// 11/2023 to 2/2024: the time lines of those periods, newest first, the long text under its line,
// the totals of what was printed; the hand-over was taken as the dialog opened.
TEST_F(TimeReport, ThePeriodsNewestFirstWithTheirTotals) {
    auto w = dialog();
    ASSERT_TRUE(w.ok()) << r.lastError();
    to(w, "2", "2024");
    rvframe::GLO_Oppdrag = 701;
    GLO.TMP_S2 = "K";
    const auto pages = printFrom(w);
    ASSERT_EQ(pages.size(), 1u);
    const Page& p = pages[0];
    EXPECT_EQ(lines(p), (V{"3", "7", "2", "1"}));
    for (const char* text : {"Timer", "Fra periode 11 / 2023", "Til periode 2 / 2024", "Revisjon 2023", "Fjellbakken AS", "Kontroll",
                             "Lang tekst til linje 1", "Totalt:", "Side"})
        EXPECT_NE(p.findText(text), nullptr) << text;
    EXPECT_EQ(p.findText("Utj."), nullptr);
    const V totals = between(p, "Totalt:", "Side");
    ASSERT_GE(totals.size(), 3u);
    EXPECT_EQ(totals[0].substr(totals[0].find_first_not_of(' ')), "6,50");
    EXPECT_EQ(totals[2].substr(totals[2].find_first_not_of(' ')), "4.200,00");
    const std::string pdf = pdfText(document);
    for (const char* text : {"Timer", "Lang tekst til linje 1", "4.200,00"}) EXPECT_NE(pdf.find(text), std::string::npos) << text;
}

// Not invoiced leaves out the invoiced line and the one of amount 0; the expense report lists only
// the expense; a range with nothing shows nothing; half a period pair is refused.
TEST_F(TimeReport, TheKindAndNotInvoicedFiltersAndTheRefusals) {
    auto w = dialog("T", "F");
    to(w, "2", "2024");
    EXPECT_EQ(lines(printFrom(w).at(0)), (V{"3", "1"}));
    w = dialog("K");
    to(w, "2", "2024");
    const auto expenses = printFrom(w);
    ASSERT_EQ(expenses.size(), 1u);
    EXPECT_EQ(lines(expenses[0]), (V{"6"}));
    EXPECT_NE(expenses[0].findText("Utlegg"), nullptr);

    const size_t jobs = printer.jobs().size();
    w = dialog();
    to(w, "9", "2023");
    w.press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(printer.jobs().size(), jobs);

    w = dialog();
    to(w, "", "2024").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Både periode og år må angis"}}));
    w.press("Avbryt");
}

// The adjusted hours: in their own column 2,00 and -3,00 with the rate on 0 hours (0); without it
// the hours as 0 (blank) and no "Utj."; "Beregn sats" 1500,00 over 2,00 hours is 750,00.
TEST_F(TimeReport, TheAdjustmentModesAndTheComputedRate) {
    auto w = dialog();
    to(w, "2", "2024");
    w.tick("Bruk utjevnet antall", true).tick("Egen kolonne", true).tick("Beregn sats", true);
    auto pages = printFrom(w);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].findText("Utj."), nullptr);
    V line3 = between(pages[0], "Tekst 3", "Tekst 7");
    line3.resize(5);
    EXPECT_EQ(line3, (V{"      2,00", "     -3,00", "", "  1.500,00", ""})) << "the hours, the adjustment, rate 0, the amount, no invoice";
    const V line1 = between(pages[0], "Tekst 1", "Lang tekst til linje 1");
    ASSERT_GE(line1.size(), 3u);
    EXPECT_EQ(line1[2], "    750,00");

    w = dialog();
    to(w, "2", "2024");
    w.tick("Bruk utjevnet antall", true);
    pages = printFrom(w);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].findText("Utj."), nullptr);
    EXPECT_EQ(between(pages[0], "Tekst 3", "Tekst 7").at(0), "");
}

// Two dialogs on two threads keep their own hand-over and settings: the time report with a computed
// rate runs on while the expense dialog opens with its defaults and is set without rates; each
// prints its own.
TEST_F(TimeReport, TwoDialogsOnTwoThreadsKeepTheirOwnSettings) {
    const size_t jobs = printer.jobs().size();
    auto times = dialog();
    ASSERT_TRUE(times.ok()) << r.lastError();
    to(times, "2", "2024").tick("Beregn sats", true).press("OK");
    ASSERT_TRUE(r.window("Genererer rapport").ok()) << r.lastError();
    auto expenses = dialog("K");
    ASSERT_TRUE(expenses.ok()) << r.lastError();
    ASSERT_NE(expenses.get(), times.get());
    to(expenses, "2", "2024").tick("Vis sats", false).press("OK");
    const auto printed = printedFromPreviews(jobs, 2);
    ASSERT_EQ(printed.size(), 2u) << r.lastError();
    std::map<std::string, Page> byTitle;
    for (const Document& d : printed) byTitle[d.title] = d.pages.at(0);
    ASSERT_EQ(byTitle.size(), 2u);
    const Page& t = byTitle.at("Timer");
    EXPECT_EQ(lines(t), (V{"3", "7", "2", "1"}));
    EXPECT_NE(t.findText("Sats"), nullptr);
    const V line1 = between(t, "Tekst 1", "Lang tekst til linje 1");
    ASSERT_GE(line1.size(), 3u);
    EXPECT_EQ(line1[2], "    750,00") << "the rate computed as this dialog was set";
    const Page& e = byTitle.at("Utlegg");
    EXPECT_EQ(lines(e), (V{"6"}));
    EXPECT_EQ(e.findText("Sats"), nullptr) << "no rates, as this dialog was set";
}

}  // namespace
}  // namespace rvauxiliaries::testing

namespace rvauxiliaries::testing {
namespace {

class AssignmentCard : public AssignmentReports {
protected:
    // Assignment 800 of customer 1 with a main party (Kari responsible for it) and another, a
    // counterparty, a linked object, an archive object and two documents; 801 with nothing.
    void SetUp() override {
        AssignmentReports::SetUp();
        GLO.Bekunde = "&Kunde";
        GLO.Bearkiv = "Arkiv";
        for (auto row : {std::pair{1L, "Fjellbakken AS"}, std::pair{2L, "Hovedpart AS"}, std::pair{3L, "Annen part AS"}})
            addRow(KUNKART, [&] { const auto& [nr, name] = row; KUN.KUNDENUMMER = nr, KUN.KUNDENAVN = name, KUN.KUNDESORT = name; });
        for (long nr : {800L, 801L})
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = nr, OPP.OPPDRKND = 1, OPP.OPPDRAGTXT = "Årsoppgjør", OPP.OPPSTATUS = "A", OPP.OPPANSVAR = 20, OPP.OPPSAKBEH = 12;
                OPPDRAG.table().memo(0) = "Kommentar til oppdraget";
            });
        addRow(TILKUNDE, [] { TIL.ID = 1, TIL.OPPDRAGNR = 800, TIL.KUNDENUMMER = 3; });
        addRow(TILKUNDE, [] { TIL.ID = 2, TIL.OPPDRAGNR = 800, TIL.KUNDENUMMER = 2, TIL.HOVED = "1", TIL.ANSVNR = 12; });
        addRow(MOTPART, [] { MOT.NUMMER = 5, MOT.OPPDRAG = 800, MOT.NAVN = "Motstander AS", MOT.ADVOKAT = "Advokat Lie"; });
        addRow(Rolle, [] { ROL.ID = 4, ROL.NAVN = "Revisor"; });
        addRow(Objekt, [] { OBJ.ID = 60, OBJ.NAVN = "Revisjonsfirma AS"; });
        addRow(Objkobl, [] { OBK.ID = 1, OBK.OPP_NR = 800, OBK.OBJ_ID = 60, OBK.ROL_ID = 4; });
        addRow(Arktype, [] { AOY.TYPE = 1, AOY.NAVN = "Perm"; });
        addRow(Arkobj, [] { AOB.ID = 7, AOB.OPPDRAGNR = 800, AOB.NAVN = "Bilagsperm", AOB.TYPE = 1, AOB.LOKASJON = "A1"; });
        for (auto row : {std::tuple{10L, 1, "Eldre brev"}, std::tuple{11L, 20, "Nytt brev"}})
            addRow(DOKFIL, [&] { const auto& [teller, day, text] = row; DOK.TELLER = teller, DOK.OPPDRAG = 800, DOK.DATO = rv::makeDate(day, 2, 2024), DOK.BESKRIVELSE = text; });
    }
    void TearDown() override {
        GLO.Bekunde.clear();
        GLO.Bearkiv.clear();
        AssignmentReports::TearDown();
    }
    // The card of `nr`, the documents question answered; the pages printed from the preview.
    std::vector<Page> card(long nr, int documents) {
        const size_t before = printer.jobs().size();
        GLO.OpenFileName = "TMPHJP220";
        r.start([nr] {
            GLO.TMP_ID = nr;
            OPPDRAGKORT_RAPP();
        });
        auto question = r.nextMessage();
        EXPECT_EQ(question.text(), "  Inkluder dokumenter?");
        EXPECT_EQ(question.caption(), "UTSKRIFT OPPDRAG");
        question.answer(documents);
        if (!r.window("Genererer rapport").ok()) return {};
        workTable = GLO.OpenFileName.clip();
        EXPECT_TRUE(rv::storage::tableExists(workTable));
        return printedFromPreview(before);
    }
    // The group headings and the rows' left headings, in order.
    static V headings(const std::vector<Page>& pages) {
        V out;
        for (const Page& p : pages)
            for (const std::string& t : p.texts())
                for (const char* h : {"Parter", "Motparter", "Andre objekter", "Arkiv", "Dokumenter", "Annet", "Hovedpart", "Part", "Motpart",
                                      "Revisor", "Ingen andre forekomster", "Nytt brev", "Eldre brev"})
                    if (t == h) out.push_back(t);
        return out;
    }
    std::string workTable;
};

// With the documents: the card block, then the groups in their order, the main party first as
// "Hovedpart", the documents newest first; the work table is gone after the run.
TEST_F(AssignmentCard, TheGroupsInTheirOrderAndTheWorkTableGone) {
    const auto pages = card(800, button::Yes);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(headings(pages), (V{"Parter", "Part", "Hovedpart", "Motparter", "Motpart", "Andre objekter", "Revisor", "Arkiv", "Dokumenter",
                                  "Nytt brev", "Eldre brev"}));
    auto onAPage = [&](const char* text) {
        return std::any_of(pages.begin(), pages.end(), [&](const Page& p) { return p.findText(text) != nullptr; });
    };
    for (const char* text : {"Oppdrag 800 Årsoppgjør", "Aktiv", "Kunde (oppdragsgiver)", "1 Fjellbakken AS", "Kommentar til oppdraget", "Partsansvarlig",
                             "Kari Nordmann", "Motparts advokat", "Advokat Lie", "Revisjonsfirma AS", "Bilagsperm", "Perm", "Arkiv:"})
        EXPECT_TRUE(onAPage(text)) << text;
    EXPECT_FALSE(onAPage("Ansvarlig 2:")) << "hidden with the INI's key missing";
    EXPECT_FALSE(rv::storage::tableExists(workTable));
    const std::string pdf = pdfText(document);
    for (const char* text : {"Oppdrag 800", "Hovedpart AS", "Motstander AS", "Nytt brev"}) EXPECT_NE(pdf.find(text), std::string::npos) << text;
}

// "Nei" leaves the documents out; an assignment with nothing else prints "Annet"; "Avbryt" in the
// progress window prints nothing and leaves no work table.
TEST_F(AssignmentCard, NoDocumentsNothingElseAndAvbryt) {
    V without = headings(card(800, button::No));
    EXPECT_EQ(std::count(without.begin(), without.end(), "Dokumenter"), 0);
    EXPECT_EQ(headings(card(801, button::Yes)), (V{"Annet", "Ingen andre forekomster"}));

    const size_t jobs = printer.jobs().size();
    GLO.OpenFileName = "TMPHJP220";
    r.start([] {
        GLO.TMP_ID = 800;
        OPPDRAGKORT_RAPP();
    });
    r.nextMessage().answer(button::Yes);
    auto progress = r.window("Genererer rapport");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    const std::string name = GLO.OpenFileName.clip();
    progress.press("Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(printer.jobs().size(), jobs);
    EXPECT_FALSE(rv::storage::tableExists(name));
}

// Two cards at once on two threads: each gathers into a work table of its own, each prints its own
// assignment, and both tables are gone afterwards.
TEST_F(AssignmentCard, TwoCardsAtOnceOnTwoThreads) {
    const size_t jobs = printer.jobs().size();
    V tables;
    for (long nr : {800L, 801L}) {
        GLO.OpenFileName = "TMPHJP220";
        r.start([nr] {
            GLO.TMP_ID = nr;
            OPPDRAGKORT_RAPP();
        });
        r.nextMessage().answer(button::No);
        ASSERT_TRUE(r.window("Genererer rapport").ok()) << r.lastError();
        tables.push_back(GLO.OpenFileName.clip());
    }
    ASSERT_NE(tables[0], tables[1]);
    for (const std::string& t : tables) EXPECT_TRUE(rv::storage::tableExists(t)) << t;
    const auto printed = printedFromPreviews(jobs, 2);
    ASSERT_EQ(printed.size(), 2u) << r.lastError();
    V titles{printed[0].title, printed[1].title};
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (V{"Oppdrag 800 Årsoppgjør", "Oppdrag 801 Årsoppgjør"}));
    EXPECT_EQ(headings(printed[printed[0].title.find("801") != std::string::npos ? 0 : 1].pages),
              (V{"Annet", "Ingen andre forekomster"}));
    for (const std::string& t : tables) EXPECT_FALSE(rv::storage::tableExists(t)) << t;
}

// A read of the work table failing half-way (at its second row) is told with the table's name; the
// run ends and the work table is gone afterwards.
TEST_F(AssignmentCard, AReadErrorIsToldAndTheWorkTableIsGone) {
    GLO.OpenFileName = "TMPHJP220";
    r.start([] {
        GLO.TMP_ID = 800;
        OPPDRAGKORT_RAPP();
    });
    r.nextMessage().answer(button::No);
    ASSERT_TRUE(r.window("Genererer rapport").ok()) << r.lastError();
    const std::string name = GLO.OpenFileName.clip();
    ASSERT_TRUE(rv::storage::tableExists(name));
    rv::setFault("assignmentcard.read", rv::FaultAction::Fail, 2);

    r.advanceClock(1);
    const auto told = answer(r, {button::Ok});
    rv::clearFaults();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, "Record Retrieval Error");
    EXPECT_NE(told[0].text.find("attempting to access a record from the HJPOpp2 file"), std::string::npos) << told[0].text;
    // The run ends as at the end of the rows: what was read before the error is in the preview.
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    EXPECT_TRUE(rv::storage::tableExists(name)) << "kept while the run's preview is open";
    preview.press("Lukk");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_FALSE(rv::storage::tableExists(name)) << "dropped although it could not be read";
}

// An assignment closed to the user is told before anything is gathered.
TEST_F(AssignmentCard, AClosedAssignmentIsNotPrinted) {
    addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 802, OPP.OPPDRKND = 1, OPP.OPPANSVAR = 12; });
    addRow(OpdUser, [] { OPD.ID = 1, OPD.OPPDRAG = 802, OPD.PERSON = 12; });
    r.start([] {
        GLO.TMP_ID = 802;
        OPPDRAGKORT_RAPP();
    });
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK", " Tilgang til Oppdrag er begrenset"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvauxiliaries::testing
