/*
 * Tests the settings rows of CCTTG, whose content is cut into named slices, and the password
 * slices that hold a reference to a sealed row in CCTSEAL. Values go in through SettingsRow, by
 * set and then save, or straight into the CCT record when a test needs content that save would not
 * write. They are checked by two routes: stored() returns the raw content, and a fresh SettingsRow
 * gives the value as a caller sees it. The lookups share the global record buffers CCT and CTS, so
 * each one clears and refills them. The signature window at the end is driven through the same
 * fixture and checked in the same rows.
 */
#include "core/lookups/settings_rows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/lookups/sealed_secrets.h"
#include "core/lookups/tests/secret_scan.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvlookup {
namespace {

using namespace rvdb;

// Cuts trailing blanks, since slices are padded to their width. For a blank string
// find_last_not_of gives npos, npos + 1 wraps to 0, and the whole string is erased.
std::string clipSettingsRows(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A data folder with an empty CCTTG, held open by the test's thread.
class Rows : public ::testing::Test {
protected:
    void SetUp() override {
        GLO.SystemINI = rv::joinPath(folder.path(), "RVSYSTEM.INI");
        GLO.LogAns = 12;
        ASSERT_EQ(CCTTG.create(), 0);
    }
    // The stored row: its content, level and name; "" content when there is none.
    struct Stored {
        // The defaults describe a missing row. Tests compare level with -1 to prove that no row
        // exists, because "" content could also come from a row that is blank.
        std::string val, name;
        int level = -1;
        long id = 0;
    };
    // Looks the row up by owner and both codes through Unik_Key and copies the fields out before
    // the table use ends. The call overwrites the CCT record, so nothing set there earlier
    // survives it. VAL is returned with its padding, which lets callers cut it by position.
    static Stored stored(long owner, const char* code1, const char* code2) {
        rvint::TableUse use{CCTTG};
        CCTTG.clearRecord();
        CCT.USERID = owner;
        CCT.CODE1 = code1;
        CCT.CODE2 = code2;
        if (CCTTG.get(CCT.Unik_Key) != 0) return {};
        return {CCT.VAL.str(), CCT.NAME.clip(), static_cast<int>(CCT.SECLEVEL), static_cast<long>(CCT.ID)};
    }
    // Must stay above windir, whose initializer calls folder.path(); members are built in the
    // order they are declared.
    rv::storage::testing::DataFolder folder;
    rv::testing::ScopedEnv windir{"REVIKON_WINDIR", folder.path()};  // the workstation's secret key
};

TEST(RowKinds, EverySliceLiesInsideTheContentAndNoTwoSlicesOfARowOverlap) {
    using namespace rowkind;
    for (const RowKind* k : {&MAILSIGN, &MAILIN, &MAILOUT, &BUD, &DS_EXP, &DS_IMP, &SMS, &Factoring, &CCN, &TRU}) {
        // A map of the content, one character for each position: '.' is free and 'x' is taken. It
        // is made anew for each kind, because slices of different kinds may use the same
        // positions.
        std::string used(7950, '.');
        for (const RowSlice& s : k->slices) {
            ASSERT_GE(s.pos, 1) << k->code1 << " " << s.name;
            // Positions count from 1, so the last one of a slice is pos + width - 1: a slice at 81
            // of width 80 ends at 160.
            ASSERT_LE(s.pos + s.width - 1, 7950) << k->code1 << " " << s.name;
            for (int p = s.pos; p < s.pos + s.width; ++p) {
                // An overlap shows up here as an 'x' left by an earlier slice, and the message
                // names the position. EXPECT lets the loop go on and report each clash.
                EXPECT_EQ(used[p - 1], '.') << k->code1 << " " << s.name << " at " << p;
                used[p - 1] = 'x';
            }
        }
    }
}

TEST_F(Rows, ANewRowGetsItsKindsLevelABlankNameAndItsSlicesInPlace) {
    rvint::TableUse use{CCTTG};
    SettingsRow out(rowkind::MAILOUT, 12);
    // A read that finds no row returns false, yet the object can still be filled and saved as a
    // new row.
    EXPECT_FALSE(out.read());
    out.set("name", "Kari Nordmann");
    out.set("address", "kari@kontor.no");
    out.set("user", "kari.smtp");
    out.set("password", "hemmelig");
    // The argument becomes the id of the row, since the row is new; an update keeps the id it has.
    ASSERT_EQ(out.save(4711), 0);

    const Stored s = stored(12, "MAILOUT", "SMTP");
    EXPECT_EQ(s.level, 10);
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(s.id, 4711);
    // substr counts from 0 while slices count from 1. The four slices are 80 wide and lie end to
    // end, so they start at 0, 80, 160 and 240, and what follows from 320 must be blank.
    EXPECT_EQ(clipSettingsRows(s.val.substr(0, 80)), "Kari Nordmann");
    EXPECT_EQ(clipSettingsRows(s.val.substr(80, 80)), "kari@kontor.no");
    EXPECT_EQ(clipSettingsRows(s.val.substr(160, 80)), "kari.smtp");
    EXPECT_TRUE(isSealReference(s.val.substr(240, 80))) << s.val.substr(240, 80);  // never the password itself
    EXPECT_EQ(s.val.find("hemmelig"), std::string::npos);
    EXPECT_EQ(clipSettingsRows(s.val.substr(320)), "");

    // A second object is used so that the values come from the table and not from what was set on
    // the first one.
    SettingsRow again(rowkind::MAILOUT, 12);
    ASSERT_TRUE(again.read());
    EXPECT_EQ(again.text("address"), "kari@kontor.no");
    EXPECT_EQ(again.text("password"), "hemmelig");
    EXPECT_EQ(again.id(), 4711);
}

// The sealed rows of CCTSEAL: how many there are, and the one of a place (its id, 0 none).
int sealedRows() {
    rvint::TableUse use{CCTSEAL};
    return CCTSEAL.records();
}
// Finds the sealed row by the full place: owner, both codes and the slice name. The slice is fixed
// to "password", so secrets in slices of another name would not be found.
long sealedRowOf(long owner, const char* code1, const char* code2) {
    rvint::TableUse use{CCTSEAL};
    CCTSEAL.clearRecord();
    CTS.USERID = owner;
    CTS.CODE1 = code1;
    CTS.CODE2 = code2;
    CTS.SLICE = "password";
    return CCTSEAL.get(CTS.Place) == 0 ? static_cast<long>(CTS.ID) : 0;
}

// A settings folder apart from the data folder, as a workstation has it, so that the scan reads both.
class Sealing : public Rows {
protected:
    // mkdtemp writes the final name into its argument, so the pattern has to be a writable array
    // and not a string literal. A failure gives "".
    static std::string madeFolder() {
        char pattern[] = "/tmp/rv-settings-XXXXXX";
        return ::mkdtemp(pattern) ? pattern : "";
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    ~Sealing() override {
        std::error_code ec;
        std::filesystem::remove_all(settings, ec);
    }
    std::string settingsFolder() const { return rv::windowsFolder(); }
    // Declared before ownWindir, which is built from it. The members of Rows are built earlier
    // still, so this folder replaces the data folder that windir had put in the same variable.
    const std::string settings = madeFolder();
    rv::testing::ScopedEnv ownWindir{"REVIKON_WINDIR", settings};
};

TEST_F(Sealing, EverySecretIsSealedWholeBehindAReferenceAndNoRunOfItsBytesReachesAFile) {
    // One case for each kind with a password that is tested here. Owner and code2 must match what
    // the kind itself writes, because the raw row is looked up by them afterwards.
    const struct Case {
        const RowKind* kind;
        long owner;
        const char* code2;
        std::string password;
    } cases[] = {
        {&rowkind::MAILIN, 12, "POP3", "Fjellvann-Orret-Skrivebord-1937-Bolgesla"},  // 40 characters
        {&rowkind::MAILOUT, 12, "SMTP", "Kvitveis#" + std::string(70, 'z') + "ÆØÅ"},  // 82 given, 80 kept
        {&rowkind::DS_EXP, kSystemWide, "", "Sq1-Eksport!Passord9"},                  // the whole 20-character slice
        {&rowkind::DS_IMP, kSystemWide, "", "imp0rt%Nokkel"},
        {&rowkind::SMS, kSystemWide, "Send", "Gateway/Hemmelighet+Lang-Tekst-Med-Mer%"},
    };
    // Checks that the override took effect; otherwise the scan at the end would read the wrong
    // folder and find nothing there.
    ASSERT_EQ(settingsFolder(), settings);
    rvint::TableUse use{CCTTG};  // the database stays open: its WAL is read as well
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind->code1);
        SettingsRow row(*c.kind, c.owner);
        // The result is ignored: the table starts empty, so there is no row to find yet.
        row.read();
        row.set("user", "bruker");
        row.set("password", c.password);
        ASSERT_EQ(row.save(), 0);
    }
    // Five places give five sealed rows, so no two cases share one.
    EXPECT_EQ(sealedRows(), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind->code1);
        const RowSlice* slice = c.kind->slice("password");
        const std::string raw = stored(c.owner, c.kind->code1, c.code2).val.substr(slice->pos - 1, slice->width);
        EXPECT_TRUE(isSealReference(raw)) << raw;
        // The slice must hold the reference prefix followed by the id of the sealed row for this
        // very place, and nothing but padding after it.
        EXPECT_EQ(clipSettingsRows(raw), std::string(kSealReference) + std::to_string(sealedRowOf(c.owner, c.kind->code1, c.code2)));
        SettingsRow back(*c.kind, c.owner);
        ASSERT_TRUE(back.read());
        // The MAILOUT password has 9 + 70 + 3 = 82 characters but, in UTF-8, 9 + 70 + 6 = 85
        // bytes. Dropping 4 bytes removes the last two letters and leaves 81 bytes, which are 80
        // characters.
        const std::string expected = c.kind == &rowkind::MAILOUT ? c.password.substr(0, c.password.size() - 4) : c.password;
        EXPECT_EQ(back.text("password"), expected);  // ÆØ kept, Å past the 80th character cut
    }
    // Without this check a missing WAL file would let the scan pass without having read it.
    if (!rv::storage::testing::onPostgres()) {  // the server keeps the rows in files of its own
        ASSERT_TRUE(std::filesystem::exists(rv::joinPath(folder.path(), "revikon.db-wal")));
    }
    // Scans after all the saves and reads, with the table still in use, so leftovers of any of
    // these steps would be seen. An empty list means that no file matched.
    for (const Case& c : cases)
        EXPECT_EQ(testing::filesHolding({folder.path(), settingsFolder()}, c.password), std::vector<std::string>{}) << c.kind->code1;
}

