// ADMIN's start and frame: who may use it, the menu with and without a company register, the
// about box, the firm record's loader and the SQL Server settings.
#include <gtest/gtest.h>

#include <string>

#include "admin/admin.h"
#include "admin/tests/admin_office.h"
#include "core/frame/passwords.h"
#include "core/frame/session.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/helpers.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/picture.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"

namespace rvadmin {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using testing::AdminOffice;
namespace button = rv::ui::button;

// The login: only level 2 with the system right opens the frame; a wrong pair is told as the
// frame's login tells it; nothing of a session is written.
TEST(AdminStart, OnlyLevelTwoWithTheSystemRightOpensTheFrame) {
    const struct Case {
        const char* what;
        const char* number;
        const char* password;
        const char* told;  // "" the frame opens
    } cases[] = {
        {"level 2 with the system right", "12", "sjef12", ""},
        {"level 1", "12", "ans12", kNoAccessText.data()},
        {"level 2 without the system right", "13", "sjef13", kNoAccessText.data()},
        {"passive", "14", "sjef14", " Feil brukernr eller passord!"},
        {"a wrong password", "12", "feil", " Feil brukernr eller passord!"},
        {"a clear password, converted", "15", "klar15", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdminOffice o;
        rvframe::addEmployee(12, "Kari Nordmann");
        rvframe::addEmployee(13, "Per Uten");
        rvframe::addEmployee(14, "Pål Passiv", false);
        rvframe::addEmployee(15, "Klara Klar");
        rvframe::addLoginRecord(12, "", "", 1, 1);
        rvframe::addLoginRecord(13, "", "", 1, 0);
        rvframe::addLoginRecord(14, "", "", 1, 1);
        rvframe::addLoginRecord(15, "", "klar15", 1, 1);
        {
            rvint::TableUse use{rvframe::CCFPASS};
            rvframe::setPassword(12, 1, "ans12");
            rvframe::setPassword(12, 2, "sjef12");
            rvframe::setPassword(13, 2, "sjef13");
            rvframe::setPassword(14, 2, "sjef14");
        }
        Robot r;
        r.start(startProgram, "MAIN");
        r.window("Revikon").type(rvframe::LOGANS, c.number).type(rvframe::PASSORD, c.password).press("OK");
        const std::string told = c.told;
        if (told.empty()) {
            auto frame = r.window("Revikon Administrasjon");
            ASSERT_TRUE(frame.ok()) << r.lastError();
            frame.close();
            r.settle();
        } else {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), told);
            m.answer(button::Ok);
            if (told == kNoAccessText) {
                r.settle();
                EXPECT_EQ(r.haltCode(), 1);
            } else {
                r.window("Revikon").press("Avbryt");
                r.settle();
                EXPECT_EQ(r.haltCode(), 0);
            }
            EXPECT_TRUE(r.openWindows().empty());
        }
        // No hand-over, per-user INI or folder.
        EXPECT_EQ(rv::getIni("RV", "Bruker", "none", "RVBruker.ini"), "none");
        EXPECT_FALSE(rv::fileExists(o.office.path("systmp")));
        EXPECT_FALSE(rv::fileExists(o.office.path("RV" + std::string(c.number) + ".INI")));
        if (std::string(c.number) == "15") {
            rvframe::testing::storedRecord(CCFFG, CCFFG_Fields::Ansatt, [] { CCF.ANSATTNR = 15; });
            EXPECT_TRUE(CCF.NIVA2.blank()) << "the clear password moved into its hash";
        }
    }
}

