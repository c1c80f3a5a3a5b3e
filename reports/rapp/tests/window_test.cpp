// The selection window RappVindu through the headless robot: its edge cases, the report-type
// rules, two employees of one name, a stored setup loaded and reset, two runs side by side, its
// place kept in RAPP.INI across a restart, and its close.

#include "reports/rapp/selection_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/integrity/by_name.h"
#include "reports/rapp/register.h"
#include "reports/rapp/tests/fixture.h"
#include "runtime/base/ini.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/report/tests/printed.h"

namespace rapp {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::byTip;
using testing::RappOffice;
namespace button = rv::ui::button;

// A drop list's rows: their first column.
std::vector<std::string> rowsOf(rv::ui::Control* list) {
    std::vector<std::string> out;
    if (!list || list->kind() != rv::ui::ControlKind::DropList) return out;
    rv::RuntimeLock::Hold lock;
    for (const rv::ui::DropRow& row : static_cast<rv::ui::DropList*>(list)->rows()) out.push_back(row.columns.empty() ? "" : row.columns[0]);
    return out;
}

class RappWindow : public ::testing::Test {
protected:
    RappWindow() { registerProcedures(); }
    rv::ui::Robot::WindowRef open() {
        r.start(RappVindu, "RappVindu");
        return r.window("Rapporter");
    }
    // "&Skriv" to the preview, printed there; the body's last line (the totals) of what it printed.
    std::string printedTotals(rv::report::testing::Printed& printed) {
        auto preview = r.window("Forhåndsvisning", std::chrono::milliseconds(1000));
        if (!preview.ok()) {
            std::string open;
            for (const std::string& t : r.openWindows()) open += t + "; ";
            return "no preview: " + open + (r.messagePending() ? r.nextMessage().text() : "");
        }
        preview.press("Skriv ut");
        r.settle();
        const auto lines = printed.lines(344 + 1063, 10990);
        return lines.empty() ? "" : lines.back();
    }
    void runToPreview() {
        auto progress = r.window("Danner rapport", std::chrono::milliseconds(1000));
        ASSERT_TRUE(progress.ok()) << r.lastError();
        r.advanceClock(100000);
    }
    // The area, a report type and "&Skriv", its run to the preview.
    void printType(rv::ui::Robot::WindowRef& w, const char* type) {
        w.chooseRow(w.find("Velg:"), 1);
        w.choose(type);
        w.press("Skriv");
        runToPreview();
        ASSERT_TRUE(r.window("Forhåndsvisning", std::chrono::milliseconds(1000)).ok());
    }

    RappOffice office;
    rv::ui::Robot r;
};

TEST_F(RappWindow, BeforeAnAreaNothingPrintsAndTheSetupIsHidden) {
    auto w = open();
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.visible("Oppsett:"));
    EXPECT_FALSE(w.visible("Lagre oppsett"));
    EXPECT_FALSE(w.enabled("Skriv"));  // no type yet
    w.choose("Etter nr. Sak");  // the types are on the area's page, not shown yet
    EXPECT_FALSE(r.lastError().empty());
    EXPECT_FALSE(w.enabled("Skriv"));
    // The area shows the setup controls (not the reset) and clears the type: "&Skriv" tells.
    w.chooseRow(w.find("Velg:"), 1);
    w.choose("Etter nr. Sak");
    EXPECT_TRUE(w.enabled("Skriv"));
    w.chooseRow(w.find("Velg:"), 1);  // the area again: the type cleared, "&Skriv" as it was
    EXPECT_TRUE(w.visible("Oppsett:"));
    EXPECT_TRUE(w.visible("Lagre oppsett"));
    EXPECT_FALSE(w.visible(byTip(w, "Nullstill oppsett")));
    w.press("Skriv");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Type rapport er ikke valgt");
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(button::Ok);
    // "Lagre oppsett" runs the setup form by name: with no setup on show only "Nytt".
    w.press("Lagre oppsett");
    auto save = r.window("Lagre oppsett");
    ASSERT_TRUE(save.ok());
    EXPECT_FALSE(save.enabled("Eksisterende"));
    save.press("Avbryt");
    w.close();
    r.settle();
}

