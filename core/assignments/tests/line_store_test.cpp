// The store of a line against real data folders: two stations (two processes) saving at once give
// every line its own number, text and adjustment; a number once given is not given again after its
// line is deleted; the delete takes the line's text and adjustment and refuses, as stored, an
// invoiced, transferred or closed-period line; the closed period is read from the firm record as
// stored now; the rate sources as the tables hold them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/storage/database.h"
#include "runtime/storage/testing/broken_tables.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvtimelines {
namespace {

using namespace rvdb;
using rv::Dec;
using rv::storage::testing::Child;

constexpr long kAssignment = 1001;

template <class Fill>
void addRow(const rv::storage::TableRef& t, Fill fill) {
    rvint::TableUse use{t};
    t.table().clearRecord();
    fill();
    ASSERT_EQ(t.table().add(), 0) << t.def().label;
}

void closePeriod(long year, int period) {
    rvint::TableUse use{Opplysn};
    Opplysn.clearRecord();
    OPL.NR = "1";
    const bool exists = Opplysn.get(Opplysn_Fields::Nr_Key) == 0;
    if (!exists) {
        Opplysn.clearRecord();
        OPL.NR = "1";
    }
    OPL.AAR = year;
    OPL.PERIODE = period;
    ASSERT_EQ(exists ? Opplysn.put() : Opplysn.add(), 0);
}

// A new line in the buffer: its short text names it, for finding its text and adjustment again.
void newLine(const std::string& name, long year = 2026, int period = 3) {
    TRAKART.clearRecord();
    TRA.TRAOPPDRAG = kAssignment;
    TRA.TRAAAR = year;
    TRA.TRAPERIODE = period;
    TRA.TRAKAT = "V";
    TRA.TRATIMER = Dec(2);
    TRA.TRATXT = name;
}

// Adds a line; its number, or 0 after a failure.
long add(const std::string& name, const LineExtras& extras, long year = 2026, int period = 3) {
    rvint::TableUse use{TRAKART};
    newLine(name, year, period);
    Refusal r;
    return addLine(extras, r) == 0 ? static_cast<long>(TRA.ID) : 0;
}

struct Stored {
    std::string name, text;
    Dec adjustment;
};
// Every stored line by its number.
std::map<long, Stored> storedLines() {
    std::map<long, Stored> out;
    rvint::TableUse use{TRAKART};
    TRAKART.table().set(TRAKART_Fields::KEY_ID);
    while (TRAKART.table().next() == 0) out[TRA.ID] = {TRA.TRATXT.clip(), storedLongText(TRA.ID), storedAdjustment(TRA.ID)};
    return out;
}

long rows(const rv::storage::TableRef& t) {
    rvint::TableUse use{t};
    long n = 0;
    t.table().set(0);
    while (t.table().next() == 0) ++n;
    return n;
}

// Reads line `id` into the buffer as a list would, to delete it.
void readLine(long id) {
    TRAKART.clearRecord();
    TRA.ID = id;
    ASSERT_EQ(TRAKART.table().get(TRAKART_Fields::KEY_ID), 0);
}

int deleteOf(long id, Refusal& r) {
    rvint::TableUse use{TRAKART};
    readLine(id);
    return deleteLine(r);
}

TEST(LineStore, TwoStationsSavingAtOnceGiveEveryLineItsOwnNumberTextAndAdjustment) {
    rv::storage::testing::DataFolder folder;
    closePeriod(0, 0);
    rv::storage::closeThreadStorage();
    constexpr int kLines = 200;
    auto station = [](int s) {
        return Child([s](Child& self) {
            self.waitForParent();
            bool ok = true;
            for (int i = 0; i < kLines && ok; ++i) {
                const std::string n = std::to_string(s) + "-" + std::to_string(i);
                ok = add(n, {"tekst " + n, Dec::fromUnits(s * 1000 + i + 1, 2)}) != 0;
            }
            rv::storage::closeThreadStorage();
            self.signalParent(ok ? 'd' : 'f');
        });
    };
    Child one = station(1), two = station(2);
    one.signalChild();
    two.signalChild();
    EXPECT_EQ(one.waitForChild(), 'd');
    EXPECT_EQ(two.waitForChild(), 'd');

    const std::map<long, Stored> lines = storedLines();
    ASSERT_EQ(lines.size(), 2u * kLines);  // 400 distinct numbers
    std::set<std::string> names;
    for (const auto& [id, line] : lines) {
        names.insert(line.name);
        EXPECT_EQ(line.text, "tekst " + line.name) << id;
        const int s = std::stoi(line.name.substr(0, 1)), i = std::stoi(line.name.substr(2));
        EXPECT_EQ(line.adjustment, Dec::fromUnits(s * 1000 + i + 1, 2)) << id;
    }
    EXPECT_EQ(names.size(), 2u * kLines);
    EXPECT_EQ(rows(TRANTEXT), 2 * kLines);
    EXPECT_EQ(rows(Utjevn), 2 * kLines) << "no adjustment lost to another station's id";

    // The highest line deleted: its text and adjustment go with it, and its number is not given
    // again.
    const long highest = lines.rbegin()->first;
    Refusal r;
    ASSERT_EQ(deleteOf(highest, r), 0);
    EXPECT_EQ(storedLongText(highest), "");
    EXPECT_EQ(rows(Utjevn), 2 * kLines - 1);
    const long next = add("ny", {"ny tekst", std::nullopt});
    EXPECT_EQ(next, highest + 1);
    EXPECT_EQ(storedAdjustment(next), Dec(0)) << "the deleted line's adjustment is not inherited";
}

TEST(LineStore, TheFirstLineIsOneAndTheExtrasFollowTheirRules) {
    rv::storage::testing::DataFolder folder;
    closePeriod(0, 0);
    const long first = add("a", {"ab", Dec(0)});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(rows(TRANTEXT), 0) << "a text of two characters is not stored on a new line";
    EXPECT_EQ(rows(Utjevn), 0) << "an adjustment of 0 adds no row";

    const long second = add("b", {"lang tekst", Dec(-2)});
    EXPECT_EQ(second, 2);
    // A change writes the existing rows, also a two-character text and an adjustment of 0.
    {
        rvint::TableUse use{TRAKART};
        readLine(second);
        Refusal r;
        EXPECT_EQ(updateLine({"xy", Dec(0)}, 0, r), 0);
    }
    EXPECT_EQ(storedLongText(second), "xy");
    EXPECT_EQ(rows(Utjevn), 1);
    EXPECT_EQ(storedAdjustment(second), Dec(0));
}

// The firm record is read as stored when a line is added, changed or deleted: a period closed
// after the station started refuses; an invoiced or transferred line as stored is not deleted,
// whatever the caller's copy says, nor changed when the caller asks that such lines are refused.
TEST(LineStore, RefusalsAreDecidedOnWhatIsStored) {
    rv::storage::testing::DataFolder folder;
    closePeriod(0, 0);
    const long open = add("åpen", {"åpen linje", Dec(1)});
    const long billed = add("fakturert", {}), moved = add("overført", {});
    ASSERT_TRUE(open && billed && moved);
    // Another station stamps and transfers, after this one read the lines.
    auto stamp = [](long id, auto change) {
        rvint::TableUse use{TRA_Oppslag};
        TRA_Oppslag.clearRecord();
        TRA1.ID = id;
        ASSERT_EQ(TRA_Oppslag.table().get(TRAKART_Fields::KEY_ID), 0);
        change();
        ASSERT_EQ(TRA_Oppslag.table().put(), 0);
    };
    {
        rvint::TableUse use{TRAKART};
        for (long id : {billed, moved}) readLine(id);  // the list's copies: neither invoiced nor transferred
    }
    stamp(billed, [] { TRA1.TRAFANR = 5001; });
    stamp(moved, [] { TRA1.TRAOVERDATO = 80000; });

    const struct {
        long id;
        Refusal refusal;
    } refused[] = {{billed, Refusal::Invoiced}, {moved, Refusal::Transferred}};
    for (const auto& c : refused) {
        rvint::TableUse use{TRAKART};
        readLine(c.id);
        TRA.TRAFANR = 0;  // as the list read it before the stamp
        TRA.TRAOVERDATO = 0;
        Refusal r;
        EXPECT_EQ(deleteLine(r), kRefused) << c.id;
        EXPECT_EQ(r, c.refusal);
        // A change from a form that never changes such lines is refused as well, its text unwritten.
        TRA.TRATIMER = Dec(9);
        EXPECT_EQ(updateLine({"endret", std::nullopt}, 0, r, true), kRefused) << c.id;
        EXPECT_EQ(r, c.refusal);
        EXPECT_EQ(storedLongText(c.id), "");
    }
    EXPECT_EQ(storedLines().size(), 3u);

    closePeriod(2026, 3);  // after the lines were read
    Refusal r;
    EXPECT_EQ(deleteOf(open, r), kRefused);
    EXPECT_EQ(r, Refusal::ClosedPeriod);
    EXPECT_EQ(storedLongText(open), "åpen linje");
    EXPECT_EQ(storedAdjustment(open), Dec(1));
    {
        rvint::TableUse use{TRAKART};
        readLine(open);
        TRA.TRATIMER = Dec(5);
        EXPECT_EQ(updateLine({"endret", Dec(3)}, 0, r), kRefused);
        EXPECT_EQ(r, Refusal::ClosedPeriod);
    }
    EXPECT_EQ(storedLongText(open), "åpen linje") << "a refused change writes no extras";
    {
        rvint::TableUse use{TRAKART};
        newLine("stengt", 2026, 3);
        TRA.ID = 77;
        EXPECT_EQ(addLine({"stengt linje", Dec(1)}, r), kRefused);
        EXPECT_EQ(r, Refusal::ClosedPeriod);
        EXPECT_EQ(TRA.ID, 77) << "the buffer's number is left as it was";
    }
    EXPECT_EQ(storedLines().size(), 3u);
    EXPECT_EQ(add("april", {}, 2026, 4), 4) << "the next period is open";
}

TEST(LineStore, RateSourcesAsTheTablesHoldThem) {
    rv::storage::testing::DataFolder folder;
    addRow(ARTKART, [] {
        ART.ARTSNR = 20;
        ART.ARTSTYPE = "T";
        ART.ARTSPRIS = Dec(950);
        ART.ARTKOST = Dec(0);
    });
    addRow(ANSKART, [] {
        ANS.ANSATTNR = 12;
        ANS.ANSATTSATS = Dec(800);
        ANS.ANSTIMELONN = Dec(400);
        ANS.ANSOVERLONN = Dec(600);
    });
    addRow(OAMATRIS, [] {
        OAM.ID = 1;
        OAM.OPPDRAG = kAssignment;
        OAM.ANSATT = 12;
        OAM.SATS = Dec(0);
    });
    addRow(OAMATRIS, [] {
        OAM.ID = 2;
        OAM.OPPDRAG = kAssignment;
        OAM.ANSATT = 14;
        OAM.SATS = Dec(1200);
    });
    rvint::TableUse use{ARTKART, OAMATRIS};
    ART.ARTSNR = 99;  // the caller's buffers stay as they were
    OAM.ANSATT = 98;
    // The proposal's source and rate; a recalculation's rate, which takes a matrix row of 0 as it
    // stands; whether the activity and the employee were found.
    const struct {
        long employee, activity;
        RateSource source;
        const char* rate;
        const char* recalculated;
        bool activityFound, employeeFound;
    } cases[] = {
        {12, 20, RateSource::Activity, "950", "0", true, true},  // a matrix rate of 0 passes on
        {14, 20, RateSource::Matrix, "1200", "1200", true, false},
        {12, 30, RateSource::Employee, "800", "0", false, true},  // no such activity (the matrix row of 0 still counts)
        {13, 30, RateSource::Employee, "0", "0", false, false},     // nor employee
    };
    for (const auto& c : cases) {
        const RateSources s = readRateSources(kAssignment, c.employee, c.activity);
        const Proposal p = proposeRate(Kind::Time, Dec(0), s, "Oppdrag");
        EXPECT_EQ(p.source, c.source) << c.employee << "/" << c.activity;
        EXPECT_EQ(p.rate, *Dec::parse(c.rate)) << c.employee << "/" << c.activity;
        EXPECT_EQ(recalculatedRate(s), *Dec::parse(c.recalculated)) << c.employee << "/" << c.activity;
        EXPECT_EQ(s.activityFound, c.activityFound) << c.employee << "/" << c.activity;
        EXPECT_EQ(s.employeeFound, c.employeeFound) << c.employee << "/" << c.activity;
    }
    EXPECT_EQ(ART.ARTSNR, 99);
    EXPECT_EQ(OAM.ANSATT, 98);
    EXPECT_EQ(timeCostOf(*Dec::parse("7.5"), "O", 12), Dec(4500));
    EXPECT_EQ(timeCostOf(*Dec::parse("7.5"), "V", 13), Dec(0));
}

}  // namespace
}  // namespace rvtimelines

