// The office-total window's builders and reports on one fixture: the distributed work table and
// its six reports, the invoicing rate's table and its two reports, read from their pages and PDF,
// and their work tables handed from builder to report and gone after every outcome.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/forms/report_run.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/distribution/office_totals.h"
#include "reports/rvrap/kit/work_tables.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/tests/printed_run.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/report/tests/printed.h"
#include "runtime/storage/view.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using Lines = std::vector<std::string>;
namespace button = rv::ui::button;

// One time or expense transaction as a fixture row, filled by position in the order id, employee,
// period, category, hours, amount, cost, assignment, activity, customer, area, invoice. The last
// four may be left off and then mean billable activity 10, customer 1, area 1 and not invoiced, so
// row 2 of the distributed fixture has to spell out 10, 1, 1 to reach its invoice number 55.
struct TotalsLine {
    long id, employee, period;
    const char* category;
    const char* hours;
    const char* amount;
    const char* cost;
    int64_t assignment;
    long activity = 10, customer = 1, area = 1, invoice = 0;
};

// Customers 1 and 2; assignments 99 and 100 of customer 1 (responsible 14, groups 1 and 2) and two
// of eleven digits of customer 2 (responsible 12, group 1); activity 10 billable, 11 not.
void totalsOffice() {
    // The registers below are what the builders and reports look names and attributes up in.
    // Assignment 555 and activity 99, used by one transaction of the distributed fixture, are
    // deliberately not among them.
    for (auto [n, name] : {std::pair{1, "Fjellbakken AS"}, std::pair{2, "Havna Bygg AS"}})
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = n;
            KUN.KUNDENAVN = name;
        });
    for (auto [n, name] : {std::pair{12, "Kari Nordmann"}, std::pair{14, "Per Hansen"}})
        addRow(ANSKART, [&] {
            ANS.ANSATTNR = n;
            ANS.ANSATTNAVN = name;
        });
    // The numbers are held as int64_t because 12345678901 does not fit in 32 bits. The two long
    // ones differ in the last digit alone, so a number cut short or rounded on its way to the
    // report would merge or reorder their lines.
    for (auto [n, name, customer, responsible, group] :
         {std::tuple{int64_t{99}, "Årsoppgjør", 1, 14, 1}, std::tuple{int64_t{100}, "Rådgivning", 1, 14, 2},
          std::tuple{int64_t{12345678901}, "Stort A", 2, 12, 1}, std::tuple{int64_t{12345678902}, "Stort B", 2, 12, 1}})
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = rv::Dec(n);
            OPP.OPPDRAGTXT = name;
            OPP.OPPDRKND = customer;
            OPP.OPPANSVAR = responsible;
            OPP.OPPHGRPNR = rv::Dec(group);
        });
    for (auto [n, name] : {std::pair{1, "Regnskap"}, std::pair{2, "Rådgivning"}})
        addRow(OPDHGRP, [&] {
            HGR.HGRPNR = rv::Dec(n);
            HGR.HGRPTEKST = name;
        });
    // "J" and "N" become "Ja" and "Nei" in the distributed table, and they also decide the sign
    // rule of the contribution: a billable hour gives amount less cost, a non-billable one gives
    // minus its cost.
    for (auto [n, billable] : {std::pair{10, "J"}, std::pair{11, "N"}})
        addRow(ARTKART, [&] {
            ART.ARTSNR = static_cast<int16_t>(n);
            ART.ARTSFAKTBAR = billable;
        });
}

// Adds the transactions in one year. The year is a parameter so that two fixtures can lie in the
// same TRAKART without mixing: the distributed rows are in 2026 and the rate rows in 2027.
void addTotals(const std::vector<TotalsLine>& lines, long year = 2026) {
    for (const TotalsLine& l : lines)
        addRow(TRAKART, [&] {
            TRA.ID = l.id;
            TRA.TRAANSATTNR = l.employee;
            TRA.TRAAAR = year;
            TRA.TRAPERIODE = static_cast<int16_t>(l.period);
            TRA.TRAKAT = l.category;
            // The date is the first day of the month with the period's number. A period above 12
            // has no month of its own and is dated December.
            TRA.TRADATO = rv::makeDate(1, static_cast<int>(l.period > 12 ? 12 : l.period), static_cast<int>(year));
            // The parse results are dereferenced directly, so the three texts must be valid
            // numbers.
            TRA.TRATIMER = *rv::Dec::parse(l.hours);
            TRA.TRABELOP = *rv::Dec::parse(l.amount);
            TRA.TRASKOST = *rv::Dec::parse(l.cost);
            TRA.TRAKUNDE = l.customer;
            TRA.TRAARBART = static_cast<int16_t>(l.activity);
            TRA.TRABRUDD = static_cast<uint8_t>(l.area);
            TRA.TRAFANR = l.invoice;
            TRA.TRAOPPDRAG = rv::Dec(l.assignment);
        });
}

// The distributed fixture: a blank category in the first period, two employees on assignment 100,
// a non-billable hour (charged 100, cost 60), an expense, the two eleven-digit assignments, a
// missing assignment and activity, and a transaction past the periods.
void distributedFixture() {
    // With periods 1..6, employee 12 gets the hours of rows 1, 2, 3 and 8 (1+2+1+1 = 5, amount
    // 1400, cost 820) and employee 14 those of rows 4, 6 and 7 (4+2+1 = 7, amount 3500, cost
    // 2100). Row 5, category "K", is the single expense. Changing a row here changes the expected
    // figures of nearly every test of the distributed reports.
    addTotals({{1, 12, 1, " ", "1", "100", "60", 99},
         {2, 12, 2, "V", "2", "1000", "600", 100, 10, 1, 1, 55},
         {3, 12, 2, "V", "1", "100", "60", 100, 11},
         {4, 14, 2, "V", "4", "2000", "1200", 100},
         {5, 12, 3, "K", "3", "300", "200", 99, 10, 1, 2},
         {6, 14, 3, "V", "2", "1000", "600", 12345678902, 10, 2},
         {7, 14, 3, "V", "1", "500", "300", 12345678901, 10, 2},
         {8, 12, 4, "V", "1", "200", "100", 555, 99, 1},
         {9, 12, 7, "V", "5", "500", "300", 99}});
}

