/*
 * Turns a journal's invoice lines into postings and writes them, along with rows of the customer,
 * assignment and counterparty registers, to the file of a transfer run. The steps find their run
 * through the thread's current transfer and do nothing when there is none or it was dropped. A
 * journal step first copies the lines out of HistFakt, then groups them and formats the postings,
 * while the marks of sent rows are handed to the same run.file. finishTransfer comes last: it asks
 * about the notes and commits. A cancel or a read error drops the run, so later steps add nothing
 * and nothing is committed.
 */
#include "invoicing/journal/journal.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/report/run.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::storage::LineBuilder;

namespace {

// What cleanText tells about: the format's separators and the record in hand.
thread_local const char* separators = "";
thread_local std::string inHand;
thread_local TransferRun* current = nullptr;

// Letter case in the stored mark does not matter, so "Nei" and "NEI" are the same; `word` has to
// be given in capitals, as it is compared unchanged.
bool markIs(const char* word) {
    std::string m = HIS.OVERFREGN.clip();
    for (char& c : m) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return m == word;
}

bool isNei() { return lineUnsent(); }

// A blank status counts as ordinary, which also lets through a KUN buffer that was cleared because
// its customer was not found.
bool ordinaryCustomer() {
    const std::string status = KUN.KUNSTATUS.clip();
    return status == "Vanlig" || status.empty();
}

// The line is copied because grouping compares lines after the table has moved on. A HIS field
// added here must also be named in readsPostedFields, or the walk will not read it.
JournalLine snapshot() {
    JournalLine l;
    l.journal = HIS.JOURNALNR;
    l.invoice = HIS.FAKTURANR;
    l.customer = HIS.KUNDENR;
    l.account = HIS.KONTO;
    l.department = HIS.AVDELING;
    l.assignment = wholeNumber(HIS.OPPDRAG);
    l.date = static_cast<int32_t>(wholeNumber(HIS.FAKTDATO));
    l.due = static_cast<int32_t>(wholeNumber(HIS.FORFALLDATO));
    l.year = HIS.REGNSKAR.ansi();
    l.period = HIS.REGNPER.ansi();
    l.amount = HIS.BELOP;
    l.vatCode = HIS.MVAKODE.clip();
    for (char& c : l.vatCode) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    l.rate = rvint::GET_MVASATS(HIS.MVAKODE.clip());
    return l;
}

// The customer of a posting into KUN: blank when there is none (and told, when the posting would
// carry its name and address).
void customerOf(TransferRun& run, const Posting& p, bool texts) {
    rv::storage::Table& customers = KUNKART.table();
    // A rounding posting carries a copy of the last invoice's line, customer number included, but
    // belongs to no customer; clearing KUN keeps that customer's details out of it.
    if (p.kind == Posting::Rounding) {
        customers.clearRecord();
        return;
    }
    KUN.KUNDENUMMER = p.line.customer;
    // A customer of many invoices is read once a run.
    if (customers.getKept(KUNKART_Fields::KUNDENR_KEY) == 0) return;
    // Without this the record would be written with whatever customer KUN held before.
    customers.clearRecord();
    if (p.kind == Posting::Customer && texts)
        run.note("Kunde " + std::to_string(p.line.customer) + " finnes ikke (faktura " + std::to_string(p.line.invoice) +
                      "): navn og adresse blir blanke");
}

// A walk of the journal's lines reads the fields the postings take (snapshot) and the mark alone;
// the marks are written through reget, which reads the whole record again. Undone by readsAll.
void readsPostedFields(rv::storage::Table& t) {
    // The field numbers are worked out on the first call and kept, so the function fits only the
    // table it was first called with, HistFakt.
    static const std::vector<int> fields = [&] {
        std::vector<int> f;
        for (const char* name : {"JOURNALNR", "FAKTURANR", "KUNDENR", "KONTO", "AVDELING", "OPPDRAG", "FAKTDATO", "FORFALLDATO",
                                 "REGNSKAR", "REGNPER", "BELOP", "MVAKODE", "OVERFREGN"})
            f.push_back(t.def().fieldIndex(name));
        return f;
    }();
    t.project(fields);
}
void readsAll(rv::storage::Table& t) {
    // Lifting the restriction may touch the error state; it is put back so that the caller still
    // sees the result of its own reads.
    const rv::ErrorState state = rv::errorState();
    t.project({});
    rv::restoreErrorState(state);
}

}  // namespace

