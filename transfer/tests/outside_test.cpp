// The outside register over SQLite's ODBC driver: the data sources allowed, the searches (an
// apostrophe, "%" and "_" taken literally), the comma rule and the dates, the hand-back file and
// where it may be written, the connection test, and the update of the linked objects.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "transfer/outside.h"
#include "transfer/program.h"
#include "transfer/tests/procedure_thread.h"

namespace rvtm {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;
using rvframe::testing::Office;

using testing::onThread;

// The suite's set-up and tear-down are static and have no fixture object, so the path lives in a
// function static. A derived fixture runs the same set-up for its own suite, which stores a new
// folder here.
std::string& odbcFolder() {
    static std::string f;
    return f;
}

// One row of the outside register. The defaults let a test name only the leading fields it needs,
// in this order. The dates are texts, as the register stores them.
struct Outside {
    long id, nr;
    const char* navn;
    const char* sort = "";
    const char* ref1 = "";
    const char* ref2 = "";
    const char* fdato = "";
    const char* avd = "";
    const char* mtype = "";
    const char* mnr2 = "";
};

// Each test starts with an empty DBOBJ table in an SQLite file, reached through the ODBC data
// source that the suite's set-up wrote. The helpers open and close the table on a procedure thread
// of their own, so no test depends on a table left open by another.
class OutsideRegister : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        odbcFolder() = testing::sqliteOdbcFolder("rv-dbobj");
        // The data source names the folder only once it is known.
        std::ofstream(odbcFolder() + "/odbc.ini") << "[kartotek]\nDriver=SQLite3\nDatabase=" << odbcFolder() << "/dbobj.db\n";
    }
    static void TearDownTestSuite() { fs::remove_all(odbcFolder()); }

    void SetUp() override {
        // Without the old file SQLite makes a new one on opening, so the CREATE TABLE below
        // succeeds and no rows remain from the test before.
        fs::remove(odbcFolder() + "/dbobj.db");
        GLO.DSN_DBO = "DSN=kartotek";
        onThread([] {
            rv::storage::Table& t = DBOBJ.table();
            ASSERT_EQ(t.open(), 0);
            // Everything but the two numbers is TEXT, so a row can hold a date that doesn't exist,
            // such as "19651399".
            std::string columns = "ID INTEGER PRIMARY KEY, NR INTEGER";
            for (const char* c : {"NAVN", "SORT", "ADR1", "ADR2", "ADR3", "POSTNR", "POSTSTED", "LAN_KODE", "ATT", "TLF", "FAX",
                                  "MOBTLF", "EPOST", "ORGNR", "PERSNR", "FDATO", "KONTONR", "URL", "PERSON", "REF1", "REF2", "AVD",
                                  "MFDATO", "MTDATO", "MTYPE", "MNR2"})
                columns += std::string(", ") + c + " TEXT";
            ASSERT_EQ(t.execute("CREATE TABLE DBOBJ (" + columns + ")"), 0);
            t.close();
        });
    }

    // The values go in as parameters, so an apostrophe or "%" in a name is stored as it stands.
    // POSTSTED is made from the number, "Oslo 7" for 7, and columns not named here, such as ADR1,
    // stay NULL.
    void add(const std::vector<Outside>& rows) {
        onThread([&] {
            rv::storage::Table& t = DBOBJ.table();
            ASSERT_EQ(t.open(), 0);
            for (const Outside& o : rows) {
                ASSERT_EQ(t.execute("INSERT INTO DBOBJ (ID, NR, NAVN, SORT, REF1, REF2, FDATO, AVD, MTYPE, MNR2, POSTSTED) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                    {int64_t(o.id), int64_t(o.nr), std::string(o.navn), std::string(o.sort), std::string(o.ref1),
                                     std::string(o.ref2), std::string(o.fdato), std::string(o.avd), std::string(o.mtype),
                                     std::string(o.mnr2), std::string("Oslo ") + std::to_string(o.nr)}),
                          0);
            }
            t.close();
        });
    }

    // Runs one search as query and fetch. A column or operator that dboQuery refuses fails the
    // assertion, which leaves only the lambda, and the caller gets no rows.
    std::vector<DboRow> search(const char* column, const char* op, const char* operand) {
        std::vector<DboRow> rows;
        onThread([&] {
            ASSERT_EQ(DBOBJ.table().open(0x40), 0);
            const std::optional<DboQuery> q = dboQuery(column, op, operand);
            ASSERT_TRUE(q.has_value());
            rows = fetchDbo(*q);
            DBOBJ.table().close();
        });
        return rows;
    }

    Office office;
};

