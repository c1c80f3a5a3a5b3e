// The customer window through the headless backend: its tabs and opening rules, the budget tab
// hidden and shown, the print steps' dispatch rows, the opening for a stored definition at both
// levels, the trade and customer-type lists, the extra texts and the district lookup. The browses
// and the reports are stand-ins that record what they were asked.

#include "reports/rvrap/customers/customer_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "reports/rvrap/frame/frame.h"
#include "reports/rvrap/frame/start.h"
#include "reports/rvrap/kit/family.h"
#include "data/integrity/by_name.h"
#include "reports/rvrap/register.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/selection/stored.h"
#include "reports/rvrap/tests/family_robot.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/strings.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using testing::bound;
using testing::enabled;
using testing::selectedTab;
using testing::tabOf;
namespace button = rv::ui::button;

std::vector<std::string> calls;  // the stand-ins called, in order
std::string districtAtBrowse;    // the district the browse opened at
const char* chosenDistrict = "";  // the district browse's choice; "" cancels

void districtBrowse() {
    calls.push_back("RAPDISTRIKT");
    districtAtBrowse = DIS.NR.clip();
    if (!*chosenDistrict) {
        DIS.NR = "ZZ";  // the row highlighted last: no choice
        GlobalResponse = 2;
        return;
    }
    DIS.NR = chosenDistrict;
    GlobalResponse = 1;
}

int chosenArea = 0, chosenCustomer = 0;  // the browses' choices; 0 cancels
long chosenAssignment = 0;
void areaBrowse() {
    calls.push_back("RAPBRUVALG");
    BRU.BRNR = static_cast<uint8_t>(chosenArea == 0 ? 77 : chosenArea);
    GlobalResponse = chosenArea == 0 ? 2 : 1;
}
void assignmentBrowse() {
    calls.push_back("RAPOPDVALG");
    OPP.OPPDRAGNR = rv::Dec(static_cast<int64_t>(chosenAssignment == 0 ? 77 : chosenAssignment));
    GlobalResponse = chosenAssignment == 0 ? 2 : 1;
}
void customerBrowse() {
    calls.push_back("RAPKUNVALG");
    KUN.KUNDENUMMER = chosenCustomer == 0 ? 77 : chosenCustomer;
    KUNKART.get(KUNKART_Fields::KUNDENR_KEY);
    GlobalResponse = chosenCustomer == 0 ? 2 : 1;
}

#define RAP_STAND_IN(NAME) \
    void NAME##_standIn() { calls.push_back(#NAME); }
RAP_STAND_IN(RAPKUNDETRANS)
RAP_STAND_IN(RAPKUNDEAKTIVITET)
RAP_STAND_IN(RAPKUNDEAKTOMRADE)
RAP_STAND_IN(RAPKUNDESTATAKTIVITET)
RAP_STAND_IN(RAPKUNDESTATISTIKK)
RAP_STAND_IN(RAPFAKTSPESTRANS)
RAP_STAND_IN(RAPFAKTSPESAKTOMRADE)
RAP_STAND_IN(RAPFAKTSPESKUNDEOPPDRAG)
#undef RAP_STAND_IN

