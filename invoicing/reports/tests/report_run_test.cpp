// The run of the report set, driven as a user runs a report: the progress window with its texts,
// the row test's three outcomes, the related rows read or cleared, nothing found, "Avbryt", the
// preview left without printing, a read error and a view that cannot be opened; and the selection
// a report works with.
#include "data/forms/report_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/integrity/tableuse.h"
#include "invoicing/reports/selection.h"
#include "invoicing/reports/tests/reports_office.h"
#include "runtime/base/errors.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"

namespace rvfakt::testing {
namespace {

using rv::ui::ControlKind;

std::string shownOf(rv::ui::Control* c) {
    rv::RuntimeLock::Hold lock;
    return c ? c->shown() : "<none>";
}

// A small report over the assignments in number order: each line the assignment, its customer's
// name and the customer's memo; the rows the test filters, and the row where it ends reading.
struct AssignmentList {
    std::set<long> filtered;
    long endAt = 0;
    int failAt = 0;  // a read error on this read (1-based), through `read` in place of the view
    long failRelatedAt = 0;  // this assignment's row finds its customer unreadable
    bool badView = false;
    bool writing = false;
    int64_t estimate = 500;
    bool zeroGivesZero = false;
    bool byTableSize = false;
    bool completedAnswers = false;
    int perTick = 25;
    bool keyed = false;  // the customer read again only when the assignment's is another's (RelatedRow::keyValue)

    int customerReads = 0;

    int openedCalls = 0, rows = 0;
    int response = -1;
    rv::report::RunResult result;

    void run() {
        rv::report::Report report(rv::report::kA4);
        report.title("Oppdrag").area({500, 1000, 7000, 9500});
        report.pageHeader({500, 400, 7000, 400}).computed([this] { return "Åpnet " + std::to_string(openedCalls); }, {0, 0, 0, 0});
        auto& line = report.detail(200);
        line.field(OPP.OPPDRAGNR, "@n_6", {0, 0, 600, 0});
        line.field(KUN.KUNDENAVN, "@s40", {800, 0, 3000, 0});
        line.computed([] { return KUN.KUNKOMM.text(); }, {4000, 0, 2000, 0});

        rv::storage::View view(OPPDRAG.table());
        view.order(OPPDRAG_Fields::OPPDRAG_KEY);
        if (badView) view.where("\"OPPDRKND\" <> <> ?", {int64_t{1}});
        rvforms::ReportRun r;
        r.tables = {OPPDRAG, KUNKART};
        r.tableName = "OPPDRAG";
        int reads = 0;
        if (failAt) {
            r.open = [&] { return view.set(); };
            r.read = [&] { return ++reads == failAt ? rv::failWith(rv::err::RecordNotFound) : view.next(); };
        } else {
            r.view = &view;
        }
        r.test = [this] {
            const long nr = static_cast<long>(OPP.OPPDRAGNR.value().toInt());
            if (nr == endAt) return rvforms::RowTest::End;
            return filtered.count(nr) ? rvforms::RowTest::Filtered : rvforms::RowTest::Accepted;
        };
        r.related = {{KUNKART, KUNKART_Fields::KUNDENR_KEY, [this] {
                          ++customerReads;
                          KUN.KUNDENUMMER = OPP.OPPDRKND;
                      }}};
        if (keyed) r.related[0].keyValue = [] { return static_cast<int64_t>(OPP.OPPDRKND); };
        r.opened = [this] { ++openedCalls; };
        r.row = [&] {
            if (static_cast<long>(OPP.OPPDRAGNR.value().toInt()) == failRelatedAt) {
                rv::failWith(rv::err::RecordNotFound);
                rvforms::failRead("KUNKART");
                return;
            }
            ++rows;
            report.print(line);
        };
        r.estimate = estimate;
        r.zeroEstimateGivesZero = zeroGivesZero;
        if (byTableSize) r.total = rvforms::sizeOf(OPPDRAG);
        r.writingLine = writing;
        r.completedAnswers = completedAnswers;
        r.perTick = perTick;
        result = rvforms::runReport(report, r);
        response = GlobalResponse;
    }
};

class ReportRun : public ::testing::Test {
protected:
    void SetUp() override {
        customer(1, "Fjellbakken AS", 12, "Betaler sent");
        for (long nr = 101; nr <= 160; ++nr) assignment(nr, nr == 102 ? 2 : 1, "Oppdrag " + std::to_string(nr));
    }
    void start() {
        r.start([this] { list.run(); });
    }
    std::vector<std::string> printedLines() const { return ReportsOffice::lines(o.printed()); }

