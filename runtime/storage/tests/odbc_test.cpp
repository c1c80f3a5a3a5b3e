// Outside tables through ODBC: the SQLite ODBC driver over a scratch database, set up with the
// tests' own odbcinst.ini and odbc.ini.

#include "runtime/storage/odbc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"
#include "runtime/storage/table.h"

// The ODBC driver manager and the SQLite driver keep allocations for the life of the process; the
// sanitizer build's leak checker is told not to count what they allocate here.
extern "C" void __lsan_disable() __attribute__((weak));

namespace rv::storage {
namespace {

// Runs the ODBC engine against a real driver with ordinary Table calls: open, add, walk, get, put,
// erase and execute. The suite writes its ini files and environment once; each fixture test then
// starts from an empty PEOPLE table that SetUp makes anew in the shared database file. Tests
// choose their data source by assigning connection(), which the table definitions read through
// ownerFrom when a table opens. The last two tests cover the old SQL Server form, first as text
// and then through a connection.
constexpr const char* kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Laid over the table's record buffer by rec(), so the fields must follow definition() in order,
// type and size.
struct Outside {
    Long id;
    String<60> name;
    Decimal<9, 2> amount;
    CString<21> code;
};

class OdbcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (__lsan_disable) __lsan_disable();
        char tmpl[] = "/tmp/rv-odbc-XXXXXX";
        folder() = mkdtemp(tmpl);
        // Each temporary stream is closed at the end of its statement, so both files are complete
        // before the driver manager reads them. The name revtest in odbc.ini leads to the SQLite3
        // section here, and that to the driver library.
        std::ofstream(folder() + "/odbcinst.ini") << "[SQLite3]\nDriver=" << kSqliteDriver << "\n";
        std::ofstream(folder() + "/odbc.ini") << "[revtest]\nDriver=SQLite3\nDatabase=" << folder() << "/outside.db\n";
        // Before the first ODBC call of the process.
        setenv("ODBCSYSINI", folder().c_str(), 1);
        setenv("ODBCINI", (folder() + "/odbc.ini").c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder()); }
    static std::string& folder() {
        static std::string f;
        return f;
    }
    // Returned by reference so that a test can point an existing definition, even an existing
    // Table, at another source; the next open asks for it again. SetUp sets it back.
    static std::string& connection() {
        static std::string c = "revtest";
        return c;
    }

    static TableDef definition(std::string diskName) {
        return TableBuilder("OUTSIDE", "OUT")
            .driver(Driver::Odbc)
            .diskName(std::move(diskName))
            .ownerFrom([] { return connection(); })
            .field("ID", FieldType::Long)
            .string("NAME", 60)
            .decimal("AMOUNT", 9, 2)
            .cstring("CODE", 21)
            .key("ID_KEY", {"ID"}, key::Primary)
            .key("CODE_KEY", {"CODE"}, key::Dup)
            .build();
    }

    void SetUp() override {
        connection() = "revtest";
        Table t(def_);
        // The open must succeed even before PEOPLE exists, as for the first test, because execute
        // needs the connection to create it.
        ASSERT_EQ(t.open(), 0) << errorText() << fileErrorText();
        ASSERT_EQ(t.execute("DROP TABLE IF EXISTS \"PEOPLE\""), 0) << fileErrorText();
        ASSERT_EQ(t.execute("CREATE TABLE \"PEOPLE\"(\"ID\" INTEGER PRIMARY KEY, \"NAME\" TEXT, \"AMOUNT\" NUMERIC, \"CODE\" TEXT)"), 0)
            << fileErrorText();
        t.close();
    }

    static Outside& rec(Table& t) { return *reinterpret_cast<Outside*>(t.record()); }

    static void add(Table& t, int id, std::string_view name, const char* amount, std::string_view code) {
        t.clearRecord();
        rec(t).id = id;
        rec(t).name = name;
        rec(t).amount = *Dec::parse(amount);
        rec(t).code = code;
        ASSERT_EQ(t.add(), 0) << fileErrorText();
    }

    TableDef def_ = definition("PEOPLE");
};