class RapCustomerWindow : public ::testing::Test {
protected:
    RapCustomerWindow() {
        registerProcedures();
        rv::registerProcedure("RAPDISTRIKT", districtBrowse);
        rv::registerProcedure("RAPBRUVALG", areaBrowse);
        rv::registerProcedure("RAPOPDVALG", assignmentBrowse);
        rv::registerProcedure("RAPKUNVALG", customerBrowse);
        chosenArea = chosenCustomer = 0;
        chosenAssignment = 0;
        rv::registerProcedure("RAPKUNDETRANS", RAPKUNDETRANS_standIn);
        rv::registerProcedure("RAPKUNDEAKTIVITET", RAPKUNDEAKTIVITET_standIn);
        rv::registerProcedure("RAPKUNDEAKTOMRADE", RAPKUNDEAKTOMRADE_standIn);
        rv::registerProcedure("RAPKUNDESTATAKTIVITET", RAPKUNDESTATAKTIVITET_standIn);
        rv::registerProcedure("RAPKUNDESTATISTIKK", RAPKUNDESTATISTIKK_standIn);
        rv::registerProcedure("RAPFAKTSPESTRANS", RAPFAKTSPESTRANS_standIn);
        rv::registerProcedure("RAPFAKTSPESAKTOMRADE", RAPFAKTSPESAKTOMRADE_standIn);
        rv::registerProcedure("RAPFAKTSPESKUNDEOPPDRAG", RAPFAKTSPESKUNDEOPPDRAG_standIn);
        calls.clear();
        chosenDistrict = "";
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 7;
            KUN.KUNDENAVN = "Fjellbakken AS";
        });
        for (auto [n, name] : {std::pair{3, "Bygg"}, std::pair{5, "Handel"}})
            addRow(BRANSJE, [&] {
                BRA.BRANSJENR = static_cast<int16_t>(n);
                BRA.BRANSJENAVN = name;
            });
        for (auto [n, name] : {std::pair{1, "Aksjeselskap"}, std::pair{2, "Enkeltpersonforetak"}})
            addRow(KUNTYP, [&] {
                KTYP.TYPENR = static_cast<int16_t>(n);
                KTYP.TYPEBESKRIVELSE = name;
            });
        addRow(Distrikt, [] {
            DIS.NR = "OS";
            DIS.NAVN = "Oslo";
        });
        RAP = startValues(rv::makeDate(20, 6, 2026));
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Sak";
        RAP.BRUKERNR = 12;
        RAP.NIVA = 2;
        RAP.BRUK_BUDSJETT = "1";
    }
    ~RapCustomerWindow() override {
        for (const char* n : {"RAPDISTRIKT", "RAPBRUVALG", "RAPOPDVALG", "RAPKUNVALG", "KJOR_KUNDEBUDSJETT", "KJOR_KUNDEDIVERSE", "RAPAVVIK_KUNDE"}) rv::unregisterProcedure(n);
    }
    static std::string shown(Control* c) {
        rv::RuntimeLock::Hold lock;
        return c ? c->shown() : "";
    }
    Office office;
};

TEST_F(RapCustomerWindow, OpensWithItsTabsAndTheFirmsWords) {
    const struct Case {
        const char* budgets;
        bool budgetShown;
    } cases[] = {{"1", true}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budgets);
        RAP.BRUK_BUDSJETT = c.budgets;
        RAP.KUNDESTATUS = "";
        RAP.FILTER_VALG = 1;
        RAP.EKSTRATEKST = "1";
        rv::ui::Robot r;
        r.start(RAPKUNDEWIN);
        auto w = r.window("Rapporter Klient");
        ASSERT_TRUE(w.ok()) << r.lastError();
        std::vector<std::string> tabs;
        {
            rv::RuntimeLock::Hold lock;
            for (Control* t : w.get()->allControls())
                if (t->kind() == ControlKind::Tab) tabs.push_back(t->text());
        }
        EXPECT_EQ(tabs, (std::vector<std::string>{"&Transaksjoner", "&Budsjett", "Fakturafors&lag", "S&tatistikk", "Avvik sats", "&Diverse"}));
        EXPECT_EQ(tabOf(w, "&Budsjett")->hidden(), !c.budgetShown);
        EXPECT_EQ(RAP.KUNDESTATUS.clip(), "Alle");
        EXPECT_EQ(RAP.FILTER_VALG, 0);
        for (const char* text : {"Klient:", "Ansvarlig Klient:", "Status Klient", "Sak:", "Sak", "Klientnummer på etikett", "Ta kun med de med avvik ?"})
            EXPECT_NE(w.find(text), nullptr) << text;
        EXPECT_EQ(w.find("&Skriv")->tip(), "Start utskrift");
        // Fakturaforslag keeps its number 3 for the definitions whether or not the budget tab shows.
        w.chooseTab("Fakturafors&lag");
        RAP.UTSKRIFTSNIVAA = "T";
        w.press("&Skriv");
        r.settle();
        EXPECT_EQ(calls, std::vector<std::string>{"RAPFAKTSPESTRANS"});
        calls.clear();
        // "Ekstra Tekst" with the levels that print lines, its value kept while disabled.
        w.choose(bound(w, RAP.UTSKRIFTSNIVAA, 2), "Akt.område");
        EXPECT_FALSE(enabled(bound(w, RAP.EKSTRATEKST)));
        EXPECT_EQ(RAP.EKSTRATEKST.clip(), "1");
        w.choose(bound(w, RAP.UTSKRIFTSNIVAA, 2), "Sak");
        EXPECT_TRUE(enabled(bound(w, RAP.EKSTRATEKST)));
        w.tick(bound(w, RAP.EKSTRATEKST), false);
        EXPECT_EQ(RAP.EKSTRATEKST.clip(), "");  // cleared blank: no long texts
        w.close();
        r.settle();
    }
}

