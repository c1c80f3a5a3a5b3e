#include "runtime/storage/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/storage/bytes.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/keycodec.h"
#include "runtime/storage/tablecopy.h"
#include "runtime/storage/testing/two_processes.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/storage/view.h"

namespace rv::storage {
namespace {

using testing::Child;
using testing::Customer;
using testing::DataFolder;
using testing::Document;
using testing::rec;
using testing::onPostgres;
using testing::openCustomers;
using testing::statementsOf;

constexpr int NrKey = 0, NavnKey = 1, DatoKey = 2;

int addCustomer(Table& t, int number, const char* name, const char* amount = "0", int date = 0) {
    t.clearRecord();
    auto& c = rec<Customer>(t);
    c.number = number;
    c.name = name;
    c.amount = Dec::parse(amount).value();
    c.date = date;
    return t.add();
}

// Walks a key from the start (or from the end, backwards) and lists what `show` says of each record.
template <class Show>
std::vector<std::string> walk(Table& t, int key, bool forward, Show show) {
    std::vector<std::string> out;
    EXPECT_EQ(t.set(key), 0);
    while ((forward ? t.next() : t.previous()) == 0) out.push_back(show(t));
    EXPECT_EQ(errorCode(), err::RecordNotAvailable);
    return out;
}

std::string nameOf(Table& t) { return rec<Customer>(t).name.clip(); }
std::string numberOf(Table& t) { return std::to_string(rec<Customer>(t).number); }

class TableTest : public ::testing::Test {
protected:
    DataFolder folder;
};

TEST_F(TableTest, OpenReportsMissingTablesAndCreateMakesThem) {
    Table& t = threadTable(testing::customerDef());
    EXPECT_EQ(t.open(), err::FileNotFound);  // no database yet
    EXPECT_FALSE(tableExists("KUNDE"));
    EXPECT_EQ(t.create(), 0);
    EXPECT_TRUE(tableExists("kunde.TPS"));  // the same table: upper case, ".tps" dropped
    EXPECT_EQ(t.open(), 0);
    EXPECT_EQ(t.open(), err::FileAlreadyOpen);
    EXPECT_EQ(t.records(), 0);
    EXPECT_EQ(t.close(), 0);
    EXPECT_EQ(t.next(), err::FileNotOpen);

    EXPECT_EQ(t.acquire(), 0);
    EXPECT_EQ(t.acquire(), 0);  // the second use opens nothing
    EXPECT_EQ(t.used, 2);
    t.releaseUse();
    EXPECT_TRUE(t.isOpen());
    t.releaseUse();
    EXPECT_FALSE(t.isOpen());
}

// A run's own table: named for this thread's table only, in a folder of the run's own whose
// database goes with the folder; the data folder's table of the definition's name is not touched.
TEST_F(TableTest, ATableNamedInAPrivateFolderIsTheRunsOwnAndGoesWithIt) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Felles"), 0);
    t.close();
    std::string path;
    {
        PrivateFolder own(folder.path() + "/systmp");
        ASSERT_TRUE(own.ok());
        path = own.path();
        t.nameAs(own.diskName("KUNDE"));
        ASSERT_EQ(t.create(), 0);
        ASSERT_EQ(t.open(), 0);
        EXPECT_EQ(t.records(), 0);
        ASSERT_EQ(addCustomer(t, 2, "Egen"), 0);
        std::thread other([] {
            Table& theirs = threadTable(testing::customerDef());  // another thread: the shared table
            EXPECT_EQ(theirs.open(), 0);
            EXPECT_EQ(theirs.records(), 1);
            theirs.close();
        });
        other.join();
        t.close();
        t.nameAs("");
        if (!onPostgres()) {
            EXPECT_TRUE(std::filesystem::exists(path + "/revikon.db"));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(t.open(), 0);
    EXPECT_EQ(t.records(), 1);
    t.close();
}

// Adds with the indexes deferred: refused outside a transaction; inside one the rows are found by
// their keys while deferred and after, the indexes made again at the end (a rollback brings them
// back too), and a duplicate of the unique key is told when its index is made, naming the key.
TEST_F(TableTest, AddsWithTheIndexesDeferredAreFoundByTheirKeysAndTheIndexesComeBack) {
    Table& t = openCustomers();
    auto indexes = [&] { return Database::forFolder(folder.path(), false)->indexesOf(t.openName()).size(); };
    const size_t made = indexes();
    ASSERT_GE(made, 3u);
    EXPECT_EQ(t.deferIndexes(true), err::TransactionRefused);
    ASSERT_EQ(beginTransaction({&t}), 0);
    ASSERT_EQ(t.deferIndexes(true), 0);
    for (int n = 1; n <= 50; ++n) ASSERT_EQ(addCustomer(t, n, n % 2 ? "Berg" : "Dahl", "0", 100 - n), 0);
    rec<Customer>(t).number = 7;
    ASSERT_EQ(t.get(NrKey), 0);
    EXPECT_EQ(rec<Customer>(t).name.clip(), "Berg");
    ASSERT_EQ(t.deferIndexes(false), 0);
    ASSERT_EQ(commitTransaction(), 0);
    EXPECT_EQ(indexes(), made);
    std::vector<int> byDate;
    ASSERT_EQ(t.set(DatoKey), 0);
    while (t.next() == 0) byDate.push_back(rec<Customer>(t).number);
    ASSERT_EQ(byDate.size(), 50u);
    EXPECT_EQ(byDate.front(), 1);  // the latest date first
    EXPECT_EQ(addCustomer(t, 7, "Igjen"), err::DuplicateKey);
    // Rolled back: the indexes as they were.
    ASSERT_EQ(beginTransaction({&t}), 0);
    ASSERT_EQ(t.deferIndexes(true), 0);
    ASSERT_EQ(rollbackTransaction(), 0);
    EXPECT_EQ(indexes(), made);
    // Deferred again on the table still open: the rollback ended the deferral, so they go and come
    // back again.
    ASSERT_EQ(beginTransaction({&t}), 0);
    ASSERT_EQ(t.deferIndexes(true), 0);
    EXPECT_LT(indexes(), made);
    ASSERT_EQ(t.deferIndexes(false), 0);
    ASSERT_EQ(commitTransaction(), 0);
    EXPECT_EQ(indexes(), made);
    t.close();
    ASSERT_EQ(t.open(), 0);
    // A duplicate added while deferred: told when the unique key's index is made.
    ASSERT_EQ(beginTransaction({&t}), 0);
    ASSERT_EQ(t.deferIndexes(true), 0);
    ASSERT_EQ(addCustomer(t, 7, "Igjen"), 0);
    EXPECT_EQ(t.deferIndexes(false), err::DuplicateKey);
    EXPECT_EQ(t.duplicateKey(), "KUN:NR_KEY");
    ASSERT_EQ(rollbackTransaction(), 0);
    EXPECT_EQ(indexes(), made);
    EXPECT_EQ(t.records(), 50);
    t.close();
}

// A load of a run's own table whose indexes are left to their reads: the unique key's made at its
// end, another key's by the first get or walk in its order, also after the table opened again, and
// what each read finds is as with the index. A table of the data folder (or on a server) gets every
// index at the load's end.
TEST_F(TableTest, IndexesLeftToTheirReadsAreMadeByTheFirstReadByTheirKey) {
    Table& t = threadTable(testing::customerDef());
    auto load = [&] {
        EXPECT_EQ(beginTransaction({&t}), 0);
        EXPECT_EQ(t.deferIndexes(true), 0);
        for (int n = 1; n <= 30; ++n) EXPECT_EQ(addCustomer(t, n, n % 3 ? "Dahl" : "Berg", "0", n % 7), 0);
        EXPECT_EQ(t.deferIndexesToUse(), 0);
        EXPECT_EQ(commitTransaction(), 0);
    };
    auto indexes = [&] { return Database::forFolder(folder.path(), false)->indexesOf(t.openName()).size(); };
    Table& office = openCustomers();
    load();
    EXPECT_EQ(indexes(), 3u);
    office.close();

    PrivateFolder own(folder.path() + "/systmp");
    ASSERT_TRUE(own.ok());
    t.nameAs(own.diskName("KUNDE"));
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    Database* db = Database::forFolder(own.path(), false);
    const std::string table = locateTable(t.openName()).table;
    auto ownIndexes = [&] { return db->indexesOf(table).size(); };
    load();
    const bool server = onPostgres();  // a run's folder there is the server's too
    EXPECT_EQ(ownIndexes(), server ? 3u : 1u);
    EXPECT_EQ(addCustomer(t, 7, "Igjen"), err::DuplicateKey);  // the unique key's index stands
    t.clearRecord();
    rec<Customer>(t).name = "berg";
    ASSERT_EQ(t.get(NavnKey), 0);
    EXPECT_EQ(rec<Customer>(t).number, 3);
    EXPECT_EQ(ownIndexes(), server ? 3u : 2u);
    t.close();
    ASSERT_EQ(t.open(), 0);
    const std::vector<std::string> byDate = walk(t, DatoKey, true, numberOf);
    ASSERT_EQ(byDate.size(), 30u);
    EXPECT_EQ(byDate.front(), "6");  // the latest date (6) first, then by number
    EXPECT_EQ(byDate[1], "13");
    EXPECT_EQ(byDate.back(), "28");
    EXPECT_EQ(ownIndexes(), 3u);
    t.close();
    t.nameAs("");
}

// A folder shared by the threads of one run: rows one thread writes there the other reads there,
// each thread's table named back at its PrivateTables' end; the folder goes with its last holder.
TEST_F(TableTest, APrivateFolderSharedByTwoThreadsGoesWithItsLastHolder) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Felles"), 0);
    t.close();
    auto shared = std::make_shared<PrivateFolder>(folder.path() + "/systmp");
    ASSERT_TRUE(shared->ok());
    const std::string path = shared->path();
    {
        PrivateTables mine(shared, {&t});
        ASSERT_EQ(t.create(), 0);
        ASSERT_EQ(t.open(), 0);
        ASSERT_EQ(addCustomer(t, 2, "Egen"), 0);
        ASSERT_EQ(addCustomer(t, 3, "Egen"), 0);
        t.close();
    }
    EXPECT_TRUE(std::filesystem::exists(path));  // still held
    std::thread reader([shared = std::move(shared)]() mutable {
        Table& theirs = threadTable(testing::customerDef());
        {
            PrivateTables use(shared, {&theirs});
            EXPECT_EQ(theirs.open(), 0);
            EXPECT_EQ(theirs.records(), 2);
            theirs.close();
        }
        shared.reset();  // the last holder
        closeThreadStorage();
    });
    reader.join();
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(t.open(), 0);
    EXPECT_EQ(t.records(), 1);  // named back to the data folder's table
    t.close();
}

// A run's folder whose process was killed inside the run goes when the next one is made beside
// it; the folder of a living process (another run of this one, a child still running) stays, and
// so does another workstation's, whose process this one cannot see (the folder may be shared).
TEST_F(TableTest, APrivateFolderLeftByAKilledProcessGoesWhenTheNextIsMade) {
    const std::string parent = folder.path() + "/systmp";
    auto runInChild = [&parent](Child& c) {
        PrivateFolder own(parent);
        Table& t = threadTable(testing::customerDef());
        t.nameAs(own.diskName("KUNDE"));
        if (!own.ok() || t.create() != 0 || t.open() != 0 || addCustomer(t, 2, "Egen") != 0) std::_Exit(1);
        c.signalParent();
        c.waitForParent();  // killed here, inside the run
    };
    Child killed(runInChild), living(runInChild);
    killed.waitForChild();
    living.waitForChild();
    auto runFolders = [&parent] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(parent)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_EQ(runFolders().size(), 2u);
    const std::vector<std::string> before = runFolders();
    killed.killHard();
    std::filesystem::create_directory(parent + "/run-notes");  // not a run's: stays
    // Both runs' names as another station would have them ("run-<station>-<pid>-<n>"), the killed
    // one's number no longer a process here.
    std::vector<std::string> otherStation;
    for (const std::string& name : before) {
        const size_t run = name.rfind('-'), pid = name.rfind('-', run - 1);
        otherStation.push_back("run-annen-stasjon-" + name.substr(pid + 1));
        std::filesystem::create_directory(parent + "/" + otherStation.back());
    }
    PrivateFolder mine(parent);
    ASSERT_TRUE(mine.ok());
    const std::vector<std::string> after = runFolders();
    EXPECT_EQ(after.size(), 5u);
    for (const std::string& name : otherStation) EXPECT_EQ(std::count(after.begin(), after.end(), name), 1) << name;
    int kept = 0;
    for (const std::string& name : before) kept += std::count(after.begin(), after.end(), name);
    EXPECT_EQ(kept, 1) << "the living child's folder stays, the killed one's goes";
    EXPECT_EQ(std::count(after.begin(), after.end(), "run-notes"), 1);
    EXPECT_TRUE(std::filesystem::exists(mine.path()));
}

TEST_F(TableTest, RecordsRoundTripExactly) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 7, "Bø Regnskap", "-1234567.89", 73845), 0);
    t.memo(0) = "Første linje\r\nÅ være eller ikke";
    t.memo(0) = utf8ToAnsi(t.memo(0));
    ASSERT_EQ(t.put(), 0);

    t.clearRecord();
    rec<Customer>(t).number = 7;
    ASSERT_EQ(t.get(NrKey), 0);
    const Customer& c = rec<Customer>(t);
    EXPECT_EQ(c.name, "Bø Regnskap");
    EXPECT_EQ(c.name.ansi().substr(11), std::string(9, ' '));
    EXPECT_EQ(c.amount, Dec::parse("-1234567.89").value());
    EXPECT_EQ(c.date, 73845);
    EXPECT_EQ(ansiToUtf8(t.memo(0)), "Første linje\r\nÅ være eller ikke");

    rec<Customer>(t).number = 8;
    EXPECT_EQ(t.get(NrKey), err::RecordNotFound);
    EXPECT_EQ(t.records(), 1);
}

// Records queued and added in bulk: 237 of them are three INSERTs (100, 100, 37 rows), read back
// in the order queued with every field, memo and key as add() writes them.
TEST_F(TableTest, QueuedAddsAreWrittenManyAnInsertInTheOrderQueued) {
    Table& t = openCustomers();
    constexpr int kRows = 2 * Table::kQueuedRowsPerInsert + 37;
    const auto nameOfRow = [](int i) { return (i % 2 ? std::string("Ærlig ") : std::string("bø ")) + std::to_string(i % 7); };
    const auto amountOfRow = [](int i) { return Dec::fromUnits(i * 1001 - 50000, 2); };
    for (int i = 1; i <= kRows; ++i) {
        t.clearRecord();
        auto& c = rec<Customer>(t);
        c.number = 1000 - i;  // falling: the row order is not the number's
        c.name = nameOfRow(i);
        c.amount = amountOfRow(i);
        c.date = 70000 + i % 5;
        t.memo(0) = i % 3 ? utf8ToAnsi("Notat " + std::to_string(i) + " – på linje") : std::string();
        ASSERT_EQ(t.queueAdd(), 0);
    }
    EXPECT_EQ(t.queuedAdds(), static_cast<size_t>(kRows));
    EXPECT_EQ(t.records(), 0);  // nothing written yet
    EXPECT_EQ(statementsOf([&] { EXPECT_EQ(t.addQueued(), 0); }), 3u);
    EXPECT_EQ(t.queuedAdds(), 0u);
    EXPECT_EQ(t.put(), err::RecordNotAvailable);  // no current record
    EXPECT_EQ(t.records(), kRows);

    int i = 0;
    int64_t lastRow = 0;
    ASSERT_EQ(t.set(kRecordOrder), 0);
    while (t.next() == 0) {
        ++i;
        const Customer& c = rec<Customer>(t);
        EXPECT_GT(t.rowId(), lastRow);
        lastRow = t.rowId();
        EXPECT_EQ(c.number, 1000 - i);
        EXPECT_EQ(c.name.clip(), nameOfRow(i));
        EXPECT_EQ(c.amount, amountOfRow(i));
        EXPECT_EQ(c.date, 70000 + i % 5);
        EXPECT_EQ(ansiToUtf8(t.memo(0)), i % 3 ? "Notat " + std::to_string(i) + " – på linje" : "");
    }
    EXPECT_EQ(i, kRows);
    // The keys: a get by the unique number, the names' NOCASE order, the falling dates.
    t.clearRecord();
    rec<Customer>(t).number = 1000 - 150;
    ASSERT_EQ(t.get(NrKey), 0);
    EXPECT_EQ(nameOf(t), nameOfRow(150));
    const auto names = walk(t, NavnKey, true, nameOf);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return collateUtf8(a, b, true) < 0;
    }));
    // Dates falling, numbers rising: date 70004 first, and of it the last queued (234th), numbered lowest.
    EXPECT_EQ(walk(t, DatoKey, true, numberOf).front(), std::to_string(1000 - 234));
}