TEST_F(RappWindow, AnArchiveTypeFixesTheStatusUntilAnotherIsChosen) {
    auto w = open();
    w.chooseRow(w.find("Velg:"), 1);
    EXPECT_EQ(w.shown("Status:"), "Alle");
    w.choose("Pr. ansvarlig pr. periode, arkivert");
    EXPECT_EQ(w.shown("Status:"), "Arkivert");
    EXPECT_FALSE(w.enabled("Status:"));
    EXPECT_TRUE(w.visible("Vis i kolonner"));
    w.choose("Etter nr. Sak");
    EXPECT_TRUE(w.enabled("Status:"));
    EXPECT_EQ(w.shown("Status:"), "Arkivert");
    EXPECT_FALSE(w.visible("Vis i kolonner"));
    // A group-column report is started by name on its own thread, to its preview.
    rv::report::testing::Printed printed;
    w.choose("Pr. ansvarlig");
    w.press("Skriv");
    runToPreview();
    printedTotals(printed);  // a landscape page: its totals above the portrait footer's place
    const auto body = printed.lines(344 + 1063, 7521);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.back().rfind("Totalt antall: | 1 | ", 0), 0u) << body.back();  // the one archived assignment
    EXPECT_EQ(RappOffice::basesLeft(), 0);  // the run's basis gone with it
    w.close();
    r.settle();
}

TEST_F(RappWindow, TwoEmployeesOfOneNameAreTwoChoices) {
    RappOffice::employee(15, "Kari Lund", "KLUND", "KL");
    RappOffice::employee(16, "Kari Lund", "KLUND2", "KL");
    RappOffice::add({6, 15, 0, 0, rv::makeDate(1, 1, 2006), 0, "A", 0, "", 100, "", 0, "", "Sak seks"});
    RappOffice::add({7, 16, 0, 0, rv::makeDate(1, 1, 2006), 0, "A", 0, "", 100, "", 0, "", "Sak sju"});
    rv::report::testing::Printed printed;
    auto w = open();
    w.chooseRow(w.find("Velg:"), 1);
    rv::ui::Control* responsible = w.find("Ansvarlig:");
    const auto names = rowsOf(responsible);
    ASSERT_EQ(names, (std::vector<std::string>{"<Alle>", "Kari Lund", "Kari Lund", "Ola Dahl", "Per Hansen"}));
    w.chooseRow(responsible, 3);  // the second Kari Lund
    w.choose("Etter nr. Sak");
    w.press("Skriv");
    runToPreview();
    auto preview = r.window("Forhåndsvisning", std::chrono::milliseconds(1000));
    ASSERT_TRUE(preview.ok());
    preview.press("Skriv ut");
    r.settle();
    const auto lines = printed.lines(344 + 1063, 10990);
    EXPECT_EQ(lines, (std::vector<std::string>{"7 | Sak sju | 01.01.2006 | Akt", "Totalt antall: | 1"}));
    const auto head = printed.lines(0, 344 + 1063);
    EXPECT_NE(std::find(head.begin(), head.end(), "Sak | 1 - 9999999999 | Ansvarlig: | Kari Lund"), head.end());
    EXPECT_EQ(RappOffice::basesLeft(), 0);  // gone with its run (printing closed the preview)
    w.close();
    r.settle();
}

