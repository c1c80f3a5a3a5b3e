// The users: the employee list, the per-user settings form with its rights rows, INI keys and
// passwords, and the one transaction of its save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "admin/admin.h"
#include "admin/tests/admin_office.h"
#include "core/frame/passwords.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"

namespace rvadmin {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using testing::AdminOffice;
namespace button = rv::ui::button;

// The robot finds windows by these exact titles. The number and name in the form's title come from
// the employee added in UsersOffice, so the two must change together.
constexpr const char* kList = "Systemopplysninger pr. bruker";
constexpr const char* kForm = "Systemopplysninger for 12 Kari Nordmann";

// The users' office: Kari (12) without a login record, Ola (20) with one.
struct UsersOffice : AdminOffice {
    // openKari takes the list's first row, so an employee added here who sorts ahead of number 12
    // would make the tests wait for a form that never opens.
    UsersOffice() {
        rvframe::addEmployee(12, "Kari Nordmann");
        rvframe::addEmployee(20, "Ola Hansen");
        rvframe::addLoginRecord(20, "", "", 0, 0);
    }
    // The per-user INI carries the employee number in its name; the read-only key is not here but
    // in the system INI, under a section named by the number.
    std::string userIni() const { return office.path("RV12.INI"); }
};

// Opens the form of the list's first row (Kari) and waits for it.
Robot::WindowRef openKari(Robot& r) {
    // The returned form may be one that never came up, so callers check ok() on it before relying
    // on what it shows.
    testing::startInLayer(r, TBLAnsatte);
    auto list = r.window(kList);
    EXPECT_TRUE(list.ok());
    list.chooseRow(list.findKind(rv::ui::ControlKind::List), 1).press("Å&pne");
    return r.window(kForm);
}

// The list stays open behind the form, so this comes after OK or "Avbryt" in the form. Settling
// last lets the program finish before the test reads tables or opens the list again.
void closeList(Robot& r) {
    r.window(kList).close();
    r.settle();
}

// Whether the user can reach the control now (shown, enabled, on the tab in front).
bool usable(const Robot::WindowRef& w, const char* label) {
    // The control pointer is used only while the lock is held. An unknown label gives false just
    // like a disabled control, so an expected false says more when the same label is also seen to
    // give true.
    rv::RuntimeLock::Hold lock;
    rv::ui::Control* c = w.find(label);
    return c && c->usable();
}

// "   3" becomes "3". Text of blanks alone becomes empty, because the search then returns npos and
// the erase takes the whole string.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// Walks the whole table and compares each row as it stands in CCT, so duplicate rows for the
// employee are counted too.
int rightsRows(long employee) {
    int n = 0;
    rvframe::testing::eachRecord(CCTTG, CCTTG_Fields::ID_Key, [&] { n += CCT.USERID == employee ? 1 : 0; });
    return n;
}

// Gives the first two positions of the stored row as they are, blanks included, since a blank and
// a "0" are different results here. For BUD the first position is the total and the second the
// hours.
std::string rightsValue(const rvlookup::RowKind& kind, long employee) {
    rvint::TableUse use{CCTTG};
    rvlookup::SettingsRow row(kind, employee);
    row.read();
    return row.content().substr(0, 2);
}

TEST(AdminUsers, OpeningAddsTheLoginRecordAndTheRightsRowsOnce) {
    UsersOffice o;
    // Shows that the record is missing beforehand; otherwise finding it after the first round
    // would prove nothing about the opening.
    EXPECT_FALSE(rvframe::testing::storedRecord(CCFFG, CCFFG_Fields::Ansatt, [] { CCF.ANSATTNR = 12; }));
    Robot r;
    // The first round creates the rows, the second finds them there and must add none.
    for (int round = 0; round < 2; ++round) {
        auto form = openKari(r);
        ASSERT_TRUE(form.ok()) << r.lastError();
        EXPECT_EQ(form.shown("Nivå 1:"), "");
        EXPECT_EQ(form.shown("Tilgang endre systemopplysninger"), "0");
        form.press("Avbryt");
        closeList(r);
        EXPECT_TRUE(rvframe::testing::storedRecord(CCFFG, CCFFG_Fields::Ansatt, [] { CCF.ANSATTNR = 12; }))
            << "every employee opened has a login record, also when cancelled";
        // These two read CCF as the storedRecord call just above left it, so no other read of the
        // table may come between.
        EXPECT_TRUE(CCF.NIVA1.blank());
        EXPECT_EQ(CCF.TILG_SYST, 0);
        // Three rows after either round; a second opening that added its own again would give 6.
        EXPECT_EQ(rightsRows(12), 3) << "created once";
    }
    // Inserting and deleting are not this form's.
    for (int request : {1, 3}) {
        // The request and the employee number are set inside the started function, right before
        // the form reads them. Employee 12 exists, so the refusal is about the request and not
        // about a missing person.
        testing::startInLayer(r, [request] {
            GlobalRequest = request;
            values().handOver = 12;
            UPDPass();
        });
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "Invalid Request");
        m.answer(button::Ok);
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
}

// The edge cases of the settings: what each row and key holds after a save.
TEST(AdminUsers, TheSaveWritesTheRightsRowsAndTheKeysAsTheyAreRead) {
    UsersOffice o;
    // With companies registered the "Firma:" field can be used; the test without a register shows
    // it closed.
    o.companies({{3, "Firma Tre"}, {4, "Firma Fire"}});
    // Stored while Outlook use is off, so the form holds a value the user cannot reach; the save
    // must not lose it.
    rv::putIni("OUTLOOK", "olGetInbox", "1", o.userIni());
    rv::putIni("License", "CCN_ID", "3", o.userIni());
    {
        // The row exists before the form is opened, with "1" in the first position and the second
        // left blank, so the form has to read a half-filled row.
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow bud(rvlookup::rowkind::BUD, 12);
        bud.set("total", "1");  // hours blank
        ASSERT_EQ(bud.save(), 0);
    }
    Robot r;
    auto form = openKari(r);
    ASSERT_TRUE(form.ok());
    EXPECT_EQ(form.shown("Tilgang disponible timer"), "Ingen") << "a blank second position";
    EXPECT_EQ(form.shown("Tilgang til totalbudsjett"), "1");
    EXPECT_EQ(trimmed(form.shown("Firma:")), "3");
    form.tick("Kun oppslag", true).tick("Tilgang endre systemopplysninger", true);
    form.type("Firma:", "0");  // no company
    form.chooseTab("&Budsjett").tick("Tilgang til totalbudsjett", false);
    form.chooseTab("&Outlook");
    const char* contacts = "Hent automatisk når arkfane med Kontakter velges";
    // The same label is tried before and after the tick, so the false comes from the check box and
    // not from a label that does not exist.
    EXPECT_FALSE(usable(form, contacts)) << "the Outlook tabs follow the check box";
    form.tick("Bruk tilgjengelig Outlookfunksjonalitet i utvidede e-post funksjoner", true);
    EXPECT_TRUE(usable(form, contacts));
    form.press("OK");
    r.settle();
    closeList(r);
    EXPECT_EQ(rightsValue(rvlookup::rowkind::TIMERIGHT, 12), "  ") << "TIME unchecked: blank";
    // The row went in as "1" and a blank. Unticking the total blanks the first position, and the
    // blank hours, shown as "Ingen", are saved as "0", which gives " 0".
    EXPECT_EQ(rightsValue(rvlookup::rowkind::BUD, 12), " 0") << "total unchecked: blank; hours Ingen";
    EXPECT_EQ(rightsValue(rvlookup::rowkind::TRURIGHT, 12), "00") << "TRU always digits";
    EXPECT_EQ(rv::getIni("OUTLOOK", "olGetInbox", "", o.userIni()), "1") << "the hidden value written back";
    EXPECT_EQ(rv::getIni("OUTLOOK", "UseOutlook", "", o.userIni()), "1");
    // The default "none" is returned only when the key is gone; a stored "0" would come back as
    // "0".
    EXPECT_EQ(rv::getIni("License", "CCN_ID", "none", o.userIni()), "none") << "0 removes the key";
    EXPECT_EQ(rv::getIni("12", "ReadOnly", "", o.office.systemIni()), "1");
    EXPECT_TRUE(rvframe::testing::storedRecord(CCFFG, CCFFG_Fields::Ansatt, [] { CCF.ANSATTNR = 12; }));
    EXPECT_EQ(CCF.TILG_SYST, 1);

    // Choosing the company from the register.
    form = openKari(r);
    form.press("...");
    auto picker = r.window("Velg firma");
    ASSERT_TRUE(picker.ok());
    // The picker sorts by name, not number: "Firma Fire" (4) stands before "Firma Tre" (3), so
    // choosing row 1 must give company 4 below.
    EXPECT_EQ(picker.cells(picker.findKind(rv::ui::ControlKind::List), 1), (std::vector<std::string>{"Firma Fire", "Firma Tre"}));
    picker.chooseRow(picker.findKind(rv::ui::ControlKind::List), 1).press("&Velg");
    form = r.window(kForm);
    EXPECT_EQ(trimmed(form.shown("Firma:")), "4");
    form.press("OK");
    r.settle();
    closeList(r);
    EXPECT_EQ(rv::getIni("License", "CCN_ID", "", o.userIni()), "4");
}

// With no companies registered the field is closed, yet the save must still write the 7 back and
// not treat it as "0", which would remove the key.
TEST(AdminUsers, WithoutACompanyRegisterTheStoredCompanyIsKept) {
    UsersOffice o;
    rv::putIni("License", "CCN_ID", "7", o.userIni());
    Robot r;
    auto form = openKari(r);
    ASSERT_TRUE(form.ok());
    EXPECT_FALSE(usable(form, "Firma:"));
    form.press("OK");
    r.settle();
    closeList(r);
    EXPECT_EQ(rv::getIni("License", "CCN_ID", "", o.userIni()), "7");
}

// Every byte of every file below `folder`.
std::string everyByte(const std::string& folder) {
    // Read in binary so that the bytes are searched exactly as stored, whatever the kind of file.
    std::string all;
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder)) {
        if (!f.is_regular_file()) continue;
        std::ifstream in(f.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        all += s.str();
    }
    return all;
}

