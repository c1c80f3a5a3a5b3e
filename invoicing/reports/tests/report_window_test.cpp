// The report window "Rapporter" driven as a user drives it: the values it opens with (before and
// after a posting run of the firm's and of an employee's series), the tab the wizard opens on, the
// "..." lookups and their cursor moves and warning, a typed customer that does not exist, the
// enabling rules, what "&Skriv" starts on which thread, and a report that keeps the values it
// started with while the window changes and after it has closed.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "invoicing/posting/posting.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/selection.h"
#include "invoicing/reports/tests/reports_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/threads.h"

namespace rvfakt::testing {
namespace {

using rv::ui::Control;
using rv::ui::ControlKind;
using Window = rv::ui::Robot::WindowRef;

// A procedure run by name: its name, the thread it ran on and the selection it was handed.
struct Ran {
    std::string name;
    int thread;
    long fromCustomer;
};

class ReportWindow : public ::testing::Test {
protected:
    static constexpr const char* kReports[] = {"RAPBEHOPPDRAG", "RAPBEHKLIENT", "RAPBEHANTALL", "RAPFORESPFAKT", "RAPFAKTKOPI",
                                               "DANN_HJP1",     "RAPSPES",      "RAPSPESTEKST", "RAPSPESOPPDRAG", "DANN_TMP_HIS",
                                               "DANN_TMP_TRA2", "RAPTIMEOVERSIKT", "RAPJOURNALOVERF"};

    void SetUp() override {
        for (const char* name : kReports)
            rv::registerProcedure(name, [this, name] {
                const ReportSelection s = takeSelection();
                std::lock_guard lk(m);
                ran.push_back({name, rv::ui::thisThread(), static_cast<long>(s.FraKunde.value().toInt())});
            });
        // The selection lists answer with the number the test gives (0: cancelled), noting what
        // the window preset.
        for (const char* list : {"KUNVALG", "ANSVALG", "OPDVALG"})
            rv::registerProcedure(list, [this, list] {
                const std::string name = list;
                const long preset = name == "KUNVALG" ? static_cast<long>(KUN.KUNDENUMMER)
                                    : name == "ANSVALG" ? static_cast<long>(ANS.ANSATTNR)
                                                        : static_cast<long>(OPP.OPPDRAGNR.value().toInt());
                lists.push_back(name + " " + std::to_string(preset));
                GlobalResponse = answer ? 1 : 2;
                if (!answer) return;
                if (name == "KUNVALG") KUN.KUNDENUMMER = answer;
                else if (name == "ANSVALG") ANS.ANSATTNR = answer;
                else OPP.OPPDRAGNR = rv::Dec(answer);
            });
        customer(1010, "Fjellbakken AS");
        customer(1020, "Nordlys Regnskap");
    }
    void TearDown() override {
        // Every window a test left open is closed, so that the next test's robot meets none.
        for (int i = 0; i < 10 && !r.openWindows().empty(); ++i) {
            Window w = r.window(r.openWindows().back(), std::chrono::milliseconds(500));
            if (r.messagePending()) r.nextMessage().answer(rv::ui::button::Ok);
            else if (w.ok()) w.close();
            r.settle();
        }
        for (const char* name : kReports) rv::unregisterProcedure(name);
        for (const char* list : {"KUNVALG", "ANSVALG", "OPDVALG"}) rv::unregisterProcedure(list);
    }

    Window open() {
        windowThread = r.start(FAKTRAPWIN);
        Window w = r.window("Rapporter");
        EXPECT_TRUE(w.ok());
        return w;
    }
    // The "..." buttons in their order: customers, assignments, the customer's and the
    // assignment's responsible person (from, to each) on the first tab, the customers on the second.
    static Control* lookup(const Window& w, int n) { return w.findKind(ControlKind::Button, n + 1); }
    static Control* focused(const Window& w) {
        rv::RuntimeLock::Hold lock;
        return w.get()->focus();
    }
    static std::string tabShown(const Window& w) {
        rv::RuntimeLock::Hold lock;
        auto* sheet = static_cast<rv::ui::Sheet*>(w.findKind(ControlKind::Sheet));
        return rv::ui::withoutHotKey(sheet->tabs()[static_cast<size_t>(sheet->selected() - 1)]->text());
    }
    static std::string textOf(Control* c) {
        rv::RuntimeLock::Hold lock;
        return c ? c->text() : "<none>";
    }
    std::vector<Ran> ranNow() {
        r.settle();
        std::lock_guard lk(m);
        return ran;
    }
    // The entry bound to `variable` on the tab with that caption.
    template <class T>
    static Control* onTab(const Window& w, const std::string& tab, const T& variable) {
        rv::RuntimeLock::Hold lock;
        for (Control* c : w.get()->allControls()) {
            if (c->binding().address != &variable) continue;
            for (Control* p = c->parent(); p; p = p->parent())
                if (p->kind() == ControlKind::Tab && rv::ui::withoutHotKey(p->text()) == tab) return c;
        }
        return nullptr;
    }