// Queued records are stored as add() stores them, column for column, in value and type: a key
// of one whole number (its column given the field's parameter again), one descending, a text's
// key alone and among others, NOCASE and not, a text descending, a decimal, a real, a CSTRING.
TEST_F(TableTest, QueuedAddsStoreEveryColumnAsAnAddDoes) {
    if (onPostgres()) GTEST_SKIP() << "the values and types SQLite stores";
    struct Row {
        Long nr;
        String<12> name;
        Decimal<9, 2> amount;
        Short small;
        Byte tiny;
        Real real;
        CString<8> code;
        ULong big;
        Decimal<7, 0> whole;
    };
    const auto defOf = [](const char* label) {
        TableDef d = TableBuilder(label, label)
                         .field("NR", FieldType::Long)
                         .string("NAVN", 12)
                         .decimal("BELOP", 9, 2)
                         .field("LITEN", FieldType::Short)
                         .field("BYTE", FieldType::Byte)
                         .field("REELL", FieldType::Real)
                         .cstring("KODE", 8)
                         .field("STOR", FieldType::ULong)
                         .decimal("HEL", 7, 0)
                         .key("NrKey", {"NR"}, key::Primary)
                         .key("NavnKey", {"NAVN"}, key::Dup | key::NoCase)
                         .key("NavnEksakt", {"NAVN"}, key::Dup)
                         .key("Blandet", {"NAVN", "-BELOP", "LITEN"}, key::Dup | key::NoCase)
                         .key("Fallende", {"-HEL"}, key::Dup)
                         .key("ReellKey", {"REELL"}, key::Dup)
                         .key("KodeKey", {"KODE", "BYTE", "-NAVN"}, key::Dup | key::NoCase)
                         .key("StorKey", {"STOR"}, key::Dup)
                         .key("BelopKey", {"BELOP"}, key::Dup)
                         .build();
        return d;
    };
    static TableDef added = defOf("LAGT"), queued = defOf("KOET");
    registerTable(added);
    registerTable(queued);
    Table& a = threadTable(added);
    Table& q = threadTable(queued);
    for (Table* t : {&a, &q}) {
        ASSERT_EQ(t->create(), 0);
        ASSERT_EQ(t->open(), 0);
    }
    const char* names[] = {"Ærlig", "anders", "ANDERS", "", "Éva ø", "zz"};
    for (int i = 0; i < 12; ++i) {
        for (Table* t : {&a, &q}) {
            t->clearRecord();
            Row& r = rec<Row>(*t);
            r.nr = i * 7 - 30;
            r.name = utf8ToAnsi(names[i % 6]);
            r.amount = Dec::fromUnits((i - 6) * 12345, 2);
            r.small = static_cast<int16_t>(i * 1000 - 6000);
            r.tiny = static_cast<uint8_t>(i * 20);
            r.real = (i - 3) * 0.25;
            r.code = i % 3 ? "ab" : "";
            r.big = 4000000000u - i;
            r.whole = Dec::fromUnits(i % 4 - 2, 0);
            ASSERT_EQ(t == &a ? t->add() : t->queueAdd(), 0);
        }
    }
    ASSERT_EQ(q.addQueued(), 0);
    Database* db = Database::forFolder("", false);
    ASSERT_NE(db, nullptr);
    std::vector<std::string> columns = {"\"$ver\""};
    for (const FieldDef& f : added.fields) columns.push_back('"' + f.name + '"');
    for (const KeyDef& k : added.keys) columns.push_back("\"$k:" + k.name + '"');
    std::string select;  // each column's type and its bytes (a key's text holds zeros, which quote() would end at)
    for (const std::string& c : columns) select += (select.empty() ? "" : "||'|'||") + ("typeof(" + c + ")||':'||hex(" + c + ')');
    const auto rows = [&](const char* table) {
        std::vector<std::string> out;
        Statement s(db->handle(), "SELECT " + select + " FROM \"" + table + "\" ORDER BY \"$id\"");
        while (s.step() == SQLITE_ROW) out.emplace_back(s.text(0));
        return out;
    };
    const std::vector<std::string> stored = rows("LAGT");
    EXPECT_EQ(stored.size(), 12u);
    EXPECT_EQ(rows("KOET"), stored);
}

// A queued record that a unique key refuses fails its INSERT (none of its rows added, they stay
// queued with those after it), whether a stored record or another queued one holds the value; the
// INSERT before it stays until the transaction is rolled back.
TEST_F(TableTest, QueuedAddsThatAUniqueKeyRefusesAddNoneOfTheirInsert) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 5000, "Lagret"), 0);
    const struct {
        const char* what;
        int number;  // of the 120th record queued, the others numbered 1 to 150
    } cases[] = {{"a stored record's number", 5000}, {"another queued record's number", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(beginTransaction({&t}), 0);
        for (int i = 1; i <= 150; ++i) {
            t.clearRecord();
            rec<Customer>(t).number = i == 120 ? c.number : i;
            rec<Customer>(t).name = "Kø";
            ASSERT_EQ(t.queueAdd(), 0);
        }
        EXPECT_EQ(t.addQueued(), err::DuplicateKey);
        EXPECT_EQ(t.duplicateKey(), "KUN:NR_KEY");
        EXPECT_EQ(t.queuedAdds(), 50u);
        EXPECT_EQ(t.records(), 1 + Table::kQueuedRowsPerInsert);
        EXPECT_EQ(rollbackTransaction(), 0);
        t.dropQueued();
        EXPECT_EQ(t.queuedAdds(), 0u);
        EXPECT_EQ(t.records(), 1);
    }
}

// Records read first and changed in a transaction afterwards without being read again: each made
// current from its RecordRead, a few fields changed and queued; 450 of them in two runs of field
// sets are three UPDATEs (200, 100 of the names; 150 of the amounts). The memos stay as stored
// though the resumed records never held them, the keys follow, and each version rises by one.
TEST_F(TableTest, QueuedPutsWriteWhatChangedManyRowsAnUpdate) {
    Table& t = openCustomers();
    constexpr int kRows = 450, kRenamed = 300;
    for (int i = 1; i <= kRows; ++i) {
        ASSERT_EQ(addCustomer(t, i, "Gammel", "1.50", 70000 + i), 0);
        t.memo(0) = "Notat " + std::to_string(i);
        ASSERT_EQ(t.put(), 0);
    }
    std::vector<Table::RecordRead> reads;
    ASSERT_EQ(t.set(NrKey), 0);
    while (t.next() == 0) reads.push_back(t.recordRead());
    ASSERT_EQ(reads.size(), static_cast<size_t>(kRows));

    ASSERT_EQ(beginTransaction({&t}), 0);
    EXPECT_EQ(t.firstChangedSince(reads), kRows);
    for (int i = 0; i < kRows; ++i) {
        ASSERT_EQ(t.resumeRead(reads[i]), 0);
        EXPECT_EQ(t.memo(0), "");  // not known
        if (i < kRenamed) rec<Customer>(t).name = "Bytt " + std::to_string(kRows - i);
        else rec<Customer>(t).amount = rec<Customer>(t).amount.value() + Dec::parse("0.25").value();
        if (i == 0) EXPECT_EQ(t.put(), err::PartialRecord);  // it would write the memo it does not know
        ASSERT_EQ(t.queuePut(reinterpret_cast<const unsigned char*>(reads[i].image.data())), 0);
        EXPECT_EQ(t.put(), err::RecordNotAvailable);  // no current record
    }
    EXPECT_EQ(t.queuedPuts(), static_cast<size_t>(kRows));
    EXPECT_EQ(statementsOf([&] { EXPECT_EQ(t.putQueued(), 0); }), 3u);
    EXPECT_EQ(t.queuedPuts(), 0u);
    ASSERT_EQ(commitTransaction(), 0);

    EXPECT_EQ(t.firstChangedSince(reads), 0);  // every one written since
    int i = 0;
    ASSERT_EQ(t.set(NrKey), 0);
    while (t.next() == 0) {
        SCOPED_TRACE(i);
        const Customer& c = rec<Customer>(t);
        EXPECT_EQ(t.rowVersion(), reads[i].version + 1);
        EXPECT_EQ(nameOf(t), i < kRenamed ? "Bytt " + std::to_string(kRows - i) : "Gammel");
        EXPECT_EQ(c.amount, Dec::parse(i < kRenamed ? "1.50" : "1.75").value());
        EXPECT_EQ(c.date, 70000 + i + 1);
        EXPECT_EQ(t.memo(0), "Notat " + std::to_string(i + 1));
        ++i;
    }
    EXPECT_EQ(i, kRows);
    // The name key follows the new names: its first is the highest renamed number's.
    EXPECT_EQ(walk(t, NavnKey, true, numberOf).front(), std::to_string(kRenamed));
    // A record resumed and changed once more at its old version is refused when written.
    ASSERT_EQ(t.resumeRead(reads[0]), 0);
    rec<Customer>(t).name = "Sent";
    ASSERT_EQ(t.queuePut(reinterpret_cast<const unsigned char*>(reads[0].image.data())), 0);
    EXPECT_EQ(t.putQueued(), err::RecordChanged);
    EXPECT_EQ(t.queuedPuts(), 0u);
}

// Another connection changes one record and removes another after they were read: the first of
// them in the order given is named, and a queued write of the changed one finds it (89) and
// leaves everything as it was once rolled back.
TEST_F(TableTest, RecordsChangedOrRemovedSinceTheyWereReadAreFound) {
    Table& t = openCustomers();
    for (int i = 1; i <= 1200; ++i) ASSERT_EQ(addCustomer(t, i, "Lest"), 0);
    std::vector<Table::RecordRead> reads;
    ASSERT_EQ(t.set(NrKey), 0);
    while (t.next() == 0) reads.push_back(t.recordRead());
    std::thread other([] {
        Table& theirs = threadTable(testing::customerDef());
        ASSERT_EQ(theirs.open(), 0);
        for (int n : {1100, 700}) {
            theirs.clearRecord();
            rec<Customer>(theirs).number = n;
            ASSERT_EQ(theirs.get(NrKey), 0);
            if (n == 700) rec<Customer>(theirs).name = "Endret";
            ASSERT_EQ(n == 700 ? theirs.put() : theirs.erase(), 0);
        }
        theirs.close();
    });
    other.join();
    EXPECT_EQ(t.firstChangedSince(reads), 699);
    EXPECT_EQ(t.firstChangedSince(std::span(reads).subspan(700)), 399);  // the removed one
    EXPECT_EQ(t.firstChangedSince(std::span(reads).first(699)), 699);

    ASSERT_EQ(beginTransaction({&t}), 0);
    for (int i : {0, 699}) {
        ASSERT_EQ(t.resumeRead(reads[i]), 0);
        rec<Customer>(t).name = "Masse";
        ASSERT_EQ(t.queuePut(reinterpret_cast<const unsigned char*>(reads[i].image.data())), 0);
    }
    EXPECT_EQ(t.putQueued(), err::RecordChanged);
    ASSERT_EQ(rollbackTransaction(), 0);
    EXPECT_EQ(walk(t, NavnKey, true, nameOf), [] {
        std::vector<std::string> names{"Endret"};
        names.insert(names.end(), 1198, "Lest");
        return names;
    }());
}

// Every byte of the code page in every place of a text field (and a field of letters that are two
// bytes each in the database, cut at the field's end), and amounts of every length, read back by a
// get and by a walk as they were written.
TEST_F(TableTest, EveryCharacterAndEveryAmountLengthReadsBackAsWritten) {
    Table& t = openCustomers();
    const FieldDef& name = testing::customerDef().fields[1];
    std::vector<std::string> names;
    std::string all;
    for (int b = 0x20; b <= 0xFF; ++b) all += static_cast<char>(b);
    for (size_t start : {size_t{0}, size_t{3}, size_t{11}})
        for (size_t i = start; i < all.size(); i += name.size) names.push_back(all.substr(i, name.size));
    names.push_back(std::string(name.size, '\xE6'));  // æ to the last byte
    names.push_back("A\xF8" + std::string(name.size - 2, ' '));
    const char* amounts[] = {"0", "0.01", "-0.01", "1", "-10", "100.5", "12345.67", "-1234567.89", "9999999.99", "-9999999.99"};
    std::vector<std::pair<std::string, std::string>> expected;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string bytes = names[i];
        bytes.resize(name.size, ' ');
        const char* amount = amounts[i % std::size(amounts)];
        ASSERT_EQ(addCustomer(t, static_cast<int>(i + 1), "", amount), 0);
        std::memcpy(t.record() + name.offset, bytes.data(), name.size);
        ASSERT_EQ(t.put(), 0);
        expected.emplace_back(bytes, Dec::parse(amount).value().toString());
    }
    auto stored = [&](Table& x) {
        return std::string(reinterpret_cast<const char*>(x.record() + name.offset), name.size) + "|" + rec<Customer>(x).amount.value().toString();
    };
    std::vector<std::string> byWalk = walk(t, NrKey, true, stored);
    ASSERT_EQ(byWalk.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(byWalk[i], expected[i].first + "|" + expected[i].second);
        t.clearRecord();
        rec<Customer>(t).number = static_cast<int>(i + 1);
        ASSERT_EQ(t.get(NrKey), 0);
        EXPECT_EQ(stored(t), byWalk[i]);
    }
}

// Amounts of every length a DECIMAL has (odd and even numbers of bytes, units beyond 32 bits, the
// largest and a value too large, which the field saturates) read back alike by a walk and a get.
TEST_F(TableTest, DecimalsOfEverySizeReadBackAsWritten) {
    static TableDef def = [] {
        TableDef d = TableBuilder("BELOPER", "BEL")
                         .field("NR", FieldType::Long)
                         .decimal("D1", 1, 0)
                         .decimal("D4", 4, 1)
                         .decimal("D7", 7, 2)
                         .decimal("D11", 11, 2)
                         .decimal("D15", 15, 4)
                         .decimal("D18", 18, 0)
                         .key("NrKey", {"NR"}, key::Primary)
                         .build();
        registerTable(d);
        return d;
    }();
    Table& t = threadTable(def);
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    const char* values[] = {"0", "1", "-1", "7", "12.5", "-99.9", "12345.67", "-99999.99", "42949672.96", "-42949673.00",
                            "999999999.99", "12345678901.2345", "-99999999999.9999"};
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(values); ++i) {
        t.clearRecord();
        store(t.record() + def.fields[0].offset, static_cast<int32_t>(i));
        const Dec v = Dec::parse(values[i]).value();
        std::string row;
        for (size_t f = 1; f < def.fields.size(); ++f) {
            storeNumber(def.fields[f], t.record() + def.fields[f].offset, v);
            row += numberAt(def.fields[f], t.record() + def.fields[f].offset).toString() + ' ';
        }
        ASSERT_EQ(t.add(), 0);
        expected.push_back(row);
    }
    auto shown = [&](Table& x) {
        std::string row;
        for (size_t f = 1; f < def.fields.size(); ++f) row += numberAt(def.fields[f], x.record() + def.fields[f].offset).toString() + ' ';
        return row;
    };
    EXPECT_EQ(walk(t, 0, true, shown), expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        store(t.record() + def.fields[0].offset, static_cast<int32_t>(i));
        ASSERT_EQ(t.get(0), 0);
        EXPECT_EQ(shown(t), expected[i]) << values[i];
    }
}

