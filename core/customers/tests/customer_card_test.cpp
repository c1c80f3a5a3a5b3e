// The customer card: a new customer numbered, a typed number in use, OK's checks, a change with and
// without edits, deletes, the access restriction, the question on leaving, the object of another
// customer, the name register's data, the drop lists and options, the calls it hands customers to,
// the open postings' file, and two stations changing one customer.
#include "core/customers/customer_card.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/customers/tests/card_office.h"
#include "core/frame/session.h"
#include "runtime/base/dates.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/threads.h"

namespace rvcustomers::testing {
namespace {

using rv::storage::testing::Child;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

const Told kAskSave{"Oppdatering avbrutt", "Vil du lagre endringen av denne posten?"};

class Card : public ::testing::Test {
protected:
    CardOffice o;
    Robot r;
    Outcome out;
};

// ---- a new customer --------------------------------------------------------------------------

// Number 0 draws the next number and tells it; the new customer takes the firm's due days, is
// active, "Vanlig", the user's (as responsible and second responsible), and the first country by
// name, which its list shows.
TEST_F(Card, ANewCustomerIsNumberedAndTakesItsDefaults) {
    o.firm("", "", 57);
    o.firmRecord([] { OPL.FORFALLSDG = 14; });
    auto w = openCard(r, out, 1);
    EXPECT_FALSE(w.enabled("Oppdrag")) << "the lists wait for the customer to exist";
    EXPECT_FALSE(w.enabled("Tilgang"));
    EXPECT_EQ(w.shown("Land:"), "Danmark");
    EXPECT_EQ(w.shown("Ansvarlig:"), "Ola Hansen");
    w.type("Navn:", "Havbris Eiendom AS").focus(w.find("Sort/søkenavn:"));
    EXPECT_EQ(w.shown("Sort/søkenavn:"), "HAVBRIS EI") << "a blank sort name is the name's first ten letters";
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", "Nummer tildelt : 58"}}));
    r.settle();
    EXPECT_EQ(out.response, 1);
    EXPECT_EQ(out.number, 58) << "the buffer holds the customer as written";
    const Stored s = o.stored(58);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.name, "Havbris Eiendom AS");
    EXPECT_EQ(s.category, "A");
    EXPECT_EQ(s.status, "Vanlig");
    EXPECT_EQ(s.dueDays, 14);
    EXPECT_EQ(s.responsible, 20);
    EXPECT_EQ(s.second, 20);
    EXPECT_EQ(s.country, "DK");
    EXPECT_EQ(s.tag, 0);
    EXPECT_EQ(o.firmLast(), 58);
}

// The list's preset responsible is kept; without one the user is the responsible.
TEST_F(Card, ANewCustomerKeepsTheResponsibleTheListPreset) {
    o.firm("", "", 57);
    auto w = openCard(r, out, 1, 0, [] { KUN.KUNANSVAR = 12; });
    EXPECT_EQ(w.shown("Ansvarlig:"), "Kari Nordmann");
    w.type("Navn:", "Ny").type("Sort/søkenavn:", "NY").press("OK");
    answer(r, {button::Ok});
    r.settle();
    EXPECT_EQ(o.stored(58).responsible, 12);
    EXPECT_EQ(o.stored(58).second, 20);
}

// A number typed on a new card that another customer has: message 24, and no series moved; the
// card stays with what was typed.
TEST_F(Card, ATypedNumberInUseIsADuplicateAndMovesNoSeries) {
    o.firm("", "", 57);
    o.companies(true);
    o.worksFor(20, 1);
    o.counter(1, 120);
    o.customers({500});
    auto w = openCard(r, out, 1);
    w.type("Nummer:", "500").type("Navn:", "Ny kunde").type("Sort/søkenavn:", "NY").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:KUN:KUNDENR_KEY"}}));
    EXPECT_EQ(w.shown("Navn:"), "Ny kunde");
    EXPECT_EQ(o.firmLast(), 57);
    EXPECT_EQ(o.counterLast(1), 120);
    EXPECT_EQ(o.stored(500).name, "Kunde 500");
    w.press("Avbryt");
    EXPECT_EQ(answer(r, {button::No}), std::vector<Told>{kAskSave});
    r.settle();
    EXPECT_EQ(out.response, 2);
}

// ---- OK, the save and the question on leaving -------------------------------------------------

// In this order: the responsible, the sort name, the name; each with a beep, and nothing saved.
TEST_F(Card, OKChecksTheResponsibleThenTheSortNameThenTheName) {
    struct Case {
        long responsible;
        const char *sort, *name, *told;
    };
    const Case cases[] = {
        {0, "", "", "Ansvarlig er ikke angitt."},
        {20, "", "", "Sort./Søk kan ikke være blankt "},
        {20, "X", "", "Navnet kan ikke være blankt "},
    };
    long number = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        o.customer({.number = number, .name = c.name, .sort = c.sort, .responsible = c.responsible});
        const long version = o.stored(number).version;
        Outcome out;
        auto w = openCard(r, out, 2, number);
        const int beeps = r.backend().beeps();
        w.type("Telefon:", "22 00 00 00").press("OK");
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"A D V A R S E L !", c.told}}));
        EXPECT_EQ(r.backend().beeps(), beeps + 1);
        EXPECT_EQ(o.stored(number).version, version) << "nothing saved";
        w.press("Avbryt");
        answer(r, {button::No});
        r.settle();
        EXPECT_EQ(out.response, 2);
        ++number;
    }
}

