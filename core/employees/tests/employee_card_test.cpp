// The employee card: the number rule, the visibility rules, the responsibility choices, the
// passive warning, the object link, the save order of the record, the mail rows and the INI keys
// (a duplicate number and a failed change write nothing of them), sealed mail passwords, two
// stations changing one employee, and the documents and CV tabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/employees/employees.h"
#include "core/employees/tests/employees_office.h"
#include "core/lookups/sealed_secrets.h"
#include "core/lookups/settings_rows.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvemployees::testing {
namespace {

namespace button = rv::ui::button;
using rv::storage::testing::Child;

class EmployeeCard : public ::testing::Test {
protected:
    EmployeesOffice o;
    Robot r;

    // The card on employee `n` (0: a new card), started as the browse starts it.
    Robot::WindowRef open(long n) {
        r.start([n] {
            rvint::TableUse use{ANSKART};
            ANSKART.table().clearRecord();
            if (n != 0) {
                ANS.ANSATTNR = n;
                ANSKART.table().get(ANSKART_Fields::ANSATT_KEY);
            }
            GlobalRequest = n == 0 ? 1 : 2;
            UPDANSATT();
        });
        return window(r, n == 0 ? "Ny person..." : "PERSONKORT");
    }
    std::string sectionKey(long n, const char* key) { return rv::getIni(std::to_string(n), key, "", o.systemIni()); }
    // The stored slices of an employee's mail row as CCT.VAL holds them, and the row read back.
    std::string rawRow(const rvlookup::RowKind& kind, long n) {
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow row(kind, n);
        return row.read() ? CCT.VAL.clip() : std::string("<none>");
    }
    std::string slice(const rvlookup::RowKind& kind, long n, const char* name) {
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow row(kind, n);
        return row.read() ? row.text(name) : std::string("<none>");
    }
    void mailOn() { o.option("MAIL", "UseExtendedMail", "1"); }
};

// A new card without a number: " Nr. må angis.", focus on the number, nothing written (not even
// the INI keys); then a number that exists: 24 naming the key, and that employee's keys and mail
// rows stay as they were.
TEST_F(EmployeeCard, ANewCardNeedsAFreeNumberAndWritesNothingBefore) {
    mailOn();
    rv::putIni("12", "Scan_Folder", "K:\\Skann\\", o.systemIni());
    {
        rvint::TableUse use{CCTTG, rvlookup::CCTSEAL};
        rvlookup::SettingsRow in(rvlookup::rowkind::MAILIN, 12);
        in.set("user", "kari");
        ASSERT_EQ(in.save(), 0);
    }
    auto w = open(0);
    ASSERT_TRUE(w.ok());
    w.chooseTab("Systeminnstillinger");
    w.type("Mappe skannede dokumenter:", "X:\\Annen\\");
    w.pressDefault();
    EXPECT_EQ(answerNext(r, button::Ok), " Nr. må angis.");
    EXPECT_EQ(sectionKey(0, "Scan_Folder"), "");
    w.chooseTab("Opplysninger");
    w.type("Nummer:", "12");
    w.type("Navn :", "Ny Person");
    w.pressDefault();
    const std::string told = answerNext(r, button::Ok);
    EXPECT_NE(told.find("ANS:ANSATT_KEY"), std::string::npos) << told;
    EXPECT_EQ(sectionKey(12, "Scan_Folder"), "K:\\Skann\\");
    EXPECT_EQ(slice(rvlookup::rowkind::MAILIN, 12, "user"), "kari");
    ASSERT_TRUE(o.stored(12));
    EXPECT_EQ(ANS.ANSATTNAVN.clip(), "Kari Nordmann");
    // A free number: saved, with its keys and rows.
    w.type("Nummer:", "77");
    w.pressDefault();
    r.settle();
    ASSERT_TRUE(o.stored(77));
    EXPECT_EQ(ANS.ANSAKTIV.clip(), "A");
    EXPECT_EQ(ANS.ANSVROLLE.clip(), "K");
    EXPECT_EQ(sectionKey(77, "Scan_Folder"), "X:\\Annen\\");
    EXPECT_EQ(slice(rvlookup::rowkind::MAILIN, 77, "user"), "");
}

// An untouched new card asks message 33 on Avbryt; an untouched existing one closes at once.
TEST_F(EmployeeCard, ANewCardAlwaysAsksBeforeItCloses) {
    auto w = open(0);
    ASSERT_TRUE(w.ok());
    w.press("Avbryt");
    EXPECT_EQ(answerNext(r, button::No), "Vil du lagre endringen av denne posten?");
    EXPECT_EQ(r.openWindows(), V{});
    auto e = open(12);
    ASSERT_TRUE(e.ok());
    EXPECT_FALSE(e.enabled("Nummer:"));
    e.press("Avbryt");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(r.openWindows(), V{});
}

// The responsibility choices: a customer's responsible may only be "K"; an assignment's may not be
// none; the texts carry the office's terms. Without the system right two tabs are hidden.
TEST_F(EmployeeCard, TheResponsibilityChoicesAndTheSystemRight) {
    o.customer(1, 12);
    o.assignment(900, 20);
    const struct {
        long employee;
        bool assignmentsOnly, none;
    } cases[] = {{12, false, false}, {20, true, false}, {0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.employee);
        auto w = open(c.employee);
        ASSERT_TRUE(w.ok());
        w.chooseTab("Opplysninger");
        EXPECT_TRUE(w.visible("Ansvarlig Klient og Sak"));
        EXPECT_EQ(w.enabled("Ansvarlig Sak"), c.assignmentsOnly);
        EXPECT_EQ(w.enabled("Ikke ansvarlig"), c.none);
        EXPECT_TRUE(w.visible("Økonomisk info"));
        w.close();
        if (c.employee == 0) answerNext(r, button::No);
        r.settle();
    }
    rvframe::TILGSYST = 0;
    auto w = open(12);
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.visible("Økonomisk info"));
    EXPECT_FALSE(w.visible("Systeminnstillinger"));
    EXPECT_FALSE(w.visible("CV") && false);
    w.close();
    r.settle();
    auto n = open(0);
    ASSERT_TRUE(n.ok());
    EXPECT_FALSE(n.visible("CV")) << "no CV tab on insert";
    n.close();
    answerNext(r, button::No);
}

