// The assignment form: a new assignment by each numbering scheme, a typed number that exists, the
// alternative number, the required fields, a copy, the access list, deleting, the read-only user,
// another station's change, archiving, and the drop lists and look-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assignments/tests/register_office.h"
#include "runtime/ui/event.h"

namespace rvassignments::testing {
namespace {

using rv::Dec;
using rv::ui::Control;

// A new assignment of customer 1010 typed into the form.
void typeNew(Robot::WindowRef& f, const std::string& number = {}) {
    if (!number.empty()) f.type("Nummer:", number);
    f.type("Kunde/oppd.giver:", "1010").type("Beskrivelse:", "Årsoppgjør").type("Sort./søk :", "NYTT");
}

std::string duplicate(const char* key) { return std::string("Denne nye posten medfører et duplikat for nøkkelen:") + key; }
std::string given(long number) { return "Nummer tildelt: " + std::to_string(number); }
std::string altTaken(const std::string& alt) { return " Alt.nr. " + alt + " er benyttet tidligere,| og kan ikke benyttes her."; }

Control* focusOf(const Robot::WindowRef& f) {
    rv::RuntimeLock::Hold gui;
    return f.get()->focus();
}

// ---- numbering --------------------------------------------------------------------------------

// "L" passes the numbers others have and leaves the counter one above the number given; "Å" writes
// the year and the counter with five digits; "K" counts per customer, from 1, in four digits.
TEST(AssignmentForm, ANewAssignmentByEachScheme) {
    struct Case {
        const char* scheme;
        long counter;
        std::vector<long> taken;
        std::vector<long> expected;  // two new assignments in a row
        long counterAfter;
    };
    const long year = std::stol(yearText());
    const Case cases[] = {
        {"L", 100, {100, 101}, {102, 103}, 104},
        {"Å", 42, {}, {year * 100000 + 42, year * 100000 + 43}, 44},
        {"K", 0, {10100001}, {10100002, 10100003}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        RegisterOffice office;
        office.customer(1010, "Fjellbakken AS", "FJELL");
        office.firm([&] {
            OPL.NUMMERTILDEL = c.scheme;
            OPL.SISTEOPPDRAG = c.counter;
        });
        for (long t : c.taken) office.assignment({.number = t, .customer = 1010});
        Robot r;
        for (long expected : c.expected) {
            FormRun run;
            auto f = openForm(r, run, 1);
            ASSERT_TRUE(f.ok()) << r.lastError();
            typeNew(f);
            f.press("OK");
            expectMessage(r, given(expected), "MELDING");
            r.settle();
            EXPECT_EQ(run.response, 1);
            EXPECT_EQ(run.number, expected);
            ASSERT_TRUE(office.storedAssignment(expected));
            EXPECT_EQ(OPP.OPPDRKND, 1010);
            EXPECT_EQ(OPP.OPPSTATUS.clip(), "A");
            EXPECT_EQ(OPP.REGAV, 12);
            EXPECT_EQ(static_cast<long>(OPP.REGDATO), static_cast<long>(rv::today()));
        }
        if (std::string(c.scheme) == "K") {
            EXPECT_EQ(office.customerCounter(1010), c.counterAfter);
            EXPECT_EQ(office.firmCounter(), 0) << "the firm's counter is not used";
        } else {
            EXPECT_EQ(office.firmCounter(), c.counterAfter);
        }
    }
}

// The suggested alternative number of "L" and "Å": the year's two last digits and the number's
// four; one another assignment has (in another letter case) is dropped with a message. A typed
// alternative number is kept; "K" suggests none.
TEST(AssignmentForm, TheSuggestedAlternativeNumber) {
    const std::string yy = yearText().substr(2);
    struct Case {
        const char* scheme;
        std::string typedAlt, otherAlt, expected;
        bool dropped;
    };
    const Case cases[] = {
        {"Å", "", "", yy + "/0042", false},
        {"L", "", "", yy + "/0042", false},
        {"Å", "", yy + "/0042", "", true},
        {"Å", "EGET-1", "", "EGET-1", false},
        {"K", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + " " + c.typedAlt + " " + c.otherAlt);
        RegisterOffice office;
        office.customer(1010, "Fjellbakken AS", "FJELL");
        office.firm([&] {
            OPL.NUMMERTILDEL = c.scheme;
            OPL.SISTEOPPDRAG = 42;
            OPL.FORSLAG_OPPALTNR = "1";
        });
        if (!c.otherAlt.empty()) office.assignment({.number = 7, .customer = 1010, .altNr = c.otherAlt});
        Robot r;
        FormRun run;
        auto f = openForm(r, run, 1);
        ASSERT_TRUE(f.ok()) << r.lastError();
        typeNew(f);
        if (!c.typedAlt.empty()) f.type("Alt. nr.:", c.typedAlt);
        f.press("OK");
        if (c.dropped)
            expectMessage(r, "Forslag til alt.nr. (" + c.otherAlt + ") er benyttet tidligere,| og kan ikke benyttes her. Alt.nr. "
                             "fjernes fra Oppdrag.", "MELDING");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text().rfind("Nummer tildelt: ", 0), 0u) << m.text();
        m.answer(button::Ok);
        r.settle();
        ASSERT_EQ(run.response, 1);
        ASSERT_TRUE(office.storedAssignment(run.number));
        EXPECT_EQ(OPP.ALT_NR.clip(), c.expected);
    }
}

// A typed number that an assignment has already (of any customer) is refused with message 24 and
// the form stays open; emptied, the number is given.
TEST(AssignmentForm, ATypedNumberThatExistsIsRefused) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL");
    office.customer(1020, "Nordlys AS", "NORD");
    office.assignment({.number = 100, .customer = 1020});
    office.firm([] { OPL.SISTEOPPDRAG = 100; });
    Robot r;
    FormRun run;
    auto f = openForm(r, run, 1);
    ASSERT_TRUE(f.ok()) << r.lastError();
    typeNew(f, "100");
    f.press("OK");
    expectMessage(r, duplicate("OPP:OPPDRAG_KEY"), "Duplikatfeil");
    r.settle();
    EXPECT_EQ(run.response, -1) << "still open";
    EXPECT_EQ(office.firmCounter(), 100) << "nothing drawn";
    f.type("Nummer:", "");
    f.press("OK");
    expectMessage(r, given(101));
    r.settle();
    EXPECT_EQ(run.response, 1);
    EXPECT_EQ(office.assignmentNumbers(), (std::vector<long>{100, 101}));
}

// No scheme chosen gives no number 0: the save is refused, naming the system settings. A customer
// whose four digits are used up is refused too, asking for a typed number.
TEST(AssignmentForm, NoSchemeAndAFullCustomerSeriesAreRefused) {
    const struct {
        const char* scheme;
        long customerCounter;
        const char* text;
    } cases[] = {
        {"", -1,
         "Type løpenrtildeling for Oppdrag er ikke valgt i systemopplysningene.|Angi nummer, eller velg type "
         "løpenrtildeling i systemopplysningene."},
        {"K", 9999, "Alle løpenumre for Kunde 1010 er brukt.|Angi nummer for Oppdrag selv."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        RegisterOffice office;
        office.customer(1010, "Fjellbakken AS", "FJELL");
        office.firm([&] { OPL.NUMMERTILDEL = c.scheme; });
        if (c.customerCounter >= 0)
            office.add(KunOppNr, [&] {
                KOP.KUNDENUMMER = 1010;
                KOP.TELLER = c.customerCounter;
            });
        Robot r;
        FormRun run;
        auto f = openForm(r, run, 1);
        ASSERT_TRUE(f.ok()) << r.lastError();
        typeNew(f);
        f.press("OK");
        expectMessage(r, c.text, "MELDING");
        r.settle();
        EXPECT_EQ(run.response, -1) << "still open";
        EXPECT_EQ(focusOf(f), f.find("Nummer:"));
        EXPECT_TRUE(office.assignmentNumbers().empty());
        if (c.customerCounter >= 0) {
            EXPECT_EQ(office.customerCounter(1010), c.customerCounter);
        }
        f.type("Nummer:", "555").press("OK");
        r.settle();
        EXPECT_EQ(run.response, 1) << "a typed number is saved";
        EXPECT_EQ(office.assignmentNumbers(), (std::vector<long>{555}));
    }
}

// ---- the checks at saving -------------------------------------------------------------------------

// An alternative number another assignment has, in any letter case, is refused and cleared; the
// assignment's own passes when it is saved again.
TEST(AssignmentForm, AnAlternativeNumberAnotherAssignmentHasIsRefused) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL");
    office.assignment({.number = 7, .customer = 1010, .altNr = "ab/12"});
    office.assignment({.number = 8, .customer = 1010});
    Robot r;
    FormRun run;
    auto f = openForm(r, run, 1);
    ASSERT_TRUE(f.ok()) << r.lastError();
    typeNew(f);
    f.type("Alt. nr.:", "AB/12").press("OK");
    expectMessage(r, altTaken("AB/12"), "MELDING");
    r.settle();
    EXPECT_EQ(run.response, -1);
    EXPECT_EQ(f.shown("Alt. nr.:"), "");
    EXPECT_EQ(focusOf(f), f.find("Alt. nr.:"));
    f.close();
    expectMessage(r, "Vil du lagre endringen av denne posten?", "Oppdatering avbrutt", button::No);
    r.settle();

    // The assignment's own number, and one that no other has.
    for (const auto& [number, alt] : {std::pair{7L, "ab/12"}, {8L, "CD/1"}}) {
        FormRun change;
        auto g = openForm(r, change, 2, number);
        ASSERT_TRUE(g.ok()) << r.lastError();
        g.chooseTab("Opplysninger").type("Alt. nr.:", alt).type("Beskrivelse:", "Endret").press("OK");
        r.settle();
        EXPECT_EQ(change.response, 1) << number;
        ASSERT_TRUE(office.storedAssignment(number));
        EXPECT_EQ(OPP.ALT_NR.clip(), alt);
    }
}

// The required fields in the order they are tested, each with its message and the field that gets
// the focus; a district the office does not show is never required.
TEST(AssignmentForm, TheRequiredFieldsInOrder) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "");  // no sort word to take, no responsible
    office.mainGroup(1, "Revisjon");
    office.add(Distrikt, [] {
        DIS.NR = "ØST";
        DIS.NAVN = "Østlandet";
    });
    office.option("OPP", "HGrpNrReq", "1");
    office.option("OPP", "Distrikt", "1");
    office.option("OPP", "DistriktReq", "1");
    office.option("OPP", "TypeReq", "1");  // the type is not shown: never required
    office.userOption("FRMOpp_Ansv", "1");  // the customer's responsible (none) is proposed
    Robot r;
    FormRun run;
    auto f = openForm(r, run, 1);
    ASSERT_TRUE(f.ok()) << r.lastError();
    const struct {
        std::function<void()> fill;  // before OK
        const char* text;
        const char* focus;  // the prompt of the field that gets it
    } steps[] = {
        {[] {}, "Kunde er ikke valgt!", "Kunde/oppd.giver:"},
        {[&] { f.type("Kunde/oppd.giver:", "1010"); }, "Beskrivelse er ikke angitt!", "Beskrivelse:"},
        {[&] { f.type("Beskrivelse:", "Årsoppgjør"); }, "Sort./Søk kan ikke være blankt! ", "Sort./søk :"},
        {[&] { f.type("Sort./søk :", "FJELL"); }, "Ansvarlig er ikke angitt!", "Ansvarlig:"},
        {[&] { f.chooseRow(f.find("Ansvarlig:"), 1); }, "Hovedgruppe er ikke angitt!", "Hovedgrp:"},
        {[&] { f.chooseRow(f.find("Hovedgrp:"), 1); }, "Distrikt er ikke angitt!", "Distrikt:"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        s.fill();
        f.press("OK");
        expectMessage(r, s.text, "MELDING");
        r.settle();
        EXPECT_EQ(focusOf(f), f.find(s.focus));
        EXPECT_EQ(run.response, -1);
    }
    f.type("Distrikt:", "øst").press("OK");
    expectMessage(r, given(1));
    r.settle();
    EXPECT_EQ(run.response, 1);
    ASSERT_TRUE(office.storedAssignment(1));
    EXPECT_EQ(OPP.OPPANSVAR, 12);
    EXPECT_EQ(Dec(OPP.OPPHGRPNR), Dec(1));
    EXPECT_EQ(OPP.DIS_NR.clip(), "øst");
    EXPECT_EQ(office.districts_.called, 0) << "the district was found";
}