// A bare name is trimmed and becomes "DSN=name". In a list of keywords the case, the blanks and a
// closing ";" are evened out. One keyword outside DSN, UID, DATABASE, SERVER and PORT refuses the
// whole text; it is not just left out.
TEST_F(OutsideRegister, OnlyADataSourceNameOrItsFiveKeywordsAreUsedAndThePasswordIsTheSealedOne) {
    const struct {
        const char* given;
        const char* used;  // nullptr: refused
    } cases[] = {
        {"kartotek", "DSN=kartotek"},
        {"  Mitt kartotek ", "DSN=Mitt kartotek"},
        {"DSN=kartotek;UID=kari;DATABASE=medl;SERVER=db1;PORT=5432", "DSN=kartotek;UID=kari;DATABASE=medl;SERVER=db1;PORT=5432"},
        {"dsn=kartotek; uid = kari;", "DSN=kartotek;UID=kari"},
        {"DRIVER=/tmp/evil.so;DSN=kartotek", nullptr},       // loads any library
        {"DSN=kartotek;SAVEFILE=/home/kari/.bashrc", nullptr},  // writes a file
        {"DSN=kartotek;PWD=hemmelig", nullptr},              // the password only sealed
        {"DSN={kartotek;DRIVER=x}", nullptr},
        {"UID=kari", nullptr},                               // no data source
        {"kartotek;DRIVER=x", nullptr},
        {"DSN=kartotek;UID", nullptr},
        {"DSN=kartotek\nDRIVER=x", nullptr},
        {"", nullptr},
    };
    onThread([&] {
        // The loop runs before a password is saved, so the expected texts end without one.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.given);
            const std::optional<std::string> used = dboConnection(c.given);
            if (!c.used) {
                EXPECT_FALSE(used.has_value()) << *used;
            } else {
                // The stand-by text makes a refusal readable in the failure message instead of
                // reading an empty optional.
                EXPECT_EQ(used.value_or("(refused)"), c.used);
            }
        }
        // Once the settings row holds a password, it is added to the connection.
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow row(rvlookup::rowkind::DBO, rvlookup::kSystemWide);
        row.set("password", "hem}me;lig");
        ASSERT_EQ(row.save(), 0);
        // The value is put in braces, so its ";" doesn't end it, and a "}" inside is doubled, so
        // it doesn't close the braces.
        EXPECT_EQ(dboConnection("kartotek").value_or(""), "DSN=kartotek;PWD={hem}}me;lig}");
    });
    // Building the connections has left no data source in the system ini.
    EXPECT_EQ(rv::getIni("DBO", "DSN_DBO", "", GLO.SystemINI.str()), "");
}