// Unchanged, OK writes nothing and answers done; changed, the record is written and its mark
// cleared.
TEST_F(Card, AChangeIsWrittenOnlyWithEdits) {
    o.customer({.number = 700, .name = "Nordlys Bygg AS", .sort = "NORDLYS", .responsible = 20});
    o.change(700, [] { KUN.KUNTAG = 5; KUN.KUNLAND = "NO"; });
    const long version = o.stored(700).version;
    auto w = openCard(r, out, 2, 700);
    EXPECT_FALSE(w.enabled("Nummer:")) << "a customer's number stays";
    w.press("OK");
    r.settle();
    EXPECT_EQ(out.response, 1);
    EXPECT_EQ(o.stored(700).version, version);
    EXPECT_EQ(o.stored(700).tag, 5);

    Outcome edited;
    w = openCard(r, edited, 2, 700);
    w.type("Telefon:", "77 60 50 40").press("OK");
    r.settle();
    EXPECT_EQ(edited.response, 1);
    EXPECT_EQ(o.stored(700).phone, "77 60 50 40");
    EXPECT_EQ(o.stored(700).tag, 0);
}

// Leaving a changed card asks message 33: No leaves it unsaved, Cancel stays, Yes saves (after
// OK's own checks); a new card always asks.
TEST_F(Card, LeavingAChangedCardAsksWhetherToSave) {
    o.customer({.number = 710, .name = "Fjell", .sort = "FJELL", .responsible = 20});
    for (int first : {button::No, button::Cancel}) {
        Outcome out;
        auto w = openCard(r, out, 2, 710);
        w.type("Telefon:", "1").press("Avbryt");
        EXPECT_EQ(answer(r, {first}), std::vector<Told>{kAskSave});
        if (first == button::Cancel) {
            EXPECT_EQ(r.openWindows(), V{"Kunde"}) << "Cancel stays";
            w.close();
            EXPECT_EQ(answer(r, {button::Yes}), std::vector<Told>{kAskSave});
            r.settle();
            EXPECT_EQ(out.response, 1);
            EXPECT_EQ(o.stored(710).phone, "1") << "Yes saves";
        } else {
            r.settle();
            EXPECT_EQ(out.response, 2);
            EXPECT_EQ(o.stored(710).phone, "");
        }
    }
    Outcome unchanged;
    openCard(r, unchanged, 2, 710).press("Avbryt");
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "nothing changed, nothing asked";
    EXPECT_EQ(unchanged.response, 2);

    // A new card asks at once; its Yes runs OK's checks first, which keep it open.
    Outcome fresh;
    auto w = openCard(r, fresh, 1);
    w.press("Avbryt");
    EXPECT_EQ(answer(r, {button::Yes, button::Ok}),
              (std::vector<Told>{kAskSave, {"A D V A R S E L !", "Sort./Søk kan ikke være blankt "}}));
    EXPECT_EQ(r.openWindows(), V{"Kunde"});
    w.press("Avbryt");
    answer(r, {button::No});
    r.settle();
    EXPECT_EQ(o.customerNumbers(), (std::vector<long>{710}));
}