// A walk that reads some fields (project): the others cleared and the memos empty, the keys' fields
// always read; such a record is never written back, until it is read whole.
TEST_F(TableTest, AProjectedWalkReadsItsFieldsAndItsRecordsAreNotWrittenBack) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Berg", "12.50", 300), 0);
    t.memo(0) = "notat 1";
    ASSERT_EQ(t.put(), 0);
    ASSERT_EQ(addCustomer(t, 2, "Dahl", "7.25", 200), 0);
    const TableDef& def = testing::customerDef();
    const int amount = def.fieldIndex("BELOP");
    // Every field but the amount is a key's: reading the name reads those, and leaves the amount.
    ASSERT_EQ(t.project({def.fieldIndex("NAVN")}), 0);
    EXPECT_TRUE(t.projected());
    for (int key : {NrKey, NavnKey, DatoKey}) {
        auto shown = [](Table& x) {
            return numberOf(x) + " " + nameOf(x) + " " + rec<Customer>(x).amount.value().toString() + " " +
                   std::to_string(rec<Customer>(x).date) + " " + x.memo(0);
        };
        std::vector<std::string> rows = walk(t, key, true, shown);
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, (std::vector<std::string>{"1 Berg 0 300 ", "2 Dahl 0 200 "})) << key;
    }
    ASSERT_EQ(t.set(NrKey), 0);
    ASSERT_EQ(t.next(), 0);
    EXPECT_TRUE(t.partialRecord());
    EXPECT_EQ(t.put(), err::PartialRecord);
    EXPECT_EQ(t.erase(), err::PartialRecord);
    // A position of the projected record starts a walk at it, as any other.
    const std::string at = t.position(NavnKey);
    ASSERT_EQ(t.reget(at), 0);  // the record whole
    EXPECT_FALSE(t.partialRecord());
    EXPECT_EQ(rec<Customer>(t).amount.value().toString(), "12.5");
    rec<Customer>(t).date = 301;
    ASSERT_EQ(t.put(), 0);
    // A hold reads the record again, whole: it may be written.
    ASSERT_EQ(t.set(NrKey), 0);
    t.hold();
    ASSERT_EQ(t.next(), 0);
    EXPECT_FALSE(t.partialRecord());
    EXPECT_EQ(t.memo(0), "notat 1");
    ASSERT_EQ(t.put(), 0);
    t.release();
    // Reading whole records again.
    ASSERT_EQ(t.project({}), 0);
    EXPECT_FALSE(t.projected());
    ASSERT_EQ(t.set(NrKey), 0);
    ASSERT_EQ(t.next(), 0);
    EXPECT_FALSE(t.partialRecord());
    EXPECT_EQ(rec<Customer>(t).amount.value().toString(), "12.5");
    EXPECT_EQ(rec<Customer>(t).date, 301);
    EXPECT_EQ(t.memo(0), "notat 1");
    EXPECT_EQ(t.project({amount, 99}), err::InvalidFilespec);
    EXPECT_FALSE(t.projected());
    // The fields of the keys named alone beside the amount: a walk by the name reads the name and
    // the amount, not the number or the date, and a walk by another key is refused.
    ASSERT_EQ(t.project({amount}, {NavnKey}), 0);
    const auto named = [](Table& x) {
        return numberOf(x) + " " + nameOf(x) + " " + rec<Customer>(x).amount.value().toString() + " " + std::to_string(rec<Customer>(x).date);
    };
    EXPECT_EQ(walk(t, NavnKey, true, named), (std::vector<std::string>{"0 Berg 12.5 0", "0 Dahl 7.25 0"}));
    EXPECT_EQ(t.set(DatoKey), err::InvalidFilespec);
    EXPECT_EQ(t.project({amount}, {7}), err::InvalidFilespec);
    ASSERT_EQ(t.project({}), 0);
    EXPECT_EQ(t.set(DatoKey), 0);
}

// Text another program stored in the database: longer than the field, letters of two bytes and of
// three, characters the code page has not and bytes that are no UTF-8, at the edges of the words the reading
// copies at once.
TEST_F(TableTest, TextStoredByAnotherProgramIsCutToTheFieldAndMapped) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, ""), 0);
    t.close();
    const struct {
        std::string stored, read;  // UTF-8 in the database, Windows-1252 in the field (of 20)
        bool utf8 = true;          // PostgreSQL stores nothing else
    } cases[] = {
        {"", ""},
        {"æ", "\xE6"},
        {"Bø", "B\xF8"},
        {"aæb", "a\xE6" "b"},
        {"ÆØÅ", "\xC6\xD8\xC5"},
        {"Tromsø", "Troms\xF8"},
        {"Bodø AS", "Bod\xF8 AS"},
        {"øabcdef", "\xF8" "abcdef"},
        {"Oslo", "Oslo"},
        {"Førde", "F\xF8rde"},
        {"Skien AS", "Skien AS"},
        {"1234567é9", "1234567\xE9" "9"},
        {"12345678901234567890", "12345678901234567890"},
        {"1234567890123456789ø", "1234567890123456789\xF8"},
        {"12345678901234567890ø", "12345678901234567890"},
        {"Østby Regnskap AS og Sønner", "\xD8stby Regnskap AS og"},
        {std::string(11, 'a') + "æææææææææææ", std::string(11, 'a') + std::string(9, '\xE6')},
        {"€ 100 – Ωmega", "\x80 100 \x96 ?mega"},
        {"ab\xC3", "ab\xC3", false},  // a byte that starts no character is taken as it stands
        {"a\xC3(b", "a\xC3(b", false},
    };
    Database* db = Database::forFolder("", false);
    ASSERT_NE(db, nullptr);
    for (const auto& c : cases) {
        if (!c.utf8 && onPostgres()) continue;
        SCOPED_TRACE(c.stored);
        Statement write(*db, "UPDATE \"KUNDE\" SET \"NAVN\"=?1");
        ASSERT_TRUE(write.ok());
        write.bindText(1, c.stored);
        ASSERT_EQ(write.step(), kDone);
        ASSERT_EQ(t.open(), 0);
        rec<Customer>(t).number = 1;
        ASSERT_EQ(t.get(NrKey), 0);
        std::string field = c.read;
        field.resize(20, ' ');
        EXPECT_EQ(rec<Customer>(t).name.ansi(), field);
        t.close();
    }
}

TEST_F(TableTest, UniqueKeysRefuseDuplicatesAndSayWhich) {
    static TableDef def = TableBuilder("NOCASE", "NC")
                       .string("KODE", 10)
                       .string("TEKST", 10)
                       .key("KodeKey", {"KODE"}, key::Primary | key::NoCase)
                       .key("TekstKey", {"TEKST"})
                       .key("Kode", {"TEKST", "KODE"})  // a name that begins another key's
                       .build();
    registerTable(def);
    Table& t = threadTable(def);
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    auto add = [&](const char* kode, const char* tekst) {
        t.clearRecord();
        String<10>* f = reinterpret_cast<String<10>*>(t.record());
        f[0] = kode;
        f[1] = tekst;
        return t.add();
    };
    EXPECT_EQ(add("Ab", "x"), 0);
    EXPECT_EQ(add("AB", "y"), err::DuplicateKey);  // NOCASE: "Ab" and "AB" are one value
    EXPECT_EQ(t.duplicateKey(), "NC:KodeKey");
    EXPECT_EQ(add("æøå", "z"), 0);
    EXPECT_EQ(add("ÆØÅ", "w"), err::DuplicateKey);  // the Norwegian letters fold too
    EXPECT_EQ(add("Cd", "x"), err::DuplicateKey);   // case-sensitive key, same value
    EXPECT_EQ(t.duplicateKey(), "NC:TekstKey");
    EXPECT_EQ(add("Cd", "X"), 0);                   // differs in case: allowed there
    EXPECT_EQ(t.records(), 3);
}

TEST_F(TableTest, TextKeysSortNorwegianAndMixedDirectionsWalkBothWays) {
    Table& t = openCustomers();
    const char* names[] = {"Åse", "Zorro", "Ærlig", "anders", "Øyvind", "Bjørn", "ANDERS"};
    int n = 1;
    for (const char* name : names) ASSERT_EQ(addCustomer(t, n++, name), 0);
    EXPECT_EQ(walk(t, NavnKey, true, nameOf),
              (std::vector<std::string>{"anders", "ANDERS", "Bjørn", "Zorro", "Ærlig", "Øyvind", "Åse"}));
    EXPECT_EQ(walk(t, NavnKey, false, nameOf),
              (std::vector<std::string>{"Åse", "Øyvind", "Ærlig", "Zorro", "Bjørn", "ANDERS", "anders"}));

    Table& d = threadTable(testing::documentDef());
    ASSERT_EQ(d.create(), 0);
    ASSERT_EQ(d.open(), 0);
    struct {
        const char* category;
        int date, counter;
    } docs[] = {{"B", 100, 1}, {"A", 100, 2}, {"A", 200, 3}, {"A", 100, 4}, {"B", 300, 5}, {"A", 200, 6}};
    for (auto& x : docs) {
        d.clearRecord();
        rec<Document>(d).category = x.category;
        rec<Document>(d).date = x.date;
        rec<Document>(d).counter = x.counter;
        ASSERT_EQ(d.add(), 0);
    }
    auto show = [](Table& t) {
        auto& r = rec<Document>(t);
        return r.category.clip() + std::to_string(r.date) + "/" + std::to_string(r.counter);
    };
    // Category ascending, then newest date first, then highest counter first.
    std::vector<std::string> forward = {"A200/6", "A200/3", "A100/4", "A100/2", "B300/5", "B100/1"};
    EXPECT_EQ(walk(d, 1, true, show), forward);
    EXPECT_EQ(walk(d, 1, false, show), std::vector<std::string>(forward.rbegin(), forward.rend()));

    // Starting from a value: the first record at or after it, or the last at or before it.
    rec<Document>(d).category = "A";
    rec<Document>(d).date = 150;
    rec<Document>(d).counter = 0;
    ASSERT_EQ(d.setFrom(1), 0);
    ASSERT_EQ(d.next(), 0);
    EXPECT_EQ(show(d), "A100/4");
    rec<Document>(d).date = 150;
    rec<Document>(d).counter = 0;
    ASSERT_EQ(d.setFrom(1), 0);
    ASSERT_EQ(d.previous(), 0);
    EXPECT_EQ(show(d), "A200/3");
    ASSERT_EQ(d.next(), 0);  // turning round gives the neighbour, not the same record
    EXPECT_EQ(show(d), "A100/4");
}