TEST_F(Rows, TheOlderFormsAreReadAndTheNextSaveSealsThemBehindAReference) {
    const std::string sealedInSlice = rvint::sealSecret("forseglet");
    // The seal text is put straight into an 80-wide slice below; if it were longer it would be cut
    // and could not be opened.
    ASSERT_LE(sealedInSlice.size(), 80u);
    // Each case pairs the raw slice text with the password a reader must get from it: scrambled,
    // sealed in the slice itself, plain as typed, and a reference without a sealed row. The DS_EXP
    // text fills its 20 positions exactly.
    const struct Case {
        const RowKind* kind;
        long owner;
        const char* code2;
        std::string stored, password;
    } cases[] = {
        {&rowkind::MAILIN, 12, "POP3", rvint::SCRAMBLE_TEXT("gammelt"), "gammelt"},
        {&rowkind::MAILOUT, 12, "SMTP", sealedInSlice, "forseglet"},
        {&rowkind::DS_EXP, kSystemWide, "", rvint::SCRAMBLE_TEXT("sql-passord-paa-20-t"), "sql-passord-paa-20-t"},
        {&rowkind::SMS, kSystemWide, "Send", "skrevet inn", "skrevet inn"},
        {&rowkind::SMS, 13, "Send", "rvs1#77", ""},  // a reference to no sealed row: no password
    };
    long id = 1;
    for (const Case& c : cases) {
        rvint::TableUse use{CCTTG};
        const RowSlice* slice = c.kind->slice("password");
        CCTTG.clearRecord();
        CCT.ID = id++;
        CCT.USERID = c.owner;
        CCT.CODE1 = c.kind->code1;
        CCT.CODE2 = c.code2;
        // Writes the raw text past SettingsRow, whose save would have sealed it at once.
        CCT.VAL.setSub(slice->pos, slice->width, c.stored);
        ASSERT_EQ(CCTTG.add(), 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind->code1) + " " + c.password);
        rvint::TableUse use{CCTTG};
        SettingsRow row(*c.kind, c.owner);
        ASSERT_TRUE(row.read());
        EXPECT_EQ(row.text("password"), c.password);
        // Saved without a call of set, so the conversion must come from what read() loaded and not
        // from a newly entered password.
        ASSERT_EQ(row.save(), 0);
        const RowSlice* slice = c.kind->slice("password");
        const std::string raw = stored(c.owner, c.kind->code1, c.code2).val.substr(slice->pos - 1, slice->width);
        // The dangling reference reads as an empty password, so saving it must clear the slice.
        // The other four passwords are not empty and must leave a reference.
        EXPECT_EQ(isSealReference(raw), !c.password.empty()) << raw;
        SettingsRow back(*c.kind, c.owner);
        ASSERT_TRUE(back.read());
        EXPECT_EQ(back.text("password"), c.password);
    }
}