    ReportsOffice o;
    rv::ui::Robot r;
    int windowThread = 0;
    long answer = 0;
    std::vector<std::string> lists;
    std::mutex m;
    std::vector<Ran> ran;
};

TEST_F(ReportWindow, OpensWithTheTermsTheRangesWideOpenAndTheKeptValues) {
    REPORT.TestAktiv = "P";
    REPORT.NIVA = "K";
    REPORT.TilKunde = rv::Dec(5);
    Window w = open();
    EXPECT_EQ(tabShown(w), "Beholdningsliste Sak");
    EXPECT_EQ(w.shown(REPORT.FraKunde), "     1");
    EXPECT_EQ(w.shown(REPORT.TilKunde), "999999");
    EXPECT_EQ(w.shown(REPORT.TilOppdrag), "9999999999");
    EXPECT_EQ(REPORT.NIVA.clip(), "S");
    EXPECT_EQ(REPORT.TestAktiv.clip(), "P");  // kept
    EXPECT_EQ(REPORT.Aar.value(), rv::Dec(rv::yearOf(rv::today())));
    EXPECT_EQ(REPORT.TILHISDATO, rv::makeDate(31, 12, rv::yearOf(rv::today())));
    EXPECT_EQ(REPORT.FraFakt, 1);
    EXPECT_EQ(REPORT.TilFakt, 999999);
    for (const char* caption : {"Klient", "Sak", "Klientansvarlig", "Saksansvarlig", " Spesifikasjon pr. Sak"})
        EXPECT_NE(w.find(caption), nullptr) << caption;
    EXPECT_EQ(textOf(lookup(w, 1)), "...");
    rv::RuntimeLock::Hold lock;
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(lookup(w, n)->tip(), "Oppslag");
    EXPECT_EQ(w.findKind(ControlKind::Button)->tip(), "Starter utskrift");
}

// The invoice range the window offers: a posting run of the firm's series gives its first and last
// number; one of an employee's own series leaves it as it was.
TEST_F(ReportWindow, TheInvoiceRangeIsTheLastPostingRunOfTheFirmsSeries) {
    nameWorkTables("12");
    FAKT.FaktPersonNr = "12";
    FAKT.FaktPersonTxt = "12";
    addPerson(12, "Kari Revisor", "KARI");
    // Three drafts posted in the series: the firm's continues from 1000, the employee's from 500
    // (then 510 ...), each run with a journal number of its own.
    auto postOneDraft = [](long draft, const char* series) {
        {
            rvint::TableUse use{Opplysn, ANSKART};
            OPL.NR = "1";
            ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
            OPL.SISTEFAKTNR = 1000;
            OPL.SISTEJOURNALNR = static_cast<int32_t>(40 + draft);
            OPL.ANSATTSERIE = series;
            ASSERT_EQ(Opplysn.put(), 0);
            ANS.ANSATTNR = 12;
            ASSERT_EQ(ANSKART.get(ANSKART_Fields::ANSATT_KEY), 0);
            ANS.ANSFNR = static_cast<int32_t>(500 + 10 * draft);
            ANS.ANSJNR = static_cast<int32_t>(20 + draft);
            ASSERT_EQ(ANSKART.put(), 0);
        }
        rvframe::testing::addRow(HODEKART, [&] {
            HOD.ORDRE = static_cast<int32_t>(draft);
            HOD.KUNDE = 1010;
            HOD.KREFAKT = "Faktura";
        });
        for (long id : {draft * 10, draft * 10 + 1})
            rvframe::testing::addRow(HODEKART, [&] {
                HOD.ORDRE = static_cast<int32_t>(id);
                HOD.KUNDE = 1020;
                HOD.KREFAKT = "Faktura";
            });
        posting::PostRun run;
        run.period = "3";
        run.year = "2024";
        run.checkPrinted = false;
        const posting::PostResult result = posting::postInvoices(run);
        ASSERT_TRUE(result.posted) << result.failure;
    };
    postOneDraft(1, "1");  // the employee's series: 511 to 513
    Window w = open();
    EXPECT_EQ(REPORT.FraFakt, 1);
    EXPECT_EQ(REPORT.TilFakt, 999999);
    w.close();
    r.settle();

    postOneDraft(2, "");  // the firm's: 1001 to 1003
    w = open();
    EXPECT_EQ(REPORT.FraFakt, 1001);
    EXPECT_EQ(REPORT.TilFakt, 1003);
    EXPECT_EQ(w.shown(onTab(w, "Forespørring fakturaer", REPORT.FraFakt)), "  1001");
    w.chooseTab("Fakturakopi/vedlegg");
    EXPECT_EQ(w.shown(onTab(w, "Fakturakopi/vedlegg", REPORT.TilFakt)), "       1003");
    w.close();
    r.settle();

    postOneDraft(3, "1");  // the employee's again (531 to 533): the firm's run stays
    w = open();
    EXPECT_EQ(REPORT.FraFakt, 1001);
    EXPECT_EQ(REPORT.TilFakt, 1003);
}

TEST_F(ReportWindow, OpenedFromTheWizardItShowsTheInvoiceCopies) {
    FAKT.FraVeiviser = 1;
    Window w = open();
    EXPECT_EQ(tabShown(w), "Fakturakopi/vedlegg");
    EXPECT_EQ(w.findKind(ControlKind::Button)->tip(), "Start utskrift");
    FAKT.FraVeiviser = 0;
}

// A lookup's choice fills its field; after "from" the cursor is in "to", after "to" the pair is
// compared. Typed values are never compared.
TEST_F(ReportWindow, LookupsMoveTheCursorAndWarnOnlyAfterAToLookup) {
    Window w = open();
    answer = 1020;
    w.press(lookup(w, 1));
    EXPECT_EQ(lists, (std::vector<std::string>{"KUNVALG 1"}));
    EXPECT_EQ(REPORT.FraKunde.value(), rv::Dec(1020));
    EXPECT_EQ(focused(w), w.find(REPORT.TilKunde));
    answer = 1010;  // below "from"
    const int beeps = r.backend().beeps();
    w.press(lookup(w, 2));
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Ulogisk valg av fra-til verdier");
    EXPECT_EQ(m.caption(), "A D V A R S E L !");
    EXPECT_EQ(m.icon(), rv::ui::Icon::Information);
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_EQ(r.backend().beeps(), beeps + 1);
    EXPECT_EQ(REPORT.TilKunde.value(), rv::Dec(1010));
    EXPECT_EQ(focused(w), w.find(REPORT.TilKunde));
    // A "to" lookup in order moves on to the next row; a cancelled lookup leaves the field.
    answer = 1020;
    w.press(lookup(w, 2));
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(focused(w), w.find(REPORT.FraOppdrag));
    answer = 0;
    w.press(lookup(w, 3));
    EXPECT_EQ(lists.back(), "OPDVALG 1");
    EXPECT_EQ(REPORT.FraOppdrag.value(), rv::Dec(1));
    // The responsible persons through the person list.
    answer = 13;
    w.press(lookup(w, 6));
    EXPECT_EQ(lists.back(), "ANSVALG 9999");
    EXPECT_EQ(REPORT.TILKANSV.value(), rv::Dec(13));
    EXPECT_EQ(focused(w), w.find(REPORT.FRAOANSV));
    // Typed by hand, "to" below "from" is not told.
    w.type(REPORT.FRAOANSV, "20").type(REPORT.TILOANSV, "10");
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(REPORT.TILOANSV.value(), rv::Dec(10));
}

TEST_F(ReportWindow, ATypedCustomerThatDoesNotExistOpensTheCustomerList) {
    Window w = open();
    w.type(REPORT.FraKunde, "1010").type(REPORT.TilKunde, "0");  // a customer, and 0: nothing asked
    EXPECT_TRUE(lists.empty());
    answer = 0;
    w.type(REPORT.TilKunde, "1015");
    EXPECT_EQ(lists, (std::vector<std::string>{"KUNVALG 1015"}));
    EXPECT_EQ(REPORT.TilKunde.value(), rv::Dec(1015));
    EXPECT_EQ(focused(w), w.find(REPORT.TilKunde));
    answer = 1020;
    w.type(REPORT.TilKunde, "1016");
    EXPECT_EQ(lists.back(), "KUNVALG 1016");
    EXPECT_EQ(REPORT.TilKunde.value(), rv::Dec(1020));
    // The second tab's customer fields are checked too.
    w.chooseTab("Forespørring fakturaer");
    w.type(onTab(w, "Forespørring fakturaer", REPORT.FraKunde), "1017");
    EXPECT_EQ(lists.back(), "KUNVALG 1017");
    EXPECT_EQ(REPORT.FraKunde.value(), rv::Dec(1020));
    // While "&Skriv" accepts every field, an unknown number is not looked up.
    answer = 0;
    w.type(onTab(w, "Forespørring fakturaer", REPORT.FraKunde), "1018");
    const size_t asked = lists.size();
    w.press("&Skriv");
    EXPECT_EQ(lists.size(), asked);
    const std::vector<Ran> started = ranNow();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].name, "RAPFORESPFAKT");
    EXPECT_EQ(started[0].fromCustomer, 1018);
}