// ---- a copy ------------------------------------------------------------------------------------

// A copy keeps the customer, the descriptions, the groups, the district and the budgets, starts
// active without number, archive number, deadline or referral, and leaves the new number in
// GLO.TMP_GUID; with the type in use and no default type, it loses its source's type; a cancelled
// copy leaves GLO.TMP_GUID cleared. Its source's codes are not looked up again by OK.
TEST(AssignmentForm, ACopyKeepsAndClearsItsFields) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL");
    office.mainGroup(2, "Regnskap");
    office.subGroup(2, 1, "Løpende");
    office.option("OPP", "Tidl_id", "1");
    office.option("OPP", "Type", "1");
    office.option("OPP", "Distrikt", "1");
    office.firm([] { OPL.SISTEOPPDRAG = 500; });
    office.assignment({.number = 44, .customer = 1010, .text = "Kilde", .sort = "KILDE", .responsible = 20, .second = 12,
                       .status = "F", .deadline = 3, .altNr = "ALT-44", .archive = 202400007, .main = 2, .sub = 1,
                       .district = "NORD"});
    office.changeAssignment(44, [] {
        OPP.TXT2 = "Linje 2";
        OPP.OPPRAM1 = 1000;
        OPP.OTY_NR = "T1";
        OPP.OBJ_ID_HFRA = 77;
        OPP.OPPDRAGSFORMIDLER = "Formidler";
        OPP.KONSTINN_BEL = 250;
    });
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        Robot r;
        FormRun run;
        startForm(r, run, 1, 44, [] { GLO.TMP_S20 = "Kopier oppdrag"; });
        auto f = r.window("Oppdrag");
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (!save) {
            f.press("Avbryt");
            r.settle();
            EXPECT_EQ(run.response, 2);
            EXPECT_EQ(run.guid, 0);
            EXPECT_EQ(GLO.TMP_S20.clip(), "");
            continue;
        }
        f.press("OK");
        expectMessage(r, given(500));
        r.settle();
        EXPECT_EQ(run.response, 1);
        EXPECT_EQ(run.guid, 500);
        EXPECT_EQ(office.districts_.called, 0) << "the copy's district is not looked up again";
        ASSERT_TRUE(office.storedAssignment(500));
        EXPECT_EQ(OPP.OPPDRKND, 1010);
        EXPECT_EQ(OPP.OPPDRAGTXT.clip(), "Kilde");
        EXPECT_EQ(OPP.TXT2.clip(), "Linje 2");
        EXPECT_EQ(OPP.OPPKORT.clip(), "KILDE");
        EXPECT_EQ(OPP.OPPANSVAR, 20) << "a copy keeps its responsibles";
        EXPECT_EQ(OPP.OPPSAKBEH, 12);
        EXPECT_EQ(Dec(OPP.OPPHGRPNR), Dec(2));
        EXPECT_EQ(Dec(OPP.OPPUGRPNR), Dec(1));
        EXPECT_EQ(OPP.DIS_NR.clip(), "NORD");
        EXPECT_EQ(Dec(OPP.OPPRAM1), Dec(1000));
        EXPECT_EQ(OPP.OTY_NR.clip(), "") << "the type in use without a default";
        EXPECT_EQ(OPP.OPPGMLNR.clip(), "44");
        EXPECT_EQ(OPP.OPPSTATUS.clip(), "A");
        EXPECT_EQ(OPP.OPPARKIVNR, 0);
        EXPECT_EQ(Dec(OPP.OPPFRIST), Dec(0));
        EXPECT_EQ(OPP.ALT_NR.clip(), "");
        EXPECT_EQ(Dec(OPP.OBJ_ID_HFRA), Dec(0));
        EXPECT_EQ(OPP.OPPDRAGSFORMIDLER.clip(), "");
        EXPECT_EQ(Dec(OPP.KONSTINN_BEL), Dec(0));
        EXPECT_EQ(Dec(OPP.OPPSTART), Dec(rv::today()));
    }
}