// Returns -1 when the employee has no login record, 0 when the typed password fits neither level,
// otherwise 1 or 2. The record is fetched into CCF first, because passwordLevel is handed only the
// typed text.
int levelOf(long employee, const char* typed) {
    rvint::TableUse use{CCFFG, rvframe::CCFPASS};
    CCFFG.clearRecord();
    CCF.ANSATTNR = employee;
    if (CCFFG.get(CCFFG_Fields::Ansatt) != 0) return -1;
    rv::String<7> t;
    t = typed;
    return rvframe::passwordLevel(t);
}

TEST(AdminUsers, PasswordsAreStoredOnlyAsTheirHashes) {
    UsersOffice o;
    rvframe::addLoginRecord(12, "gml1", "gml2");  // clear passwords of an older version
    Robot r;
    auto form = openKari(r);
    ASSERT_TRUE(form.ok());
    EXPECT_EQ(form.shown("Nivå 2:"), "") << "a stored password is never shown";
    form.type("Nivå 1:", "Qx7ny1a").press("OK");
    r.settle();
    closeList(r);
    EXPECT_EQ(levelOf(12, "Qx7ny1a"), 1);
    EXPECT_EQ(levelOf(12, "gml2"), 2) << "the empty entry keeps the stored one, now as a hash";
    EXPECT_EQ(levelOf(12, "gml1"), 0);
    // Fetches the record afresh for the two checks below. "gml2" still gives level 2 although
    // NIVA2 is now blank, so the match can only come from the hash.
    rvframe::testing::storedRecord(CCFFG, CCFFG_Fields::Ansatt, [] { CCF.ANSATTNR = 12; });
    EXPECT_TRUE(CCF.NIVA1.blank());
    EXPECT_TRUE(CCF.NIVA2.blank());

    // Equal levels are refused, typed now or stored; the form stays open.
    const struct Case {
        // The pairs build on the save above, which left "Qx7ny1a" at level 1 and "gml2" at level
        // 2: both typed alike, a new level 1 equal to the stored level 2, and a new level 2 equal
        // to the stored level 1.
        const char* level1;
        const char* level2;
    } refused[] = {{"Zz9same", "Zz9same"}, {"gml2", ""}, {"", "Qx7ny1a"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.level1) + "/" + c.level2);
        form = openKari(r);
        form.type("Nivå 1:", c.level1).type("Nivå 2:", c.level2).press("OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), " Passordet for nivå 1 kan ikke være det samme som passordet for nivå 2.");
        m.answer(button::Ok);
        EXPECT_TRUE(r.window(kForm).ok());
        r.window(kForm).press("Avbryt");
        closeList(r);
    }
    // A refused save stores neither level, so the password typed in both fields opens nothing.
    EXPECT_EQ(levelOf(12, "Zz9same"), 0);

    // Both new, the longest the login takes; then no byte of them in the data or settings folder.
    form = openKari(r);
    form.type("Nivå 1:", "Kw3Lev1").type("Nivå 2:", "Pq8Lev2").press("OK");
    r.settle();
    closeList(r);
    EXPECT_EQ(levelOf(12, "Kw3Lev1"), 1);
    EXPECT_EQ(levelOf(12, "Pq8Lev2"), 2);
    // This thread's tables are closed before the files are read, so that the search sees what is
    // on disk.
    rv::storage::closeThreadStorage();
    for (const std::string& folder : {o.office.path(""), o.office.windowsFolder()}) {
        const std::string bytes = everyByte(folder);
        // "Qx7ny1a" was replaced by the last save, so finding it would mean that an earlier
        // password was left behind.
        for (const char* typed : {"Kw3Lev1", "Pq8Lev2", "Qx7ny1a"}) EXPECT_EQ(bytes.find(typed), std::string::npos) << typed << " in " << folder;
    }
}