TEST_F(ReportWindow, TheEnablingRules) {
    Window w = open();
    Control* shown = w.find(REPORT.VIS_TIL_FAKTURERING);
    Control* all = nullptr;
    {
        rv::RuntimeLock::Hold lock;
        all = static_cast<rv::ui::Option*>(shown)->children().front();
    }
    EXPECT_EQ(textOf(shown), "Vis i kolonne Til fakturering");
    w.choose(w.find(REPORT.BEH_RAPPOPP), "Antall");
    EXPECT_EQ(REPORT.VIS_TIL_FAKTURERING.clip(), "T");
    EXPECT_EQ(textOf(shown), "Vis");
    EXPECT_FALSE(w.enabled(all));
    EXPECT_FALSE(w.enabled(REPORT.NIVA));
    EXPECT_FALSE(w.enabled(REPORT.KUNAKONTO));
    w.choose(w.find(REPORT.BEH_RAPPOPP), "Beløp");
    EXPECT_EQ(REPORT.VIS_TIL_FAKTURERING.clip(), "T");  // not switched back
    EXPECT_EQ(textOf(shown), "Vis i kolonne Til fakturering");
    EXPECT_TRUE(w.enabled(all));
    EXPECT_TRUE(w.enabled(REPORT.NIVA));
    EXPECT_TRUE(w.enabled(REPORT.KUNAKONTO));
    // "Klient" disables "Kun akonto", which keeps its tick.
    w.tick(REPORT.KUNAKONTO, true);
    w.choose(w.find(REPORT.NIVA), "Klient");
    EXPECT_FALSE(w.enabled(REPORT.KUNAKONTO));
    EXPECT_EQ(REPORT.KUNAKONTO.clip(), "1");
    w.choose(w.find(REPORT.NIVA), "Sak");
    EXPECT_TRUE(w.enabled(REPORT.KUNAKONTO));
    // The invoice copy's units, or the breakdowns' choices.
    w.chooseTab("Fakturakopi/vedlegg");
    EXPECT_FALSE(w.enabled(REPORT.JA_NEI));
    EXPECT_TRUE(w.enabled(REPORT.VELG_TYPE));
    w.choose("Fakturakopi");
    EXPECT_TRUE(w.enabled(REPORT.JA_NEI));
    for (const auto* v : {static_cast<const void*>(&REPORT.VELG_TYPE), static_cast<const void*>(&REPORT.ANSATT_MED),
                          static_cast<const void*>(&REPORT.VELG_TIMER), static_cast<const void*>(&REPORT.VELG_BELOP),
                          static_cast<const void*>(&REPORT.EKSTRA_TEKST)}) {
        rv::RuntimeLock::Hold lock;
        for (Control* c : w.get()->allControls())
            if (c->binding().address == v) {
                EXPECT_FALSE(c->enabled());
            }
    }
    EXPECT_TRUE(w.enabled(REPORT.VELG_SATS));
    EXPECT_TRUE(w.enabled(REPORT.VELG_MERKNAD));
    w.choose("Spesifikasjon pr. dato");
    EXPECT_FALSE(w.enabled(REPORT.JA_NEI));
    EXPECT_TRUE(w.enabled(REPORT.VELG_BELOP));
}

