/*
 * Drives the settings windows for SQL, SMS and factoring through a headless robot and checks what
 * they store. A test starts a window, types into its controls, answers its message boxes in order
 * and then reads the row back, raw through stored() and slice() or opened through plain(). A
 * message box has to be answered before the window goes on, so the order of the told() calls is
 * part of what is tested. The robot's settle() comes before checks on focus, open windows or rows,
 * which depend on the window having finished its work. The rows belong to the system-wide owner.
 */
#include "core/lookups/settings_windows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "core/lookups/tests/secret_scan.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvlookup {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
namespace button = rv::ui::button;

// A blank string becomes empty: npos + 1 wraps to 0 and everything is erased.
std::string clipSettingsWindows(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A data folder with an empty CCTTG; the windows driven as a user does.
class SettingsWindows : public ::testing::Test {
protected:
    void SetUp() override {
        GLO.SystemINI = rv::joinPath(folder.path(), "RVSYSTEM.INI");
        GLO.Bekunde = "Klient";
        ASSERT_EQ(CCTTG.create(), 0);
    }
    // level stays -1 when the lookup fails, which is how tests tell a missing row from a blank
    // one.
    struct Stored {
        std::string val, name;
        int level = -1;
        long id = 0;
    };
    // Returns the content with its padding, so that positions hold. Each call goes to the table
    // again, so a test can call it before and after a save to compare.
    static Stored stored(const char* code1, const char* code2 = "") {
        rvint::TableUse use{CCTTG};
        CCTTG.clearRecord();
        CCT.USERID = kSystemWide;
        CCT.CODE1 = code1;
        CCT.CODE2 = code2;
        if (CCTTG.get(CCT.Unik_Key) != 0) return {};
        return {CCT.VAL.str(), CCT.NAME.clip(), static_cast<int>(CCT.SECLEVEL), static_cast<long>(CCT.ID)};
    }
    // Takes positions counted from 1, as the slices do: slice(val, 201, 40) cuts 40 characters
    // from offset 200 and drops the padding.
    static std::string slice(const std::string& val, int pos, int width) { return clipSettingsWindows(val.substr(pos - 1, width)); }
    // Reads through SettingsRow, so a sealed password comes back opened, where slice() would show
    // the reference in its place.
    static std::string plain(const RowKind& kind, const char* slice) {
        rvint::TableUse use{CCTTG};
        SettingsRow row(kind, kSystemWide);
        row.read();
        return row.text(slice);
    }
    // The next message box: its text and caption, answered OK.
    std::string told() {
        // Without a pending box the text "(none)" comes back, so a missing message fails in the
        // comparison and shows what was expected. Answering the box is what lets the window
        // continue.
        auto m = robot.nextMessage();
        if (!m.ok()) return "(none)";
        std::string t = m.caption() + ":" + m.text();
        m.answer(button::Ok);
        return t;
    }
    rv::storage::testing::DataFolder folder;
    rv::testing::ScopedEnv windir{"REVIKON_WINDIR", folder.path()};
    // Declared last and so destroyed first, while the data folder and the environment setting are
    // still in place.
    Robot robot;
};

// ---- the SQL connections ----------------------------------------------------------------------

class SqlWindow : public SettingsWindows {
protected:
    static constexpr const char* kTitle = "Eksterne tilkoblinger SQL Server";
    // Starts the window and hands back a reference to it; tests check ok() or go on to use the
    // controls.
    Robot::WindowRef open() {
        robot.start(CCT_SQLWIN);
        return robot.window(kTitle);
    }
    // The entries of a column in window order: server, database, table, user; then the password.
    static rv::ui::Control* entry(Robot::WindowRef& w, int column, int nth) { return w.findKind(ControlKind::Entry, column * 4 + nth); }
    // Password fields are a kind of their own and are counted apart from the entries: column 1 has
    // the second password field, while its table name is entry 1 * 4 + 3 = 7.
    static rv::ui::Control* password(Robot::WindowRef& w, int column) { return w.findKind(ControlKind::Password, column + 1); }
    // Leaves out entry 3, the table, so the window's own default stays unless a test changes it.
    void fill(Robot::WindowRef& w, int column, const std::string& server, const std::string& database,
              const std::string& user, const std::string& pass) {
        w.type(entry(w, column, 1), server).type(entry(w, column, 2), database).type(entry(w, column, 4), user);
        w.type(password(w, column), pass);
    }
};

TEST_F(SqlWindow, AFirstSaveWarnsOfMissingUsersAndAddsBothRowsWithConsecutiveIds) {
    auto w = open();
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.shown(entry(w, 0, 3)), "revexp");
    EXPECT_EQ(w.shown(entry(w, 1, 3)), "revimp");
    // Blank user and password give warnings but do not stop the save, unlike a blank server,
    // database or table.
    fill(w, 0, "sql1", "kontor", "", "");
    fill(w, 1, "sql2", "import", "", "");
    w.press("OK");
    // The export column is checked in full before the import column, which gives the same pair of
    // warnings twice.
    EXPECT_EQ(told(), "ADVARSEL: Navn er ikke angitt.");
    EXPECT_EQ(told(), "ADVARSEL: Passord er ikke angitt.");
    EXPECT_EQ(told(), "ADVARSEL: Navn er ikke angitt.");
    EXPECT_EQ(told(), "ADVARSEL: Passord er ikke angitt.");
    ASSERT_TRUE(robot.settle());
    EXPECT_TRUE(robot.openWindows().empty());

    const Stored e = stored("DS_EXP"), i = stored("DS_IMP");
    EXPECT_EQ(e.level, 10);
    EXPECT_EQ(i.level, 10);
    EXPECT_EQ(e.name, "");
    // The export row is added first and the import row takes the next id.
    EXPECT_EQ(i.id, e.id + 1);
    EXPECT_EQ(slice(e.val, 1, 100), "sql1");
    // The table name was never typed, so the default shown in the window must be saved as well.
    EXPECT_EQ(slice(e.val, 201, 40), "revexp");
    EXPECT_EQ(slice(i.val, 101, 100), "import");
    EXPECT_EQ(slice(i.val, 201, 40), "revimp");
}

