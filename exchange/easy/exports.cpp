/*
 * Turns customer, assignment and journal records into fixed-position text lines for the current
 * transfer run. The line functions read the global record buffers KUN, OPP and GLOP, so the right
 * record must be loaded before they are called. The EASY_ steps choose the records and pass a
 * layout and a line function to the rvfakt walkers, or add the lines to the run's file themselves.
 * EASY_SAMLEKUNDER must run before EASY_JOURNALKUNDER on the same thread, because the customer
 * list between them is thread-local.
 */
#include "exchange/easy/exports.h"

#include <set>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "exchange/frame.h"
#include "exchange/values.h"
#include "invoicing/journal/journal.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvexchange {

using namespace rvdb;
using rv::Dec;
using rv::storage::AmountFormat;
using rv::storage::LineBuilder;
using rv::storage::LineLayout;
using rvfakt::JournalFormat;
using rvfakt::JournalLine;
using rvfakt::Posting;
using rvfakt::RegisterStep;
using rvfakt::TransferRun;

namespace {

LineLayout trimmed(LineLayout l) {
    l.trimEnd = true;
    return l;
}

// The fields of EasyExp1 and EasyExp, in the tables' order.
enum Ea1 {
    // These enumerators are the field indexes given to LineBuilder, so their order must follow the
    // table definition: inserting one shifts every field after it.
    SYV, BUNKE, AAR, PERIODE, BILNR, PNUMMER, DATO, FORFALL, TK, MVAKODE, RH, KONTONR, STED, BERER, DIMC, DIMD,
    BLANK1, RHF, MOTKOPPLYSN, BELOP, VALKODE, VALKURS, VALBELOP, TEKST, INITNULLER, BLANK2
};
enum Eas {
    TYPE, OPPDAT, RESKNR, KORTNAVN, NAVN, KUNDEREF, ADRESSE1, ADRESSE2, PNR, PSTED, PSTED2, TELEFON, TELEFON2,
    TELEFAX, MOBIL, EMAIL, DUM1, GIRONR, DAGLED, DUM2, DUM3
};

constexpr const char* kInitNuller = "     0     0        0      .00     0  0    .00 0";
constexpr const char* kDum2 = "0          0   0 0NOK  0J  .000";
constexpr const char* kFromRvFakt = "Fra RV-Fakt";

// Dimension B carries the assignment number: OPL.BRUK_DIMB blank (on) or "N" (off).
bool dimensionB() { return GLOP.F.BRUK_DIMB.clip() != "N"; }

void easyPostingLine(LineBuilder& b, const Posting& p) { easyPosting(b, p, false); }

// A copied customer field: one whose first character is NUL becomes `unknown`.
void copied(LineBuilder& b, int field, std::string_view ansi, const char* unknown) {
    // An empty value is written as it is; the replacement is for a leading NUL alone.
    if (!ansi.empty() && ansi.front() == '\0')
        b.text(field, unknown);
    else
        b.text(field, ansi);
}

}  // namespace

