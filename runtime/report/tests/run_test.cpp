// The report run with its progress window, the preview and printing, driven as a user would.
#include "runtime/report/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/base/runtime_lock.h"
#include "runtime/report/preview.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/tests/sample_report.h"
#include "runtime/ui/headless.h"

namespace rv::report {
namespace {

using ui::ControlKind;
using ui::Robot;

// A run of the sales report over rows fed one at a time, as a view would feed them.
struct SalesRun {
    std::vector<samples::SaleRow> rows;
    // Counts the rows handed out, so it is the index of the next row to read and, after a
    // successful read, one past the current one.
    size_t next = 0;
    int printed = 0;
    std::vector<int> readErrors;
    int failAt = 0;  // a read error on this read (1-based)
    std::function<bool(const samples::SaleRow&)> accept;
    samples::SalesReport s;
    RunOptions options;
    RunResult result;
    std::vector<Page> pages;  // what the report held before the run was done with it

    // The lambdas keep `this`, so a SalesRun must stay where it is until its run has ended.
    // `accept` has to be set before this call, since f.accept is left empty when there is none.
    RecordFeed feed() {
        RecordFeed f;
        f.read = [this] {
            // Checked before the load and without moving `next`, so a failing read hands out no
            // row and would fail again if repeated. With failAt 4 and three rows read, 3 + 1 == 4
            // gives 35; past the last row the answer is 33.
            if (failAt && static_cast<int>(next) + 1 == failAt) return 35;
            if (next >= rows.size()) return 33;
            s.sale.load(rows[next++]);
            return 0;
        };
        // `read` has already moved `next` on, so the record to judge is rows[next - 1]; before the
        // first read there is none.
        if (accept) f.accept = [this] { return accept(rows[next - 1]); };
        f.readError = [this](int code) { readErrors.push_back(code); };
        f.print = [this] {
            ++printed;
            // The detail's fields come from the one `sale` buffer, so a record must be printed
            // before the next read loads over it.
            s.report.print(*s.detail);
            // Copied after each detail because the report's own pages can be gone once the run
            // ends (after Avbryt the document is empty). What the report adds after the last
            // detail, such as its footer, is not in the copy.
            pages = s.report.document().pages;
        };
        return f;
    }
};

// Gives each test a print service that records jobs and dialogs instead of printing, and a robot
// that finds windows, presses their controls and advances the clock. The service is registered by
// address, so TearDown takes it back before the fixture destroys `printer`.
class Run : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureQtApplication());
        setPrintService(&printer);
    }
    void TearDown() override { setPrintService(nullptr); }

    // What a control of a window shows (the percentage text, the preview's page text).
    static std::string shownOf(ui::Control* c) {
        // Held while the control is read, since the run may be changing it. A null control gives a
        // text no expectation asks for, so a missing control shows up as a failed comparison.
        RuntimeLock::Hold lock;
        return c ? c->shown() : "<none>";
    }

    RecordingPrintService printer;
    Robot r;
};