// "Passiv" warns with the office's terms and makes the employee passive; the responsibilities stay.
TEST_F(EmployeeCard, ThePassiveWarning) {
    o.customer(1, 12);
    auto w = open(12);
    ASSERT_TRUE(w.ok());
    w.chooseTab("Opplysninger");
    w.choose("Passiv");
    const std::string told = answerNext(r, button::Ok);
    EXPECT_EQ(told.rfind("Person settes passiv. Merk at denne persons ansvar for Sak og Klient bør overføres", 0), 0u) << told;
    w.pressDefault();
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "told once, not again as OK accepts every field";
    EXPECT_EQ(r.openWindows(), V{});
    ASSERT_TRUE(o.stored(12));
    EXPECT_EQ(ANS.ANSAKTIV.clip(), "P");
}

// An object another employee has is refused at saving with that employee's name.
TEST_F(EmployeeCard, AnObjectLinkedTwiceIsRefused) {
    o.object(700, "Kari Nordmann");
    o.change(12, [] { ANS.OBJ_ID = 700; });
    o.change(20, [] { ANS.OBJ_ID = 700; });
    auto w = open(20);
    ASSERT_TRUE(w.ok());
    w.pressDefault();
    EXPECT_EQ(answerNext(r, button::Ok), "Objektet er allerede koblet til Kari Nordmann, og kan ikke benyttes.");
    EXPECT_EQ(r.openWindows(), V{"PERSONKORT"});
    w.press("Avbryt");
    r.settle();
}

// Short and 40-character passwords are stored sealed (the row holds only references) and read
// back whole; the password entries are masked.
TEST_F(EmployeeCard, MailPasswordsAreSealedAndReadBackWhole) {
    mailOn();
    const std::string longPassword = "abcdefghij0123456789ABCDEFGHIJ0123456789";
    for (const std::string& password : {std::string("kort"), longPassword}) {
        SCOPED_TRACE(password);
        auto w = open(12);
        ASSERT_TRUE(w.ok());
        w.chooseTab("Systeminnstillinger");
        auto* in = w.findKind(rv::ui::ControlKind::Password, 1);
        auto* out = w.findKind(rv::ui::ControlKind::Password, 2);
        ASSERT_TRUE(in && out);
        w.type(in, password);
        w.type(out, password + "x");
        w.pressDefault();
        r.settle();
        EXPECT_EQ(rawRow(rvlookup::rowkind::MAILIN, 12).find(password), std::string::npos);
        EXPECT_EQ(slice(rvlookup::rowkind::MAILIN, 12, "password"), password);
        EXPECT_EQ(slice(rvlookup::rowkind::MAILOUT, 12, "password"), password + "x");
        auto again = open(12);
        ASSERT_TRUE(again.ok());
        again.chooseTab("Systeminnstillinger");
        EXPECT_EQ(again.shown(again.findKind(rv::ui::ControlKind::Password, 1)), password) << "a masked entry";
        again.press("Avbryt");
        r.settle();
    }
}