TEST_F(SqlWindow, EachMissingFieldStopsInItsTurnWithTheFocusInIt) {
    // nth is the entry number within the column: 1 server, 2 database, 3 table.
    struct Case {
        int column, nth;  // the field left blank
        const char* text;
    };
    const Case cases[] = {{0, 1, " Server må angis."}, {0, 2, " Database må angis."}, {0, 3, " Tabell må angis."},
                          {1, 1, " Server må angis."}, {1, 2, " Database må angis."}, {1, 3, " Tabell må angis."}};
    for (const Case& c : cases) {
        auto w = open();
        ASSERT_TRUE(w.ok());
        fill(w, 0, "sql1", "kontor", "sa", "hemmelig-1");
        fill(w, 1, "sql2", "import", "sa", "hemmelig-2");
        // Both columns are filled completely first and one field is then blanked, so no other
        // check can stop the save or add a warning.
        w.type(entry(w, c.column, c.nth), "");
        w.press("OK");
        EXPECT_EQ(told(), std::string("MELDING:") + c.text) << c.column << c.nth;
        ASSERT_TRUE(robot.settle());
        EXPECT_EQ(w.get()->focus(), entry(w, c.column, c.nth)) << c.column << c.nth;
        // The first failed check ends the attempt; no further message may follow it.
        EXPECT_FALSE(robot.messagePending());
        // Closes the window so that the next case starts with a new one.
        w.press("Avbryt");
        ASSERT_TRUE(robot.settle());
    }
    EXPECT_EQ(stored("DS_EXP").level, -1);  // nothing saved before every check passes
    EXPECT_EQ(stored("DS_IMP").level, -1);

    // The export warnings come first, then the import database stops the save.
    auto w = open();
    // The export column lacks user and password and the import column lacks its database, so
    // warnings and a stop meet in one attempt.
    fill(w, 0, "sql1", "kontor", "", "");
    fill(w, 1, "sql2", "", "sa", "x");
    w.press("OK");
    EXPECT_EQ(told(), "ADVARSEL: Navn er ikke angitt.");
    EXPECT_EQ(told(), "ADVARSEL: Passord er ikke angitt.");
    EXPECT_EQ(told(), "MELDING: Database må angis.");
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(w.get()->focus(), entry(w, 1, 2));
    w.press("Avbryt");
}

