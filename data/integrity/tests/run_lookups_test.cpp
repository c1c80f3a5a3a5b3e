#include "data/integrity/run_lookups.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvint {
namespace {

using rv::storage::Table;
using rv::storage::TableDef;
using rv::storage::TableRef;
using rv::storage::testing::Customer;
using rv::storage::testing::customerDef;
using rv::storage::testing::DataFolder;
using rv::storage::testing::rec;

const TableRef KUNDE(+[]() -> const TableDef& { return customerDef(); });
constexpr int NrKey = 0, NavnKey = 1;

// Each key value is read once; a hit gives the buffer, memos and codes that the read gave.
TEST(RunLookup, ReadsEachKeyValueOnceAndAnswersAsGet) {
    DataFolder folder;
    Table& t = KUNDE.table();
    ASSERT_EQ(t.create(), 0);
    ASSERT_EQ(t.open(), 0);
    for (int i = 1; i <= 3; ++i) {
        t.clearRecord();
        rec<Customer>(t).number = i;
        rec<Customer>(t).name = "Kunde " + std::to_string(i);
        t.memo(0) = "Notat " + std::to_string(i);
        ASSERT_EQ(t.add(), 0);
    }
    RunLookup byNumber(KUNDE, NrKey);
    struct Case {
        int number;
        int rc;
        const char* name;  // what the buffer holds after the look-up
    };
    const Case cases[] = {{2, 0, "Kunde 2"}, {9, rv::err::RecordNotFound, ""}, {2, 0, "Kunde 2"}, {1, 0, "Kunde 1"},
                          {9, rv::err::RecordNotFound, ""}, {1, 0, "Kunde 1"}};
    for (const Case& c : cases) {
        t.clearRecord();
        rec<Customer>(t).number = c.number;
        EXPECT_EQ(byNumber.get(), c.rc) << c.number;
        EXPECT_EQ(rv::errorCode(), c.rc) << c.number;
        EXPECT_EQ(rec<Customer>(t).number, c.number);  // a miss leaves the key value set
        EXPECT_EQ(rec<Customer>(t).name.clip(), c.name) << c.number;
        EXPECT_EQ(t.memo(0), c.rc == 0 ? "Notat " + std::to_string(c.number) : "") << c.number;
    }
    EXPECT_EQ(byNumber.reads(), 3u);
    // Another key of the same table, text without regard to case as its key has it.
    RunLookup byName(KUNDE, NavnKey);
    t.clearRecord();
    rec<Customer>(t).name = "KUNDE 3";
    ASSERT_EQ(byName.get(), 0);
    EXPECT_EQ(rec<Customer>(t).number, 3);
    // forget(): the next look-up reads what is stored now.
    t.clearRecord();
    rec<Customer>(t).number = 9;
    rec<Customer>(t).name = "Ny";
    ASSERT_EQ(t.add(), 0);
    t.clearRecord();
    rec<Customer>(t).number = 9;
    EXPECT_EQ(byNumber.get(), rv::err::RecordNotFound);
    byNumber.forget();
    EXPECT_EQ(byNumber.get(), 0);
    EXPECT_EQ(rec<Customer>(t).name.clip(), "Ny");
    t.close();
}

}  // namespace
}  // namespace rvint