// Gives each test a fresh office with the registers filled and a selection wide enough to let the
// whole distributed fixture through except the transaction of period 7. Tests then narrow single
// fields of RAP, which keep their values until set again, also from one case of a loop to the
// next.
class RapOfficeTotals : public ::testing::Test {
protected:
    RapOfficeTotals() {
        // Faults and the row-add hook live outside the fixture, so they are reset both here and in
        // the destructor. A test that leaves early at a failed ASSERT while a fault is set would
        // otherwise pass it on to the next test.
        rv::clearFaults();
        rvforms::setBatchRowAdd(nullptr);
        totalsOffice();
        testing::officeSelection();
        RAP.BEOPPDRAG = "Oppdrag";
        RAP.AnsattnrFra = 1;
        RAP.AnsattnrTil = 9999;
        RAP.SumlinjenrFra = 1;
        RAP.SumlinjenrTil = 999;
        // The three one-letter choices start at their widest: TYPE "B" takes both hours ("T") and
        // quantities ("M"), FAKT_FILTER "A" both invoiced ("F") and not invoiced ("I"), and
        // TYPE_TRANS "B" both billable ("F") and non-billable ("I") activities. The letters "F"
        // and "I" thus mean different things in the last two fields.
        RAP.TYPE = "B";
        RAP.FAKT_FILTER = "A";
        RAP.TYPE_TRANS = "B";
        // Says what the employee range is tested against when the table is built: "Person" the
        // worker, "Ansvarlig" the assignment's responsible, and "Ingen" nothing, so that the range
        // is ignored.
        RAP.FORDELT = "Person";
        // Group 0 stands for no choice of main group and is printed as "Alle grupper".
        RAP.HOVEDGRUPPENR = rv::Dec();
    }
    ~RapOfficeTotals() override {
        rv::clearFaults();
        rvforms::setBatchRowAdd(nullptr);
    }
    // A builder and a report on one thread as the office window calls them by name: the table the
    // builder hands on, printed from the preview.
    Lines printed(void (*builder)(), void (*report)(), bool* shown = nullptr) {
        // Builder and report are run in one function on one thread, because the finished table is
        // handed over through that thread. Started separately, the report would find nothing
        // built.
        rv::ui::Robot r;
        r.start([builder, report] {
            builder();
            report();
        });
        // The progress window is brought to its end by moving the robot's clock instead of
        // waiting. A missing window is tolerated here, and the caller sees the result in the
        // returned lines.
        if (r.window("Danner hjelpedatabase").ok()) r.advanceClock(100000);
        const bool came = p.print(r);
        // Waits for the started thread to finish before returning, so that a check for leftover
        // tables made by the caller doesn't run while the report is still clearing up.
        r.settle();
        if (shown) *shown = came;
        // No printout gives an empty list, which is also how the tests recognise that nothing was
        // printed. A caller expecting pages must therefore not accept two empty lists as equal.
        return came ? p.lines() : Lines{};
    }
    Office office_;
    rv::report::testing::Printed p;
};

// The run's own work tables leave nothing behind in the user's temporary folder.
bool noTotalsTableLeft() {
    const std::string folder = rv::joinPath(rv::workingFolder(), "systmp");
    // A folder that was never made counts as nothing left, and the test must precede the iterator,
    // which throws on a missing folder.
    if (!std::filesystem::exists(folder)) return true;
    // Looks for directories, since a run's work tables lie in a private folder of their own. Plain
    // files in systmp are not counted as leftovers.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_directory()) return false;
    return true;
}

// The rows DANN_HJPRAPP2 builds, in id order, as "id per kunde oppdrag type timer antall gruppe
// person ansvarlig faktbar".
Lines distributedRows() {
    // Shared between this function and the started thread, which holds its own reference, so the
    // list stays alive however the two finish.
    auto rows = std::make_shared<Lines>();
    rv::ui::Robot r;
    r.start([rows] {
        // With a WorkTables of its own around the call, the builder fills that one and hands
        // nothing to the thread. It must be made before the build and outlive the reading below;
        // as the first local it is also the last to be destroyed, after the view and the table
        // use.
        kit::WorkTables own({HjpRapp2});
        DANN_HJPRAPP2();
        rvint::TableUse use{HjpRapp2};
        rv::storage::View v(HjpRapp2.table());
        v.order(HjpRapp2_Fields::HJP2_IDKey);
        // A failed positioning gives 1 and skips the loop altogether. Otherwise next() fetches the
        // first row, and the loop goes on while it returns 0, so the end of the table and a read
        // error both stop it; a short list is then caught by the comparison with the expected
        // rows.
        for (int rc = v.set() ? 1 : v.next(); rc == 0; rc = v.next())
            rows->push_back(rv::Dec(HJP2.ID).toString() + " " + std::to_string(HJP2.PERIODE) + " " + std::to_string(HJP2.KUNDE) + " " +
                            HJP2.OPPDRAG.value().toString() + " " + HJP2.TYPE.clip() + " " + HJP2.TIMER.value().toString() + " " +
                            HJP2.ANTALL.value().toString() + " " + HJP2.HGRUPPE.value().toString() + " " + std::to_string(HJP2.PERSON) + " " +
                            std::to_string(HJP2.PERSONANSVSAK) + " " + HJP2.FAKTBAR.clip());
        v.close();
    });
    if (r.window("Danner hjelpedatabase").ok()) r.advanceClock(100000);
    // The rows are complete only once the thread has finished, so this must come before they are
    // read.
    r.settle();
    return *rows;
}