// ---- delete and the access restriction --------------------------------------------------------

// A customer with a contact is not deleted (message 13, then 18); one without is, after 32.
TEST_F(Card, ADeleteIsRefusedWhileAContactRefersToTheCustomer) {
    o.customer({.number = 720, .name = "Med kontakt", .responsible = 20});
    o.customer({.number = 721, .name = "Uten kontakt", .responsible = 20});
    o.contact(1, 720, "Per", "", "");
    startCard(r, out, 3, 720);
    const auto refused = answer(r, {button::Ok, button::Ok, button::Cancel});
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0].caption, "Bekreft sletting");
    EXPECT_EQ(refused[1].text, "Denne posten har en referanse fra filen Kontakt.  Denne posten kan ikke slettes så lenge denne referansen finnes.");
    EXPECT_EQ(refused[2].caption, "Feil ved oppdatering");
    r.settle();
    EXPECT_EQ(out.response, 2);
    EXPECT_TRUE(o.stored(720).found);

    Outcome deleted;
    startCard(r, deleted, 3, 721);
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_EQ(deleted.response, 1);
    EXPECT_FALSE(o.stored(721).found);
    EXPECT_TRUE(r.openWindows().empty()) << "a delete shows no card";
}

// A user who is not the responsible, on a customer whose access list names others only, is told
// so, for a change and for a delete (before it asks to delete); the responsible and the persons on
// the list open it.
TEST_F(Card, TheAccessListRestrictsEveryRequestBeforeAnythingIsShownOrDeleted) {
    const Told restricted{"MERK", " Tilgang til Kunde er begrenset"};
    struct Case {
        const char* name;
        long responsible;
        std::vector<long> list;
        bool opens;
    };
    const Case cases[] = {
        {"others only", 12, {12, 30}, false},
        {"the user on the list", 12, {12, 20}, true},
        {"no list", 12, {}, true},
        {"the user is the responsible", 20, {12}, true},
    };
    long number = 730;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o.customer({.number = number, .name = c.name, .responsible = c.responsible});
        for (long person : c.list) o.access(number, person);
        for (int request : {2, 3}) {
            Outcome out;
            startCard(r, out, request, number);
            if (!c.opens) {
                EXPECT_EQ(answer(r, {button::Ok}), std::vector<Told>{restricted});
                r.settle();
                EXPECT_EQ(out.response, 2);
                EXPECT_TRUE(r.openWindows().empty());
                continue;
            }
            if (request == 2) {
                auto w = r.window("Kunde");
                ASSERT_TRUE(w.ok()) << r.lastError();
                w.press("Avbryt");
            } else {
                EXPECT_EQ(answer(r, {button::Cancel}).front().caption, "Bekreft sletting");
            }
            r.settle();
        }
        EXPECT_TRUE(o.stored(number).found);
        ++number;
    }
}

// "Only the responsible may change the responsible": for another user both lists and the access
// list are shut; a new card is the user's own.
TEST_F(Card, OnlyTheResponsibleChangesTheResponsibleWhenTheFirmSaysSo) {
    o.firmRecord([] { OPL.ENDRE_ANSV_KUN = "1"; });
    o.option("Ansv2", "1");
    o.customer({.number = 740, .name = "Kari sin", .responsible = 12});
    o.customer({.number = 741, .name = "Ola sin", .responsible = 20});
    for (auto [number, shut] : {std::pair{740L, true}, std::pair{741L, false}}) {
        Outcome out;
        auto w = openCard(r, out, 2, number);
        EXPECT_EQ(w.enabled("Ansvarlig:"), !shut);
        EXPECT_EQ(w.enabled("Ansvarlig2:"), !shut);
        EXPECT_EQ(w.enabled("Tilgang"), !shut);
        w.press("Avbryt");
        r.settle();
    }
}

// ---- the object of the name register ----------------------------------------------------------