// Keys of one number, kept by SQLite as integers: the extremes and negatives in order both ways,
// a descending DECIMAL key, gets, seeks from between two values, and a range whose upper bound
// is shorter than a key (the largest Long).
TEST_F(TableTest, NumberKeysOrderNegativesAndBothDirections) {
    struct Amounts {
        Long number;
        Decimal<9, 2> amount;
    };
    static TableDef def = TableBuilder("BELOP", "BEL")
                              .field("NUMMER", FieldType::Long)
                              .decimal("BELOP", 9, 2)
                              .key("NR_KEY", {"NUMMER"}, key::Primary)
                              .key("BELOP_KEY", {"-BELOP"}, key::Dup)
                              .build();
    registerTable(def);
    Table& t = threadTable(def);
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    const struct {
        int number;
        const char* amount;
    } rows[] = {{0, "0"}, {2147483647, "-0.01"}, {-1, "99.99"}, {-2147483647 - 1, "-100.50"}, {1, "0.01"}, {-5, "0"}};
    for (const auto& r : rows) {
        t.clearRecord();
        rec<Amounts>(t).number = r.number;
        rec<Amounts>(t).amount = Dec::parse(r.amount).value();
        ASSERT_EQ(t.add(), 0) << r.number;
    }
    auto number = [](Table& t) { return std::to_string(rec<Amounts>(t).number); };
    auto amount = [](Table& t) { return rec<Amounts>(t).amount.value().toFixed(2); };
    const std::vector<std::string> ascending = {"-2147483648", "-5", "-1", "0", "1", "2147483647"};
    EXPECT_EQ(walk(t, 0, true, number), ascending);
    EXPECT_EQ(walk(t, 0, false, number), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    EXPECT_EQ(walk(t, 1, true, amount), (std::vector<std::string>{"99.99", "0.01", "0.00", "0.00", "-0.01", "-100.50"}));
    for (const auto& r : rows) {
        rec<Amounts>(t).number = r.number;
        EXPECT_EQ(t.get(0), 0) << r.number;
        EXPECT_EQ(amount(t), Dec::parse(r.amount).value().toFixed(2)) << r.number;
    }
    rec<Amounts>(t).number = -3;  // between -5 and -1
    ASSERT_EQ(t.setFrom(0), 0);
    ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(number(t), "-1");
    rec<Amounts>(t).number = -3;
    ASSERT_EQ(t.setFrom(0), 0);
    ASSERT_EQ(t.previous(), 0);
    EXPECT_EQ(number(t), "-5");

    View v(t);
    v.order(0);
    rec<Amounts>(t).number = 2147483647;
    v.range(1);
    ASSERT_EQ(v.set(), 0);
    std::vector<std::string> inRange;
    while (v.next() == 0) inRange.push_back(number(t));
    EXPECT_EQ(inRange, (std::vector<std::string>{"2147483647"}));
}

TEST_F(TableTest, WalkMeetsAChangedRecordOnceAndSurvivesDeletes) {
    Table& t = openCustomers();
    for (int i = 1; i <= 50; ++i) ASSERT_EQ(addCustomer(t, i, "X"), 0);
    // Renumber every record upwards while walking: none may come round again.
    ASSERT_EQ(t.set(NrKey), 0);
    int seen = 0;
    while (t.next() == 0) {
        ++seen;
        rec<Customer>(t).number = rec<Customer>(t).number + 1000;
        ASSERT_EQ(t.put(), 0);
    }
    EXPECT_EQ(seen, 50);
    EXPECT_EQ(walk(t, NrKey, true, numberOf).front(), "1001");

    // Deleting every other record while walking.
    ASSERT_EQ(t.set(NrKey), 0);
    int deleted = 0;
    while (t.next() == 0) {
        if (rec<Customer>(t).number % 2 == 0) {
            ASSERT_EQ(t.erase(), 0);
            ++deleted;
        }
    }
    EXPECT_EQ(deleted, 25);
    EXPECT_EQ(t.records(), 25);
    EXPECT_EQ(t.erase(), err::RecordNotAvailable);  // nothing current after the walk's end ... or deleted
}

// ---- what a walk costs ----

TEST_F(TableTest, WhatAWalkAsksForComesInOneStatementWithTheEnd) {
    Table& t = openCustomers();
    for (int i = 1; i <= 30; ++i) ASSERT_EQ(addCustomer(t, i, i % 2 ? "Ulike" : "Like"), 0);
    auto numbers = [&](bool forward, int count) {
        std::vector<int> out;
        for (int i = 0; i < count && (forward ? t.next() : t.previous()) == 0; ++i) out.push_back(rec<Customer>(t).number);
        return out;
    };
    std::string twenty;
    EXPECT_EQ(statementsOf([&] {
                  ASSERT_EQ(t.set(NrKey), 0);
                  t.readAhead(20);
                  EXPECT_EQ(numbers(true, 20).back(), 20);
                  twenty = t.position(NrKey);
              }),
              1u);
    // Standing on a record: the ten after it, then the end that the same read found.
    EXPECT_EQ(statementsOf([&] {
                  ASSERT_EQ(t.standAt(twenty), 0);
                  t.readAhead(11);
                  EXPECT_EQ(numbers(true, 11), std::vector<int>({21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
                  EXPECT_EQ(errorCode(), err::RecordNotAvailable);
              }),
              1u);
    // Backwards from it; a key with duplicates goes on by key value and row.
    EXPECT_EQ(statementsOf([&] {
                  ASSERT_EQ(t.standAt(twenty), 0);
                  t.readAhead(3);
                  EXPECT_EQ(numbers(false, 3), std::vector<int>({19, 18, 17}));
              }),
              1u);
    rec<Customer>(t).number = 20;
    ASSERT_EQ(t.get(NrKey), 0);
    const std::string like20 = t.position(NavnKey);
    EXPECT_EQ(statementsOf([&] {
                  ASSERT_EQ(t.standAt(like20), 0);
                  t.readAhead(5);
                  EXPECT_EQ(numbers(true, 5), std::vector<int>({22, 24, 26, 28, 30}));
              }),
              1u);
    // A record deleted since: standing where it was.
    ASSERT_EQ(t.erase(), 0);
    ASSERT_EQ(t.standAt(like20), 0);
    EXPECT_EQ(numbers(false, 2), std::vector<int>({18, 16}));
}

// On a server a round trip costs more than rows: a walk of a small table, in any order and either
// way, is one read with its end (the SQLite engine's first read brings one row).
TEST_F(TableTest, AWalkOfASmallTableIsOneReadOnAServer) {
    if (!onPostgres()) GTEST_SKIP() << "the server's first read";
    Table& t = openCustomers();
    constexpr int kRecords = 300;
    for (int i = 1; i <= kRecords; ++i) ASSERT_EQ(addCustomer(t, i, i % 3 ? "Ulike" : "Like", "1", 80000 + i % 7), 0);
    for (int key : {kRecordOrder, NrKey, NavnKey, DatoKey})
        for (bool forward : {true, false}) {
            SCOPED_TRACE(std::to_string(key) + (forward ? " forward" : " backward"));
            int n = 0;
            EXPECT_EQ(statementsOf([&] {
                          ASSERT_EQ(t.set(key), 0);
                          while ((forward ? t.next() : t.previous()) == 0) ++n;
                          EXPECT_EQ(errorCode(), err::RecordNotAvailable);
                      }),
                      1u);
            EXPECT_EQ(n, kRecords);
        }
}

// A key whose values repeat, read page by page as a list does (each page a seek from the row the
// last one ended on): every record once, in the key's order both ways, each page one statement,
// with groups of equal values (ignoring case, Norwegian letters) across many page edges; the seek
// searches the rest of the value by row and does not read the value's records again.
TEST_F(TableTest, PagesOverRepeatedKeyValuesMeetEachRecordOnceInOrder) {
    Table& t = openCustomers();
    // Their order in the name key: Bjørn, then ola ignoring case, then Ærlig, then Åse.
    const char* names[] = {"ola", "Åse", "Ola", "Bjørn", "OLA", "Ærlig", "ola", "ola"};
    const int group[] = {1, 3, 1, 0, 1, 2, 1, 1};
    constexpr int kRecords = 160;
    std::vector<std::pair<int, int>> byKey;
    for (int i = 1; i <= kRecords; ++i) {
        const int n = (i * 5) % 8;
        ASSERT_EQ(addCustomer(t, i, names[n], i % 3 ? "5" : "1", 80000 + i % 4), 0);
        byKey.push_back({group[n], i});
    }
    std::sort(byKey.begin(), byKey.end());
    std::vector<int> forward;
    for (auto [g, i] : byKey) forward.push_back(i);
    std::vector<int> fiveOrMore;  // the records a filter of at least 5.00 leaves
    for (int i : forward)
        if (i % 3) fiveOrMore.push_back(i);

    auto pages = [&](int page, bool ahead) {
        std::vector<int> out;
        std::string edge;
        for (;;) {
            size_t before = out.size();
            EXPECT_EQ(statementsOf([&] {
                          if (edge.empty()) EXPECT_EQ(t.set(NavnKey), 0);
                          else EXPECT_EQ(t.standAt(edge), 0);
                          t.readAhead(page);
                          for (int i = 0; i < page && (ahead ? t.next() : t.previous()) == 0; ++i) out.push_back(rec<Customer>(t).number);
                      }),
                      1u);
            if (out.size() == before) break;
            edge = t.position(NavnKey);
            if (out.size() > static_cast<size_t>(kRecords)) break;  // a walk that comes round again
        }
        return out;
    };
    struct Case {
        const char* filter;
        std::vector<SqlValue> params;
        const std::vector<int>& expected;
    } cases[] = {
        {"", {}, forward},
        {"\"BELOP\" >= ?", {int64_t{500}}, fiveOrMore},
        // A question mark inside a text is no parameter.
        {"\"NAVN\" <> 'hvem?' AND \"BELOP\" >= ? AND \"NAVN\" <> ?", {int64_t{500}, std::string("x")}, fiveOrMore},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(t.setFilter(c.filter, c.params), 0);
        for (int page : {1, 4, 7, 20, 64}) {
            SCOPED_TRACE(std::string(c.filter) + " page " + std::to_string(page));
            EXPECT_EQ(pages(page, true), c.expected);
            EXPECT_EQ(pages(page, false), std::vector<int>(c.expected.rbegin(), c.expected.rend()));
        }
        if (onPostgres()) continue;  // its planner goes by the table's statistics
        const std::string plan = t.queryPlan(NavnKey);
        EXPECT_NE(plan.find("=? AND rowid>?"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
    }
    // Record by record, standing on a record in the middle of a value.
    ASSERT_EQ(t.setFilter(""), 0);
    EXPECT_EQ(walk(t, NavnKey, true, numberOf).size(), static_cast<size_t>(kRecords));
    rec<Customer>(t).number = forward[40];
    ASSERT_EQ(t.get(NrKey), 0);
    ASSERT_EQ(t.standAt(t.position(NavnKey)), 0);
    for (int i = 41; i < 45; ++i) {
        ASSERT_EQ(t.next(), 0);
        EXPECT_EQ(rec<Customer>(t).number, forward[i]);
    }
}

// Another thread, with its own connection, gives a customer another amount. Given `told` (a
// connection with no read under way), this returns once that connection has been told of the
// commit: at once on SQLite, while a server's notification takes a moment, longer on a loaded machine.
void changeAmountElsewhere(int number, const char* amount, Database* told = nullptr) {
    const uint64_t before = told ? told->dataVersion("KUNDE") : 0;
    std::thread([number, amount] {
        Table& other = openCustomers();
        rec<Customer>(other).number = number;
        ASSERT_EQ(other.get(NrKey), 0);
        rec<Customer>(other).amount = Dec::parse(amount).value();
        ASSERT_EQ(other.put(), 0);
    }).join();
    if (!told) return;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (told->dataVersion("KUNDE") == before && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(told->dataVersion("KUNDE"), before) << "the commit was never told";
}

TEST_F(TableTest, RowsReadAheadAreLookedAtAgainAndAnotherConnectionsCommitIsSeen) {
    Table& t = openCustomers();
    const char* names[] = {"Åse", "bjørn", "Ola", "Anne", "Per", "ola", "Æsa", "Dag", "Eva", "Bjørn"};
    for (int i = 1; i <= 10; ++i) ASSERT_EQ(addCustomer(t, i, names[i - 1], "1", 80000 + i % 4), 0);
    const auto aWhile = std::chrono::milliseconds(80);
    // The look costs SQLite a statement; PostgreSQL tells of commits by notifications, read without one.
    const unsigned look = onPostgres() ? 0 : 1;
    for (int key : {NrKey, NavnKey, DatoKey}) {
        SCOPED_TRACE(key);
        const std::vector<std::string> order = walk(t, key, true, numberOf);
        ASSERT_EQ(t.set(key), 0);
        ASSERT_EQ(t.next(), 0);  // read alone
        ASSERT_EQ(t.next(), 0);  // with the next three read ahead
        std::this_thread::sleep_for(aWhile);
        // Nothing changed: one look, and the rows read ahead serve.
        EXPECT_EQ(statementsOf([&] { ASSERT_EQ(t.next(), 0); }), look);
        EXPECT_EQ(numberOf(t), order[2]);
        changeAmountElsewhere(std::stoi(order[3]), "2", Database::forFolder(folder.path(), false));
        std::this_thread::sleep_for(aWhile);
        // Another connection committed since they were read: the look, and the rows again from
        // the record the walk stands on.
        EXPECT_EQ(statementsOf([&] { ASSERT_EQ(t.next(), 0); }), look + 1);
        EXPECT_EQ(numberOf(t), order[3]);
        EXPECT_EQ(rec<Customer>(t).amount, Dec(2));
        ASSERT_EQ(t.next(), 0);
        EXPECT_EQ(numberOf(t), order[4]);
    }
}

// A walk longer than a server's first read and two of its batches: on a server the read of each
// batch after the second is sent before the one before it is decoded. What another connection
// commits and what this connection writes ahead of the walk is met all the same, a read between
// leaves the walk where it stood, and each batch is one read.
TEST_F(TableTest, ALongWalkMeetsWhatIsCommittedAndWrittenAheadOfIt) {
    Table& t = openCustomers();
    constexpr int kFirst = 1024, kBatch = 4096, kRecords = kFirst + 3 * kBatch + 50;
    ASSERT_EQ(beginTransaction({&t}), 0);
    for (int i = 1; i <= kRecords; ++i) ASSERT_EQ(addCustomer(t, i, "K", "1"), 0);
    ASSERT_EQ(commitTransaction(), 0);
    Table other(testing::customerDef());
    ASSERT_EQ(other.open(), 0);
    // In every order walked here (one name for all) the records come by number.
    auto walkTo = [&](int number) {
        while (rec<Customer>(t).number < number) {
            const int was = rec<Customer>(t).number;
            ASSERT_EQ(t.next(), 0);
            ASSERT_EQ(rec<Customer>(t).number, was + 1);
        }
    };
    const int committed = kFirst + kBatch + 10, written = kFirst + 2 * kBatch + 10, last = kRecords;
    const char* amounts[][2] = {{"2", "3"}, {"4", "5"}, {"6", "7"}};
    int round = 0;
    for (int key : {kRecordOrder, NrKey, NavnKey}) {
        SCOPED_TRACE(key);
        const char* const* amount = amounts[round++];
        ASSERT_EQ(t.set(key), 0);
        ASSERT_EQ(t.next(), 0);
        ASSERT_EQ(rec<Customer>(t).number, 1);
        walkTo(kFirst + 100);  // the second batch read; on a server the third sent ahead
        changeAmountElsewhere(committed, amount[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        walkTo(committed);
        EXPECT_EQ(rec<Customer>(t).amount, Dec::parse(amount[0]).value());
        rec<Customer>(other).number = written;
        ASSERT_EQ(other.get(NrKey), 0);
        rec<Customer>(other).amount = Dec::parse(amount[1]).value();
        ASSERT_EQ(other.put(), 0);
        walkTo(written);
        EXPECT_EQ(rec<Customer>(t).amount, Dec::parse(amount[1]).value());
        rec<Customer>(other).number = 5;
        ASSERT_EQ(other.get(NrKey), 0);
        EXPECT_EQ(rec<Customer>(other).number, 5);
        walkTo(last);
        EXPECT_NE(t.next(), 0);
        EXPECT_EQ(errorCode(), err::RecordNotAvailable);
    }
    if (!onPostgres()) return;
    // Unchanged, the walk is its first read and one read a batch, those sent ahead too.
    int n = 0;
    EXPECT_EQ(statementsOf([&] {
                  ASSERT_EQ(t.set(NrKey), 0);
                  while (t.next() == 0) ++n;
              }),
              5u);
    EXPECT_EQ(n, kRecords);
}

TEST_F(TableTest, AWalkThatWritesEachRecordItMeetsReadsEachRowOnce) {
    Table& t = openCustomers();
    constexpr int kRecords = 100;
    for (int i = 1; i <= kRecords; ++i) ASSERT_EQ(addCustomer(t, i, "K"), 0);
    // One statement per write, and a few reads for the whole walk (not one per write).
    uint64_t n = statementsOf([&] {
        ASSERT_EQ(t.set(NavnKey), 0);
        while (t.next() == 0) {
            rec<Customer>(t).amount = Dec(rec<Customer>(t).number);
            ASSERT_EQ(t.put(), 0);
        }
    });
    EXPECT_LT(n, kRecords + 10u);
    auto written = [](Table& x) { return std::string(rec<Customer>(x).amount == Dec(rec<Customer>(x).number) ? "ok" : "not"); };
    EXPECT_EQ(walk(t, NavnKey, true, written), std::vector<std::string>(kRecords, "ok"));
    n = statementsOf([&] {
        ASSERT_EQ(t.set(NrKey), 0);
        while (t.next() == 0) ASSERT_EQ(t.erase(), 0);
    });
    EXPECT_LT(n, kRecords + 10u);
    EXPECT_EQ(t.records(), 0);
}

TEST_F(TableTest, PositionsResetAndReget) {
    Table& t = openCustomers();
    for (int i = 1; i <= 10; ++i) ASSERT_EQ(addCustomer(t, i * 10, "N"), 0);
    ASSERT_EQ(t.set(NrKey), 0);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(rec<Customer>(t).number, 40);
    std::string pos = t.position(NrKey);
    EXPECT_LE(pos.size(), kMaxPositionSize);
    ASSERT_EQ(t.next(), 0);
    ASSERT_EQ(t.reset(pos), 0);
    ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(rec<Customer>(t).number, 40);
    ASSERT_EQ(t.reset(pos), 0);
    ASSERT_EQ(t.previous(), 0);
    EXPECT_EQ(rec<Customer>(t).number, 40);

    rec<Customer>(t).number = 0;
    ASSERT_EQ(t.reget(pos), 0);
    EXPECT_EQ(rec<Customer>(t).number, 40);
    ASSERT_EQ(t.erase(), 0);
    ASSERT_EQ(t.reset(pos), 0);  // the record is gone: the walk starts where it was
    ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(rec<Customer>(t).number, 50);
    EXPECT_EQ(t.reget(pos), err::RecordNotFound);
    EXPECT_EQ(t.reset("garbage"), err::InvalidFilespec);

    // The newest record deleted and another added: the old position does not reach the new one.
    rec<Customer>(t).number = 100;
    ASSERT_EQ(t.get(NrKey), 0);
    const std::string newest = t.position(NrKey);
    ASSERT_EQ(t.erase(), 0);
    ASSERT_EQ(addCustomer(t, 110, "Ny"), 0);
    EXPECT_EQ(t.reget(newest), err::RecordNotFound);
}

// putChanged writes the fields that differ from the image as read and the keys made of them: the
// record reads back as the buffer was, every key finds it by its new values and none by its old
// ones, and the memo is written as the buffer holds it, as put writes it.
TEST_F(TableTest, PutChangedWritesWhatChangedAndTheKeysOfIt) {
    struct Case {
        const char* what;
        int number;
        const char* name;
        const char* amount;
        int date;
        std::vector<int> byDate;  // the numbers in the date key's order (newest first)
    };
    const Case cases[] = {
        {"nothing", 5, "Berg", "10", 100, {5, 1}},
        {"a field of no key", 5, "Berg", "12.50", 100, {5, 1}},
        {"a field of one key", 5, "Dahl", "10", 100, {5, 1}},
        {"a field of two keys", 6, "Berg", "10", 100, {6, 1}},
        {"fields of every key", 7, "Aas", "-1", 90, {1, 7}},
    };
    Table& t = openCustomers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(t.empty(), 0);
        ASSERT_EQ(addCustomer(t, 1, "Mo", "0", 95), 0);
        ASSERT_EQ(addCustomer(t, 5, "Berg", "10", 100), 0);
        t.memo(0) = "lagret";
        ASSERT_EQ(t.put(), 0);
        t.clearRecord();
        rec<Customer>(t).number = 5;
        ASSERT_EQ(t.get(NrKey), 0);
        const Customer before = rec<Customer>(t);
        Customer& r = rec<Customer>(t);
        r.number = c.number;
        r.name = c.name;
        r.amount = Dec::parse(c.amount).value();
        r.date = c.date;
        t.memo(0) = "endret";
        ASSERT_EQ(t.putChanged(reinterpret_cast<const unsigned char*>(&before)), 0);
        const int64_t version = t.rowVersion();

        t.clearRecord();
        rec<Customer>(t).number = c.number;
        ASSERT_EQ(t.get(NrKey), 0);
        EXPECT_EQ(rec<Customer>(t).name, c.name);
        EXPECT_EQ(rec<Customer>(t).amount, Dec::parse(c.amount).value());
        EXPECT_EQ(rec<Customer>(t).date, c.date);
        EXPECT_EQ(t.memo(0), "endret");
        EXPECT_EQ(t.rowVersion(), version);
        t.clearRecord();
        rec<Customer>(t).name = c.name;
        ASSERT_EQ(t.get(NavnKey), 0);
        EXPECT_EQ(rec<Customer>(t).number, c.number);
        if (c.number != 5) {
            rec<Customer>(t).number = 5;
            EXPECT_EQ(t.get(NrKey), err::RecordNotFound);
        }
        if (std::string(c.name) != "Berg") {
            rec<Customer>(t).name = "Berg";
            EXPECT_EQ(t.get(NavnKey), err::RecordNotFound);
        }
        EXPECT_EQ(walk(t, DatoKey, true, [](Table& x) { return std::to_string(rec<Customer>(x).number); }),
                  [&] {
                      std::vector<std::string> v;
                      for (int n : c.byDate) v.push_back(std::to_string(n));
                      return v;
                  }());
        EXPECT_EQ(t.records(), 2);
    }
}

// Another thread, with its own connection, renames customer 1.
void renameCustomer1Elsewhere(const char* name) {
    std::thread([name] {
        Table& other = openCustomers();
        rec<Customer>(other).number = 1;
        ASSERT_EQ(other.get(NrKey), 0);
        rec<Customer>(other).name = name;
        ASSERT_EQ(other.put(), 0);
    }).join();
}

// A table opened for one look-up and closed again leaves its statements with the connection: the
// next table of the definition reads through them what is stored then, also after a walk was left
// half done, another connection wrote, and the table was removed and made again.
TEST_F(TableTest, ATableOpenedAgainReadsWhatIsStoredNowThroughTheKeptStatements) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Først"), 0);
    ASSERT_EQ(addCustomer(t, 2, "Andre"), 0);
    auto nameOfNumber = [](int number) {
        Table lookUp(testing::customerDef());
        EXPECT_EQ(lookUp.open(), 0);
        lookUp.clearRecord();
        rec<Customer>(lookUp).number = number;
        const std::string name = lookUp.get(NrKey) == 0 ? nameOf(lookUp) : "-";
        EXPECT_EQ(lookUp.close(), 0);
        return name;
    };
    EXPECT_EQ(nameOfNumber(1), "Først");
    {
        Table walked(testing::customerDef());
        ASSERT_EQ(walked.open(), 0);
        ASSERT_EQ(walked.set(NrKey), 0);
        ASSERT_EQ(walked.next(), 0);
        ASSERT_EQ(walked.close(), 0);  // in the middle of its walk
    }
    renameCustomer1Elsewhere("Annen");
    EXPECT_EQ(nameOfNumber(1), "Annen");
    EXPECT_EQ(nameOfNumber(2), "Andre");

    ASSERT_EQ(t.close(), 0);
    ASSERT_EQ(t.removeFile(), 0);
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    ASSERT_EQ(addCustomer(t, 1, "Ny"), 0);
    EXPECT_EQ(nameOfNumber(1), "Ny");
    EXPECT_EQ(nameOfNumber(2), "-");
}

// getKept answers a value it found before from what it kept, and reads again once that may no
// longer stand: after a write of this connection, after another's commit (looked at again after
// 50 ms), and while a hold is armed. A value not found is kept as not found.
TEST_F(TableTest, GetKeptReadsAgainOnceWhatItKeptMayNotStand) {
    struct Case {
        const char* what;
        std::function<void(Table&)> between;
        bool readsAgain;
        const char* name;
    };
    const Case cases[] = {
        {"nothing", [](Table&) {}, false, "Først"},
        {"another record read", [](Table& t) { rec<Customer>(t).number = 2; ASSERT_EQ(t.getKept(NrKey), 0); }, false, "Først"},
        {"this table's put",
         [](Table& t) {
             rec<Customer>(t).number = 1;
             ASSERT_EQ(t.get(NrKey), 0);
             rec<Customer>(t).name = "Min";
             ASSERT_EQ(t.put(), 0);
         },
         true, "Min"},
        {"another connection's commit",
         [](Table&) {
             renameCustomer1Elsewhere("Annen");
             std::this_thread::sleep_for(std::chrono::milliseconds(60));
         },
         true, "Annen"},
        {"a hold armed", [](Table& t) { t.hold(); }, true, "Først"},
    };
    Table& t = openCustomers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(t.empty(), 0);
        ASSERT_EQ(addCustomer(t, 1, "Først"), 0);
        ASSERT_EQ(addCustomer(t, 2, "Andre"), 0);
        t.clearRecord();
        rec<Customer>(t).number = 3;
        EXPECT_EQ(t.getKept(NrKey), err::RecordNotFound);
        rec<Customer>(t).number = 1;
        ASSERT_EQ(t.getKept(NrKey), 0);
        c.between(t);
        t.clearRecord();
        rec<Customer>(t).number = 1;
        const uint64_t statements = statementsOf([&] { ASSERT_EQ(t.getKept(NrKey), 0); });
        if (c.readsAgain) EXPECT_GE(statements, 1u);
        else EXPECT_EQ(statements, 0u);
        EXPECT_EQ(rec<Customer>(t).name, c.name);
        EXPECT_EQ(rec<Customer>(t).number, 1);
        t.release();
    }
    t.clearRecord();
    rec<Customer>(t).number = 3;
    EXPECT_EQ(statementsOf([&] { EXPECT_EQ(t.getKept(NrKey), err::RecordNotFound); }), 0u);
    EXPECT_EQ(rv::errorCode(), err::RecordNotFound);
}

// A value asked again is answered from what getKept kept as get answers it: the record and its
// memo, or not found with the key value left in the buffer and the thread's error state set;
// another key of the table (text without regard to case, as its key has it) keeps its own.
TEST_F(TableTest, GetKeptAnswersAValueAskedAgainAsGet) {
    Table& t = openCustomers();
    for (int i = 1; i <= 3; ++i) {
        t.clearRecord();
        rec<Customer>(t).number = i;
        rec<Customer>(t).name = ("Kunde " + std::to_string(i)).c_str();
        t.memo(0) = "Notat " + std::to_string(i);
        ASSERT_EQ(t.add(), 0);
    }
    struct Case {
        int number;
        int rc;
        const char* name;  // what the buffer holds after the look-up
    };
    const Case cases[] = {{2, 0, "Kunde 2"}, {9, err::RecordNotFound, ""}, {2, 0, "Kunde 2"},
                          {1, 0, "Kunde 1"}, {9, err::RecordNotFound, ""}, {1, 0, "Kunde 1"}};
    const uint64_t statements = statementsOf([&] {
        for (const Case& c : cases) {
            t.clearRecord();
            rec<Customer>(t).number = c.number;
            EXPECT_EQ(t.getKept(NrKey), c.rc) << c.number;
            EXPECT_EQ(rv::errorCode(), c.rc) << c.number;
            EXPECT_EQ(rec<Customer>(t).number, c.number);
            EXPECT_EQ(nameOf(t), c.name) << c.number;
            EXPECT_EQ(t.memo(0), c.rc == 0 ? "Notat " + std::to_string(c.number) : "") << c.number;
        }
    });
    EXPECT_EQ(statements, 3u);
    t.clearRecord();
    rec<Customer>(t).name = "KUNDE 3";
    ASSERT_EQ(t.getKept(NavnKey), 0);
    EXPECT_EQ(rec<Customer>(t).number, 3);
}

TEST_F(TableTest, StaleWriteFromAnotherThreadIsRecordChanged) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Først"), 0);
    rec<Customer>(t).number = 1;
    ASSERT_EQ(t.get(NrKey), 0);

    renameCustomer1Elsewhere("Annen");

    rec<Customer>(t).name = "Min";
    EXPECT_EQ(t.put(), err::RecordChanged);
    EXPECT_EQ(t.erase(), err::RecordChanged);
    ASSERT_EQ(t.reread(), 0);
    EXPECT_EQ(rec<Customer>(t).name, "Annen");
    rec<Customer>(t).name = "Min";
    EXPECT_EQ(t.put(), 0);
}

TEST_F(TableTest, TheStoredRecordIsReadWithoutTouchingTheBufferOrTheChangeCheck) {
    Table& t = openCustomers();
    std::string stored;
    EXPECT_EQ(t.readStored(stored), err::RecordNotAvailable);  // no current record
    ASSERT_EQ(addCustomer(t, 1, "Først"), 0);
    ASSERT_EQ(addCustomer(t, 2, "Andre"), 0);
    rec<Customer>(t).number = 1;
    ASSERT_EQ(t.get(NrKey), 0);
    const int64_t version = t.rowVersion();
    rec<Customer>(t).number = 7;
    rec<Customer>(t).name = "Min";
    ASSERT_EQ(t.readStored(stored), 0);
    ASSERT_EQ(stored.size(), testing::customerDef().recordSize);
    EXPECT_EQ(reinterpret_cast<const Customer*>(stored.data())->number, 1);
    EXPECT_EQ(rec<Customer>(t).name, "Min");
    EXPECT_EQ(rec<Customer>(t).number, 7);
    EXPECT_EQ(t.rowVersion(), version);

    renameCustomer1Elsewhere("Annen");
    ASSERT_EQ(t.readStored(stored), 0);
    EXPECT_EQ(reinterpret_cast<const Customer*>(stored.data())->name, "Annen");
    EXPECT_EQ(t.put(), err::RecordChanged);  // the read did not take the other thread's version
    ASSERT_EQ(t.reread(), 0);
    EXPECT_EQ(t.rowVersion(), version + 1);
}

TEST_F(TableTest, StaleWriteFromAnotherProcessIsRecordChanged) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Først"), 0);
    rec<Customer>(t).number = 1;
    ASSERT_EQ(t.get(NrKey), 0);
    Child child([](Child& self) {
        Table& other = openCustomers();
        rec<Customer>(other).number = 1;
        if (other.get(NrKey) == 0) {
            rec<Customer>(other).name = "Prosess";
            other.put();
        }
        self.signalParent();
    });
    child.waitForChild();
    EXPECT_EQ(child.wait(), 0);
    rec<Customer>(t).name = "Min";
    EXPECT_EQ(t.put(), err::RecordChanged);
    ASSERT_EQ(t.set(NrKey), 0);  // a walk sees the other process's write
    ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(rec<Customer>(t).name, "Prosess");
}

TEST_F(TableTest, HoldsExcludeOtherProcessesUntilReleasedOrDead) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Holdt"), 0);
    ASSERT_EQ(addCustomer(t, 2, "Fri"), 0);
    Child holder([](Child& self) {
        Table& other = openCustomers();
        rec<Customer>(other).number = 1;
        other.hold();
        self.signalParent(other.get(NrKey) == 0 ? 'h' : 'x');
        if (self.waitForParent() == 'r') other.release();
        self.signalParent();
        self.waitForParent();
    });
    ASSERT_EQ(holder.waitForChild(), 'h');

    rec<Customer>(t).number = 1;
    rec<Customer>(t).name = "uendret";
    t.hold();
    EXPECT_EQ(t.get(NrKey), err::RecordHeld);
    EXPECT_EQ(rec<Customer>(t).name, "uendret");  // nothing read
    rec<Customer>(t).number = 2;
    t.hold();
    EXPECT_EQ(t.get(NrKey), 0);  // another record is free
    t.release();

    holder.signalChild('r');
    holder.waitForChild();
    rec<Customer>(t).number = 1;
    t.hold();
    EXPECT_EQ(t.get(NrKey), 0);
    t.release();

    // A holder that dies lets go.
    Child dying([](Child& self) {
        Table& other = openCustomers();
        rec<Customer>(other).number = 1;
        other.hold();
        self.signalParent(other.get(NrKey) == 0 ? 'h' : 'x');
        self.waitForParent();
    });
    ASSERT_EQ(dying.waitForChild(), 'h');
    t.hold();
    EXPECT_EQ(t.get(NrKey), err::RecordHeld);
    dying.killHard();
    t.hold(2);
    EXPECT_EQ(t.get(NrKey), 0);
}

// Another station that holds customer 1 until the parent says 'r' (release) or 'c' (change the
// name to "Endret" a moment later, then release).
void holdCustomerOne(Child& self) {
    Table& other = openCustomers();
    rec<Customer>(other).number = 1;
    other.hold();
    self.signalParent(other.get(NrKey) == 0 ? 'h' : 'x');
    if (self.waitForParent() == 'c') {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the parent is waiting by then
        rec<Customer>(other).name = "Endret";
        if (other.put() != 0) self.signalParent('x');
    }
    other.release();
    self.signalParent('r');
    self.waitForParent();
}

TEST_F(TableTest, AHeldRecordIsWrittenByNoOtherStation) {
    for (Child::Station station : {Child::Station::Process, Child::Station::Thread}) {
        SCOPED_TRACE(station == Child::Station::Process ? "another process" : "another thread");
        Table& t = openCustomers();
        ASSERT_EQ(t.empty(), 0);
        ASSERT_EQ(addCustomer(t, 1, "Holdt"), 0);
        ASSERT_EQ(addCustomer(t, 2, "Fri"), 0);
        Child holder(holdCustomerOne, station);
        ASSERT_EQ(holder.waitForChild(), 'h');

        rec<Customer>(t).number = 1;
        ASSERT_EQ(t.get(NrKey), 0);  // reading is free
        rec<Customer>(t).name = "Min";
        EXPECT_EQ(t.put(), err::RecordHeld);
        EXPECT_EQ(t.erase(), err::RecordHeld);
        rec<Customer>(t).number = 2;
        ASSERT_EQ(t.get(NrKey), 0);
        rec<Customer>(t).name = "Også min";
        EXPECT_EQ(t.put(), 0);  // another record is free

        holder.signalChild('r');
        ASSERT_EQ(holder.waitForChild(), 'r');
        rec<Customer>(t).number = 1;
        ASSERT_EQ(t.get(NrKey), 0);
        rec<Customer>(t).name = "Min";
        EXPECT_EQ(t.put(), 0);
        EXPECT_EQ(t.erase(), 0);
    }
}

// Stations putting the same three records at once, without holds, as a program does: the record
// read, its counter raised, read again and tried again when the put answers that it changed
// meanwhile (89). Another station's write of the record is waited for, not taken for a hold: no
// put is refused (43) and none is lost.
TEST_F(TableTest, PlainPutsOfManyStationsOnTheSameRecordsAllGoThrough) {
    constexpr int kStations = 8, kPuts = 1000;
    {
        Table& t = openCustomers();
        for (int number : {1, 2, 3}) ASSERT_EQ(addCustomer(t, number, "Teller"), 0);
    }
    closeThreadStorage();
    const std::vector<int> codes = testing::inProcesses(kStations, [](const std::function<void()>& ready) {
        Table& t = openCustomers();
        ready();
        for (int i = 0; i < kPuts; ++i) {
            rec<Customer>(t).number = 1 + i % 3;
            int rc;
            while ((rc = t.get(NrKey)) == 0) {
                ++rec<Customer>(t).date;
                if ((rc = t.put()) != err::RecordChanged) break;
            }
            if (rc != 0) return rc == err::RecordHeld ? 1 : 2;
        }
        return 0;
    });
    EXPECT_EQ(codes, std::vector<int>(kStations, 0)) << "1: a put was refused as held (43); 2: another failure";
    Table& t = openCustomers();
    int64_t counted = 0;
    ASSERT_EQ(t.set(NrKey), 0);
    while (t.next() == 0) counted += rec<Customer>(t).date;
    EXPECT_EQ(counted, kStations * kPuts);
}

// Another station holding customer 1 (an edit in progress) until the parent says so, or for two
// seconds at most: a write that waited for the hold instead of refusing it would get through.
void holdCustomerOneAWhile(Child& self) {
    Table& other = openCustomers();
    rec<Customer>(other).number = 1;
    other.hold();
    self.signalParent(other.get(NrKey) == 0 ? 'h' : 'x');
    self.waitForParent(std::chrono::seconds(2));
    other.release();
    self.signalParent('r');
    self.waitForParent();
}

// Other stations' writes are waited for; a hold is not: a write without a hold of a record another
// process holds is refused at once, in a transaction or not, and goes through once the hold is gone.
TEST_F(TableTest, AWriteOfARecordAnotherStationHoldsIsRefusedAtOnce) {
    struct Case {
        const char* what;
        bool inTransaction, erase;
    };
    for (const Case& c : {Case{"put", false, false}, Case{"erase", false, true}, Case{"put in a transaction", true, false},
                          Case{"erase in a transaction", true, true}}) {
        SCOPED_TRACE(c.what);
        Table& t = openCustomers();
        ASSERT_EQ(t.empty(), 0);
        ASSERT_EQ(addCustomer(t, 1, "Holdt"), 0);
        rec<Customer>(t).number = 1;
        ASSERT_EQ(t.get(NrKey), 0);
        Child holder(holdCustomerOneAWhile);
        ASSERT_EQ(holder.waitForChild(), 'h');
        if (c.inTransaction) {
            ASSERT_EQ(beginTransaction({&t}), 0);
        }
        rec<Customer>(t).name = "Min";
        EXPECT_EQ(c.erase ? t.erase() : t.put(), err::RecordHeld);
        if (c.inTransaction) {
            ASSERT_EQ(rollbackTransaction(), 0);
        }
        holder.signalChild();
        ASSERT_EQ(holder.waitForChild(), 'r');
        EXPECT_EQ(c.erase ? t.erase() : t.put(), 0);
    }
}

// Two tables of one thread (on PostgreSQL one connection) are two stations: one's hold keeps the
// other's write out, two writes of a record in one transaction share it. A record that a table
// wrote in a transaction and then held stays held after the commit, by the hold alone: once it is
// let go, another station holds it.
TEST_F(TableTest, TwoTablesOfAThreadWriteOneRecordTogetherButNotPastAHold) {
    Table& base = openCustomers();
    ASSERT_EQ(addCustomer(base, 1, "En"), 0);
    ASSERT_EQ(addCustomer(base, 2, "To"), 0);
    Table& alias = threadTable(testing::customerAliasDef());
    ASSERT_EQ(alias.open(), 0);
    auto read = [](Table& t, int number) {
        rec<Customer>(t).number = number;
        return t.get(NrKey);
    };
    auto heldElsewhere = [](int number) {
        return testing::HeldElsewhere(testing::customerDef(), [number](Table& t) {
                   rec<Customer>(t).number = number;
                   return t.get(NrKey);
               }).held();
    };

    ASSERT_EQ(read(base, 1), 0);
    alias.hold();
    ASSERT_EQ(read(alias, 1), 0);
    rec<Customer>(base).name = "Base";
    EXPECT_EQ(base.put(), err::RecordHeld);
    alias.release();

    ASSERT_EQ(beginTransaction({&base, &alias}), 0);
    ASSERT_EQ(read(base, 1), 0);
    rec<Customer>(base).name = "Base";
    ASSERT_EQ(base.put(), 0);
    ASSERT_EQ(read(alias, 1), 0);
    rec<Customer>(alias).name = "Alias";
    EXPECT_EQ(alias.put(), 0);
    ASSERT_EQ(read(base, 2), 0);
    rec<Customer>(base).name = "Holdt";
    ASSERT_EQ(base.put(), 0);
    base.hold();
    ASSERT_EQ(read(base, 2), 0);
    ASSERT_EQ(commitTransaction(), 0);

    EXPECT_TRUE(heldElsewhere(1));
    EXPECT_FALSE(heldElsewhere(2));
    ASSERT_EQ(read(alias, 2), 0);
    EXPECT_EQ(alias.put(), err::RecordHeld);
    base.release();
    EXPECT_TRUE(heldElsewhere(2));
}

TEST_F(TableTest, AHoldThatWaitedReadsTheRecordAsTheHolderLeftIt) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Først"), 0);
    Child holder(holdCustomerOne);
    ASSERT_EQ(holder.waitForChild(), 'h');
    holder.signalChild('c');
    rec<Customer>(t).number = 1;
    t.hold(10);
    ASSERT_EQ(t.get(NrKey), 0);
    EXPECT_EQ(rec<Customer>(t).name, "Endret");
    EXPECT_EQ(holder.waitForChild(), 'r');
    rec<Customer>(t).name = "Min";
    EXPECT_EQ(t.put(), 0);  // no 89: the record was read under the hold
    t.release();
}

TEST_F(TableTest, InsideATransactionHoldsDoNotWaitAndWrittenRecordsStayHeld) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Holdt"), 0);
    ASSERT_EQ(addCustomer(t, 2, "Fri"), 0);
    {
        Child holder(holdCustomerOne);
        ASSERT_EQ(holder.waitForChild(), 'h');
        ASSERT_EQ(beginTransaction({&t}), 0);
        rec<Customer>(t).number = 1;
        t.hold(30);
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(t.get(NrKey), err::RecordHeld);  // at once: waiting would stop every writer
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
        t.release();
        ASSERT_EQ(rollbackTransaction(), 0);
    }

    // Customers 2 and 3 written in a transaction are held by the writer until the commit, and
    // both are free after it.
    ASSERT_EQ(addCustomer(t, 3, "Fri"), 0);
    Child other([](Child& self) {
        Table& o = openCustomers();
        for (;;) {
            if (self.waitForParent() != 't') return;
            std::string seen;
            for (int number : {2, 3}) {
                rec<Customer>(o).number = number;
                o.hold();
                int rc = o.get(NrKey);
                seen += rc == err::RecordHeld ? 'x' : rc != 0 ? '?' : rec<Customer>(o).name == "Ny" ? 'n' : 'o';
                o.release();
            }
            self.signalParent(seen == "xx" ? 'x' : seen == "nn" ? 'n' : '?');
        }
    });
    ASSERT_EQ(beginTransaction({&t}), 0);
    for (int number : {2, 3}) {
        rec<Customer>(t).number = number;
        ASSERT_EQ(t.get(NrKey), 0);
        rec<Customer>(t).name = "Ny";
        ASSERT_EQ(t.put(), 0);
    }
    other.signalChild('t');
    EXPECT_EQ(other.waitForChild(), 'x');
    ASSERT_EQ(commitTransaction(), 0);
    other.signalChild('t');
    EXPECT_EQ(other.waitForChild(), 'n');
}

// A transaction's writes in a file's table claim the rows between them too (a pass in file order
// keeps one lock, however many rows it writes), but never past another's hold or over the table's
// own: a row between two written ones stays claimed until the commit, another station's hold
// between them stays its own, and so does the table's own hold after the commit.
TEST_F(TableTest, ATransactionsWritesClaimTheRowsBetweenButNoHoldOfAnothersOrItsOwn) {
    Table& t = openCustomers();
    ASSERT_EQ(t.empty(), 0);
    for (int n = 1; n <= 9; ++n) ASSERT_EQ(addCustomer(t, n, "Kunde"), 0);
    auto read = [](Table& table, int number) {
        rec<Customer>(table).number = number;
        return table.get(NrKey);
    };
    auto write = [&](int number) {
        if (int rc = read(t, number)) return rc;
        rec<Customer>(t).name = "Ny";
        return t.put();
    };
    auto heldElsewhere = [&](int number) { return testing::HeldElsewhere(testing::customerDef(), [&](Table& o) { return read(o, number); }).held(); };
    testing::HeldElsewhere third(testing::customerDef(), [&](Table& o) { return read(o, 3); });
    ASSERT_TRUE(third.held());

    ASSERT_EQ(beginTransaction({&t}), 0);
    t.hold();
    ASSERT_EQ(read(t, 8), 0);
    for (int n : {2, 4, 5, 7, 9}) EXPECT_EQ(write(n), 0) << "customer " << n;  // 3 another's, 8 its own
    Database* db = Database::forFolder("", false);
    ASSERT_NE(db, nullptr);
    // On a server each write claims its own row (the server's locks, not a file's bytes).
    EXPECT_EQ(heldElsewhere(6), db->pg() != nullptr) << "between two written rows";
    ASSERT_EQ(commitTransaction(), 0);

    EXPECT_TRUE(heldElsewhere(6)) << "given up at the commit";
    EXPECT_FALSE(heldElsewhere(3)) << "the other station's hold is its own still";
    EXPECT_FALSE(heldElsewhere(8)) << "the table's own hold is its own still";
    Table& alias = threadTable(testing::customerAliasDef());
    ASSERT_EQ(alias.open(), 0);
    ASSERT_EQ(read(alias, 8), 0);
    EXPECT_EQ(alias.put(), err::RecordHeld) << "and another's write of it is refused";
    t.release();
    third.letGo();
    EXPECT_TRUE(heldElsewhere(3));
}

// Rounds of a transaction that writes customers 1 to 3, as fast as they go; what failed, as
// "<customer>:<code>" each ("" when nothing did).
std::string writeRounds(Table& t, int rounds, const char* name) {
    std::string failed;
    for (int i = 0; i < rounds; ++i) {
        if (int rc = beginTransaction({&t}, 30000)) {
            failed += "begin:" + std::to_string(rc) + " ";
            continue;
        }
        for (int number : {1, 2, 3}) {
            rec<Customer>(t).number = number;
            int rc = t.get(NrKey);
            if (rc == 0) {
                rec<Customer>(t).name = name;
                rc = t.put();
            }
            if (rc != 0) failed += std::to_string(number) + ":" + std::to_string(rc) + " ";
        }
        if (int rc = commitTransaction()) failed += "commit:" + std::to_string(rc) + " ";
    }
    return failed;
}

TEST_F(TableTest, ATransactionBegunJustAfterAnothersCommitFindsTheRowsItWroteFree) {
    Table& t = openCustomers();
    for (int number : {1, 2, 3}) ASSERT_EQ(addCustomer(t, number, "Start"), 0);
    constexpr int kRounds = 400;
    Child other([](Child& self) {
        Table& o = openCustomers();
        self.signalParent('o');
        self.waitForParent();
        const std::string failed = writeRounds(o, kRounds, "Barn");
        self.signalParent(failed.empty() ? 'k' : failed.find(":43") != std::string::npos ? 'h' : 'x');
    });
    ASSERT_EQ(other.waitForChild(), 'o');
    other.signalChild();
    EXPECT_EQ(writeRounds(t, kRounds, "Forelder"), "");
    EXPECT_EQ(other.waitForChild(), 'k') << "h: the other station met a record held (43)";
}

TEST_F(TableTest, ATransactionOverTwoDatabasesOrAPlainFileIsRefused) {
    static TableDef elsewhere = [] {
        TableDef d = testing::documentDef();
        d.label = "DOKUMENT_ANNEN";
        d.id = -1;
        d.diskName = "annen\\DOKUMENT";
        registerTable(d);
        return d;
    }();
    static TableDef lines = [] {
        TableDef d = TableBuilder("LINJER", "LIN").driver(Driver::Ascii).diskName("linjer.txt").string("TEKST", 10).build();
        registerTable(d);
        return d;
    }();
    std::filesystem::create_directory("annen");
    Table& t = openCustomers();
    Table& other = threadTable(elsewhere);
    ASSERT_EQ(other.create(), 0);
    ASSERT_EQ(other.open(), 0);
    Table& file = threadTable(lines);
    ASSERT_EQ(file.create(), 0);
    ASSERT_EQ(file.open(), 0);

    for (Table* second : {&other, &file}) {
        EXPECT_EQ(beginTransaction({&t, second}), err::TransactionRefused);
        EXPECT_EQ(errorFile(), second->openName());
        EXPECT_FALSE(inTransaction());
    }
    // Nothing was begun: a write is committed at once, as another station sees.
    ASSERT_EQ(addCustomer(t, 1, "Uten"), 0);
    int seen = -1;
    std::thread([&] { seen = openCustomers().records(); }).join();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(beginTransaction({&t}), 0);
    EXPECT_EQ(commitTransaction(), 0);
}

TEST_F(TableTest, KilledTransactionLeavesNothingHalfWritten) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Før", "10"), 0);
    Child writer([](Child& self) {
        Table& other = openCustomers();
        if (beginTransaction({&other}) != 0) return;
        for (int i = 100; i < 200; ++i) addCustomer(other, i, "Halv");
        rec<Customer>(other).number = 1;
        other.get(NrKey);
        rec<Customer>(other).amount = Dec(999);
        other.put();
        self.signalParent('w');
        self.waitForParent();  // killed here, before the commit
        commitTransaction();
    });
    ASSERT_EQ(writer.waitForChild(), 'w');
    writer.killHard();

    EXPECT_EQ(t.records(), 1);
    rec<Customer>(t).number = 1;
    ASSERT_EQ(t.get(NrKey), 0);
    EXPECT_EQ(rec<Customer>(t).amount, Dec(10));
    // And the data folder takes writes again at once.
    EXPECT_EQ(addCustomer(t, 2, "Etter"), 0);
}