TEST_F(RapOfficeTotals, TheDistributedTableFromOnePassOfTheSelection) {
    distributedFixture();
    // Category decides the type and the column: " " and "V" give "T" with the quantity as hours,
    // "K" gives "M" with hours 0 and the quantity in the count, as in row 5's "M 0 3". Row 8 has
    // neither a known assignment nor a known activity and still gets a row, with group 0,
    // responsible 0 and "Nei".
    const Lines all{"1 1 1 99 T 1 0 1 12 14 Ja",          "2 2 1 100 T 2 0 2 12 14 Ja", "3 2 1 100 T 1 0 2 12 14 Nei",
                    "4 2 1 100 T 4 0 2 14 14 Ja",         "5 3 1 99 M 0 3 1 12 14 Ja",  "6 3 2 12345678902 T 2 0 1 14 12 Ja",
                    "7 3 2 12345678901 T 1 0 1 14 12 Ja", "8 4 1 555 T 1 0 0 12 0 Nei"};
    // The ranges pick by index from the full list. Worker 12 has rows 1, 2, 3, 5 and 8, while
    // responsible 12 has the two long-numbered assignments, whose work was done by employee 14.
    // "Ingen" with 14..14 still gives the whole list, and the reversed periods 4..2 give an empty
    // table and no error.
    const struct Case {
        const char* fordelt;
        long from, to, periodFrom, periodTo;
        Lines want;
    } cases[] = {
        {"Person", 1, 9999, 1, 6, all},
        {"Person", 12, 12, 1, 6, {all[0], all[1], all[2], all[4], all[7]}},
        {"Ansvarlig", 12, 12, 1, 6, {all[5], all[6]}},
        {"Ingen", 14, 14, 1, 6, all},
        {"Person", 1, 9999, 3, 3, {all[4], all[5], all[6]}},
        {"Person", 1, 9999, 4, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fordelt) + " " + std::to_string(c.from) + " " + std::to_string(c.periodFrom));
        RAP.FORDELT = c.fordelt;
        RAP.AnsattnrFra = c.from;
        RAP.AnsattnrTil = c.to;
        RAP.PeriodeFra = c.periodFrom;
        RAP.PeriodeTil = c.periodTo;
        // The expected rows carry the ids of the full build, so their first word is replaced by
        // the position in this case. For responsible 12, the row "6 3 2 12345678902 ..." becomes
        // "1 3 2 12345678902 ...".
        Lines want = c.want;
        // ids run from 1 in every build
        for (size_t i = 0; i < want.size(); ++i) want[i] = std::to_string(i + 1) + want[i].substr(want[i].find(' '));
        EXPECT_EQ(distributedRows(), want);
    }
    EXPECT_TRUE(noTotalsTableLeft());
}

// One report with the lines expected on its pages, top to bottom, the cells of a line joined by "
// | ". The name is used for the failure trace.
struct Printout {
    const char* name;
    void (*report)();
    Lines want;
};

