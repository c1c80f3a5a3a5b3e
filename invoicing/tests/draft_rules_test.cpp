// The rules of the person's drafts: numbers and ids one above the highest (never a row count), the
// one line amount, the check of the links between heads, lines, distribution and references, and
// the person's lease that keeps a second program off the drafts while the threads of one share them.

#include "invoicing/records/draft_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/base/paths.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/tests/lease_holder.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using rv::Dec;
using rvframe::testing::addRow;
using Kind = BrokenLink::Kind;

// Amounts are parsed from text, so a value such as 0.01 reaches the rules as that exact decimal
// and not as a binary approximation.
Dec decDraftRules(const char* s) { return Dec::parse(s).value(); }

class DraftRules : public ::testing::Test {
protected:
    // The office member is constructed before this body runs, so the tables are named for person
    // 12 in an office that already exists and before a test adds rows.
    DraftRules() { nameWorkTables("12"); }
    static void head(long number, long customer = 7) {
        addRow(HODEKART, [&] {
            HOD.ORDRE = number;
            HOD.KUNDE = customer;
        });
    }
    // The default customer matches the default of head(), so a line added with defaults agrees
    // with its head and a test has to ask for a mismatch.
    static void line(long id, long draft, long customer = 7, const char* amount = "0") {
        addRow(LINJEKAR, [&] {
            LIN.LIN_ID = id;
            LIN.ORDRE = draft;
            LIN.KUNDE = customer;
            LIN.BELOP = decDraftRules(amount);
        });
    }
    // The amount comes before the employee here, while the distribution() called in the form tests
    // takes the employee first.
    static void distribution(long id, long line, const char* amount, long employee) {
        addRow(KontLin, [&] {
            KONT.KONT_ID = id;
            KONT.LIN_ID = line;
            KONT.BELOP = decDraftRules(amount);
            KONT.ANSATT = employee;
        });
    }
    static void reference(long id, long line, const char* amount = "0") {
        addRow(TRAOPD, [&] {
            TRD.ID = id;
            TRD.REF = line;
            TRD.BELOP = decDraftRules(amount);
        });
    }
    // Deletes one row by key. The buffer is cleared before prime() sets the key fields, as the
    // reverse order would wipe the key, and get() must find the row before erase() removes it. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    template <class F>
    static void erase(const rv::storage::TableRef& t, int key, F prime) {
        rvint::TableUse use{t};
        t.clearRecord();
        prime();
        ASSERT_EQ(t.get(key), 0);
        ASSERT_EQ(t.erase(), 0);
    }
    testing::FaktOffice office;
};