TEST_F(OutsideRegister, TheOperatorsMatchTheOperandLiterallyWithTheCommaRuleAndTheDates) {
    // The names come in pairs that tell a literal match from a pattern: "Ab_c" beside "Abxc" for
    // the underscore, and one name with "%" among seven without. Row 5 has eight digits that are
    // no date, since there is no month 13.
    add({{1, 7, "Hansen, Ola", "HANSEN", "", "", "19650131"},
         {2, 8, "O'Brien", "OBRIEN"},
         {3, 9, "100% Sikker AS", "SIKKER"},
         {4, 10, "Ab_c", "ABC"},
         {5, 11, "Abxc", "ABXC", "", "", "19651399"},
         {6, 12, "abc senter", "ABCS"},
         {7, 13, "Xabc", "XABC"},
         {8, 14, "Hansen", "HANSEN2"}});
    // As a pattern "_" would find all eight names; taken literally it finds one. "ab" finds names
    // in either case, but "abx" with "Lik" finds none, because the whole name must match.
    const struct {
        const char* column;
        const char* op;
        const char* operand;
        // The names as they are after the comma rule; a set, since the order is not tested here.
        std::set<std::string> names;
    } cases[] = {
        {"Navn", "Lik", "O'Brien", {"O'Brien"}},
        {"Navn", "Inneholder", "'", {"O'Brien"}},
        {"Navn", "Inneholder", "%", {"100% Sikker AS"}},
        {"Navn", "Inneholder", "_", {"Ab_c"}},
        {"Navn", "Starter med", "ab", {"Ab_c", "Abxc", "abc senter"}},
        {"Navn", "Inneholder", "abc", {"abc senter", "Xabc"}},
        {"Navn", "Lik", "Abxc ", {"Abxc"}},  // trailing blanks removed
        {"Navn", "Lik", "abx", {}},
        {"Navn", "Inneholder", "!", {}},
        {"Nummer", "Lik", "8", {"O'Brien"}},
        {"Sortering", "Starter med", "HANSEN", {"Ola Hansen", "Hansen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.op + " " + c.operand);
        std::set<std::string> names;
        for (const DboRow& r : search(c.column, c.op, c.operand)) names.insert(r.navn);
        EXPECT_EQ(names, c.names);
    }
    // An empty operand is contained in everything, so this fetches the whole table.
    const std::vector<DboRow> all = search("Nummer", "Inneholder", "");
    ASSERT_EQ(all.size(), 8u);
    // Takes for granted that the id is present; the check of the eight rows above ensures that.
    auto byId = [&](long id) { return *std::find_if(all.begin(), all.end(), [&](const DboRow& r) { return r.id == id; }); };
    EXPECT_EQ(byId(1).navn, "Ola Hansen");
    EXPECT_EQ(byId(8).navn, "Hansen");
    EXPECT_EQ(byId(1).fdato, rv::makeDate(31, 1, 1965));
    EXPECT_EQ(byId(2).fdato, 0);  // none
    EXPECT_EQ(byId(5).fdato, 0);  // no date
    EXPECT_EQ(byId(1).poststed, "Oslo 7");
    // Column and operator must be among the choices dboQuery knows. A column with a statement
    // behind it is refused, and so is SQL's own operator name.
    EXPECT_FALSE(dboQuery("Navn; DROP TABLE DBOBJ", "Lik", "x").has_value());
    EXPECT_FALSE(dboQuery("Navn", "LIKE", "x").has_value());
}

// The rows must already be in the order of the field searched, here both by sort key and by name.
// "C" falls between rows 1 and 2 and gives 2, "Å" lies after the last and gives the last, and
// upper and lower case count alike. An empty list gives -1.
TEST(OutsideRows, TheSearchTakesTheFirstAtOrAfterItElseTheLast) {
    std::vector<DboRow> rows(3);
    rows[0].sort = "ANDERSEN";
    rows[1].sort = "BERG";
    rows[2].sort = "DAHL";
    rows[0].navn = "Anne Andersen";
    rows[1].navn = "Bjørn Berg";
    rows[2].navn = "Dag Dahl";
    const struct {
        const char* text;
        bool byName;
        int row;
    } cases[] = {{"B", false, 1}, {"berg", false, 1}, {"C", false, 2}, {"Å", false, 2}, {"Z", true, 2}, {"a", true, 0}, {"Bk", true, 2}};
    for (const auto& c : cases) EXPECT_EQ(searchRow(rows, c.byName, c.text), c.row) << c.text;
    EXPECT_EQ(searchRow({}, false, "A"), -1);
    // What follows the comma is put first with one blank between, whether or not a blank stood
    // after the comma. A text without a comma is unchanged.
    EXPECT_EQ(commaRule("Hansen, Ola"), "Ola Hansen");
    EXPECT_EQ(commaRule("Hansen,Ola Per  "), "Ola Per Hansen");
    EXPECT_EQ(commaRule("Berg AS"), "Berg AS");
    EXPECT_EQ(dayNumberOf("19650131"), rv::makeDate(31, 1, 1965));
    EXPECT_EQ(dayNumberOf(""), 0);
    // Only eight digits in a row are read as a date; other forms give 0, the same as no date.
    EXPECT_EQ(dayNumberOf("1965-01-31"), 0);
}

// Sets up what the object form would have prepared: the user's own folder with an empty file in
// it, and a row to hand back. The row leaves most fields unset, so the tests also see how empty
// ones are written.
class HandBack : public ::testing::Test {
protected:
    void SetUp() override {
        folder = office.path("U12/TMP");
        ASSERT_TRUE(rv::makeFolder(office.path("U12"), 0700));
        ASSERT_TRUE(rv::makeFolder(folder, 0700));
        file = folder + "/7f3a9c.DBO";
        // The file must exist beforehand, because writeHandBack fills a file and does not make
        // one.
        std::ofstream(file).flush();
        row.navn = "Ola Hansen";
        row.sort = "HANSEN";
        row.adr1 = "Storgata 1\r\nDRIVER=x";  // a line break would start a key of its own
        row.fdato = rv::makeDate(31, 1, 1965);
        row.nr = 4711;
        row.avd = "Vest";
    }
    // Gives the raw bytes, where getIni gives the value converted; the tests need both to check
    // the encoding and the order on disk.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Office office;
    std::string folder, file;
    DboRow row;
};

TEST_F(HandBack, TheRowIsWrittenWholeIntoTheFormsOwnFileFinishedLast) {
    ASSERT_TRUE(writeHandBack(file, folder, row));
    // Read as the object form reads it.
    EXPECT_EQ(rv::getIni("DBO", "Navn", "", file), "Ola Hansen");
    // CR and LF each become a blank, hence the two blanks, and the rest of the line stays part of
    // the address.
    EXPECT_EQ(rv::getIni("DBO", "Adr1", "", file), "Storgata 1  DRIVER=x");
    EXPECT_EQ(rv::getIni("DBO", "DRIVER", "none", file), "none");
    // Dates are handed over as day numbers, and a date that isn't set as 0.
    EXPECT_EQ(rv::getIni("DBO", "FDato", "", file), std::to_string(rv::makeDate(31, 1, 1965)));
    EXPECT_EQ(rv::getIni("DBO", "MFDato", "", file), "0");
    EXPECT_EQ(rv::getIni("DBO", "Nr", "", file), "4711");
    EXPECT_EQ(rv::getIni("DBO", "Finished", "", file), "1");
    const std::string content = read(file);
    // "Finished=1" and its CRLF are 12 characters, so the key must be the very end of the file.
    // Whoever finds it can rely on the other keys being there already.
    EXPECT_EQ(content.rfind("Finished=1\r\n"), content.size() - 12);
    // Empty fields get a key too: the row sets six fields, yet the file has 30 keys with
    // "Finished".
    EXPECT_EQ(rv::iniKeys("DBO", file).size(), 30u);
    struct stat st;
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    // Only the owner may read and write the file, whatever rights the empty one was made with.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Windows-1252 on disk.
    row.navn = "Bjørn Åsen";
    // The second write replaces the first; the same file can be filled again.
    ASSERT_TRUE(writeHandBack(file, folder, row));
    // The raw bytes show one byte for each letter, F8 for "ø" and C5 for "Å", and the ini reader
    // turns them back.
    EXPECT_NE(read(file).find("Navn=Bj\xF8rn \xC5sen\r\n"), std::string::npos);
    EXPECT_EQ(rv::getIni("DBO", "Navn", "", file), "Bjørn Åsen");
}

// Each path is refused with false, and afterwards the files behind the paths are compared with
// what they held before. The return value alone would not show that nothing was written.
TEST_F(HandBack, APlantedLinkAForeignFolderOrAMissingFileIsNotWritten) {
    const std::string victim = office.path("RVSYSTEM.INI");
    std::ofstream(victim) << "[Default]\r\n";
    const std::string before = read(victim);
    const std::string link = folder + "/link.DBO";
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    const std::string hard = folder + "/hard.DBO";
    // A hard link is an ordinary file to look at; only its count of names, now two, tells it
    // apart.
    ASSERT_EQ(::link(file.c_str(), hard.c_str()), 0);
    const std::string elsewhere = office.path("other.DBO");
    std::ofstream(elsewhere).flush();
    ASSERT_TRUE(rv::makeFolder(folder + "/sub", 0700));
    std::ofstream(folder + "/sub/x.DBO").flush();
    // The climbing path begins with the right folder, yet from U12/TMP it leads two levels up to
    // the same other.DBO, so comparing the start of the text is not enough. The file in "sub"
    // shows that it must lie directly in the folder.
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"a symbolic link", link},
        {"a second name of a file", hard},
        {"a file outside the user's folder", elsewhere},
        {"a path that climbs out", folder + "/../../other.DBO"},
        {"a file in a folder below", folder + "/sub/x.DBO"},
        {"a file the form did not make", folder + "/new.DBO"},
        {"no file named", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(writeHandBack(c.path, folder, row));
    }
    EXPECT_EQ(read(victim), before);
    EXPECT_EQ(read(elsewhere), "");
    // A refused name must not leave an empty new file behind either.
    EXPECT_FALSE(rv::fileExists(folder + "/new.DBO"));
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    // The link is still a link, so it was neither followed nor replaced by an ordinary file.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// The source comes as a start argument, as from a command line, and passes the same rules as the
// other connections: a text with DRIVER or SAVEFILE fails even though SQLite's driver is
// installed.
TEST_F(OutsideRegister, TheConnectionTestTellsWhetherTheRegisterOpens) {
    const struct {
        const char* source;
        bool ok;
    } cases[] = {
        {"kartotek", true},
        {"\"kartotek\"", false},          // the quotes are the command line's, not the value's
        {"ingen slik kilde", false},
        {"DRIVER=SQLite3;Database=/tmp/x.db", false},  // never a driver of the caller's choice
        {"DSN=kartotek;SAVEFILE=/tmp/rv-dbobj.dsn", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        setArguments({"user=12", "action=TestDBOWin", std::string("DSN_DBO=") + c.source});
        const std::vector<std::string> told = onThread([] { TestDBOWin(); });
        // Exactly one message for each source, success or not.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], c.ok ? " Tilkobling til database vellykket!"
                                : " Tilkobling til database mislykket!| Sjekk innstillinger, og prøv på nytt.");
    }
    // The file named by SAVEFILE was not made, so the keyword did not reach the driver.
    EXPECT_FALSE(fs::exists("/tmp/rv-dbobj.dsn"));
    // The arguments outlast the test, so they are emptied for those that follow.
    setArguments({});
}

// The window: empty search values told, the fetch listed with the comma rule, "&Velg" on an empty
// list silent and without a row told, the pick written into the form's file and the window closed.
TEST_F(OutsideRegister, TheBrowseListsTheSearchAndHandsThePickBack) {
    add({{1, 7, "Hansen, Ola", "HANSEN", "R-1"}, {2, 8, "Berg AS", "BERG", "R-2"}});
    const std::string folder = office.path("U12/TMP");
    ASSERT_TRUE(rv::makeFolder(office.path("U12"), 0700));
    ASSERT_TRUE(rv::makeFolder(folder, 0700));
    const std::string file = folder + "/a1b2c3.DBO";
    std::ofstream(file).flush();
    // The hand-back file lies in TMP below this folder, not in the folder itself.
    GLO.UserTmpDir = office.path("U12") + "/";
    Start s;
    s.dboFile = file;
    // The start data tell the window which file to fill; they are set before its thread starts.
    setStart(s);
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    r.start([&] {
        ThreadLayer layer;
        BrowseDBOBJWin();
        ended = true;
    });
    auto w = r.window("Hent objekt fra eksternt kartotek");
    ASSERT_TRUE(w.ok()) << r.lastError();
    // The count may be padded with blanks, so its first character that isn't a blank must be the
    // "2" of the two rows.
    EXPECT_EQ(w.shown("Antall poster i dabasen:").find_first_not_of(' '), w.shown("Antall poster i dabasen:").find('2'));
    rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
    ASSERT_NE(list, nullptr);
    w.press("&Velg");  // nothing fetched: nothing happens
    r.settle();
    EXPECT_FALSE(r.messagePending());
    w.press("&Start");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Angi hva som skal vises");
    m.answer(rv::ui::button::Ok);
    r.settle();
    // "Ekstern ref 1" (the first choice) and "Inneholder".
    w.chooseRow(w.findKind(rv::ui::ControlKind::DropList, 2), 1);
    // "R-" is the beginning of both references, so both rows are fetched.
    w.type(w.findKind(rv::ui::ControlKind::Entry, 1), "R-");
    w.press("&Start");
    r.settle();
    // The row added last stands first, so the list has an order of its own and not that of the
    // ids. The second name shows the comma rule.
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"Berg AS", "Ola Hansen"}));
    // The list now has rows but none is chosen, so this time the same button gives a message and
    // the window stays open.
    w.press("&Velg");
    auto none = r.nextMessage();
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.text(), " Velg post som skal behandles");
    none.answer(rv::ui::button::Ok);
    r.settle();
    // Rows are counted from 1, so this is the second name of the list, the row with reference
    // "R-1".
    w.chooseRow(list, 2);
    w.press("&Velg");
    r.settle();
    // No further button was pressed: the pick itself has closed the window.
    EXPECT_TRUE(ended);
    EXPECT_EQ(rv::getIni("DBO", "Navn", "", file), "Ola Hansen");
    EXPECT_EQ(rv::getIni("DBO", "Ref1", "", file), "R-1");
    EXPECT_EQ(rv::getIni("DBO", "Finished", "", file), "1");
    setStart({});
}

