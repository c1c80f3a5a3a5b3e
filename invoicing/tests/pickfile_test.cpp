// The pick table of the invoice basis: which transactions each mode takes, the kind filter, the
// row's fields, a new table on every call, and a lasting read error that ends the fill.

#include "invoicing/start/pickfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using namespace testing;
using rvframe::testing::addRow;

// Fills the pick table HjpImpFa by running DANN_HJELPEDB over transactions written by each test,
// then compares the transaction numbers it took. A Tra holds the fields that decide whether a
// transaction is taken, with defaults for those a test does not care about. The mode, range, kind
// filter and date limit go in through FAKT and have to be set before fill, which returns the
// messages shown. One test puts its own reader in place of the normal read to make it fail.
struct Tra {
    long id, year, period, customer, assignment, invoice;
    const char* amount;
    const char* kind = "V";
    long date = 0;
    short activity = 1;
};

class PickFile : public ::testing::Test {
protected:
    PickFile() {
        nameWorkTables("12");
        addRow(ARTKART, [] {
            ART.ARTSNR = 1;
            // The account of activity 1 is what a pick row for it must carry as its item number,
            // VARENR.
            ART.ARTHBKTO = 4100;
        });
    }
    // The reader set by a test is shared by the whole program and refers to that test's local
    // variables, so it must be gone before the next test reads.
    ~PickFile() override { setTransactionReader({}); }
    void add(const Tra& t) {
        addRow(TRAKART, [&] {
            TRA.ID = t.id;
            TRA.TRAAAR = t.year;
            TRA.TRAPERIODE = static_cast<short>(t.period);
            TRA.TRAKUNDE = t.customer;
            TRA.TRAOPPDRAG = t.assignment;
            TRA.TRAFANR = t.invoice;
            TRA.TRABELOP = *rv::Dec::parse(t.amount);
            TRA.TRAKAT = t.kind;
            TRA.TRADATO = t.date;
            TRA.TRAARBART = t.activity;
            TRA.TRAANSATTNR = 12;
        });
    }
    // The transactions in the pick table, by its row ids.
    static std::vector<long> picked() {
        std::vector<long> out;
        // Follows the row numbers the fill gave out, so the result also shows the order in which
        // transactions were taken.
        rvframe::testing::eachRecord(HjpImpFa, HjpImpFa_Fields::HJP3_IDKey, [&] { out.push_back(static_cast<long>(rv::Dec(HJP3.TRAID).toInt())); });
        return out;
    }
    // An empty result means that the fill ended without telling the user anything.
    std::vector<std::string> fill() { return runProcedure(DANN_HJELPEDB); }
    FaktOffice office;
};

