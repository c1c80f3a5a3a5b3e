// The person window's reports on one fixture, read from their pages and from the PDF: the
// transaction reports in their column modes, the statistics, the hours and cost per period with
// its work table, and the period comparison.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/forms/report_run.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/kit/work_tables.h"
#include "reports/rvrap/personnel/comparison.h"
#include "reports/rvrap/personnel/hours_cost.h"
#include "reports/rvrap/personnel/transactions.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/tests/printed_run.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/report/tests/printed.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::Office;
namespace button = rv::ui::button;

// One TRAKART row in short form. The fields up to `cost` have no default, so every line gives
// them; the rest fall back to customer 1, activity 10, area 1, not invoiced, no text, assignment
// 100. Hours, amount and cost are text, so that a decimal such as 1.5 is parsed exactly and not
// through a double.
struct PersonLine {
    long id, employee, year, period;
    const char* type;
    int day;
    const char* hours;
    const char* amount;
    const char* cost;
    long customer = 1, activity = 10, area = 1, invoice = 0;
    const char* text = "";
    long assignment = 100;
};

// The register every test starts from: customers, one employee, activities, areas, an assignment
// and the selection in RAP. Transactions are not added here; a test calls fixture() for the common
// seven and add() for lines of its own.
class RapPersonReports : public ::testing::Test {
protected:
    RapPersonReports() {
        // The last number is the person responsible for the customer. The comparison tests select
        // on it: 12 gives customers 1 and 2, 14 gives customer 3 alone.
        for (auto [n, name, sort, responsible] : {std::tuple{1, "Fjellbakken AS", "FJELL", 12}, std::tuple{2, "Havna Bygg AS", "HAVNA", 12},
                                                  std::tuple{3, "Lia Gård", "LIA", 14}})
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = n;
                KUN.KUNDENAVN = name;
                KUN.KUNDESORT = sort;
                KUN.KUNANSVAR = responsible;
            });
        // Only person 14 has an employee row. Person 12's name reaches the transaction reports'
        // heading through RAP.ANSNAVN, while the hours and cost report prints a bare "12" for him.
        // A test that needs his name from the register adds the row itself.
        addRow(ANSKART, [] {
            ANS.ANSATTNR = 14;
            ANS.ANSATTNAVN = "Per Hansen";
        });
        // One ordinary activity and the two exceptions: 11 is not invoiceable, 12 has valuation
        // "N". Both lose their amount in column mode D with TYPE_BELOP "F". Activity 12 also lies
        // alone in area 2, so the reports have a second area to sum.
        for (auto [n, name, invoiceable, valuation, area] : {std::tuple{10, "Revisjon", "J", "V", 1}, std::tuple{11, "Intern tid", "N", "V", 1},
                                                             std::tuple{12, "Nedskrivning", "J", "N", 2}})
            addRow(ARTKART, [&] {
                ART.ARTSNR = n;
                ART.ARTSBESKRIV = name;
                ART.ARTSFAKTBAR = invoiceable;
                ART.ARTVURD = valuation;
                ART.ARTBRUDD = static_cast<int16_t>(area);
            });
        for (auto [n, name] : {std::pair{1, "Revisjon"}, std::pair{2, "Rådgivning"}})
            addRow(BRUDDTXT, [&] {
                BRU.BRNR = static_cast<uint8_t>(n);
                BRU.BRUTEKST = name;
            });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = rv::Dec(100);
            OPP.OPPDRAGTXT = "Årsoppgjør";
            OPP.OPPDRKND = 1;
        });
        // The whole of RAP is replaced here, so the single fields must be set after this. The
        // fixed date is the 20.06.2026 that the expected headings carry.
        RAP = startValues(rv::makeDate(20, 6, 2026));
        RAP.FIRMA = "Testkontoret AS";
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Oppdrag";
        RAP.RAKUNDE_PROMPT = "Klient:";
        RAP.NIVA = 2;
        RAP.BRUKERNR = 12;
        RAP.Ansattnr = 12;
        RAP.ANSNAVN = "Kari Nordmann";
        RAP.Aar = 2026;
        RAP.DatoTil = 0;
    }
    // Adds the lines to TRAKART in the order given. Hours, amount and cost must be valid decimal
    // text, as the parse results are dereferenced directly.
    static void add(const std::vector<PersonLine>& lines) {
        for (const PersonLine& l : lines) {
            addRow(TRAKART, [&] {
                TRA.ID = l.id;
                TRA.TRAANSATTNR = l.employee;
                TRA.TRAAAR = l.year;
                TRA.TRAPERIODE = static_cast<int16_t>(l.period);
                TRA.TRAKAT = l.type;
                // The period doubles as the month, so it must lie within 1 to 12 and the day must
                // exist in it: day 2 of period 3 in 2026 becomes 02.03.26 on the page.
                TRA.TRADATO = rv::makeDate(l.day, static_cast<int>(l.period), static_cast<int>(l.year));
                TRA.TRATIMER = *rv::Dec::parse(l.hours);
                TRA.TRABELOP = *rv::Dec::parse(l.amount);
                TRA.TRASKOST = *rv::Dec::parse(l.cost);
                TRA.TRAKUNDE = l.customer;
                TRA.TRAARBART = static_cast<int16_t>(l.activity);
                TRA.TRABRUDD = static_cast<uint8_t>(l.area);
                TRA.TRAFANR = l.invoice;
                TRA.TRATXT = l.text;
                TRA.TRAOPPDRAG = rv::Dec(static_cast<int64_t>(l.assignment));
            });
        }
    }
    // The fixture's lines of person 12 (and two of person 14).
    static void fixture() {
        add({
            {1, 12, 2026, 3, "V", 2, "2", "1000", "600", 1, 10, 1, 0, "Kontroll"},
            {2, 12, 2026, 3, "V", 3, "1.5", "750", "450", 1, 10, 1, 55, "Møte"},
            {3, 12, 2026, 4, "K", 4, "3", "300", "300", 2, 11, 1, 0, "Reise"},
            {4, 12, 2026, 4, "V", 5, "4", "2000", "1200", 2, 12, 2, 0, "Nedskr."},
            {5, 12, 2025, 11, "V", 6, "1", "500", "300", 1, 10, 1, 0, "Fjorår"},
            {6, 14, 2026, 3, "V", 7, "8", "4000", "2400", 1, 10, 1, 0},
            {7, 14, 2026, 5, "O", 8, "2", "1000", "600", 3, 11, 1, 0},
        });
        addRow(TRANTEXT, [] {
            TTX.TRAID = 1;
            TTX.TEKST = "Kontroll av bilag for første kvartal, avstemming av bank og gjennomgang av lønn";
        });
    }
    // Runs a report under a robot of its own and returns the printed lines. When no report came to
    // be printed the result is empty, and `shown` tells the caller so directly. The settle comes
    // before the lines are read, so the report has ended by then.
    std::vector<std::string> run(void (*report)(), bool* shown = nullptr) {
        rv::ui::Robot r;
        r.start([report] { report(); });
        const bool printed = p.print(r);
        r.settle();
        if (shown) *shown = printed;
        return printed ? p.lines() : std::vector<std::string>{};
    }
    // Members are built in this order before the constructor's body, so the office stands when the
    // first row is added, and it is torn down after the print reader.
    Office office;
    rv::report::testing::Printed p;
};