TransferRun* currentTransfer() { return current; }
// A dropped run counts as none here, which is how the steps after a cancel come to do nothing;
// currentTransfer still gives it.
TransferRun* liveTransfer() { return current && !current->dropped ? current : nullptr; }
// Transfers may nest: the destructor puts back the run that was current before. Only a pointer is
// kept, so the run has to outlive this object.
CurrentTransfer::CurrentTransfer(TransferRun& run) : outer_(current) { current = &run; }
CurrentTransfer::~CurrentTransfer() { current = outer_; }

// The questions come before the commit, and both have No as the default button. A dropped run or a
// No gives Nothing without committing; a refused file is told and never reaches the questions.
rv::storage::ExportRun::Outcome finishTransfer(TransferRun& run, const char* caption) {
    using rv::storage::ExportRun;
    namespace button = rv::ui::button;
    auto tell = [caption](const std::string& text) { rv::ui::message(text, caption, rv::ui::Icon::Stop); };
    if (run.dropped) return ExportRun::Nothing;
    ExportRun& file = run.file;
    if (file.outcome() == ExportRun::Refused) {
        tell(file.refusal() + ". Ingenting er overført.");
        return ExportRun::Refused;
    }
    if (!run.notes.empty()) {
        std::string text = "Merk før overføringen:";
        // With 15 notes the message shows the first 12 and then "... og 3 til".
        const size_t shown = std::min<size_t>(run.notes.size(), 12);
        for (size_t i = 0; i < shown; ++i) text += "|" + run.notes[i];
        if (run.notes.size() > shown) text += "|... og " + std::to_string(run.notes.size() - shown) + " til";
        if (rv::ui::message(text + "|Vil du overføre likevel?", caption, rv::ui::Icon::Question, button::Yes | button::No,
                            button::No) != button::Yes)
            return ExportRun::Nothing;
    }
    if (!file.missing().empty() &&
        rv::ui::message("Tegnene " + file.missingText() + " finnes ikke i filens tegnsett og skrives som \"?\".|Vil du overføre likevel?",
                        caption, rv::ui::Icon::Question, button::Yes | button::No, button::No) != button::Yes)
        return ExportRun::Nothing;
    const ExportRun::Outcome outcome = file.commit();
    if (outcome != ExportRun::Done && outcome != ExportRun::Nothing) tell(file.failure());
    return outcome;
}

rv::report::RunOptions processOptions(const std::string& line, int64_t estimate) {
    rv::report::RunOptions o;
    o.caption = "Processing Records";
    o.estimate = estimate;
    o.perTick = 25;
    o.startText = "0% Completed";
    o.endText = "Process Completed";
    // The text is captured by value, since the options are used after this call has returned.
    o.line = [line] { return line; };
    return o;
}

// The feed is taken by value so that its read-error handler can be set here. An error is warned
// about and drops the run just as a cancel does; rows already passed to the feed's print are not
// undone, so callers have to look at the result or at run.dropped.
bool walkRecords(TransferRun& run, const char* table, rv::report::RecordFeed feed, int estimate, const char* text) {
    bool failed = false;
    feed.readError = [&](int) {
        rvint::STANDARDWARNING(35, table);
        failed = true;
    };
    rv::report::RunOptions o = processOptions(text, estimate);
    if (!*text) o.line = nullptr;
    const rv::report::RunOutcome outcome = rv::report::run(feed, o);
    if (outcome == rv::report::RunOutcome::Cancelled || failed) run.dropped = true;
    return !run.dropped;
}