TEST_F(OdbcTest, AddWalkGetPutEraseThroughTheDsn) {
    Table t(def_);
    ASSERT_EQ(t.open(), 0);
    add(t, 3, "Ærlig Åse", "-12.50", "C");
    add(t, 1, "Ola", "1234567.89", "A");
    add(t, 2, "Kari", "0.05", "B");
    EXPECT_EQ(t.records(), 3);

    // Record order is the primary key's.
    ASSERT_EQ(t.set(), 0);
    std::vector<int> ids;
    while (t.next() == 0) ids.push_back(rec(t).id);
    // The loop stops on any error, so the code is checked to tell the end of the records from a
    // failure.
    EXPECT_EQ(errorCode(), err::RecordNotAvailable);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));

    t.clearRecord();
    rec(t).id = 3;
    ASSERT_EQ(t.get(0), 0);
    EXPECT_EQ(rec(t).name.clip(), "Ærlig Åse");
    EXPECT_EQ(rec(t).amount.value().toFixed(2), "-12.50");
    rec(t).name = "Åse";
    rec(t).id = 30;  // put may change the primary key
    // The row to change is the one last read, id 3, not the one the record now names, 30.
    ASSERT_EQ(t.put(), 0) << fileErrorText();
    t.clearRecord();
    rec(t).id = 30;
    ASSERT_EQ(t.get(0), 0);
    EXPECT_EQ(rec(t).name.clip(), "Åse");

    t.clearRecord();
    rec(t).code = "A";
    ASSERT_EQ(t.get(1), 0);
    EXPECT_EQ(static_cast<int>(rec(t).id), 1);
    EXPECT_EQ(rec(t).amount.value().toFixed(2), "1234567.89");
    ASSERT_EQ(t.erase(), 0);
    EXPECT_EQ(t.get(0), err::RecordNotFound);
    EXPECT_EQ(t.records(), 2);

    // Read by a statement: the program's text, the value bound.
    ASSERT_EQ(t.execute("SELECT \"ID\", \"NAME\" FROM \"PEOPLE\" WHERE \"AMOUNT\" < ? ORDER BY \"ID\"", {int64_t{1}}), 0);
    // AMOUNT below 1 holds for id 2 (0.05) and id 30 (-12.50), in that order; id 1 was erased
    // above.
    ASSERT_EQ(t.nextResult(), 0);
    EXPECT_EQ(static_cast<int>(rec(t).id), 2);
    EXPECT_EQ(rec(t).name.clip(), "Kari");
    ASSERT_EQ(t.nextResult(), 0);
    EXPECT_EQ(static_cast<int>(rec(t).id), 30);
    EXPECT_EQ(t.nextResult(), err::RecordNotAvailable);

    ASSERT_EQ(t.empty(), 0);
    EXPECT_EQ(t.records(), 0);
}

TEST_F(OdbcTest, AValueFullOfQuotesAndSqlWordsGoesInAndOutUnchanged) {
    const std::string nasty = "x'; DROP TABLE t; --\" OR 1=1";
    Table t(def_);
    ASSERT_EQ(t.open(), 0);
    add(t, 7, nasty, "1", nasty.substr(0, 20));
    t.clearRecord();
    rec(t).code = nasty.substr(0, 20);
    ASSERT_EQ(t.get(1), 0) << fileErrorText();
    EXPECT_EQ(rec(t).name.clip(), nasty);
    EXPECT_EQ(std::string(rec(t).code.str()), nasty.substr(0, 20));
    ASSERT_EQ(t.execute("SELECT \"ID\" FROM \"PEOPLE\" WHERE \"NAME\" = ?", {nasty}), 0);
    ASSERT_EQ(t.nextResult(), 0);
    EXPECT_EQ(static_cast<int>(rec(t).id), 7);
    EXPECT_EQ(t.records(), 1);
}