// The company item is there only with a company register that exists.
TEST(AdminFrame, TheCompanyItemFollowsTheRegister) {
    const struct Case {
        const char* what;
        const char* setting;  // [Default] CCN_File; nullptr none
        bool make;            // the register is made
        bool shown;
    } cases[] = {
        {"no setting", nullptr, false, false},
        {"a missing register", "CCNNG", false, false},
        {"a register", "CCNNG", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdminOffice o;
        if (c.make) o.companies({{1, "Firma En"}});
        if (c.setting) rv::putIni("Default", "CCN_File", c.setting, o.office.systemIni());
        values().companyFile = companyRegisterFile();
        EXPECT_EQ(values().companyFile.empty(), !c.shown);
        values().language = "NOR";
        Robot r;
        testing::startInLayer(r, Main);
        auto frame = r.window("Revikon Administrasjon");
        ASSERT_TRUE(frame.ok());
        {
            rv::RuntimeLock::Hold lock;
            rv::ui::Control* item = frame.find("&Flerfirmaopplysninger...");
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->hidden(), !c.shown);
            for (const char* other : {"Systemopplysninger pr. bruker...", "System&opprydding...", "S&QL innstillinger...", "A&vslutt"})
                EXPECT_NE(frame.find(other), nullptr) << other;
            EXPECT_EQ(frame.get()->statusZones(), (std::vector<int>{0, 80, 50, 25}));
            ASSERT_GE(frame.get()->status().size(), 4u);
            EXPECT_EQ(frame.get()->status()[1], "NOR") << "the language";
            EXPECT_EQ(frame.get()->status()[2], rv::format(rv::today(), "@d6.")) << "today";
            EXPECT_EQ(frame.get()->timer(), 100) << "a tick a second";
        }
        frame.menu("Fil|Avslutt");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
}

// The jobs of the menu open their windows (those that show the office's terms load the firm record
// first), and the frame runs on once they are closed.
TEST(AdminFrame, TheJobsOfTheMenuOpenTheirWindows) {
    AdminOffice o;
    Robot r;
    testing::startInLayer(r, Main);
    auto frame = r.window("Revikon Administrasjon");
    const std::pair<const char*, const char*> jobs[] = {
        {"Fil|Endre timer|Beregning ny timesats (endre pris/kostpris)...", "Beregning av ny pris/kostpris på registrerte timetransaksjoner"},
        {"Fil|Endre timer|Avstemming aktiviteter/aktivitetsområder...", "Avstemming aktivitetsområder"},
        {"Fil|Import|Land...", "Importer land fra Excel"},
    };
    for (const auto& [path, title] : jobs) {
        SCOPED_TRACE(path);
        values().customerTerm = "gammel";
        frame.menu(path);
        auto job = r.window(title);
        ASSERT_TRUE(job.ok());
        if (std::string_view(title) != "Importer land fra Excel") {
            EXPECT_EQ(values().customerTerm, "&Kunder") << "the firm record loaded";
        }
        job.close();
        r.settle();
    }
    frame.menu("Hjelp|Om Revikon Klient Administrasjon");
    auto about = r.window("Om ");
    ASSERT_TRUE(about.ok());
    EXPECT_NE(about.find("(11.05.06)"), nullptr);
    about.press("OK");
    frame.close();
    r.settle();
}

// The clean-up opens from the menu and the toolbar, and "Cancel" closes it with nothing done.
TEST(AdminFrame, TheCleanUpOpensFromTheMenuAndTheToolbar) {
    AdminOffice o;
    Robot r;
    testing::startInLayer(r, Main);
    auto frame = r.window("Revikon Administrasjon");
    for (const bool toolbar : {false, true}) {
        SCOPED_TRACE(toolbar ? "toolbar" : "menu");
        if (toolbar) frame.press(rvframe::testing::byTip(frame, "Systemopprydding"));
        else frame.menu("Fil|Systemopprydding...");
        auto clean = r.window("Systemopprydding");
        ASSERT_TRUE(clean.ok());
        clean.press("Cancel");
        r.settle();
        EXPECT_FALSE(r.messagePending());
    }
    frame.close();
    r.settle();
}

// The firm record's copy and the two terms; blank without a record.
TEST(AdminFrame, TheFirmRecordLoaderFillsTheTerms) {
    for (bool firm : {true, false}) {
        AdminOffice o(firm ? "Testkontoret AS" : "");
        values().customerTerm = "gammel";
        Robot r;
        testing::startInLayer(r, Get_Opplysn);
        r.settle();
        EXPECT_EQ(values().customerTerm, firm ? "&Kunder" : "") << "as stored";
        EXPECT_EQ(values().assignmentTerm, firm ? "&Oppdrag" : "");
        EXPECT_EQ(values().firm.FIRMA.clip(), firm ? "Testkontoret AS" : "");
    }
}

// DS_SQL shown in its parts (the password never), and written back from them: the password sealed,
// an empty entry keeping it, UseSQL "1" or empty.
TEST(AdminSql, TheDataSourceIsShownAndWrittenInItsParts) {
    const struct Case {
        const char* what;
        const char* stored;
        const char* server;
        const char* database;
        const char* user;
        const char* storedPassword;
    } cases[] = {
        {"four parts", "srv,db,sa,hemmelig", "srv", "db", "sa", "hemmelig"},
        {"a password with commas", "srv,db,sa,a,b,c", "srv", "db", "sa", "a,b,c"},
        {"two commas", "srv,db,sa", "srv", "db", "", "sa"},
        {"no comma", "bare", "", "", "", "bare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rvlookup::SqlSource s = rvlookup::splitSqlSource(c.stored);
        EXPECT_EQ(s.server, c.server);
        EXPECT_EQ(s.database, c.database);
        EXPECT_EQ(s.user, c.user);
        EXPECT_EQ(s.password, c.storedPassword);
    }
    AdminOffice o;
    const std::string ini = o.office.systemIni();
    rv::putIni("Default", "DS_SQL", "srv,db,sa,a,b,c", ini);  // a clear password of an older version
    rv::putIni("Default", "UseSQL", "ja", ini);               // a value the window did not write
    Robot r;
    r.start(SQLWin);
    auto q = r.nextMessage();
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q.caption(), "ADVARSEL");
    q.answer(button::Yes);
    auto w = r.window("Tilkoblinger SQL Server");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.shown("Server:"), "srv");
    EXPECT_EQ(w.shown("Database:"), "db");
    EXPECT_EQ(w.shown("Navn:"), "sa");
    EXPECT_EQ(w.shown("Passord:"), "") << "a stored password is never shown";
    EXPECT_EQ(w.shown("Bruk SQL"), "0");
    w.type("Server:", "srv2").press("OK");
    r.settle();
    const std::string stored = rv::getIni("Default", "DS_SQL", "", ini);
    EXPECT_EQ(stored.rfind("srv2,db,sa,rvs1:", 0), 0u) << stored;
    EXPECT_EQ(stored.find("a,b,c"), std::string::npos);
    EXPECT_EQ(rvlookup::storedSqlPassword(), "a,b,c") << "kept, and sealed at this OK";
    EXPECT_EQ(rv::getIni("Default", "UseSQL", "none", ini), "");
    // What the programs connect with.
    EXPECT_EQ(rvlookup::sqlSourceText(), "srv2,db,sa,a,b,c");

    // A new password, "Bruk SQL" ticked.
    r.start(SQLWin);
    r.nextMessage().answer(button::Yes);
    r.window("Tilkoblinger SQL Server").type("Passord:", "nytt,pw").tick("Bruk SQL", true).press("OK");
    r.settle();
    EXPECT_EQ(rvlookup::storedSqlPassword(), "nytt,pw");
    EXPECT_EQ(rv::getIni("Default", "UseSQL", "", ini), "1");
    EXPECT_EQ(rv::getIni("Default", "DS_SQL", "", ini).find("nytt"), std::string::npos);

    // All three names blank: DS_SQL empty, even with a password typed.
    r.start(SQLWin);
    r.nextMessage().answer(button::Yes);
    r.window("Tilkoblinger SQL Server").type("Server:", "").type("Database:", "").type("Navn:", "").type("Passord:", "x").press("OK");
    r.settle();
    EXPECT_EQ(rv::getIni("Default", "DS_SQL", "none", ini), "");

    // The longest names with a sealed password: stored whole (a cut seal could not be opened).
    const std::string longName(100, 's');
    ASSERT_TRUE(rvlookup::writeSqlSource({longName, longName, longName, "pw,med,komma"}));
    EXPECT_EQ(rvlookup::storedSqlPassword(), "pw,med,komma");
    EXPECT_EQ(rvlookup::splitSqlSource(rv::getIni("Default", "DS_SQL", "", ini)).user, longName);

    // No to the warning, and Cancel: nothing written.
    rv::putIni("Default", "DS_SQL", "a,b,c", ini);
    r.start(SQLWin);
    r.nextMessage().answer(button::No);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    r.start(SQLWin);
    r.nextMessage().answer(button::Yes);
    r.window("Tilkoblinger SQL Server").type("Server:", "annen").press("Cancel");
    r.settle();
    EXPECT_EQ(rv::getIni("Default", "DS_SQL", "", ini), "a,b,c");
}

