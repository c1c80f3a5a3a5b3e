/*
 * Checks the key table and its readers against INI files in a test data folder. Each test first
 * builds a SettingsOffice, since the readers take no path and find the files and the employee
 * through globals. Values are then left absent, written with writeKey or put straight into the
 * file, and read back in two ways: windowValue gives what the settings window shows, keyValue,
 * keyOn and keyNumber what the programs act on. The two may differ while a key is absent and agree
 * once a proper value is stored.
 */
#include "core/lookups/ini_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvlookup {
namespace {

// A data folder with the system INI and employee 12's per-user INI, employee 12 logged in.
struct SettingsOffice {
    // The folder member is constructed before this body runs, so its path can be used here. The
    // globals keep these values after the test, so a test that reads keys needs an office of its
    // own.
    SettingsOffice() {
        rvdb::GLO.SystemINI = rv::joinPath(folder.path(), "RVSYSTEM.INI");
        rvdb::GLO.UserINI = rv::joinPath(folder.path(), "RV12.INI");
        rvdb::GLO.LogAns = 12;
    }
    std::string system(const char* section, const char* key) const {
        return rv::getIni(section, key, "<none>", rvdb::GLO.SystemINI.str());
    }
    std::string user(const char* section, const char* key) const {
        return rv::getIni(section, key, "<none>", rvdb::GLO.UserINI.str());
    }
    rv::storage::testing::DataFolder folder;
};

// A value of the key's form other than its default.
std::string sampleOf(const IniKey& k) {
    switch (k.form) {
        // Compared by content, not by pointer: a flag with default 0 and on value 1 gives "1", one
        // that is on by default gives its off value.
        case KeyForm::Flag: return std::string(k.def) == k.on ? k.off : k.on;
        case KeyForm::Number: return "-20";
        case KeyForm::Amount: return "12.5";
        // Cut to the key's width beforehand, so writeKey has nothing to shorten and the value
        // reads back equal: width 3 gives "ver".
        case KeyForm::Text: return k.width == 1 ? "C" : std::string("verdi").substr(0, k.width);
    }
    return {};
}

TEST(IniKeys, EveryKeyReadsItsDefaultWhenAbsentAndWhatWasWrittenAfterwards) {
    SettingsOffice o;
    std::set<std::string> seen;
    for (const IniKey* k : allIniKeys()) {
        // File, section and name together identify a key; the same name may stand in another file
        // or section.
        const std::string where = std::string(k->file == IniFile::System ? "system " : "user ") + sectionOf(*k) + " " + k->name;
        SCOPED_TRACE(where);
        EXPECT_TRUE(seen.insert(where).second) << "twice in the table";
        // A key without a fixed section is looked up with "". Comparing pointers proves that the
        // lookup finds this very entry, not one that looks like it.
        EXPECT_EQ(findIniKey(k->file, k->section ? k->section : "", k->name), k);
        // Both defaults must be read before writeKey, which ends the key's absence.
        EXPECT_EQ(windowValue(*k), k->def);
        EXPECT_EQ(keyValue(*k), k->readerDef);
        writeKey(*k, sampleOf(*k));
        EXPECT_EQ(keyValue(*k), sampleOf(*k));
        EXPECT_EQ(windowValue(*k), sampleOf(*k));
    }
    EXPECT_EQ(o.system("12", "TipFlag"), "1");  // the employee's section is the logged-in number
    EXPECT_EQ(o.user("Display", "WPMainDsp"), "C");
}

TEST(IniKeys, TheDefaultsTheOfficeReliesOn) {
    SettingsOffice o;
    using namespace syskey;
    EXPECT_TRUE(keyOn(OBJ_Use_OBJ));          // no [OBJ]: the name register is in use
    EXPECT_EQ(keyNumber(DBO_Key_DBO), 3);     // linked by customer or reference number
    EXPECT_EQ(windowValue(MAIL_MailPortReceive), "110");  // the window proposes the usual ports ...
    EXPECT_EQ(windowValue(MAIL_MailPortSend), "25");
    EXPECT_EQ(windowValue(MAIL_MaxKBytes), "5000");
    EXPECT_EQ(windowValue(MAIL_AskIfTooBig), "1");
    EXPECT_EQ(keyNumber(MAIL_MailPortReceive), 0);  // ... the mail programs find none: no server set up,
    EXPECT_EQ(keyNumber(MAIL_MailPortSend), 0);
    EXPECT_EQ(keyNumber(MAIL_MaxKBytes), 0);        // no size limit
    EXPECT_FALSE(keyOn(MAIL_AskIfTooBig));          // and no question
    EXPECT_FALSE(keyOn(MAIL_MailPlainPassword));    // no password without TLS
    EXPECT_EQ(mailReceiveSecurity(), ReceiveSecurity::Stls);
    EXPECT_EQ(keyValue(DOK_BeDokSam), "Dokumentsamling");
    EXPECT_EQ(keyValue(Invoice_OrgnrTxt), "Org.nr.");
    EXPECT_EQ(keyValue(MAIL_MailClientType), "S");
    EXPECT_FALSE(keyOn(Default_KUNKnapp));    // the frame treats it as off ...
    EXPECT_EQ(windowValue(Default_KUNKnapp), "1");  // ... the window shows it ticked
    EXPECT_EQ(keyNumber(Default_ReversedScrambleKey), 31);
    // Put in directly, so the sign is tested in the reading alone.
    rv::putIni("Invoice", "PosKid", "-20", rvdb::GLO.SystemINI.str());
    EXPECT_EQ(keyNumber(Invoice_PosKid), -20);
}

TEST(IniKeys, TheFetchIsSecuredAsStoredElseImplicitOnPort995AndOtherwiseBySTLS) {
    SettingsOffice o;
    const struct Case {
        const char* stored;  // nullptr: missing
        const char* port;
        ReceiveSecurity is;
    } cases[] = {
        {nullptr, nullptr, ReceiveSecurity::Stls},      {nullptr, "995", ReceiveSecurity::Implicit},
        {nullptr, "110", ReceiveSecurity::Stls},        {"", "995", ReceiveSecurity::Implicit},
        {"7", "110", ReceiveSecurity::Stls},            {"0", "995", ReceiveSecurity::None},
        {"1", "995", ReceiveSecurity::Stls},            {"2", "110", ReceiveSecurity::Implicit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(missing)") + " on " + (c.port ? c.port : "(missing)"));
        const std::string ini = rvdb::GLO.SystemINI.str();
        // Both keys go before each case, so nullptr means missing wherever the row stands and no
        // value is left from the case before.
        rv::deleteIniKey("MAIL", "MailSecureReceive", ini);
        rv::deleteIniKey("MAIL", "MailPortReceive", ini);
        if (c.stored) rv::putIni("MAIL", "MailSecureReceive", c.stored, ini);
        if (c.port) rv::putIni("MAIL", "MailPortReceive", c.port, ini);
        // A known stored value beats the port: "1" on 995 gives Stls. With "" on 995 the port
        // decides and gives Implicit.
        EXPECT_EQ(mailReceiveSecurity(), c.is);
    }
}

TEST(IniKeys, AFlagIsOnOnlyWithItsOwnValue) {
    SettingsOffice o;
    const struct Case {
        const IniKey* key;
        const char* stored;
        bool on;
    } cases[] = {
        {&syskey::KUN_Bransje, "1", true},       {&syskey::KUN_Bransje, "0", false},
        {&syskey::KUN_Bransje, "", false},       {&syskey::KUN_Bransje, "ja", false},
        {&syskey::KUN_Bransje, "2", false},      {&syskey::OBJ_Use_OBJ, "0", false},
        {&syskey::OBJ_Use_OBJ, "", false},       {&syskey::DOK_DOK_Filename, "O", true},
        {&syskey::DOK_DOK_Filename, "1", false}, {&empkey::TipFlag, "", false},  // blank: the default 0
    };
    // Blank differs from absent: OBJ_Use_OBJ is on when missing but off when stored blank.
    for (const Case& c : cases) {
        writeKey(*c.key, c.stored);
        EXPECT_EQ(keyOn(*c.key), c.on) << c.key->name << "=" << c.stored;
    }
}

TEST(IniKeys, EmployeeAndUserKeysTakeTheirDefaultsWhenBlank) {
    SettingsOffice o;
    // Written past writeKey, so the blanks reach the readers through the file alone; a single
    // space counts as blank too.
    rv::putIni("12", "TBLKun_VisA2", "", rvdb::GLO.SystemINI.str());
    rv::putIni("OPP", "TBLOpp_SelStatus", " ", rvdb::GLO.UserINI.str());
    rv::putIni("Default", "OBJ_Landkode", "", rvdb::GLO.SystemINI.str());
    EXPECT_EQ(windowValue(empkey::TBLKun_VisA2), "A");
    EXPECT_EQ(windowValue(userkey::OPP_TBLOpp_SelStatus), "A");
    EXPECT_EQ(windowValue(syskey::Default_OBJ_Landkode), "");  // office-wide keys: only when absent
    writeKey(syskey::OPP_DistriktVal, "ØSTLANDET");             // cut to its five characters
    // The width counts characters: Ø takes two bytes in UTF-8, so a cut at five bytes would leave
    // only "ØSTL".
    EXPECT_EQ(keyValue(syskey::OPP_DistriktVal), "ØSTLA");
}

}  // namespace
}  // namespace rvlookup