using Lines = std::vector<std::string>;
// The heading follows from the constructor's selection: person 12, the year 2026 at both ends, and
// an empty date range because both dates are 0. A test that alters one of these cannot compare
// against it.
const Lines kHeader{"Testkontoret AS | 20.06.2026", "Pr. ansatt: 12 Kari Nordmann | Både mengde og timer", "Dato:            - | År: 2026 - 2026",
                    "Periode: 1 - 999 | Klient: 1 - 999999", "Akt.område: 1 - 999 | Side 1"};

// The call is qualified to reach the shared helper instead of this function of the same name.
Lines withHeader(Lines body) { return testing::withHeader(kHeader, std::move(body)); }

// The three reports of one person in the column modes: an expense line's quantity never in the
// hours, a not billable or written-down activity's amount 0 unless all amounts count, the ratio
// per activity, area and person over their own lines.
TEST_F(RapPersonReports, TheTransactionReportsInTheirColumnModes) {
    fixture();
    const std::string longText = "Kontroll av bilag for første kvartal, avstemming av bank og gjennomgang av lønn";
    // With D and "F", area 1 has amount 1750, since the 300 of activity 11 counts as 0, and cost
    // 1050 + 300 = 1350; the margin is 400 and the ratio 400 / 1750 = 22,9. With "A" the amount
    // column shows 2050 but the margin stays 400, and the last column is cost over amount: 1350 /
    // 2050 = 65,9. Where the amount is 0 no ratio is printed. Mode B shows 300,00 and 2000,00 even
    // with "F".
    const struct Case {
        void (*report)();
        const char *kolonne, *typeBelop;
        Lines body;
    } cases[] = {
        {RAPPERSONTRANS, "T", "F",
         {"Dato | Klient | Gjelder | Mengde | Timer", "02.03.26 | FJELL | Kontroll | 2,00", longText, "03.03.26 | FJELL | Møte | 1,50",
          "10 | Revisjon | 3,50", "04.04.26 | HAVNA | Reise | 3,00", "11 | Intern tid | 3,00", "1 | Revisjon | 3,00 | 3,50", ".",
          "05.04.26 | HAVNA | Nedskr. | 4,00", "12 | Nedskrivning | 4,00", "2 | Rådgivning | 4,00", ".", "Totalt for ansatt | 3,00 | 7,50"}},
        {RAPPERSONTRANS, "B", "F",
         {"Dato | Klient | Gjelder | Mengde | Timer | Beløp", "02.03.26 | FJELL | Kontroll | 2,00 | 1000,00", longText,
          "03.03.26 | FJELL | Møte | 1,50 | 750,00", "10 | Revisjon | 3,50 | 1750,00", "04.04.26 | HAVNA | Reise | 3,00 | 300,00",
          "11 | Intern tid | 3,00 | 300,00", "1 | Revisjon | 3,00 | 3,50 | 2050,00", ".", "05.04.26 | HAVNA | Nedskr. | 4,00 | 2000,00",
          "12 | Nedskrivning | 4,00 | 2000,00", "2 | Rådgivning | 4,00 | 2000,00", ".", "Totalt for ansatt | 3,00 | 7,50 | 4050,00"}},
        {RAPPERSONTRANS, "D", "F",
         {"Dato | Klient | Gjelder | Beløp | Selvkost | Bidrag | %", "02.03.26 | FJELL | Kontroll | 1000,00 | -600,00 | 400,00 | 40,0", longText,
          "03.03.26 | FJELL | Møte | 750,00 | -450,00 | 300,00 | 40,0", "10 | Revisjon | 1750,00 | -1050,00 | 700,00 | 40,0",
          "04.04.26 | HAVNA | Reise | -300,00 | -300,00", "11 | Intern tid | -300,00 | -300,00", "1 | Revisjon | 1750,00 | -1350,00 | 400,00 | 22,9", ".",
          "05.04.26 | HAVNA | Nedskr. | -1200,00 | -1200,00", "12 | Nedskrivning | -1200,00 | -1200,00", "2 | Rådgivning | -1200,00 | -1200,00", ".",
          "Totalt for ansatt | 1750,00 | -2550,00 | -800,00 | -45,7"}},
        {RAPPERSONAKTIVITET, "D", "A",
         {"Art | Klient | Gjelder | Beløp | Kostnad | Bidrag | % | Kostn", "10 | Revisjon | 1750,00 | -1050,00 | 700,00 | 60,0",
          "11 | Intern tid | 300,00 | -300,00 | -300,00 | 100,0", "1 | Revisjon | 2050,00 | -1350,00 | 400,00 | 65,9",
          "12 | Nedskrivning | 2000,00 | -1200,00 | -1200,00 | 60,0", "2 | Rådgivning | 2000,00 | -1200,00 | -1200,00 | 60,0",
          "Totalt for ansatt | 4050,00 | -2550,00 | -800,00 | 63,0"}},
        {RAPPERSONAKTOMRADE, "D", "A",
         {"Sumlinje | Klient | Gjelder | Beløp | Kostnad | Bidrag | % | Kostn", "1 | Revisjon | 2050,00 | -1350,00 | 400,00 | 65,9",
          "2 | Rådgivning | 2000,00 | -1200,00 | -1200,00 | 60,0", "Totalt for ansatt | 4050,00 | -2550,00 | -800,00 | 63,0"}},
    };
    // The cases share one set of transactions and differ only in the report and these two RAP
    // fields, so both are set before each run.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kolonne) + c.typeBelop);
        RAP.KOLONNE = c.kolonne;
        RAP.TYPE_BELOP = c.typeBelop;
        EXPECT_EQ(run(c.report), withHeader(c.body));
    }
}