// Each row of "&Skriv": the report, in order, on a thread of its own or on the window's.
TEST_F(ReportWindow, WhatSkrivRunsAndOnWhichThread) {
    FAKT.FaktPersonTxt = "7";
    const std::string binFile = GLO.BinFil1Navn.clip(), openFile = GLO.OpenFileName.clip();
    struct Case {
        const char* tab;
        std::function<void(Window&)> choose;
        std::vector<std::string> runs;
        bool ownThread;
    };
    const std::vector<Case> cases = {
        {"Beholdningsliste Sak", [](Window&) {}, {"RAPBEHOPPDRAG"}, true},
        {"Beholdningsliste Sak", [](Window& w) { w.choose(w.find(REPORT.NIVA), "Klient"); }, {"RAPBEHKLIENT"}, true},
        {"Beholdningsliste Sak", [](Window& w) { w.choose(w.find(REPORT.BEH_RAPPOPP), "Antall"); }, {"RAPBEHANTALL"}, true},
        {"Forespørring fakturaer", [](Window&) {}, {"RAPFORESPFAKT"}, true},
        {"Fakturakopi/vedlegg", [](Window& w) { w.choose("Fakturakopi"); }, {"RAPFAKTKOPI"}, false},
        {"Fakturakopi/vedlegg", [](Window& w) { w.choose("Spesifikasjon pr. dato"); }, {"DANN_HJP1", "RAPSPES"}, false},
        {"Fakturakopi/vedlegg", [](Window& w) { w.choose("Spesifikason pr tekstlinje"); }, {"DANN_HJP1", "RAPSPESTEKST"}, false},
        {"Fakturakopi/vedlegg", [](Window& w) { w.choose(" Spesifikasjon pr. Sak"); }, {"DANN_HJP1", "RAPSPESOPPDRAG"}, false},
        {"Timeoversikt", [](Window&) {}, {"DANN_TMP_HIS", "DANN_TMP_TRA2", "RAPTIMEOVERSIKT"}, false},
        {"Diverse", [](Window&) {}, {"RAPJOURNALOVERF"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs.back());
        Window w = open();
        w.chooseTab(c.tab);
        c.choose(w);
        {
            std::lock_guard lk(m);
            ran.clear();
        }
        w.press("&Skriv");
        const std::vector<Ran> started = ranNow();
        std::vector<std::string> names;
        for (const Ran& x : started) {
            names.push_back(x.name);
            EXPECT_EQ(x.thread == windowThread, !c.ownThread) << x.name << " " << x.thread << " " << windowThread;
            EXPECT_EQ(x.fromCustomer, 1) << x.name;
        }
        EXPECT_EQ(names, c.runs);
        EXPECT_TRUE(r.window("Rapporter").ok());
        w.close();
        r.settle();
    }
    // The hour overview's tables are the run's own: no global names them.
    EXPECT_EQ(GLO.BinFil1Navn.clip(), binFile);
    EXPECT_EQ(GLO.OpenFileName.clip(), openFile);
}

// Two lists run at once beside the window; one keeps the range it started with while the window
// changes it, and both run on to their previews after the window has closed.
TEST_F(ReportWindow, AReportKeepsItsValuesWhileTheWindowChangesAndOutlivesIt) {
    rv::unregisterProcedure("RAPBEHKLIENT");
    rv::unregisterProcedure("RAPBEHOPPDRAG");
    rv::registerProcedure("RAPBEHKLIENT", RAPBEHKLIENT);
    rv::registerProcedure("RAPBEHOPPDRAG", RAPBEHOPPDRAG);
    assignment(101, 1010, "Regnskap");
    assignment(102, 1020, "Revisjon");
    transaction(1, 101, 2024, 1, "V", "1.00", "100.00");
    transaction(2, 102, 2024, 1, "V", "1.00", "200.00");
    Window w = open();
    w.type(REPORT.Aar, "2024");
    w.choose(w.find(REPORT.NIVA), "Klient");
    w.press("&Skriv");  // per customer: 1 to 999999
    w.choose(w.find(REPORT.NIVA), "Sak");
    w.press("&Skriv");  // per assignment
    w.type(REPORT.TilKunde, "1010");
    w.close();
    r.settle();
    EXPECT_EQ(r.openWindows(), (std::vector<std::string>{"Genererer rapport", "Genererer rapport"}));
    r.advanceClock(100);
    for (int i = 0; i < 2; ++i) {
        auto preview = r.window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok());
        preview.press("Skriv ut");
        r.settle();
    }
    const auto jobs = o.printer.jobs();
    ASSERT_EQ(jobs.size(), 2u);
    for (const auto& job : jobs) {
        const std::vector<std::string> lines = ReportsOffice::lines(job.document);
        bool nordlys = false;
        for (const std::string& l : lines) nordlys = nordlys || l.find("Nordlys Regnskap") != std::string::npos;
        EXPECT_TRUE(nordlys) << "the customer after the range typed later";
    }
    EXPECT_EQ(REPORT.TilKunde.value(), rv::Dec(1010));
}

}  // namespace
}  // namespace rvfakt::testing