namespace rvtimelines {
namespace {

// Employee 12's lines of 31 March 2026: 1 (with an adjustment and a long text) and 2 of time, 3 an
// expense; 4 of employee 20 that day, 5 of employee 12 on 30 March on customer 99999 (overtime).
void dayLines() {
    struct L {
        long id, employee;
        int day;
        const char *category, *hours;
        long customer, invoice;
    };
    for (const L& l : {L{1, 12, 31, "V", "1", 1010, 0}, L{2, 12, 31, "M", "2.5", 1010, 7001}, L{3, 12, 31, "K", "4", 1010, 0},
                       L{4, 20, 31, "V", "3", 1010, 0}, L{5, 12, 30, "O", "1.5", kMiscCustomer, 0}})
        addRow(TRAKART, [&] {
            TRA.ID = l.id;
            TRA.TRAAAR = 2026;
            TRA.TRAPERIODE = 3;
            TRA.TRAANSATTNR = l.employee;
            TRA.TRADATO = rv::makeDate(l.day, 3, 2026);
            TRA.TRAKAT = l.category;
            TRA.TRAKUNDE = l.customer;
            TRA.TRAOPPDRAG = kAssignment;
            TRA.TRATIMER = *Dec::parse(l.hours);
            TRA.TRASATS = Dec(1000);
            // The stored amount of line 1 counts its adjustment of -0,5.
            TRA.TRABELOP = l.id == 1 ? Dec(500) : Dec(TRA.TRATIMER) * Dec(1000);
            TRA.TRAFANR = l.invoice;
            TRA.TRATXT = "linje " + std::to_string(l.id);
        });
    addRow(Utjevn, [] { UTJ.ID = 1, UTJ.TRAREF = 1, UTJ.ANTALL = *Dec::parse("-0.5"); });
    addRow(TRANTEXT, [] { TTX.TRAID = 1, TTX.TEKST = "lang tekst"; });
}

// A day's or a period's sums count every line of the span: per category, the miscellaneous
// customer's apart, the adjustments of the lines that have them.
TEST(LineStore, TheSumsOfADayOrAPeriod) {
    rv::storage::testing::DataFolder folder;
    dayLines();
    SpanSums day, period, expenses;
    ASSERT_EQ(spanSums({2026, 3, 12, rv::makeDate(31, 3, 2026), false}, day), 0);
    ASSERT_EQ(spanSums({2026, 3, 12, 0, false}, period), 0);
    ASSERT_EQ(spanSums({2026, 3, 12, 0, true}, expenses), 0);
    EXPECT_EQ(day.category[0], Dec(1));
    EXPECT_EQ(day.category[1], *Dec::parse("2.5"));
    EXPECT_EQ(day.hours(), *Dec::parse("3.5"));
    EXPECT_EQ(day.adjustment(), *Dec::parse("-0.5"));
    EXPECT_EQ(day.amount, Dec(3000));
    EXPECT_EQ(period.internalHours, *Dec::parse("1.5")) << "overtime on 99999 is internal";
    EXPECT_EQ(period.category[2], *Dec::parse("1.5"));
    EXPECT_EQ(period.customerHours, *Dec::parse("3.5"));
    EXPECT_EQ(period.internalAdjustment, Dec(0)) << "no adjustment row counts 0";
    EXPECT_EQ(expenses.hours(), Dec(4));
    EXPECT_EQ(expenses.amount, Dec(4000));
}

// The copy of a day: its time lines (not the expense, not another employee's) as new lines of the
// next day in its own period, not invoiced, each amount from its own hours and rate, without text
// or adjustment; refused into a closed period; a failure half way leaves nothing.
TEST(LineStore, ADaysCopyIsAllOrNothing) {
    rv::storage::testing::DataFolder folder;
    closePeriod(0, 0);
    dayLines();
    const DaySpan day{2026, 3, 12, rv::makeDate(31, 3, 2026), false};
    Refusal refused;
    int copied = 0;

    closePeriod(2026, 4);
    EXPECT_EQ(copyDay(day, refused, copied), kRefused);
    EXPECT_EQ(refused, Refusal::ClosedPeriod);
    EXPECT_EQ(rows(TRAKART), 5);

    closePeriod(2026, 2);
    rv::storage::Database* db = rv::storage::Database::forFolder(folder.path(), false);
    ASSERT_TRUE(db);
    ASSERT_TRUE(rv::storage::testing::refuseWrites(*db, "TRAKART", "INSERT", "NEW.\"TRATXT\" = 'linje 2'"));
    EXPECT_NE(copyDay(day, refused, copied), 0);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(rows(TRAKART), 5) << "the first copy went with the failed second";
    ASSERT_TRUE(rv::storage::testing::allowWrites(*db, "TRAKART"));

    ASSERT_EQ(copyDay(day, refused, copied), 0);
    EXPECT_EQ(copied, 2);
    const std::map<long, Stored> lines = storedLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines.at(6).name, "linje 1");
    EXPECT_EQ(lines.at(7).name, "linje 2");
    for (long id : {6L, 7L}) {
        EXPECT_EQ(lines.at(id).text, "");
        EXPECT_EQ(lines.at(id).adjustment, Dec(0));
    }
    rvint::TableUse use{TRAKART};
    readLine(6);
    EXPECT_EQ(TRA.TRADATO, rv::makeDate(1, 4, 2026));
    EXPECT_EQ(TRA.TRAPERIODE, 4);
    EXPECT_EQ(Dec(TRA.TRABELOP), Dec(1000)) << "its own hours and rate: the adjustment is not copied";
    readLine(7);
    EXPECT_EQ(TRA.TRAFANR, 0);
    EXPECT_EQ(Dec(TRA.TRABELOP), Dec(2500));
    // The numbers given are kept: a new line follows them.
    EXPECT_EQ(add("ny", {}), 8);
}

}  // namespace
}  // namespace rvtimelines