// An object another customer has is refused when it is chosen (the card keeps the one it had) and
// when a card that has it is saved; with the name register's data ("A") choosing fills the card.
TEST_F(Card, AnObjectAnotherCustomerHasIsRefused) {
    ObjectChoice choice;
    o.object(3001, "Fjellbakken Regnskap AS", "FJELLBAKKE", "22 33 44 55");
    o.object(3002, "Havbris Eiendom AS", "HAVBRIS", "55 10 20 30");
    o.customer({.number = 750, .name = "Fjellbakken", .sort = "FJELL", .responsible = 20});
    o.change(750, [] { KUN.OBJ_ID = 3001; });
    o.customer({.number = 751, .name = "Ny", .sort = "NY", .responsible = 20});
    o.change(751, [] { KUN.OBJ_ID = 3002; });
    o.customer({.number = 752, .name = "Også Fjellbakken", .sort = "FJELL", .responsible = 20});
    o.change(752, [] { KUN.OBJ_ID = 3001; });

    auto w = openCard(r, out, 2, 751);
    EXPECT_EQ(w.shown("Objekt:"), "Havbris Eiendom AS");
    choice.chosen = 3001;
    w.press(byTip(w, "Velg objekt"));
    EXPECT_EQ(answer(r, {button::Ok}),
              (std::vector<Told>{{"Melding", "Objektet er allerede benyttet til Kunde Fjellbakken, og kan ikke benyttes her."}}));
    EXPECT_EQ(w.shown("Objekt:"), "Havbris Eiendom AS") << "the card keeps its object";
    w.press("Avbryt");
    r.settle();

    Outcome saved;
    w = openCard(r, saved, 2, 752);
    w.type("Telefon:", "1").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}),
              (std::vector<Told>{{"Melding", "Angitt objekt er allerede benyttet til Kunde Fjellbakken, og kan ikke benyttes her."}}));
    EXPECT_EQ(o.stored(752).phone, "") << "nothing saved";
    w.press("Avbryt");
    answer(r, {button::No});
    r.settle();
}

// With the name register's data ("A") the card's own copy of it cannot be typed, and choosing an
// object fills it at once; otherwise ("M") choosing links only, and the fetch fills, telling about
// the numbers it overwrites or cannot take.
TEST_F(Card, TheNameRegistersDataComeFromTheObject) {
    ObjectChoice choice;
    o.object(3003, "Havbris Eiendom AS", "HAVBRIS", "55 10 20 30", "", "987654321");
    choice.chosen = 3003;

    o.firmRecord([] { OPL.OBJ_OPPDAT = "A"; });
    auto w = openCard(r, out, 1);
    for (const char* label : {"Navn:", "Sort/søkenavn:", "Telefon:", "Postnr/-sted:", "Personnr:"}) EXPECT_FALSE(w.enabled(label)) << label;
    EXPECT_FALSE(w.visible("Hent informasjon fra objekt"));
    w.press(byTip(w, "Velg objekt"));
    EXPECT_FALSE(r.messagePending()) << "neither has a person number";
    EXPECT_EQ(w.shown("Navn:"), "Havbris Eiendom AS");
    EXPECT_EQ(w.shown("Telefon:"), "55 10 20 30");
    EXPECT_EQ(w.shown("Organisasjonsnr:"), "987654321");
    w.press("Avbryt");
    answer(r, {button::No});
    r.settle();

    o.firmRecord([] { OPL.OBJ_OPPDAT = "M"; });
    Outcome manual;
    w = openCard(r, manual, 1);
    w.type("Navn:", "Skrevet").type("Organisasjonsnr:", "111111111").type("Personnr:", "01017012345");
    EXPECT_FALSE(w.enabled("Hent informasjon fra objekt")) << "no object yet";
    w.press(byTip(w, "Velg objekt"));
    EXPECT_EQ(w.shown("Navn:"), "Skrevet") << "choosing only links";
    EXPECT_EQ(w.shown("Objekt:"), "Havbris Eiendom AS");
    w.press("Hent informasjon fra objekt");
    EXPECT_EQ(answer(r, {button::Ok, button::Ok}),
              (std::vector<Told>{{"Melding", " Personnr er ikke oppgitt på objektet,| og blir derfor ikke hentet."},
                                 {"Advarsel", " Eksisterende organisasjonsnr blir overskrevet med nr fra objekt."}}));
    EXPECT_EQ(w.shown("Navn:"), "Havbris Eiendom AS");
    EXPECT_EQ(w.shown("Organisasjonsnr:"), "987654321");
    EXPECT_EQ(w.shown("Personnr:"), "01017012345") << "the object has none to give";
    w.press("Avbryt");
    answer(r, {button::No});
    r.settle();
}