// Follows one secret through its life: added, changed, copied to another owner, blanked, added
// again, and removed with its row. The counts of sealed rows show that no step leaves an orphan
// behind.
TEST_F(Rows, ASecretKeepsOneSealedRowThatABlankPasswordOrTheRowsDeletionRemoves) {
    rvint::TableUse use{CCTTG};
    SettingsRow row(rowkind::MAILIN, 12);
    row.set("user", "kari");
    row.set("password", "forste");
    ASSERT_EQ(row.save(), 0);
    const long first = sealedRowOf(12, "MAILIN", "POP3");
    ASSERT_NE(first, 0);
    row.set("password", "andre");
    ASSERT_EQ(row.save(), 0);
    EXPECT_EQ(sealedRowOf(12, "MAILIN", "POP3"), first);  // rewritten in place
    EXPECT_EQ(sealedRows(), 1);

    // The reference copied into another employee's row opens nothing there.
    const std::string content = stored(12, "MAILIN", "POP3").val;
    CCTTG.clearRecord();
    CCT.ID = 99;
    CCT.USERID = 13;
    CCT.CODE1 = "MAILIN";
    CCT.CODE2 = "POP3";
    // Takes over the whole content, reference included. The sealed row belongs to the place of
    // employee 12, so the copy under 13 finds its user name but no password.
    CCT.VAL = content;
    ASSERT_EQ(CCTTG.add(), 0);
    SettingsRow copy(rowkind::MAILIN, 13);
    ASSERT_TRUE(copy.read());
    EXPECT_EQ(copy.text("user"), "kari");
    EXPECT_EQ(copy.text("password"), "");

    // Goes on with the first object, which still holds the user name and knows its row.
    row.set("password", "");
    ASSERT_EQ(row.save(), 0);
    EXPECT_EQ(sealedRows(), 0);
    // The MAILIN password is the second 80-wide slice, positions 81 to 160, hence the offset 80.
    // The reference must go together with the sealed row it named.
    EXPECT_EQ(clipSettingsRows(stored(12, "MAILIN", "POP3").val.substr(80, 80)), "");

    row.set("password", "tredje");
    ASSERT_EQ(row.save(), 0);
    EXPECT_EQ(sealedRows(), 1);
    // Deleting has to take the sealed row along, since nothing would refer to it afterwards.
    ASSERT_EQ(row.erase(), 0);
    EXPECT_EQ(sealedRows(), 0);
    EXPECT_EQ(stored(12, "MAILIN", "POP3").level, -1);
    EXPECT_FALSE(row.exists());
    EXPECT_EQ(row.erase(), 0);  // nothing left to delete
}

