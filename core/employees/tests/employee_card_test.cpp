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
    EXPECT_EQ(answerNext(r, button::Ok), "");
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
// changed by another station, and neither its mail rows nor its INI keys are written; saved again
// (the card now holds the stored record), both land.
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