// ---- the update of the objects

struct Obj {
    const char* navn;
    // 0 stands for an object without an outside number; it is not looked up.
    long nr;
    const char* ref1;
    const char* ref2;
};

// The outside rows come from the base fixture, while the objects and their free fields lie in the
// office's own tables. A test adds both sides, runs the update and reads the objects back.
class ObjectUpdates : public OutsideRegister {
protected:
    // The id is 1000 + number + 100 for each character of the first reference: number 7 gives
    // 1007, reference "R1" with number 0 gives 1200. The second reference doesn't count, so two
    // objects that differ only there would get the same id.
    rv::Dec addObject(const Obj& o) {
        rv::Dec id;
        onThread([&] {
            rvint::TableUse use{Objekt};
            Objekt.clearRecord();
            OBJ.ID = rv::Dec(1000 + static_cast<int64_t>(o.nr) + static_cast<int64_t>(std::string(o.ref1).size()) * 100);
            OBJ.NAVN = o.navn;
            OBJ.NR = o.nr;
            OBJ.REF1 = o.ref1;
            OBJ.REF2 = o.ref2;
            // An address the outside rows lack, so a blank one afterwards shows that the update
            // wrote the object.
            OBJ.ADR1 = "Gammel vei 1";
            ASSERT_EQ(Objekt.add(), 0);
            id = OBJ.ID;
        });
        return id;
    }
    void addFree10(const rv::Dec& objectId, int32_t fid, const char* value) {
        onThread([&] {
            rvint::TableUse use{Objfld10};
            Objfld10.clearRecord();
            // Derived from the object's id alone, so an object can be given one such field; a
            // second would repeat the id.
            OB10.ID = objectId + rv::Dec(500000);
            OB10.OBJID = objectId;
            OB10.FID = fid;
            OB10.FVAL = value;
            ASSERT_EQ(Objfld10.add(), 0);
        });
    }
    // What a test sees of an object after the update. The flag tells a missing department row from
    // one with an empty text, and born stays 0 without a date row.
    struct Seen {
        std::string navn, adr1, avd;
        bool hasAvd = false;
        int32_t born = 0;
    };
    Seen seen(const rv::Dec& id) {
        Seen s;
        onThread([&] {
            rvint::TableUse use{Objekt, Objfld10, ObjfldN};
            Objekt.clearRecord();
            OBJ.ID = id;
            ASSERT_EQ(Objekt.get(OBJ.IDKey), 0);
            s.navn = OBJ.NAVN.clip();
            s.adr1 = OBJ.ADR1.clip();
            Objfld10.clearRecord();
            // Both parts of the key are set before the read. Not finding the row is a valid answer
            // here, so it is no failure.
            OB10.OBJID = id;
            OB10.FID = 50110;
            if (Objfld10.get(OB10.OBJID_FIDKey) == 0) {
                s.hasAvd = true;
                s.avd = OB10.FVAL.clip();
            }
            ObjfldN.clearRecord();
            OBN.OBJID = id;
            OBN.FID = 20010;
            if (ObjfldN.get(OBN.OBJID_FIDKey) == 0) s.born = OBN.FVAL;
        });
        return s;
    }
    // Runs the whole update in batches of two, small enough that three objects need more than one
    // batch. The optional function is called between the reading and the writing of a batch, where
    // a test can change a row as another station would.
    ObjectUpdateResult runUpdate(long key, const std::function<void()>& between = nullptr) {
        ObjectUpdateResult result;
        onThread([&] {
            rvint::TableUse use{Objekt, ObjfldN, Objfld10, Objfld1, Objfld20};
            ASSERT_EQ(DBOBJ.table().open(0x40), 0);
            ObjectUpdate u(key);
            u.betweenReadAndWrite = between;
            // The work is done in the condition: each call handles a batch and tells whether there
            // is more, so the body stays empty.
            while (u.step(2)) {
            }
            result = u.result();
            DBOBJ.table().close();
        });
        return result;
    }
};