// ---- access ------------------------------------------------------------------------------------

// With an access list only its employees and the responsible open the assignment, for every
// request: the form, a delete and a copy of it are refused before anything is done.
TEST(AssignmentForm, TheAccessListIsAskedBeforeEveryRequest) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL");
    office.assignment({.number = 50, .customer = 1010, .responsible = 20});  // listed: employee 30
    office.assignment({.number = 51, .customer = 1010, .responsible = 20});  // listed: 30 and 12
    office.assignment({.number = 52, .customer = 1010, .responsible = 20});  // no list
    office.assignment({.number = 53, .customer = 1010, .responsible = 12});  // listed: 30; 12 is responsible
    long id = 1;
    for (const auto& row : {std::pair{50L, 30L}, {51L, 30L}, {51L, 12L}, {53L, 30L}})
        office.add(OpdUser, [&] {
            const auto& [assignment, person] = row;
            OPD.ID = id++;
            OPD.OPPDRAG = assignment;
            OPD.PERSON = person;
        });
    const struct {
        long number;
        int request;
        bool copy;
        bool refused;
    } cases[] = {
        {50, 2, false, true}, {50, 3, false, true}, {50, 1, true, true}, {50, 6, false, true},
        {51, 2, false, false}, {52, 2, false, false}, {53, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " request " + std::to_string(c.request) + (c.copy ? " copy" : ""));
        Robot r;
        FormRun run;
        startForm(r, run, c.request, c.number, [copy = c.copy] {
            if (copy) GLO.TMP_S20 = "Kopier oppdrag";
        });
        if (c.refused) {
            expectMessage(r, " Tilgang til Oppdrag er begrenset", "MERK");
            r.settle();
            EXPECT_EQ(run.response, 2);
            EXPECT_TRUE(r.openWindows().empty());
            EXPECT_EQ(GLO.TMP_S20.clip(), "");
            EXPECT_TRUE(office.storedAssignment(c.number)) << "nothing deleted";
            continue;
        }
        auto f = r.window("Oppdrag");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.press("Avbryt");
        r.settle();
    }
}