    ReportsOffice o;
    AssignmentList list;
    rv::ui::Robot r;
};

TEST_F(ReportRun, RowsAreTestedTheirRelatedRowsReadOrClearedAndThePagesPrintedFromThePreview) {
    list.filtered = {103};
    list.endAt = 105;  // the end: 105 and what follows are not read
    start();
    ASSERT_TRUE(toPreview(r));
    EXPECT_EQ(list.openedCalls, 1);
    // The missing customer of 102 prints blank, its memo too (not the memo of 101's customer).
    EXPECT_EQ(printedLines(), (std::vector<std::string>{"Åpnet 1", "101 | Fjellbakken AS | Betaler sent", "102", "104 | Fjellbakken AS | Betaler sent"}));
    EXPECT_EQ(list.result.outcome, rv::report::RunOutcome::Complete);
    EXPECT_TRUE(list.result.printed);
    EXPECT_EQ(list.response, 1);
    EXPECT_EQ(o.printer.jobs().size(), 1u);
}

// A related row read by its key's value only when that changes prints what a read for every row
// prints: the customer of 101, the missing one of 102 blank, then 101's again for 103 to 160.
TEST_F(ReportRun, ARelatedRowByItsKeyValueIsReadOnlyWhenTheValueChanges) {
    const struct {
        bool keyed;
        int reads;
    } cases[] = {{false, 60}, {true, 3}};
    std::vector<std::vector<std::string>> printed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyed);
        list = {};
        list.keyed = c.keyed;
        start();
        ASSERT_TRUE(toPreview(r));
        EXPECT_EQ(list.customerReads, c.reads);
        printed.push_back(printedLines());
        ASSERT_GE(printed.back().size(), 5u);
        EXPECT_EQ(printed.back()[2], "102");
        EXPECT_EQ(printed.back()[4], "104 | Fjellbakken AS | Betaler sent");
    }
    EXPECT_EQ(printed[0], printed[1]);
}

TEST_F(ReportRun, NothingAcceptedClosesTheProgressWindowAtOnceAndShowsNothing) {
    for (long nr = 101; nr <= 160; ++nr) list.filtered.insert(nr);
    start();
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(list.result.outcome, rv::report::RunOutcome::Nothing);
    EXPECT_EQ(list.openedCalls, 0);
    EXPECT_EQ(list.response, 2);
    EXPECT_TRUE(o.printer.jobs().empty());
}

TEST_F(ReportRun, AvbrytStopsTheRunAndShowsNothing) {
    start();
    auto progress = r.window("Genererer rapport");
    ASSERT_TRUE(progress.ok());
    r.advanceClock(1);
    EXPECT_EQ(list.rows, 25);
    progress.press("Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(list.result.outcome, rv::report::RunOutcome::Cancelled);
    EXPECT_EQ(list.response, 2);
    EXPECT_TRUE(o.printer.jobs().empty());
}

TEST_F(ReportRun, ThePreviewClosedWithoutPrintingPrintsNothing) {
    start();
    ASSERT_TRUE(toPreview(r, false));
    EXPECT_EQ(list.rows, 60);
    EXPECT_FALSE(list.result.printed);
    EXPECT_EQ(list.response, 2);
    EXPECT_TRUE(o.printer.jobs().empty());
}

// A run whose caller counts a completed run as done answers 1 whether or not the user printed;
// nothing found or "Avbryt" still answer 2. The rows per timer event change nothing of the result.
TEST_F(ReportRun, ACompletedRunCanAnswerDoneAlsoUnprinted) {
    const struct Case {
        bool completedAnswers;
        bool print;
        int perTick;
        int response;
    } cases[] = {
        {false, false, 25, 2},
        {true, false, 25, 1},
        {true, true, 7, 1},
        {false, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.completedAnswers) + " " + std::to_string(c.print) + " " + std::to_string(c.perTick));
        list = {};
        list.completedAnswers = c.completedAnswers;
        list.perTick = c.perTick;
        start();
        ASSERT_TRUE(toPreview(r, c.print));
        EXPECT_EQ(list.rows, 60);
        EXPECT_EQ(list.result.outcome, rv::report::RunOutcome::Complete);
        EXPECT_EQ(list.response, c.response);
    }
    list = {};
    list.completedAnswers = true;
    for (long nr = 101; nr <= 160; ++nr) list.filtered.insert(nr);
    start();
    r.settle();
    EXPECT_EQ(list.response, 2);  // nothing found
}

