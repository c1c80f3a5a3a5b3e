// The report basis: which assignments each choice of the selection takes, the dates, an archive
// basis, the column marks, the sorting names and counters; a failed build; a basis per build.

#include "reports/rapp/basis.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "reports/rapp/tests/fixture.h"
#include "runtime/base/ini.h"

namespace rapp {
namespace {

using namespace rvdb;
using testing::basisOf;
using testing::RappOffice;

// Keeps the row order and any duplicates, so comparing the result with a literal list checks order
// and count as well as membership.
std::vector<long> numbers(const std::vector<HJPOpp1_Record>& rows) {
    std::vector<long> out;
    for (const auto& r : rows) out.push_back(static_cast<long>(r.OPPDRAG.value().toInt()));
    return out;
}

// Each case starts from a fresh default Selection, changes only the fields it is about, and names
// the assignments the basis must then hold. The first case fixes the default: an untouched
// Selection takes 1 to 5, so a shorter list elsewhere comes from the changed fields.
TEST(RappBasis, EachChoiceTakesItsAssignments) {
    RappOffice office;
    // The period cases rest on the start dates: numbers 1 and 2 fall in 3/2004, number 4 in
    // 1/2005, number 5 in 12/2005 and number 3 in 5/2003. The range 3/2004-1/2005 therefore takes
    // 1, 2 and 4. The archive cases look at the archive period instead, which only number 3 has,
    // so even 1/2000-12/2030 takes it alone.
    const struct Case {
        const char* what;
        std::function<void(Selection&)> choose;
        std::vector<long> taken;
    } cases[] = {
        {"all", [](Selection&) {}, {1, 2, 3, 4, 5}},
        {"a range from 100 to 99", [](Selection& s) { s.OPP_NRFRA = 100, s.OPP_NRTIL = 99; }, {}},
        {"the range 2-3", [](Selection& s) { s.OPP_NRFRA = 2, s.OPP_NRTIL = 3; }, {2, 3}},
        {"responsible 12", [](Selection& s) { s.O_ANSNR = 12; }, {1, 3, 4}},
        {"responsible 0 is all", [](Selection& s) { s.O_ANSNR = 0; }, {1, 2, 3, 4, 5}},
        {"main group 10", [](Selection& s) { s.O_HGRPNR = 10; }, {1, 2, 5}},
        {"group 10/2", [](Selection& s) { s.O_HGRPNR = 10, s.O_UGRPNR = 2; }, {1, 5}},
        {"a sub group without a main group tests nothing", [](Selection& s) { s.O_UGRPNR = 2; }, {1, 2, 3, 4, 5}},
        {"period 3/2004, the start date standing in", [](Selection& s) { s.PERIODE_VALG = 1, s.PERIODE_FRA = 3, s.AAR_FRA = 2004; }, {1, 2}},
        {"periods 3/2004-1/2005, both ends in",
         [](Selection& s) { s.PERIODE_VALG = 2, s.PERIODE_FRA = 3, s.AAR_FRA = 2004, s.PERIODE_TIL = 1, s.AAR_TIL = 2005; }, {1, 2, 4}},
        {"archived in 5/2005", [](Selection& s) { s.PERIODE_VALGA = 1, s.PERIODE_FRAA = 5, s.AAR_FRAA = 2005; }, {3}},
        {"archived 1/2000-12/2030: never archived is never taken",
         [](Selection& s) { s.PERIODE_VALGA = 2, s.PERIODE_FRAA = 1, s.AAR_FRAA = 2000, s.PERIODE_TILA = 12, s.AAR_TILA = 2030; }, {3}},
        {"status A", [](Selection& s) { s.O_STATUS = "A"; }, {1, 4, 5}},
        {"status P", [](Selection& s) { s.O_STATUS = "P"; }, {2}},
        {"status F", [](Selection& s) { s.O_STATUS = "F"; }, {3}},
        {"status B: active or passive", [](Selection& s) { s.O_STATUS = "B"; }, {1, 2, 4, 5}},
        {"progress 2", [](Selection& s) { s.O_FREMNR = 2; }, {2, 4}},
        {"category K1", [](Selection& s) { s.O_KATNR = "K1"; }, {1}},
        {"responsible 12 and status A", [](Selection& s) { s.O_ANSNR = 12, s.O_STATUS = "A"; }, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selection s;
        c.choose(s);
        // No holder is passed to basisOf, so nothing in the test keeps the basis alive after the
        // comparison. The count of left bases after the loop relies on that.
        EXPECT_EQ(numbers(basisOf(s)), c.taken);
    }
    EXPECT_EQ(RappOffice::basesLeft(), 0);  // each went with its last holder
}

// Checks single rows rather than the set taken: each case picks one assignment by number and
// compares the fields that the build derives for it.
TEST(RappBasis, ItsRowsCarryTheDatesNamesCountersAndMarks) {
    RappOffice office;
    // Column 1 gets main group 10 with no sub group, column 2 gets 10/2, and column 3 only a
    // category. Number 1 (10/2) then counts in columns 1 and 2, while number 2 (10/3) counts in
    // column 1 alone. The keys must be written before a basis is built, since the marks are
    // already in its rows.
    rv::putIni("Rapport", "HGrp1", "10", GLO.SystemINI.str());
    rv::putIni("Rapport", "HGrp2", "10", GLO.SystemINI.str());
    rv::putIni("Rapport", "UGrp2", "2", GLO.SystemINI.str());
    rv::putIni("Rapport", "KatNr3", "K1", GLO.SystemINI.str());
    const struct Case {
        const char* what;
        std::function<void(Selection&)> choose;
        long nr;
        long year, period;
        const char* responsibleName;
        const char* sort;
        int active, passive, archived;
        // The second list repeats the marks for a court case and is zero otherwise: number 1 has
        // {1,1,0,0,0} in both, number 2 has a mark in column 1 but no court count.
        std::vector<int> marks, court;  // GRP1TALL..GRP5TALL, GRP1TALLR..GRP5TALLR
    } cases[] = {
        {"by groups: 10/2 in columns 1 and 2, a court case", [](Selection&) {}, 1, 2004, 3, "PERPH12", "B1", 1, 0, 0, {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}},
        {"by groups: 10/3 in column 1 only, the start date's period", [](Selection&) {}, 2, 2004, 3, "OLAOD13", "A1", 0, 1, 0, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"by groups: no main group, no column", [](Selection&) {}, 3, 2003, 5, "PERPH12", "", 0, 0, 1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"by categories: K1 in column 3", [](Selection& s) { s.KOLONNE_VIS = "K"; }, 1, 2004, 3, "PERPH12", "B1", 1, 0, 0, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}},
        {"by categories: a blank category, no column", [](Selection& s) { s.KOLONNE_VIS = "K"; }, 2, 2004, 3, "OLAOD13", "A1", 0, 1, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"neither: no marks", [](Selection& s) { s.KOLONNE_VIS = "X"; }, 1, 2004, 3, "PERPH12", "B1", 1, 0, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"an archive basis: registered 2003, archived 5/2005", [](Selection& s) { s.O_ARKIV = "1"; }, 3, 2005, 5, "PERPH12", "", 0, 0, 1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"a responsible without a record: his number alone", [](Selection&) {}, 5, 2005, 12, "14", "", 1, 0, 0, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selection s;
        c.choose(s);
        const auto rows = basisOf(s);
        // Points into rows, which stays unchanged and in scope until the end of the pass, so the
        // pointer remains valid for the checks below.
        const HJPOpp1_Record* row = nullptr;
        for (const auto& r : rows)
            if (r.OPPDRAG.value().toInt() == c.nr) row = &r;
        // Has to be an ASSERT, because the lines below dereference row. It leaves the whole test,
        // so later cases are not run after a missing row.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->REGAAR, c.year);
        EXPECT_EQ(row->REGPERIODE, c.period);
        EXPECT_EQ(row->ANSV1NAVN.clip(), c.responsibleName);
        // The second responsible is the same for every case, so it is compared with a literal and
        // has no field in the table.
        EXPECT_EQ(row->ANSV2NAVN.clip(), "OLAOD13");
        EXPECT_EQ(row->OST_SORT.clip(), c.sort);
        EXPECT_EQ(row->AKTIV_TALL, c.active);
        EXPECT_EQ(row->PASSIV_TALL, c.passive);
        EXPECT_EQ(row->ARKIVERT_TALL, c.archived);
        const std::vector<int> marks{row->GRP1TALL, row->GRP2TALL, row->GRP3TALL, row->GRP4TALL, row->GRP5TALL};
        const std::vector<int> court{row->GRP1TALLR, row->GRP2TALLR, row->GRP3TALLR, row->GRP4TALLR, row->GRP5TALLR};
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(court, c.court);
    }
    // The ids run from 1 in assignment order.
    const auto rows = basisOf(Selection{});
    // Row 0 must have ID 1, row 1 ID 2 and so on, with no gap.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].ID.value().toInt(), static_cast<int64_t>(i + 1));
}

// A build that fails must do two things: show a message that names the cause, and return a null
// basis. The two cases fail at different places, one at the folder for the bases and one while the
// assignments are read.
TEST(RappBasis, AFailedBuildIsToldAndGivesNoBasis) {
    const struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* told;  // the cause the message ends with
    } cases[] = {
        {"the bases' folder taken by a file", [] { std::ofstream(basisParent()) << "not a folder"; }, "Path Not Found (3)"},
        {"an assignment unreadable", [] {
             // The table is in use only for the length of this lambda, which is long enough to
             // find the row that is to fail.
             rvint::TableUse use{OPPDRAG};
             OPP.OPPDRAGNR = 3;
             // The lookup makes number 3 the current record, and rowId() below is taken from it,
             // so the order matters. Inside a lambda a failed ASSERT returns from the lambda only,
             // not from the test.
             ASSERT_EQ(OPPDRAG.get(OPP.OPPDRAG_KEY), 0);
             rv::storage::testing::failReadsOf("OPPDRAG", OPPDRAG.table().rowId());
         }, "File System Error (90)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new office for each case, made before spoil() runs, so that the damage is done to this
        // office and the earlier case's damage is not carried over.
        RappOffice office;
        c.spoil();
        // The destructor lifts the read failure on every way out of the pass, including an early
        // return by an ASSERT. Without it the failure would remain set for the next case or test.
        struct ReadsAgain {
            ~ReadsAgain() { rv::storage::testing::failReadsOf({}, 0); }
        } again;
        rv::ui::Robot r;
        // Starts as a real object, so the null check at the end proves that the build returned
        // null, not that the variable was left untouched.
        BasisPtr basis = std::make_shared<Basis>();
        // The build stops at its message until someone answers, so it runs under the robot while
        // the test reads the message and presses the button.
        r.start([&] {
            ThreadLayer layer;
            basis = DannRappGrunnlag(Selection{});
        });
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        // rfind with position 0 matches only at the start of the text, so this is a "starts with"
        // test. The cause is then searched for anywhere in the message.
        EXPECT_EQ(m.text().rfind("Rapportgrunnlaget kunne ikke dannes", 0), 0u) << m.text();
        EXPECT_NE(m.text().find(c.told), std::string::npos) << m.text();
        m.answer(rv::ui::button::Ok);
        // basis is written by the started function, so it may be read only after the answer has
        // let that function finish.
        r.settle();
        EXPECT_EQ(basis, nullptr);
    }
}

// More assignments than the basis takes over in one batch from the thread that reads them, and
// than it writes at once: each is in it once, in the assignments' order.
TEST(RappBasis, ABasisOfManyAssignmentsHoldsEachOnceInTheirOrder) {
    // The office already holds numbers 1 to 5, so the loop adds 6 to 6000 and the numbers run
    // without a gap.
    RappOffice office;
    constexpr long kLast = 6000;
    {
        rvint::TableUse use{OPPDRAG};
        // One transaction spans the 5995 additions. It is committed, and the table use ended by
        // the closing brace, before the basis is built from the table.
        ASSERT_EQ(rv::storage::beginTransaction({&OPPDRAG.table()}), 0);
        for (long nr = static_cast<long>(testing::jobs().size()) + 1; nr <= kLast; ++nr) {
            // Clears the record before each addition, so that fields not set here do not carry
            // over from the record before.
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = nr;
            OPP.OPPANSVAR = 12;
            OPP.OPPSTATUS = "A";
            ASSERT_EQ(OPPDRAG.table().add(), 0);
        }
        ASSERT_EQ(rv::storage::commitTransaction(), 0);
    }
    const auto rows = basisOf(Selection{});
    // The size is asserted first, then each row. A lost assignment shows up in the size; a
    // duplicate or a swap shows up as a row whose number is not its index plus one.
    ASSERT_EQ(rows.size(), static_cast<size_t>(kLast));
    for (size_t i = 0; i < rows.size(); ++i) {
        // ASSERT rather than EXPECT: one shifted row would otherwise report a failure for each of
        // the thousands behind it.
        ASSERT_EQ(rows[i].ID.value().toInt(), static_cast<int64_t>(i + 1));
        ASSERT_EQ(rows[i].OPPDRAG.value().toInt(), static_cast<int64_t>(i + 1));
    }
}

// Two bases exist side by side here, so this covers what the single builds cannot: separate
// folders, release of one without the other, and the final clean-up.
TEST(RappBasis, TwoBuildsAreTwoBasesEachGoneWithItsHolder) {
    RappOffice office;
    BasisPtr first, second;
    Selection one;
    one.OPP_NRTIL = 2;
    // The second argument hands the basis out to the test, which keeps it alive after basisOf
    // returns. Without it the counts below would not be 2.
    EXPECT_EQ(numbers(basisOf(one, &first)), (std::vector<long>{1, 2}));
    EXPECT_EQ(numbers(basisOf(Selection{}, &second)), (std::vector<long>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->folder(), second->folder());
    EXPECT_EQ(RappOffice::basesLeft(), 2);
    EXPECT_EQ(liveBases().size(), 2u);
    // Drops the holder of the first basis only; the count goes from 2 to 1 and the second stays.
    first.reset();
    EXPECT_EQ(RappOffice::basesLeft(), 1);
    // second still holds its basis here, so this removal does not wait for the last holder as the
    // reset above did.
    removeLeftBases();  // the selection window's close
    EXPECT_EQ(RappOffice::basesLeft(), 0);
}

}  // namespace
}  // namespace rapp