TEST_F(SqlWindow, PasswordsOfAnyLengthAreKeptSealedAndReadBackWhole) {
    // Long enough to show that the password is kept beyond what its slice in the row would hold,
    // since the slice takes just the reference.
    const std::string longOne = "en-lang-passordfrase-med-40-tegn-i-alt!";
    auto w = open();
    fill(w, 0, "sql1", "kontor", "sa", longOne);
    fill(w, 1, "sql2", "import", "sa", "kort7ab");
    w.press("OK");
    ASSERT_TRUE(robot.settle());
    ASSERT_TRUE(robot.openWindows().empty());
    // Both passwords must open to the full text, while the scans below must find neither of them
    // in the data folder.
    EXPECT_EQ(plain(rowkind::DS_EXP, "password"), longOne);
    EXPECT_EQ(plain(rowkind::DS_IMP, "password"), "kort7ab");
    EXPECT_EQ(testing::filesHolding({folder.path()}, longOne), std::vector<std::string>{});
    EXPECT_EQ(testing::filesHolding({folder.path()}, "kort7ab"), std::vector<std::string>{});

    // An update rewrites the content, keeps the ids, and opens with the passwords in their fields.
    const long id = stored("DS_EXP").id;
    auto again = open();
    EXPECT_EQ(again.shown(password(again, 0)), longOne);
    // Changes the server alone. The password is saved again from what the window put in its field,
    // so an empty or masked value there would destroy it.
    again.type(entry(again, 0, 1), "sql9").press("OK");
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(stored("DS_EXP").id, id);
    EXPECT_EQ(slice(stored("DS_EXP").val, 1, 100), "sql9");
    EXPECT_EQ(plain(rowkind::DS_EXP, "password"), longOne);
}

TEST_F(SqlWindow, AFailedWriteIsToldWritesNeitherRowAndKeepsTheWindowOpen) {
    const std::string exposed = rv::joinPath(folder.path(), "exposed.key");
    {
        std::ofstream key(exposed, std::ios::binary);
        key << std::string(32, 'k');
    }
    ::chmod(exposed.c_str(), 0644);  // readable by others: no password can be sealed
    // Opened and filled under the usual key; the exposed one is in force just while OK is pressed
    // in the block below.
    auto w = open();
    fill(w, 0, "sql1", "kontor", "", "");  // the export row needs no seal
    fill(w, 1, "sql2", "import", "sa", "hemmelig");
    {
        rv::testing::ScopedEnv keyFile{"REVIKON_SECRET_KEY", exposed};
        w.press("OK");
        // The two warnings for the export column come before anything is written, so they must be
        // answered before the failure can be told.
        EXPECT_EQ(told(), "ADVARSEL: Navn er ikke angitt.");
        EXPECT_EQ(told(), "ADVARSEL: Passord er ikke angitt.");
        auto m = robot.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "Feil ved oppdatering");
        m.answer(button::Ok);
        ASSERT_TRUE(robot.settle());
        // The window has to survive the failure, because the input exists nowhere else.
        EXPECT_EQ(robot.openWindows(), std::vector<std::string>{kTitle});
        EXPECT_EQ(stored("DS_EXP").level, -1);  // one transaction: the export row went back too
        EXPECT_EQ(stored("DS_IMP").level, -1);
    }
    // The key setting has ended with the block. The export user is still blank, so the same two
    // warnings come again and are answered unseen.
    w.press("OK");  // the input is still there, and now it saves
    told();
    told();
    ASSERT_TRUE(robot.settle());
    EXPECT_TRUE(robot.openWindows().empty());
    EXPECT_EQ(plain(rowkind::DS_IMP, "password"), "hemmelig");
}

// ---- the SMS account -------------------------------------------------------------------------------