// Each member over the fixture: the worker or the responsible, per customer and assignment (99
// before 100, the eleven-digit ones apart), per main group or in total; the non-billable hour
// (charged 100, cost 60) counts -60 on its line (100: 400 - 60 = 340), its employee and the report;
// the missing assignment and activity as responsible 0, group 0 and "Nei".
TEST_F(RapOfficeTotals, TheSixDistributedReports) {
    distributedFixture();
    // An assignment or group has two lines, hours first and then expenses without a label.
    // "Timesats" divides the hour sums by the hours: for Kari Nordmann 1400/5 = 280, 820/5 = 164
    // and 280/5 = 56, and in the total 4900/12 = 408,33. FORDELT stays "Person" throughout, so the
    // "Ansvarlig" in three of the headings comes from the report called and not from the
    // selection.
    const Printout cases[] = {
        {"RAPFORDELTPERSON", RAPFORDELTPERSON, {"Testkontoret AS",
             "--- Timer og utlegg fordelt pr Oppdrag ---",
             "Rapport valg :",
             "År : | 2026 | Periode : | 1 | -- | 6 | Fordelt pr : | Utførende | Gruppe : | Alle grupper",
             "Type trans.. : | Begge | Fakturerte/ikke fakturerte trans.: | Alle",
             "Fakturerbare/ikke fakturerbare aktiviteter : | Begge",
             "Klient/Oppdrag | Timer | Utlegg | Belastet | Kostpris | Bidrag",
             "1 | Fjellbakken AS",
             "99 | Årsoppgjør | 1,00 | 100,00 | 60,00 | 40,00",
             "3,00 | 300,00 | 200,00 | 100,00",
             "100 | Rådgivning | 3,00 | 1100,00 | 660,00 | 340,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "555 | 1,00 | 200,00 | 100,00 | -100,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "Kari Nordmann | Timer | 5,00 | 1400,00 | 820,00 | 280,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 280,00 | 164,00 | 56,00",
             "1 | Fjellbakken AS",
             "100 | Rådgivning | 4,00 | 2000,00 | 1200,00 | 800,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "2 | Havna Bygg AS",
             "12345678901 | Stort A | 1,00 | 500,00 | 300,00 | 200,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "12345678902 | Stort B | 2,00 | 1000,00 | 600,00 | 400,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "Per Hansen | Timer | 7,00 | 3500,00 | 2100,00 | 1400,00",
             "Utlegg | 0,00 | 0,00 | 0,00 | 0,00",
             "Timesats | 500,00 | 300,00 | 200,00",
             "Totalt",
             "Timer | 12,00 | 4900,00 | 2920,00 | 1680,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 408,33 | 243,33 | 140,00",
             "Side : | 1"}},
        {"RAPFORDELTPERSONSUM", RAPFORDELTPERSONSUM, {"Testkontoret AS",
             "--- Timer og utlegg fordelt pr person  ---",
             "Rapport valg :",
             "År : | 2026 | Periode : | 1 | -- | 6 | Fordelt pr : | Utførende | Gruppe : | Alle grupper",
             "Type trans. : | Begge | Fakturerte/ikke fakturerte trans.: | Alle",
             "Fakturerbare/ikke fakturerbare aktiviteter : | Begge",
             "Timer | Utlegg | Belastet | Kostpris | Bidrag",
             "Kari Nordmann | Timer | 5,00 | 1400,00 | 820,00 | 280,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 280,00 | 164,00 | 56,00",
             "Per Hansen | Timer | 7,00 | 3500,00 | 2100,00 | 1400,00",
             "Utlegg | 0,00 | 0,00 | 0,00 | 0,00",
             "Timesats | 500,00 | 300,00 | 200,00",
             "Totalt",
             "Timer | 12,00 | 4900,00 | 2920,00 | 1680,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 408,33 | 243,33 | 140,00",
             "Side : | 1"}},
        {"RAPFORDELTANSVARLIG", RAPFORDELTANSVARLIG, {"Testkontoret AS",
             "--- Timer og utlegg fordelt pr Oppdrag ---",
             "Rapport valg :",
             "År : | 2026 | Periode : | 1 | -- | 6 | Fordelt pr : | Ansvarlig | Gruppe : | Alle grupper",
             "Type trans.: | Begge | Fakturerte/ikke fakturerte trans. : | Alle",
             "Fakturerbare/ikke fakturerbare aktiviteter : | Begge",
             "Klient/Oppdrag | Timer | Utlegg | Belastet | Kostpris | Bidrag",
             "1 | Fjellbakken AS",
             "555 | 1,00 | 200,00 | 100,00 | -100,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "Timer | 1,00 | 200,00 | 100,00 | -100,00",
             "Utlegg | 0,00 | 0,00 | 0,00 | 0,00",
             "Timesats | 200,00 | 100,00 | -100,00",
             "2 | Havna Bygg AS",
             "12345678901 | Stort A | 1,00 | 500,00 | 300,00 | 200,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "12345678902 | Stort B | 2,00 | 1000,00 | 600,00 | 400,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "Kari Nordmann | Timer | 3,00 | 1500,00 | 900,00 | 600,00",
             "Utlegg | 0,00 | 0,00 | 0,00 | 0,00",
             "Timesats | 500,00 | 300,00 | 200,00",
             "1 | Fjellbakken AS",
             "99 | Årsoppgjør | 1,00 | 100,00 | 60,00 | 40,00",
             "3,00 | 300,00 | 200,00 | 100,00",
             "100 | Rådgivning | 7,00 | 3100,00 | 1860,00 | 1140,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "Per Hansen | Timer | 8,00 | 3200,00 | 1920,00 | 1180,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 400,00 | 240,00 | 147,50",
             "Totalt",
             "Timer | 12,00 | 4900,00 | 2920,00 | 1680,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 408,33 | 243,33 | 140,00",
             "Side : | 1"}},
        {"RAPFORDELTANSVARLIGSUM", RAPFORDELTANSVARLIGSUM, {"Testkontoret AS",
             "--- Timer og utlegg fordelt pr ansvarlig  ---",
             "Rapport valg :",
             "År : | 2026 | Periode : | 1 | -- | 6 | Fordelt pr : | Ansvarlig | Gruppe : | Alle grupper",
             "Type trans. : | Begge | Fakturerte/ikke fakturerte trans. : | Alle",
             "Fakturerbare/ikke fakturerbare aktiviteter : | Begge",
             "Timer | Utlegg | Belastet | Kostpris | Bidrag",
             "Timer | 1,00 | 200,00 | 100,00 | -100,00",
             "Utlegg | 0,00 | 0,00 | 0,00 | 0,00",
             "Timesats | 200,00 | 100,00 | -100,00",
             "Kari Nordmann | Timer | 3,00 | 1500,00 | 900,00 | 600,00",
             "Utlegg | 0,00 | 0,00 | 0,00 | 0,00",
             "Timesats | 500,00 | 300,00 | 200,00",
             "Per Hansen | Timer | 8,00 | 3200,00 | 1920,00 | 1180,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 400,00 | 240,00 | 147,50",
             "Totalt",
             "Timer | 12,00 | 4900,00 | 2920,00 | 1680,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 408,33 | 243,33 | 140,00",
             "Side : | 1"}},
        {"RAPFORDELTGRUPPEPERSON", RAPFORDELTGRUPPEPERSON, {"Testkontoret AS",
             "--- Timer og utlegg fordelt pr h.gruppe Oppdrag ---",
             "Rapport valg :",
             "År : | 2026 | Periode : | 1 | -- | 6 | Fordelt pr : | Utførende",
             "Type trans.: | Begge | Fakturerte/ikke fakturerte trans. : | Alle",
             "Fakturerbare/ikke fakturerbare aktiviteter : | Begge",
             "Gruppe | Timer | Utlegg | Belastet | Kostpris | Bidrag",
             "0 | 1,00 | 200,00 | 100,00 | -100,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "1 | Regnskap | 1,00 | 100,00 | 60,00 | 40,00",
             "3,00 | 300,00 | 200,00 | 100,00",
             "2 | Rådgivning | 3,00 | 1100,00 | 660,00 | 340,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "Kari Nordmann | Timer | 5,00 | 1400,00 | 820,00 | 280,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 280,00 | 164,00 | 56,00",
             "1 | Regnskap | 3,00 | 1500,00 | 900,00 | 600,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "2 | Rådgivning | 4,00 | 2000,00 | 1200,00 | 800,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "Per Hansen | Timer | 7,00 | 3500,00 | 2100,00 | 1400,00",
             "Utlegg | 0,00 | 0,00 | 0,00 | 0,00",
             "Timesats | 500,00 | 300,00 | 200,00",
             "Totalt",
             "Timer | 12,00 | 4900,00 | 2920,00 | 1680,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 408,33 | 243,33 | 140,00",
             "Side : | 1"}},
        {"RAPFORDELTGRUPPEANSVARLIG", RAPFORDELTGRUPPEANSVARLIG, {"Testkontoret AS",
             "--- Timer og utlegg fordelt pr h.gruppe Oppdrag ---",
             "Rapport valg :",
             "År : | 2026 | Periode : | 1 | -- | 6 | Fordelt pr : | Ansvarlig",
             "Type trans.: | Begge | Fakturerte/ikke fakturerte trans. : | Alle",
             "Fakturerbare/ikke fakturerbare aktiviteter : | Begge",
             "Gruppe | Timer | Utlegg | Belastet | Kostpris | Bidrag",
             "0 | 1,00 | 200,00 | 100,00 | -100,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "Timer | 1,00 | 200,00 | 100,00 | -100,00",
             "Utlegg | 0,00 | 0,00 | 0,00 | 0,00",
             "Timesats | 200,00 | 100,00 | -100,00",
             "1 | Regnskap | 3,00 | 1500,00 | 900,00 | 600,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "Kari Nordmann | Timer | 3,00 | 1500,00 | 900,00 | 600,00",
             "Utlegg | 0,00 | 0,00 | 0,00 | 0,00",
             "Timesats | 500,00 | 300,00 | 200,00",
             "1 | Regnskap | 1,00 | 100,00 | 60,00 | 40,00",
             "3,00 | 300,00 | 200,00 | 100,00",
             "2 | Rådgivning | 7,00 | 3100,00 | 1860,00 | 1140,00",
             "0,00 | 0,00 | 0,00 | 0,00",
             "Per Hansen | Timer | 8,00 | 3200,00 | 1920,00 | 1180,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 400,00 | 240,00 | 147,50",
             "Totalt",
             "Timer | 12,00 | 4900,00 | 2920,00 | 1680,00",
             "Utlegg | 3,00 | 300,00 | 200,00 | 100,00",
             "Timesats | 408,33 | 243,33 | 140,00",
             "Side : | 1"}},
    };
    for (const Printout& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is built anew for each report, because a report removes the one it took.
        EXPECT_EQ(printed(DANN_HJPRAPP2, c.report), c.want);
        EXPECT_TRUE(noTotalsTableLeft());
    }
}