TEST_F(TableTest, TransactionsCommitOrRollBackTogether) {
    Table& t = openCustomers();
    Table& d = threadTable(testing::documentDef());
    ASSERT_EQ(d.create(), 0);
    ASSERT_EQ(d.open(), 0);
    ASSERT_EQ(beginTransaction({&t, &d}), 0);
    EXPECT_EQ(beginTransaction({&t}), err::TransactionActive);
    ASSERT_EQ(addCustomer(t, 1, "A"), 0);
    d.clearRecord();
    ASSERT_EQ(d.add(), 0);
    ASSERT_EQ(rollbackTransaction(), 0);
    EXPECT_EQ(t.records(), 0);
    EXPECT_EQ(d.records(), 0);

    ASSERT_EQ(beginTransaction({&t, &d}), 0);
    ASSERT_EQ(addCustomer(t, 1, "A"), 0);
    ASSERT_EQ(commitTransaction(), 0);
    EXPECT_EQ(t.records(), 1);

    // A change rolled back leaves the record as it was read: writing it again is no conflict.
    ASSERT_EQ(beginTransaction({&t}), 0);
    rec<Customer>(t).name = "B";
    ASSERT_EQ(t.put(), 0);
    ASSERT_EQ(t.put(), 0);
    ASSERT_EQ(rollbackTransaction(), 0);
    rec<Customer>(t).name = "C";
    EXPECT_EQ(t.put(), 0);

    // A writer elsewhere keeps the begin waiting, and then failing within the wait.
    std::thread([] {
        Table& other = openCustomers();
        ASSERT_EQ(beginTransaction({&other}), 0);
        std::thread([] {
            Table& third = openCustomers();
            EXPECT_EQ(beginTransaction({&third}, 200), err::FileLocked);
        }).join();
        rollbackTransaction();
    }).join();
}

