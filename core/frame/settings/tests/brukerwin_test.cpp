/*
 * Drives the user settings window through the robot and checks the outcome on screen and in the
 * INI files. Each test sets up an office of its own, opens the window, works the controls by their
 * visible text, and closes with OK or Avbryt. Keys in section "12" of the system INI belong to the
 * logged-in employee; others are read from the per-user INI. Procedures that the window calls by
 * name are replaced by stubs, which the fixture unregisters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/frame/settings/settings.h"
#include "core/frame/settings/tests/settings_office.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/window.h"

namespace rvframe {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using testing::SettingsOffice;
namespace button = rv::ui::button;

constexpr const char* kTitleBrukerwin = "Brukerinstillinger for Kari Nordmann";

// Adds employee 12, whose name stands in the title by which open() finds the window. The
// destructor takes both stubs away after each test, so a stub can't answer in a later one.
struct UserSettings : SettingsOffice {
    UserSettings() { addEmployee(12, "Kari Nordmann"); }
    ~UserSettings() {
        for (const char* p : {"VELGOPPDRAG3", "EMPTYALLMAILWIN"}) rv::unregisterProcedure(p);
    }
    Robot::WindowRef open() {
        robot.start(BRUKERWIN);
        return robot.window(kTitleBrukerwin);
    }
    // Called before open() in these tests, so that the window finds the key when it reads its
    // settings.
    void putSystem(const char* section, const char* key, const char* value) { rv::putIni(section, key, value, office.systemIni()); }
};

TEST(UserSettings, AUserWithoutKeysSeesTheDefaults) {
    UserSettings s;
    auto w = s.open();
    ASSERT_TRUE(w.ok()) << s.robot.lastError();
    // This prompt occurs twice in the window, so the control is picked by its place in declaration
    // order: 1 for customers, 2 for assignments.
    EXPECT_EQ(w.shown(SettingsOffice::nth(w, "Vis i oversikt (ansvarlig)", 1)), "Egne");  // customers
    EXPECT_EQ(w.shown("Vis i oversikt (ansvarlig 2)"), "Alle");
    EXPECT_EQ(w.shown(SettingsOffice::nth(w, "Vis i oversikt (ansvarlig)", 2)), "Egne");  // assignments
    EXPECT_EQ(w.shown("Vis i oversikt"), "Aktive");
    EXPECT_EQ(w.shown("Ansvarlig nytt dokument"), "Pålogget bruker");
    EXPECT_EQ(w.shown("Format flettefiler"), "ASCII (DOS)");
    EXPECT_EQ(w.shown(SettingsOffice::after(w, w.find("Bakgrunn hovedvindu:"), ControlKind::DropList)), "Strukket");
    EXPECT_EQ(w.get()->focus(), w.find("Start Gjøremål automatisk ved oppstart"));
    EXPECT_TRUE(w.find("Klient") && w.find("Sak"));  // the tabs of the office's terms
    EXPECT_TRUE(w.find("Ansvarlig Klient som ansv. Sak"));
    w.press("Avbryt");
    EXPECT_EQ(s.system("12", "TBLKun_VisA"), "<none>");  // nothing written
}

TEST(UserSettings, OkWritesEveryKeyInItsOwnForm) {
    UserSettings s;
    // Both keys start as "1" because the two boxes store an unticked state differently: this one
    // as "0", BrukNavn as an empty value.
    s.putSystem("12", "Start_Gjoremaal", "1");
    s.putSystem("12", "BrukNavn", "1");
    auto w = s.open();
    w.tick("Start Gjøremål automatisk ved oppstart", false);
    w.chooseTab("Fakturering").tick("Bruk eget navn på faktura", false);
    // Typed without a closing backslash; the file must hold "C:\Import\".
    w.chooseTab("Dokument").type("Hent fra mappe:", "C:\\Import");
    w.choose("Ansvarlig 1 Sak");
    w.press("OK");
    EXPECT_TRUE(s.robot.openWindows().empty());
    EXPECT_EQ(s.system("12", "Start_Gjoremaal"), "0");
    EXPECT_EQ(s.system("12", "BrukNavn"), "");
    EXPECT_EQ(s.system("12", "Dokimp_Folder"), "C:\\Import\\");
    EXPECT_EQ(s.system("12", "FRMDok_Ansv"), "O1");
    // From here on the test reads settings it never touched: OK writes the shown defaults too, as
    // "E" for "Egne".
    EXPECT_EQ(s.system("12", "TBLKun_VisA"), "E");
    EXPECT_EQ(s.system("12", "TipFlag"), "0");
    EXPECT_EQ(s.system("12", "Dokimp_OPP"), "0");
    EXPECT_EQ(s.user("OPP", "TBLOpp_SelStatus"), "A");
    EXPECT_EQ(s.user("12", "OEM_Val"), "1");
    EXPECT_EQ(s.user("Display", "WPMainDsp"), "S");
    EXPECT_EQ(s.user("Mail", "MailDokCreate"), "0");
    EXPECT_EQ(s.user("SMS", "Sender"), "0");
}

// Ticking followed by Avbryt must leave the switch alone. The last round turns tips on again, so
// the switch isn't left set for later tests.
TEST(UserSettings, TheTooltipSwitchTakesEffectAtOnceOnOkOnly) {
    UserSettings s;
    auto w = s.open();
    w.tick("Ikke bruk hjelpetips (\"gule lapper\")", true).press("Avbryt");
    EXPECT_FALSE(rv::ui::tipsOff());
    w = s.open();
    w.tick("Ikke bruk hjelpetips (\"gule lapper\")", true).press("OK");
    EXPECT_TRUE(rv::ui::tipsOff());
    EXPECT_EQ(s.system("12", "TipFlag"), "1");
    w = s.open();
    w.tick("Ikke bruk hjelpetips (\"gule lapper\")", false).press("OK");
    EXPECT_FALSE(rv::ui::tipsOff());
}

TEST(UserSettings, WhatIsShownFollowsTheOfficeWideOptions) {
    const struct Case {
        bool extendedMail, kunAnsv2, oppAnsv2, sms;
    } cases[] = {{false, false, false, false}, {true, true, true, true}};
    // Each round needs a fresh office, since the options are put in the INI before the window
    // opens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extendedMail);
        UserSettings s;
        s.putSystem("MAIL", "UseExtendedMail", c.extendedMail ? "1" : "0");
        s.putSystem("KUN", "Ansv2", c.kunAnsv2 ? "1" : "");
        s.putSystem("OPP", "Ansv2", c.oppAnsv2 ? "1" : "");
        s.putSystem("Default", "UseSMS", c.sms ? "1" : "");
        s.putSystem("12", "Sign_epost", "1");
        auto w = s.open();
        // "Innstillinger" and the second "Generelt" take turns: one shows without extended mail,
        // the other with it.
        EXPECT_EQ(w.visible("Innstillinger"), !c.extendedMail);
        EXPECT_EQ(w.visible(SettingsOffice::nth(w, "Generelt", 2)), c.extendedMail);
        EXPECT_EQ(w.visible("Send varsel på e-post til Utførende"), c.extendedMail);
        EXPECT_EQ(w.visible("Ansvarlig 2 Klient"), c.kunAnsv2);
        EXPECT_EQ(w.visible("Vis i oversikt (ansvarlig 2)"), c.kunAnsv2);
        EXPECT_EQ(w.visible("Ansvarlig 2 Sak"), c.oppAnsv2);
        EXPECT_EQ(w.visible("SMS"), c.sms);
        w.press("OK");
        EXPECT_EQ(s.system("12", "Sign_epost"), "1");  // hidden or not, written back as it was
    }
}

// At namespace scope so that the stub, which captures nothing, can count its calls.
std::atomic<int> emptied{0};

// Drops leading blanks only: "   11" gives "11". A string of blanks alone becomes empty, as the
// search then returns npos and everything is erased.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

TEST(UserSettings, AnUnknownAssignmentOpensTheSelectionWhoseChoiceComesBack) {
    UserSettings s;
    {
        // The block ends this use of the table before the window opens.
        rvint::TableUse use{OPPDRAG};
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = 11;
        ASSERT_EQ(OPPDRAG.add(), 0);
    }
    // Static, so that the stub can read it without a capture; the test sets it before each number
    // it types.
    static bool choose;
    rv::registerProcedure("VELGOPPDRAG3", [] {
        // Stands in for the selection window: response 1 with the number in the shared record
        // means chosen, 2 means cancelled.
        if (choose) OPP.OPPDRAGNR = 11;
        GlobalResponse = choose ? 1 : 2;
    });
    auto w = s.open();
    w.chooseTab("Dokument");
    auto* number = SettingsOffice::after(w, w.find("Hent fra mappe:"), ControlKind::Entry);
    choose = true;
    // Only assignment 11 exists, so 77 starts the selection and is replaced by the 11 it returns.
    w.type(number, "77");
    EXPECT_EQ(trimmed(w.shown(number)), "11");
    choose = false;
    w.type(number, "78");
    EXPECT_EQ(w.get()->focus(), number);  // cancelled: the cursor goes back into the field
    w.type(number, "0");                    // no assignment: accepted as it is
    EXPECT_EQ(trimmed(w.shown(number)), "0");
    w.press("OK");
    EXPECT_EQ(s.system("12", "Dokimp_OPP"), "0");
}

TEST(UserSettings, EmptyingTheMailStoreAsksTwiceAndIsRefusedToAReadOnlyUser) {
    UserSettings s;
    rv::registerProcedure("EMPTYALLMAILWIN", [] { ++emptied; });
    auto w = s.open();
    w.chooseTab("E-post").press("&Tøm e-post...");
    auto first = s.robot.nextMessage();
    EXPECT_EQ(first.caption(), "ADVARSEL");
    EXPECT_EQ(first.buttons(), button::Yes | button::No);
    first.answer(button::Yes);
    auto second = s.robot.nextMessage();
    EXPECT_EQ(second.text(), "Er du sikker?");
    second.answer(button::No);
    EXPECT_EQ(emptied, 0);
    // The No above left the counter at 0; only two Yes answers in a row bring it to 1.
    w.press("&Tøm e-post...");
    s.robot.nextMessage().answer(button::Yes);
    s.robot.nextMessage().answer(button::Yes);
    EXPECT_EQ(emptied, 1);

    // Set while the window is open, so the button must look at the flag when pressed.
    GLO.ReadOnly = 1;
    w.press("&Tøm e-post...");
    auto notice = s.robot.nextMessage();
    EXPECT_EQ(notice.caption(), "MELDING");
    notice.answer(button::Ok);
    EXPECT_FALSE(s.robot.messagePending());
    EXPECT_EQ(emptied, 1);
    // GLO is shared by the whole program, so the flag is put back for the tests that follow.
    GLO.ReadOnly = 0;

    w.press("Signat&ur...");
    auto signature = s.robot.window("Signatur e-post");
    ASSERT_TRUE(signature.ok());
    signature.press("&Avbryt");
    w = s.robot.window(kTitleBrukerwin);
    w.press("Avbryt");
}

}  // namespace
}  // namespace rvframe