// The office's terms held with their hot-key mark print in their shown form: each of the six
// reports prints the pages it prints for the plain words, no '&' on them.
TEST_F(RapOfficeTotals, TheOfficesTermsPrintInTheirShownForm) {
    distributedFixture();
    const struct {
        const char* name;
        void (*report)();
    } reports[] = {{"RAPFORDELTPERSON", RAPFORDELTPERSON},         {"RAPFORDELTPERSONSUM", RAPFORDELTPERSONSUM},
                   {"RAPFORDELTANSVARLIG", RAPFORDELTANSVARLIG},   {"RAPFORDELTANSVARLIGSUM", RAPFORDELTANSVARLIGSUM},
                   {"RAPFORDELTGRUPPEPERSON", RAPFORDELTGRUPPEPERSON}, {"RAPFORDELTGRUPPEANSVARLIG", RAPFORDELTGRUPPEANSVARLIG}};
    for (const auto& [name, report] : reports) {
        SCOPED_TRACE(name);
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Oppdrag";
        const Lines plain = printed(DANN_HJPRAPP2, report);
        // Without this, two runs that both printed nothing would compare equal and the test would
        // pass.
        ASSERT_FALSE(plain.empty());
        RAP.BEKUNDE = "&Klient";
        // The trailing blank is part of the case: it too must be gone from the page, or the titles
        // and column headings would differ from the plain run.
        RAP.BEOPPDRAG = "&Oppdrag ";
        const Lines marked = printed(DANN_HJPRAPP2, report);
        EXPECT_EQ(marked, plain);
        for (const std::string& l : marked) EXPECT_EQ(l.find('&'), std::string::npos) << l;
    }
    EXPECT_TRUE(noTotalsTableLeft());
}

// The invoicing rate: per status (1 invoiced with an adjustment of 1 hour and 500, 2 billable, 3
// not), an employee with 0 hours and an amount (its averages 0), an expense left out, and sums
// above ten million.
void rateFixture() {
    // Kari Nordmann's invoiced line is transaction 20 with its adjustment: 2 hours registered, 2+1
    // = 3 adjusted, 1000+500 = 1500 in amount and 1500-600 = 900 in contribution, which is 60 %.
    // The average price divides by the registered hours, 1500/2 = 750. The lines not invoiced
    // count minus their cost, so her contribution is 900-250-200 = 450.
    addTotals({{20, 12, 1, "V", "2", "1000", "600", 99, 10, 1, 1, 7}, {21, 12, 1, "V", "1", "400", "250", 99, 10},
               {22, 12, 1, "V", "3", "300", "200", 99, 11}, {23, 14, 2, "V", "0", "500", "100", 99, 10},
               {24, 14, 2, "K", "9", "900", "900", 99, 10}, {25, 14, 2, "V", "1", "9000000", "100000", 99, 10, 1, 1, 8},
               {26, 14, 2, "V", "1", "3000000", "100000", 99, 10, 1, 1, 8}, {27, 14, 2, "V", "1", "100", "50", 99, 10, 1, 3}},
              2027);
    // TRAREF ties the adjustment to transaction 20; the transaction itself keeps its registered 2
    // hours and 1000.
    addRow(Utjevn, [] {
        UTJ.ID = 1;
        UTJ.TRAREF = 20;
        UTJ.ANTALL = rv::Dec(1);
        UTJ.BELOP = rv::Dec(500);
    });
    // Moves the selection to the year of the rows just added, which keeps the distributed rows of
    // 2026 out when a test has loaded both fixtures.
    RAP.Aar = 2027;
    RAP.SumlinjenrTil = 2;  // transaction 27's area 3 is left out
}