TEST_F(SettingsWindows, SmsChecksItsUserAndTheSendAddressFollowsBrukHttps) {
    // The two hosts differ, so the stored address shows which of them was used.
    writeKey(syskey::SMS_SecureHost, "sikker.sms.test");
    writeKey(syskey::SMS_PlainHost, "sms.test");
    robot.start(CCT_SMSWIN);
    auto w = robot.window("Innstillinger SMS");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.shown("Bruk HTTPS"), "1");  // a new account starts over HTTPS
    w.press("OK");
    // Name and password are checked one after the other: the first OK stops at the name, the
    // second at the password, and the third saves.
    EXPECT_EQ(told(), "MELDING: Navn må angis.");
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(w.get()->focus(), w.find("Navn:"));
    w.type("Navn:", "kontoret").press("OK");
    EXPECT_EQ(told(), "MELDING: Passord må angis.");
    const std::string pass = "sms-passord-1";
    w.type("Passord:", pass).press("OK");  // the sender may be blank
    ASSERT_TRUE(robot.settle());
    ASSERT_TRUE(robot.openWindows().empty());
    std::string v = stored("SMS", "Send").val;
    // Provider in positions 1 to 7, the HTTPS flag in position 8, which is offset 7, and the
    // address from 11.
    EXPECT_EQ(slice(v, 1, 7), "1");
    EXPECT_EQ(v.substr(7, 1), "1");
    EXPECT_EQ(slice(v, 11, 100), "https://sikker.sms.test/http4sms/send.asp");
    EXPECT_EQ(slice(v, 111, 80), "kontoret");
    EXPECT_EQ(plain(rowkind::SMS, "password"), pass);
    // The password must not be readable in any file of the data folder, although plain() opens it.
    EXPECT_EQ(testing::filesHolding({folder.path()}, pass), std::vector<std::string>{});

    robot.start(CCT_SMSWIN);
    auto again = robot.window("Innstillinger SMS");
    EXPECT_EQ(again.shown("Navn:"), "kontoret");
    // The password is not typed again and must still be the same after this save.
    again.tick("Bruk HTTPS", false).type("Sender:", "Kontoret AS").press("OK");
    ASSERT_TRUE(robot.settle());
    v = stored("SMS", "Send").val;
    EXPECT_EQ(v.substr(7, 1), "0");
    // The address is built anew on saving: clearing the tick changes both the scheme and the host.
    EXPECT_EQ(slice(v, 11, 100), "http://sms.test/http4sms/send.asp");
    EXPECT_EQ(slice(v, 271, 60), "Kontoret AS");
    EXPECT_EQ(plain(rowkind::SMS, "password"), pass);
}

TEST_F(SettingsWindows, SmsOfAnotherProviderKeepsItsAddressAndAvbrytSavesNothing) {
    {
        rvint::TableUse use{CCTTG};
        SettingsRow row(rowkind::SMS, kSystemWide);
        // A provider other than the 1 that a new account gets. For it the window must keep the
        // stored address and not build one from the host keys.
        row.set("provider", 2L);
        row.set("https", "0");
        row.set("url", "https://annen.test/send");
        row.set("user", "u");
        row.set("password", "p");
        ASSERT_EQ(row.save(), 0);
    }
    robot.start(CCT_SMSWIN);
    auto w = robot.window("Innstillinger SMS");
    EXPECT_EQ(w.shown("Bruk HTTPS"), "0");
    w.type("Navn:", "ikke lagret").press("Avbryt");
    ASSERT_TRUE(robot.settle());
    // The typed name must not have reached the row.
    EXPECT_EQ(slice(stored("SMS", "Send").val, 111, 80), "u");
    robot.start(CCT_SMSWIN);
    // Changing the tick is the strongest trial of the kept address: the flag turns to 1 while the
    // address stays as it was.
    robot.window("Innstillinger SMS").tick("Bruk HTTPS", true).press("OK");
    ASSERT_TRUE(robot.settle());
    const std::string v = stored("SMS", "Send").val;
    EXPECT_EQ(slice(v, 1, 7), "2");
    EXPECT_EQ(v.substr(7, 1), "1");
    EXPECT_EQ(slice(v, 11, 100), "https://annen.test/send");
}

// ---- the factoring export --------------------------------------------------------------------------