// The accept rules in their order, read from the person's total: type, invoiced, the year-period
// span over a year end, and the dates while the box is ticked.
TEST_F(RapPersonReports, TheAcceptRulesNarrowThePersonsLines) {
    fixture();
    RAP.UTSKRIFTSNIVAA = "S";
    const struct Case {
        const char *type, *fakt;
        int box, yearFrom, periodFrom, yearTo, periodTo;
        int32_t from, to;
        const char* total;
    } cases[] = {
        {"T", "A", 0, 2026, 1, 2026, 999, 0, 0, "Totalt for ansatt | 7,50"},
        {"M", "A", 0, 2026, 1, 2026, 999, 0, 0, "Totalt for ansatt | 3,00"},
        {"B", "F", 0, 2026, 1, 2026, 999, 0, 0, "Totalt for ansatt | 1,50"},
        {"B", "I", 0, 2026, 1, 2026, 999, 0, 0, "Totalt for ansatt | 3,00 | 6,00"},
        {"T", "A", 0, 2025, 11, 2026, 3, 0, 0, "Totalt for ansatt | 4,50"},  // November to March
        {"T", "A", 1, 2020, 1, 2020, 1, rv::makeDate(3, 3, 2026), rv::makeDate(5, 4, 2026), "Totalt for ansatt | 5,50"},
        {"T", "A", 1, 2020, 1, 2020, 1, rv::makeDate(1, 1, 2025), 0, "Totalt for ansatt | 8,50"},  // open-ended
    };
    // Each case sets the full selection, so nothing carries over from the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.fakt + std::to_string(c.yearFrom));
        RAP.TYPE = c.type;
        RAP.FAKT_FILTER = c.fakt;
        RAP.FILTER_VALG = static_cast<uint8_t>(c.box);
        RAP.AarFra = c.yearFrom;
        RAP.PeriodeFra = c.periodFrom;
        RAP.AarTil = c.yearTo;
        RAP.PeriodeTil = c.periodTo;
        RAP.DatoFra = c.from;
        RAP.DatoTil = c.to;
        const Lines lines = run(RAPPERSONAKTOMRADE);
        // Needed before back(), which has no meaning on an empty list.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.total);
    }
}