// ---- the fields and lists of "Opplysninger" ---------------------------------------------------

// A postal number typed that is not in the register clears the place; one found gives it; a
// customer's own place is kept while its number is not changed.
TEST_F(Card, APostalNumberGivesItsPlace) {
    o.place("0150", "OSLO");
    o.customer({.number = 760, .name = "Svensson Handel AB", .sort = "SVENSSON", .postalCode = "41101", .place = "GÖTEBORG", .responsible = 20});
    auto w = openCard(r, out, 2, 760);
    w.press("OK");
    r.settle();
    EXPECT_EQ(o.stored(760).place, "GÖTEBORG") << "a save keeps it";

    Outcome typed;
    w = openCard(r, typed, 2, 760);
    w.type("Postnr/-sted:", "0150");
    EXPECT_EQ(w.shown(besides(w, "Postnr/-sted:")), "OSLO");
    w.type("Postnr/-sted:", "9999");
    EXPECT_EQ(w.shown(besides(w, "Postnr/-sted:")), "");
    w.press("Avbryt");
    answer(r, {button::No});
    r.settle();
}

// The employees who may be responsible (role "K" or none), by short name, a passive one in red; a
// list shows what is stored, and a code that names no row shows the list's first row by name,
// which a save stores (and which is no change until then).
TEST_F(Card, TheListsShowWhatIsStored) {
    o.option("Ansv2", "1");
    o.option("Bransje", "1");
    o.trade(3, "Varehandel");
    o.trade(1, "Bygg");
    o.staff(30, "Per Passiv", "PER", false);
    o.staff(40, "Oda Oppdrag", "ODA", true, "O");
    o.customer({.number = 770, .name = "Uten koder", .sort = "UTEN", .responsible = 20});
    auto w = openCard(r, out, 2, 770);
    EXPECT_EQ(rowsOf(w, "Ansvarlig:"), (std::vector<Row>{{"Kari Nordmann", -1}, {"Ola Hansen", -1}, {"Per Passiv", 0xFF0000}}));
    EXPECT_EQ(w.shown("Ansvarlig:"), "Ola Hansen");
    EXPECT_EQ(w.shown("Land:"), "Danmark");
    EXPECT_EQ(w.shown("Bransje:"), "Bygg");
    EXPECT_EQ(w.shown("Ansvarlig2:"), "Kari Nordmann");
    w.press("Avbryt");
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "what the lists show is no change yet";

    Outcome saved;
    w = openCard(r, saved, 2, 770);
    w.chooseRow(w.find("Ansvarlig:"), 3).press("OK");
    r.settle();
    EXPECT_EQ(saved.response, 1);
    const Stored s = o.stored(770);
    EXPECT_EQ(s.responsible, 30);
    EXPECT_EQ(s.country, "DK");
    EXPECT_EQ(s.second, 12);
    rvint::TableUse use{KUNKART};
    KUN.KUNDENUMMER = 770;
    KUNKART.get(KUNKART_Fields::KUNDENR_KEY);
    EXPECT_EQ(KUN.KUNBRANSJE, 1);
}

// A group of the card is shown only when its key of [KUN] is "1".
TEST_F(Card, TheOfficesOptionsShowTheirGroups) {
    o.customer({.number = 780, .name = "Valgfri", .sort = "VALGFRI", .responsible = 20});
    const std::pair<const char*, const char*> options[] = {
        {"Ansv2", "Ansvarlig2:"}, {"Att", "Attention:"}, {"Distrikt", "Distrikt:"},  {"Bransje", "Bransje:"},
        {"Type", "Type:"},        {"FrieFelt", "Frie felt:"}, {"Kontakt", "Kontaktpersoner"}, {"Kategori", "Kategorier:"},
    };
    for (const char* on : {"", "1"}) {
        for (const auto& [key, label] : options) o.option(key, on);
        Outcome out;
        auto w = openCard(r, out, 2, 780);
        for (const auto& [key, label] : options) EXPECT_EQ(w.visible(label), *on != 0) << key;
        w.press("Avbryt");
        r.settle();
    }
}