// Fills one line for a customer, rounding or ledger posting. With uni false, a customer posting
// takes its department from KUN, so KUN must hold that posting's customer. Fields a kind does not
// use are left unwritten, so the builder should be clear on entry.
void easyPosting(LineBuilder& b, const Posting& p, bool uni) {
    const JournalLine& l = p.line;
    const bool customer = p.kind == Posting::Customer, rounding = p.kind == Posting::Rounding;
    const bool departments = rvfakt::departmentsInUse(), dimB = dimensionB();
    b.put(SYV, "7").integer(BUNKE, l.journal).text(AAR, l.year).textAsInteger(PERIODE, l.period);
    // Invoice 1042 in journal 7 gives a customer line with BILNR and PNUMMER 1042, while its
    // ledger and rounding lines carry BILNR 7. BUNKE is 7 on all of them.
    b.integer(BILNR, customer ? l.invoice : l.journal);
    if (customer) b.integer(PNUMMER, l.invoice);
    b.date(DATO, l.date);
    if (customer)
        b.date(FORFALL, l.due);
    else if (rounding && !uni)
        b.put(FORFALL, "00000000");
    b.integer(TK, 3).put(MVAKODE, p.kind == Posting::Ledger && p.vat ? "3" : "0").put(RH, customer ? "R" : "H");
    b.integer(KONTONR, customer ? l.customer : rounding ? rvfakt::roundingAccount() : l.account);
    if (uni && customer)  // RVUNI: the line's own department, with the switch anything but blank
        b.integer(STED, GLOP.F.BRUKAVD.blank() ? 0 : l.department);
    else
        b.integer(STED, rounding || !departments ? 0 : customer ? static_cast<int32_t>(KUN.KUNANSVAR) : l.department);
    if (uni) {  // RVUNI: no dimension B; the assignment in plain digits from position 78
        // A customer line carries its assignment whatever the dimension switch says, a ledger line
        // just with the switch on, and a rounding line none.
        if (customer || (!rounding && dimB)) b.put(BLANK1, rv::storage::plainDigits(l.assignment));
    } else {
        b.integer(BERER, !rounding && dimB ? l.assignment : 0);
    }
    b.integer(DIMC, 0).integer(DIMD, 0).integer(MOTKOPPLYSN, 0);
    // The currency is fixed at NOK with rate 100, which is why BELOP and VALBELOP receive the same
    // amount.
    b.amount(BELOP, p.amount).text(VALKODE, "NOK").amount(VALKURS, Dec(100), AmountFormat{'.', 3});
    b.amount(VALBELOP, p.amount);
    if (customer && dimB && !uni) {
        const std::string term(GLOP.F.BEOPPDRAG.ansi().substr(0, 3));
        // When formatInteger gives no value for six positions, the plain digits are used, so the
        // text still names the assignment.
        b.text(TEKST, term + ": " + rv::storage::formatInteger(l.assignment, 6).value_or(std::to_string(l.assignment)));
    } else {
        b.text(TEKST, kFromRvFakt);
    }
    b.put(INITNULLER, kInitNuller);
}

// The customer line of the customer in KUN (a missing one: its number, the rest blank).
void easyCustomerLine(LineBuilder& b) {
    b.put(TYPE, "8").put(OPPDAT, "J").integer(RESKNR, KUN.KUNDENUMMER);
    copied(b, KORTNAVN, KUN.KUNDESORT.ansi(), " ");
    b.text(NAVN, KUN.KUNDENAVN.ansi());
    copied(b, ADRESSE1, KUN.KUNADR1.ansi(), "<Ukjent>");
    copied(b, ADRESSE2, KUN.KUNADR2.ansi(), "<Ukjent>");
    copied(b, PNR, KUN.KUNPOSTNR.ansi(), "0");
    copied(b, PSTED, KUN.KUNPOSSTED.ansi(), "<Ukjent>");
    copied(b, PSTED2, KUN.KUNLAND.ansi(), "<Ukjent>");
    copied(b, TELEFON, KUN.KUNTLF.ansi(), "0");
    copied(b, TELEFON2, KUN.KUNDLTLF.ansi(), " ");
    copied(b, TELEFAX, KUN.KUNFAX.ansi(), " ");
    copied(b, MOBIL, KUN.KUNDLMOB.ansi(), " ");
    copied(b, EMAIL, KUN.KUNDLEM.ansi(), " ");
    // The customer number in tenths, half away from zero.
    const int64_t tenth = (Dec(KUN.KUNDENUMMER) / Dec(10)).rounded(0).withScale(0).units();
    // Customer 12345 gives 1234.5 and so 1235; 12344 gives 1234. The field is 67 blanks, the
    // number in six positions and a closing 1, so the blanks are part of the layout.
    b.put(DUM1, std::string(67, ' ') + rv::storage::formatInteger(tenth, 6).value_or("") + "1");
    copied(b, DAGLED, KUN.KUNDAGLED.ansi(), " ");
    b.put(DUM2, kDum2);
    b.put(DUM3, std::string(rvfakt::departmentsInUse() ? "2" : "0") + " 0  .00     0");
}

// Writes fields 0 to 4 of the assignment layout and leaves the status, field 5, to the caller.
void easyAssignmentHead(LineBuilder& b) {
    b.put(0, "0 2").integer(1, OPP.OPPDRAGNR.value().withScale(0).units());
    b.text(2, OPP.OPPKORT.clip().substr(0, 8)).put(3, "-");
    std::string text(OPP.OPPDRAGTXT.ansi().substr(0, 21));
    // Trailing blanks go before the filling: "Revisjon" keeps 8 characters and gets 13
    // underscores. A wholly blank text finds no character, npos + 1 wraps to 0, and the result is
    // 21 underscores. The cut to 21 above keeps the subtraction from going below zero.
    text.erase(text.find_last_not_of(' ') + 1);
    b.put(4, text + std::string(21 - text.size(), '_'));
}

