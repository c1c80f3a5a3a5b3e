// What the PostgreSQL engine does beyond the suite both engines pass: stations that do not wait for
// each other's unrelated transactions, a lost connection, a server that is down or refuses the
// login, and the move of an office from its SQLite file to the server.

#include "runtime/storage/pgengine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/errors.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tablecopy.h"
#include "runtime/storage/tests/test_tables.h"

namespace rv::storage {
namespace {

using testing::Child;
using testing::Customer;
using testing::DataFolder;
using testing::onPostgres;
using testing::rec;

Table& openTable(const TableDef& def) {
    Table& t = threadTable(def);
    if (!t.isOpen()) {
        EXPECT_EQ(t.create(), 0);
        EXPECT_EQ(t.open(), 0);
    }
    return t;
}

int addCustomer(Table& t, int number, const char* name) {
    t.clearRecord();
    rec<Customer>(t).number = number;
    rec<Customer>(t).name = name;
    return t.add();
}

// The test server's socket folder (host=... of REVIKON_PG_TEST).
std::string testHost() {
    const std::string info = std::getenv("REVIKON_PG_TEST");
    const size_t at = info.find("host=");
    return info.substr(at + 5, info.find(' ', at) - at - 5);
}

void writeEngineSection(const std::string& lines) {
    std::ofstream("RVSYSTEM.INI") << "[Revikon Database]\r\n" << lines;
}

class PgEngineTest : public ::testing::Test {
protected:
    DataFolder folder;
};

// The SQLite engine has one writer for the whole database; the server locks rows, and a
// transaction claims only its own tables.
TEST_F(PgEngineTest, ATransactionOverOneTableDoesNotWaitForAnotherStationsOverAnother) {
    Table& customers = openTable(testing::customerDef());
    Table& documents = openTable(testing::documentDef());
    (void)documents;
    Child other([](Child& self) {
        Table& d = openTable(testing::documentDef());
        if (beginTransaction({&d}) != 0) return self.signalParent('x');
        d.clearRecord();
        if (d.add() != 0) return self.signalParent('x');
        self.signalParent('t');
        self.waitForParent();
        commitTransaction();
        self.signalParent('c');
    });
    ASSERT_EQ(other.waitForChild(), 't');
    const int rc = beginTransaction({&customers}, 200);
    EXPECT_EQ(rc, onPostgres() ? 0 : err::FileLocked);
    if (rc == 0) {
        EXPECT_EQ(addCustomer(customers, 1, "Bransje"), 0);
        EXPECT_EQ(commitTransaction(), 0);
    }
    other.signalChild('g');
    EXPECT_EQ(other.waitForChild(), 'c');
    // Over the same table the second transaction still waits for the first, and then gives up.
    Child same([](Child& self) {
        Table& c = openTable(testing::customerDef());
        if (beginTransaction({&c}) != 0) return self.signalParent('x');
        self.signalParent('t');
        self.waitForParent();
        rollbackTransaction();
    });
    ASSERT_EQ(same.waitForChild(), 't');
    EXPECT_EQ(beginTransaction({&customers}, 200), err::FileLocked);
    same.signalChild('g');
}

// A table another station is making in a transaction it keeps open cannot be made meanwhile: told
// as locked (32) on either engine, and made once the other has given up.
TEST_F(PgEngineTest, ATableAnotherStationIsMakingIsToldAsLocked) {
    Child other([](Child& self) {
        Table& d = openTable(testing::documentDef());
        if (beginTransaction({&d}) != 0 || threadTable(testing::customerDef()).create() != 0) return self.signalParent('x');
        self.signalParent('t');
        self.waitForParent();
        rollbackTransaction();
        self.signalParent('r');
    });
    ASSERT_EQ(other.waitForChild(), 't');
    Table& customers = threadTable(testing::customerDef());
    EXPECT_EQ(customers.create(200), err::FileLocked);
    other.signalChild('g');
    EXPECT_EQ(other.waitForChild(), 'r');
    EXPECT_EQ(customers.create(200), 0);
    EXPECT_EQ(customers.open(), 0);
}

// A hold is the row's whole number: rows 2^31 apart are held apart. On the server a row whose
// number is past 32 bits is not held at all (an error, never another's hold).
TEST_F(PgEngineTest, RowsFarApartAreHeldApart) {
    Table& t = openTable(testing::customerDef());
    Database* db = Database::forFolder("", false);
    ASSERT_NE(db, nullptr);
    auto rowOf = [&](int number) {
        rec<Customer>(t).number = number;
        return t.get(0) == 0 ? t.rowId() : int64_t{-1};
    };
    ASSERT_EQ(addCustomer(t, 1, "Lav"), 0);
    const int64_t low = rowOf(1);
    ASSERT_TRUE(db->setLastRowId("KUNDE", low + 2147483647, "KUNDE"));
    ASSERT_EQ(addCustomer(t, 2, "Høy"), 0);
    ASSERT_EQ(rowOf(2), low + 2147483648);
    ASSERT_TRUE(db->setLastRowId("KUNDE", int64_t{1} << 32, "KUNDE"));
    ASSERT_EQ(addCustomer(t, 3, "Utenfor"), 0);
    ASSERT_EQ(rowOf(3), (int64_t{1} << 32) + 1);
    Child holder([](Child& self) {
        Table& other = openTable(testing::customerDef());
        rec<Customer>(other).number = 1;
        other.hold();
        self.signalParent(other.get(0) == 0 ? 'h' : 'x');
        self.waitForParent();
    });
    ASSERT_EQ(holder.waitForChild(), 'h');
    rec<Customer>(t).number = 2;
    t.hold();
    EXPECT_EQ(t.get(0), 0) << "another row than the one held";
    t.release();
    rec<Customer>(t).number = 1;
    t.hold();
    EXPECT_EQ(t.get(0), err::RecordHeld);
    rec<Customer>(t).number = 3;
    t.hold();
    const int rc = t.get(0);
    if (onPostgres()) {
        EXPECT_NE(rc, 0);
        EXPECT_NE(rc, err::RecordHeld);
    } else {
        EXPECT_EQ(rc, 0);
    }
    t.release();
    holder.signalChild('g');
}

// SQLite keeps a transaction going after a statement it refused; the server would end it, so the
// engine frames what may fail in a savepoint.
TEST_F(PgEngineTest, WhatTheDatabaseRefusesInsideATransactionLeavesItGoing) {
    Table& t = openTable(testing::customerDef());
    ASSERT_EQ(beginTransaction({&t}), 0);
    ASSERT_EQ(addCustomer(t, 1, "En"), 0);
    EXPECT_EQ(addCustomer(t, 1, "Igjen"), err::DuplicateKey);
    EXPECT_EQ(t.duplicateKey(), "KUN:NR_KEY");
    EXPECT_EQ(t.setFilter("\"NAVN\" = = ?", {int64_t{1}}), err::FileSystemError);
    ASSERT_EQ(addCustomer(t, 2, "To"), 0);
    ASSERT_EQ(commitTransaction(), 0);
    EXPECT_EQ(t.records(), 2);
}

TEST_F(PgEngineTest, AConnectionLostInATransactionRollsItBackAndIsReported) {
    if (!onPostgres()) GTEST_SKIP() << "the server's connections";
    Table& t = openTable(testing::customerDef());
    ASSERT_EQ(addCustomer(t, 1, "Før"), 0);
    ASSERT_EQ(beginTransaction({&t}), 0);
    ASSERT_EQ(addCustomer(t, 2, "Halv"), 0);
    const int pid = PQbackendPID(Database::forFolder("", false)->pg()->conn());
    std::thread([pid] {
        Database* db = Database::forFolder("", false);
        Statement end(*db, "SELECT pg_terminate_backend(?1)");
        end.bindInt64(1, pid);
        EXPECT_EQ(end.step(), kRow);
    }).join();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(addCustomer(t, 3, "Tapt"), 0);
    EXPECT_EQ(errorCode(), err::FileSystemError);
    EXPECT_NE(fileErrorText().find("Forbindelsen til databasetjeneren ble brutt; transaksjonen ble rullet tilbake"), std::string::npos)
        << fileErrorText();
    EXPECT_NE(commitTransaction(), 0);
    // The next statement goes through a new connection: the transaction left nothing.
    EXPECT_EQ(t.records(), 1) << fileErrorText();
    EXPECT_EQ(addCustomer(t, 2, "Etter"), 0);
    // What the lost session had prepared is prepared again on the new one.
    ASSERT_EQ(beginTransaction({&t}), 0) << fileErrorText();
    EXPECT_EQ(addCustomer(t, 3, "Igjen"), 0);
    EXPECT_EQ(commitTransaction(), 0) << fileErrorText();
    EXPECT_EQ(t.records(), 3);
}

TEST_F(PgEngineTest, AServerThatIsDownOrRefusesTheLoginIsAnErrorWithItsReason) {
    struct Case {
        const char* what;
        std::string section;
        int code;
        const char* says;
        const char* reason;  // after ours: the reason libpq or the server gave, or what the workstation lacks
    };
    std::vector<Case> cases = {
        {"down", "Engine=PostgreSQL\r\nHost=" + folder.path() + "/no-server\r\nName=revikon\r\n", err::FileSystemError,
         "Databasetjeneren kan ikke nås: ", "no-server/.s.PGSQL"},
        {"unsealed password", "Engine=PostgreSQL\r\nHost=/tmp\r\nPassword=hemmelig\r\n", err::FileSystemError,
         "Databasepassordet i RVSYSTEM.INI er ikke forseglet for denne arbeidsstasjonen", "REVIKON_SECRET_KEY"},
    };
    if (onPostgres())
        cases.push_back({"refused", "Engine=PostgreSQL\r\nHost=" + testHost() + "\r\nName=postgres\r\nUser=ingen_slik\r\n",
                         err::AccessDenied, "Databasetjeneren avviste påloggingen: ", "ingen_slik"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeThreadStorage();
        writeEngineSection(c.section);
        Table& t = threadTable(testing::customerDef());
        EXPECT_EQ(t.create(), c.code);
        EXPECT_NE(fileErrorText().find(c.says), std::string::npos) << fileErrorText();
        EXPECT_NE(fileErrorText().find(c.reason), std::string::npos) << fileErrorText();
        EXPECT_FALSE(tableExists("KUNDE"));
    }
}

TEST_F(PgEngineTest, AnOfficeMovesToTheServerWithEveryRowAndItsChecksum) {
    if (!onPostgres()) GTEST_SKIP() << "needs the test server";
    writeEngineSection("Engine=SQLite\r\n");
    Table& t = openTable(testing::customerDef());
    for (int i = 1; i <= 40; ++i) ASSERT_EQ(addCustomer(t, i, i % 2 ? "Ærlig Øvre" : "Ås"), 0);
    rec<Customer>(t).number = 40;
    ASSERT_EQ(t.get(0), 0);
    ASSERT_EQ(t.erase(), 0);  // the highest id stays given
    rec<Customer>(t).number = 7;
    ASSERT_EQ(t.get(0), 0);
    rec<Customer>(t).name = "Endret";
    ASSERT_EQ(t.put(), 0);
    closeThreadStorage();

    const std::string schema = "move_" + std::to_string(::getpid());
    writeEngineSection("Engine=PostgreSQL\r\nHost=" + testHost() + "\r\nName=postgres\r\nUser=revikon\r\nSchema=" + schema + "\r\n");
    std::vector<std::string> lines;
    ASSERT_EQ(moveToServer("", [&](const std::string& l) { lines.push_back(l); }), 0) << fileErrorText();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("KUNDE: 39 rows, checksum ", 0), 0u) << lines[0];
    // A second move finds the server in use and leaves it alone.
    EXPECT_EQ(moveToServer("", [](const std::string&) {}), err::FileSystemError);
    EXPECT_NE(fileErrorText().find("must be empty"), std::string::npos);

    Table& moved = openTable(testing::customerDef());
    EXPECT_EQ(moved.records(), 39);
    rec<Customer>(moved).number = 7;
    ASSERT_EQ(moved.get(0), 0);
    EXPECT_EQ(rec<Customer>(moved).name.clip(), "Endret");
    EXPECT_EQ(moved.rowVersion(), 2);
    ASSERT_EQ(addCustomer(moved, 41, "Ny"), 0);
    EXPECT_EQ(moved.rowId(), 41);  // after the deleted 40
    EXPECT_EQ(moved.set(1), 0);
    ASSERT_EQ(moved.next(), 0);
    EXPECT_EQ(rec<Customer>(moved).name.clip(), "Endret");  // the key's order came along
}

// Tables stored when the server kept every key as bytea (key version 2) ask for the key rebuild,
// which gives a number key its integer column again, in the order of the numbers.
TEST_F(PgEngineTest, ATableWhoseNumberKeysAreStoredAsBytesIsRebuiltToIntegers) {
    if (!onPostgres()) GTEST_SKIP() << "the server's column types";
    Table& t = openTable(testing::customerDef());
    for (int n : {2, -5, 1}) ASSERT_EQ(addCustomer(t, n, "Berg"), 0);
    t.close();
    Database* db = Database::forFolder("", false);
    ASSERT_NE(db, nullptr);
    // The bytes the older form kept: the number's eight bytes, big-endian, sign bit flipped.
    ASSERT_TRUE(db->exec("ALTER TABLE \"KUNDE\" ALTER COLUMN \"$k:NR_KEY\" DROP DEFAULT, ALTER COLUMN \"$k:NR_KEY\" TYPE BYTEA "
                         "USING int8send(\"$k:NR_KEY\" # (-9223372036854775807 - 1))",
                         "KUNDE"))
        << errorText();
    ASSERT_TRUE(db->exec("UPDATE \"$tables\" SET \"collation\" = 2 WHERE name = 'KUNDE'", "KUNDE"));

    EXPECT_EQ(t.open(), err::RebuildKeys);
    ASSERT_EQ(t.buildKeys(), 0) << errorText();
    ASSERT_EQ(t.open(), 0) << errorText();
    ASSERT_EQ(addCustomer(t, -7, "Dahl"), 0) << errorText();
    std::vector<int> order;
    t.set(0);
    while (t.next() == 0) order.push_back(rec<Customer>(t).number);
    EXPECT_EQ(order, (std::vector<int>{-7, -5, 1, 2}));
    rec<Customer>(t).number = 1;
    EXPECT_EQ(t.get(0), 0);
    EXPECT_EQ(addCustomer(t, 2, "Igjen"), err::DuplicateKey);
}

}  // namespace
}  // namespace rv::storage