TEST_F(ReportRun, WithMoreRowsThanTheEstimateThePercentageStaysAt100UntilTheEnd) {
    list.estimate = 10;
    list.writing = true;
    start();
    auto progress = r.window("Genererer rapport");
    ASSERT_TRUE(progress.ok());
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 1)), "Skriver rapport....");
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 2)), " 10% ferdig");  // the first row read
    r.advanceClock(1);
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 2)), "100% ferdig");
    r.advanceClock(1);
    EXPECT_EQ(list.rows, 50);
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 2)), "100% ferdig");
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Progress)), "100");
    ASSERT_TRUE(toPreview(r));
    EXPECT_EQ(list.rows, 60);
}

// A fixed estimate of 0: 100 % from the first row on, or, with the option, "0% ferdig" throughout.
TEST_F(ReportRun, AFixedEstimateOfZeroGivesAHundredOrWithTheOptionZero) {
    struct Case {
        bool zeroGivesZero;
        const char* first;
        const char* later;
    };
    for (const Case c : {Case{false, "100% ferdig", "100"}, Case{true, "0% ferdig", "0"}}) {
        SCOPED_TRACE(c.zeroGivesZero);
        list.estimate = 0;
        list.zeroGivesZero = c.zeroGivesZero;
        start();
        auto progress = r.window("Genererer rapport");
        ASSERT_TRUE(progress.ok());
        EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 2)), c.first);
        r.advanceClock(1);
        EXPECT_EQ(shownOf(progress.findKind(ControlKind::Progress)), c.later);
        ASSERT_TRUE(toPreview(r));
        EXPECT_EQ(list.rows, 60);
        list.rows = 0;
    }
}

TEST_F(ReportRun, TheEstimateCanBeTheTablesSizeAndTheTextLineEmpty) {
    list.byTableSize = true;
    start();
    auto progress = r.window("Genererer rapport");
    ASSERT_TRUE(progress.ok());
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 1)), "");
    r.advanceClock(1);  // 26 of the 60 rows read
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 2)), " 43% ferdig");
    ASSERT_TRUE(toPreview(r));
}

// A read error ends the run with message 35 naming the table whose read failed; the pages made
// so far (the heading and four rows) are previewed and can be printed.
TEST_F(ReportRun, AReadErrorIsToldAndThePagesMadeSoFarArePreviewed) {
    const struct {
        const char* what;
        int failAt;
        long failRelatedAt;
        const char* table;
    } cases[] = {{"the fifth read of the report's own rows", 5, 0, "OPPDRAG"},
                 {"the customer of the fifth row, read by the row's work", 0, 105, "KUNKART"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list = AssignmentList{};
        list.failAt = c.failAt;
        list.failRelatedAt = c.failRelatedAt;
        const size_t jobs = o.printer.jobs().size();
        start();
        ASSERT_TRUE(r.window("Genererer rapport").ok());
        r.advanceClock(1);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), std::string("Error: (Record Not Found (35)) attempting to access a record from the ") + c.table +
                                " file.  Returning to previous window.");
        m.answer(rv::ui::button::Ok);
        auto preview = r.window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok());
        preview.press("Skriv ut");
        r.settle();
        EXPECT_EQ(list.rows, 4) << "no row after the failed one";
        ASSERT_EQ(o.printer.jobs().size(), jobs + 1);
        EXPECT_EQ(printedLines().size(), 5u);
        EXPECT_EQ(list.response, 1);
    }
}