namespace {

// The journal's lines still "Nei" (with a resend also those sent before), in `key` order: with
// `markFirst` (the key begins with the mark) from "Ja" and then from "Nei", else in one pass from
// the first mark of the journal.
std::vector<JournalLine> readJournal(TransferRun& run, int key, bool markFirst, bool skipZero, int markKind,
                                     int estimate, const char* text) {
    std::vector<JournalLine> lines;
    rv::storage::Table& t = HistFakt.table();
    const int32_t journal = run.journal;
    const bool resend = resendJournal(run);
    // Read by mark, a resend makes two passes, "Ja" and then "Nei"; otherwise the "Nei" pass is
    // the only one.
    std::vector<const char*> starts;
    if (resend) starts.push_back("Ja");
    starts.push_back("Nei");
    size_t pass = 0;
    // Clearing the record first leaves the key's other parts empty, so the pass begins at the
    // first row of this journal and mark.
    auto start = [&] {
        t.clearRecord();
        HIS.JOURNALNR = journal;
        HIS.OVERFREGN = starts[pass];
        t.setFrom(key);
        t.readAhead(200);
    };
    auto wanted = [&] { return lineUnsent() || (resend && lineSent()); };
    rv::report::RecordFeed feed;
    feed.read = [&] {
        for (;;) {
            const int rc = t.next();
            if (rc != 0) return rc;
            // A row outside the journal, or outside the mark of this pass, ends the pass. The next
            // mark is then started within the same read, so both passes run under one progress
            // window.
            const bool inRun = HIS.JOURNALNR == journal && (!markFirst || markIs(pass == 0 && resend ? "JA" : "NEI"));
            if (inRun) return 0;
            if (!markFirst || ++pass >= starts.size()) return 33;
            start();
        }
    };
    // The mark is tested here as well because a walk by journal alone also meets lines that are
    // not to be sent.
    feed.accept = [&] { return wanted() && !(skipZero && HIS.BELOP.value().isZero()); };
    feed.print = [&] {
        lines.push_back(snapshot());
        if (markKind >= 0 && lineUnsent()) run.file.mark(markKind);  // a line sent again keeps its mark
    };
    if (!markFirst) starts.resize(1);  // by journal first: one pass from the first mark
    readsPostedFields(t);
    start();
    walkRecords(run, "HistFakt", feed, estimate, text);
    // The full record is restored after a cancelled or failed walk too, as walkRecords returns
    // normally in both cases.
    readsAll(t);
    return lines;
}

void writePostings(TransferRun& run, const JournalFormat& format, const std::vector<Posting>& postings) {
    LineBuilder b(*format.posting);
    for (const Posting& p : postings) {
        // KUN is filled before the format writes the posting, and inHand is set so that a note
        // from cleanText can say which posting it concerns.
        customerOf(run, p, format.customerTexts);
        inHand = p.kind == Posting::Customer ? "Faktura " + std::to_string(p.line.invoice) : std::string(format.name);
        b.clear();
        format.write(b, p);
        run.file.add(b);
    }
}

TransferRun* running() { return liveTransfer(); }

}  // namespace

// A line of 1000.00 at rate 25 gets the factor 25 / 100 + 1 = 1.25 and gives 1250.00. Each line is
// rounded to two decimals by itself, so an invoice's total is the sum of rounded lines.
Dec JournalLine::gross() const {
    if (rate.isZero()) return amount;
    Dec factor = rate;
    factor /= Dec(100);
    factor += Dec(1);
    Dec g = amount;
    g *= factor;
    return g.rounded(2);
}

bool lineUnsent() { return markIs("NEI"); }
bool lineSent() { return markIs("JA"); }