// A decimal field reads its column's text exactly, an exponent included; text that is no number
// reads as zero.
TEST_F(OdbcTest, DecimalTextIsReadExactly) {
    Table t(def_);
    ASSERT_EQ(t.open(), 0);
    ASSERT_EQ(t.execute("DROP TABLE IF EXISTS \"TEXTNUM\""), 0) << fileErrorText();
    // AMOUNT is TEXT here because SQLite would turn such text into a number in a NUMERIC column,
    // and the field would no longer get the characters as written.
    ASSERT_EQ(t.execute("CREATE TABLE \"TEXTNUM\"(\"ID\" INTEGER PRIMARY KEY, \"NAME\" TEXT, \"AMOUNT\" TEXT, \"CODE\" TEXT)"), 0)
        << fileErrorText();
    // 5E-3 is 0.005 and rounds half away from zero to 0.01; a comma is read as the decimal point,
    // so 12,5E-1 is 1.25. 2.675 must come to 2.68, where a double, lying just below it, would give
    // 2.67.
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {
        {"-1.2345e3", "-1234.50"}, {"5E-3", "0.01"}, {"12,5E-1", "1.25"}, {"2.675", "2.68"}, {"1.0e-05", "0.00"},
        {"abc", "0.00"},
    };
    // Ids count up from 1 in the order of the cases, so the walk by primary key below meets the
    // rows in that same order.
    int id = 0;
    for (const auto& c : cases)
        ASSERT_EQ(t.execute("INSERT INTO \"TEXTNUM\" VALUES (?, 'x', ?, 'c')", {int64_t{++id}, std::string(c.stored)}), 0)
            << fileErrorText();
    t.close();
    const TableDef textDef = definition("TEXTNUM");
    Table text(textDef);
    ASSERT_EQ(text.open(), 0);
    ASSERT_EQ(text.set(), 0);
    for (const auto& c : cases) {
        ASSERT_EQ(text.next(), 0) << c.stored;
        EXPECT_EQ(rec(text).amount.value().toFixed(2), c.read) << c.stored;
    }
}

TEST_F(OdbcTest, ConnectsByConnectionTextAndRefusesMissingSourcesAndBadNames) {
    connection() = std::string("Driver=") + kSqliteDriver + ";Database=" + folder() + "/outside.db";
    Table t(def_);
    ASSERT_EQ(t.open(), 0) << fileErrorText();
    add(t, 5, "Per", "2", "P");
    EXPECT_EQ(t.records(), 1);
    t.close();

    connection() = "no_such_source";
    EXPECT_EQ(t.open(), err::FileNotFound);
    EXPECT_FALSE(t.isOpen());

    connection() = "revtest";
    // A quote in the disk name would end the quoted identifier in the SQL, so open refuses the
    // name.
    TableDef bad = definition("PEOPLE\"; DROP TABLE x");
    Table b(bad);
    EXPECT_EQ(b.open(), err::InvalidFilespec);
    EXPECT_TRUE(odbcIdentifier("dbo.KUNDER", true));
    EXPECT_FALSE(odbcIdentifier("dbo..KUNDER", true));
    EXPECT_FALSE(odbcIdentifier("a.b", false));
}

TEST_F(OdbcTest, ErrorsCarryTheDriversTextButNeverTheConnectionText) {
    connection() = std::string("Driver=") + kSqliteDriver + ";Database=" + folder() + "/outside.db;PWD=hemmelig42";
    Table t(def_);
    ASSERT_EQ(t.open(), 0);
    // A missing table named like the password makes the driver repeat the password in its own
    // error text, from which it must then be gone.
    EXPECT_EQ(t.execute("SELECT * FROM \"hemmelig42\""), err::FileSystemError);
    // Without this check an empty text would pass the search below.
    EXPECT_FALSE(fileErrorText().empty());
    EXPECT_EQ(fileErrorText().find("hemmelig42"), std::string::npos) << fileErrorText();
    t.close();
    // A password in braces is cut out as it reads, ';' and '}' included.
    connection() = std::string("Driver=") + kSqliteDriver + ";Database=" + folder() + "/outside.db;PWD={geheim;zwei}}drei}";
    ASSERT_EQ(t.open(), 0);
    // Inside braces }} stands for one }, so the password is geheim;zwei}drei. A cut that ended at
    // the ; would leave zwei in the text.
    EXPECT_EQ(t.execute("SELECT * FROM \"geheim;zwei}drei\""), err::FileSystemError);
    EXPECT_EQ(fileErrorText().find("zwei"), std::string::npos) << fileErrorText();
    // The other tables have no statements.
    TableDef plain = TableBuilder("PLAIN", "PL").field("ID", FieldType::Long).build();
    Table p(plain);
    EXPECT_EQ(p.execute("SELECT 1"), err::UnsupportedDriverFunction);
}