// A server, database or user name that would leave its attribute of the connection text (';', '=',
// '{', '}', a control character), or a password with a control character, is refused at OK: told,
// nothing written, the window stays. A stored value holding one connects to nothing; a good one
// connects as it is.
TEST(AdminSql, PartsThatWouldLeaveTheirAttributeAreRefused) {
    AdminOffice o;
    const std::string ini = o.office.systemIni();
    rv::putIni("Default", "DS_SQL", "srv,db,sa", ini);
    const struct {
        const char* field;
        const char* typed;
        const char* told;
    } cases[] = {{"Server:", "srv;Driver={/tmp/x.so}", "Server kan ikke inneholde tegnene ; = { } eller kontrolltegn."},
                 {"Server:", "srv=x", "Server kan ikke inneholde tegnene ; = { } eller kontrolltegn."},
                 {"Database:", "db}", "Database kan ikke inneholde tegnene ; = { } eller kontrolltegn."},
                 {"Database:", "{db", "Database kan ikke inneholde tegnene ; = { } eller kontrolltegn."},
                 {"Navn:", "sa\tx", "Brukernavn kan ikke inneholde tegnene ; = { } eller kontrolltegn."},
                 {"Passord:", "p\x01w", "Passordet kan ikke inneholde kontrolltegn."}};
    Robot r;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        r.start(SQLWin);
        r.nextMessage().answer(button::Yes);
        auto w = r.window("Tilkoblinger SQL Server");
        ASSERT_TRUE(w.ok());
        w.type(c.field, c.typed).press("OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), std::string(" ") + c.told + "| Ingenting er lagret.");
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(button::Ok);
        r.settle();
        EXPECT_TRUE(w.ok()) << "the window stays";
        EXPECT_EQ(rv::getIni("Default", "DS_SQL", "", ini), "srv,db,sa");
        w.press("Cancel");
        r.settle();
    }
    EXPECT_FALSE(rvlookup::writeSqlSource({"srv;Driver={/tmp/x.so}", "db", "sa", ""}));
    EXPECT_EQ(rv::getIni("Default", "DS_SQL", "", ini), "srv,db,sa");
    // Stored by hand: refused whole; a good value, a password with '=' and ';' too, as it is.
    for (const char* stored : {"srv;Driver={/tmp/x.so},db,sa,pw", "srv,db=x,sa,pw", "srv,db,s{a},pw"}) {
        rv::putIni("Default", "DS_SQL", stored, ini);
        EXPECT_EQ(rvlookup::sqlSourceText(), "") << stored;
    }
    rv::putIni("Default", "DS_SQL", "srv,db,sa,p=w;x", ini);
    EXPECT_EQ(rvlookup::sqlSourceText(), "srv,db,sa,p=w;x");
}

TEST(AdminStart, TheProgramRegistersItsProcedures) {
    for (const std::string& name : rv::procedureNames()) rv::unregisterProcedure(name);
    registerProcedures();
    EXPECT_EQ(rv::procedureNames(),
              (std::vector<std::string>{"AKTIVITETSAVSTEMMING", "CCNWIN", "FAKTMVAWIN", "GET_OPPLYSN", "IMPLANEXCELWIN", "MAIN", "MASSUPDATEANSWIN",
                                        "OM", "OMREGN_FRM", "SELECTCCN", "SQLWIN", "SYSTEMCLEANWIN", "TBLANSATTE", "UPDPASS", "UPDSYSCOUNT"}));
}

}  // namespace
}  // namespace rvadmin