// A district code that names none opens the districts to choose one; without a choice the code
// keeps the focus and the save stops.
TEST_F(Card, AnUnknownDistrictIsChosenFromTheList) {
    o.option("Distrikt", "1");
    o.district("01", "Oslo");
    std::atomic<int> calls{0};
    std::atomic<bool> chooses{false};
    StandIn districts("TBLDISTRIKT", [&] {
        ++calls;
        GlobalRequest = 0;
        GlobalResponse = 2;
        if (!chooses) return;
        rvint::TableUse use{Distrikt};
        DIS.NR = "01";
        if (Distrikt.table().get(Distrikt_Fields::NrKey) == 0) GlobalResponse = 1;
    });
    o.customer({.number = 790, .name = "Distriktet", .sort = "DIST", .responsible = 20});
    auto w = openCard(r, out, 2, 790);
    w.type("Distrikt:", "01");
    EXPECT_EQ(calls, 0) << "a district that exists";
    EXPECT_EQ(w.shown(besides(w, "Distrikt:", 2)), "Oslo");
    w.type("Distrikt:", "99");
    EXPECT_EQ(calls, 1);
    w.press("OK");
    EXPECT_EQ(calls, 2) << "the save checks it again";
    r.settle();
    EXPECT_EQ(r.openWindows(), V{"Kunde"}) << "and stops";
    chooses = true;
    w.press("OK");
    r.settle();
    EXPECT_EQ(out.response, 1);
    EXPECT_EQ(o.stored(790).district, "01");
}

// ---- what the card hands over ------------------------------------------------------------------

// The conflict search gets the customer's values as "KU"; the card is stamped, and the stamp is
// stored only with the card.
TEST_F(Card, TheConflictSearchIsStampedOnTheCard) {
    ConflictSearch search;
    rv::FixedNow now(rv::makeDate(3, 2, 2025), 1000 * 100 + 1);
    o.customer({.number = 800, .name = "Nordlys Bygg AS", .sort = "NORDLYS", .phone = "77 60 50 40", .responsible = 20});
    for (bool save : {false, true}) {
        Outcome out;
        auto w = openCard(r, out, 2, 800);
        w.chooseTab("Annen informasjon");
        EXPECT_FALSE(w.visible("Siste konflikt-/duplikatsøk"));
        w.press("Konfl&ikt");
        EXPECT_EQ(search.kind, "KU");
        EXPECT_EQ(search.own, 800);
        EXPECT_EQ(search.name, "Nordlys Bygg AS");
        EXPECT_EQ(search.sort, "NORDLYS");
        EXPECT_EQ(search.phone, "77 60 50 40");
        EXPECT_TRUE(w.visible("Siste konflikt-/duplikatsøk"));
        EXPECT_EQ(w.shown("Utført av:"), "Ola Hansen");
        EXPECT_EQ(w.shown(besides(w, "Tidspunkt:")), "03.02.2025");
        if (save) {
            w.press("OK");
        } else {
            w.press("Avbryt");
            EXPECT_EQ(answer(r, {button::No}), std::vector<Told>{kAskSave});
        }
        r.settle();
        EXPECT_EQ(o.stored(800).conflictBy, save ? 20 : 0);
    }
}

// "Tilhørende oppgaver" hands the customer to the task list, with the task form's mark "E", and
// starts it on a thread of its own; the card goes on.
TEST_F(Card, TheTasksOfTheCustomerOpenOnAThreadOfTheirOwn) {
    std::atomic<long> customer{-1};
    std::atomic<int> thread{0};
    std::string origin;
    StandIn tasks("TBLTASK", [&] {
        customer = rvframe::TASKHANDOVER.customer;
        origin = rvframe::TASKHANDOVER.taskOrigin.clip();
        thread = rv::ui::thisThread();
    });
    rvframe::TASKHANDOVER.assignment = 5;
    o.customer({.number = 810, .name = "Med oppgaver", .sort = "OPPG", .responsible = 20});
    std::atomic<int> cardThread{0};
    startCard(r, out, 2, 810, [&] { cardThread = rv::ui::thisThread(); });
    auto w = r.window("Kunde");
    w.press("Tilhørende oppgaver");
    r.settle();
    EXPECT_EQ(customer, 810);
    EXPECT_EQ(origin, "E");
    EXPECT_EQ(rvframe::TASKHANDOVER.assignment, 0);
    EXPECT_NE(thread, cardThread);
    EXPECT_EQ(r.openWindows(), V{"Kunde"});
    w.press("Avbryt");
    r.settle();
}