TEST_F(PickFile, ByCustomerTakesTheUninvoicedOfThePickedCustomersWithinTheRange) {
    addRow(Hjpimpkun, [] { HJP4.KUNDENR = 5; });
    const Tra all[] = {
        {1, 2005, 10, 5, 50, 0, "100"}, {2, 2005, 11, 5, 50, 0, "100"}, {3, 2005, 12, 5, 50, 0, "100", "K"},
        {4, 2006, 1, 5, 51, 0, "100"},  {5, 2006, 2, 5, 51, 0, "100"},  {6, 2006, 3, 5, 51, 0, "100"},
        {7, 2006, 1, 6, 60, 0, "100"},  // a customer not picked
        {8, 2006, 1, 5, 50, 0, "0"},    // no amount, whatever its hours
        {9, 2006, 1, 5, 50, 1234, "100"},  // invoiced
    };
    for (const Tra& t : all) add(t);
    const struct Case {
        const char* filter;
        // "T" leaves out kind K and "U" takes nothing else, here transaction 3, while "B" gives
        // the same as no filter.
        std::vector<long> taken;
    } cases[] = {{"", {2, 3, 4, 5}}, {"B", {2, 3, 4, 5}}, {"T", {2, 4, 5}}, {"U", {3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        FAKT.PlukkModus = 4;
        FAKT.FILTER_TYPE = c.filter;
        // Year and period count together: from 2005/11 to 2006/2. Transaction 4 in period 1 of
        // 2006 is inside although 1 is below 11; 1 in 2005/10 and 6 in 2006/3 fall just outside.
        FAKT.FraAar = 2005;
        FAKT.FraPeriode = 11;
        FAKT.TilAar = 2006;
        FAKT.TilPeriode = 2;
        EXPECT_TRUE(fill().empty());
        EXPECT_EQ(picked(), c.taken);
    }
}

TEST_F(PickFile, ARowHoldsTheTransactionsFieldsAndTheActivitysItem) {
    addRow(Imphjp, [] { IMP.OPPDRAGNR = 70; });
    add({11, 2024, 3, 7, 70, 0, "250.50", "V", 80000, 1});
    add({12, 2024, 4, 7, 70, 0, "10", "K", 80001, 9});  // an activity that does not exist
    FAKT.PlukkModus = 2;
    EXPECT_TRUE(fill().empty());
    rvint::TableUse use{HjpImpFa};
    // Starts before the first row in the order of the row number; each next then brings one row
    // into HJP3.
    HjpImpFa.table().set(HjpImpFa_Fields::HJP3_IDKey);
    ASSERT_EQ(HjpImpFa.table().next(), 0);
    EXPECT_EQ(rv::Dec(HJP3.ID).toInt(), 1);
    EXPECT_EQ(rv::Dec(HJP3.TRAID).toInt(), 11);
    EXPECT_EQ(HJP3.AR, 2024);
    EXPECT_EQ(HJP3.KUNDE, 7);
    EXPECT_EQ(HJP3.OPPDRAG.clip(), "70");
    EXPECT_EQ(HJP3.PERIODE, 3);
    EXPECT_EQ(HJP3.DATO, 80000);
    EXPECT_EQ(rv::Dec(HJP3.VARENR).toInt(), 4100);
    EXPECT_EQ(HJP3.ANSATT, 12);
    ASSERT_EQ(HjpImpFa.table().next(), 0);
    EXPECT_EQ(rv::Dec(HJP3.ID).toInt(), 2);
    // The activity was not found, so the item is 0 and not the 4100 left from the row before.
    EXPECT_EQ(rv::Dec(HJP3.VARENR).toInt(), 0);
}

TEST_F(PickFile, ByAssignmentAndForTheSettlementUpToADate) {
    addRow(Imphjp, [] { IMP.OPPDRAGNR = 70; });
    addRow(Imphjp, [] { IMP.OPPDRAGNR = 72; });
    const Tra all[] = {
        {1, 2024, 1, 7, 70, 0, "100", "V", 1000}, {2, 2024, 1, 7, 70, 99, "100", "V", 1000},
        {3, 2024, 1, 7, 71, 0, "100", "V", 1000},  // not picked
        {4, 2024, 1, 7, 72, 0, "100", "V", 2000}, {5, 2024, 1, 7, 72, 0, "100", "V", 3000},
    };
    for (const Tra& t : all) add(t);
    const struct Case {
        int mode;
        long toDate;
        std::vector<long> taken;
    } cases[] = {{2, 0, {1, 4, 5}}, {5, 2000, {1, 4}}, {5, 0, {}}, {3, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FAKT.PlukkModus = static_cast<uint8_t>(c.mode);
        FAKT.TomDato = c.toDate;
        EXPECT_TRUE(fill().empty());
        EXPECT_EQ(picked(), c.taken);
        // The fill clears the date limit when it is done, so a caller must set it anew before each
        // call.
        EXPECT_TRUE(rv::Dec(FAKT.TomDato).isZero());
    }
}

TEST_F(PickFile, EveryCallStartsFromAnEmptyTableNumberedFromOne) {
    addRow(Hjpimpkun, [] { HJP4.KUNDENR = 5; });
    add({1, 2024, 1, 5, 50, 0, "100"});
    add({2, 2024, 1, 5, 50, 0, "100"});
    FAKT.PlukkModus = 4;
    FAKT.FraAar = 2024;
    FAKT.TilAar = 2024;
    FAKT.FraPeriode = 1;
    FAKT.TilPeriode = 12;
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(fill().empty());
        std::vector<long> ids;
        rvframe::testing::eachRecord(HjpImpFa, HjpImpFa_Fields::HJP3_IDKey, [&] { ids.push_back(rv::Dec(HJP3.ID).toInt()); });
        // If the second call added to the first one's rows there would be four, and if it went on
        // counting they would be numbered 3 and 4.
        EXPECT_EQ(ids, (std::vector<long>{1, 2}));
    }
    EXPECT_EQ(workFilesInUse, 0);
}

// A read that fails for good is told once, naming TRAKART, and the fill ends with an empty table.
TEST_F(PickFile, ALastingReadErrorIsToldOnceAndLeavesTheTableEmpty) {
    addRow(Hjpimpkun, [] { HJP4.KUNDENR = 5; });
    for (long id = 1; id <= 5; ++id) add({id, 2024, 1, 5, 50, 0, "100"});
    FAKT.PlukkModus = 4;
    FAKT.FraAar = 2024;
    FAKT.TilAar = 2024;
    FAKT.FraPeriode = 1;
    FAKT.TilPeriode = 12;
    int reads = 0, guarded = 0;
    setTransactionReader([&](rv::storage::Table& t) {
        guarded = workFilesInUse;  // the frame's close is refused while the fill works
        // Two reads succeed and the third fails. The count of 3 checked below shows that the fill
        // does not try again after it.
        if (++reads <= 2) return t.next();
        return rv::failWith(rv::err::FileSystemError, "TRAKART");
    });
    const auto shown = fill();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("TRAKART"), std::string::npos) << shown[0];
    EXPECT_EQ(reads, 3);
    // The transactions read before the error must not stay behind as a half-filled table.
    EXPECT_TRUE(picked().empty());
    EXPECT_EQ(guarded, 1);
    EXPECT_EQ(workFilesInUse, 0);
}

}  // namespace
}  // namespace rvfakt