TEST_F(Run, ProgressCountsEveryRecordReadAndThePreviewIsLeftWithoutPrinting) {
    SalesRun run;
    run.rows = samples::saleRows(3, 3, 10);  // 90 records
    run.options.estimate = 40;
    run.accept = [](const samples::SaleRow& row) { return row.customer != 102; };  // 80 print
    // The run goes on while the test works its windows. run.result is filled only when
    // runPreviewed returns, so r.settle() has to come before the checks on it.
    r.start([&] { run.result = runPreviewed(run.s.report, run.feed(), run.options); });

    auto progress = r.window("Genererer rapport");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 1)), "");
    // 1 * 100 / 40 is 2.5, shown as 2: the fraction is dropped and the number padded to three
    // places.
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 2)), "  2% ferdig");  // the first record: 1 of 40
    r.advanceClock(1);
    // 25 printed; read: those, the next one and the ten of customer 102 passed over.
    EXPECT_EQ(run.printed, 25);
    // 25 printed + 10 passed over + 1 read ahead = 36 records, and 36 of 40 is 90 %. Records that
    // are not accepted count as progress too.
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 2)), " 90% ferdig");
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Progress)), "90");
    r.advanceClock(1);
    // Now 50 are printed and 50 + 10 + 1 = 61 read, more than the estimate of 40, so the
    // percentage stops at 100 while the run still has records left.
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 2)), "100% ferdig");
    // The third step brings the printed records to 75 and the fourth prints the last 5.
    r.advanceClock(2);

    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    EXPECT_EQ(run.printed, 80);
    // 80 detail lines of height 200 need 16000, and the report's area is 9000 high, so one page
    // cannot hold them.
    ASSERT_GE(run.pages.size(), 2u);
    const std::string pages = std::to_string(run.pages.size());
    EXPECT_EQ(shownOf(preview.findKind(ControlKind::Prompt, 1)), "Side 1 av " + pages);
    EXPECT_FALSE(preview.enabled(preview.find("Forrige")));
    // The image control shows the path of its picture file. It is kept here to check that the file
    // exists now and is gone after the preview closes.
    const std::string first = shownOf(preview.findKind(ControlKind::Image));
    EXPECT_TRUE(std::filesystem::exists(first)) << first;
    preview.press("Neste");
    EXPECT_EQ(shownOf(preview.findKind(ControlKind::Prompt, 1)), "Side 2 av " + pages);
    preview.press("Zoom inn");
    EXPECT_EQ(shownOf(preview.findKind(ControlKind::Prompt, 2)), "150 %");
    EXPECT_NE(shownOf(preview.findKind(ControlKind::Image)), first);
    preview.press("Lukk");
    r.settle();

    EXPECT_EQ(run.result.outcome, RunOutcome::Complete);
    EXPECT_FALSE(run.result.printed);
    EXPECT_TRUE(printer.jobs().empty());
    EXPECT_EQ(printer.dialogs(), 0);
    EXPECT_FALSE(std::filesystem::exists(first)) << "the preview's pictures are removed";
    EXPECT_TRUE(r.openWindows().empty());
}

TEST_F(Run, PrintingFromThePreviewSendsEveryPageToTheChosenPrinter) {
    SalesRun run;
    run.rows = samples::saleRows(1, 2, 30);
    r.start([&] { run.result = runPreviewed(run.s.report, run.feed(), run.options); });
    r.window("Genererer rapport");
    // 60 records at 25 a step take three steps: 25, 50, 60.
    r.advanceClock(3);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();

    printer.answerDialog(false);  // the printer dialog cancelled: still in the preview
    preview.press("Skriv ut");
    EXPECT_EQ(printer.dialogs(), 1);
    EXPECT_TRUE(printer.jobs().empty());
    ASSERT_TRUE(r.window("Forhåndsvisning").ok());

    printer.answerDialog(true, "Kontorskriver");
    preview.press("Skriv ut");
    r.settle();
    EXPECT_EQ(run.result.outcome, RunOutcome::Complete);
    EXPECT_TRUE(run.result.printed);
    const auto jobs = printer.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Kontorskriver");
    EXPECT_EQ(jobs[0].title, "Salg per kunde");
    // The job is compared with the copied pages by count and by its first page, which was full
    // before the last detail. "Totalt" comes with the report's footer, so it is looked for in the
    // job's last page.
    ASSERT_EQ(jobs[0].pages.size(), run.pages.size());
    EXPECT_EQ(jobs[0].pages.front(), run.pages.front().texts());
    EXPECT_NE(std::find(jobs[0].pages.back().begin(), jobs[0].pages.back().end(), "Totalt"), jobs[0].pages.back().end());
}