// The question is put at most once a run: run.resend is negative until the journal has been
// counted, then 0 or 1. With no line sent before, it becomes 0 without asking. The count moves
// HistFakt and ends by lifting its field restriction, so a caller has to ask before it sets up its
// own walk.
bool resendJournal(TransferRun& run) {
    if (run.resend >= 0) return run.resend == 1;
    rvint::TableUse use{HistFakt};
    rv::storage::Table& t = HistFakt.table();
    const int32_t journal = run.journal;
    readsPostedFields(t);
    t.clearRecord();
    HIS.JOURNALNR = journal;
    t.setFrom(HistFakt_Fields::Key_JourFakt);
    t.readAhead(200);
    long sent = 0;
    while (t.next() == 0 && HIS.JOURNALNR == journal)
        if (lineSent()) ++sent;
    readsAll(t);
    run.resend = 0;
    if (sent > 0 &&
        rv::ui::message("Journal " + std::to_string(journal) + " har " + std::to_string(sent) +
                            (sent == 1 ? " linje som er overført før.|Vil du sende den på nytt?"
                                       : " linjer som er overført før.|Vil du sende dem på nytt?"),
                        "Overføring Regnskap", rv::ui::Icon::Question, rv::ui::button::Yes | rv::ui::button::No,
                        rv::ui::button::No) == rv::ui::button::Yes)
        run.resend = 1;
    return run.resend == 1;
}

// Decimals are cut off, not rounded: 123.90 gives 123.
int64_t wholeNumber(const Dec& d) { return d.truncated(0).withScale(0).units(); }

// Text that is not a number gives 0.
int64_t storedNumber(std::string_view ansi) { return rv::storage::textNumber(ansi).value_or(0); }

bool departmentsInUse() { return GLOP.F.BRUKAVD.clip() == "1"; }
long roundingAccount() { return GLOP.F.KONTOAVR; }

// Each separator becomes one blank, so the text keeps its length. The change is noted on the
// current run, and the user sees it before the commit.
std::string cleanText(std::string_view ansi) {
    std::string text(ansi);
    bool changed = false;
    for (char& c : text)
        if (c != 0 && std::strchr(separators, c)) {
            c = ' ';
            changed = true;
        }
    if (changed)
        if (TransferRun* run = currentTransfer()) {
            std::string shown(ansi);
            shown.erase(shown.find_last_not_of(' ') + 1);
            run->note(inHand + ": \"" + rv::ansiToUtf8(shown) + "\" skrives med blank for skilletegnet");
        }
    return text;
}

// Lines of one invoice have to lie next to each other: a change of invoice closes the one before,
// and an invoice met again later would get a second posting. Totals of 1250.40 and 99.70 are
// posted as 1250.00 and 100.00; the differences 0.40 and -0.30 make one rounding posting of 0.10,
// so the postings still add up to the lines.
std::vector<Posting> customerPostings(const JournalRules& rules, const std::vector<JournalLine>& lines, long account,
                                      const PostingKid& kidOf) {
    std::vector<Posting> out;
    Dec total, roundingTotal, unrounded;
    const JournalLine* last = nullptr;
    bool rounded = false;
    auto close = [&] {
        Dec amount = total;
        const bool zero = total.isZero();
        // Account 0 means there is nowhere to post the difference, so the total is then left
        // unrounded.
        if (rules.rounding == JournalRules::Rounding::AtClose && !(zero && !rules.zeroInvoices) && account != 0) {
            amount = total.rounded(0).withScale(2);
            roundingTotal += total - amount;
        }
        if (!zero || rules.zeroInvoices) {
            Posting p;
            p.kind = Posting::Customer;
            // The posting takes its dates, customer and other details from the invoice's last
            // line.
            p.line = *last;
            p.amount = amount;
            // The total before rounding is kept beside the amount. Rounding at close leaves
            // `total` untouched, while rounding on the last line has already overwritten it, hence
            // `unrounded`.
            p.total = rounded ? unrounded : total;
            if (kidOf) p.kid = kidOf(*last, amount);
            out.push_back(std::move(p));
        }
        total = Dec();
        rounded = false;
    };
    auto sameInvoice = [&rules](const JournalLine& a, const JournalLine& b) {
        return a.invoice == b.invoice && (!rules.invoiceByDepartment || a.department == b.department);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const JournalLine& l = lines[i];
        // The close has to come before `last` moves on, since it builds the posting from the
        // finished invoice's line.
        if (last && !sameInvoice(l, *last)) close();
        last = &l;
        const Dec g = l.gross();
        total += g;
        // Looking one line ahead shows whether this is the invoice's last line, the point where
        // this rule rounds.
        const bool lastOfInvoice = i + 1 == lines.size() || !sameInvoice(lines[i + 1], l);
        if (rules.rounding == JournalRules::Rounding::OnLastLine && account != 0 && lastOfInvoice && !rounded) {
            const Dec r = total.rounded(0).withScale(2);
            unrounded = total;
            roundingTotal += total - r;
            total = r;
            rounded = true;
        }
    }
    if (!last) return out;
    close();
    // Differences that cancel out, such as 0.40 and -0.40, need no posting.
    if (account != 0 && !roundingTotal.isZero()) {
        Posting p;
        p.kind = Posting::Rounding;
        p.line = *last;
        p.amount = roundingTotal;
        out.push_back(std::move(p));
    }
    return out;
}