TEST_F(RappWindow, ASetupIsLoadedAndReset) {
    addRow(Roppsett, [] {
        ROP.ID = 1;
        ROP.RAPP_VALG = "OPP";
        ROP.NAVN = "Arkiv 2004";
        ROP.PERIODE_VALG = 1;
        ROP.PERIODE_FRA = 3;
        ROP.AAR_FRA = 2004;
        ROP.OPP_STATUS = "A";
        ROP.OPP_NRFRA = 1;
        ROP.OPP_NRTIL = 10;
        ROP.VIS_OPPDRAG = "1";
        ROP.HGRPNR = 10;
        ROP.UGRPNR = 2;
        ROP.PARAMETER = "R";
    });
    addRow(Roppsett, [] {
        ROP.ID = 2;
        ROP.RAPP_VALG = "OPP";
        ROP.NAVN = "Uten type";
        ROP.PERIODE_VALG = 3;
        ROP.OPP_STATUS = "X";
    });
    auto w = open();
    w.chooseRow(w.find("Velg:"), 1);
    rv::ui::Control* setups = w.find("Oppsett:");
    EXPECT_EQ(rowsOf(setups), (std::vector<std::string>{"Arkiv 2004", "Uten type"}));
    w.chooseRow(setups, 1);
    EXPECT_EQ(w.shown("Status:"), "Arkivert");  // type R's rule over the setup's "A"
    EXPECT_FALSE(w.enabled("Status:"));
    EXPECT_EQ(w.shown("Hovedgruppe:"), "Tvister");
    EXPECT_EQ(w.shown("Undergruppe:"), "Naboer");
    EXPECT_TRUE(w.visible(byTip(w, "Nullstill oppsett")));
    EXPECT_TRUE(w.enabled("Skriv"));
    w.press(byTip(w, "Nullstill oppsett"));
    EXPECT_EQ(w.shown("Status:"), "Alle");
    EXPECT_TRUE(w.enabled("Status:"));
    EXPECT_EQ(w.shown("Hovedgruppe:"), "");
    EXPECT_FALSE(w.enabled("Skriv"));
    EXPECT_FALSE(w.visible(byTip(w, "Nullstill oppsett")));
    w.chooseRow(setups, 2);  // a setup without a type letter
    EXPECT_FALSE(w.enabled("Skriv"));
    w.close();
    r.settle();
}

TEST_F(RappWindow, ASecondPrintDuringTheFirstPreviewLeavesTheFirstsFigures) {
    rv::report::testing::Printed printed;
    auto w = open();
    printType(w, "Antall pr. år pr. Klient");
    // The selection changed and printed again while the first preview is open.
    w = r.window("Rapporter");
    w.type(w.find("Sak"), "1").type(w.findKind(rv::ui::ControlKind::Entry, 10), "2");
    w.press("Skriv");
    runToPreview();
    EXPECT_EQ(RappOffice::basesLeft(), 2);
    EXPECT_EQ(printedTotals(printed), "Totalt antall: | 5 | 3 | 1 | 1");  // the first, over its own basis
    EXPECT_EQ(printedTotals(printed), "Totalt antall: | 2 | 1 | 1");
    EXPECT_EQ(RappOffice::basesLeft(), 0);
    w = r.window("Rapporter");
    w.close();
    r.settle();
}

TEST_F(RappWindow, ItsCloseRemovesTheBasesLeftAndEndsTheProgram) {
    rv::report::testing::Printed printed;
    auto w = open();
    printType(w, "Etter nr. Sak");
    EXPECT_EQ(RappOffice::basesLeft(), 1);
    r.window("Rapporter").close();
    r.settle();
    EXPECT_EQ(r.haltCode(), std::optional<int>(0));
    EXPECT_EQ(RappOffice::basesLeft(), 0);
    r.window("Forhåndsvisning").press("Lukk");
    r.settle();
}

TEST_F(RappWindow, ItsPlaceIsKeptInRappIniAcrossARestart) {
    auto w = open();
    w.moveTo({40, 30, 620, 480});
    w.close();
    r.settle();
    EXPECT_EQ(rv::getIni("RappVindu", "Place", "", kIni), "40,30,620,480");
    auto again = open();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.place(), (rv::ui::Window::Place{40, 30, 620, 480}));
    again.close();
    r.settle();
}

}  // namespace
}  // namespace rapp