// ---- deleting ------------------------------------------------------------------------------------

// Each kind of record that holds the assignment's number refuses its delete (message 13 naming
// its table, then 18); keywords, special rates and allowed activities go with it.
TEST(AssignmentForm, ADeleteIsRefusedByEachKindOfChildAndTakesKeywordsRatesAndActivities) {
    const struct {
        const char* table;
        std::function<void(RegisterOffice&)> add;
    } children[] = {
        {"Arkobj", [](RegisterOffice& o) { o.add(Arkobj, [] { AOB.ID = 1, AOB.OPPDRAGNR = 60; }); }},
        {"DOKFIL", [](RegisterOffice& o) { o.add(DOKFIL, [] { DOK.TELLER = 1, DOK.OPPDRAG = 60; }); }},
        {"MOTPART", [](RegisterOffice& o) { o.add(MOTPART, [] { MOT.NUMMER = 1, MOT.OPPDRAG = 60; }); }},
        {"Metodikk", [](RegisterOffice& o) { o.add(Metodikk, [] { MET.ID = 1, MET.OPPDRAGNR = 60; }); }},
        {"OK_Trans", [](RegisterOffice& o) { o.add(OK_Trans, [] { OKT.ID = 1, OKT.OPP_NR = 60; }); }},
        {"Objkobl", [](RegisterOffice& o) { o.add(Objkobl, [] { OBK.ID = 1, OBK.OPP_NR = 60; }); }},
        {"TILKUNDE", [](RegisterOffice& o) { o.add(TILKUNDE, [] { TIL.ID = 1, TIL.OPPDRAGNR = 60; }); }},
        {"TRAKART", [](RegisterOffice& o) { o.add(TRAKART, [] { TRA.ID = 1, TRA.TRAOPPDRAG = 60; }); }},
        {"Task", [](RegisterOffice& o) { o.add(Task, [] { TAS.ID = 1, TAS.OPPDRAGNR = 60; }); }},
        {"", [](RegisterOffice& o) {  // only those that go with it
             o.add(STIKKORD, [] { STI.ID = 1, STI.OPPDRAG = 60, STI.STIKKORD = "skatt"; });
             o.add(STIKKORD, [] { STI.ID = 2, STI.OPPDRAG = 61, STI.STIKKORD = "moms"; });
             o.add(OAMATRIS, [] { OAM.ID = 1, OAM.OPPDRAG = 60, OAM.ANSATT = 12; });
             o.add(OPPART, [] { OAR.ID = 1, OAR.OPPDRAG = 60, OAR.ART = 10; });
         }},
    };
    for (const auto& c : children) {
        SCOPED_TRACE(c.table);
        RegisterOffice office;
        office.customer(1010, "Fjellbakken AS", "FJELL");
        office.assignment({.number = 60, .customer = 1010});
        office.assignment({.number = 61, .customer = 1010});
        c.add(office);
        Robot r;
        FormRun run;
        startForm(r, run, 3, 60);
        expectMessage(r, "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.",
                      "Bekreft sletting");
        const bool refused = *c.table != '\0';
        if (refused) {
            expectMessage(r, "Denne posten har en referanse fra filen " + std::string(c.table) +
                                 ".  Denne posten kan ikke slettes så lenge denne referansen finnes.");
            expectMessage(r, "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?",
                          "Feil ved oppdatering", button::No);
        }
        r.settle();
        EXPECT_EQ(run.response, refused ? 2 : 1);
        EXPECT_EQ(office.storedAssignment(60), refused);
        if (refused) continue;
        EXPECT_EQ(office.count(STIKKORD, STIKKORD_Fields::STI_IDKey, [] { return Dec(STI.OPPDRAG) == Dec(60); }), 0);
        EXPECT_EQ(office.count(STIKKORD, STIKKORD_Fields::STI_IDKey, [] { return true; }), 1) << "another's keyword stays";
        EXPECT_EQ(office.count(OAMATRIS, OAMATRIS_Fields::OAM_IDKey, [] { return true; }), 0);
        EXPECT_EQ(office.count(OPPART, OPPART_Fields::OAR_IDKey, [] { return true; }), 0);
    }
}