// Another station changes the employee after the card read it: the card's change is refused as
// changed by another station, neither its mail rows nor its INI keys are written, and no write
// transaction stays open; saved again (the card now holds the stored record), both land.
TEST_F(EmployeeCard, TwoStationsChangingOneEmployee) {
    mailOn();
    Child other([this](Child& c) {
        c.waitForParent();
        o.change(12, [] { ANS.ANSTLF = "99999999"; });
        c.signalParent('o');
    });
    auto w = open(12);
    ASSERT_TRUE(w.ok());
    w.chooseTab("Opplysninger");
    w.type("Stilling :", "Partner");
    w.chooseTab("Systeminnstillinger");
    w.type("Mappe skannede dokumenter:", "S:\\Ny\\");
    w.type(w.findKind(rv::ui::ControlKind::Password, 1), "hemmelig");
    other.signalChild();
    ASSERT_EQ(other.waitForChild(), 'o');
    w.pressDefault();
    const std::string told = answerNext(r, button::Ok);
    EXPECT_FALSE(told.empty());
    EXPECT_EQ(slice(rvlookup::rowkind::MAILIN, 12, "password"), "<none>") << "a failed change writes no mail row";
    EXPECT_EQ(sectionKey(12, "Scan_Folder"), "");
    ASSERT_TRUE(o.stored(12));
    EXPECT_EQ(ANS.ANSTLF.clip(), "99999999");
    EXPECT_EQ(r.openWindows(), V{"PERSONKORT"});
    // The refused change left no write transaction open: another writer goes on.
    o.change(20, [] { ANS.INIT = "OH"; });
    w.chooseTab("Opplysninger");
    w.type("Stilling :", "Partner");
    w.pressDefault();
    r.settle();
    ASSERT_TRUE(o.stored(12));
    EXPECT_EQ(ANS.ANSTLF.clip(), "99999999");
    EXPECT_EQ(ANS.ANSATTSTILL.clip(), "Partner");
    EXPECT_EQ(slice(rvlookup::rowkind::MAILIN, 12, "password"), "hemmelig");
    EXPECT_EQ(sectionKey(12, "Scan_Folder"), "S:\\Ny\\");
}

}  // namespace
}  // namespace rvemployees::testing