// A file read by its bytes: slices that end when enough bytes came, the percentage of the bytes,
// the texts the caller gives before the first change and at the end.
TEST_F(Run, ASliceAndThePercentageMayCountWhatTheCallerCounts) {
    SalesRun run;
    run.rows = samples::saleRows(1, 1, 10);  // 10 records of 30 "bytes" each
    int64_t slice = 0;
    run.options.caption = "Processing Records";
    run.options.estimate = 300;
    run.options.startText = "0% Completed";
    run.options.endText = "Process Completed";
    run.options.progress = [&] { return run.printed * int64_t{30}; };  // the bytes handled
    run.options.sliceFull = [&] {
        // Asked whether the slice is full, it also starts the next one: the count goes back to 0
        // in the same call that answers true.
        if (slice < 100) return false;
        slice = 0;
        return true;
    };
    RecordFeed feed = run.feed();
    // The original function is copied out first and captured by value; a wrapper calling feed.read
    // itself would call itself without end.
    auto read = feed.read;
    feed.read = [&, read] {
        const int rc = read();
        // Only a successful read adds bytes, so the end of the records does not fill a slice.
        if (rc == 0) slice += 30;
        return rc;
    };
    // The local `run` hides the function of that name, hence the full qualification.
    r.start([&] { run.result.outcome = rv::report::run(feed, run.options); });
    auto progress = r.window("Processing Records");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 2)), "0% Completed");
    r.advanceClock(1);
    EXPECT_EQ(run.printed, 3) << "four reads of 30 fill the slice of 100";
    // The caller's own count decides: 3 printed * 30 = 90 of 300 bytes. The record already read
    // ahead is not in it.
    EXPECT_EQ(shownOf(progress.findKind(ControlKind::Prompt, 2)), " 30% ferdig");
    r.advanceClock(1);
    // The first of the first four reads came before the clock moved, so that step printed three.
    // This one prints records 4 to 7 while its four reads bring the slice to 120 again.
    EXPECT_EQ(run.printed, 7);
    r.advanceClock(2);
    r.settle();
    EXPECT_EQ(run.printed, 10);
    EXPECT_EQ(run.result.outcome, RunOutcome::Complete);
    EXPECT_TRUE(r.openWindows().empty());
}

// "Pause" halts the run, its caption "Restart" while it stands; pressed again the run goes on.
TEST_F(Run, PauseHaltsTheRunUntilPressedAgain) {
    SalesRun run;
    run.rows = samples::saleRows(1, 1, 10);
    run.options.pause = "Pause";
    run.options.perTick = 2;
    r.start([&] { run.result.outcome = rv::report::run(run.feed(), run.options); });
    auto progress = r.window(run.options.caption);
    ASSERT_TRUE(progress.ok()) << r.lastError();
    r.advanceClock(1);
    EXPECT_EQ(run.printed, 2);
    progress.press("Pause");
    // Five steps at 2 a step would have printed all the remaining 8 records, so an unchanged count
    // shows that the run really stands still.
    r.advanceClock(5);
    EXPECT_EQ(run.printed, 2);
    EXPECT_EQ(shownOf(progress.find("Restart")), "Restart");
    progress.press("Restart");
    r.advanceClock(10);
    r.settle();
    EXPECT_EQ(run.printed, 10);
    EXPECT_EQ(run.result.outcome, RunOutcome::Complete);
}

// The stop button is "Avbryt", or the caption (and tip) the report gives it.
TEST_F(Run, AvbrytStopsTheRunWithNoPreviewAndNothingPrinted) {
    struct Case {
        const char* caption;  // nullptr: the options' default
        const char* tip;
    };
    for (const Case& c : {Case{nullptr, ""}, Case{"Cancel", "Cancel Report"}}) {
        SCOPED_TRACE(c.caption ? c.caption : "default");
        SalesRun run;
        run.rows = samples::saleRows(2, 3, 20);
        if (c.caption) {
            run.options.cancel = c.caption;
            run.options.cancelTip = c.tip;
        }
        r.start([&] { run.result = runPreviewed(run.s.report, run.feed(), run.options); });
        auto progress = r.window("Genererer rapport");
        r.advanceClock(1);
        ui::Control* stop = progress.findKind(ControlKind::Button);
        ASSERT_NE(stop, nullptr);
        {
            // The caption and tip are read straight from the control, so the lock is taken here;
            // the braces release it before the robot presses the button.
            RuntimeLock::Hold lock;
            EXPECT_EQ(stop->text(), c.caption ? c.caption : "Avbryt");
            EXPECT_EQ(stop->tip(), c.tip);
        }
        progress.press(stop);
        // The remaining 95 records would need four steps, so five would finish a run that had not
        // stopped.
        r.advanceClock(5);  // no more timer events reach anything
        r.settle();
        EXPECT_EQ(run.result.outcome, RunOutcome::Cancelled);
        EXPECT_FALSE(run.result.printed);
        EXPECT_EQ(run.printed, 25);
        // The cancelled run leaves no pages in the report, although 25 details had been printed
        // into it.
        EXPECT_TRUE(run.s.report.document().pages.empty());
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_TRUE(printer.jobs().empty());
    }
}