TEST_F(TableTest, NameFromAGlobalIsReadAtEveryOpen) {
    static std::string fileName = "HODE0007";
    static TableDef def = TableBuilder("HODEKART", "HOD")
                       .diskNameFrom([] { return fileName; })
                       .field("NR", FieldType::Long)
                       .key("NrKey", {"NR"}, key::Primary)
                       .build();
    registerTable(def);
    Table& t = threadTable(def);
    for (const char* name : {"HODE0007", "HODE0012"}) {
        fileName = name;
        ASSERT_EQ(t.create(), 0);
        ASSERT_EQ(t.open(), 0);
        *reinterpret_cast<Long*>(t.record()) = name[7] - '0';
        ASSERT_EQ(t.add(), 0);
        fileName = "ANNET";  // changing the global while open changes nothing
        EXPECT_EQ(t.records(), 1);
        EXPECT_EQ(t.openName(), name);
        t.close();
    }
    fileName = "HODE0007";
    ASSERT_EQ(t.open(), 0);
    ASSERT_EQ(t.set(0), 0);
    ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(*reinterpret_cast<Long*>(t.record()), 7);
    t.close();
    EXPECT_TRUE(tableExists("hode0012"));
    EXPECT_FALSE(tableExists("ANNET"));
}

TEST_F(TableTest, AliasWalksWithoutDisturbingTheBase) {
    Table& base = openCustomers();
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(addCustomer(base, i, "K"), 0);
    ASSERT_EQ(base.set(NrKey), 0);
    ASSERT_EQ(base.next(), 0);
    ASSERT_EQ(base.next(), 0);
    rec<Customer>(base).name = "Under arbeid";

    Table& alias = threadTable(testing::customerAliasDef());
    ASSERT_EQ(alias.open(), 0);
    EXPECT_EQ(walk(alias, NrKey, true, numberOf).size(), 5u);

    EXPECT_EQ(rec<Customer>(base).number, 2);
    EXPECT_EQ(rec<Customer>(base).name, "Under arbeid");
    ASSERT_EQ(base.next(), 0);
    EXPECT_EQ(rec<Customer>(base).number, 3);
    ASSERT_EQ(base.put(), 0);  // the alias only read: no conflict
}

