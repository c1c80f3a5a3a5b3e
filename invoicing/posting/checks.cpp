/*
 * Looks through the invoice drafts for states that should stop a print or a posting and gives the
 * finding as message text. The functions that return a string run without windows, with an empty
 * string for no finding; the two that return CheckResult add a window and show the message. The
 * distribution checks test lines against a set of uneven ids worked out beforehand, while the
 * others walk a table and look up related records by key. Lookups go through shared record
 * buffers, so the key field is filled before each get and the found record is read from the same
 * buffer.
 */
#include "invoicing/posting/checks.h"

#include <set>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "invoicing/posting/posting.h"
#include "invoicing/records/draft_rules.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt::posting {

using namespace rvdb;
using rv::Dec;
using rv::storage::Table;

namespace {

std::string n(long v) { return std::to_string(v); }

// The lines whose distribution does not add up to their amount, by the drafts' link check.
std::set<long> unevenLines() {
    std::set<long> lines;
    // The set holds an id once however many broken links name it, and keeps the ids ascending, so
    // its first element is the lowest. Broken links of other kinds are passed over.
    for (const BrokenLink& b : brokenDraftLinks())
        if (b.kind == BrokenLink::Kind::DistributionSum) lines.insert(static_cast<long>(b.id.toInt()));
    return lines;
}

// The message for the line in LINJEKAR's buffer when it is one of `uneven`, else "".
std::string checkLine(const std::set<long>& uneven) {
    // The line must have been read into the buffer first: the id tested here and the order number
    // in the message both come from it.
    if (!uneven.count(static_cast<long>(LIN.LIN_ID))) return "";
    return "Linjebeløp stemmer ikke med kont.fordeling på ordre " + n(static_cast<long>(LIN.ORDRE)) + ". Sjekk dette";
}

}  // namespace

std::string distributionMismatch() {
    rvint::TableUse use{KontLin, LINJEKAR};
    if (!use.ok()) return "Fakturakladdene kan ikke åpnes.";
    const std::set<long> uneven = unevenLines();
    if (uneven.empty()) return "";
    LINJEKAR.clearRecord();
    LIN.LIN_ID = static_cast<int32_t>(*uneven.begin());
    if (const int rc = LINJEKAR.table().get(LINJEKAR_Fields::KEY_ID); rc != 0)
        return "Feil ved les av LINJEKAR, feilkode : " + n(static_cast<long>(rc));
    return checkLine(uneven);
}

CheckResult SJEKKFORDELING() {
    rvint::TableUse use{KontLin, LINJEKAR};
    if (!use.ok()) return CheckResult::Found;
    Table& l = LINJEKAR.table();
    const int64_t lines = l.records();
    // Worked out once before the walk, so each line read costs a set lookup instead of a new link
    // check.
    const std::set<long> uneven = unevenLines();
    std::string why;
    long read = 0;
    int rc = l.set(LINJEKAR_Fields::KEY_ID);
    rv::report::RecordFeed feed;
    feed.read = [&] {
        // 33 ends the feed. A message set by print is seen at the next read, so the walk stops
        // after the first uneven line and its message is not overwritten.
        if (!why.empty() || rc != 0) return 33;
        rc = l.next();
        // The end of the table leaves `why` empty and so counts as passed; another code becomes a
        // finding, as the lines after it were not checked.
        if (rc == rv::err::RecordNotAvailable) return 33;
        if (rc != 0) {
            why = "Feil ved les av LINJEKAR, feilkode : " + n(static_cast<long>(rc));
            return 33;
        }
        ++read;
        return 0;
    };
    feed.print = [&] { why = checkLine(uneven); };
    rv::report::RunOptions o;
    o.caption = "Processing Records";
    o.estimate = lines;
    o.perTick = 25;
    o.startText = "0% Completed";
    o.endText = "Process Completed";
    o.line = [] { return std::string("Sjekker linjebeløp mot konteringsfordel."); };
    o.progress = [&] { return static_cast<int64_t>(read); };
    const rv::report::RunOutcome outcome = rv::report::run(feed, o);
    // Tested before the outcome, so a finding wins over a cancelled run.
    if (!why.empty()) {
        rv::ui::message(why, "ADVARSEL!", rv::ui::Icon::Information);
        return CheckResult::Found;
    }
    return outcome == rv::report::RunOutcome::Cancelled ? CheckResult::Cancelled : CheckResult::Passed;
}