namespace {

// The assignment line of the assignment in OPP: "0 2", the number, the short name, "-", the text
// filled up with "_" to 21 characters, the status character.
void assignmentLine(LineBuilder& b) {
    easyAssignmentHead(b);
    const std::string status = OPP.OPPSTATUS.clip();
    if (status.empty() || status == "A") {
        b.put(5, "A");
    } else if (status == "P" || status == "F") {
        b.put(5, "P");
    } else if (TransferRun* run = rvfakt::currentTransfer()) {
        // Field 5 stays unwritten here, and the note tells the user which assignment it concerns.
        run->note("Oppdrag " + OPP.OPPDRAGNR.value().toString() + " har ukjent status \"" + status +
                  "\": skrives med blank status");
    }
}

// The customers of the journal, collected by EASY_SAMLEKUNDER for EASY_JOURNALKUNDER.
thread_local std::vector<int32_t> journalCustomers;

// Null when there is no live run; the steps that ask then return without writing.
TransferRun* running() { return rvfakt::liveTransfer(); }

}  // namespace

const JournalFormat& easyJournal() {
    // One object per thread, with its rules worked out again on each call so that a changed firm
    // switch takes effect. The reference stays valid, but the next call on the thread rewrites
    // what it refers to.
    static thread_local JournalFormat f{"EasyRegn", "EasyRegn", {}, &easyPostingLayout(), easyPostingLine};
    exchangeRules(f, dimensionB(), false);
    return f;
}

void exchangeRules(JournalFormat& f, bool byAssignment, bool invoiceByDepartment) {
    const bool departments = rvfakt::departmentsInUse();
    // The reset matters because the caller's format is reused: no rule from an earlier call may
    // remain.
    f.rules = {};
    f.rules.rounding = rvfakt::JournalRules::Rounding::AtClose;
    f.rules.invoiceByDepartment = invoiceByDepartment && departments;
    f.rules.groupByAssignment = byAssignment;
    f.rules.groupByDepartment = departments;
    f.rules.groupByVatCode = true;
    f.rules.groupByPeriod = true;
    f.customerText = "Eksport av faktura til regnskap";
    f.ledgerText = "Eksport av hovedboksposter til regnskap";
    f.estimate = 300;
}

const LineLayout& easyPostingLayout() {
    // Static because formats and steps keep the layout's address; it is built on the first call.
    static const LineLayout l = trimmed(LineLayout::fromTable(EasyExp1.def()));
    return l;
}
const LineLayout& easyCustomerLayout() {
    static const LineLayout l = trimmed(LineLayout::fromTable(EasyExp.def()));
    return l;
}
const LineLayout& easyAssignmentLayout() {
    // Each field is name, start and width, and each starts where the previous one ends: 22 + 21 =
    // 43 for STATUS. The widths 8 and 21 match the cuts in easyAssignmentHead.
    static const LineLayout l = trimmed(LineLayout::fixed(
        "Oppdragslinje", 700,
        {{"TYPE", 1, 3}, {"OPPDRAGNR", 4, 9}, {"OPPKORT", 13, 8}, {"STREK", 21, 1}, {"TEKST", 22, 21}, {"STATUS", 43, 1}}));
    return l;
}