// Only neighbouring lines are joined, so the result depends on the order they were read in. The
// sign is turned: lines of 1250.00 and 250.00 gross on one account give -1500.00, which balances
// the customer and rounding postings of the same lines. A group that sums to zero is left out.
std::vector<Posting> ledgerPostings(const JournalRules& rules, const std::vector<JournalLine>& lines) {
    std::vector<Posting> out;
    // The open group, by value: a std::optional here made gcc -O2 see its strings as maybe unset.
    Posting group;
    bool open = false;
    auto close = [&] {
        if (open && !group.amount.isZero()) out.push_back(group);
        open = false;
    };
    for (const JournalLine& l : lines) {
        if (rules.skipZeroLines && l.amount.isZero()) continue;
        const JournalLine& g = group.line;
        const bool same = open && l.journal == g.journal && l.account == g.account &&
                          (!rules.groupByAssignment || l.assignment == g.assignment) &&
                          (!rules.groupByDepartment || l.department == g.department) &&
                          (!rules.groupByVatCode || l.vatCode == g.vatCode) &&
                          (!rules.groupByPeriod || (l.year == g.year && l.period == g.period));
        // With ledgerPerLine a group is closed at each line, so no two lines are joined.
        if (!same || rules.ledgerPerLine) {
            close();
            group = Posting{};
            group.kind = Posting::Ledger;
            open = true;
        }
        group.amount -= l.gross();
        // The group keeps its latest line, so fields that are not grouped by, such as the invoice
        // number or date, are those of the last line joined.
        group.line = l;
        group.vat = !l.rate.isZero();
    }
    close();
    return out;
}

namespace {

// The customer postings (and the rounding posting) or the ledger postings of the journal.
void journalStep(const JournalFormat& format, bool ledger, const PostingKid& kidOf) {
    TransferRun* run = running();
    if (!run) return;
    rvint::TableUse use{HistFakt, KUNKART};
    if (!use.ok()) {
        // A step that cannot open its tables drops the whole run, so that a file lacking its
        // postings is not committed.
        run->dropped = true;
        return;
    }
    separators = format.separators;
    // Only the ledger step marks lines; the customer step passes -1, which readJournal takes as no
    // marking. The two callbacks tell whether a line is still unsent and set its mark to "Ja".
    const int kind = ledger ? run->file.markKind(HistFakt.table(), isNei, [] { HIS.OVERFREGN = "Ja"; }) : -1;
    const std::vector<JournalLine> lines =
        readJournal(*run, ledger ? HistFakt_Fields::Key_Eksp1 : HistFakt_Fields::Key_Eksp, ledger,
                    ledger && format.rules.skipZeroLines, kind, format.estimate,
                    ledger ? format.ledgerText : format.customerText);
    // A walk that was stopped returns the lines read so far; they are not posted.
    if (!run->dropped) {
        if (ledger) {
            writePostings(*run, format, ledgerPostings(format.rules, lines));
        } else {
            writePostings(*run, format,
                          customerPostings(format.rules, lines, roundingAccount(), format.rules.kid ? kidOf : nullptr));
        }
    }
    separators = "";
}

}  // namespace

