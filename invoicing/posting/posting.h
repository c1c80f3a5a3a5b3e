#pragma once
// OPPDATERFAKTURA: the person's drafts posted as invoices. The whole run is one storage
// transaction: the journal number taken, every draft numbered in draft-number order and written to
// the invoice history (one row per line, or per distribution row of a line), its transactions
// marked invoiced with their long texts, the on-account rows dated, added or settled, the
// assignments' last-invoice dates, the last invoice number stored and the person's four work tables
// emptied. Any failure rolls all of it back: the drafts and the numbers stay as they were, the log
// ends with the cause and the caller tells the user. A sign of a run in progress (a settings row)
// is set before the transaction and taken away inside it, so that a run that died before its
// commit is seen and one that committed never is; a run that rolled back takes it away after.
//
//   PostRun run;                      // the print window's values
//   run.printed = printResult.drafts; // what the print showed: posting only that
//   PostResult r = postInvoices(run);
//   if (!r.posted) ... r.failure      // nothing was changed

#include <optional>
#include <string>
#include <vector>

#include "invoicing/basis/drafts.h"
#include "invoicing/print/print_run.h"

namespace rvfakt::posting {

struct PostRun {
    std::string period;  // REGNSKPER, copied into every history row
    std::string year;    // REGNSKÅR
    // The drafts as the print showed them (draft, number, fingerprint). The run refuses when the
    // drafts or the numbers it would take differ; `checkPrinted` false skips that (tests, bench).
    std::vector<print::PrintedDraft> printed;
    bool checkPrinted = true;
    bool wasPrinted = true;  // GLO:Utskrevet "Ja": the assignments get their last-invoice date
};

struct PostResult {
    bool posted = false;
    std::string failure;  // why nothing was posted, as told to the user
    bool stop = false;    // the failure is the double-invoicing "STOPP" message
    long journal = 0;
    long firstInvoice = 0, lastInvoice = 0;  // lastInvoice is the stored last number
    long heads = 0;
};

// What a run that posted did, as the frame's status line tells it ("Fakturanr 5–6 bokført,
// journal 4"; one invoice without the dash).
std::string postedSummary(const PostResult& r);

// The run, without windows: "" told nowhere. `drive` walks the heads (everyItem: all at once).
PostResult postInvoices(const PostRun& run, const Driver& drive = {});

// The procedure as the print window runs it: the run in the progress window "Oppdaterer
// fakturaer" with the print window's values (currentRun()), a failure told in a message box.
void OPPDATERFAKTURA();
// The values OPPDATERFAKTURA posts with (set by the print window just before).
PostRun& currentRun();
// What the latest OPPDATERFAKTURA of this process gave.
const PostResult& lastResult();

// The kinds of write a run makes; a test seam makes every write of one kind fail with 90.
enum class Write { History, Transaction, LongText, OnAccount, Assignment, Number, WorkTables };
void failWrites(std::optional<Write> kind);
int injected(Write kind);  // 0, or 90 when that kind is made to fail (the error state set)

// Whether a posting run began and did not end (its sign is set and no process runs it), and for
// whom; clearUnfinishedRun takes the sign away once the user has been told.
bool unfinishedRun(std::string* person = nullptr);
void clearUnfinishedRun();

// The double-invoicing message for the transaction in TRAKART's buffer.
std::string doubleInvoicingText();

}  // namespace rvfakt::posting
