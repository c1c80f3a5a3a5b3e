// The new hour rate of registered time: the rate by the matrix, the activity and the employee, the
// amount with the first adjustment, the cost by the category; the selection; invoiced and
// transferred lines only when asked, then logged; lines without their activity or employee
// skipped; a failure changes nothing; the job only with the data folder to itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "admin/jobs.h"
#include "admin/recalc_hours.h"
#include "admin/tests/admin_office.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/tests/lease_holder.h"

namespace rvadmin {
namespace {

namespace st = rv::storage;
using namespace rvdb;
using rv::Dec;
using rv::ui::Robot;

// The parse result is dereferenced without a check, so the text must be a well-formed decimal with
// a point: "10.05", not "10,05".
Dec dec(const char* s) { return *Dec::parse(s); }

// One registered line as the tests write it. The last two fields default to 0, an open line; a
// single trailing number is the invoice, so a line that is only transferred has to spell out the
// zero first: 0, 80000.
struct TimeLine {
    long id, year, period, employee, assignment, activity;
    const char* category;
    const char* hours;
    const char* rate;
    const char* amount;
    long invoice = 0, transferred = 0;
};

// Stores the lines one by one by filling the TRA record for addRow. Ids come from the caller and
// must match what the test later looks up.
void addTimeLines(std::initializer_list<TimeLine> lines) {
    for (const TimeLine& l : lines)
        rvframe::testing::addRow(TRAKART, [&] {
            TRA.ID = static_cast<int32_t>(l.id);
            TRA.TRAAAR = static_cast<int32_t>(l.year);
            TRA.TRAPERIODE = static_cast<int16_t>(l.period);
            TRA.TRAANSATTNR = static_cast<int32_t>(l.employee);
            TRA.TRAOPPDRAG = Dec(l.assignment);
            TRA.TRAARBART = static_cast<int16_t>(l.activity);
            TRA.TRAKAT = l.category;
            TRA.TRATIMER = dec(l.hours);
            TRA.TRASATS = dec(l.rate);
            TRA.TRABELOP = dec(l.amount);
            // The cost starts at 0 in all lines, so a third part other than 0.00 in storedLines
            // shows that the job wrote a cost.
            TRA.TRASKOST = Dec(0);
            TRA.TRAFANR = static_cast<int32_t>(l.invoice);
            TRA.TRAOVERDATO = static_cast<int32_t>(l.transferred);
        });
}

// Each line as "id:rate/amount/cost", in id order.
std::vector<std::string> storedLines() {
    std::vector<std::string> out;
    // Reading by the id key makes the order independent of how the lines were stored or changed,
    // so whole vectors can be compared.
    rvframe::testing::eachRecord(TRAKART, TRAKART_Fields::KEY_ID, [&] {
        // Two fixed decimals make equal amounts equal as text: 950 comes out as "950.00".
        out.push_back(std::to_string(static_cast<int32_t>(TRA.ID)) + ":" + Dec(TRA.TRASATS).toFixed(2) + "/" + Dec(TRA.TRABELOP).toFixed(2) + "/" +
                      Dec(TRA.TRASKOST).toFixed(2));
    });
    return out;
}
// The rate, amount and cost of one line without its id, or "" when there is no such line. The
// colon belongs to the search: without it id 1 would also match "10:" and "11:".
std::string storedLine(long id) {
    for (const std::string& s : storedLines())
        if (s.rfind(std::to_string(id) + ":", 0) == 0) return s.substr(s.find(':') + 1);
    return "";
}

// Strips the leading spaces of a count shown in the window. For a text of only spaces the search
// gives npos, and erase then empties the whole string.
std::string countShown(std::string s) { return s.erase(0, s.find_first_not_of(' ')); }

// Employees 10 and 11 with their charge rates and wages, activities 1 (950), 2 (price 0) and 3
// (10,05); a matrix row of rate 0 (assignment 100, employee 10) and one of 1200 (200, 11); the
// adjustments -3 on line 6 and +1 on line 7.
struct RecalcHours : ::testing::Test {
    testing::AdminOffice admin;
    // The widest selection, made anew for each test of the fixture, which then switches off or
    // narrows what it needs.
    RecalcChoices all = everything();
    void SetUp() override { makeRates(); }
    // Static so that the kill test, which makes an office of its own in each pass, can store the
    // same rates. An AdminOffice must exist first; in the fixture the member is constructed before
    // SetUp runs.
    static void makeRates() {
        // There is no employee 12, and a line that names him counts as one whose employee is gone.
        for (auto [nr, rate, wage, overtime] : {std::tuple{10, "800", "400", "600"}, {11, "700", "300", "450"}})
            rvframe::testing::addRow(ANSKART, [&] {
                ANS.ANSATTNR = nr;
                ANS.ANSATTSATS = dec(rate);
                ANS.ANSTIMELONN = dec(wage);
                ANS.ANSOVERLONN = dec(overtime);
            });
        // Activity 9 is left out on purpose of the tests: lines with it stand for a deleted
        // activity. Activity 2 has a price of 0, which sends the rate on to the employee's.
        for (auto [nr, price] : {std::pair{1, "950"}, {2, "0"}, {3, "10.05"}})
            rvframe::testing::addRow(ARTKART, [&] {
                ART.ARTSNR = nr;
                ART.ARTSTYPE = "T";
                ART.ARTSPRIS = dec(price);
            });
        long id = 1;
        // A matrix row is picked by assignment and employee together. Employee 10 on assignment
        // 300 has none, so most lines in these tests get their rate from the activity.
        for (auto [assignment, employee, rate] : {std::tuple{100L, 10L, "0"}, {200L, 11L, "1200"}})
            rvframe::testing::addRow(OAMATRIS, [&] {
                OAM.ID = Dec(id++);
                OAM.OPPDRAG = Dec(assignment);
                OAM.ANSATT = static_cast<int32_t>(employee);
                OAM.SATS = dec(rate);
            });
        for (auto [ref, hours] : {std::pair{6, "-3"}, {7, "1"}})
            rvframe::testing::addRow(Utjevn, [&] {
                UTJ.ID = static_cast<int32_t>(ref);
                UTJ.TRAREF = static_cast<int32_t>(ref);
                UTJ.ANTALL = dec(hours);
            });
    }
    // Rate and cost for all of 2026, with ranges that cover the employees and assignments used
    // here. alsoInvoiced is not set, so locked lines stay out until a test asks for them.
    static RecalcChoices everything() {
        RecalcChoices all;
        all.rate = 1;
        all.cost = 1;
        all.year = 2026;
        all.fromPeriod = 1;
        all.toPeriod = 12;
        all.fromEmployee = 1;
        all.toEmployee = 9999;
        all.fromAssignment = Dec(1);
        all.toAssignment = Dec(999999);
        return all;
    }
};

TEST_F(RecalcHours, RateByMatrixActivityAndEmployeeAmountWithTheAdjustmentCostByCategory) {
    addTimeLines({
        {1, 2026, 3, 10, 100, 1, "V", "2", "500", "1000"},    // the matrix row's 0 is a rate
        {2, 2026, 3, 10, 300, 1, "V", "1.5", "500", "750"},   // the activity's price
        {3, 2026, 3, 10, 300, 2, "V", "2", "500", "1000"},    // a price of 0: the employee's rate
        {4, 2026, 4, 11, 200, 1, "O", "1", "500", "500"},     // the matrix; overtime wage
        {5, 2026, 4, 10, 300, 1, "V", "2", "500", "0"},       // amount 0 keeps rate and amount
        {6, 2026, 4, 10, 300, 1, "V", "2", "500", "1000"},    // 2 - 3 hours: 0
        {7, 2026, 4, 10, 300, 1, "V", "2", "500", "1000"},    // 2 + 1 hours
        {8, 2026, 4, 10, 300, 1, "K", "2", "500", "1000"},    // an expense: never
        {9, 2026, 4, 10, 300, 9, "V", "2", "500", "1000"},    // the activity is gone
        {10, 2026, 4, 12, 300, 1, "V", "2", "500", "1000"},   // the employee is gone
        {11, 2026, 5, 10, 300, 3, "V", "0.5", "10", "5"},     // 5,025: half away from zero
        {12, 2026, 5, 10, 300, 3, "V", "-0.5", "10", "-5"},   // -5,025, and stays negative
        {13, 2025, 4, 10, 300, 1, "V", "2", "500", "1000"},   // another year
        {14, 2026, 5, 10, 300, 1, "V", "9999999", "1", "1"},  // 9 499 999 050,00 does not fit
    });
    const RecalcOutcome out = recalculateHours(all, false);
    ASSERT_TRUE(out.committed) << out.cause;
    EXPECT_EQ(storedLines(), (std::vector<std::string>{
                            "1:0.00/0.00/800.00", "2:950.00/1425.00/600.00", "3:800.00/1600.00/800.00", "4:1200.00/1200.00/450.00",
                            "5:500.00/0.00/800.00", "6:950.00/0.00/800.00", "7:950.00/2850.00/800.00", "8:500.00/1000.00/0.00",
                            "9:500.00/1000.00/0.00", "10:500.00/1000.00/0.00", "11:10.05/5.03/200.00", "12:10.05/-5.03/-200.00",
                            "13:500.00/1000.00/0.00", "14:1.00/1.00/0.00"}));
    // Of the 14 lines the expense (8) and the other year (13) are not counted as read. The 12 left
    // divide into 9 changed, 2 gone (9 and 10) and 1 too large (14).
    EXPECT_EQ(out.read, 12);
    EXPECT_EQ(out.changed, 9);
    EXPECT_EQ(out.gone, 2);
    EXPECT_EQ(out.tooLarge, 1);
    EXPECT_EQ(out.keptLocked, 0);
    // None of these lines is invoiced or transferred, so there is nothing to log.
    EXPECT_TRUE(out.log.empty());
}

// Only the cost: the rate and amount stay, and a line whose activity is gone still gets its cost.
TEST_F(RecalcHours, OnlyTheCostNeedsOnlyTheEmployee) {
    addTimeLines({{1, 2026, 3, 10, 300, 9, "V", "2", "500", "1000"}, {2, 2026, 3, 10, 300, 1, "R", "2", "500", "1000"}});
    all.rate = 0;
    const RecalcOutcome out = recalculateHours(all, false);
    ASSERT_TRUE(out.committed) << out.cause;
    EXPECT_EQ(storedLines(), (std::vector<std::string>{"1:500.00/1000.00/800.00", "2:500.00/1000.00/800.00"}));
    EXPECT_EQ(out.gone, 0);
}

// Runs the job once per case on the same six lines and finds the changed ones by comparing with
// their common starting value.
TEST_F(RecalcHours, TheSelection) {
    addTimeLines({
        {1, 2026, 3, 10, 300, 1, "V", "1", "500", "500"},
        {2, 2026, 4, 10, 300, 1, "V", "1", "500", "500"},
        {3, 2026, 3, 11, 300, 1, "V", "1", "500", "500"},
        {4, 2026, 4, 11, 300, 1, "V", "1", "500", "500"},
        {5, 2026, 4, 11, 400, 1, "V", "1", "500", "500"},
        {6, 2026, 5, 11, 300, 1, "V", "1", "500", "500", 77},
    });
    // change alters a copy of the widest selection, and changed holds the ids expected to get a
    // new rate.
    const struct {
        const char* name;
        std::function<void(RecalcChoices&)> change;
        std::vector<long> changed;
    } cases[] = {
        {"everything but the invoiced line", [](RecalcChoices&) {}, {1, 2, 3, 4, 5}},
        {"an employee below the from-employee in every period", [](RecalcChoices& c) { c.fromEmployee = 11; }, {3, 4, 5}},
        {"the to-employee", [](RecalcChoices& c) { c.toEmployee = 10; }, {1, 2}},
        {"the periods", [](RecalcChoices& c) { c.fromPeriod = 4; }, {2, 4, 5}},
        {"a to-period of 0 lets nothing pass", [](RecalcChoices& c) { c.toPeriod = 0; }, {}},
        {"the assignments", [](RecalcChoices& c) { c.toAssignment = Dec(300); }, {1, 2, 3, 4}},
        {"the invoiced line too when asked", [](RecalcChoices& c) { c.alsoInvoiced = 1; }, {1, 2, 3, 4, 5, 6}},
        {"another year", [](RecalcChoices& c) { c.year = 2025; }, {}},
    };
    const std::vector<std::string> before = storedLines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecalcChoices choices = all;
        // With the cost off the third part stays 0.00, so a line is untouched exactly when it
        // reads 500.00/500.00/0.00, and the reset below has only two fields to restore.
        choices.cost = 0;
        c.change(choices);
        const RecalcOutcome out = recalculateHours(choices, true);
        ASSERT_TRUE(out.committed) << out.cause;
        std::vector<long> changed;
        for (long id = 1; id <= 6; ++id)
            if (storedLine(id) != "500.00/500.00/0.00") changed.push_back(id);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(out.changed, static_cast<int>(c.changed.size()));
        // back to the start for the next case
        {
            // The reset reads each line into the TRA record and puts it back with the old rate and
            // amount. It covers lines that the case did not change too, which does no harm.
            rvint::TableUse use{TRAKART};
            TRAKART.table().set(TRAKART_Fields::KEY_ID);
            while (TRAKART.table().next() == 0) {
                TRA.TRASATS = Dec(500);
                TRA.TRABELOP = Dec(500);
                TRAKART.table().put();
            }
        }
        // An assert, not an expect: if the reset failed, the following cases would report lines
        // left over from this one.
        ASSERT_EQ(storedLines(), before);
    }
}

// Invoiced and transferred lines change only when asked, and are then listed in the log.
TEST_F(RecalcHours, InvoicedAndTransferredLinesOnlyWhenAskedThenLogged) {
    addTimeLines({
        {1, 2026, 3, 10, 300, 1, "V", "1", "500", "500"},
        {2, 2026, 3, 10, 300, 1, "V", "1", "500", "500", 41},           // invoiced
        {3, 2026, 3, 10, 300, 1, "V", "1", "500", "500", 0, 80000},     // transferred
        {4, 2026, 3, 10, 300, 1, "V", "1", "950", "950", 42},           // invoiced, but stays as it is
    });
    all.cost = 0;
    all.alsoInvoiced = 1;
    EXPECT_EQ(countLockedRecalc(all), 2);
    RecalcOutcome out = recalculateHours(all, false);
    ASSERT_TRUE(out.committed) << out.cause;
    EXPECT_EQ(out.changed, 1);
    EXPECT_EQ(out.keptLocked, 2);
    EXPECT_TRUE(out.log.empty());
    EXPECT_EQ(storedLine(2), "500.00/500.00/0.00");
    EXPECT_EQ(storedLine(3), "500.00/500.00/0.00");
    out = recalculateHours(all, true);
    ASSERT_TRUE(out.committed) << out.cause;
    EXPECT_EQ(out.changed, 2);
    EXPECT_EQ(storedLine(2), "950.00/950.00/0.00");
    EXPECT_EQ(storedLine(3), "950.00/950.00/0.00");
    ASSERT_EQ(out.log, rv::joinPath(rv::workingFolder(), "Omregn-2026.log"));
    EXPECT_FALSE(out.logFailed);
    std::ifstream in(rv::nativePath(out.log));
    std::stringstream text;
    text << in.rdbuf();
    // The log writes amounts with a decimal comma, unlike the texts built by storedLines.
    EXPECT_NE(text.str().find("Time 2, ansatt 10, oppdrag 300, faktura 41: sats 500,00 -> 950,00"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Time 3, ansatt 10, oppdrag 300, overført "), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("Time 1,"), std::string::npos) << text.str();
    // Nothing is left to ask about: the lines are still locked, but they now hold the new rate.
    EXPECT_EQ(countLockedRecalc(all), 0);
}

TEST_F(RecalcHours, AFailureInTheMiddleChangesNothing) {
    addTimeLines({{1, 2026, 3, 10, 300, 1, "V", "1", "500", "500"},
              {2, 2026, 3, 10, 300, 2, "V", "1", "500", "500"},
              {3, 2026, 4, 10, 300, 1, "V", "1", "500", "500", 0, 80000}});
    const std::vector<std::string> before = storedLines();
    int writes = 0;
    // The hook is called with the name of the step and returns an error code, or 0 to go on. Only
    // TRAKART steps raise the counter, because && stops at other names. The second one fails, when
    // the first line has already been through its step, so the test shows that this line is taken
    // back too.
    setJobFault([&](std::string_view at) { return at == "TRAKART" && ++writes == 2 ? rv::err::FileSystemError : 0; });
    const RecalcOutcome out = recalculateHours(all, true);
    // The hook outlives the job and refers to the local counter, so it has to be removed before
    // the test ends.
    setJobFault(nullptr);
    EXPECT_FALSE(out.committed);
    EXPECT_EQ(out.changed, 0);
    EXPECT_NE(out.cause.find("feil 90"), std::string::npos) << out.cause;
    EXPECT_TRUE(out.log.empty());
    EXPECT_EQ(storedLines(), before);
    EXPECT_FALSE(std::ifstream(rv::nativePath(rv::joinPath(rv::workingFolder(), "Omregn-2026.log"))).good());
}

// A log that cannot be written keeps the locked lines, and every other, as they were.
TEST_F(RecalcHours, ALogThatCannotBeWrittenChangesNothing) {
    addTimeLines({{1, 2026, 3, 10, 300, 1, "V", "1", "500", "500"}, {2, 2026, 3, 10, 300, 1, "V", "1", "500", "500", 41}});
    // A folder with the log's name makes it impossible to open a file there, whatever rights the
    // test runs with.
    std::filesystem::create_directory(rv::nativePath(rv::joinPath(rv::workingFolder(), "Omregn-2026.log")));
    const std::vector<std::string> before = storedLines();
    all.alsoInvoiced = 1;
    const RecalcOutcome out = recalculateHours(all, true);
    EXPECT_FALSE(out.committed);
    EXPECT_NE(out.cause.find("Omregn-2026.log kan ikke skrives"), std::string::npos) << out.cause;
    EXPECT_EQ(storedLines(), before);
}

// Reads in binary so that the \r\n of the log can be compared byte for byte on any platform.
std::string recalcLog(const std::string& path) {
    std::ifstream in(rv::nativePath(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t timesIn(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The job killed at any point, in a process of its own, with the log of an earlier run there:
// once the next start has run, the lines are changed and listed in the log after the earlier run,
// or neither; a rerun then changes and lists them once.
TEST(RecalcHoursKill, TheLinesAndTheirLogAreThereTogetherOrNotAtAll) {
    // hits is the number of passes, each killing one occurrence later: "job:TRAKART" with 3 stops
    // at the first, the second and the third line.
    const struct Point {
        const char* point;
        int hits;
        bool committed;  // whether the kill comes after the commit
    } points[] = {{"job:TRAKART", 3, false},  {"export.write", 1, false}, {"export.sync", 1, false},
                  {"export.row", 1, false},    {"job:SAVE", 1, false},     {"storage.committed", 2, true},
                  {"export.install", 1, true}, {"export.carried", 1, true}};
    const std::vector<std::string> recalculated{"1:950.00/950.00/0.00", "2:950.00/950.00/0.00", "3:950.00/950.00/0.00"};
    // The earlier run holds the heading "Ny timesats" once, which is why the counts below are 1
    // without and 2 with a new run. Its line has id 9 so that it is not mistaken for one of the
    // new lines.
    const std::string earlier = "Ny timesats 01.01.26, endret etter fakturering eller overføring:\r\nTime 9, ansatt 10\r\n";
    for (const Point& p : points) {
        for (int hit = 1; hit <= p.hits; ++hit) {
            // After a kill before the commit there are two ways on: the next start clears up
            // first, or the job is simply run again on what the killed one left.
            for (const bool byStart : {true, false}) {
                if (p.committed && !byStart) continue;  // after the commit only the start finishes it
                SCOPED_TRACE(std::string(p.point) + " #" + std::to_string(hit) + (byStart ? ", then the start" : ", then the rerun"));
                testing::AdminOffice admin;
                RecalcHours::makeRates();
                addTimeLines({{1, 2026, 3, 10, 300, 1, "V", "1", "500", "500"},
                              {2, 2026, 3, 10, 300, 1, "V", "1", "500", "500", 41},
                              {3, 2026, 3, 10, 300, 1, "V", "1", "500", "500", 0, 80000}});
                const std::string log = rv::joinPath(rv::workingFolder(), "Omregn-2026.log");
                // The stream is a temporary and closes at the end of the statement, so the text is
                // in the file before the job starts.
                std::ofstream(rv::nativePath(log), std::ios::binary) << earlier;
                RecalcChoices all = RecalcHours::everything();
                all.cost = 0;
                all.alsoInvoiced = 1;
                const std::vector<std::string> before = storedLines();
                // The outcome of the killed job is lost with its process, so what it did is read
                // from the stored lines instead.
                EXPECT_TRUE(testing::killedAt(p.point, hit, [&] { recalculateHours(all, true); }));
                const bool committed = storedLines() != before;
                EXPECT_EQ(committed, p.committed);
                if (byStart || committed) {
                    testing::startAgain();
                    const std::string text = recalcLog(log);
                    EXPECT_EQ(text.rfind(earlier, 0), 0u) << text;
                    // Two headings when the lines were changed, one when they were not: the log
                    // and the lines must tell the same story.
                    EXPECT_EQ(timesIn(text, "Ny timesats"), committed ? 2u : 1u) << text;
                    EXPECT_EQ(storedLines(), committed ? recalculated : before);
                }
                const RecalcOutcome out = recalculateHours(all, true);
                EXPECT_TRUE(out.committed) << out.cause;
                // After a commit the lines already hold the new rate and the rerun finds nothing
                // to change; otherwise it changes all three.
                EXPECT_EQ(out.changed, committed ? 0 : 3);
                // One more start, to show that it neither adds the log text again nor touches the
                // lines.
                testing::startAgain();
                EXPECT_EQ(storedLines(), recalculated);
                const std::string text = recalcLog(log);
                EXPECT_EQ(text.rfind(earlier, 0), 0u) << text;
                // Two in both cases: the earlier run and either the killed job finished by the
                // start or the rerun. A rerun that changes nothing adds no heading.
                EXPECT_EQ(timesIn(text, "Ny timesats"), 2u) << text;
                EXPECT_EQ(timesIn(text, "Time 2, ansatt 10, oppdrag 300, faktura 41: sats 500,00 -> 950,00"), 1u) << text;
                EXPECT_EQ(timesIn(text, "Time 3, ansatt 10, oppdrag 300, overført "), 1u) << text;
                EXPECT_EQ(timesIn(text, "Time 1,"), 0u) << text;
                testing::expectSoundDataFolder();
            }
        }
    }
}

// The window from the frame's menu: the question naming the locked lines, the counts after the
// commit, and the values kept for the next opening.
TEST_F(RecalcHours, TheWindowAsksTellsTheCountsAndKeepsItsValues) {
    addTimeLines({{1, 2026, 3, 10, 300, 1, "V", "1", "500", "500"}, {2, 2026, 3, 10, 300, 1, "V", "1", "500", "500", 41},
              {3, 2026, 3, 10, 300, 9, "V", "1", "500", "500"}});
    // The choices live outside the window and outlast it, so values from another test would
    // otherwise be shown here.
    recalcChoices() = {};
    Robot r;
    testing::startInLayer(r, Main);
    auto frame = r.window("Revikon Administrasjon");
    frame.menu("Fil|Endre timer|Beregning ny timesats (endre pris/kostpris)...");
    auto w = r.window("Beregning av ny pris/kostpris på registrerte timetransaksjoner");
    ASSERT_TRUE(w.ok());
    // A reference, not a copy: the window's controls are addressed through the fields of the
    // shared choices.
    RecalcChoices& c = recalcChoices();
    EXPECT_NE(w.find("&Oppdrag:"), nullptr) << "the office's term before the assignments";
    // The cost is not ticked, and the third part of the stored lines therefore stays 0.00.
    w.tick(c.rate, true).tick(c.alsoInvoiced, true);
    w.type(c.year, "2026").type(c.fromPeriod, "1").type(c.toPeriod, "12").type(c.fromEmployee, "1").type(c.toEmployee, "9999");
    w.type(c.fromAssignment, "1").type(c.toAssignment, "99999");
    w.press("&Start");
    auto ask = r.nextMessage();
    EXPECT_EQ(ask.caption(), "ADVARSEL");
    EXPECT_EQ(ask.text(),
              " 1 av timene er allerede fakturert eller overført til regnskap.| Skal også disse endres? De blir i så fall listet i en loggfil.");
    ask.answer(2);  // "&Nei": kept
    r.settle();
    // The 3 lines selected are all accounted for: 1 changed, 1 kept because it is invoiced, 1
    // without its activity and 0 too large.
    const std::pair<const char*, const char*> counts[] = {{"Timer i utvalget:", "3"}, {"Endret:", "1"},
                                                          {"Fakturert eller overført, ikke endret:", "1"},
                                                          {"Aktivitet eller ansatt slettet, ikke endret:", "1"},
                                                          {"Nytt beløp for stort, ikke endret:", "0"}};
    for (auto [label, count] : counts) {
        EXPECT_EQ(countShown(w.shown(label)), count) << label;
    }
    // The counts are on page 3 of the sheet; a job that fails or is refused leaves the window on
    // page 1.
    EXPECT_EQ(w.shown(w.findKind(rv::ui::ControlKind::Sheet)), "3");
    // No locked line was changed, so there is no log to point to and its label is hidden.
    EXPECT_FALSE(w.visible("Endrede fakturerte eller overførte timer:"));
    EXPECT_FALSE(w.enabled("&Start"));
    EXPECT_EQ(storedLines(), (std::vector<std::string>{"1:950.00/950.00/0.00", "2:500.00/500.00/0.00", "3:500.00/500.00/0.00"}));
    w.press("&Lukk");
    frame.menu("Fil|Endre timer|Beregning ny timesats (endre pris/kostpris)...");
    auto again = r.window("Beregning av ny pris/kostpris på registrerte timetransaksjoner");
    EXPECT_EQ(again.shown(c.year), "2026");
    EXPECT_EQ(again.shown(c.toEmployee), "9999");
    again.close();
    frame.close();
    r.settle();
}

// A failure is told with its cause; the window is back on its first page and nothing changed.
TEST_F(RecalcHours, TheWindowTellsAFailureAndChangesNothing) {
    addTimeLines({{1, 2026, 3, 10, 300, 1, "V", "1", "500", "500"}});
    // Filled before the window opens, which spares the typing: the window starts from the kept
    // choices.
    recalcChoices() = all;
    // Fails at the first line already, and at each later try while the hook is set.
    setJobFault([](std::string_view at) { return at == "TRAKART" ? rv::err::FileSystemError : 0; });
    Robot r;
    testing::startInLayer(r, Omregn_frm);
    auto w = r.window("Beregning av ny pris/kostpris på registrerte timetransaksjoner");
    w.press("&Start");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text().rfind(" Beregningen lot seg ikke fullføre: endringene kunne ikke lagres (feil 90", 0), 0u) << m.text();
    EXPECT_NE(m.text().find("| Ingenting er endret."), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    r.settle();
    setJobFault(nullptr);
    EXPECT_TRUE(w.enabled("&Start"));
    EXPECT_EQ(w.shown(w.findKind(rv::ui::ControlKind::Sheet)), "1") << "back on the first page";
    EXPECT_EQ(storedLine(1), "500.00/500.00/0.00");
    w.press("&Lukk");
    r.settle();
}

// Another running program (a real second process holding the maintenance lease shared) refuses the
// job with its name, and nothing changes; once it is killed the job runs.
TEST_F(RecalcHours, AnotherRunningProgramRefusesTheJob) {
    addTimeLines({{1, 2026, 3, 10, 300, 1, "V", "1", "500", "500"}});
    recalcChoices() = all;
    // The test takes the lease shared, as a running program does. Shared holders do not shut each
    // other out, so the second process below gets its lease too; it is the job that needs the
    // folder alone.
    ASSERT_EQ(st::takeMaintenanceShared(rv::workingFolder(), "admin", "1"), 0);
    auto other = std::make_unique<st::testing::LeaseHolder>(RV_LEASE_HOLDER, rv::workingFolder(), "maintenance", "kari");
    ASSERT_EQ(other->took(), 0);
    Robot r;
    testing::startInLayer(r, Omregn_frm);
    auto w = r.window("Beregning av ny pris/kostpris på registrerte timetransaksjoner");
    w.press("&Start");
    auto m = r.nextMessage();
    EXPECT_NE(m.text().find("rv-lease-holder, bruker kari"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_EQ(storedLine(1), "500.00/500.00/0.00");
    EXPECT_TRUE(w.enabled("&Start"));
    EXPECT_EQ(w.shown(w.findKind(rv::ui::ControlKind::Sheet)), "1");
    // Killed without giving its lease back: a holder that is dead must not go on blocking the job.
    other->kill();
    // The same window is used again, so a refusal leaves it ready for another try.
    w.press("&Start");
    r.settle();
    EXPECT_EQ(countShown(w.shown("Endret:")), "1");
    // The choices include the cost here: 1 hour at 950, and 1 * 400 for employee 10.
    EXPECT_EQ(storedLine(1), "950.00/950.00/400.00");
    w.close();
    r.settle();
    // The lease belongs to this process and not to the window, so closing the window is not enough
    // to release it.
    st::giveMaintenanceBack(rv::workingFolder());
}

}  // namespace
}  // namespace rvadmin