TEST_F(SettingsWindows, FactoringRearrangesByCompanyAndSwapsTheFileNames) {
    robot.start(CCT_FACTORINGWIN);
    auto w = robot.window("Innstillinger Eksport Factoring");
    ASSERT_TRUE(w.ok());
    // Before a company is chosen the fields that depend on it are hidden, and OK stops at the
    // missing company.
    EXPECT_FALSE(w.visible("Klientnr:"));
    EXPECT_FALSE(w.visible("Mappe:"));
    EXPECT_FALSE(w.visible("Filnavn faktura:"));
    EXPECT_FALSE(w.find("Gironr.:")->usable());  // its group is hidden
    w.press("OK");
    EXPECT_EQ(told(), "MELDING: Factoringselskap må angis.");

    auto* companies = w.findKind(ControlKind::DropList);
    // Choosing a row rearranges the window at once and fills in the file names; nothing has been
    // saved at this point.
    w.chooseRow(companies, 2);  // SG Factoring
    EXPECT_TRUE(w.visible("Klientnr:"));
    EXPECT_TRUE(w.find("Gironr.:")->usable());
    EXPECT_EQ(w.shown("Filnavn faktura:"), "SGFaktura.xml");
    EXPECT_EQ(w.shown("Filnavn Klient:"), "SGKunde.xml");
    w.chooseRow(companies, 1);  // FakturaPartner
    EXPECT_FALSE(w.visible("Klientnr:"));
    EXPECT_FALSE(w.visible("Filnavn Klient:"));
    EXPECT_FALSE(w.find("Gironr.:")->usable());  // its group is hidden
    EXPECT_TRUE(w.visible("Mappe:"));
    EXPECT_EQ(w.shown("Filnavn faktura:"), "FPFaktura.txt");
    // This company has no customer file, so the name from the previous choice must be cleared and
    // not just hidden, or it would be saved.
    EXPECT_EQ(w.shown("Filnavn Klient:"), "");
    // Going back must bring both names again, so the switch works in either direction.
    w.chooseRow(companies, 2);
    EXPECT_EQ(w.shown("Filnavn faktura:"), "SGFaktura.xml");
    EXPECT_EQ(w.shown("Filnavn Klient:"), "SGKunde.xml");

    // SG needs a folder and a client number; the folder gets its closing backslash.
    w.press("OK");
    // The folder is checked before the client number, so two attempts are needed to meet both
    // messages.
    EXPECT_EQ(told(), "MELDING: Mappe må angis.");
    // Typed without a closing backslash: F:\eksport is stored as F:\eksport\.
    w.type("Mappe:", "F:\\eksport").press("OK");
    EXPECT_EQ(told(), "MELDING: Klientnr må angis.");
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(w.get()->focus(), w.find("Klientnr:"));
    w.type("Klientnr:", "4711").type("Adresse 2:", "Bygg C, 3. etasje").press("OK");
    ASSERT_TRUE(robot.settle());
    ASSERT_TRUE(robot.openWindows().empty());
    const std::string v = stored("Factoring").val;
    EXPECT_EQ(v.substr(0, 2), "SG");
    EXPECT_EQ(slice(v, 11, 20), "4711");
    EXPECT_EQ(slice(v, 111, 200), "F:\\eksport\\");
    EXPECT_EQ(slice(v, 361, 50), "SGKunde.xml");
    EXPECT_EQ(stored("Factoring").level, 10);
}

TEST_F(SettingsWindows, FactoringPartnerNeedsNoClientAndVelgMappeLeavesTheCurrentFolder) {
    robot.start(CCT_FACTORINGWIN);
    auto w = robot.window("Innstillinger Eksport Factoring");
    w.chooseRow(w.findKind(ControlKind::DropList), 1);
    w.type("Mappe:", "F:\\ut\\");
    // Remembered because choosing a folder must not move the process: relative paths elsewhere
    // would then point to another place.
    const auto before = std::filesystem::current_path();
    w.press("...");
    auto dialog = robot.nextFileDialog();
    ASSERT_TRUE(dialog.ok());
    EXPECT_EQ(dialog.file().title, "Velg mappe");
    EXPECT_TRUE(dialog.file().folderOnly);
    dialog.answerFile(folder.path());
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(std::filesystem::current_path(), before);
    // Takes the folder as the window shows it after the dialog, closing backslash included, and
    // compares the stored slice with that.
    const std::string chosen = w.shown("Mappe:");
    EXPECT_EQ(chosen.back(), '\\');
    w.press("OK");
    ASSERT_TRUE(robot.settle());
    ASSERT_TRUE(robot.openWindows().empty());
    const std::string v = stored("Factoring").val;
    EXPECT_EQ(v.substr(0, 2), "FP");
    // The blank client number did not stop the save, as it does for the other company.
    EXPECT_EQ(slice(v, 11, 20), "");
    EXPECT_EQ(slice(v, 111, 200), chosen);  // already ending in a backslash: unchanged
    EXPECT_EQ(slice(v, 311, 50), "FPFaktura.txt");
    EXPECT_EQ(slice(v, 361, 50), "");

    // Opening again arranges the window for the stored company.
    robot.start(CCT_FACTORINGWIN);
    auto again = robot.window("Innstillinger Eksport Factoring");
    // The company is stored as the code "FP" but shown by its name in the list, so opening has to
    // translate it back and arrange the fields for it.
    EXPECT_EQ(again.shown(again.findKind(ControlKind::DropList)), "FakturaPartner");
    EXPECT_TRUE(again.visible("Mappe:"));
    EXPECT_FALSE(again.visible("Klientnr:"));
    again.press("Avbryt");
}

}  // namespace
}  // namespace rvlookup