TEST_F(RapPersonReports, APersonWithoutLinesShowsNoReport) {
    fixture();
    // No transaction belongs to person 0, so the selection comes out empty.
    RAP.Ansattnr = 0;
    // Starts as true so that the check below passes only if run() itself wrote false.
    bool shown = true;
    run(RAPPERSONTRANS, &shown);
    EXPECT_FALSE(shown);
    EXPECT_EQ(p.jobs(), 0u);
}

// The statistics per person and customer (and activity); dates narrow them only while the box
// is ticked, so dates a stored definition brought back do not.
TEST_F(RapPersonReports, TheStatisticsPerPersonCustomerAndActivity) {
    fixture();
    // The statistics print each person's name from the register, so person 12 needs his row here.
    addRow(ANSKART, [] {
        ANS.ANSATTNR = 12;
        ANS.ANSATTNAVN = "Kari Nordmann";
    });
    const Lines head{"Testkontoret AS | 20.06.2026", "Statistikk pr. ansatt", "År: 2026  Periode: 1 - 999 | Ansatt: 1 - 9999",
                     "Dato: 05.04.2026 - 30.04.2026 | Side 1", "Dato | Klient | Gjelder | Mengde | Timer | Beløp"};
    RAP.DatoFra = rv::makeDate(5, 4, 2026);
    RAP.DatoTil = rv::makeDate(30, 4, 2026);
    // The activities of a customer come first and the customer's sum after them. Customer 2 shows
    // quantity and hours apart: 3,00 from the expense line, 4,00 from activity 12.
    Lines perActivity = head;
    for (const char* l : {"12 | Kari Nordmann", "10 | Revisjon | 3,50 | 1750,00", "1 | Fjellbakken AS | 3,50 | 1750,00", "11 | Intern tid | 3,00 | 300,00",
                          "12 | Nedskrivning | 4,00 | 2000,00", "2 | Havna Bygg AS | 3,00 | 4,00 | 2300,00",
                          "Totalt for ansatt | 12 | Kari Nordmann | 3,00 | 7,50 | 4050,00", ".", "14 | Per Hansen", "10 | Revisjon | 8,00 | 4000,00",
                          "1 | Fjellbakken AS | 8,00 | 4000,00", "11 | Intern tid | 2,00 | 1000,00", "3 | Lia Gård | 2,00 | 1000,00",
                          "Totalt for ansatt | 14 | Per Hansen | 10,00 | 5000,00", ".", "Totalt | 3,00 | 17,50 | 9050,00"})
        perActivity.push_back(l);
    EXPECT_EQ(run(RAPPERSONSTATAKTIVITET), perActivity);

    RAP.FILTER_VALG = 1;
    RAP.AnsattnrTil = 12;
    Lines perCustomer = head;
    perCustomer[2] = "År: 2026  Periode: 1 - 999 | Ansatt: 1 - 12";
    for (const char* l : {"12 | Kari Nordmann", "2 | Havna Bygg AS | 4,00 | 2000,00", "Totalt for ansatt | 12 | Kari Nordmann | 4,00 | 2000,00", ".",
                          "Totalt | 4,00 | 2000,00"})
        perCustomer.push_back(l);
    EXPECT_EQ(run(RAPPERSONSTATISTIKK), perCustomer);
}

