/*
 * Drives a build through the report run loop: each record read goes to the step, written rows are
 * counted, and the first failure becomes the answer.
 */
#include "reports/rvrap/kit/builder.h"

#include <string>

#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/report/run.h"

namespace rvrap::kit {

Built buildCounted(const BuildStep& step, int64_t* written) {
    int64_t count = 0;
    Built outcome = Built::Complete;
    const auto text = [&] { return "Behandler poster   Antall poster behandlet: " + rv::format(rv::Dec(count), "@N_8.0"); };
    rv::report::RecordFeed feed;
    // After a failure this answers end of data, so the loop stops without calling the step's read
    // again.
    feed.read = [&] { return outcome == Built::Complete ? step.read() : rv::err::RecordNotAvailable; };
    feed.readError = [&](int) {
        // A write error already noted is kept.
        if (outcome == Built::Complete) outcome = Built::ReadError;
    };
    feed.print = [&] {
        const int r = step.each();
        if (r > 0) ++count;
        if (r < 0) outcome = Built::WriteError;
    };
    rv::report::RunOptions o;
    o.caption = "Danner hjelpedatabase";
    o.lineText = text();
    o.line = text;
    o.estimate = 10000;
    o.cancellable = false;
    rv::report::run(feed, o);
    if (written) *written = count;
    return outcome;
}

}  // namespace rvrap::kit