// putFields writes the named fields, the memos and the keys made of those fields; the rest stays as
// stored whatever the buffer holds, and the version read is checked as put checks it.
TEST_F(TableTest, PutFieldsWritesOnlyTheNamedFieldsAndTheirKeys) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Anna", "10", 100), 0);
    ASSERT_EQ(addCustomer(t, 2, "Berit", "20", 200), 0);
    const int name = t.def().fieldIndex("NAVN"), date = t.def().fieldIndex("DATO");
    t.clearRecord();
    rec<Customer>(t).number = 1;
    ASSERT_EQ(t.get(NrKey), 0);
    rec<Customer>(t).name = "Zoe";
    rec<Customer>(t).date = 300;
    t.memo(0) = "Notat";
    ASSERT_EQ(t.putFields({date}), 0);
    t.clearRecord();
    rec<Customer>(t).number = 1;
    ASSERT_EQ(t.get(NrKey), 0);
    EXPECT_EQ(nameOf(t), "Anna");
    EXPECT_EQ(rec<Customer>(t).date, 300);
    EXPECT_EQ(t.memo(0), "Notat");
    // The date's key follows (descending date), the name's stays.
    EXPECT_EQ(walk(t, DatoKey, true, numberOf), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(walk(t, NavnKey, true, nameOf), (std::vector<std::string>{"Anna", "Berit"}));
    // Twice on the same record: the version counts on; a record changed since it was read is 89.
    t.clearRecord();
    rec<Customer>(t).number = 1;
    ASSERT_EQ(t.get(NrKey), 0);
    rec<Customer>(t).name = "Zoe";
    ASSERT_EQ(t.putFields({date}), 0);
    ASSERT_EQ(t.putFields({name, date}), 0);
    EXPECT_EQ(walk(t, NavnKey, true, nameOf), (std::vector<std::string>{"Berit", "Zoe"}));
    t.clearRecord();
    rec<Customer>(t).number = 2;
    ASSERT_EQ(t.get(NrKey), 0);
    Table& alias = threadTable(testing::customerAliasDef());
    ASSERT_EQ(alias.open(), 0);
    alias.clearRecord();
    rec<Customer>(alias).number = 2;
    ASSERT_EQ(alias.get(NrKey), 0);
    rec<Customer>(alias).amount = Dec(5);
    ASSERT_EQ(alias.put(), 0);
    rec<Customer>(t).date = 1;
    EXPECT_EQ(t.putFields({date}), err::RecordChanged);
    EXPECT_EQ(t.putFields({99}), err::InvalidFilespec);
}

TEST_F(TableTest, HostileDiskNamesStayNamesOrAreRefused) {
    static std::string name;
    static TableDef def = TableBuilder("HOSTILE", "H")
                       .diskNameFrom([] { return name; })
                       .field("NR", FieldType::Long)
                       .key("K", {"NR"}, key::Primary)
                       .build();
    registerTable(def);
    Table& t = threadTable(def);
    for (const char* n : {"x\"; DROP TABLE \"$tables\"; --", "a'b;c", "KUN..KART"}) {
        name = n;
        ASSERT_EQ(t.create(), 0) << n;
        ASSERT_EQ(t.open(), 0) << n;
        EXPECT_EQ(t.records(), 0);
        t.close();
        EXPECT_TRUE(tableExists(n)) << n;
    }
    for (const char* n : {"", "   ", "$tables", "sqlite_master", "..", "a\nb"}) {
        name = n;
        EXPECT_EQ(t.create(), err::InvalidFilespec) << n;
        EXPECT_EQ(t.open(), err::InvalidFilespec) << n;
    }
    // A folder in the name selects that folder's database; a missing folder is an error.
    std::filesystem::create_directory("sub");
    name = "sub\\LOGG";
    ASSERT_EQ(t.create(), 0);
    if (!onPostgres()) {
        EXPECT_TRUE(std::filesystem::exists("sub/revikon.db"));
    }
    name = "nowhere/LOGG";
    EXPECT_EQ(t.create(), err::PathNotFound);
}

// Names as long as a server keeps of an identifier (PostgreSQL: 63 bytes), with keys whose index
// names are longer, are tables of their own even when they differ only in their last letter; a
// longer name, which the server would cut and so let meet another, is refused there.
TEST_F(TableTest, LongNamesAreTablesOfTheirOwnOrRefused) {
    static std::string name;
    static TableDef def = TableBuilder("LONGNAME", "L")
                              .diskNameFrom([] { return name; })
                              .field("NR", FieldType::Long)
                              .field("KODE", FieldType::Long)
                              .key("KEY_BY_NUMBER_WITH_A_LONG_NAME", {"NR"}, key::Primary)
                              .key("KEY_BY_CODE_WITH_A_LONG_NAME", {"KODE"}, key::Dup)
                              .build();
    registerTable(def);
    Table& t = threadTable(def);
    auto number = [&] { return *reinterpret_cast<int32_t*>(t.record()); };
    const std::string stem(62, 'R');
    for (const std::string& n : {stem + "A", stem + "B"}) {
        name = n;
        ASSERT_EQ(t.create(), 0) << errorText();
        ASSERT_EQ(t.open(), 0) << errorText();
        EXPECT_EQ(t.records(), 0) << "the second table met the first";
        *reinterpret_cast<int32_t*>(t.record()) = n.back();
        ASSERT_EQ(t.add(), 0) << errorText();
        t.close();
    }
    name = stem + "A";
    ASSERT_EQ(t.renameTo(stem + "C"), 0) << errorText();  // its indexes made again under the new name
    name = stem + "C";
    ASSERT_EQ(t.removeFile(), 0) << errorText();
    EXPECT_FALSE(tableExists(stem + "A"));
    EXPECT_FALSE(tableExists(stem + "C"));
    name = stem + "B";
    ASSERT_EQ(t.open(), 0) << errorText();
    EXPECT_EQ(t.records(), 1);
    t.set(0);
    ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(number(), 'B');
    t.close();

    name = stem + "B" + std::string(40, 'X');
    if (onPostgres()) {
        EXPECT_EQ(t.create(), err::InvalidFilespec);
        EXPECT_EQ(t.open(), err::InvalidFilespec);
        EXPECT_FALSE(tableExists(name));
        name = stem + "B";
        EXPECT_EQ(t.copyTo(stem + "B" + std::string(40, 'X')), err::InvalidFilespec);
        EXPECT_EQ(t.renameTo(stem + "B" + std::string(40, 'X')), err::InvalidFilespec);
        ASSERT_TRUE(tableExists(stem + "B"));
    } else {
        ASSERT_EQ(t.create(), 0) << errorText();
        ASSERT_EQ(t.open(), 0) << errorText();
        EXPECT_EQ(t.records(), 0);
        t.close();
        EXPECT_TRUE(tableExists(name));
    }
}

TEST_F(TableTest, LayoutAndKeyChangesAreDetectedAndKeysRebuilt) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 2, "Berg"), 0);
    ASSERT_EQ(addCustomer(t, 1, "Aas"), 0);
    t.close();

    static TableDef changedKeys = testing::customerDef();
    changedKeys.keys[NrKey].parts[0].descending = true;
    changedKeys.id = -1;
    changedKeys.label = "KUNDE_NY";
    changedKeys.diskName = "KUNDE";
    registerTable(changedKeys);
    Table& n = threadTable(changedKeys);
    EXPECT_EQ(n.open(), err::RebuildKeys);
    ASSERT_EQ(n.buildKeys(), 0);
    ASSERT_EQ(n.open(), 0);
    EXPECT_EQ(walk(n, NrKey, true, numberOf), (std::vector<std::string>{"2", "1"}));
    n.close();
    EXPECT_EQ(t.open(), err::RebuildKeys);  // now the old definition is the stale one

    static TableDef changedLayout = TableBuilder("KUNDE_LAYOUT", "KL")
                                        .field("NUMMER", FieldType::Long)
                                        .string("NAVN", 30)
                                        .decimal("BELOP", 9, 2)
                                        .field("DATO", FieldType::Long)
                                        .build();
    changedLayout.diskName = "KUNDE";
    registerTable(changedLayout);
    EXPECT_EQ(threadTable(changedLayout).open(), err::InvalidRecordDeclaration);
}

// Keys stored by the version that kept them as blobs: the open asks for the rebuild, which stores
// them again (number keys as integers, the others as text), and the gets and walks find every
// record again.
TEST_F(TableTest, KeysStoredAsBlobsAreRebuiltAndFoundAgain) {
    if (onPostgres()) GTEST_SKIP() << "the type SQLite stores the key values as";
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 2, "Berg"), 0);
    ASSERT_EQ(addCustomer(t, 3, "Ås"), 0);
    ASSERT_EQ(addCustomer(t, 1, "Aas"), 0);
    t.close();
    Database* db = Database::forFolder("", false);
    ASSERT_NE(db, nullptr);
    std::string sets, notStored;
    for (const KeyDef& k : t.def().keys) {
        const std::string column = "\"$k:" + k.name + "\"";
        sets += (sets.empty() ? "" : ",") + column + "=CAST(" + column + " AS BLOB)";
        notStored += (notStored.empty() ? "" : " OR ") + std::string("typeof(") + column + ")<>" +
                   (isNumberKey(t.def(), k) ? "'integer'" : "'text'");
    }
    ASSERT_TRUE(db->exec("UPDATE \"KUNDE\" SET " + sets, "KUNDE"));
    ASSERT_TRUE(db->exec("UPDATE \"$tables\" SET \"collation\"=1 WHERE name='KUNDE'", "KUNDE"));

    EXPECT_EQ(t.open(), err::RebuildKeys);
    ASSERT_EQ(t.buildKeys(), 0);
    ASSERT_EQ(t.open(), 0);
    rec<Customer>(t).number = 3;
    ASSERT_EQ(t.get(NrKey), 0);
    EXPECT_EQ(nameOf(t), "Ås");
    EXPECT_EQ(walk(t, NavnKey, true, nameOf), (std::vector<std::string>{"Aas", "Berg", "Ås"}));
    Statement left(db->handle(), "SELECT count(*) FROM \"KUNDE\" WHERE " + notStored);
    ASSERT_EQ(left.step(), SQLITE_ROW);
    EXPECT_EQ(left.int64(0), 0);
}

TEST_F(TableTest, CopyRenameRemoveAndEmpty) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "A"), 0);
    ASSERT_EQ(addCustomer(t, 2, "B"), 0);
    t.close();
    ASSERT_EQ(t.copyTo("KOPI"), 0);
    std::filesystem::create_directory("arkiv");
    ASSERT_EQ(t.copyTo("arkiv/KUNDE"), 0);
    EXPECT_TRUE(tableExists("KOPI"));
    EXPECT_TRUE(tableExists("ARKIV/kunde"));

    static TableDef copy = testing::customerDef();
    copy.id = -1;
    copy.label = "KOPI";
    copy.diskName = "arkiv/KUNDE";
    registerTable(copy);
    Table& c = threadTable(copy);
    ASSERT_EQ(c.open(), 0);
    EXPECT_EQ(c.records(), 2);
    ASSERT_EQ(addCustomer(c, 3, "C"), 0);
    EXPECT_EQ(addCustomer(c, 1, "A"), err::DuplicateKey);  // keys came along
    c.close();

    ASSERT_EQ(c.renameTo("arkiv/GAMMEL"), 0);
    EXPECT_FALSE(tableExists("arkiv/KUNDE"));
    EXPECT_TRUE(tableExists("arkiv/GAMMEL"));
    ASSERT_EQ(t.open(), 0);
    ASSERT_EQ(t.empty(), 0);
    EXPECT_EQ(t.records(), 0);
    t.close();
    ASSERT_EQ(t.removeFile(), 0);
    EXPECT_FALSE(tableExists("KUNDE"));
    EXPECT_EQ(t.removeFile(), err::FileNotFound);
}