TEST_F(RapOfficeTotals, TheInvoicingRateReports) {
    rateFixture();
    // Per Hansen's invoiced amounts, 9000000+3000000, check that columns hold sums of eight
    // digits. His transaction with 0 hours and 500 must give an average of 0,00 instead of a
    // division by zero, yet still a percentage, -100/500 = -20,00. The short report repeats the
    // sum lines of the long one without the average column.
    const Printout cases[] = {
        {"RAPFAKTGRADSPES", RAPFAKTGRADSPES, {"Testkontoret AS",
             "--  Faktureringsgrad --",
             "12 | Kari Nordmann",
             "Timer | Gj.snitt",
             "Fakt.grad | registrert | justert | Utpris | timepris | Kostpris | Bidrag | %",
             "Fakturerte | 2,00 | 3,00 | 1500,00 | 750,00 | -600,00 | 900,00 | 60,00",
             "Ikke Fakturerte | 1,00 | 1,00 | 400,00 | 400,00 | -250,00 | -250,00 | -62,50",
             "Diversetid | 3,00 | 3,00 | 300,00 | 100,00 | -200,00 | -200,00 | -66,67",
             "50,00 | 6,00 | 7,00 | 1700,00 | 283,33 | -1050,00 | 450,00 | 26,47",
             "14 | Per Hansen",
             "Timer | Gj.snitt",
             "Fakt.grad | registrert | justert | Utpris | timepris | Kostpris | Bidrag | %",
             "Fakturerte | 2,00 | 2,00 | 12000000,00 | 6000000,00 | -200000,00 | 11800000,00 | 98,33",
             "Ikke Fakturerte | 0,00 | 0,00 | 500,00 | 0,00 | -100,00 | -100,00 | -20,00",
             "Diversetid | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00 | 0,00",
             "100,00 | 2,00 | 2,00 | 12000500,00 | 6000250,00 | -200100,00 | 11799900,00 | 98,33",
             "Totalt | 62,50 | 8,00 | 9,00 | 12002200,00 | 1500275,00 | -201150,00 | 11800350,00 | 98,32",
             "Side 1"}},
        {"RAPFAKTGRAD", RAPFAKTGRAD, {"Testkontoret AS",
             "--  Faktureringsgrad --",
             "Timer",
             "Person | Fakt.grad | registrert | justert | Utpris | Kostpris | Bidrag | %",
             "Kari Nordmann | 50,00 | 6,00 | 7,00 | 1700,00 | -1050,00 | 450,00 | 26,47",
             "Per Hansen | 100,00 | 2,00 | 2,00 | 12000500,00 | -200100,00 | 11799900,00 | 98,33",
             "Totalt | 62,50 | 8,00 | 9,00 | 12002200,00 | -201150,00 | 11800350,00 | 98,32",
             "Side 1"}},
    };
    for (const Printout& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printed(DANN_FAKTGRAD, c.report), c.want);
        EXPECT_TRUE(noTotalsTableLeft());
    }
}