TEST_F(Rows, WithoutAUsableKeyASecretIsNotWrittenAtAll) {
    const std::string exposed = rv::joinPath(folder.path(), "exposed.key");
    {
        std::ofstream key(exposed, std::ios::binary);
        key << std::string(32, 'k');
    }
    ::chmod(exposed.c_str(), 0644);  // readable by others: refused
    // Points the key at the exposed file until the test ends, so both saves below run under it.
    rv::testing::ScopedEnv keyFile{"REVIKON_SECRET_KEY", exposed};
    rvint::TableUse use{CCTTG};
    SettingsRow row(rowkind::DS_EXP, kSystemWide);
    row.set("server", "sql1");
    row.set("password", "ingen-noekkel");
    // The save must fail before either table is changed, which the next two checks confirm.
    EXPECT_NE(row.save(), 0);
    EXPECT_EQ(stored(kSystemWide, "DS_EXP", "").level, -1);  // no row, and no older form in its place
    EXPECT_EQ(sealedRows(), 0);
    // The object keeps its values after the failed save. The server name is not set again, yet it
    // is in the row that is written now.
    row.set("password", "");
    EXPECT_EQ(row.save(), 0);  // no secret, nothing to seal
    EXPECT_EQ(clipSettingsRows(stored(kSystemWide, "DS_EXP", "").val), "sql1");
}