TEST_F(DraftRules, NumbersAndIdsAreOneAboveTheHighestWithGapsLeftAlone) {
    // The same numbers serve as draft numbers and line ids, so one expected value covers both
    // tables. With 1 to 4 stored and 2 deleted, three rows remain: a count plus one would give 4,
    // which is taken, while the highest plus one gives 5.
    const struct Case {
        const char* name;
        std::vector<long> rows;     // draft numbers and line ids stored
        std::vector<long> deleted;  // then deleted
        long next;
    } cases[] = {
        {"an empty table", {}, {}, 1},
        {"1, 2 and 7", {1, 2, 7}, {}, 8},
        {"a gap made by a delete below the highest stays", {1, 2, 3, 4}, {2}, 5},
        {"the highest deleted: one above the highest left", {1, 2, 5}, {5}, 3},
        {"every row deleted", {3}, {3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The cases share one fixture, so rows of the previous case must go first or their
            // highest number would carry over.
            rvint::TableUse use{HODEKART, LINJEKAR};
            HODEKART.table().empty();
            LINJEKAR.table().empty();
        }
        for (long n : c.rows) {
            head(n);
            line(n, n);
        }
        for (long n : c.deleted) {
            erase(HODEKART, HODEKART_Fields::KEY_ORDRE, [&] { HOD.ORDRE = n; });
            erase(LINJEKAR, LINJEKAR_Fields::KEY_ID, [&] { LIN.LIN_ID = n; });
        }
        rvint::TableUse use{HODEKART, LINJEKAR};
        // 99 and 98 differ from the numbers expected in the cases, so a lookup that left a row it
        // had read in the buffer would show up below.
        HOD.ORDRE = 99;  // the buffers a form holds stay as they are
        LIN.LIN_ID = 98;
        EXPECT_EQ(nextDraftNumber(), c.next);
        EXPECT_EQ(nextLineId(), c.next);
        EXPECT_EQ(static_cast<long>(HOD.ORDRE), 99);
        EXPECT_EQ(static_cast<long>(LIN.LIN_ID), 98);
    }
}

TEST_F(DraftRules, ReferencesAfterADeleteAndDistributionRowsGetIdsThatAreFree) {
    for (long id : {1, 2, 3}) reference(id, 10);
    erase(TRAOPD, TRAOPD_Fields::TRD_IDKey, [] { TRD.ID = 2; });  // two rows: "count + 1" is 3, taken
    rvint::TableUse use{TRAOPD, KontLin};
    // Clearing drops the key and values left by the erase above, so the id found afterwards comes
    // from addReference() itself: 1 and 3 are stored, hence 4.
    TRAOPD.clearRecord();
    TRD.REF = 11;
    TRD.TRANSNR = 500;
    ASSERT_EQ(addReference(), 0);
    EXPECT_EQ(Dec(TRD.ID), Dec(4));
    EXPECT_EQ(highestReferenceId(), Dec(4));
    TRAOPD.clearRecord();
    ASSERT_EQ(addReference(), 0);
    EXPECT_EQ(Dec(TRD.ID), Dec(5));

    // A set drops duplicates, so three entries after three adds prove that the ids differ.
    std::set<std::string> ids;
    for (long employee : {1, 2, 3}) {
        KontLin.clearRecord();
        KONT.LIN_ID = 11;
        KONT.ANSATT = employee;
        ASSERT_EQ(addDistributionRow(), 0);
        ids.insert(Dec(KONT.KONT_ID).toString());
    }
    EXPECT_EQ(ids.size(), 3u);
    for (const std::string& id : ids) EXPECT_EQ(id.size(), 15u) << id;
    KontLin.clearRecord();
    KONT.LIN_ID = 11;
    KONT.ANSATT = 2;
    EXPECT_EQ(addDistributionRow(), 40) << "one row per line and employee";
    EXPECT_EQ(KontLin.records(), 3);
}

TEST_F(DraftRules, TheLineAmountIsExactAndRoundedHalfAwayFromZero) {
    const struct Case {
        const char *rate, *quantity, *discount, *amount;
    } cases[] = {
        {"100", "2", "0", "200.00"},
        {"33.33", "3", "10", "89.99"},  // 89.991
        {"0.67", "1.5", "0", "1.01"},   // 1.005: the half øre away from zero
        {"-0.67", "1.5", "0", "-1.01"},
        {"0.67", "-1.5", "0", "-1.01"},
        {"10.01", "1", "12.5", "8.76"},  // 8.75875
        {"1250", "7.5", "100", "0.00"},
        {"0.1", "0.1", "0", "0.01"},  // 0.01 exactly, never 0.010000000000000002
        {"0.05", "0.1", "0", "0.01"},  // 0.005
        {"9999999.99", "9999999.99", "0", "99999999800000.00"},
        {"1200", "3", "-10", "3960.00"},  // a negative discount adds
    };
    // A worked row: 33.33 x 3 is 99.99, and 10 percent off leaves 89.991, so 89.99. The signs
    // matter for halves: -1.005 must become -1.01, where rounding upwards would give -1.00. The
    // product of the two largest values has more digits than a double can hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " x " + c.quantity + " - " + c.discount + "%");
        EXPECT_EQ(lineAmount(decDraftRules(c.rate), decDraftRules(c.quantity), decDraftRules(c.discount)).toFixed(2), c.amount);
        // toFixed(2) formats to two decimals by itself, so the scale is checked too: the returned
        // amount must already be rounded, not merely look so when printed.
        EXPECT_EQ(lineAmount(decDraftRules(c.rate), decDraftRules(c.quantity), decDraftRules(c.discount)).scale(), 2);
    }
}