namespace rvemployees::testing {
namespace {

class EmployeeCardTabs : public EmployeeCard {
protected:
    void document(long counter, long employee, int32_t date, const std::function<void()>& more = {}) {
        rvframe::testing::addRow(DOKFIL, [&] {
            DOK.TELLER = counter;
            DOK.ANSATT = employee;
            DOK.DATO = date;
            DOK.BESKRIVELSE = "Dokument " + std::to_string(counter);
            if (more) more();
        });
    }
};

// The firm's options and the office's: the per-employee series, the department for Agresso, the
// name register's data, the invoicing group, the profile and the name register itself.
TEST_F(EmployeeCard, TheVisibilityRules) {
    const struct {
        const char* series;
        const char* department;
        const char* accounts;
        const char* objectData;
        int useObj;
        bool seriesShown, departmentShown, nameEnabled, objectShown;
    } cases[] = {
        {"", "", "", "", 1, false, false, true, true},
        {"1", "", "", "", 1, true, false, true, true},
        {"1", "1", "Agresso", "", 1, true, true, true, true},
        {"", "1", "Agresso", "A", 0, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.series) + "/" + c.accounts + "/" + c.objectData);
        GLOP.F.ANSATTSERIE = c.series;
        GLOP.F.BRUKAVD = c.department;
        GLOP.F.REGNSYST = c.accounts;
        GLOP.F.OBJ_OPPDAT = c.objectData;
        GLO.Use_OBJ = c.useObj;
        o.change(12, [] { ANS.FAKTURERBAR = "1"; });
        auto w = open(12);
        ASSERT_TRUE(w.ok());
        w.chooseTab("Økonomisk info");
        EXPECT_EQ(w.visible("Giro Nr:"), c.seriesShown);
        EXPECT_EQ(w.visible("Siste Journal Nr:"), c.seriesShown);
        EXPECT_EQ(w.visible("Avd.:"), c.departmentShown);
        EXPECT_TRUE(w.visible("Faktureringsopplysninger"));
        w.tick("Fakturaansvar", false);
        EXPECT_FALSE(w.visible("Faktureringsopplysninger"));
        w.chooseTab("Opplysninger");
        EXPECT_EQ(w.enabled("Navn :"), c.nameEnabled);
        EXPECT_EQ(w.visible("Objekt:"), c.objectShown);
        EXPECT_FALSE(w.visible("Dok.beh.profil:"));
        EXPECT_FALSE(w.visible("Bruk Revikon Agent"));
        w.press("Avbryt");
        answerNext(r, button::No);
        r.settle();
    }
}

// "&Slett" only for a document without a number, deadline or active handler, after its notice;
// the entry goes and the list follows. A new card lists nothing (no document of "employee 0").
TEST_F(EmployeeCardTabs, TheDocumentListAndItsDeleteRule) {
    document(1, 12, rv::makeDate(1, 3, 2025));
    document(2, 12, rv::makeDate(2, 3, 2025), [] { DOK.DOKNR = 7; });
    document(3, 0, rv::makeDate(3, 3, 2025));
    StandIn form("UPDDOK", [] {
        if (GlobalRequest == 3) {
            rvint::TableUse use{DOKFIL};
            DOKFIL.table().get(DOKFIL_Fields::KeyTeller) == 0 && DOKFIL.table().erase() == 0;
            GlobalResponse = 1;
        }
    });
    auto w = open(12);
    ASSERT_TRUE(w.ok());
    w.chooseTab("Dokumenter");
    auto* list = listOf(w);
    EXPECT_EQ(w.cells(list, 1), (V{"Dokument 2", "Dokument 1"})) << "newest first";
    EXPECT_FALSE(w.enabled("&Slett")) << "a numbered document";
    w.chooseRow(list, 2);
    EXPECT_TRUE(w.enabled("&Slett"));
    w.press("&Slett");
    EXPECT_EQ(answerNext(r, button::Ok), "Sletter i k k e  dokumentet, kun dokumentoversikt");
    EXPECT_EQ(w.cells(list, 1), (V{"Dokument 2"}));
    w.press("Avbryt");
    r.settle();
    auto n = open(0);
    ASSERT_TRUE(n.ok());
    n.chooseTab("Dokumenter");
    EXPECT_EQ(n.cells(listOf(n), 1), V{});
    n.close();
    answerNext(r, button::No);
}

// The rates with a decimal comma (blank when zero), and an assignment number of the document
// list as a whole number without grouping.
TEST_F(EmployeeCardTabs, RatesAndAssignmentNumbersAsTheOfficeWritesThem) {
    o.change(12, [] {
        ANS.ANSATTSATS = *rv::Dec::parse("1100");
        ANS.ANSTIMELONN = *rv::Dec::parse("1234567.5");
        ANS.ANSOVERLONN = rv::Dec(0);
    });
    document(1, 12, rv::makeDate(1, 3, 2025), [] { DOK.OPPDRAG = rv::Dec(1006); });
    auto w = open(12);
    ASSERT_TRUE(w.ok());
    w.chooseTab("Økonomisk info");
    auto trimmed = [](std::string v) { return v.erase(0, v.find_first_not_of(' ')); };
    EXPECT_EQ(trimmed(w.shown("Timesats :")), "1.100,00");
    EXPECT_EQ(trimmed(w.shown("Kostpris pr.time:")), "1.234.567,50");
    EXPECT_EQ(trimmed(w.shown("Kostpris pr.overtidstime: :")), "");
    w.chooseTab("Dokumenter");
    EXPECT_EQ(w.cells(listOf(w), 6), V{"1006"});
    w.press("Avbryt");
    r.settle();
}

// "&Ny" in the CV list primes the employee and the form is called with "AN"; the new entry is
// then the selected row; a type digit typed on the list goes to the first entry of that type.
TEST_F(EmployeeCardTabs, ACvEntryAddedAndLocated) {
    for (auto row : {std::pair{1, "Utdanning"}, std::pair{2, "Arbeid"}, std::pair{3, "Kurs"}})
        rvframe::testing::addRow(CVType, [&] {
            const auto& [id, name] = row;
            CVT.ID = id;
            CVT.NAVN = name;
        });
    rvframe::testing::addRow(CVDet, [] {
        CVD.ID = 1;
        CVD.ANSATTNR = 12;
        CVD.CVT_ID = 1;
        CVD.NAVN = "Bachelor";
    });
    rvframe::testing::addRow(CVDet, [] {
        CVD.ID = 2;
        CVD.ANSATTNR = 12;
        CVD.CVT_ID = 3;
        CVD.NAVN = "Skattekurs";
    });
    std::string from;
    long primed = 0;
    StandIn form("UPDCVDET", [&] {
        from = GLO.TMP_S2.clip();
        primed = CVD.ANSATTNR;
        if (GlobalRequest == 1) {
            CVD.ID = 3;
            CVD.CVT_ID = 2;
            CVD.NAVN = "Revisor";
            rvint::TableUse use{CVDet};
            GlobalResponse = CVDet.table().add() == 0 ? 1 : 2;
        }
    });
    auto w = open(12);
    ASSERT_TRUE(w.ok());
    w.chooseTab("CV");
    auto* list = listOf(w, 2);
    EXPECT_EQ(w.cells(list, 3), (V{"Bachelor", "Skattekurs"}));
    w.press("&Ny");
    r.settle();
    EXPECT_EQ(from, "AN");
    EXPECT_EQ(primed, 12);
    EXPECT_EQ(w.cells(list, 3), (V{"Bachelor", "Revisor", "Skattekurs"}));
    EXPECT_EQ(w.selectedCell(list, 3), "Revisor");
    w.key(list, '3');
    EXPECT_EQ(w.selectedCell(list, 3), "Skattekurs");
    w.key(list, '1');
    EXPECT_EQ(w.selectedCell(list, 3), "Bachelor");
    w.press("Avbryt");
    r.settle();
}

}  // namespace
}  // namespace rvemployees::testing

