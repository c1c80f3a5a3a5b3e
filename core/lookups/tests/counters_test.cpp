// The numbering counters against a real data folder: what they answer, what they store, and what they
// never do (add a row, advance a series, close the caller's table).
#include "core/lookups/counters.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvlookup {
namespace {

using namespace rvdb;
using rv::storage::testing::HeldElsewhere;

// The data folder and the rows the administration's counter window would have added.
struct CounterOffice {
    void row(int type, long company, long employee, long last) {
        rvint::TableUse use{SysCount};
        SysCount.clearRecord();
        SYC.ID = ++ids;
        SYC.CTYPE = type;
        SYC.CCN_ID = company;
        SYC.ANS_ID = employee;
        SYC.IDCOUNT = last;
        ASSERT_EQ(SysCount.add(), 0);
    }
    // The stored last number of a series, -1 without a row.
    long stored(int type, long company, long employee) {
        rvint::TableUse use{SysCount};
        SYC.CTYPE = type;
        SYC.CCN_ID = company;
        SYC.ANS_ID = employee;
        return SysCount.get(SysCount_Fields::CounterKey) == 0 ? static_cast<long>(rv::Dec(SYC.IDCOUNT).toInt()) : -1;
    }
    int rows() {
        rvint::TableUse use{SysCount};
        return SysCount.records();
    }
    rv::storage::testing::DataFolder folder;
    long ids = 0;
};

std::string answer(const std::string& digits) { return digits + std::string(20 - digits.size(), ' '); }

TEST(Counters, WithoutTheFileTheFirstCallMakesItEmptyAndFindsNothing) {
    CounterOffice o;
    EXPECT_FALSE(rv::storage::tableExists("SYSCOUNT"));
    EXPECT_EQ(GET_SYSCOUNT(counter::Customer, 1, 0), answer("x"));
    EXPECT_EQ(rv::errorCode(), 0) << "a missing row is an answer, not an error";
    EXPECT_EQ(UPDATE_SYSCOUNT(counter::Customer, 1, 0, "5"), 35);
    EXPECT_TRUE(rv::storage::tableExists("SYSCOUNT"));
    EXPECT_EQ(o.rows(), 0);
    EXPECT_EQ(GET_SYSCOUNT(counter::Customer, 1, 0), answer("x"));
}

// Each series is found by company, type and employee only: no fall-back to another row, no row
// added, nothing advanced.
TEST(Counters, ASeriesIsItsOwnRowOnly) {
    CounterOffice o;
    o.row(counter::Customer, 1, 0, 120);
    o.row(counter::Invoice, 1, 0, 0);
    o.row(counter::Journal, 2, 0, -7);
    struct Case {
        int type;
        long company, employee;
        std::string expected;
    };
    const Case cases[] = {
        {counter::Customer, 1, 0, "120"},
        {counter::Customer, 1, 12, "x"},  // a company-wide row does not answer for a person
        {counter::Customer, 2, 0, "x"},
        {counter::Invoice, 1, 0, "0"},    // 0 is a last number, not a missing one
        {counter::Journal, 2, 0, "-7"},
        {counter::Journal, 1, 0, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.company) + "/" + std::to_string(c.employee));
        EXPECT_EQ(GET_SYSCOUNT(c.type, c.company, c.employee), answer(c.expected));
    }
    EXPECT_EQ(UPDATE_SYSCOUNT(counter::Customer, 1, 12, "300"), 35);
    EXPECT_EQ(o.rows(), 3);
    EXPECT_EQ(o.stored(counter::Customer, 1, 0), 120);
}

TEST(Counters, AStoredValueIsReadBackAsItsDigits) {
    CounterOffice o;
    o.row(counter::Invoice, 3, 0, 17);
    EXPECT_EQ(UPDATE_SYSCOUNT(counter::Invoice, 3, 0, "1234"), 0);
    EXPECT_EQ(GET_SYSCOUNT(counter::Invoice, 3, 0), "1234                ");
    EXPECT_EQ(o.stored(counter::Invoice, 3, 0), 1234);
}

// Only a whole number that the counter's eleven digits hold is stored; anything else is refused
// with 1 and the row keeps its value.
TEST(Counters, OnlyAWholeNumberThatFitsIsStored) {
    CounterOffice o;
    o.row(counter::Customer, 1, 0, 500);
    struct Case {
        const char* value;
        int result;
        long stored;
    };
    const Case cases[] = {
        {"501", 0, 501},
        {" 502  ", 0, 502},
        {"-3", 0, -3},
        {"00000000000000099", 0, 99},
        {"99999999999", 0, 99999999999},
        {"100000000000", 1, 99999999999},  // twelve digits
        {"12a", 1, 99999999999},
        {"1.5", 1, 99999999999},
        {"1 000", 1, 99999999999},
        {"+7", 1, 99999999999},
        {"-", 1, 99999999999},
        {"", 1, 99999999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.value + "\"");
        EXPECT_EQ(UPDATE_SYSCOUNT(counter::Customer, 1, 0, c.value), c.result);
        EXPECT_EQ(o.stored(counter::Customer, 1, 0), c.stored);
    }
}

TEST(Counters, TheCallersOpenTableStaysOpen) {
    CounterOffice o;
    o.row(counter::Customer, 1, 0, 10);
    rvint::TableUse mine{SysCount};
    EXPECT_EQ(GET_SYSCOUNT(counter::Customer, 1, 0), answer("10"));
    EXPECT_EQ(UPDATE_SYSCOUNT(counter::Customer, 1, 0, "11"), 0);
    EXPECT_TRUE(SysCount.isOpen());
    EXPECT_EQ(SysCount.used(), 1);
}

