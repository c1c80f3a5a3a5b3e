/*
 * Drives a report from a record feed inside a progress window, one slice of records per timer
 * event. One record is read ahead: opening the window fetches the first accepted one, and each
 * step prints the record in the buffers before fetching the next, so the end is known as soon as
 * the last has printed. The two wrappers then end or close the report, hand its pages on and clear
 * it for another run.
 */
#include "runtime/report/run.h"

#include <algorithm>

#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/report/preview.h"
#include "runtime/report/printer.h"
#include "runtime/ui/window.h"

namespace rv::report {

namespace {

// Reading forward to the next accepted record, counting every record read.
class Reader {
public:
    // Keeps references to the feed and to `options.progress`, so both must outlive it; the total
    // is asked once, here.
    Reader(const RecordFeed& feed, const RunOptions& options, ui::Progress& bar, ui::Control& text)
        : feed_(feed), progress_(options.progress),
          estimate_(options.total ? options.total() : options.estimate), zeroStays_(bool(options.total) || options.zeroEstimateStays),
          bar_(bar), text_(text) {}

    // Leaves an accepted record in the buffers, or returns false at the end and on a read error,
    // which is reported first. Skipped records count too.
    bool next() {
        for (;;) {
            const int code = feed_.read ? feed_.read() : err::RecordNotAvailable;
            if (code != 0) {
                if (code != err::RecordNotAvailable && feed_.readError) feed_.readError(code);
                return false;
            }
            count();
            if (!feed_.accept || feed_.accept()) return true;
        }
    }

private:
    void count() {
        ++read_;
        if (percent_ >= 100 || (estimate_ <= 0 && zeroStays_)) return;
        const int64_t done = progress_ ? progress_() : read_;
        // With an estimate of 500 the fifth record gives 5 * 100 / 500 = 1 and the first change of
        // the text; 600 records stay at 100.
        percent_ = estimate_ > 0 ? static_cast<int>(std::min<int64_t>(100, done * 100 / estimate_)) : 100;
        if (percent_ == shown_) return;
        shown_ = percent_;
        bar_.setValue(percent_);
        text_.setText(format(Dec(percent_), "@N3") + "% ferdig");
    }

    const RecordFeed& feed_;
    const std::function<int64_t()>& progress_;
    int64_t estimate_;
    bool zeroStays_;
    ui::Progress& bar_;
    ui::Control& text_;
    int64_t read_ = 0;
    int percent_ = 0, shown_ = 0;
};

}  // namespace

RunOutcome run(const RecordFeed& feed, const RunOptions& options) {
    ui::Window w("Progress...");
    w.setTitle(options.caption);
    auto& line = w.prompt(options.lineText);  // the caller's text line
    auto& bar = w.progress().setRange(0, 100);
    auto& text = w.prompt(options.startText);
    ui::Control* pause = options.pause.empty() ? nullptr : &w.button(options.pause);
    bool paused = false;
    auto& cancel = w.button(options.cancel);
    cancel.setTip(options.cancelTip);
    if (!options.cancellable) cancel.disable();
    w.setTimer(options.tick);
    Reader reader(feed, options, bar, text);
    RunOutcome outcome = RunOutcome::Nothing;
    bool reading = false;
    w.open();
    for (const ui::Event& e : w.events()) {
        if (e.is(ui::EventKind::OpenWindow)) {
            if (!reader.next()) {
                w.close();
                continue;
            }
            reading = true;
        } else if (e.is(ui::EventKind::Timer) && reading && !paused) {
            // The record waiting from the last read prints first; leaving by the slice test keeps
            // the next one unprinted for the following timer event.
            for (int i = 1;; ++i) {
                if (feed.print) feed.print();
                if (options.line) line.setText(options.line());
                if (!reader.next()) {
                    reading = false;
                    outcome = RunOutcome::Complete;
                    if (!options.endText.empty()) text.setText(options.endText);
                    w.close();
                    break;
                }
                if (options.sliceFull ? options.sliceFull() : i >= options.perTick) break;
            }
        } else if (pause && e.accepted(*pause)) {
            // Timer events still come while paused but take no record; the one waiting prints
            // after the restart.
            paused = !paused;
            pause->setText(paused ? options.resume : options.pause);
        } else if (e.accepted(cancel)) {
            if (reading && options.confirmCancel && !options.confirmCancel()) continue;
            // A press before a record was found leaves the outcome at Nothing.
            if (reading) outcome = RunOutcome::Cancelled;
            reading = false;
            w.close();
        }
    }
    return outcome;
}

RunResult runPreviewed(Report& report, const RecordFeed& feed, const RunOptions& options) {
    RunResult result;
    result.outcome = run(feed, options);
    if (result.outcome == RunOutcome::Complete) {
        report.end();
        result.printed = preview(report.takeDocument());
    }
    report.clear();
    return result;
}

RunResult runDirect(Report& report, const RecordFeed& feed, const RunOptions& options) {
    RunResult result;
    result.outcome = run(feed, options);
    // A stopped run gets no closing group footers or report footer, only the end of its page.
    if (result.outcome == RunOutcome::Complete) report.end();
    else report.close();
    if (!report.document().pages.empty()) result.printed = printService().printPages(report.takeDocument());
    report.clear();
    return result;
}

}  // namespace rv::report
