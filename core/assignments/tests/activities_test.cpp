// Activities and expense kinds: the two lists and their kinds, "Vis", the form's checks and
// look-ups, deleting, the rights, another station's change, and the activity selection.
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <string>
#include <vector>

#include "core/assignments/assignments.h"
#include "core/assignments/tests/assignments_office.h"
#include "runtime/ui/event.h"

namespace rvassignments::testing {
namespace {

// A list procedure on its own thread with a request (4: to choose), the ARTKART buffer primed by
// `prime`; the answer and the chosen record's number and area come back in `a`.
void startList(Robot& r, Answer& a, void (*list)(), int request = 0, void (*prime)() = nullptr) {
    r.start([&a, list, request, prime] {
        ARTKART.table().clearRecord();
        if (prime) prime();
        GlobalRequest = request;
        list();
        a.response = GlobalResponse;
        a.chosen = ART.ARTSNR;
        a.area = BRU.BRNR;
    });
}

// The activity form on its own thread for a new record of `kind`, or for the stored record `nr`.
void startForm(Robot& r, char kind, long nr = 0, std::atomic<int>* response = nullptr) {
    r.start([kind, nr, response] {
        rvint::TableUse use{ARTKART};
        ARTKART.table().clearRecord();
        if (nr) {
            ART.ARTSNR = nr;
            ARTKART.table().get(ARTKART_Fields::ARTNR_KEY);
        }
        GlobalRequest = nr ? 2 : 1;
        UPDART(kind);
        if (response) *response = GlobalResponse;
    });
}

// ---- the lists ----------------------------------------------------------------------------------

TEST(Activities, EachTabHasItsOrderAndLocatorAndTheListShowsItsKindOnly) {
    AssignmentsOffice office;
    office.area(1, "Revisjon");
    office.area(2, "Regnskap");
    office.area(5, "Rådgivning");
    office.activity(10, "Revisjon", 'T', 1);
    office.activity(11, "Attestasjon", 'T', 1);
    office.activity(20, "Regnskap", 'T', 2);
    office.activity(21, "Bokføring", 'T', 2);
    office.activity(30, "Skatt", 'T', 5);
    office.activity(500, "Reise", 'M', 5);
    Robot r;
    Answer a;
    startList(r, a, TBLAKT);
    auto w = r.window("Aktiviteter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    EXPECT_EQ(list.column(1), (std::vector<std::string>{"Attestasjon", "Bokføring", "Regnskap", "Revisjon", "Skatt"}));
    EXPECT_EQ(list.column(3), (std::vector<std::string>{"Revisjon", "Regnskap", "Regnskap", "Revisjon", "Rådgivning"}));
    w.type(w.findKind(ControlKind::Entry, 1), "reg");
    EXPECT_EQ(list.selected(1), "Regnskap");
    w.chooseTab("Sort. pr. nr.");
    EXPECT_EQ(list.column(0), (std::vector<std::string>{"10", "11", "20", "21", "30"}));
    EXPECT_EQ(list.selected(), "20") << "the selected record stays selected";
    w.type(w.findKind(ControlKind::Entry, 2), "21");
    EXPECT_EQ(list.selected(), "21");
    w.chooseTab("Sort. pr. aktivitetsområde");
    const struct {
        const char* area;
        const char* selected;
    } areas[] = {{"2", "20"}, {"1", "10"}, {"3", "30"}};  // an area without activities: the next area's first
    for (const auto& c : areas) {
        w.type(w.findKind(ControlKind::Entry, 3), c.area);
        EXPECT_EQ(list.selected(), c.selected) << "area " << c.area;
    }
    w.close();

    startList(r, a, TBLUTLAKT);
    auto expenses = r.window("Utleggsarter");
    ASSERT_TRUE(expenses.ok()) << r.lastError();
    EXPECT_EQ(listOf(expenses).column(0), std::vector<std::string>{"500"});
    expenses.close();
}

// "Aktive" passes over passive records, "Alle" shows them with the number in red; a record made
// passive in the form leaves the list and the next one in the order is selected.
TEST(Activities, ActiveSkipsPassiveRecordsAndAllShowsThemWithTheNumberInRed) {
    AssignmentsOffice office;
    office.area(1, "Revisjon");
    office.activity(10, "Alfa", 'T', 1);
    office.activity(20, "Beta", 'T', 1, true);
    office.activity(30, "Gamma", 'T', 1);
    office.activity(40, "Delta", 'T', 1);
    Robot r;
    Answer a;
    startList(r, a, TBLAKT);
    auto w = r.window("Aktiviteter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    EXPECT_EQ(list.column(0), (std::vector<std::string>{"10", "40", "30"}));
    w.choose("Alle");
    EXPECT_EQ(list.column(0), (std::vector<std::string>{"10", "20", "40", "30"}));
    const std::vector<int> passive = list.row(2).cellFg;
    ASSERT_FALSE(passive.empty());
    EXPECT_EQ(passive[0], 0xFF0000);
    EXPECT_TRUE(std::all_of(passive.begin() + 1, passive.end(), [](int c) { return c == rv::ui::kNoColor; }))
        << "the number, not the whole row";
    EXPECT_TRUE(list.row(1).cellFg.empty());
    w.choose("Aktive");
    EXPECT_EQ(list.column(0), (std::vector<std::string>{"10", "40", "30"}));

    w.chooseRow(list.list, 2).press("Åpne");  // Delta
    auto f = r.window("Endre aktivitet/utlegg");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.choose("Passiv").press("OK");
    w = r.window("Aktiviteter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(list.column(0), (std::vector<std::string>{"10", "30"}));
    EXPECT_EQ(list.selected(), "30") << "the next record in the order";
    w.choose("Alle");
    EXPECT_EQ(list.column(0), (std::vector<std::string>{"10", "20", "40", "30"}));
    ASSERT_FALSE(list.row(3).cellFg.empty());
    EXPECT_EQ(list.row(3).cellFg[0], 0xFF0000);
    w.close();
    ASSERT_TRUE(office.storedActivity(40));
    EXPECT_EQ(ART.ARTPASSIV, 1);
}

// The thumb's text stops run from the first to the last description of the records the list keeps:
// with "Aktive" its last record stands at the bottom, though passive records sort after it.
TEST(Activities, TheTextStopsSpanTheRecordsTheListKeeps) {
    AssignmentsOffice office;
    office.area(1, "Revisjon");
    const char* names[] = {"Berit", "Cecilie", "Dag", "Erik", "Frode", "Geir", "Hanne", "Ivar", "Jon", "Kari", "Lars"};
    long nr = 10;
    for (const char* name : names) office.activity(nr++, name, 'T', 1);
    office.activity(90, "Aase", 'T', 1, true);
    office.activity(91, "Åse", 'T', 1, true);
    Robot r;
    Answer a;
    startList(r, a, TBLAKT);
    auto w = r.window("Aktiviteter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    auto thumb = [&] {
        rv::RuntimeLock::Hold gui;
        return list.list->thumb();
    };
    w.scroll(list.list, rv::ui::EventKind::ScrollBottom);
    EXPECT_EQ(list.selected(1), "Lars");
    EXPECT_EQ(thumb(), 100);
    w.choose("Alle");  // the stops again, up to "Åse": Lars stays selected, now short of the bottom
    EXPECT_EQ(list.selected(1), "Lars");
    EXPECT_LT(thumb(), 90);
    w.close();
}

// Each list hands its own kind to the form: while both lists are open, each on its thread, a
// record added from either is of that list's kind, laid out by it, and shows in that list only.
TEST(Activities, TheTwoListsOnTwoThreadsAddRecordsOfTheirOwnKind) {
    AssignmentsOffice office;
    office.area(1, "Revisjon");
    Robot r;
    Answer time, expense;
    startList(r, time, TBLAKT);
    startList(r, expense, TBLUTLAKT);
    const struct {
        const char* list;
        const char* nr;
        bool costShown;
    } cases[] = {{"Utleggsarter", "600", true}, {"Aktiviteter", "100", false}, {"Utleggsarter", "601", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        auto w = r.window(c.list);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press("Ny");
        auto f = r.window("Ny aktivitet/utlegg");
        ASSERT_TRUE(f.ok()) << r.lastError();
        EXPECT_EQ(f.visible("Kostpris:"), c.costShown);
        EXPECT_EQ(f.shown("Fakturerbar"), "Ja") << "a new record is invoicable";
        f.type("Nr:", c.nr).type("Beskrivelse:", std::string("Ny ") + c.nr).type("Akt.område:", "1").press("OK");
        EXPECT_FALSE(r.messagePending());
        w = r.window(c.list);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(listOf(w).selected(), c.nr);
    }
    auto times = r.window("Aktiviteter");
    EXPECT_EQ(listOf(times).column(0), std::vector<std::string>{"100"});
    auto expenses = r.window("Utleggsarter");
    EXPECT_EQ(listOf(expenses).column(0), (std::vector<std::string>{"600", "601"}));
    expenses.close();
    times.close();
    r.settle();
    std::vector<std::string> kinds;
    office.each(ARTKART, ARTKART_Fields::ARTNR_KEY, [&] {
        kinds.push_back(std::to_string(ART.ARTSNR) + ART.ARTSTYPE.clip() + ART.ARTSFAKTBAR.clip() + ART.ARTVURD.clip());
    });
    EXPECT_EQ(kinds, (std::vector<std::string>{"100TJV", "600MJV", "601MJV"}));
}

// ---- the form ----------------------------------------------------------------------------------

// The area lookup opens the area list, to choose, at the first area at or above the typed number:
// before, between and past the areas; a number the area field cannot hold finds none (300 is no
// area 44). A choice takes the area; a cancel keeps the number as typed, and it is saved so.
TEST(Activities, TheAreaLookupOpensTheAreaListAtTheTypedNumber) {
    AssignmentsOffice office;
    office.area(3, "Revisjon");
    office.area(9, "Regnskap");
    office.area(44, "Rådgivning");
    Robot r;
    startForm(r, 'T');
    auto f = r.window("Ny aktivitet/utlegg");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "100").type("Beskrivelse:", "Ny");
    const struct {
        const char* typed;
        const char* selected;  // nullptr: found, no list
        bool choose;
        const char* kept;
    } cases[] = {
        {"2", "3", false, "2"},   {"7", "9", true, "9"},     {"9", nullptr, false, "9"},
        {"200", "44", false, "200"}, {"300", "44", false, "300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        f.type("Akt.område:", c.typed);
        if (c.selected) {
            auto areas = r.window("Aktivitetsområder");
            ASSERT_TRUE(areas.ok()) << r.lastError();
            EXPECT_EQ(listOf(areas).selected(), c.selected);
            if (c.choose) areas.press("Velg");
            else areas.close();
        }
        f = r.window("Ny aktivitet/utlegg");
        ASSERT_TRUE(f.ok()) << r.lastError();
        EXPECT_EQ(trimmed(f.shown("Akt.område:")), c.kept);
    }
    f.press("OK");  // the lookup again, on the way to saving
    auto areas = r.window("Aktivitetsområder");
    ASSERT_TRUE(areas.ok()) << r.lastError();
    areas.close();
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(r.openWindows().empty());
    ASSERT_TRUE(office.storedActivity(100));
    EXPECT_EQ(ART.ARTBRUDD, 300);
}

// Number and description are checked when OK is pressed or gets the focus, before the lookups;
// the area when saving, after its list was cancelled; a text line number must name a line.
TEST(Activities, RequiredFieldsAreToldWithTheFocusOnTheField) {
    AssignmentsOffice office;
    office.area(3, "Revisjon");
    office.textLine(5, "Honorar");
    office.textLine(80, "Utlegg");
    Robot r;
    startForm(r, 'T');
    auto f = r.window("Ny aktivitet/utlegg");
    ASSERT_TRUE(f.ok()) << r.lastError();
    const int beeps = r.backend().beeps();
    f.press("OK");
    expectMessage(r, "Felt kan ikke være blankt");
    EXPECT_EQ(f.get()->focus(), f.find("Nr:"));
    f.type("Nr:", "100").focus(f.find("OK"));
    expectMessage(r, "Felt kan ikke være blankt");
    EXPECT_EQ(f.get()->focus(), f.find("Beskrivelse:"));
    EXPECT_EQ(r.backend().beeps(), beeps + 2);

    f.type("Beskrivelse:", "Ny").press("OK");  // area 0: its list opens, and is cancelled
    auto areas = r.window("Aktivitetsområder");
    ASSERT_TRUE(areas.ok()) << r.lastError();
    areas.close();
    expectMessage(r, "Aktivitetsområde er ikke angitt!", "MELDING");
    EXPECT_EQ(f.get()->focus(), f.find("Akt.område:"));

    f.type("Akt.område:", "3");
    EXPECT_EQ(f.shown("Akt.område:"), f.shown("Akt.område:"));
    f.type("Tekstlinjenr fakt.:", "0");
    EXPECT_EQ(r.openWindows().size(), 1u) << "a text line number of 0 is not looked up";
    f.type("Tekstlinjenr fakt.:", "77");
    auto lines = r.window("Velg tekstlinje");
    ASSERT_TRUE(lines.ok()) << r.lastError();
    EXPECT_EQ(listOf(lines).selected(), "80");
    lines.close();
    EXPECT_EQ(f.get()->focus(), f.find("Tekstlinjenr fakt.:"));
    f.press("OK");
    lines = r.window("Velg tekstlinje");
    ASSERT_TRUE(lines.ok()) << "OK looks the number up again";
    lines.close();
    f = r.window("Ny aktivitet/utlegg");
    ASSERT_TRUE(f.ok()) << "a cancel stops the save";
    EXPECT_FALSE(office.storedActivity(100));
    f.press(f.findKind(ControlKind::Button, 1));  // "...": the list on the current number
    EXPECT_EQ(shownOf(f.findKind(ControlKind::Button, 1)), "...");
    lines = r.window("Velg tekstlinje");
    ASSERT_TRUE(lines.ok()) << r.lastError();
    lines.chooseRow(lines.findKind(ControlKind::List), 1).press("Velg");
    f = r.window("Ny aktivitet/utlegg");
    EXPECT_EQ(trimmed(f.shown("Tekstlinjenr fakt.:")), "5");
    f.press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    ASSERT_TRUE(office.storedActivity(100));
    EXPECT_EQ(ART.ARTHBKTO, 5);
    EXPECT_EQ(ART.ARTBRUDD, 3);
}

// The layout follows the kind: the cost price for expense kinds only (a time activity's stored cost
// is kept), the EasyLønn wage types for time activities when the firm uses EasyLønn; the number of
// a stored record is closed.
TEST(Activities, TheLayoutFollowsTheKindAndAHiddenCostIsKept) {
    AssignmentsOffice office;
    office.area(1, "Revisjon");
    office.activity(10, "Revisjon", 'T', 1);
    office.changeActivity(10, [] { ART.ARTKOST = rv::Dec::parse("12.50").value_or(rv::Dec(0)); });
    Robot r;
    const struct {
        char kind;
        const char* easy;
        bool cost, wages;
    } cases[] = {{'T', "1", false, true}, {'T', "0", false, false}, {'T', " ", false, false}, {'M', "1", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + c.easy);
        GLOP.F.BRUK_EASYLONN = c.easy;
        startForm(r, c.kind);
        auto f = r.window("Ny aktivitet/utlegg");
        ASSERT_TRUE(f.ok()) << r.lastError();
        EXPECT_EQ(f.visible("Kostpris:"), c.cost);
        EXPECT_EQ(f.visible("EasyLønn"), c.wages);
        EXPECT_FALSE(f.visible("Vurdering"));
        EXPECT_TRUE(f.enabled("Nr:"));
        f.press("Avbryt");
        r.settle();
    }
    startForm(r, 'T', 10);
    auto f = r.window("Endre aktivitet/utlegg");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.enabled("Nr:"));
    EXPECT_EQ(f.get()->focus(), f.find("Beskrivelse:"));
    f.type("Beskrivelse:", "Revisjon og kontroll").press("OK");
    r.settle();
    ASSERT_TRUE(office.storedActivity(10));
    EXPECT_EQ(ART.ARTSBESKRIV.clip(), "Revisjon og kontroll");
    EXPECT_EQ(rv::Dec(ART.ARTKOST).toString(), "12.5");
}

// Invoicing takes "J" only: a record holding anything else shows neither choice and is saved only
// once one is chosen.
TEST(Activities, ABillabilityOtherThanJOrNMustBeChosenBeforeSaving) {
    AssignmentsOffice office;
    office.area(1, "Revisjon");
    office.activity(10, "Revisjon", 'T', 1);
    office.changeActivity(10, [] { ART.ARTSFAKTBAR = "X"; });
    Robot r;
    startForm(r, 'T', 10);
    auto f = r.window("Endre aktivitet/utlegg");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(f.shown("Fakturerbar"), "");
    f.type("Beskrivelse:", "Endret").press("OK");
    expectMessage(r, "Angi om aktiviteten er fakturerbar!", "MELDING");
    EXPECT_EQ(f.get()->focus(), f.find("Fakturerbar"));
    ASSERT_TRUE(office.storedActivity(10));
    EXPECT_EQ(ART.ARTSFAKTBAR.clip(), "X");
    f.choose("Nei").press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    ASSERT_TRUE(office.storedActivity(10));
    EXPECT_EQ(ART.ARTSFAKTBAR.clip(), "N");
    EXPECT_EQ(ART.ARTSBESKRIV.clip(), "Endret");
}

// ---- deleting, rights, read-only, another station ------------------------------------------------

// An activity that a time line uses stays (message 13 naming TRAKART, then 18); one that only an
// assignment's allowed activities name is deleted, and that row keeps the number.
TEST(Activities, DeletingIsRefusedWhileATimeLineUsesTheActivity) {
    AssignmentsOffice office;
    office.area(1, "Revisjon");
    office.activity(10, "Alfa", 'T', 1);
    office.activity(20, "Beta", 'T', 1);
    office.add(TRAKART, [] {
        TRA.ID = 1;
        TRA.TRAARBART = 10;
    });
    office.add(OPPART, [] {
        OAR.ID = 1;
        OAR.OPPDRAG = 7;
        OAR.ART = 20;
    });
    Robot r;
    Answer a;
    startList(r, a, TBLAKT);
    auto w = r.window("Aktiviteter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList list = listOf(w);
    w.press("Slett");
    expectMessage(r, "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.");
    expectMessage(r, "Denne posten har en referanse fra filen TRAKART.  Denne posten kan ikke slettes så lenge denne referansen finnes.",
                  "Referansefeil ved sletting");
    expectMessage(r, "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?", "", button::No);
    EXPECT_EQ(list.column(0), (std::vector<std::string>{"10", "20"}));
    w.chooseRow(list.list, 2).press("Slett");
    expectMessage(r, "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.");
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(list.column(0), std::vector<std::string>{"10"});
    w.close();
    r.settle();
    EXPECT_TRUE(office.storedActivity(10));
    EXPECT_FALSE(office.storedActivity(20));
    EXPECT_TRUE(office.stored(OPPART, OPPART_Fields::OAR_IDKey, [] { OAR.ID = 1; }));
    EXPECT_EQ(OAR.ART, 20);
}

// Without the right to change fixed information Ny, Åpne and Slett warn and close the list, and
// the form opened otherwise warns and closes; choosing needs no right.
TEST(Activities, WithoutTheRightToChangeFixedInformationTheListAndTheFormClose) {
    AssignmentsOffice office;
    office.area(1, "Revisjon");
    office.activity(10, "Alfa", 'T', 1);
    rvframe::TILGFASTE = 0;
    Robot r;
    for (const char* pressed : {"Ny", "Åpne", "Slett"}) {
        SCOPED_TRACE(pressed);
        Answer a;
        startList(r, a, TBLUTLAKT);
        startList(r, a, TBLAKT);
        auto w = r.window("Aktiviteter");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press(pressed);
        expectMessage(r, "Du har ikke tilgang til å endre faste opplysninger", "ADVARSEL");
        r.settle();
        EXPECT_EQ(r.openWindows(), std::vector<std::string>{"Utleggsarter"}) << "only the list pressed closes";
        EXPECT_NE(a.response, 1);
        r.window("Utleggsarter").close();
        r.settle();
    }
    std::atomic<int> response{-1};
    startForm(r, 'T', 10, &response);
    expectMessage(r, "Du har ikke tilgang til å endre faste opplysninger", "ADVARSEL");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(response, 2);

    Answer a;
    startList(r, a, TBLAKT, 4);
    auto w = r.window("Aktiviteter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.key(w.findKind(ControlKind::List), key::Enter);  // Velg, the default button
    r.settle();
    EXPECT_EQ(a.response, 1);
    EXPECT_EQ(a.chosen, 10);
    EXPECT_EQ(a.area, 1) << "the chosen activity's area in its buffer";
}

// A read-only user may look: Ny and Slett are refused at once, a change opens and its save is
// refused.
TEST(Activities, AReadOnlyUserCannotAddDeleteOrSave) {
    AssignmentsOffice office;
    office.area(1, "Revisjon");
    office.activity(10, "Alfa", 'T', 1);
    GLO.ReadOnly = 1;
    Robot r;
    Answer a;
    startList(r, a, TBLAKT);
    auto w = r.window("Aktiviteter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (const char* pressed : {"Ny", "Slett"}) {
        w.press(pressed);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << pressed;
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(button::Ok);
        EXPECT_FALSE(r.messagePending()) << pressed;
        EXPECT_EQ(r.openWindows(), std::vector<std::string>{"Aktiviteter"}) << pressed;
    }
    w.press("Åpne");
    auto f = r.window("Endre aktivitet/utlegg");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Beskrivelse:", "Endret").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(button::Ok);
    EXPECT_TRUE(r.window("Endre aktivitet/utlegg").ok()) << "the form stays open";
    f.press("Avbryt");
    r.window("Aktiviteter").close();
    r.settle();
    GLO.ReadOnly = 0;
    ASSERT_TRUE(office.storedActivity(10));
    EXPECT_EQ(ART.ARTSBESKRIV.clip(), "Alfa");
}

// A record that another connection changed after the list read it is not overwritten: message 15
// in its short form, the other version shown, and a further OK saves what is shown.
TEST(Activities, ARecordChangedByAnotherConnectionIsShownAgain) {
    AssignmentsOffice office;
    office.area(1, "Revisjon");
    office.activity(10, "Alfa", 'T', 1);
    Robot r;
    Answer a;
    startList(r, a, TBLAKT);
    auto w = r.window("Aktiviteter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Åpne");
    auto f = r.window("Endre aktivitet/utlegg");
    ASSERT_TRUE(f.ok()) << r.lastError();
    office.changeActivity(10, [] { ART.ARTSBESKRIV = "Endret annet sted"; });
    f.type("Enhetspris:", "1200").press("OK");
    expectMessage(r, "Denne posten har blitt endret av en annen bruker.", "Feil ved oppdatering");
    f = r.window("Endre aktivitet/utlegg");
    ASSERT_TRUE(f.ok()) << "the form stays open";
    EXPECT_EQ(f.shown("Beskrivelse:"), "Endret annet sted");
    f.type("Enhetspris:", "1300").press("OK");
    EXPECT_FALSE(r.messagePending());
    w = r.window("Aktiviteter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(listOf(w).selected(1), "Endret annet sted");
    w.close();
    r.settle();
    ASSERT_TRUE(office.storedActivity(10));
    EXPECT_EQ(ART.ARTSBESKRIV.clip(), "Endret annet sted");
    EXPECT_EQ(rv::Dec(ART.ARTSPRIS).toString(), "1300");
}

// ---- the selection -------------------------------------------------------------------------------

// Every call starts on time activities and never offers a passive one; "Utlegg" reads the page
// again with the other kind (the last row selected when the selected one is not on it); a kind
// without activities leaves the list empty with its locator closed.
TEST(ActivitySelection, StartsOnTimeOffersActiveActivitiesOnlyAndSwitchesKind) {
    AssignmentsOffice office;
    office.area(1, "Revisjon");
    office.area(9, "Utlegg");
    office.activity(10, "Alfa", 'T', 1);
    office.activity(20, "Beta", 'T', 1);
    office.activity(30, "Gamma", 'T', 1, true);
    office.activity(500, "Alfa reise", 'M', 9);
    office.activity(510, "Delta porto", 'M', 9);
    office.activity(520, "Epsilon", 'M', 9, true);
    Robot r;
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        Answer a;
        // The caller's current activity is an expense kind: the list still starts on time.
        startList(r, a, SELECTARTKART, 4, [] {
            ART.ARTSTYPE = "M";
            ART.ARTSBESKRIV = "Alfa";
        });
        auto w = r.window("Aktiviteter");
        ASSERT_TRUE(w.ok()) << r.lastError();
        ShownList list = listOf(w);
        EXPECT_EQ(w.shown("Vis aktivitetstype"), "Time");
        EXPECT_EQ(list.column(0), (std::vector<std::string>{"10", "20"}));
        w.chooseRow(list.list, 2);  // Beta
        w.choose("Utlegg");
        EXPECT_EQ(list.column(0), (std::vector<std::string>{"500", "510"}));
        EXPECT_EQ(list.selected(), "510") << "Beta is not on the new page: the last row";
        for (const char* tab : {"Sort. pr. nr", "Sort pr. aktivitetsområde"}) {
            w.chooseTab(tab);
            EXPECT_EQ(list.column(0), (std::vector<std::string>{"500", "510"})) << tab;
        }
        if (call == 2) {
            w.chooseRow(list.list, 1).press("Velg");
            r.settle();
            EXPECT_EQ(a.response, 1);
            EXPECT_EQ(a.chosen, 500);
            EXPECT_EQ(a.area, 9);
        } else {
            w.close();
            r.settle();
            EXPECT_EQ(a.response, 2);
        }
    }
    {
        rvint::TableUse use{ARTKART};
        for (long nr : {500L, 510L, 520L}) {
            ART.ARTSNR = nr;
            ASSERT_EQ(ARTKART.table().get(ARTKART_Fields::ARTNR_KEY), 0);
            ASSERT_EQ(ARTKART.table().erase(), 0);
        }
    }
    Answer a;
    startList(r, a, SELECTARTKART);
    auto w = r.window("Aktiviteter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible("Velg")) << "only to choose";
    w.choose("Utlegg");
    EXPECT_TRUE(listOf(w).column(0).empty());
    EXPECT_FALSE(w.enabled(w.findKind(ControlKind::Entry, 1)));
    w.choose("Time");
    EXPECT_EQ(listOf(w).column(0), (std::vector<std::string>{"10", "20"}));
    EXPECT_TRUE(w.enabled(w.findKind(ControlKind::Entry, 1)));
    w.close();
}

}  // namespace
}  // namespace rvassignments::testing