TEST_F(DraftRules, TheLinkCheckFindsEachKindOfBrokenLink) {
    // A sound draft: head 1 of customer 7, line 10 of 300.00 split 100 + 200, two references; a
    // text line of no customer and no rows.
    auto sound = [] {
        head(1, 7);
        line(10, 1, 7, "300");
        line(11, 1, 0, "0");
        distribution(100, 10, "100", 1);
        distribution(101, 10, "200", 2);
        reference(1, 10, "120");
        reference(2, 10, "180");
    };
    const struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::vector<BrokenLink> found;
    } cases[] = {
        {"sound", [] {}, {}},
        {"a line of a draft that is gone", [] { line(12, 2, 7); }, {{Kind::LineWithoutHead, 12, ""}}},
        {"a line of another customer than its head", [] { line(12, 1, 8); }, {{Kind::LineOfAnotherCustomer, 12, ""}}},
        {"a distribution row of a line that is gone", [] { distribution(102, 13, "0", 1); },
         {{Kind::DistributionWithoutLine, 102, ""}}},
        {"a reference to a line that is gone", [] { reference(3, 13); }, {{Kind::ReferenceWithoutLine, 3, ""}}},
        {"distribution rows that do not add up to the line",
         [] { distribution(102, 10, "0.01", 3); }, {{Kind::DistributionSum, 10, ""}}},
        {"a line of its own with rows summing to another amount, and a lost head",
         [] {
             line(20, 1, 7, "50");
             distribution(110, 20, "49.99", 1);
             erase(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { HOD.ORDRE = 1; });
         },
         {{Kind::LineWithoutHead, 10, ""}, {Kind::LineWithoutHead, 11, ""}, {Kind::LineWithoutHead, 20, ""},
          {Kind::DistributionSum, 20, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // sound() writes the same ids in each round, so all four tables are emptied first.
            rvint::TableUse use{HODEKART, LINJEKAR, KontLin, TRAOPD};
            for (auto* t : use.tables()) t->empty();
        }
        sound();
        c.breakIt();
        const std::vector<BrokenLink> found = brokenDraftLinks();
        EXPECT_EQ(found, c.found);
        for (const BrokenLink& b : found) EXPECT_FALSE(b.text.empty());
    }
    EXPECT_EQ(brokenDraftLinks().back().text, "Linje 20: konteringen er 49.99, linjen 50.00");
}

// The person's lease: the program's threads share the person's drafts, another program is refused
// (the person choice then tells "the person is in use" and lets the user choose again).
TEST_F(DraftRules, TheThreadsOfOneProgramShareThePersonsDraftsAndASecondProgramIsRefused) {
    testing::addPerson(12, "Kari Nordmann", "NORDMANN", "A", "1", "Advokat");
    rv::ui::Robot r;
    // The program takes the lease through its own start window, as the check below confirms, so
    // the threads that follow meet a lease already held.
    r.start(FAKTSTARTWIN);
    testing::acceptPerson(r);
    r.settle();
    const std::string lease = workTablesLease("12");
    ASSERT_TRUE(rv::storage::holdsLease(rv::workingFolder(), lease));
    // Two threads of this program at the drafts: each takes the lease at once, each writes.
    std::vector<std::thread> threads;
    // -1 marks a thread that never stored a result, since 0 is the success value. The threads
    // write separate elements, and these are read only after the joins.
    int took[2] = {-1, -1};
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            took[i] = rv::storage::takeLease(rv::workingFolder(), lease);
            head(i + 1);
            // Giving back here ends only this thread's own take: the program's first hold must
            // outlast both threads, which the refusal of the other program below depends on.
            rv::storage::giveLeaseBack(rv::workingFolder(), lease);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(took[0], 0);
    EXPECT_EQ(took[1], 0);
    // Heads 1 and 2 were written by different threads, so 3 shows that both rows arrived in the
    // same table.
    EXPECT_EQ(nextDraftNumber(), 3);
    rv::storage::testing::LeaseHolder other(RV_LEASE_HOLDER, rv::workingFolder(), lease);
    EXPECT_EQ(other.took(), 43) << "another program is refused while this one holds the person";
    // This releases the hold taken at the start. With the threads' takes already returned, the
    // program must then hold nothing; a take left unbalanced would keep the lease.
    givePersonBack();
    EXPECT_FALSE(rv::storage::holdsLease(rv::workingFolder(), lease));
}

}  // namespace
}  // namespace rvfakt