TEST_F(ObjectUpdates, EachLinkFindsItsRowAndTheFreeFieldsAreAddedChangedAndDeleted) {
    // Outside rows: by number 7, by reference 1 "R1", by reference 2 "R2".
    add({{1, 7, "Nummer Sju", "", "", "", "19650131", "Vest"},
         {2, 70, "Referanse En", "", "R1", "", "", ""},
         {3, 71, "Referanse To", "", "", "R2", "20000229", "Nord"}});
    const struct {
        // The link used: 1 for the first reference, 2 for the second, 3 for the number.
        long key;
        Obj object;
        const char* freeBefore;  // the object's department before ("": none)
        bool updated;
        const char* navn;
        const char* avd;  // after ("": none)
    } cases[] = {
        {3, {"Gammel", 7, "", ""}, "", true, "Nummer Sju", "Vest"},         // added
        {3, {"Gammel", 7, "", ""}, "Sør", true, "Nummer Sju", "Vest"},      // changed
        {1, {"Gammel", 0, "R1", ""}, "Sør", true, "Referanse En", ""},      // deleted
        {1, {"Gammel", 0, "R1", ""}, "", true, "Referanse En", ""},         // none, none
        {2, {"Gammel", 0, "", "R2"}, "", true, "Referanse To", "Nord"},
        {3, {"Gammel", 0, "R1", ""}, "Sør", false, "Gammel", "Sør"},        // number 0: not looked up
        {3, {"Gammel", 99, "", ""}, "", false, "Gammel", ""},               // no outside row
        {4, {"Gammel", 7, "", ""}, "", false, "Gammel", ""},                // no such link
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + c.object.ref1 + c.object.ref2 + std::to_string(c.object.nr) + " " + c.freeBefore);
        // The cases reuse the same ids, 1007 among them, and expect a total of one object, so the
        // tables are emptied each time.
        onThread([] {
            rvint::TableUse use{Objekt, Objfld10, ObjfldN};
            ASSERT_EQ(Objekt.table().empty(), 0);
            ASSERT_EQ(Objfld10.table().empty(), 0);
            ASSERT_EQ(ObjfldN.table().empty(), 0);
        });
        const rv::Dec id = addObject(c.object);
        // An empty text means no row at all, not a row with an empty value.
        if (*c.freeBefore) addFree10(id, 50110, c.freeBefore);
        const ObjectUpdateResult r = runUpdate(c.key);
        EXPECT_EQ(r.total, 1);
        // With a valid link the object counts as processed even when no outside row is found; with
        // link 4 it is counted in the total only.
        EXPECT_EQ(r.processed, c.key <= 3 ? 1 : 0);
        EXPECT_EQ(r.updated, c.updated ? 1 : 0);
        // An object without a match is no failure.
        EXPECT_EQ(r.failed, 0);
        const Seen s = seen(id);
        EXPECT_EQ(s.navn, c.navn);
        EXPECT_EQ(s.adr1, c.updated ? "" : "Gammel vei 1");  // the outside row's blank address
        EXPECT_EQ(s.hasAvd, *c.avd != 0);
        EXPECT_EQ(s.avd, c.avd);
        // The birth date is checked only for the links whose outside row has one; the row with
        // reference "R1" has none.
        if (c.updated && c.key == 3) {
            EXPECT_EQ(s.born, rv::makeDate(31, 1, 1965));
        }
        if (c.updated && c.key == 2) {
            EXPECT_EQ(s.born, rv::makeDate(29, 2, 2000));
        }
    }
}