// ---- the read-only user, another station -----------------------------------------------------------

// A read-only user may look: insert and delete are refused before the window opens, and OK on a
// change tells the notice and writes nothing.
TEST(AssignmentForm, TheReadOnlyUserMayOnlyLook) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL");
    office.assignment({.number = 70, .customer = 1010, .text = "Les"});
    GLO.ReadOnly = 1;
    Robot r;
    for (int request : {1, 3}) {
        SCOPED_TRACE(request);
        FormRun run;
        startForm(r, run, request, request == 3 ? 70 : 0);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(button::Ok);
        r.settle();
        EXPECT_EQ(run.response, 2);
        EXPECT_TRUE(r.openWindows().empty());
    }
    FormRun run;
    auto f = openForm(r, run, 2, 70);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Opplysninger").type("Beskrivelse:", "Skrevet").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(run.response, -1) << "still open";
    f.close();
    expectMessage(r, "Vil du lagre endringen av denne posten?", "", button::No);
    r.settle();
    ASSERT_TRUE(office.storedAssignment(70));
    EXPECT_EQ(OPP.OPPDRAGTXT.clip(), "Les");
}

// A record another station changed since it was read: told (message 15, short), its version shown,
// and the next OK writes what is then shown. Any saved change clears the selection mark.
TEST(AssignmentForm, ARecordChangedByAnotherStationIsShownAndTheNextOkWritesIt) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL");
    office.assignment({.number = 80, .customer = 1010, .text = "Før"});
    office.changeAssignment(80, [] { OPP.OPPTAG = 1; });
    Robot r;
    FormRun run;
    auto f = openForm(r, run, 2, 80);
    ASSERT_TRUE(f.ok()) << r.lastError();
    office.changeAssignment(80, [] { OPP.TXT2 = "Den andre"; });
    f.chooseTab("Opplysninger").type("Beskrivelse:", "Min").press("OK");
    expectMessage(r, "Denne posten har blitt endret av en annen bruker.", "Feil ved oppdatering");
    r.settle();
    EXPECT_EQ(run.response, -1);
    EXPECT_EQ(f.shown("Beskrivelse 2:"), "Den andre");
    EXPECT_EQ(f.shown("Beskrivelse:"), "Før") << "the other station's version";
    f.type("Beskrivelse:", "Min").press("OK");
    r.settle();
    EXPECT_EQ(run.response, 1);
    ASSERT_TRUE(office.storedAssignment(80));
    EXPECT_EQ(OPP.OPPDRAGTXT.clip(), "Min");
    EXPECT_EQ(OPP.TXT2.clip(), "Den andre");
    EXPECT_EQ(OPP.OPPTAG, 0);
}