// Each print step's rows, the shared UTSKRIFTSNIVAA's codes that reach no report on a tab, and the
// procedures of other windows called by name ("not available" while missing).
TEST_F(RapCustomerWindow, EachDispatchRow) {
    const struct Case {
        const char* tab;
        rv::String<1>* option;
        const char* code;
        const char* runs;  // "" nothing; "-" told as not available
    } cases[] = {
        {"&Transaksjoner", &RAP.UTSKRIFTSNIVAA, "T", "RAPKUNDETRANS"},
        {"&Transaksjoner", &RAP.UTSKRIFTSNIVAA, "A", "RAPKUNDEAKTIVITET"},
        {"&Transaksjoner", &RAP.UTSKRIFTSNIVAA, "S", "RAPKUNDEAKTOMRADE"},
        {"&Transaksjoner", &RAP.UTSKRIFTSNIVAA, "O", ""},  // the assignment level of Fakturaforslag
        {"Fakturafors&lag", &RAP.UTSKRIFTSNIVAA, "T", "RAPFAKTSPESTRANS"},
        {"Fakturafors&lag", &RAP.UTSKRIFTSNIVAA, "S", "RAPFAKTSPESAKTOMRADE"},
        {"Fakturafors&lag", &RAP.UTSKRIFTSNIVAA, "O", "RAPFAKTSPESKUNDEOPPDRAG"},
        {"Fakturafors&lag", &RAP.UTSKRIFTSNIVAA, "A", ""},  // "Aktivitet/utlegg" of Transaksjoner
        {"S&tatistikk", &RAP.SPES_PR_ART, "J", "RAPKUNDESTATAKTIVITET"},
        {"S&tatistikk", &RAP.SPES_PR_ART, "N", "RAPKUNDESTATISTIKK"},
        {"S&tatistikk", &RAP.SPES_PR_ART, "", ""},
        {"&Budsjett", nullptr, "", "KJOR_KUNDEBUDSJETT"},
        {"Avvik sats", nullptr, "", "RAPAVVIK_KUNDE"},
        {"&Diverse", nullptr, "", "KJOR_KUNDEDIVERSE"},
    };
    // The other reports' print steps, by name, as stand-ins here.
    rv::registerProcedure("KJOR_KUNDEBUDSJETT", [] { calls.push_back("KJOR_KUNDEBUDSJETT"); });
    rv::registerProcedure("RAPAVVIK_KUNDE", [] { calls.push_back("RAPAVVIK_KUNDE"); });
    rv::registerProcedure("KJOR_KUNDEDIVERSE", [] { calls.push_back("KJOR_KUNDEDIVERSE"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.code);
        calls.clear();
        const bool told = std::string(c.runs) == "-";
        testing::printTab(RAPKUNDEWIN, "Rapporter Klient", c.tab, told, [&c] {
            if (c.option) *c.option = c.code;
        });
        EXPECT_EQ(calls, *c.runs && !told ? std::vector<std::string>{c.runs} : std::vector<std::string>{});
    }
    // A print step missing from the build is told.
    rv::unregisterProcedure("KJOR_KUNDEDIVERSE");
    calls.clear();
    testing::printTab(RAPKUNDEWIN, "Rapporter Klient", "&Diverse", true);
    EXPECT_TRUE(calls.empty());
}

// A stored definition opened on each tab number: its tab (any other number, and a tab level 1
// cannot reach, the first), its trade and customer type shown again in their lists; at level 1 the
// own number in the four ranges, their controls disabled, Avvik sats disabled and Statistikk
// hidden.
TEST_F(RapCustomerWindow, AStoredDefinitionOpensOnItsTab) {
    const char* tabs[] = {"&Transaksjoner", "&Budsjett", "Fakturafors&lag", "S&tatistikk", "Avvik sats", "&Diverse"};
    const struct Case {
        int stored, niva;
        const char* budgets;
        const char* shown;
    } cases[] = {{1, 2, "1", tabs[0]}, {2, 2, "1", tabs[1]}, {3, 2, "1", tabs[2]}, {4, 2, "1", tabs[3]}, {5, 2, "1", tabs[4]},
                 {6, 2, "1", tabs[5]}, {0, 2, "1", tabs[0]}, {7, 2, "1", tabs[0]}, {2, 2, "", tabs[0]}, {3, 2, "", tabs[2]},
                 {4, 1, "1", tabs[0]}, {5, 1, "1", tabs[0]}, {6, 1, "1", tabs[5]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " at level " + std::to_string(c.niva) + " budgets '" + c.budgets + "'");
        RAP.NIVA = static_cast<int16_t>(c.niva);
        RAP.BRUK_BUDSJETT = c.budgets;
        RAP.AnsattnrFra = 14;
        RAP.KunAnsvnrTil = 20;
        RAP.Kundenr = 7;
        RAP.KUNDENAVN = "someone else";
        RAP.BRANSJENR = 5;
        RAP.KUNTYPENR = 0;
        rv::ui::Robot r;
        r.start([&c] { startFamilyWindow(kCustomerFamily, DefinitionStart{33, c.stored}); });
        auto w = r.window("Rapporter Klient");
        ASSERT_TRUE(w.ok()) << r.lastError();
        r.settle();
        EXPECT_EQ(selectedTab(w), c.shown);
        EXPECT_EQ(RAP.KUNDENAVN.clip(), "Fjellbakken AS");
        EXPECT_EQ(shown(bound(w, RAP.BRANSJENR)), "Handel");
        EXPECT_EQ(shown(bound(w, RAP.KUNTYPENR)), kit::kAllRows);
        if (c.niva == 1) {
            for (rv::Long* v : {&RAP.AnsattnrFra, &RAP.AnsattnrTil, &RAP.KunAnsvnrFra, &RAP.KunAnsvnrTil}) EXPECT_EQ(static_cast<long>(*v), 12);
            EXPECT_FALSE(enabled(bound(w, RAP.AnsattnrFra, 1)));   // Transaksjoner
            EXPECT_FALSE(enabled(bound(w, RAP.KunAnsvnrFra, 1)));  // Budsjett
            EXPECT_FALSE(enabled(bound(w, RAP.AnsattnrTil, 2)));   // Fakturaforslag
            EXPECT_FALSE(enabled(bound(w, RAP.KunAnsvnrTil, 3)));  // Diverse
            EXPECT_FALSE(enabled(tabOf(w, "Avvik sats")));
            EXPECT_TRUE(tabOf(w, "S&tatistikk")->hidden());
            EXPECT_TRUE(enabled(bound(w, RAP.KundenrFra, 1)));
        } else {
            EXPECT_EQ(static_cast<long>(RAP.AnsattnrFra), 14);
            EXPECT_TRUE(enabled(bound(w, RAP.AnsattnrFra, 1)));
        }
        w.close();
        r.settle();
    }
}

// The lists start with "(alle)" for 0, shown while the number is 0, whether or not a trade is
// numbered 0; a row chosen sets the number.
TEST_F(RapCustomerWindow, TheTradeAndTypeLists) {
    const struct Case {
        bool tradeZero;
        long number;
        const char* shownAtOpen;
    } cases[] = {{false, 0, kit::kAllRows}, {true, 0, kit::kAllRows}, {false, 3, "Bygg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tradeZero) + " " + std::to_string(c.number));
        if (c.tradeZero)
            addRow(BRANSJE, [] {
                BRA.BRANSJENR = 0;
                BRA.BRANSJENAVN = "Ukjent";
            });
        RAP.BRANSJENR = c.number;
        rv::ui::Robot r;
        r.start(RAPKUNDEWIN);
        auto w = r.window("Rapporter Klient");
        ASSERT_TRUE(w.ok());
        r.settle();
        Control* trades = bound(w, RAP.BRANSJENR);
        EXPECT_EQ(testing::dropRows(trades), (std::vector<std::string>{"(alle)=0", "Bygg=3", "Handel=5"}));
        EXPECT_EQ(testing::dropRows(bound(w, RAP.KUNTYPENR)), (std::vector<std::string>{"(alle)=0", "Aksjeselskap=1", "Enkeltpersonforetak=2"}));
        EXPECT_EQ(shown(trades), c.shownAtOpen);
        w.chooseTab("&Diverse");
        w.chooseRow(trades, 3);
        EXPECT_EQ(static_cast<long>(RAP.BRANSJENR), 5);
        w.chooseRow(trades, 1);
        EXPECT_EQ(static_cast<long>(RAP.BRANSJENR), 0);
        w.close();
        r.settle();
    }
}

// The extra texts: enabled by the number-label choice, a typed ";" refused (the stored image's
// separator) with its message, the value kept.
TEST_F(RapCustomerWindow, TheExtraTextsAndTheDistrict) {
    rv::ui::Robot r;
    r.start(RAPKUNDEWIN);
    auto w = r.window("Rapporter Klient");
    ASSERT_TRUE(w.ok());
    w.chooseTab("&Diverse");
    Control* text = bound(w, RAP.MERTEKST1);
    EXPECT_FALSE(enabled(text));
    w.choose(bound(w, RAP.DIVRAP_KUNDE), "Klientnummer på etikett");
    EXPECT_TRUE(enabled(text));
    EXPECT_TRUE(enabled(w.find("Ekstratekst:")));
    const struct Case {
        const char* typed;
        const char* kept;
        bool refused;
    } cases[] = {{"Avd. 2", "Avd. 2", false}, {"a;b", "Avd. 2", true}, {";", "Avd. 2", true}, {"Nord", "Nord", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w.type(text, c.typed);
        if (c.refused) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), kImageSeparatorRefused);
            EXPECT_EQ(m.caption(), "MERK");
            m.answer(button::Ok);
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(RAP.MERTEKST1.clip(), c.kept);
    }
    w.choose(bound(w, RAP.DIVRAP_KUNDE), "Etiketter");
    EXPECT_FALSE(enabled(text));

    // The district's button opens at the current district and copies only a choice.
    RAP.DISTRIKT_NR = "OS";
    Control* districtButton = nullptr;
    {
        rv::RuntimeLock::Hold lock;
        for (Control* c : w.get()->allControls())
            if (c->kind() == ControlKind::Button && c->text() == "..." && c->tip().empty()) districtButton = c;
    }
    ASSERT_NE(districtButton, nullptr);
    w.press(districtButton);
    r.settle();
    EXPECT_EQ(districtAtBrowse, "OS");
    EXPECT_EQ(RAP.DISTRIKT_NR.clip(), "OS");  // cancelled: nothing copied
    chosenDistrict = "BG";
    w.press(districtButton);
    r.settle();
    EXPECT_EQ(RAP.DISTRIKT_NR.clip(), "BG");
    EXPECT_EQ(calls, (std::vector<std::string>{"RAPDISTRIKT", "RAPDISTRIKT"}));
    w.close();
    r.settle();
}

// The lookups of the registers the customer window adds (areas, assignments) and its customer: a
// chosen row copied (the customer's name too), a cancel copying nothing, a "to" below its "from"
// told; on Avvik sats the "to" customer is not compared.
TEST_F(RapCustomerWindow, LookupsCopyOnlyAChoiceAndCompareTheirPair) {
    const struct Case {
        const char* what;
        const char* tab;
        const char* button;  // the entry the "..." fills
        int area, customer;
        long assignment;
        const char* told;
        const char* browse;
        long wantKundenr, wantAreaTil;
        int64_t wantAssignmentTil;
        long wantKundeTil;
    } cases[] = {
        {"a chosen customer with its name", "&Transaksjoner", "Kundenr", 0, 7, 0, "", "RAPKUNVALG", 7, 999, 99999999999, 999999},
        {"a cancelled customer", "&Transaksjoner", "Kundenr", 0, 0, 0, "", "RAPKUNVALG", 0, 999, 99999999999, 999999},
        {"an area below its from", "&Transaksjoner", "SumlinjenrTil", 2, 0, 0, "Ulogisk valg av fra-til verdier ! ", "RAPBRUVALG", 0, 2, 99999999999, 999999},
        {"a cancelled area", "&Transaksjoner", "SumlinjenrTil", 0, 0, 0, "", "RAPBRUVALG", 0, 999, 99999999999, 999999},
        {"an assignment below its from", "Fakturafors&lag", "OppdragnrTil", 0, 0, 200, "Ulogisk valg av fra-til verdier ! ", "RAPOPDVALG", 0, 999, 200,
         999999},
        {"a chosen assignment", "Fakturafors&lag", "OppdragnrTil", 0, 0, 900, "", "RAPOPDVALG", 0, 999, 900, 999999},
        {"Avvik sats compares nothing", "Avvik sats", "KundenrTil", 0, 7, 0, "", "RAPKUNVALG", 0, 999, 99999999999, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RAP = startValues(rv::makeDate(20, 6, 2026));
        RAP.BEKUNDE = "Klient";
        RAP.SumlinjenrFra = 5;
        RAP.OppdragnrFra = rv::Dec(500);
        RAP.KundenrFra = 500;
        chosenArea = c.area;
        chosenCustomer = c.customer;
        chosenAssignment = c.assignment;
        calls.clear();
        rv::ui::Robot r;
        r.start(RAPKUNDEWIN);
        auto w = r.window("Rapporter Klient");
        ASSERT_TRUE(w.ok());
        w.chooseTab(c.tab);
        const std::string fills = c.button;
        Control* entry = fills == "Kundenr"         ? bound(w, RAP.Kundenr)
                         : fills == "SumlinjenrTil" ? bound(w, RAP.SumlinjenrTil)
                         : fills == "OppdragnrTil"  ? bound(w, RAP.OppdragnrTil)
                                                    : bound(w, RAP.KundenrTil, 4);  // Avvik sats: the fourth tab with the range
        Control* button = nullptr;
        {
            rv::RuntimeLock::Hold lock;
            const auto& row = entry->parent()->children();
            for (size_t i = 0; i + 1 < row.size(); ++i)
                if (row[i] == entry) button = row[i + 1];  // the lookup after its entry
        }
        ASSERT_NE(button, nullptr);
        w.press(button);
        if (*c.told) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.told);
            EXPECT_EQ(m.caption(), "MERK");
            m.answer(button::Ok);
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(calls, std::vector<std::string>{c.browse});
        EXPECT_EQ(static_cast<long>(RAP.Kundenr), c.wantKundenr);
        EXPECT_EQ(RAP.KUNDENAVN.clip(), c.wantKundenr == 7 ? "Fjellbakken AS" : "");
        EXPECT_EQ(static_cast<long>(RAP.SumlinjenrTil), c.wantAreaTil);
        EXPECT_EQ(RAP.OppdragnrTil.value().toInt(), c.wantAssignmentTil);
        EXPECT_EQ(static_cast<long>(RAP.KundenrTil), c.wantKundeTil);
        w.close();
        r.settle();
    }
}

// The date boxes: a date on Transaksjoner sets its year and period; a change of tab clears the box
// and the dates; on Statistikk a date outside Aar is told at print, and nothing prints.
TEST_F(RapCustomerWindow, TheDateBoxesAndTheTabChange) {
    rv::ui::Robot r;
    r.start(RAPKUNDEWIN);
    auto w = r.window("Rapporter Klient");
    ASSERT_TRUE(w.ok());
    w.tick(bound(w, RAP.FILTER_VALG, 1), true);
    w.type(bound(w, RAP.DatoFra, 1), "15.03.2004");
    EXPECT_EQ(static_cast<long>(RAP.AarFra), 2004);
    EXPECT_EQ(static_cast<long>(RAP.PeriodeFra), 3);
    w.chooseTab("S&tatistikk");
    EXPECT_EQ(RAP.FILTER_VALG, 0);
    EXPECT_EQ(static_cast<long>(RAP.DatoFra), 0);
    w.tick(bound(w, RAP.FILTER_VALG, 2), true);
    RAP.Aar = 2026;
    RAP.SPES_PR_ART = "N";
    RAP.DatoTil = rv::makeDate(31, 1, 2027);
    w.press("&Skriv");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Datointervall må være innenfor valgt år");
    m.answer(button::Ok);
    r.settle();
    EXPECT_TRUE(calls.empty());
    RAP.DatoTil = rv::makeDate(31, 1, 2026);
    w.press("&Skriv");
    r.settle();
    EXPECT_EQ(calls, std::vector<std::string>{"RAPKUNDESTATISTIKK"});
    w.close();
    r.settle();
}

// The frame's customer item opens the customer window.
TEST_F(RapCustomerWindow, TheFramesItemOpensIt) {
    rvframe::addLoginRecord(12, "", "");
    setStartGrant({12, false, 2});
    rv::ui::Robot r;
    r.start(RAPMAIN);
    auto frame = r.window("Rapporter Revikon");
    ASSERT_TRUE(frame.ok()) << r.lastError();
    frame.menu("Fil|Utskrifter|" + rv::shownTerm(RAP.BEKUNDE) + "...");  // the item named by the office's customer word
    auto w = r.window("Rapporter " + rv::shownTerm(RAP.BEKUNDE));  // the office's customer word
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.close();
    frame.close();
    r.settle();
}

}  // namespace
}  // namespace rvrap