// Through the card: the firm's export file (or the responsible employee's with a series of one's
// own), and what is told when it has none.
TEST_F(Card, TheOpenPostingsAreHandedTheCustomerAndTheFile) {
    std::string file, name;
    std::atomic<long> customer{0}, firm{0}, noTrailingZero{-1};
    StandIn postings("KUNPMPBROWSE", [&] {
        file = GLO.BinFil1Navn.str();
        name = GLO.TMP_S40.clip();
        customer = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
        noTrailingZero = static_cast<long>(rv::Dec(GLO.TMP_ID_1).toInt());
        firm = static_cast<long>(rv::Dec(GLO.TMP_ID_2).toInt());
    });
    o.firmRecord([] {
        OPL.REGNSYST = "EasyRegn";
        OPL.EKSPORTFIL = "C:\\EASY\\DATA\\EKSPKUND.TXT";
        OPL.FIRMANREASY = 12;
        OPL.IKKE_NULL_KNR_EASY = "1";
    });
    o.customer({.number = 820, .name = "Fjellbakken Regnskap AS", .sort = "FJELL", .responsible = 12});
    auto w = openCard(r, out, 2, 820);
    w.chooseTab("Økonomisk info").press("Å&pne poster");
    EXPECT_EQ(file, "C:\\EASY\\DATA\\dki12d1.txt");
    EXPECT_EQ(customer, 820);
    EXPECT_EQ(name, "Fjellbakken Regnskap AS");
    EXPECT_EQ(noTrailingZero, 1);
    EXPECT_EQ(firm, 12);
    w.press("Avbryt");
    r.settle();

    o.firmRecord([] { OPL.ANSATTSERIE = "1"; });
    Outcome own;
    w = openCard(r, own, 2, 820);
    w.chooseTab("Økonomisk info").press("Å&pne poster");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"", "Navn på eksportfil er ikke satt for Kari Nordmann"}}));
    w.press("Avbryt");
    r.settle();

    o.firmRecord([] {
        OPL.ANSATTSERIE = "";
        OPL.REGNSYST = "Uni";
    });
    Outcome uni;
    w = openCard(r, uni, 2, 820);
    w.chooseTab("Økonomisk info");
    EXPECT_TRUE(w.visible("Informasjon fra økonomisystem"));
    EXPECT_FALSE(w.visible("Å&pne poster"));
    w.press("Avbryt");
    r.settle();
}

// ---- two stations -------------------------------------------------------------------------------

// Another station writes the customer while the card is open: the save is told so (message 15)
// and shows that station's values; the next OK saves what the card then shows.
TEST_F(Card, ASecondStationsChangeIsShownAndTheNextOKSavesWhatShows) {
    o.customer({.number = 830, .name = "Nordlys Bygg AS", .sort = "NORDLYS", .responsible = 20});
    Child other(renamesCustomer(830, "Nordlys Bygg og Anlegg AS"));
    auto w = openCard(r, out, 2, 830);
    w.type("Telefon:", "77 60 50 40");
    other.signalChild();
    ASSERT_EQ(other.waitForChild(), 'o');
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Feil ved oppdatering", "Denne posten har blitt endret av en annen bruker."}}));
    EXPECT_EQ(w.shown("Navn:"), "Nordlys Bygg og Anlegg AS");
    EXPECT_EQ(w.shown("Telefon:"), "");
    w.type("Telefon:", "77 60 50 41").press("OK");
    r.settle();
    EXPECT_EQ(out.response, 1);
    EXPECT_EQ(o.stored(830).name, "Nordlys Bygg og Anlegg AS");
    EXPECT_EQ(o.stored(830).phone, "77 60 50 41");
}

}  // namespace
}  // namespace rvcustomers::testing