// ---- archiving -------------------------------------------------------------------------------------

// Choosing "Arkivert" warns of uninvoiced lines first, then of what archiving means; the first
// save gives the archive number (the counter wrapping from 99999 to 1) and the form tells it as it
// closes; reopened and archived again, the assignment keeps its number, with the date renewed.
TEST(AssignmentForm, ArchivingGivesTheArchiveNumberOnce) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL");
    office.assignment({.number = 90, .customer = 1010});
    office.add(TRAKART, [] { TRA.ID = 1, TRA.TRAOPPDRAG = 90, TRA.TRAFANR = 0; });
    office.firm([] { OPL.ARKIVNR = 99999; });
    const long archive = std::stol(yearText() + "00001");
    const std::string tail = " ved import i Rv-Fakt.  Hvis du ikke ønsker å arkivere, trykk på \"Avbryt\" knappen på Oppdragkortet !";
    Robot r;
    {
        FormRun run;
        auto f = openForm(r, run, 2, 90);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.chooseTab("Opplysninger").choose("Arkivert");
        expectMessage(r, "Oppdrag har poster som ikke er fakturert!", "ADVARSEL");
        expectMessage(r, "Arkivering innebærer ikke-reversible prosedyrer!|Arkivnr. vil bli tildelt.|Merk at arkivert Oppdrag "
                         "ikke kommer frem" + tail, "ADVARSEL");
        f.press("OK");
        expectMessage(r, "Arkivnr. er: " + std::to_string(archive), "");
        r.settle();
        EXPECT_EQ(run.response, 1);
        EXPECT_EQ(office.firmArchive(), 1);
        ASSERT_TRUE(office.storedAssignment(90));
        EXPECT_EQ(OPP.OPPARKIVNR, archive);
        EXPECT_EQ(OPP.OPPUTF, 12);
    }
    {
        FormRun run;  // reopened
        auto f = openForm(r, run, 2, 90);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.chooseTab("Opplysninger").choose("Aktiv");
        expectMessage(r, "NB! Oppdrag har allerede vært arkivert.| Arkivnr. vil ikke bli tildelt på nytt |ved neste arkivering.");
        f.press("OK");
        r.settle();
        EXPECT_EQ(run.response, 1);
    }
    office.changeAssignment(90, [] { OPP.OPPUTFD = 0; });
    {
        FormRun run;  // archived again
        auto f = openForm(r, run, 2, 90);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.chooseTab("Opplysninger").choose("Arkivert");
        expectMessage(r, "Oppdrag har poster som ikke er fakturert!");
        expectMessage(r, "Oppdrag har vært arkivert tidligere. |Arkivnr. vil ikke bli tildelt.| Merk at arkivert Oppdrag ikke "
                         "kommer frem" + tail);
        f.press("OK");
        expectMessage(r, "Arkivnr. er: " + std::to_string(archive));
        r.settle();
        EXPECT_EQ(office.firmArchive(), 1) << "no new number";
        ASSERT_TRUE(office.storedAssignment(90));
        EXPECT_EQ(OPP.OPPARKIVNR, archive);
        EXPECT_EQ(static_cast<long>(OPP.OPPUTFD), static_cast<long>(rv::today()));
    }
}

// ---- the drop lists and look-ups -------------------------------------------------------------------