void EASY_SAMLEKUNDER() {
    // Cleared before any early return, so a step that stops leaves an empty list and
    // EASY_JOURNALKUNDER writes no lines from an earlier run.
    journalCustomers.clear();
    TransferRun* run = running();
    if (!run) return;
    rvint::TableUse use{HistFakt};
    if (!use.ok()) {
        run->dropped = true;
        return;
    }
    rv::storage::Table& t = HistFakt.table();
    // The cleared record with just the journal number set makes the key start at the journal's
    // first line.
    t.clearRecord();
    HIS.JOURNALNR = run->journal;
    t.setFrom(HistFakt_Fields::Key_JourFakt);
    t.readAhead(200);
    std::set<int32_t> seen;
    long sent = 0, unsent = 0;
    rv::report::RecordFeed feed;
    feed.read = [&] {
        // 33 ends the feed. Reading journal 7, the first line of journal 8 turns a successful read
        // into 33.
        const int rc = t.next();
        return rc == 0 && HIS.JOURNALNR != run->journal ? 33 : rc;
    };
    feed.print = [&] {
        // The set keeps one entry per customer in ascending order: lines for 20, 10 and 20 give 10
        // and 20.
        seen.insert(HIS.KUNDENR);
        if (rvfakt::lineUnsent()) ++unsent;
        else if (rvfakt::lineSent()) ++sent;
    };
    if (!rvfakt::walkRecords(*run, "HistFakt", feed, 1000)) return;
    // Nothing marks the journal's customer lines: once every line of the journal has gone (by a
    // Start whose unit committed, even one killed after its commit), every later Start would write
    // them again. Such a Start tells so instead.
    if (sent > 0 && unsent == 0) {
        // With five lines sent and none unsent the list stays empty. With four sent and one
        // unsent, all the journal's customers are collected, those of the sent lines too.
        rv::ui::message("Journal " + std::to_string(run->journal) +
                            " er overført før. Kundene i journalen skrives ikke på nytt.",
                        programDecl(Program::Easy).title);
        return;
    }
    journalCustomers.assign(seen.begin(), seen.end());
}

void EASY_JOURNALKUNDER() {
    const std::vector<int32_t> numbers = std::move(journalCustomers);
    // The list is used once; the clear is needed because a moved-from vector has no guaranteed
    // content.
    journalCustomers.clear();
    TransferRun* run = running();
    if (!run) return;
    rvint::TableUse use{KUNKART};
    if (!use.ok()) {
        run->dropped = true;
        return;
    }
    LineBuilder b(easyCustomerLayout());
    size_t next = 0;
    rv::report::RecordFeed feed;
    feed.read = [&] {
        if (next >= numbers.size()) return 33;
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = numbers[next++];
        if (KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) != 0) {
            // The failed lookup's buffer is emptied before the number is put back, so no other
            // customer's data reaches the line. next has already advanced, hence next - 1.
            // Returning 0 below still lets the line be written.
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = numbers[next - 1];
            run->note("Kunde " + std::to_string(numbers[next - 1]) + " i journalen finnes ikke: linjen får bare nummeret");
        }
        return 0;
    };
    feed.print = [&] {
        // One builder serves all customers, and easyCustomerLine does not write every field, so it
        // is emptied first.
        b.clear();
        easyCustomerLine(b);
        run->file.add(b);
    };
    rvfakt::walkRecords(*run, "KUNKART", feed, static_cast<int>(numbers.size()));
}

void EASY_KUNDER() {
    TransferRun* run = running();
    if (!run) return;
    RegisterStep step{RegisterStep::Source::Customers, RegisterStep::Select::Untagged, KUNKART_Fields::KunTag_Key,
                      &easyCustomerLayout(), easyCustomerLine, "", "Eksporterer kundedata...."};
    step.accept = [] {
        const TransferRun* r = rvfakt::currentTransfer();
        // Category "A" is required even when all customers are asked for; that choice lifts the
        // tag test alone. A tagged "A" customer therefore passes just with allCustomers.
        return KUN.KUNKATEGORI.clip() == "A" && (r->allCustomers || KUN.KUNTAG == 0);
    };
    rvfakt::registerStep(step);
}

void EASY_OPPDRAG() {
    if (!running()) return;
    RegisterStep step{RegisterStep::Source::Assignments, RegisterStep::Select::UntaggedAny, OPPDRAG_Fields::OppTag_Key,
                      &easyAssignmentLayout(), assignmentLine, "", "Eksporterer...."};
    // Status is not tested here: an assignment with an unknown one is still exported, and
    // assignmentLine notes it.
    step.accept = [] { return rvfakt::currentTransfer()->allAssignments || OPP.OPPTAG == 0; };
    rvfakt::registerStep(step);
}

// This step and the next take the same format, so customer and ledger lines follow the same
// grouping and rounding rules.
void EASY_FAKTURA() { rvfakt::journalCustomerStep(easyJournal()); }
void EASY_HOVEDBOK() { rvfakt::journalLedgerStep(easyJournal()); }

}  // namespace rvexchange
