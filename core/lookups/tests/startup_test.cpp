/*
 * Tests what happens when a user starts the program: mail accounts move from the user's INI into
 * settings rows, budget rights are loaded, and the user's company is laid over the copy of the
 * firm record. Each test prepares INI keys, rows or globals, calls CHECKUSERSTARTUP or
 * GET_CCNINFO, and looks at the rows, the keys and the globals afterwards. Moved passwords change
 * from the reversed scrambled form to a sealed one on the way. The results for rights and company
 * live in GLO and GLOP, which outlast a test, so the fixture resets them.
 */
#include "core/lookups/startup.h"
#include "core/lookups/company.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/lookups/sealed_secrets.h"
#include "core/lookups/settings_rows.h"
#include "core/lookups/tests/secret_scan.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvlookup {
namespace {

using namespace rvdb;

// A blank string becomes empty, since npos + 1 wraps to 0.
std::string clip(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A data folder with its system INI; the thread's settings rows and the firm record copy reset.
class Office : public ::testing::Test {
protected:
    void SetUp() override {
        GLO.SystemINI = rv::joinPath(folder.path(), "RVSYSTEM.INI");
        GLO.LogAns = 12;
        // User and firm data are globals; values left by an earlier test would otherwise look like
        // results of this one.
        GLO.User = {};
        GLOP.F = {};
        GLO.CCN_Filename = "CCNNG";
        ASSERT_EQ(CCTTG.create(), 0);
        ASSERT_EQ(CCNNG.create(), 0);
    }
    // Employee 12 gives RV12.INI in the working folder.
    static std::string userIni(int n) { return rv::joinPath(rv::workingFolder(), "RV" + std::to_string(n) + ".INI"); }
    // The row's value, or "" when the employee has no such row.
    static std::string row(long employee, const char* code1, const char* code2, long* id = nullptr) {
        // EXPECT and not ASSERT, since the function returns a value. The table is opened and
        // closed within each call, so callers need not hold it open.
        EXPECT_EQ(CCTTG.open(), 0);
        CCTTG.clearRecord();
        CCT.USERID = employee;
        CCT.CODE1 = code1;
        CCT.CODE2 = code2;
        std::string v = CCTTG.get(CCT.Unik_Key) == 0 ? CCT.VAL.str() : std::string();
        if (id) *id = CCT.ID;
        CCTTG.close();
        return v;
    }
    // Adds raw content without SettingsRow, so the test decides what stands in each position.
    static void addRow(long employee, const char* code1, const char* code2, long id, const std::string& val) {
        ASSERT_EQ(CCTTG.open(), 0);
        CCTTG.clearRecord();
        CCT.ID = id;
        CCT.USERID = employee;
        CCT.CODE1 = code1;
        CCT.CODE2 = code2;
        CCT.VAL = val;
        ASSERT_EQ(CCTTG.add(), 0);
        CCTTG.close();
    }
    rv::storage::testing::DataFolder folder;
    rv::testing::ScopedEnv windir{"REVIKON_WINDIR", folder.path()};  // the workstation's secret key
    rv::ui::Robot robot;  // the company lookup's wait window needs a backend
};

TEST(ScrambleReversed, ReversesAndCombinesUpToTheLastNonBlankAndUndoesItself) {
    // The last non-blank is the c, so "abc" is reversed and each character combined with the key
    // by exclusive or, while the two blanks stay in place.
    const std::string once = SCRAMBLE_REVERSED("abc  ");
    ASSERT_EQ(once.size(), 5u);
    const unsigned char key = reversedScrambleKey();
    EXPECT_EQ(static_cast<unsigned char>(once[0]), 'c' ^ key);
    EXPECT_EQ(static_cast<unsigned char>(once[2]), 'a' ^ key);
    EXPECT_EQ(once.substr(3), "  ");
    // Reversing twice and combining twice with the same key cancel out, so one function serves
    // both directions.
    for (const char* text : {"hemmelig", "Passord 1", "x"}) EXPECT_EQ(SCRAMBLE_REVERSED(SCRAMBLE_REVERSED(text)), text);
    EXPECT_EQ(SCRAMBLE_REVERSED("    "), "    ");
}

TEST_F(Office, MailAccountsMoveFromTheIniIntoRowsOnceWithExtendedMail) {
    // The switch stands in the system INI, while the accounts stand in the employee's own INI.
    rv::putIni("MAIL", "UseExtendedMail", "1", GLO.SystemINI.str());
    const std::string ini = userIni(12);
    rv::putIni("MAIL", "MailUserReceive", "kari", ini);
    rv::putIni("MAIL", "MailPasswordReceive", SCRAMBLE_REVERSED("inn-pass"), ini);
    rv::putIni("MAIL", "MailFromName", "Kari Nordmann", ini);
    rv::putIni("MAIL", "MailFromEmail", "kari@kontor.no", ini);
    rv::putIni("MAIL", "MailUserSend", "kari.smtp", ini);
    rv::putIni("MAIL", "MailPasswordSend", SCRAMBLE_REVERSED("ut-pass"), ini);
    CHECKUSERSTARTUP(12);

    long inId = 0, outId = 0;
    const std::string in = row(12, "MAILIN", "POP3", &inId), out = row(12, "MAILOUT", "SMTP", &outId);
    ASSERT_FALSE(in.empty());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(outId, inId + 1);  // incoming first, consecutive ids
    EXPECT_EQ(in.substr(0, 4), "kari");
    // The incoming password is the second 80-wide slice, offset 80; the outgoing one is the
    // fourth, offset 240.
    EXPECT_TRUE(isSealReference(in.substr(80, 80))) << in.substr(80, 80);  // sealed, not scrambled
    EXPECT_EQ(clip(out.substr(80, 80)), "kari@kontor.no");
    EXPECT_TRUE(isSealReference(out.substr(240, 80))) << out.substr(240, 80);
    EXPECT_EQ(out.find("ut-pass"), std::string::npos);
    {
        rvint::TableUse use{CCTTG};
        SettingsRow inRow(rowkind::MAILIN, 12), outRow(rowkind::MAILOUT, 12);
        ASSERT_TRUE(inRow.read() && outRow.read());
        EXPECT_EQ(inRow.text("password"), "inn-pass");
        EXPECT_EQ(outRow.text("password"), "ut-pass");
    }
    // The default "?" makes sure that the blank comes from the key itself and not from the
    // default.
    for (const char* key : {"MailUserReceive", "MailPasswordReceive", "MailFromName", "MailFromEmail", "MailUserSend", "MailPasswordSend"})
        EXPECT_EQ(rv::getIni("MAIL", key, "?", ini), "") << key;

    // A changed key after the move shows that the second start neither overwrites the row nor
    // empties the INI again.
    rv::putIni("MAIL", "MailUserReceive", "noen-andre", ini);  // rows exist: nothing changes
    CHECKUSERSTARTUP(12);
    EXPECT_EQ(row(12, "MAILIN", "POP3"), in);
    EXPECT_EQ(rv::getIni("MAIL", "MailUserReceive", "", ini), "noen-andre");
}

TEST_F(Office, ALongPasswordMovesSealedWholeAndNoRunOfItsBytesStaysInTheDataOrSettingsFolder) {
    rv::putIni("MAIL", "UseExtendedMail", "1", GLO.SystemINI.str());
    const std::string ini = userIni(12), longer = "Innboks-Passord-Som-Er-Lengre-Enn-Seksten";  // 41 characters
    rv::putIni("MAIL", "MailUserReceive", "kari", ini);
    rv::putIni("MAIL", "MailPasswordReceive", SCRAMBLE_REVERSED(longer), ini);
    // A longer variant for the outgoing account, so that a mix-up of the two passwords would show.
    rv::putIni("MAIL", "MailPasswordSend", SCRAMBLE_REVERSED(longer + "-ut"), ini);
    // The INI holds the password in scrambled form, so this also proves that the scan recognises
    // that form. Without it the empty result at the end would say little.
    ASSERT_FALSE(testing::filesHolding({folder.path()}, longer).empty());  // the INI holds it before the move
    CHECKUSERSTARTUP(12);
    EXPECT_TRUE(isSealReference(row(12, "MAILIN", "POP3").substr(80, 80)));
    rvint::TableUse use{CCTTG};  // the database open, with its WAL
    SettingsRow in(rowkind::MAILIN, 12), out(rowkind::MAILOUT, 12);
    ASSERT_TRUE(in.read() && out.read());
    EXPECT_EQ(in.text("password"), longer);
    EXPECT_EQ(out.text("password"), longer + "-ut");
    // The settings folder of these tests is the data folder: both are read.
    ASSERT_EQ(rv::windowsFolder(), folder.path());
    EXPECT_EQ(testing::filesHolding({folder.path()}, longer), std::vector<std::string>{});
}

TEST_F(Office, WhatMovesDependsOnTheSettingTheKeysAndTheNumber) {
    const std::string ini = userIni(12);
    // The outgoing name alone is enough for an outgoing row, once the other conditions are met.
    rv::putIni("MAIL", "MailFromName", "Kari", ini);
    CHECKUSERSTARTUP(12);  // no extended mail: nothing moves
    EXPECT_EQ(row(12, "MAILOUT", "SMTP"), "");
    EXPECT_EQ(rv::getIni("MAIL", "MailFromName", "", ini), "Kari");

    rv::putIni("MAIL", "UseExtendedMail", "1", GLO.SystemINI.str());
    // The INI still holds the name here, because the first call moved nothing; number 0 must not
    // get a row either.
    CHECKUSERSTARTUP(0);  // no employee
    EXPECT_EQ(row(0, "MAILOUT", "SMTP"), "");
    CHECKUSERSTARTUP(12);  // no incoming user: only the outgoing row
    EXPECT_EQ(row(12, "MAILIN", "POP3"), "");
    EXPECT_EQ(clip(row(12, "MAILOUT", "SMTP").substr(0, 80)), "Kari");
}

TEST_F(Office, BudgetRightsComeFromTheBudRowOfTheLoggedInUserOnly) {
    // Position 1 is the total access and position 2 the DTI access, so "1" leaves the second one
    // blank.
    addRow(12, "BUD", "", 5, "1");
    addRow(13, "BUD", "", 6, "11");
    // GLO.LogAns is 12, so the row of 13 must not be loaded, although it grants more.
    CHECKUSERSTARTUP(13);  // another employee: the process's rights stay
    EXPECT_TRUE(GLO.User.BUD_TOTALACCESS.blank());
    CHECKUSERSTARTUP(12);
    EXPECT_EQ(GLO.User.BUD_TOTALACCESS, "1");
    EXPECT_EQ(GLO.User.BUD_DTIACCESS, "0");  // blank becomes 0
    EXPECT_EQ(GlobalResponse, 2);
}

TEST_F(Office, TheCompanyOfTheUserIsLaidOverTheFirmRecordCopy) {
    // Start values for each field that the company may replace, so that kept and replaced fields
    // can be told apart.
    GLOP.F.FIRMA = "Kontoret AS";
    GLOP.F.TELEFAX = "22 00 00 01";
    GLOP.F.GIRONR = "1234.56.78903";
    GLOP.F.FIRMANREASY = 7;
    GET_CCNINFO(12);  // no company id: nothing changes
    EXPECT_EQ(GLOP.F.FIRMA.clip(), "Kontoret AS");

    ASSERT_EQ(CCNNG.open(), 0);
    CCNNG.clearRecord();
    CCN.ID = 3;
    // A name of 80 characters shows that the firm field takes it without cutting.
    CCN.CNAME = std::string(80, 'N');
    CCN.POSTAL1 = "Postboks 1";
    CCN.STREET = "Storgata 1";
    CCN.POS_ID = "0150";
    ASSERT_EQ(CCNNG.add(), 0);
    CCNNG.close();
    // Links the employee to company 3; until now the lookup had no id and changed nothing.
    rv::putIni("License", "CCN_ID", "3", userIni(12));
    GET_CCNINFO(12);  // company without its "CCN" row
    EXPECT_EQ(GLOP.F.FIRMA.clip(), std::string(80, 'N'));
    EXPECT_EQ(GLOP.F.ADR1.clip(), "Postboks 1");
    EXPECT_EQ(GLOP.F.ADR2.clip(), "Storgata 1");
    EXPECT_TRUE(GLOP.F.TELEFAX.blank());  // the company's empty fax wins
    // The giro number and the number below come from the "CCN" row, which does not exist yet, so
    // the firm's own values stay.
    EXPECT_EQ(GLOP.F.GIRONR.clip(), "1234.56.78903");
    EXPECT_EQ(GLOP.F.FIRMANREASY, 7);

    std::string val(1010, ' ');
    // Puts 2 characters in place of 20, which shortens the string from 1010 to 992. It has to come
    // before the next two: they replace equal lengths at their final offsets, and a later
    // shortening would shift them.
    val.replace(20, 20, "42");
    val.replace(40, 13, "9999.88.77777");
    val.replace(755, 8, "logo.bmp");
    // The second code is the company id as text, which ties the row to company 3.
    addRow(999999999, "CCN", "3", 9, val);
    GET_CCNINFO(12);
    // Once the row exists its blank counts as a value too: the 7 from the firm becomes 0.
    EXPECT_EQ(GLOP.F.FIRMANREASY, 0);  // positions 1-20 blank
    EXPECT_EQ(GLOP.F.GRUPNREASY, 42);
    EXPECT_EQ(GLOP.F.GIRONR.clip(), "9999.88.77777");
    EXPECT_EQ(GLOP.F.LOGO.clip(), "logo.bmp");
}

}  // namespace
}  // namespace rvlookup