TEST_F(Rows, ReadersAcceptTheOldScrambledFormAndABlankSliceIsNoPassword) {
    {
        // The rows are written in a block of their own, so this table use ends before the readers
        // start another.
        rvint::TableUse use{CCTTG};
        CCTTG.clearRecord();
        CCT.ID = 1;
        CCT.USERID = 12;
        CCT.CODE1 = "MAILIN";
        CCT.CODE2 = "POP3";
        CCT.VAL.setSub(1, 80, "kari");
        CCT.VAL.setSub(81, 80, rvint::SCRAMBLE_TEXT("gammelt"));
        ASSERT_EQ(CCTTG.add(), 0);
        // Clears the buffer between the rows. Without it positions 81 to 160 would still hold the
        // first password and the second row would not have a blank slice.
        CCTTG.clearRecord();
        CCT.ID = 2;
        CCT.USERID = 13;
        CCT.CODE1 = "MAILIN";
        CCT.CODE2 = "POP3";
        CCT.VAL.setSub(1, 80, "ola");
        ASSERT_EQ(CCTTG.add(), 0);
    }
    rvint::TableUse use{CCTTG};
    // Both objects are read before either is asked for a value, so each must keep its own content
    // and not look into the shared record.
    SettingsRow kari(rowkind::MAILIN, 12), ola(rowkind::MAILIN, 13);
    ASSERT_TRUE(kari.read());
    ASSERT_TRUE(ola.read());
    EXPECT_EQ(kari.text("password"), "gammelt");
    EXPECT_EQ(ola.text("password"), "");
}

TEST_F(Rows, AnUpdateRewritesTheContentOnlyAndBlanksWhatNoSliceHolds) {
    {
        rvint::TableUse use{CCTTG};
        CCTTG.clearRecord();
        CCT.ID = 77;
        CCT.USERID = kSystemWide;
        CCT.CODE1 = "TRU";
        CCT.SECLEVEL = 3;
        CCT.NAME = "eget navn";
        // Year and period adjoin: "2019" in positions 1 to 4 and " 7" in 5 and 6. The text after
        // them lies in no slice.
        CCT.VAL = "2019 7   rester";
        ASSERT_EQ(CCTTG.add(), 0);
    }
    {
        rvint::TableUse use{CCTTG};
        SettingsRow tru(rowkind::TRU, kSystemWide);
        ASSERT_TRUE(tru.read());
        EXPECT_EQ(tru.number("year"), 2019);
        EXPECT_EQ(tru.number("period"), 7);
        tru.set("year", 2024L);
        tru.set("period", 12L);
        // The row exists, so 999 is not used and the id stays 77. The content becomes "2024" +
        // "12" with blanks after it, while level and name are left as they were.
        ASSERT_EQ(tru.save(999), 0);
    }
    const Stored s = stored(kSystemWide, "TRU", "");
    EXPECT_EQ(clipSettingsRows(s.val), "202412");
    EXPECT_EQ(s.level, 3);
    EXPECT_EQ(s.name, "eget navn");
    EXPECT_EQ(s.id, 77);
}