// A row another station holds is not written: 1, and the stored value stays.
TEST(Counters, ARowHeldElsewhereIsNotWritten) {
    CounterOffice o;
    o.row(counter::Customer, 1, 0, 40);
    HeldElsewhere holder(SysCount.def(), [](rv::storage::Table& t) {
        SYC.CTYPE = counter::Customer;
        SYC.CCN_ID = 1;
        SYC.ANS_ID = 0;
        return t.get(SysCount_Fields::CounterKey);
    });
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(UPDATE_SYSCOUNT(counter::Customer, 1, 0, "41"), 1);
    EXPECT_EQ(rv::errorCode(), rv::err::RecordHeld);
    holder.letGo();
    EXPECT_EQ(o.stored(counter::Customer, 1, 0), 40);
}

// A read that fails for another reason than a missing row (here the table was removed by another
// station while this one had it open) is no "x": the answer is blank and the error is the thread's.
TEST(Counters, AReadErrorIsNoMissingRow) {
    CounterOffice o;
    o.row(counter::Customer, 1, 0, 40);
    rvint::TableUse mine{SysCount};
    std::thread([] {
        EXPECT_EQ(SysCount.table().removeFile(), 0);
        rv::storage::closeThreadStorage();
    }).join();
    EXPECT_EQ(GET_SYSCOUNT(counter::Customer, 1, 0), answer(""));
    const int code = rv::errorCode();
    EXPECT_NE(code, 0);
    EXPECT_NE(code, rv::err::RecordNotFound);
    EXPECT_EQ(UPDATE_SYSCOUNT(counter::Customer, 1, 0, "41"), 35);
    EXPECT_EQ(rv::errorCode(), code);
}

// ---- the one writer of counter rows ----------------------------------------------------------

// Two rows added in the same second still get ids of their own; a second row of the same series is
// refused on the counter key, the first one untouched.
TEST(CounterWriter, AddsWithFreshIdsAndRefusesASecondRowOfASeries) {
    CounterOffice o;
    ASSERT_EQ(addCounter(counter::Invoice, 1, 0, rv::Dec(100)), CounterWrite::Written);
    const long first = SYC.ID;
    ASSERT_EQ(addCounter(counter::Journal, 1, 0, rv::Dec(7)), CounterWrite::Written);
    EXPECT_NE(SYC.ID, first);
    EXPECT_EQ(addCounter(counter::Invoice, 1, 0, rv::Dec(5)), CounterWrite::Exists);
    EXPECT_EQ(o.rows(), 2);
    EXPECT_EQ(o.stored(counter::Invoice, 1, 0), 100);
    EXPECT_EQ(o.stored(counter::Journal, 1, 0), 7);
}

// Setting the last number: raised freely; lowered only while the next number it gives is free; never
// over a value another station drew meanwhile.
TEST(CounterWriter, SetsTheLastNumberOnlyWhenNothingIsHandedOutTwice) {
    CounterOffice o;
    o.row(counter::Invoice, 1, 0, 100);
    o.row(counter::Journal, 1, 0, 30);
    o.row(counter::Customer, 1, 0, 1030);
    {
        rvint::TableUse use{HistFakt, KUNKART};
        HistFakt.clearRecord();
        HIS.ID = 1;
        HIS.FAKTURANR = 90;
        HIS.JOURNALNR = 20;
        ASSERT_EQ(HistFakt.add(), 0);
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = 1010;
        ASSERT_EQ(KUNKART.add(), 0);
    }
    struct Case {
        int type;
        long expected, last;
        CounterWrite result;
        long stored;
        const char* usedBy;
    } cases[] = {
        {counter::Invoice, 100, 120, CounterWrite::Written, 120, ""},
        {counter::Invoice, 100, 130, CounterWrite::Changed, 120, ""},  // another station set 120
        {counter::Invoice, 120, 89, CounterWrite::NumberTaken, 120, "HistFakt"},  // 90 was invoiced
        {counter::Invoice, 120, 90, CounterWrite::Written, 90, ""},               // 91 is free
        {counter::Journal, 30, 19, CounterWrite::NumberTaken, 30, "HistFakt"},
        {counter::Journal, 30, 20, CounterWrite::Written, 20, ""},
        {counter::Customer, 1030, 1009, CounterWrite::NumberTaken, 1030, "KUNKART"},
        {counter::Customer, 1030, 1010, CounterWrite::Written, 1010, ""},
    };
    for (const Case& c : cases) {
        std::string usedBy;
        EXPECT_EQ(setLastNumber(c.type, 1, 0, rv::Dec(c.expected), rv::Dec(c.last), &usedBy), c.result)
            << c.type << " " << c.expected << " -> " << c.last;
        EXPECT_EQ(o.stored(c.type, 1, 0), c.stored);
        if (c.result == CounterWrite::NumberTaken) {
            EXPECT_EQ(usedBy, c.usedBy);
        }
    }
    EXPECT_EQ(setLastNumber(counter::Invoice, 2, 0, rv::Dec(0), rv::Dec(1)), CounterWrite::Failed) << "no row";
}

TEST(CounterWriter, NextNumberFollowsTheCustomerStep) {
    EXPECT_EQ(nextNumber(counter::Invoice, 41, 10), 42);
    EXPECT_EQ(nextNumber(counter::Customer, 41, 1), 42);
    EXPECT_EQ(nextNumber(counter::Customer, 41, 10), 420);
}

}  // namespace
}  // namespace rvlookup
