/*
 * Reads the posting log into memory and shows it as a list that can be printed. The file is open
 * just while the lines are loaded; the list and the printout both work from the same vector, so
 * what is printed is what was read when the window opened. Loading and printing are each driven by
 * a record feed, whose read step moves on and whose print step uses the current line.
 */
#include "invoicing/posting/log_viewer.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "data/integrity/messages.h"
#include "invoicing/posting/log.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt::posting {

using namespace rvdb;
using rv::report::Rect;

namespace {

// The lines of the person's log in the reading window: false when the file cannot be opened or is empty.
// "Avbryt" asks message 27 and keeps the lines read so far.
bool load(std::vector<std::string>& lines) {
    lines.clear();
    rv::storage::Table& t = LoggOpp.table();
    // An open table means a run is writing the log, so it is neither read nor closed here; the
    // test comes first so that open is not tried on it.
    if (t.isOpen() || t.open(0x40) != 0) {
        rv::clearError();
        return false;
    }
    struct stat st {};
    // The size is just the estimate for the progress bar; 0 when the file cannot be looked up.
    const int64_t size = stat(logPath().c_str(), &st) == 0 ? st.st_size : 0;
    t.set();
    int64_t bytes = 0, tick = 0;
    std::string next;
    rv::report::RecordFeed feed;
    feed.read = [&] {
        if (t.next() != 0) return 33;
        next = LOG.STRENG.clip();
        // The 2 stands for the CR LF that ends each line in the file, so that the progress is
        // measured in the same unit as the file size.
        bytes += static_cast<int64_t>(next.size()) + 2;
        tick += static_cast<int64_t>(next.size()) + 2;
        return 0;
    };
    feed.print = [&] { lines.push_back(next); };
    rv::report::RunOptions o;
    o.caption = "Reading File";
    o.estimate = size;
    o.startText = "0% Completed";
    o.progress = [&] { return bytes; };
    o.sliceFull = [&] {
        // A slice ends once 20000 bytes have been read: with lines of 98 characters, counted as
        // 100, that is 200 lines.
        if (tick < 20000) return false;
        tick = 0;
        return true;
    };
    o.confirmCancel = [] { return rvint::STANDARDWARNING(27, logFileName()) == 1; };
    rv::report::run(feed, o);
    t.close();
    rv::clearError();
    return !lines.empty();
}

}  // namespace

rv::report::Band& declareLogReport(rv::report::Report& report, const std::vector<std::string>& lines, const size_t& at) {
    // Fixedsys of the old printout: the monospace font every workstation has.
    report.title("Logg av fakturaoppdatering").font({"DejaVu Sans Mono", 9});
    report.area(Rect{1000, 2500, 6000, 6000});
    auto& d = report.detail(167);
    // Both are held by reference and looked up when the band is printed, so the caller must keep
    // them alive and move `at` between lines. An index past the end prints as blank.
    d.computed([&lines, &at] { return at < lines.size() ? lines[at] : std::string(); }, Rect{104, 0, 5896, 0});
    return d;
}

void LOGGFAKTWIN() {
    std::vector<std::string> lines;
    rv::ui::Window w("Logg av fakturaoppdatering");
    auto& list = w.list();
    list.column("Meldinger", "@s120");
    auto& print = w.button("&Utskrift");
    print.setIcon("printx.ico").setTip("Utskrift av loggfil");
    bool loaded = false;
    auto show = [&] {
        std::vector<rv::ui::ListRow> rows;
        for (const std::string& l : lines) rows.push_back({{l}});
        list.setRows(std::move(rows));
        list.enable(!lines.empty());
    };
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if ((e.is(rv::ui::EventKind::OpenWindow) || e.is(rv::ui::EventKind::GainFocus)) && !loaded) {
            // Set before the load, so that a later focus event does not read the log again.
            loaded = true;
            load(lines);
            show();
            w.display();
        } else if (e.accepted(print)) {
            if (lines.empty()) continue;
            rv::ui::BusyCursor busy;
            rv::report::Report report;
            size_t at = 0;
            rv::report::Band& detail = declareLogReport(report, lines, at);
            rv::report::RecordFeed feed;
            bool first = true;
            feed.read = [&] {
                if (!first) ++at;
                first = false;
                return at < lines.size() ? 0 : 33;
            };
            feed.print = [&] { report.print(detail); };
            rv::report::runDirect(report, feed);
        }
    }
}

}  // namespace rvfakt::posting