TEST_F(Rows, FactoringSlicesCutTheirValuesToTheirWidths) {
    {
        rvint::TableUse use{CCTTG};
        SettingsRow f(rowkind::Factoring, kSystemWide);
        f.set("company", "FP");
        f.set("client", "12345");
        // Twenty characters for a slice of ten: positions 551 to 560 keep "Bygning C," and the
        // rest is dropped without spilling into the next slice.
        f.set("address2", "Bygning C, 3. etasje");
        f.set("giro", "1234.56.78903");
        ASSERT_EQ(f.save(), 0);
    }
    const std::string v = stored(kSystemWide, "Factoring", "").val;
    EXPECT_EQ(v.substr(0, 2), "FP");
    EXPECT_EQ(clipSettingsRows(v.substr(10, 20)), "12345");
    EXPECT_EQ(v.substr(550, 10), "Bygning C,");
    EXPECT_EQ(clipSettingsRows(v.substr(360, 50)), "");  // no customer file for FakturaPartner
    EXPECT_EQ(clipSettingsRows(v.substr(605, 20)), "1234.56.78903");
}

// The signature window, driven as a user does.
class Signature : public Rows {
protected:
    // Sets the employee first, because the window gets just the two codes and takes the owner from
    // GLO.LogAns. A failed ASSERT leaves this helper but not the test that called it.
    void openAndType(long employee, const std::string& text, const char* button) {
        GLO.LogAns = employee;
        robot.start([] { CCT_MAILSIGNATURWIN("MAILSIGN", ""); });
        auto w = robot.window("Signatur e-post");
        ASSERT_TRUE(w.ok());
        w.type("Signatur:", text).press(button);
        EXPECT_TRUE(robot.openWindows().empty());
    }
    // Leaves by "&Avbryt", so looking does not change the row. It returns a value, which rules out
    // the ASSERT macros here.
    std::string shownNextTime(long employee) {
        GLO.LogAns = employee;
        robot.start([] { CCT_MAILSIGNATURWIN("MAILSIGN", ""); });
        auto w = robot.window("Signatur e-post");
        const std::string shown = w.shown("Signatur:");
        w.press("&Avbryt");
        return shown;
    }
    // As a member of the derived class it is destroyed before the data folder that its windows
    // work on.
    rv::ui::Robot robot;
};

TEST_F(Signature, OkAddsOneRowOfLevelTwentyThatTheNextOpeningShows) {
    openAndType(12, "Med vennlig hilsen\r\nKari", "&OK");
    const Stored s = stored(12, "MAILSIGN", "");
    EXPECT_EQ(s.level, 20);
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(clipSettingsRows(s.val), "Med vennlig hilsen\r\nKari");
    EXPECT_EQ(shownNextTime(12), "Med vennlig hilsen\r\nKari");
    EXPECT_EQ(shownNextTime(13), "");  // each employee has a row of his own

    openAndType(12, "Hilsen Kari", "&OK");  // the same row, rewritten
    // Compares with the id read before the second save; a delete followed by an add could give
    // another one.
    EXPECT_EQ(stored(12, "MAILSIGN", "").id, s.id);
    EXPECT_EQ(clipSettingsRows(stored(12, "MAILSIGN", "").val), "Hilsen Kari");
}

TEST_F(Signature, CancelSavesNothingAndAFullTextIsKeptWhole) {
    openAndType(12, "Ikke lagret", "&Avbryt");
    EXPECT_EQ(stored(12, "MAILSIGN", "").level, -1);

    // 7499 + 1 = 7500 characters. The different last letter shows whether the final position was
    // kept, and the check from 7500 on shows that nothing ran past it.
    const std::string full = std::string(7499, 's') + "x";
    openAndType(12, full, "&OK");
    const std::string v = stored(12, "MAILSIGN", "").val;
    EXPECT_EQ(v.substr(0, 7500), full);
    EXPECT_EQ(clipSettingsRows(v.substr(7500)), "");
}

}  // namespace
}  // namespace rvlookup