// A job's renames, copies and removals are steps of its transaction: a rollback undoes them with
// its rows. A rename onto an existing table is refused (5), and a copy to another folder (another
// database) inside a transaction too (48).
TEST_F(TableTest, RenameCopyAndRemoveJoinTheThreadsTransaction) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "A"), 0);
    ASSERT_EQ(addCustomer(t, 2, "B"), 0);
    t.close();
    ASSERT_EQ(t.copyTo("KOPI"), 0);
    static TableDef copy = testing::customerDef();
    copy.id = -1;
    copy.label = "KOPI_TX";
    copy.diskName = "KOPI";
    registerTable(copy);
    Table& k = threadTable(copy);
    Table& d = threadTable(testing::documentDef());
    ASSERT_EQ(d.create(), 0);
    ASSERT_EQ(d.open(), 0);
    std::filesystem::create_directory("arkiv");

    ASSERT_EQ(beginFolderTransaction(""), 0);
    d.clearRecord();
    ASSERT_EQ(d.add(), 0);
    EXPECT_EQ(t.renameTo("KOPI"), err::AccessDenied);
    ASSERT_EQ(t.renameTo("NYTT"), 0) << errorText();
    ASSERT_EQ(k.copyTo("KOPI2"), 0) << errorText();
    EXPECT_EQ(k.copyTo("arkiv/KOPI"), err::TransactionRefused);
    EXPECT_EQ(k.renameTo("arkiv/KOPI"), err::TransactionRefused);
    ASSERT_EQ(k.removeFile(), 0);
    EXPECT_TRUE(tableExists("NYTT"));
    ASSERT_EQ(rollbackTransaction(), 0);

    EXPECT_EQ(d.records(), 0);
    EXPECT_TRUE(tableExists("KUNDE"));
    EXPECT_TRUE(tableExists("KOPI"));
    EXPECT_FALSE(tableExists("NYTT"));
    EXPECT_FALSE(tableExists("KOPI2"));
    EXPECT_EQ(tablesMatching("kop*"), std::vector<std::string>{"KOPI"});
    EXPECT_EQ(tablesMatching("KUND?"), std::vector<std::string>{"KUNDE"});
    ASSERT_EQ(t.open(), 0);
    EXPECT_EQ(t.records(), 2);
    EXPECT_EQ(addCustomer(t, 1, "A"), err::DuplicateKey);  // its key indexes are back too
    t.close();

    // Committed, the rename stays with its indexes, and so does the change of a record written in
    // the transaction before the table was closed and renamed (its claim given up at the close,
    // under its old name).
    ASSERT_EQ(beginFolderTransaction(""), 0);
    ASSERT_EQ(t.open(), 0);
    ASSERT_EQ(t.set(), 0);
    ASSERT_EQ(t.next(), 0);
    rec<Customer>(t).name = "Endret";
    ASSERT_EQ(t.put(), 0);
    t.close();
    ASSERT_EQ(t.renameTo("NYTT"), 0);
    ASSERT_EQ(commitTransaction(), 0) << errorText();
    EXPECT_EQ(tablesMatching("NY*"), std::vector<std::string>{"NYTT"});
    Table renamed(testing::customerDef());
    renamed.nameAs("NYTT");
    ASSERT_EQ(renamed.open(), 0);
    ASSERT_EQ(renamed.set(), 0);
    ASSERT_EQ(renamed.next(), 0);
    EXPECT_EQ(rec<Customer>(renamed).name.clip(), "Endret");
    renamed.close();
    // Its indexes and its row id counter went with it: a key it holds is refused and a new record
    // takes an id after its own (on a server the refused adds used some), while a table made under
    // the old name gives its own ids from 1.
    ASSERT_EQ(renamed.open(), 0);
    EXPECT_EQ(addCustomer(renamed, 1, "A"), err::DuplicateKey);
    ASSERT_EQ(addCustomer(renamed, 3, "C"), 0);
    EXPECT_GT(renamed.rowId(), 2);
    renamed.close();
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    ASSERT_EQ(addCustomer(t, 1, "A"), 0);
    EXPECT_EQ(t.rowId(), 1);
    t.close();
}

TEST_F(TableTest, ProcessesCreatingOneTableAtOnceBothSucceed) {
    std::vector<std::unique_ptr<Child>> children;
    for (int i = 0; i < 4; ++i)
        children.push_back(std::make_unique<Child>([](Child& self) {
            self.waitForParent();
            Table& t = threadTable(testing::customerDef());
            self.signalParent(t.create() == 0 && t.open() == 0 ? 'y' : 'n');
        }));
    for (auto& c : children) c->signalChild();
    for (auto& c : children) EXPECT_EQ(c->waitForChild(), 'y');
    EXPECT_TRUE(tableExists("KUNDE"));
}

TEST_F(TableTest, FilterLimitsWalksWithBoundValues) {
    Table& t = openCustomers();
    for (int i = 1; i <= 20; ++i) ASSERT_EQ(addCustomer(t, i, i % 2 ? "Odd" : "Even", std::to_string(i * 10).c_str()), 0);
    ASSERT_EQ(t.setFilter("\"BELOP\" >= ? AND \"NAVN\" = ?", {int64_t{5000}, std::string("Even")}), 0);  // 50.00, scaled
    std::vector<std::string> expected = {"20", "18", "16", "14", "12", "10", "8", "6"};
    EXPECT_EQ(walk(t, NrKey, false, numberOf), expected);
    std::string hostile = "Even' OR '1'='1";
    ASSERT_EQ(t.setFilter("\"NAVN\" = ?", {hostile}), 0);
    EXPECT_TRUE(walk(t, NrKey, true, numberOf).empty());  // a value stays a value
    EXPECT_EQ(t.setFilter("no such column = 1"), err::FileSystemError);
    ASSERT_EQ(t.setFilter(""), 0);
    EXPECT_EQ(walk(t, NrKey, true, numberOf).size(), 20u);
}

// A condition set again with other values (as a view held to a range for each record of a report)
// reads by those values, through another condition, none, and a rejected one in between.
TEST_F(TableTest, AConditionSetAgainReadsByItsNewValues) {
    Table& t = openCustomers();
    for (int i = 1; i <= 12; ++i) ASSERT_EQ(addCustomer(t, i, i % 3 == 0 ? "Tre" : i % 2 ? "Odd" : "Even", "0"), 0);
    const std::string byName = "\"NAVN\" = ?";
    const struct {
        std::string condition;
        std::vector<SqlValue> values;
        std::vector<std::string> numbers;
    } cases[] = {
        {byName, {std::string("Tre")}, {"3", "6", "9", "12"}},
        {byName, {std::string("Odd")}, {"1", "5", "7", "11"}},
        {"", {}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
        {byName, {std::string("Even")}, {"2", "4", "8", "10"}},
        {"\"NUMMER\" > ?", {int64_t{10}}, {"11", "12"}},
        {byName, {std::string("Tre")}, {"3", "6", "9", "12"}},
        {"no such column = ?", {int64_t{1}}, {}},
        {byName, {std::string("Odd")}, {"1", "5", "7", "11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        const int rc = t.setFilter(c.condition, c.values);
        if (c.numbers.empty()) {
            EXPECT_EQ(rc, err::FileSystemError);
            continue;
        }
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(walk(t, NrKey, true, numberOf), c.numbers);
    }
}

// A sum is one exact read: decimals as their scaled integers (never a rounded float), bound values,
// the walk and its filter untouched; a text field or an unknown one is refused.
TEST_F(TableTest, SumsAreExactAndLeaveTheWalkAlone) {
    Table& t = openCustomers();
    rv::Dec total;
    ASSERT_EQ(t.sum("BELOP", total), 0);
    EXPECT_EQ(total, rv::Dec(0)) << "no records";
    for (int i = 1; i <= 10; ++i) ASSERT_EQ(addCustomer(t, i, i % 2 ? "Odd" : "Even", "0.10"), 0);
    ASSERT_EQ(addCustomer(t, 11, "Even", "-0.20"), 0);
    ASSERT_EQ(t.setFilter("\"NAVN\" = ?", {std::string("Odd")}), 0);
    ASSERT_EQ(t.set(NrKey), 0);
    ASSERT_EQ(t.next(), 0);
    ASSERT_EQ(t.sum("BELOP", total), 0);
    EXPECT_EQ(total, *rv::Dec::parse("0.80")) << "0.10 ten times, less 0.20: exactly";
    ASSERT_EQ(t.sum("BELOP", total, "\"NAVN\" = ?", {std::string("Even")}), 0);
    EXPECT_EQ(total, *rv::Dec::parse("0.30"));
    ASSERT_EQ(t.sum("NUMMER", total, "\"NAVN\" = ?", {std::string("Even' OR '1'='1")}), 0);
    EXPECT_EQ(total, rv::Dec(0)) << "a value stays a value";
    ASSERT_EQ(t.sum("NUMMER", total), 0);
    EXPECT_EQ(total, rv::Dec(66));
    EXPECT_EQ(t.next(), 0) << "the walk goes on where it stood";
    EXPECT_EQ(numberOf(t), "3") << "and keeps its filter";
    EXPECT_NE(t.sum("NAVN", total), 0);
    EXPECT_NE(t.sum("NOSUCH", total), 0);
}

// Whether a record holds a field's value is one read by the value as its column stores it (a
// decimal's scaled integer, a text exactly), whatever the walk, its filter and the buffer hold.
TEST_F(TableTest, HoldsFindsAFieldsValueAndLeavesTheWalkAndBufferAlone) {
    Table& t = openCustomers();
    for (int i = 1; i <= 6; ++i) ASSERT_EQ(addCustomer(t, i, i % 2 ? "Odd" : "Even", i == 4 ? "12.50" : "0"), 0);
    ASSERT_EQ(t.setFilter("\"NAVN\" = ?", {std::string("Odd")}), 0);
    ASSERT_EQ(t.set(NrKey), 0);
    ASSERT_EQ(t.next(), 0);
    std::vector<unsigned char> image(t.def().recordSize);
    const std::vector<unsigned char> buffer(t.record(), t.record() + t.def().recordSize);
    const int amount = t.def().fieldIndex("BELOP"), name = t.def().fieldIndex("NAVN");
    const struct {
        int field;
        const char* name;
        const char* amount;
        bool found;
    } cases[] = {{amount, "", "12.50", true}, {amount, "", "12.5", true}, {amount, "", "12.51", false},
                 {name, "Even", "0", true}, {name, "even", "0", false}, {name, "Even' OR '1'='1", "0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.amount);
        std::memcpy(image.data(), t.record(), image.size());
        auto& probe = *reinterpret_cast<Customer*>(image.data());
        probe.name = c.name;
        probe.amount = Dec::parse(c.amount).value();
        bool found = !c.found;
        ASSERT_EQ(t.holds(c.field, image.data(), found), 0);
        EXPECT_EQ(found, c.found);
    }
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), t.record())) << "the buffer stays";
    EXPECT_EQ(t.next(), 0);
    EXPECT_EQ(numberOf(t), "3") << "the walk goes on where it stood, with its filter";
    bool found = false;
    EXPECT_NE(t.holds(99, image.data(), found), 0);
}

TEST_F(TableTest, ReadOnlyOpenRefusesWrites) {
    Table& t = openCustomers();
    t.close();
    ASSERT_EQ(t.open(0x40), 0);
    EXPECT_EQ(addCustomer(t, 1, "A"), err::AccessDenied);
}

// A name in double quotes is always a column: a misspelt one is an error, in a query and in the
// schema, never the text of its name (SQLite's fallback for double-quoted strings is off).
TEST_F(TableTest, AMisspeltColumnInDoubleQuotesIsAnErrorNotAText) {
    Table& t = openCustomers();
    ASSERT_EQ(addCustomer(t, 1, "Navnet"), 0);
    Database* db = Database::forFolder("", false);
    ASSERT_NE(db, nullptr);
    // What the statement reads, or "failed".
    auto run = [&](const std::string& sql) -> std::string {
        Statement s(*db, sql);
        const int rc = s.ok() ? s.step() : -1;
        std::string got = rc == kRow ? std::string(s.text(0)) : rc == kDone ? "" : "failed";
        s.reset();
        return got;
    };
    EXPECT_EQ(run("SELECT \"NAVN\" FROM \"KUNDE\""), "Navnet");
    EXPECT_EQ(run("SELECT \"NAVNN\" FROM \"KUNDE\""), "failed");
    EXPECT_EQ(run("SELECT \"NAVN\" FROM \"KUNDE\" WHERE \"NAVN\" = \"Navnet\""), "failed");
    EXPECT_EQ(run("SELECT \"NAVN\" FROM \"KUNDE\" WHERE \"NAVN\" = 'Navnet'"), "Navnet");
    EXPECT_FALSE(db->exec("CREATE INDEX \"KUNDE$feil\" ON \"KUNDE\"(\"NAVNN\")"));
}

TEST_F(TableTest, SeeksUseTheKeyIndexes) {
    if (onPostgres()) GTEST_SKIP() << "SQLite's query plans";
    Table& t = openCustomers();
    (void)t;
    Database* db = Database::forFolder("", false);
    ASSERT_NE(db, nullptr);
    const char* queries[] = {
        "SELECT * FROM \"KUNDE\" WHERE (\"$k:NAVN_KEY\",\"$id\")>(?1,?2) ORDER BY \"$k:NAVN_KEY\",\"$id\" LIMIT 8",
        "SELECT * FROM \"KUNDE\" WHERE (\"$k:DATO_KEY\",\"$id\")<(?1,?2) ORDER BY \"$k:DATO_KEY\" DESC,\"$id\" DESC LIMIT 8",
        "SELECT * FROM \"KUNDE\" WHERE \"$k:NR_KEY\"=?1 ORDER BY \"$id\" LIMIT 1",
    };
    for (const char* q : queries) {
        Statement s(db->handle(), std::string("EXPLAIN QUERY PLAN ") + q);
        ASSERT_TRUE(s.ok()) << q;
        std::string plan;
        while (s.step() == SQLITE_ROW) plan += reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 3)) + std::string(";");
        EXPECT_NE(plan.find("USING INDEX"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
    }
}


// SQLite's check of a file finds what one integrity check finds whether it runs on one connection
// or is spread over several: nothing in a sound file, an index whose entries are not its table's
// (found only by the check of each index against its rows), a page that is no page (found by the
// check of the file's structure).
TEST(CheckDatabaseFile, SpreadOverConnectionsItFindsWhatOneCheckFinds) {
    struct Case {
        const char* name;
        std::function<void(sqlite3*)> harm;  // done to the file after it is written
        bool sound;
    };
    auto exec = [](sqlite3* db, const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    const Case cases[] = {
        {"sound", [](sqlite3*) {}, true},
        {"an index over another column",
         [&](sqlite3* db) {
             exec(db, "PRAGMA writable_schema=ON");
             exec(db, "UPDATE sqlite_schema SET sql='CREATE INDEX t2a ON t2(b)' WHERE name='t2a'");
         },
         false},
        {"a page overwritten", [](sqlite3*) {}, false},
    };
    for (const Case& c : cases) {
        for (const int connections : {1, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(connections) + " connections");
            DataFolder folder;
            const std::string path = folder.path() + "/check.db";
            sqlite3* db = nullptr;
            ASSERT_EQ(openSqlite(path, &db), SQLITE_OK);
            for (const char* t : {"t1", "t2", "t3"}) {
                const std::string n(t);
                exec(db, ("CREATE TABLE " + n + "(a INTEGER, b INTEGER)").c_str());
                exec(db, ("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 2000) INSERT INTO " + n +
                          " SELECT i, -i FROM r")
                             .c_str());
                exec(db, ("CREATE INDEX " + n + "a ON " + n + "(a)").c_str());
            }
            c.harm(db);
            sqlite3_close(db);
            if (std::string(c.name) == "a page overwritten") {
                std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
                f.seekp(4096 * 3);
                f.write(std::string(64, 'X').data(), 64);
            }
            std::string problem;
            EXPECT_EQ(checkDatabaseFile(path, problem, connections), c.sound ? 0 : err::FileSystemError);
            EXPECT_EQ(problem.empty(), c.sound) << problem;
        }
    }
}

}  // namespace
}  // namespace rv::storage