void journalCustomerStep(const JournalFormat& format, const PostingKid& kidOf) { journalStep(format, false, kidOf); }
void journalLedgerStep(const JournalFormat& format) { journalStep(format, true, nullptr); }

void registerStep(const RegisterStep& step) {
    TransferRun* run = running();
    if (!run) return;
    rvint::TableUse use{KUNKART, OPPDRAG, MOTPART};
    if (!use.ok()) {
        run->dropped = true;
        return;
    }
    using S = RegisterStep::Source;
    rv::storage::Table& customers = KUNKART.table();
    rv::storage::Table& t = step.source == S::Customers     ? customers
                            : step.source == S::Assignments ? OPPDRAG.table()
                                                            : MOTPART.table();
    using Sel = RegisterStep::Select;
    // Untagged and UntaggedAny pass over rows tagged 1 and tag those they handle. UntaggedAny and
    // All take rows whatever the customer's status; the other selections require an ordinary
    // customer, which for assignments means reading the customer as well.
    const bool tags = step.select == Sel::Untagged || step.select == Sel::UntaggedAny;
    const bool all = step.source == S::Customers ? run->allCustomers : run->allAssignments;
    const bool ofOrdinary = step.select != Sel::All && step.select != Sel::UntaggedAny;
    const bool join = step.source == S::Assignments && ofOrdinary;
    const char* tagColumn = step.source == S::Customers ? "KUNTAG" : "OPPTAG";
    // When the run asks for all customers or all assignments no filter is set, and rows tagged
    // earlier are handled again.
    if (tags && !all && t.setFilter(std::string(tagColumn) + " <> ?", {int64_t{1}}) != 0) rvint::STANDARDWARNING(36);
    t.set(step.order);
    t.readAhead(200);
    int kind = -1;
    if (tags) {
        rv::Byte& tag = step.source == S::Customers ? KUN.KUNTAG : OPP.OPPTAG;
        // The first callback tells whether a row may still be tagged. When all are sent it accepts
        // a row that already has the tag, which would otherwise no longer qualify.
        kind = run->file.markKind(t, [&tag, all] { return all || tag != 1; }, [&tag] { tag = 1; });
    }
    separators = step.separators;
    LineBuilder b(*step.layout);
    std::optional<LineBuilder> second;
    if (step.secondLayout) second.emplace(*step.secondLayout);
    rv::report::RecordFeed feed;
    feed.read = [&] {
        const int rc = t.next();
        // The assignment's customer is read into KUN before accept and write are called. If it is
        // missing KUN is cleared, and its blank status then counts as ordinary, so the assignment
        // is not left out for that reason.
        if (rc == 0 && join) {
            KUN.KUNDENUMMER = OPP.OPPDRKND;
            if (customers.get(KUNKART_Fields::KUNDENR_KEY) != 0) customers.clearRecord();
        }
        return rc;
    };
    feed.accept = [&step, ofOrdinary] { return (!ofOrdinary || ordinaryCustomer()) && (!step.accept || step.accept()); };
    feed.print = [&] {
        inHand = step.source == S::Customers     ? "Kunde " + std::to_string(KUN.KUNDENUMMER)
                 : step.source == S::Assignments ? "Oppdrag " + OPP.OPPDRAGNR.value().toString()
                                                 : "Motpart " + MOT.NUMMER.value().toString();
        // `writes` holds back the first record only; the second record and the tag follow for each
        // accepted row.
        if (!step.writes || step.writes()) {
            b.clear();
            step.write(b);
            run->file.add(b);
        }
        if (second) {
            second->clear();
            step.writeSecond(*second);
            run->file.add(*second);
        }
        if (kind >= 0) run->file.mark(kind);
    };
    const char* table = step.source == S::Counterparties ? "MOTPART" : join || step.source == S::Customers ? "KUNKART" : "OPPDRAG";
    walkRecords(*run, table, feed, step.estimate, step.text);
    // The filter is lifted so that it does not stay on the table for its next user.
    if (tags && !all) t.setFilter("");
    separators = "";
}

}  // namespace rvfakt