std::string doubleInvoicing(long* count) {
    if (count) *count = 0;
    rvint::TableUse use{TRAKART, TRAOPD, LINJEKAR, HODEKART};
    if (!use.ok()) return "Fakturakladdene kan ikke åpnes.";
    Table& r = TRAOPD.table();
    int rc = r.set(TRAOPD_Fields::Ref_key);
    while (rc == 0 && (rc = r.next()) == 0) {
        // Counted before the lookups, so a reference whose transaction, line or head cannot be
        // read is included.
        if (count) ++*count;
        TRA.ID = TRD.TRANSNR;
        if (const int got = TRAKART.table().get(TRAKART_Fields::KEY_ID); got != 0)
            return "Noter feilmelding, kontakt Revikon: PRO_SjekkOp " + n(static_cast<long>(got)) + " (transaksjon " +
                   n(static_cast<long>(TRD.TRANSNR)) + ")";
        // No invoice number on the transaction, so its line and head need not be read.
        if (TRA.TRAFANR == 0) continue;
        LIN.LIN_ID = TRD.REF;
        if (const int got = LINJEKAR.table().get(LINJEKAR_Fields::KEY_ID); got != 0)
            return "Noter feilmelding, kontakt Revikon: PRO_SjekkOp " + n(static_cast<long>(got)) + " (linje " +
                   n(static_cast<long>(TRD.REF)) + ")";
        HOD.ORDRE = LIN.ORDRE;
        if (const int got = HODEKART.table().get(HODEKART_Fields::KEY_ORDRE); got != 0)
            return "Noter feilmelding, kontakt Revikon: PRO_SjekkOp " + n(static_cast<long>(got)) + " (kladd " +
                   n(static_cast<long>(LIN.ORDRE)) + ")";
        // A non-zero AVREGNPOSTNR marks the credit note that is let through. With TRAFANR 5001 and
        // AVREGNPOSTNR 0 the walk ends here with the finding.
        if (HOD.AVREGNPOSTNR == 0) return doubleInvoicingText();
    }
    // The end of the table is the one code that means the walk was complete.
    if (rc != rv::err::RecordNotAvailable)
        return "Noter feilmelding, kontakt Revikon: PRO_SjekkOp " + n(static_cast<long>(rc));
    rv::clearError();
    return "";
}

CheckResult PRO_SjekkOp() {
    rv::ui::Window w("Kontroll av fakturaposter");
    w.prompt("Behandler poster");
    w.prompt("Antall poster behandlet:");
    long count = 0;
    rv::Long shown;
    w.field("", shown, "@N_8.0").setReadOnly();
    w.open();
    const std::string why = doubleInvoicing(&count);
    shown = static_cast<int32_t>(count);
    w.display();
    w.close();
    if (why.empty()) return CheckResult::Passed;
    rv::ui::message(why, "STOPP", rv::ui::Icon::Information);
    return CheckResult::Found;
}

std::string headsWithoutLines() {
    rvint::TableUse use{HODEKART, LINJEKAR};
    if (!use.ok()) return "Fakturakladdene kan ikke åpnes.";
    std::string drafts;
    Table& h = HODEKART.table();
    int rc = h.set(HODEKART_Fields::KEY_ORDRE);
    while (rc == 0 && (rc = h.next()) == 0) {
        LINJEKAR.clearRecord();
        LIN.ORDRE = HOD.ORDRE;
        if (LINJEKAR.table().get(LINJEKAR_Fields::KEY_ORDRE) == 0) continue;
        // Drafts 12 and 15 without lines give "12, 15".
        drafts += (drafts.empty() ? "" : ", ") + n(static_cast<long>(HOD.ORDRE));
    }
    rv::clearError();
    if (drafts.empty()) return "";
    return "Kladd " + drafts + " har ingen linjer og blir ikke skrevet ut, men ville få et fakturanummer ved "
           "oppdatering.|Legg inn linjer eller slett kladden før utskrift.";
}

}  // namespace rvfakt::posting
