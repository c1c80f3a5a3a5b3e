#pragma once
// The report run: a progress window reads the records a slice at a time on its timer and prints
// each into the report, so the window stays live and "Avbryt" can stop it between slices.
//
//   RecordFeed feed;
//   feed.read = [&] { return view.next(); };              // 0, 33 at the end, or an error
//   feed.accept = [&] { return CVT_ID == 0 || CVD.CVT_ID == CVT_ID; };
//   feed.readError = [](int code) { STANDARDWARNING(35, "Objekt"); };
//   feed.print = [&] { readTypeAndObject(); report.print(detail); };
//   RunResult r = runPreviewed(report, feed, {.caption = "Genererer rapport", .estimate = 500});
//
// The progress window: the caption as its title, an empty text line, a bar from 0 to 100, the
// percentage text ("0% ferdig" at first, then the percentage in three positions and "% ferdig")
// and the button "Avbryt" (or the caption the options give); its timer fires every hundredth of a
// second, or as often as the options' tick says.

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/report/report.h"

namespace rv::report {

struct RecordFeed {
    // Reads the next record into the buffers: 0, 33 at the end, any other code a read error.
    std::function<int()> read;
    // Whether the record just read prints (none: every record).
    std::function<bool()> accept;
    // A read error other than 33; the run then ends as if the records had ended.
    std::function<void(int code)> readError;
    // Prints the current record (computed fields, then report.print of its detail).
    std::function<void()> print;
};

struct RunOptions {
    std::string caption = "Genererer rapport";
    int64_t estimate = 500;  // the records (or what `progress` counts) the percentage counts against
    // The total asked for when the run starts (the records of the primary table), in place of
    // `estimate`; a total of 0 then keeps "0% ferdig" for the whole run.
    std::function<int64_t()> total;
    // A fixed `estimate` of 0 keeps "0% ferdig" for the whole run too (else it shows 100 % from
    // the first record on).
    bool zeroEstimateStays = false;
    int perTick = 25;        // records printed per timer event
    int tick = 1;            // hundredths of a second between the timer events
    // How far the run has come against `estimate`, asked after each record read (none: the records
    // read, accepted or not); a file read by its bytes counts those.
    std::function<int64_t()> progress;
    // Asked after each record printed: true ends the timer event's slice, in place of `perTick`
    // (a slice of at least one record, however large).
    std::function<bool()> sliceFull;
    // The percentage text until the percentage first changes, and the text shown when the records
    // end, just before the window closes (none: the percentage stays).
    std::string startText = "0% ferdig";
    std::string endText;
    std::string cancel = "Avbryt";  // the button that stops the run, and its tip
    std::string cancelTip;
    // Asked when the cancel button is pressed: false goes on with the run (none: it stops). And
    // false disables the button for the whole run (a run that must not stop half-way).
    std::function<bool()> confirmCancel;
    bool cancellable = true;
    // A button before the stop button that halts the run (no record taken while it stands) and,
    // pressed again, goes on: its caption while the run goes, and while it stands ("" no button).
    std::string pause;
    std::string resume = "Restart";
    // The text line above the bar as the window opens, and the text asked for it again after each
    // record printed (none: it stays).
    std::string lineText;
    std::function<std::string()> line;
};

enum class RunOutcome {
    Nothing,    // no record was accepted: the progress window closed at once
    Complete,   // the records ended (also after a read error)
    Cancelled,  // "Avbryt"
};

// Runs the records through feed.print and closes the progress window. The report (opened by its
// first print) is left as it is: its last page is not ended.
RunOutcome run(const RecordFeed& feed, const RunOptions& options = {});

struct RunResult {
    RunOutcome outcome = RunOutcome::Nothing;
    bool printed = false;  // the pages went to the printer
};

// A previewed report: after a complete run the last page is ended and the pages are shown in the
// print preview; they are printed only when the user prints there. Nothing is shown after a
// cancelled run or one with nothing to print.
RunResult runPreviewed(Report& report, const RecordFeed& feed, const RunOptions& options = {});
// A report printed directly, without preview, on the print service's current printer: the pages
// printed so far go to the printer at the end, also after "Avbryt"; with nothing printed, nothing.
RunResult runDirect(Report& report, const RecordFeed& feed, const RunOptions& options = {});

}  // namespace rv::report
