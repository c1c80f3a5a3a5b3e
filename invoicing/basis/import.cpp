/*
 * Runs the imports by assignment and by customer inside a progress window. Each copies the pick
 * window's choice, adds the FAdr key as it reads at that moment, and passes on a walk that feeds
 * item numbers through the report runner. An empty answer means the drafts were written; other
 * text is shown as a stop message.
 */
#include "invoicing/basis/import.h"

#include "core/lookups/ini_keys.h"
#include "runtime/report/run.h"
#include "runtime/ui/backend.h"

namespace rvfakt {

Driver progressWalk(const std::string& line, bool cancellable) {
    return [line, cancellable](long count, const std::function<void(long)>& one) {
        // The next item number, shared by read, print and progress. With count 3, reads give 0
        // while it is 0, 1 and 2, then 33.
        long at = 0;
        rv::report::RecordFeed feed;
        feed.read = [&] { return at < count ? 0 : 33; };
        feed.print = [&] { one(at++); };
        rv::report::RunOptions o = processOptions(line, count);
        o.progress = [&] { return static_cast<int64_t>(at); };
        o.cancellable = cancellable;
        rv::report::run(feed, o);
    };
}

void IMPORT_OPPDRAG() {
    RunChoice choice = basisChoice;
    choice.fAdr = rvlookup::keyNumber(rvlookup::syskey::Invoice_FAdr);
    const std::string failed = importAssignments(choice, programSettings(), progressWalk("Importerer utplukkede oppdrag..."), &basisLeftOut);
    if (!failed.empty()) rv::ui::message(failed, "Stop", rv::ui::Icon::Stop);
}

void IMPORT_KUNDE() {
    RunChoice choice = basisChoice;
    choice.fAdr = rvlookup::keyNumber(rvlookup::syskey::Invoice_FAdr);
    const std::string failed = importCustomers(choice, programSettings(), progressWalk("Utplukk poster"), &basisLeftOut);
    if (!failed.empty()) rv::ui::message(failed, "Stop", rv::ui::Icon::Stop);
}

}  // namespace rvfakt