TEST_F(RapPersonReports, TheReportsReadBackFromTheirPdf) {
    fixture();
    RAP.KOLONNE = "D";
    ASSERT_FALSE(run(RAPPERSONTRANS).empty());
    // The text must be read before the next report is printed, and again after it, since each
    // check concerns the latest print.
    std::string text = p.pdfText();
    for (const char* shown : {"Pr. ansatt: 12 Kari Nordmann", "Kontroll av bilag", "Totalt for ansatt", "-2550,00", "-45,7", "Selvkost"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    ASSERT_FALSE(run(RAPPERSONSTATISTIKK).empty());
    text = p.pdfText();
    for (const char* shown : {"Statistikk pr. ansatt", "Havna Bygg AS", "9050,00"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

// ---- hours and cost per period ----

// The run's own work tables leave nothing behind in the user's temporary folder.
bool noWorkTableLeft() {
    const std::string folder = rv::joinPath(rv::workingFolder(), "systmp");
    if (!std::filesystem::exists(folder)) return true;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_directory()) return false;
    return true;
}

// A procedure on its thread inside a work table of its own, as the window's print runs it.
template <class F>
void startOwn(rv::ui::Robot& r, std::vector<rv::storage::TableRef> tables, F f) {
    r.start([tables, f] {
        kit::WorkTables own(tables);
        if (own.ok()) f();
    });
}

TEST_F(RapPersonReports, HoursAndCostPerPeriodFromTheRunsOwnTable) {
    fixture();
    add({{8, 12, 2026, 3, "V", 9, "0.5", "250", "150", 1, 10, 1}});  // the same period, assignment and activity: one line
    RAP.AnsattnrFra = 12;
    RAP.AnsattnrTil = 14;
    RAP.KundenrTil = 2;  // person 14's customer 3 is left out
    rv::ui::Robot r;
    startOwn(r, {TMP_TRA}, [] { DANN_TTRA(); });
    // The progress window is caught before the clock is moved. Advancing the clock then carries
    // the build to its end, and the same procedure goes on to the report that is printed here.
    auto build = r.window("Processing Records");
    ASSERT_TRUE(build.ok()) << r.lastError();
    r.advanceClock(100000);
    ASSERT_TRUE(p.print(r));
    r.settle();
    const Lines want{"Testkontoret AS", "Timer/kost. pr. person pr. periode/dato", "År: 2026  Periode: 1 - 999 | Person: 12 - 14 | Dato:           -",
                     "Oppdrag | Aktivitet | Timer | Tot.kost.", "12", "100 | Årsoppgjør | 10 | Revisjon | 4,00 | 1 200,00",
                     "Sum periode | 3 | 4,00 | 1 200,00", "100 | Årsoppgjør | 12 | Nedskrivning | 4,00 | 1 200,00", "Sum periode | 4 | 4,00 | 1 200,00",
                     "14 | Per Hansen", "100 | Årsoppgjør | 10 | Revisjon | 8,00 | 2 400,00", "Sum periode | 3 | Per Hansen | 8,00 | 2 400,00",
                     "20.06.2026 | Side 1"};
    EXPECT_EQ(p.lines(), want);
    EXPECT_TRUE(noWorkTableLeft());
}

// "Avbryt", a failed add and a read error: told, nothing printed, no work table left.
TEST_F(RapPersonReports, AStoppedOrFailedBuildPrintsNothing) {
    fixture();
    // The 5 in the second text is the code the replaced row add returns. The third looks only for
    // the name of the table whose read failed.
    const struct Case {
        const char* what;
        int fault;  // 0 Avbryt, 1 add, 2 read
        const char* told;
    } cases[] = {
        {"Avbryt", 0, "Utvalget ble avbrutt. Rapporten skrives ikke ut."},
        {"add", 1, " Feil ved skriv av hjelpefil kode : 5"},
        {"read", 2, "TRAKART"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fault == 1) rvforms::setBatchRowAdd([] { return 5; });
        // The fault strikes the first read, so the build stops before it has a row to print.
        if (c.fault == 2) rv::setFault("rvrap.hourscost.read", rv::FaultAction::Fail, 1, rv::err::AccessDenied);
        rv::ui::Robot r;
        startOwn(r, {TMP_TRA}, [] { DANN_TTRA(); });
        auto build = r.window("Processing Records");
        ASSERT_TRUE(build.ok()) << r.lastError();
        // Cancelling is done while the clock stands still, so the build cannot finish first. The
        // two failures need the clock to move before they occur.
        if (c.fault == 0) build.press("Avbryt");
        else r.advanceClock(100000);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_NE(m.text().find(c.told), std::string::npos) << m.text();
        m.answer(button::Ok);
        // A cancelled build gives one message, a failed one gives two: first the error, then that
        // the report is not printed. Each must be answered before the procedure can end.
        if (c.fault == 2) {  // the read error, then why nothing prints
            auto why = r.nextMessage();
            ASSERT_TRUE(why.ok());
            EXPECT_EQ(why.text(), "Utvalget kunne ikke fullføres. Rapporten skrives ikke ut.");
            why.answer(button::Ok);
        } else if (c.fault == 1) {
            auto why = r.nextMessage();
            ASSERT_TRUE(why.ok());
            why.answer(button::Ok);
        }
        // Allows a short wait for the report's window, so that one opening late is noticed too.
        EXPECT_FALSE(r.window("Genererer rapport", std::chrono::milliseconds(200)).ok());
        r.settle();
        // Both settings outlast the robot, so they are cleared before the next case; otherwise the
        // read case would meet the failing add first.
        rvforms::setBatchRowAdd(nullptr);
        rv::clearFaults();
        EXPECT_EQ(p.jobs(), 0u);
        EXPECT_TRUE(noWorkTableLeft());
    }
}

// ---- the period comparison ----

// The comparison's print as the window's runs it: the build, and the report when it is whole.
void startComparison(rv::ui::Robot& r) {
    startOwn(r, {HjpRapp6}, [] {
        GlobalResponse = 1;
        DANN_HJPRAPP6();
        if (GlobalResponse == 1) RAPPERIODESAMMENLIGNING();
    });
}

TEST_F(RapPersonReports, ThePeriodComparisonPerResponsibleCustomerAndActivity) {
    fixture();
    add({{9, 14, 2025, 3, "V", 10, "6", "0", "0", 1, 10, 1}, {10, 12, 2025, 3, "V", 11, "2", "0", "0", 1, 10, 1},
         {11, 12, 2025, 4, "V", 12, "5", "0", "0", 2, 12, 2}});
    // Here the two years are not the ends of a span. AarFra goes with PeriodeFra and PeriodeTil to
    // form interval 1, and AarTil with PERIODEFRA1 and PERIODETIL1 to form interval 2: periods 1
    // to 6 of 2025 against the same of 2026.
    RAP.AarFra = 2025;
    RAP.PeriodeFra = 1;
    RAP.PeriodeTil = 6;
    RAP.AarTil = 2026;
    RAP.PERIODEFRA1 = 1;
    RAP.PERIODETIL1 = 6;
    RAP.KunAnsvnrFra = 12;
    RAP.KunAnsvnrTil = 12;  // customer 3 (responsible 14) is not read
    RAP.Artnr = 10;
    RAP.ARTNRTIL = 12;
    rv::ui::Robot r;
    startComparison(r);
    ASSERT_TRUE(r.window("Danner hjelpedatabase").ok()) << r.lastError();
    r.advanceClock(100000);
    ASSERT_TRUE(p.print(r));
    r.settle();
    // The percentage is interval 2 over interval 1. Customer 1 has 6 + 2 = 8 against 2 + 1.5 + 8 =
    // 11.5, thus 143,75. The last two lines split by who did the work: responsible 12 himself 2 +
    // 5 = 7 against 7.5, the others 6 against 8. The expense line on customer 2 is not counted, so
    // its second interval is 4 and not 7.
    const Lines want{"Testkontoret AS", "-- Rapport for sammenligning av timer i to periodeintervaller --",
                     "Ansvarlig | Kunde | Aktivitet | Per.int. 1 | Per.int 2 | % forskjell",
                     "12 | 1 | Fjellbakken AS | 10 | 8,00 | 11,50 | 143,75", "Sum for : | 1 | 8,00 | 11,50 | 143,75",
                     "12 | 2 | Havna Bygg AS | 12 | 5,00 | 4,00 | 80,00", "Sum for : | 2 | 5,00 | 4,00 | 80,00",
                     "Sum timer for ansvarlig : | 7,00 | 7,50 | 107,14", "Sum timer for øvrige: | 6,00 | 8,00 | 133,33"};
    EXPECT_EQ(p.lines(), want);
    EXPECT_TRUE(noWorkTableLeft());
}

TEST_F(RapPersonReports, AReadErrorWhileComparingIsToldAndNothingPrints) {
    fixture();
    // Fails the first read of the comparison. The build must then leave GlobalResponse at
    // something other than 1, or startComparison would go on to the report.
    rv::setFault("rvrap.comparison.read", rv::FaultAction::Fail, 1, rv::err::AccessDenied);
    rv::ui::Robot r;
    startComparison(r);
    ASSERT_TRUE(r.window("Danner hjelpedatabase").ok()) << r.lastError();
    r.advanceClock(100000);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("TRAKART"), std::string::npos) << m.text();
    m.answer(button::Ok);
    r.settle();
    rv::clearFaults();
    EXPECT_EQ(p.jobs(), 0u);
    EXPECT_TRUE(noWorkTableLeft());
}

// Two person windows of one process building at once: each its own table and its own figures.
TEST_F(RapPersonReports, TwoWindowsBuildAtOnceEachIntoItsOwnTable) {
    fixture();
    RAP.AarFra = 2026;
    RAP.AarTil = 2026;
    RAP.Artnr = 1;
    RAP.ARTNRTIL = 99;
    struct Counted {
        // Stays at -1 if the count is never made, which tells that apart from a table with no
        // rows.
        int64_t comparison = -1;
    };
    // Shared with the procedure's thread, so the value lives as long as either side holds it.
    auto counted = std::make_shared<Counted>();
    rv::ui::Robot r;
    // The first: the comparison of responsible 12's customers; the second: the hours and cost of
    // person 14. Each counts the rows of its own table while the other's stands built too.
    RAP.KunAnsvnrFra = 12;
    RAP.KunAnsvnrTil = 12;
    startOwn(r, {HjpRapp6}, [counted] {
        DANN_HJPRAPP6();
        rvint::TableUse use{HjpRapp6};
        counted->comparison = HjpRapp6.records();
    });
    // The first build must have its window up before RAP is changed for the second.
    ASSERT_TRUE(r.window("Danner hjelpedatabase").ok());
    // The first run's count still has to include person 12's three lines, although RAP now asks
    // for person 14 only.
    RAP.AnsattnrFra = 14;
    RAP.AnsattnrTil = 14;
    startOwn(r, {TMP_TRA}, [] { DANN_TTRA(); });
    r.advanceClock(100000);
    r.advanceClock(100000);
    // The preview belongs to the second run; the first only counts its rows and prints nothing.
    auto preview = r.window("Forhåndsvisning", std::chrono::milliseconds(2000));
    ASSERT_TRUE(preview.ok());
    preview.press("Skriv ut");
    r.settle();
    EXPECT_EQ(counted->comparison, 8);  // the four time lines on customers 1 and 2, in both intervals
    const Lines lines = p.lines();
    ASSERT_FALSE(lines.empty());
    // Four heading lines come first, so index 4 is the first person in the table. Rows of person
    // 12 would have put "12" here.
    EXPECT_EQ(lines[4], "14 | Per Hansen");
    EXPECT_TRUE(noWorkTableLeft());
}

// The comparison's rows a run builds for the responsible persons `from`..`to`, each in a table of
// its own, the builder driven to its end.
int64_t comparisonRows(long from, long to) {
    RAP.AarFra = 2026;
    RAP.AarTil = 2026;
    RAP.Artnr = 1;
    RAP.ARTNRTIL = 99;
    RAP.KunAnsvnrFra = from;
    RAP.KunAnsvnrTil = to;
    auto rows = std::make_shared<int64_t>(-1);
    rv::ui::Robot r;
    startOwn(r, {HjpRapp6}, [rows] {
        DANN_HJPRAPP6();
        rvint::TableUse use{HjpRapp6};
        *rows = HjpRapp6.records();
    });
    if (!r.window("Danner hjelpedatabase").ok()) return -1;
    r.advanceClock(100000);
    // The procedure's thread writes the count, so it must have ended before the count is read.
    r.settle();
    return *rows;
}

// A second process of the same user builds the comparison at the same time: each its own rows.
TEST_F(RapPersonReports, ASecondProcessOfTheSameUserBuildsItsOwnComparison) {
    fixture();
    // `go` carries the start signal from parent to child, `result` the child's row count back.
    int go[2], result[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(result), 0);
    // The fork comes before either process makes its robot, since only the calling thread is
    // carried over into the child. The child starts with the fixture already in place.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child waits for the parent's byte, so that the two builds run side by side. It leaves by
    // _exit, which skips destructors and exit handlers; the parent still needs the office the
    // child would otherwise tear down.
    if (child == 0) {
        char c;
        (void)!::read(go[0], &c, 1);
        const int64_t rows = comparisonRows(14, 14);  // responsible 14: customer 3's one time line, twice
        (void)!::write(result[1], &rows, sizeof rows);
        ::_exit(0);
    }
    (void)!::write(go[1], "g", 1);
    EXPECT_EQ(comparisonRows(12, 12), 8);
    int64_t theirs = -1;
    // Blocks until the child has built and counted. A build that failed there arrives as -1 and
    // fails the comparison with 2 below.
    ASSERT_EQ(::read(result[0], &theirs, sizeof theirs), static_cast<ssize_t>(sizeof theirs));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(theirs, 2);
    // Checked after the child has been waited for, so it covers the work tables of both processes.
    EXPECT_TRUE(noWorkTableLeft());
}

}  // namespace
}  // namespace rvrap