TEST_F(Run, ADirectReportPrintsThePagesSoFarAlsoAfterAvbryt) {
    struct Case {
        bool cancel;
        RunOutcome outcome;
        int printed;
    } cases[] = {{false, RunOutcome::Complete, 60}, {true, RunOutcome::Cancelled, 25}};
    for (const Case& c : cases) {
        RecordingPrintService direct;
        // Each case gets a recorder of its own, so the single job expected below is that case's.
        // TearDown takes the last one's address back.
        setPrintService(&direct);
        SalesRun run;
        run.rows = samples::saleRows(2, 3, 10);
        run.options.caption = "Skriver rapport";
        r.start([&] { run.result = runDirect(run.s.report, run.feed(), run.options); });
        auto progress = r.window("Skriver rapport");
        r.advanceClock(1);
        if (c.cancel) progress.press("Avbryt");
        else r.advanceClock(2);
        // Complete case: 25, 50, 60 records after one step and two more. Cancelled case: the 25 of
        // the first step, still sent to the printer.
        r.settle();
        EXPECT_EQ(run.result.outcome, c.outcome);
        EXPECT_EQ(run.printed, c.printed);
        EXPECT_TRUE(run.result.printed);
        EXPECT_EQ(direct.dialogs(), 0) << "no printer dialog";
        const auto jobs = direct.jobs();
        ASSERT_EQ(jobs.size(), 1u);
        const auto& lastPage = jobs[0].pages.back();
        const bool total = std::find(lastPage.begin(), lastPage.end(), "Totalt") != lastPage.end();
        EXPECT_EQ(total, !c.cancel) << "the report's footer only at the end of the records";
        EXPECT_TRUE(r.openWindows().empty());
    }
}

TEST_F(Run, NothingToPrintAndReadErrors) {
    // No record accepted: the progress window closes at once, no preview, no message.
    SalesRun none;
    none.rows = samples::saleRows(1, 1, 5);
    none.accept = [](const samples::SaleRow&) { return false; };
    // The clock is not advanced: with no record accepted, the run ends without needing a step.
    r.start([&] { none.result = runPreviewed(none.s.report, none.feed(), none.options); });
    r.settle();
    EXPECT_EQ(none.result.outcome, RunOutcome::Nothing);
    EXPECT_EQ(none.printed, 0);
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_FALSE(r.messagePending());

    // A read error ends the reading as if the records had ended; the pages so far are previewed.
    SalesRun failing;
    failing.rows = samples::saleRows(1, 1, 10);
    failing.failAt = 4;
    r.start([&] { failing.result = runPreviewed(failing.s.report, failing.feed(), failing.options); });
    r.window("Genererer rapport");
    r.advanceClock(1);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    // Just one error is reported, and the run does not pass the code for the end of the records to
    // readError.
    EXPECT_EQ(failing.readErrors, std::vector<int>{35});
    EXPECT_EQ(failing.printed, 3);
    // Closed as a window, without "Lukk": the outcome is still Complete, with nothing printed.
    preview.close();
    r.settle();
    EXPECT_EQ(failing.result.outcome, RunOutcome::Complete);
    EXPECT_FALSE(failing.result.printed);
}

}  // namespace
}  // namespace rv::report