TEST_F(ReportRun, AViewThatCannotBeOpenedIsToldAndNothingIsShown) {
    list.badView = true;
    start();
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "View Open Error");
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(list.rows, 0);
    EXPECT_EQ(list.response, 2);
}

// The run's related rows as they stand: a key value asked again (a missing one too) gives what
// its first read gave, memo and all, and what the table holds now once it changed: a write
// through this connection, or another connection's commit that a later read of this connection
// saw. (That a value is read once is Table::getKept's own test.)
TEST_F(ReportRun, RelatedRowsAreReadAsTheyStandNow) {
    customer(2, "Bergheim AS", 12, "Ny kunde");
    rvint::TableUse use{KUNKART, OPPDRAG};
    ASSERT_TRUE(use.ok());
    auto rename = [](long number, const char* name) {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = number;
        ASSERT_EQ(KUNKART.get(KUNKART_Fields::KUNDENR_KEY), 0);
        KUN.KUNDENAVN = name;
        ASSERT_EQ(KUNKART.put(), 0);
    };
    const std::function<void()> none;
    const struct {
        const char* what;
        std::function<void()> before;
        long customer;
        const char* name;  // "" : missing
        const char* memo;
    } cases[] = {
        {"the first of a key value", none, 1, "Fjellbakken AS", "Betaler sent"},
        {"another key value", none, 2, "Bergheim AS", "Ny kunde"},
        {"the first again, its memo too", none, 1, "Fjellbakken AS", "Betaler sent"},
        {"a missing one", none, 9, "", ""},
        {"the missing one again", none, 9, "", ""},
        {"after a write of this connection", [&] { rename(1, "Fjell AS"); }, 1, "Fjell AS", "Betaler sent"},
        {"the other again after that write", none, 2, "Bergheim AS", "Ny kunde"},
        {"after another connection's commit and a read that saw it",
         [&] {
             std::thread other([&] {
                 {
                     rvint::TableUse theirs{KUNKART};
                     rename(2, "Berg AS");
                 }
                 rv::storage::closeThreadStorage();
             });
             other.join();
             OPPDRAG.clearRecord();
             OPP.OPPDRAGNR = rv::Dec(101);
             EXPECT_EQ(OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
         },
         2, "Berg AS", "Ny kunde"},
    };
    long wanted = 0;
    const rvforms::RelatedRow customerOf{KUNKART, KUNKART_Fields::KUNDENR_KEY, [&] { KUN.KUNDENUMMER = wanted; }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before) c.before();
        KUN.KUNDENAVN = "left over";
        KUN.KUNKOMM = "left over";
        wanted = c.customer;
        const bool found = rvforms::readRelated(customerOf);
        EXPECT_EQ(found, *c.name != 0);
        EXPECT_EQ(rv::errorCode(), found ? 0 : rv::err::RecordNotFound);
        EXPECT_EQ(KUN.KUNDENUMMER, found ? c.customer : 0);
        EXPECT_EQ(KUN.KUNDENAVN.clip(), c.name);
        EXPECT_EQ(KUN.KUNKOMM.text(), c.memo);
    }
}

// The copy handed to a thread is taken once; without one a report takes the program's values.
TEST(ReportSelectionCopy, AReportWorksWithTheCopyHandedToItsThread) {
    REPORT = {};
    REPORT.FraKunde = rv::Dec(7);
    ReportSelection copy = REPORT;
    copy.FraKunde = rv::Dec(1010);
    handSelection(copy);
    REPORT.FraKunde = rv::Dec(2020);
    EXPECT_EQ(takeSelection().FraKunde.value(), rv::Dec(1010));
    EXPECT_EQ(takeSelection().FraKunde.value(), rv::Dec(2020));
    EXPECT_EQ(REPORT.TestAktiv.clip(), "X");  // a kept value's start
    REPORT = {};
}

}  // namespace
}  // namespace rvfakt::testing