// What the save writes, as stored: CCFFG, CCFPASS, the rights rows and both INI files.
std::string storedState(const UsersOffice& o) {
    // Whole records are taken, not chosen fields, so a change anywhere in a row shows when two
    // states are compared. The "|" keeps the end of one part apart from the start of the next, and
    // a missing INI file counts as an empty part.
    std::string s;
    auto raw = [&](const rv::storage::TableRef& t, int key) {
        rvframe::testing::eachRecord(t, key, [&] { s.append(reinterpret_cast<const char*>(t.table().record()), t.def().recordSize); });
        s += "|";
    };
    raw(CCFFG, CCFFG_Fields::Ansatt);
    raw(rvframe::CCFPASS, rvframe::CFP.Ansatt);
    raw(CCTTG, CCTTG_Fields::ID_Key);
    for (const std::string& f : {o.userIni(), o.office.systemIni()}) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream t;
        t << in.rdbuf();
        s += t.str() + "|";
    }
    return s;
}

TEST(AdminUsers, AFailedWriteOfTheSaveLeavesEverythingAsItWas) {
    UsersOffice o;
    // The login record and the rights rows must exist before the first state is taken. Opening the
    // form creates them when they are missing, and that would look like a write by the failed
    // save.
    rvframe::addLoginRecord(12, "", "", 0, 0);
    rv::putIni("OUTLOOK", "UseOutlook", "0", o.userIni());
    Robot r;
    {  // the rights rows exist
        auto form = openKari(r);
        form.press("Avbryt");
        closeList(r);
    }
    // The first five are the names the save passes to the fault function, where 0 means go on. The
    // last matches none of them, so in that round only the other station's change stops the save.
    for (const char* step : {"TIME", "BUD", "TRU", "CCFPASS", "INI", "changed elsewhere"}) {
        SCOPED_TRACE(step);
        const std::string before = storedState(o);
        const bool elsewhere = std::string(step) == "changed elsewhere";
        setUserSaveFault([step](std::string_view at) { return at == step ? rv::err::FileSystemError : 0; });
        auto form = openKari(r);
        ASSERT_TRUE(form.ok());
        // The entries touch the password, the login record, a rights row and both INI files, so a
        // save that stopped halfway would show in the state whichever part it had written.
        form.type("Nivå 2:", "Ny2pass").tick("Kun oppslag", true).tick("Tilgang endre faste opplysninger", true);
        form.chooseTab("&Time").tick("Kun registrere egne timer i Timeregistrering", true);
        form.chooseTab("&Outlook").tick("Bruk tilgjengelig Outlookfunksjonalitet i utvidede e-post funksjoner", true);
        // A label the robot did not find would leave a change out, and the comparison below would
        // then pass with less to undo.
        ASSERT_EQ(r.lastError(), "");
        std::string afterElsewhere;
        if (elsewhere) {
            // It runs after the form has read the record and is joined before OK, so the save
            // always meets a record changed since it was read. The inner block ends the table use
            // before the thread closes its storage.
            std::thread([] {  // another station changes the login record meanwhile
                {
                    rvint::TableUse use{CCFFG};
                    CCF.ANSATTNR = 12;
                    ASSERT_EQ(CCFFG.get(CCFFG_Fields::Ansatt), 0);
                    CCF.LANGUAGE = "ENG";
                    ASSERT_EQ(CCFFG.put(), 0);
                }
                rv::storage::closeThreadStorage();
            }).join();
            // The state to expect now includes the other station's language: the refused save must
            // neither write its own values nor take that change back.
            afterElsewhere = storedState(o);
        }
        form.press("OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        if (elsewhere) EXPECT_EQ(m.caption(), "Record Was Not Updated");
        else EXPECT_NE(m.text().find(step), std::string::npos) << m.text();
        m.answer(button::Ok);
        ASSERT_TRUE(r.window(kForm).ok()) << "the form stays open";
        EXPECT_EQ(storedState(o), elsewhere ? afterElsewhere : before);
        r.window(kForm).press("Avbryt");
        closeList(r);
        // Compared again after "Avbryt", since leaving the form after a failed save must not write
        // anything either.
        EXPECT_EQ(storedState(o), elsewhere ? afterElsewhere : before);
    }
    // The fault stays set until it is cleared, and the save below has to run without it.
    setUserSaveFault(nullptr);
    testing::expectSoundDataFolder();
    // Without a fault the same save goes through, the INI keys with it.
    auto form = openKari(r);
    form.type("Nivå 2:", "Ny2pass").tick("Kun oppslag", true).press("OK");
    r.settle();
    closeList(r);
    EXPECT_EQ(levelOf(12, "Ny2pass"), 2);
    EXPECT_EQ(rv::getIni("12", "ReadOnly", "", o.office.systemIni()), "1");
}

// The save killed at any point, in a process of its own: once the next start has run, the password,
// the rights rows and both INI files hold the new values, or every one of them the old; saving again
// then gives all of them.
TEST(AdminUsersKill, ASaveKilledAnywhereLeavesTheRowsAndTheIniKeysTogether) {
    // A point with 2 hits is tried twice, killed at its first passing and then at its second, each
    // time in a new office. From "storage.committed" on the new values must win, even where the
    // INI files were not yet written at the kill.
    const struct Point {
        const char* point;
        int hits;
        bool committed;  // whether the kill comes after the commit
    } points[] = {{"save:TIME", 1, false},        {"save:CCFPASS", 1, false}, {"save:INI", 1, false},
                  {"steps.row", 2, false},        {"storage.committed", 2, true}, {"steps.ini", 2, true},
                  {"export.carried", 2, true}};
    // Used both in the process that is killed and here for the second attempt, so it brings its
    // own robot and goes all the way from the list.
    auto save = [] {
        Robot r;
        auto form = openKari(r);
        ASSERT_TRUE(form.ok()) << r.lastError();
        form.type("Nivå 2:", "Ny2pass").tick("Kun oppslag", true);
        form.chooseTab("&Outlook").tick("Bruk tilgjengelig Outlookfunksjonalitet i utvidede e-post funksjoner", true);
        form.press("OK");
        r.settle();
        closeList(r);
    };
    for (const Point& p : points) {
        for (int hit = 1; hit <= p.hits; ++hit) {
            SCOPED_TRACE(std::string(p.point) + " #" + std::to_string(hit));
            UsersOffice o;
            rvframe::addLoginRecord(12, "", "", 0, 0);
            rv::putIni("OUTLOOK", "UseOutlook", "0", o.userIni());
            {  // the rights rows exist
                Robot r;
                openKari(r).press("Avbryt");
                closeList(r);
            }
            // Taken after the rows exist, so that it can be compared byte for byte with what a
            // kill before the commit leaves.
            const std::string before = storedState(o);
            EXPECT_TRUE(testing::killedAt(p.point, hit, save));
            // The start has to run before anything is read, since it is what finishes or drops an
            // interrupted save.
            testing::startAgain();
            // The password tells which side of the commit the kill fell on, and the rest must
            // agree with it: the whole state as before if it is the old one, the INI keys checked
            // below if it is the new one.
            const bool committed = levelOf(12, "Ny2pass") == 2;
            EXPECT_EQ(committed, p.committed);
            if (!committed) {
                EXPECT_EQ(storedState(o), before);
                save();
            }
            EXPECT_EQ(levelOf(12, "Ny2pass"), 2);
            EXPECT_EQ(rv::getIni("12", "ReadOnly", "", o.office.systemIni()), "1");
            EXPECT_EQ(rv::getIni("OUTLOOK", "UseOutlook", "", o.userIni()), "1");
            testing::expectSoundDataFolder();
        }
    }
}

}  // namespace
}  // namespace rvadmin