// Object 8 changes between reading and writing. Its new name must survive, and skipping it must
// not keep 7 and 9 from being written.
TEST_F(ObjectUpdates, AnObjectAnotherStationChangedMeanwhileIsSkippedAndTheRestWritten) {
    add({{1, 7, "Nummer Sju"}, {2, 8, "Nummer Åtte"}, {3, 9, "Nummer Ni"}});
    const rv::Dec seven = addObject({"Gammel", 7, "", ""});
    const rv::Dec eight = addObject({"Gammel", 8, "", ""});
    const rv::Dec nine = addObject({"Gammel", 9, "", ""});
    bool changed = false;
    const ObjectUpdateResult r = runUpdate(3, [&] {
        // The function is called for each batch, so the flag limits the change to the first call.
        if (changed) return;
        changed = true;
        // Another station renames object 8 after the batch read it.
        Objekt.clearRecord();
        OBJ.ID = eight;
        ASSERT_EQ(Objekt.get(OBJ.IDKey), 0);
        OBJ.NAVN = "Endret Annensteds";
        ASSERT_EQ(Objekt.put(), 0);
    });
    EXPECT_EQ(r.total, 3);
    // Processed includes the skipped one: two updated and one skipped make three.
    EXPECT_EQ(r.processed, 3);
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(seen(seven).navn, "Nummer Sju");
    EXPECT_EQ(seen(eight).navn, "Endret Annensteds");
    EXPECT_EQ(seen(nine).navn, "Nummer Ni");
}

// The window runs the update by itself and ends; a Key_DBO other than 1-3 is told, nothing updated.
TEST_F(ObjectUpdates, TheWindowRunsTheUpdateAndTellsAnUnknownLink) {
    add({{1, 7, "Nummer Sju"}});
    const rv::Dec seven = addObject({"Gammel", 7, "", ""});
    // The unknown link comes first, while the object still has its old name; the valid one then
    // updates the same object.
    for (const char* key : {"5", "3"}) {
        SCOPED_TRACE(key);
        // The window reads its link from the system ini, so the key is stored there before each
        // run.
        rv::putIni("DBO", "Key_DBO", key, GLO.SystemINI.str());
        const std::vector<std::string> told = onThread([] { UpdateFromDBOBJWin(); });
        if (std::string(key) == "5") {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("Key_DBO"), std::string::npos) << told[0];
            EXPECT_EQ(seen(seven).navn, "Gammel");
        } else {
            // A successful run closes without a message.
            EXPECT_TRUE(told.empty());
            EXPECT_EQ(seen(seven).navn, "Nummer Sju");
        }
    }
}

}  // namespace
}  // namespace rvtm