// The selection the reports apply, in their order, read from the headings and the report's
// sums of the employee totals.
TEST_F(RapOfficeTotals, EachChoiceOfTheDistributedReports) {
    distributedFixture();
    // The totals follow from the fixture's rows. Not invoiced and billable leaves the hours of
    // rows 1, 4, 6 and 7, 1+4+2+1 = 8 with amount 3600; invoiced leaves row 2; non-billable leaves
    // rows 3 and 8, whose contribution is minus their costs, -60-100 = -160. Main group 2 leaves
    // assignment 100 with 2+1+4 = 7 hours. The upper area 1 drops row 5, the expense in area 2,
    // and no hours.
    const struct Case {
        const char *type, *fakt, *trans;
        int group, areaTo;
        const char *groupShown, *typeLine, *transShown;
        Lines totals;  // the report's "Timer" and "Utlegg" rows
    } cases[] = {
        {"M", "A", "B", 0, 999, "Alle grupper", "Type trans. : | Mengder | Fakturerte/ikke fakturerte trans.: | Alle", "Begge",
         {"Timer | 0,00 | 0,00 | 0,00 | 0,00", "Utlegg | 3,00 | 300,00 | 200,00 | 100,00"}},
        {"B", "I", "F", 0, 999, "Alle grupper", "Type trans. : | Begge | Fakturerte/ikke fakturerte trans.: | Ikke fakturerte", "Fakturerbare",
         {"Timer | 8,00 | 3600,00 | 2160,00 | 1440,00", "Utlegg | 3,00 | 300,00 | 200,00 | 100,00"}},
        {"T", "F", "B", 0, 999, "Alle grupper", "Type trans. : | Timer | Fakturerte/ikke fakturerte trans.: | Fakturerte", "Begge",
         {"Timer | 2,00 | 1000,00 | 600,00 | 400,00", "Utlegg | 0,00 | 0,00 | 0,00 | 0,00"}},
        {"B", "A", "I", 0, 999, "Alle grupper", "Type trans. : | Begge | Fakturerte/ikke fakturerte trans.: | Alle", "Ikke fakturerbare",
         {"Timer | 2,00 | 300,00 | 160,00 | -160,00", "Utlegg | 0,00 | 0,00 | 0,00 | 0,00"}},
        {"B", "A", "B", 2, 999, "Rådgivning", "Type trans. : | Begge | Fakturerte/ikke fakturerte trans.: | Alle", "Begge",
         {"Timer | 7,00 | 3100,00 | 1860,00 | 1140,00", "Utlegg | 0,00 | 0,00 | 0,00 | 0,00"}},
        {"B", "A", "B", 0, 1, "Alle grupper", "Type trans. : | Begge | Fakturerte/ikke fakturerte trans.: | Alle", "Begge",
         {"Timer | 12,00 | 4900,00 | 2920,00 | 1680,00", "Utlegg | 0,00 | 0,00 | 0,00 | 0,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.fakt + c.trans + std::to_string(c.group) + "/" + std::to_string(c.areaTo));
        // Every field a case varies is set in each round, since the values of the round before are
        // still in RAP.
        RAP.TYPE = c.type;
        RAP.FAKT_FILTER = c.fakt;
        RAP.TYPE_TRANS = c.trans;
        RAP.HOVEDGRUPPENR = rv::Dec(c.group);
        RAP.SumlinjenrTil = c.areaTo;
        const Lines lines = printed(DANN_HJPRAPP2, RAPFORDELTPERSONSUM);
        ASSERT_GE(lines.size(), 8u);
        EXPECT_EQ(lines[3], std::string("År : | 2026 | Periode : | 1 | -- | 6 | Fordelt pr : | Utførende | Gruppe : | ") + c.groupShown);
        EXPECT_EQ(lines[4], c.typeLine);
        EXPECT_EQ(lines[5], std::string("Fakturerbare/ikke fakturerbare aktiviteter : | ") + c.transShown);
        // The page ends with "Timer", "Utlegg", "Timesats" and the page number, so the range from
        // the fourth last up to the second last line holds the first two.
        EXPECT_EQ(Lines(lines.end() - 4, lines.end() - 2), c.totals);
    }
    // The main-group reports neither test nor print the chosen group.
    RAP.HOVEDGRUPPENR = rv::Dec(2);
    // The upper area is still 1 from the last case, which touches expenses but no hours. A report
    // that applied group 2 would show 7 hours here instead of 12.
    const Lines grouped = printed(DANN_HJPRAPP2, RAPFORDELTGRUPPEPERSON);
    ASSERT_GE(grouped.size(), 4u);
    EXPECT_EQ(grouped[3], "År : | 2026 | Periode : | 1 | -- | 6 | Fordelt pr : | Utførende");
    EXPECT_EQ(grouped[grouped.size() - 4], "Timer | 12,00 | 4900,00 | 2920,00 | 1680,00");
    EXPECT_TRUE(noTotalsTableLeft());
}

// The messages a build or report shows on its thread, answered, until none comes.
std::vector<std::string> answered(rv::ui::Robot& r) {
    std::vector<std::string> told;
    // Each round waits up to 500 ms for a message, so the loop ends half a second after the last
    // one. Answering is necessary for the thread that showed the message to go on, and the text is
    // read before that.
    for (auto m = r.nextMessage(std::chrono::milliseconds(500)); m.ok(); m = r.nextMessage(std::chrono::milliseconds(500))) {
        told.push_back(m.text());
        m.answer(button::Ok);
    }
    return told;
}

// A failed write and a read error: told, the build abandoned, no report, no table left.
TEST_F(RapOfficeTotals, AFailedBuildIsToldAndNothingPrints) {
    distributedFixture();
    // Both builders meet both kinds of failure. The read faults have a point name per builder,
    // while the write fault goes through the common row-add hook and needs none.
    const struct Case {
        const char* what;
        void (*builder)();
        void (*report)();
        int fault;  // 1 a write, 2 a read
        const char* point;
        const char* told;
    } cases[] = {
        {"write", DANN_HJPRAPP2, RAPFORDELTPERSON, 1, "", " Feil ved skriv av hjelpefil kode : 5"},
        {"read", DANN_HJPRAPP2, RAPFORDELTPERSON, 2, "rvrap.officetotals.read", "TRAKART"},
        {"rate write", DANN_FAKTGRAD, RAPFAKTGRAD, 1, "", " Feil ved skriv av hjelpefil kode : 5"},
        {"rate read", DANN_FAKTGRAD, RAPFAKTGRAD, 2, "rvrap.invoicingrate.read", "TRAKART"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hook's return value is the error code the message must show, "kode : 5".
        if (c.fault == 1) rvforms::setBatchRowAdd([] { return 5; });
        else rv::setFault(c.point, rv::FaultAction::Fail, 3, rv::err::AccessDenied);
        // The number of print jobs before the run, so that the check below holds whatever earlier
        // cases have printed.
        const size_t jobs = p.jobs();
        // Starts at 0, a value that neither a completed nor an abandoned build sets, so a 2
        // afterwards must come from this build.
        auto response = std::make_shared<int>(0);
        rv::ui::Robot r;
        r.start([c, response] {
            // The response is copied between the two calls, before the report has had a chance to
            // change it. The report is then called as the office window would call it, although
            // the build failed.
            c.builder();
            *response = GlobalResponse;
            c.report();
        });
        ASSERT_TRUE(r.window("Danner hjelpedatabase").ok()) << r.lastError();
        r.advanceClock(100000);
        const std::vector<std::string> told = answered(r);
        ASSERT_FALSE(told.empty());
        EXPECT_NE(told.front().find(c.told), std::string::npos) << told.front();
        // Waits briefly for a window that must not come: the report has to return before it shows
        // any progress.
        EXPECT_FALSE(r.window("Genererer rapport", std::chrono::milliseconds(200)).ok());
        r.settle();
        // Both kinds of fault are lifted before the next case; left in place, a write fault would
        // strike first in the read case after it.
        rvforms::setBatchRowAdd(nullptr);
        rv::clearFaults();
        EXPECT_EQ(*response, 2);
        EXPECT_EQ(p.jobs(), jobs);
        EXPECT_TRUE(noTotalsTableLeft());
    }
}

// The handed table is gone after a discarded preview, "Avbryt", nothing found, and a build no
// report took.
TEST_F(RapOfficeTotals, NoWorkTableIsLeftWhateverTheOutcome) {
    // Each block ends the pair in a different way and then looks in the folder, after settle(),
    // when the thread has finished. Leaving out the settling would let the check run before the
    // table is removed.
    distributedFixture();
    {  // the preview closed unprinted
        rv::ui::Robot r;
        r.start([] {
            DANN_HJPRAPP2();
            RAPFORDELTPERSON();
        });
        ASSERT_TRUE(r.window("Danner hjelpedatabase").ok());
        r.advanceClock(100000);
        // The second progress window belongs to the report and comes after the builder's, so the
        // clock has to be moved once for each before the preview opens.
        ASSERT_TRUE(r.window("Genererer rapport").ok());
        r.advanceClock(100000);
        auto preview = r.window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok());
        preview.close();
        r.settle();
        EXPECT_TRUE(noTotalsTableLeft());
    }
    {  // "Avbryt" in the report's progress
        rv::ui::Robot r;
        r.start([] {
            DANN_FAKTGRAD();
            RAPFAKTGRADSPES();
        });
        ASSERT_TRUE(r.window("Danner hjelpedatabase").ok());
        r.advanceClock(100000);
        auto progress = r.window("Genererer rapport");
        ASSERT_TRUE(progress.ok());
        // Cancelled while the report is running, when it has already taken the table from the
        // thread; the removal is then up to the report.
        progress.press("Avbryt");
        r.settle();
        EXPECT_TRUE(noTotalsTableLeft());
    }
    // nothing found
    RAP.HOVEDGRUPPENR = rv::Dec(9);
    // Starts as true so that the false below must have been set by the run. The build itself finds
    // rows; it is the report that finds none, as no assignment belongs to group 9.
    bool shown = true;
    EXPECT_TRUE(printed(DANN_HJPRAPP2, RAPFORDELTPERSONSUM, &shown).empty());
    EXPECT_FALSE(shown);
    EXPECT_TRUE(noTotalsTableLeft());
    {  // two builds, no report: each goes, the first with the second, the second with the thread
        rv::ui::Robot r;
        r.start([] {
            DANN_HJPRAPP2();
            DANN_FAKTGRAD();
        });
        // One progress window per build, one after the other on the same thread.
        for (int i = 0; i < 2; ++i)
            if (r.window("Danner hjelpedatabase").ok()) r.advanceClock(100000);
        r.settle();
    }
    EXPECT_TRUE(noTotalsTableLeft());
    // a report called alone finds nothing built and prints nothing
    EXPECT_TRUE(testing::printedLines(p, [] { RAPFORDELTPERSON(); }).empty());
}

// The rows one build on a thread of its own hands on, for the employees `from`..`to`.
int64_t handedRows(long from, long to, rv::ui::Robot& r, std::shared_ptr<int64_t> rows) {
    // Sets the range in RAP first and then starts the build. It returns 0 when the progress window
    // is up and -1 if it never came; the row count arrives in *rows later and may be read only
    // after the caller has moved the clock and settled the robot.
    RAP.AnsattnrFra = from;
    RAP.AnsattnrTil = to;
    r.start([rows] {
        DANN_HJPRAPP2();
        // No report is called, so the handed table is still the thread's own and can be counted
        // here. It goes when the thread ends.
        rvint::TableUse use{HjpRapp2};
        *rows = HjpRapp2.records();
    });
    return r.window("Danner hjelpedatabase").ok() ? 0 : -1;
}

// Two office windows of one user building at once on two threads, and a second process of the
// same user: each its own table and its own figures.
TEST_F(RapOfficeTotals, TwoWindowsAndTwoProcessesEachBuildTheirOwn) {
    distributedFixture();
    {
        // Both counts start at -1, which no build can give, so a thread that never got as far as
        // counting is not mistaken for an empty table.
        auto kari = std::make_shared<int64_t>(-1), per = std::make_shared<int64_t>(-1);
        rv::ui::Robot r;
        // The second call changes the employee range before the clock has been moved for the first
        // build. The counts 5 (rows 1, 2, 3, 5 and 8) and 3 (rows 4, 6 and 7) show that each build
        // kept its own range and its own table; a shared one would give other figures.
        ASSERT_EQ(handedRows(12, 12, r, kari), 0);
        ASSERT_EQ(handedRows(14, 14, r, per), 0);
        r.advanceClock(100000);
        r.advanceClock(100000);
        r.settle();
        EXPECT_EQ(*kari, 5);
        EXPECT_EQ(*per, 3);
    }
    // Two pipes join the processes: through "go" the parent releases the child, and through
    // "result" the child sends back its row count.
    int go[2], result[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(result), 0);
    // The robot of the block above is settled and destroyed by now. This matters because fork()
    // carries only the calling thread into the child, and anything another thread was holding
    // would stay held there.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Blocks until the parent writes its byte, which it does just before starting its own
        // build, so that the two processes work at about the same time.
        char c;
        (void)!::read(go[0], &c, 1);
        auto rows = std::make_shared<int64_t>(-1);
        {
            // The child makes a robot of its own and uses no ASSERT, as a failure there would not
            // reach the parent's result. If the build never shows its window, the count stays -1
            // and is sent as such.
            rv::ui::Robot r;
            if (handedRows(14, 14, r, rows) == 0) r.advanceClock(100000);
            r.settle();
        }
        // The count is written as raw bytes, which is sound between two processes of the same
        // program. The child then leaves with _exit, so that neither the destructors of the copied
        // fixture nor the rest of the test run are carried out a second time.
        const int64_t n = *rows;
        (void)!::write(result[1], &n, sizeof n);
        ::_exit(0);
    }
    (void)!::write(go[1], "g", 1);
    auto mine = std::make_shared<int64_t>(-1);
    {
        rv::ui::Robot r;
        ASSERT_EQ(handedRows(12, 12, r, mine), 0);
        r.advanceClock(100000);
        r.settle();
    }
    int64_t theirs = -1;
    // Blocks until the child has sent its count. The child is waited for after that, and the check
    // for leftover tables comes last, when both processes have finished building.
    ASSERT_EQ(::read(result[0], &theirs, sizeof theirs), static_cast<ssize_t>(sizeof theirs));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(*mine, 5);
    EXPECT_EQ(theirs, 3);
    EXPECT_TRUE(noTotalsTableLeft());
}

TEST_F(RapOfficeTotals, TheReportsReadBackFromTheirPdf) {
    distributedFixture();
    ASSERT_FALSE(printed(DANN_HJPRAPP2, RAPFORDELTPERSON).empty());
    std::string text = p.pdfText();
    // Samples that are easily lost on the way to the PDF: a Norwegian letter, an eleven-digit
    // number, and decimals with a comma. 340,00 is the contribution of assignment 100 for employee
    // 12, and 408,33 the average amount per hour in the total.
    for (const char* shown : {"Timer og utlegg fordelt pr Oppdrag", "12345678901", "Rådgivning", "340,00", "Timesats", "408,33"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // Added on top of the distributed rows. The ids from 20 upwards don't collide with 1 to 9, and
    // the year 2027 keeps the earlier rows out of the rate.
    rateFixture();
    ASSERT_FALSE(printed(DANN_FAKTGRAD, RAPFAKTGRADSPES).empty());
    text = p.pdfText();
    for (const char* shown : {"Faktureringsgrad", "Ikke Fakturerte", "Diversetid", "12000500,00", "98,32"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

}  // namespace
}  // namespace rvrap