// The responsibles of a new assignment: the user, or with FRMOpp_Ansv the customer's; a second
// responsible of 0 takes the first of its list once the lists are filled. A responsible chosen by
// hand stays when the customer is typed; the "..." sets both again.
TEST(AssignmentForm, TheResponsiblesDefaults) {
    RegisterOffice office;
    office.employee({30, "Anne Berg", "ANNE"});
    office.employee({40, "Ola Dahl", "OLA", false});  // passive: still offered, in red
    office.customer(1010, "Fjellbakken AS", "FJELL", 20, "", 0);
    office.customer(1020, "Nordlys AS", "NORD", 30, "", 40);
    office.userOption("FRMOpp_Ansv", "1");
    office.option("OPP", "Ansv2", "1");
    Robot r;
    FormRun run;
    auto f = openForm(r, run, 1);
    ASSERT_TRUE(f.ok()) << r.lastError();
    auto* responsible = static_cast<rv::ui::DropList*>(f.find("Ansvarlig:"));
    {
        rv::RuntimeLock::Hold gui;
        ASSERT_EQ(responsible->rows().size(), 4u);  // by short name: ANNE, KARI, OLA, PER
        EXPECT_EQ(responsible->rows()[2].columns[0], "Ola Dahl");
        EXPECT_EQ(responsible->rows()[2].fg, 0xFF0000);
        EXPECT_EQ(responsible->rows()[0].fg, rv::ui::kNoColor);
    }
    EXPECT_EQ(f.shown("Ansvarlig:"), "Kari Nordmann") << "the user";
    f.type("Kunde/oppd.giver:", "1010");
    EXPECT_EQ(f.shown("Ansvarlig:"), "Per Hansen") << "the customer's";
    EXPECT_EQ(f.shown("Ansvarlig 2:"), "Anne Berg") << "the first of the list for none";
    f.chooseRow(f.find("Ansvarlig:"), 1);  // Anne by hand
    f.type("Kunde/oppd.giver:", "1020");
    EXPECT_EQ(f.shown("Ansvarlig:"), "Anne Berg") << "the hand-picked one stays";
    EXPECT_EQ(f.shown("Sort./søk :"), "FJELL") << "the first customer's sort word stays";
    office.customers_.choose = [] {
        KUN.KUNDENUMMER = 1020;
        return true;
    };
    f.press(f.find("Kunde/oppd.giver:")->parent()->children().back());  // its "..."
    EXPECT_EQ(office.customers_.called, 1);
    EXPECT_EQ(f.shown("Ansvarlig:"), "Anne Berg");
    EXPECT_EQ(f.shown("Ansvarlig 2:"), "Ola Dahl") << "the chosen customer's";
    f.press("Avbryt");
    expectMessage(r, "Vil du lagre endringen av denne posten?", "", button::No);
    r.settle();
}

// A customer number that none has opens the customer selection when the field is left; its
// choice comes back. Choosing the main group empties the sub group and offers its own.
TEST(AssignmentForm, TheCustomerLookupAndTheGroups) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL", 0, "VEST");
    office.mainGroup(1, "Revisjon");
    office.mainGroup(2, "Regnskap");
    office.subGroup(1, 1, "Lovpålagt");
    office.subGroup(2, 1, "Løpende");
    office.subGroup(2, 2, "Årsoppgjør");
    office.customers_.choose = [] {
        KUN.KUNDENUMMER = 1010;
        return true;
    };
    Robot r;
    FormRun run;
    auto f = openForm(r, run, 1);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Kunde/oppd.giver:", "999");
    EXPECT_EQ(office.customers_.called, 1);
    EXPECT_EQ(trimmed(f.shown("Kunde/oppd.giver:")), "1010");
    EXPECT_EQ(f.shown("Sort./søk :"), "FJELL");
    EXPECT_EQ(f.shown("Distrikt:"), "VEST") << "the customer's district (hidden, kept)";
    f.chooseRow(f.find("Hovedgrp:"), 2);
    auto* sub = static_cast<rv::ui::DropList*>(f.find("Undergrp:"));
    {
        rv::RuntimeLock::Hold gui;
        ASSERT_EQ(sub->rows().size(), 2u);
        EXPECT_EQ(sub->rows()[1].columns[0], "Årsoppgjør");
    }
    f.chooseRow(sub, 2);
    f.chooseRow(f.find("Hovedgrp:"), 1);
    EXPECT_EQ(f.shown("Undergrp:"), "") << "emptied";
    {
        rv::RuntimeLock::Hold gui;
        EXPECT_EQ(sub->rows().size(), 1u);
    }
    f.type("Beskrivelse:", "Ny").press("OK");
    expectMessage(r, given(1));
    r.settle();
    ASSERT_TRUE(office.storedAssignment(1));
    EXPECT_EQ(Dec(OPP.OPPHGRPNR), Dec(1));
    EXPECT_EQ(Dec(OPP.OPPUGRPNR), Dec(0));
    EXPECT_EQ(OPP.DIS_NR.clip(), "VEST");
    EXPECT_EQ(rvframe::GLO_Kunde, 1010) << "the saved assignment's customer";
}