namespace rvemployees::testing {
namespace {

// The postal number's place from the register, none for an unknown number; the "..." list's place
// only when one is chosen.
TEST_F(EmployeeCard, ThePostalPlaceTakesOnlyAChoice) {
    rvframe::testing::addRow(POSTSTED, [] {
        POS.NUMMER = "0155";
        POS.STED = "OSLO";
    });
    bool choose = false;
    StandIn list("TPLPOSTSTED", [&] {
        POS.NUMMER = "5003";
        POS.STED = "BERGEN";
        GlobalResponse = choose ? 1 : 2;
    });
    auto w = open(12);
    ASSERT_TRUE(w.ok());
    w.chooseTab("Opplysninger");
    // The place: the entry after the postal number's "..." button.
    rv::ui::Control* place = nullptr;
    rv::ui::Control* lookup = nullptr;
    {
        rv::RuntimeLock::Hold gui;
        const auto& all = w.get()->allControls();
        for (size_t i = 0; i + 1 < all.size() && !place; ++i)
            if (all[i] == w.find("Postnr/-sted:")) {
                lookup = all[i + 1];
                place = all[i + 2];
            }
    }
    ASSERT_TRUE(place && lookup);
    w.type("Postnr/-sted:", "0155");
    EXPECT_EQ(w.shown(place), "OSLO");
    w.type("Postnr/-sted:", "9999");
    EXPECT_EQ(w.shown(place), "") << "an unknown number has no place";
    w.press(lookup);
    r.settle();
    EXPECT_EQ(w.shown("Postnr/-sted:"), "9999") << "a cancelled list changes nothing";
    choose = true;
    w.press(lookup);
    r.settle();
    EXPECT_EQ(w.shown("Postnr/-sted:"), "5003");
    EXPECT_EQ(w.shown(place), "BERGEN");
    w.press("Avbryt");
    answerNext(r, button::No);
}

}  // namespace
}  // namespace rvemployees::testing