// The old SQL Server form "server,database,user,password" as a connection string: every value stays
// inside its own attribute.
TEST(OdbcConnectionText, EveryPartOfTheOldFormStaysInsideItsAttribute) {
    // The first three commas divide the form and what follows is the password, commas included:
    // a,b,} becomes {a,b,}}}, its } doubled and the whole in braces. Driver and password are
    // braced in every case, the other parts only where their text needs it, as with the ; in
    // SRV1;UID=x or the blanks around sa.
    const struct {
        const char* driver;
        const char* oldForm;
        const char* text;  // "" refused
    } cases[] = {
        {"FreeTDS", "SRV1,KONTOR,sa,hemmelig", "Driver={FreeTDS};Server=SRV1;Database=KONTOR;UID=sa;PWD={hemmelig};ClientCharset=UTF-8"},
        {"FreeTDS", "SRV1,KONTOR,sa,p}w;Database=x", "Driver={FreeTDS};Server=SRV1;Database=KONTOR;UID=sa;PWD={p}}w;Database=x};ClientCharset=UTF-8"},
        {"FreeTDS", "SRV1,KONTOR,sa,a,b,}", "Driver={FreeTDS};Server=SRV1;Database=KONTOR;UID=sa;PWD={a,b,}}};ClientCharset=UTF-8"},
        {"FreeTDS", "SRV1;UID=x,KONTOR, sa ,{pw}", "Driver={FreeTDS};Server={SRV1;UID=x};Database=KONTOR;UID={ sa };PWD={{pw}}};ClientCharset=UTF-8"},
        {"FreeTDS", "SRV1,KONTOR", "Driver={FreeTDS};Server=SRV1;Database=KONTOR;UID=;PWD={};ClientCharset=UTF-8"},
        {"ODBC Driver 18 {x}", "S,D,U,P", "Driver={ODBC Driver 18 {x}}};Server=S;Database=D;UID=U;PWD={P};ClientCharset=UTF-8"},
        {"FreeTDS", "SRV1,KONTOR,sa,x};y", "Driver={FreeTDS};Server=SRV1;Database=KONTOR;UID=sa;PWD={x}};y};ClientCharset=UTF-8"},
    };
    for (const auto& c : cases) {
        // The driver is a setting kept between calls, not an argument, so it must be set before
        // the text is made.
        setSqlServerDriver(c.driver);
        EXPECT_EQ(sqlServerConnectionText(c.oldForm), c.text) << c.oldForm;
    }
    setSqlServerDriver("FreeTDS");
    EXPECT_EQ(sqlServerDriver(), "FreeTDS");
}

// A password of the old form holding '}', ';', ',' or '=' still connects through a real driver (the
// SQLite driver stands in for the SQL Server one), inside its attribute, and stays out of the error
// texts.
TEST_F(OdbcTest, AnOldFormPasswordWithBracesAndSemicolonsConnects) {
    TableDef def = TableBuilder("DUMMY", "DUM")
                       .driver(Driver::MsSql)
                       .diskName("PEOPLE")
                       .ownerFrom([] { return connection(); })
                       .field("ID", FieldType::Long)
                       .build();
    // The path of the library is given where a driver's name is expected, so the connection needs
    // no entry in odbcinst.ini.
    setSqlServerDriver(kSqliteDriver);
    for (const std::string password : {"p}w;or,d}", "p=w;Driver={x}"}) {
        SCOPED_TRACE(password);
        // The password lengths, 9 and 14, give each round a database file of its own, so CREATE
        // TABLE does not meet the table of the round before.
        const std::string database = folder() + "/sqlserver" + std::to_string(password.size()) + ".db";
        connection() = "SRV1," + database + ",sa," + password;
        {
            Table t(def);
            ASSERT_EQ(t.open(), 0) << errorText() << fileErrorText();
            ASSERT_EQ(t.execute("CREATE TABLE \"PEOPLE\"(\"ID\" INTEGER PRIMARY KEY)"), 0) << fileErrorText();
            EXPECT_EQ(t.execute("SELECT * FROM \"" + password + "\""), err::FileSystemError);
            EXPECT_FALSE(fileErrorText().empty());
            EXPECT_EQ(fileErrorText().find(password), std::string::npos) << fileErrorText();
        }
        // The file is there only if the Database value reached the driver as written, not
        // displaced by the ; and = in the password.
        EXPECT_TRUE(std::filesystem::exists(database));
    }
    setSqlServerDriver("FreeTDS");
}

}  // namespace
}  // namespace rv::storage