// Opening an assignment whose customer has another district takes the customer's; closing
// without OK then asks whether to save. A changed progress status stamps its date; emptied, it is 0.
TEST(AssignmentForm, TheCustomersDistrictAndTheProgressStatus) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL", 0, "NORD");
    office.option("OPP", "Fremdrift", "1");
    office.add(OPPSTAT, [] { OST.ID = 5, OST.SORT = "A", OST.NAVN = "Startet"; });
    office.assignment({.number = 95, .customer = 1010, .district = "SØR"});
    Robot r;
    {
        FormRun run;
        auto f = openForm(r, run, 2, 95);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.close();
        expectMessage(r, "Vil du lagre endringen av denne posten?", "Oppdatering avbrutt", button::Yes);
        r.settle();
        EXPECT_EQ(run.response, 1);
        ASSERT_TRUE(office.storedAssignment(95));
        EXPECT_EQ(OPP.DIS_NR.clip(), "NORD");
    }
    for (int row : {2, 1}) {  // "Startet", then the blank row
        FormRun run;
        auto f = openForm(r, run, 2, 95);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.chooseTab("Opplysninger").chooseRow(f.find("Status fremdrift:"), row).press("OK");
        r.settle();
        EXPECT_EQ(run.response, 1);
        ASSERT_TRUE(office.storedAssignment(95));
        EXPECT_EQ(OPP.OST_ID, row == 2 ? 5 : 0);
        EXPECT_EQ(static_cast<long>(OPP.OST_DATO), static_cast<long>(rv::today()));
    }
}

// The customer card's new assignment belongs to its customer: the customer is fixed, and the card
// finds its own customer in the buffer afterwards.
TEST(AssignmentForm, TheCustomerCardsNewAssignment) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL");
    office.customer(1020, "Nordlys AS", "NORD");
    Robot r;
    FormRun run;
    std::atomic<long> buffer{-1};
    r.start([&] {
        rvint::TableUse use{OPPDRAG, KUNKART};
        OPPDRAG.table().clearRecord();
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = 1010;
        KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY);
        rvframe::GLO_Kunde = 1010;
        rvframe::GLO_OppLaasKunde = "J";
        rvframe::GLO_OppRetur = "1";
        GlobalRequest = 1;
        UPDOPPDRAG();
        run.response = GlobalResponse;
        buffer = KUN.KUNDENUMMER;
    });
    auto f = r.window("Oppdrag");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.enabled("Kunde/oppd.giver:"));
    EXPECT_EQ(trimmed(f.shown("Kunde/oppd.giver:")), "1010");
    EXPECT_EQ(f.shown("Sort./søk :"), "") << "no customer was chosen";
    f.type("Beskrivelse:", "Fra kortet").type("Sort./søk :", "FJELL").press("OK");
    expectMessage(r, given(1));
    r.settle();
    EXPECT_EQ(run.response, 1);
    EXPECT_EQ(buffer, 1010);
    EXPECT_EQ(rvframe::GLO_OppLaasKunde.clip(), "");
    ASSERT_TRUE(office.storedAssignment(1));
    EXPECT_EQ(OPP.OPPDRKND, 1010);
}

// A responsible the list does not offer (not responsible by role) shows the list's first employee
// while the record keeps its own; a number above what the accounting system EasyRegn takes is
// warned of, and saved all the same.
TEST(AssignmentForm, AResponsibleOutsideTheListAndANumberTooLargeForEasyRegn) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL");
    office.employee({40, "Ikke Ansvarlig", "IKKE", true, "I"});
    office.assignment({.number = 98, .customer = 1010, .responsible = 40});
    office.firm([] { OPL.REGNSYST = "EasyRegn"; });
    Robot r;
    {
        FormRun run;
        auto f = openForm(r, run, 2, 98);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.chooseTab("Opplysninger");
        EXPECT_EQ(f.shown("Ansvarlig:"), "Kari Nordmann") << "the first by short name";
        f.type("Beskrivelse:", "Endret").press("OK");
        r.settle();
        EXPECT_EQ(run.response, 1);
        ASSERT_TRUE(office.storedAssignment(98));
        EXPECT_EQ(OPP.OPPANSVAR, 40);
    }
    FormRun run;
    auto f = openForm(r, run, 1);
    ASSERT_TRUE(f.ok()) << r.lastError();
    typeNew(f, "1234567");
    f.press("OK");
    expectMessage(r, "Oppdragnr. er større enn InfoEasy kan ta imot.", "MELDING");
    r.settle();
    EXPECT_EQ(run.response, 1);
    EXPECT_TRUE(office.storedAssignment(1234567));
}

// Where the firm record reserves it, only the responsible may change the responsibles.
TEST(AssignmentForm, OnlyTheResponsibleChangesTheResponsiblesWhereTheFirmSaysSo) {
    RegisterOffice office;
    office.customer(1010, "Fjellbakken AS", "FJELL");
    office.assignment({.number = 96, .customer = 1010, .responsible = 20});
    office.assignment({.number = 97, .customer = 1010, .responsible = 12});
    office.firm([] { OPL.ENDRE_ANSV_OPP = "1"; });
    Robot r;
    for (const auto& [number, changes] : {std::pair{96L, false}, {97L, true}}) {
        FormRun run;
        auto f = openForm(r, run, 2, number);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.chooseTab("Opplysninger");
        EXPECT_EQ(f.enabled("Ansvarlig:"), changes) << number;
        EXPECT_TRUE(f.enabled("Beskrivelse:"));
        f.press("Avbryt");
        r.settle();
    }
}

}  // namespace
}  // namespace rvassignments::testing
