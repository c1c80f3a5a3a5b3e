/*
 * Turns journal postings and customer records into fixed-width Scenario lines. The SCENARIO_ entry
 * points hand a layout and a line-filling callback to the shared register and journal steps;
 * scenarioPosting fills the lines for postings and customerLine those for customers. Part of the
 * data comes from the global records KUN and EXCHANGE rather than from arguments, so KUN must hold
 * the right customer when an address is written. The document type of the latest customer posting
 * is kept per thread for the rounding line, which makes the order of postings matter.
 */
#include "exchange/scenario/exports.h"

#include <string>

#include "data/integrity/tableuse.h"
#include "exchange/easy/exports.h"
#include "exchange/values.h"
#include "invoicing/journal/journal.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/storage/table.h"

namespace rvexchange {

using namespace rvdb;
using rv::Dec;
using rv::storage::Align;
using rv::storage::Fill;
using rv::storage::IntegerFormat;
using rv::storage::LineBuilder;
using rv::storage::LineLayout;
using rvfakt::JournalFormat;
using rvfakt::JournalLine;
using rvfakt::Posting;
using rvfakt::RegisterStep;
using rvfakt::TransferRun;

namespace {

// The enumerators are positions in the field table of scenarioLayout, so both need the same order
// and number of entries: LEAD is FAST1, ORE is BELOP, POSTSTED the last. A field added to only one
// of them shifts the later values into wrong columns.
enum Field {
    LEAD, YEAR, PERIOD, DOCNO, DOCDATE, DUE, DEBIT, DEBITSUB, DEBITVAT, DEBITDEPT, RES1, CREDIT, CREDITSUB, CREDITVAT,
    CREDITDEPT, RES2, INVOICENO, DOCTYPE, TEXT, ORE, FIX1, THOUSANDTHS, CURRENCY, FIX2, FIX3, NAME, ADR1, ADR2, ADR3,
    POSTNR, POSTSTED
};

constexpr IntegerFormat kZeroFilled{Align::Right, Fill::Zero};
constexpr const char* kFromRevikon = "Fra Revikon";

// What every kind of line has: the fixed fields, the currency, and the amounts in øre and in
// thousandths (absolute).
void common(LineBuilder& b, const Dec& amount) {
    b.put(LEAD, "00000").put(FIX1, "00000000000").put(CURRENCY, "NOK").put(FIX2, std::string(25, '0')).put(FIX3, "00000");
    // The sign is dropped because the debit or credit side carries it: -500.00 becomes 50000 in
    // ORE and 500000 in THOUSANDTHS.
    const Dec a = amount.abs();
    b.zeros(ORE, a.withScale(2).units()).zeros(THOUSANDTHS, a.withScale(3).units());
}

// The name and address of the customer in KUN.
void address(LineBuilder& b) {
    b.text(NAME, KUN.KUNDENAVN.ansi()).text(ADR1, KUN.KUNADR1.ansi()).text(ADR2, KUN.KUNADR2.ansi());
    b.text(ADR3, KUN.KUNADR3.ansi()).text(POSTNR, KUN.KUNPOSTNR.ansi()).text(POSTSTED, KUN.KUNPOSSTED.ansi());
}

// The document type of the last invoice line built: the rounding line's.
thread_local const char* lastDocType = "01";

void scenarioPosting(LineBuilder& b, const Posting& p) {
    const JournalLine& l = p.line;
    const bool departments = rvfakt::departmentsInUse();
    common(b, p.amount);
    b.textAsInteger(PERIOD, l.period, kZeroFilled);
    b.date(DOCDATE, l.date);
    const IntegerFormat right{};
    switch (p.kind) {
        case Posting::Customer: {
            // The side by the invoice total before its rounding.
            const bool debit = p.total.units() > 0;
            const int32_t account = EXCHANGE.KUNDEKONTO;
            b.textAsInteger(YEAR, l.year).zeros(DOCNO, l.invoice).date(DUE, l.due);
            // With a total of 1000.00 for customer 1001, the debit side gets the customer account
            // and 1001, and the credit side zeros. A total of -500.00 swaps the sides, and a total
            // of exactly zero falls on the credit side.
            b.zeros(DEBIT, debit ? account : 0).zeros(DEBITSUB, debit ? l.customer : 0);
            b.zeros(CREDIT, debit ? 0 : account).zeros(CREDITSUB, debit ? 0 : l.customer);
            b.put(DEBITVAT, "0").put(CREDITVAT, "0");
            const int32_t department = departments ? l.department : 0;
            b.integer(DEBITDEPT, debit ? department : 0, right).integer(CREDITDEPT, debit ? 0 : department, right);
            b.zeros(INVOICENO, l.invoice);
            // Remembered because a rounding posting does not say which type it belongs to. It has
            // to be built after the customer posting, on the same thread, to pick this up.
            lastDocType = debit ? "01" : "02";
            b.put(DOCTYPE, lastDocType).text(TEXT, kFromRevikon);
            address(b);
            break;
        }
        case Posting::Rounding: {
            // The rounding posting: what the invoices were rounded down by, on the debit side.
            const bool debit = p.amount.units() > 0;
            const long account = rvfakt::roundingAccount();
            // The rounding line is numbered by the journal, not by an invoice, and its due date is
            // the posting's own date.
            b.textAsInteger(YEAR, l.year).zeros(DOCNO, l.journal).date(DUE, l.date);
            b.zeros(DEBIT, debit ? account : 0).zeros(DEBITSUB, 0).zeros(CREDIT, debit ? 0 : account).zeros(CREDITSUB, 0);
            b.put(DEBITVAT, "0").put(CREDITVAT, "0");
            b.put(INVOICENO, "0000000000").put(DOCTYPE, lastDocType).text(TEXT, "Fra Revikon (avrund)");
            break;
        }
        case Posting::Ledger: {
            // The group total is the posting reversed: the account on the debit side when it is negative.
            const bool debit = p.amount.units() > 0;
            // Sales of 1000.00 arrive here as -1000.00 and so put the account on the credit side
            // with type "01". That is the reverse of the customer case, where "01" goes with
            // debit, so both halves of an ordinary invoice carry the same type.
            b.textAsInteger(YEAR, l.year, kZeroFilled).zeros(DOCNO, l.journal).date(DUE, l.due);
            b.zeros(DEBIT, debit ? l.account : 0).zeros(DEBITSUB, 0).zeros(CREDIT, debit ? 0 : l.account).zeros(CREDITSUB, 0);
            const char* vat = p.vat ? "3" : "4";
            b.put(DEBITVAT, debit ? vat : "0").put(CREDITVAT, debit ? "0" : vat);
            // When departments are not in use, the account's own side gets an empty text while the
            // opposite side still gets "0".
            const std::string own = departments ? std::to_string(l.department) : std::string();
            b.text(DEBITDEPT, debit ? own : "0").text(CREDITDEPT, debit ? "0" : own);
            b.put(INVOICENO, "0000000000").put(DOCTYPE, debit ? "02" : "01").text(TEXT, kFromRevikon);
            break;
        }
    }
}

// The customer line of the customer in KUN.
void customerLine(LineBuilder& b) {
    // The amounts and accounts are zero and today fills the date fields, because the line exists
    // to carry the address. In March 2024 it has year 2024 and period 03.
    common(b, Dec());
    const int32_t today = rv::today();
    b.integer(YEAR, rv::yearOf(today)).zeros(PERIOD, rv::monthOf(today)).put(DOCNO, "00000000");
    b.date(DOCDATE, today).date(DUE, today);
    b.zeros(DEBIT, 0).zeros(DEBITSUB, 0).put(DEBITVAT, "0").zeros(CREDIT, 0).zeros(CREDITSUB, 0).put(CREDITVAT, "0");
    b.put(INVOICENO, "0000000000").put(DOCTYPE, "00").text(TEXT, kFromRevikon);
    address(b);
}

bool running() { return rvfakt::liveTransfer() != nullptr; }

}  // namespace

const JournalFormat& scenarioJournal() {
    static thread_local JournalFormat f{"Scenario", "Scenario", {}, &scenarioLayout(), scenarioPosting};
    // Applied at every call, not just when the record is first made, so the rules follow the
    // current settings. The record is per thread, and a reference taken earlier sees the change
    // too.
    exchangeRules(f, false, true);
    f.customerTexts = true;
    return f;
}

const LineLayout& scenarioLayout() {
    // Each entry is a name, a start counted from 1 and a width, and each start is the previous
    // start plus its width: TEKST at 170 is 20 wide, so BELOP starts at 190. POSTSTED, 27 wide
    // from 407, ends at 433, the line length.
    static const LineLayout l = LineLayout::fixed(
        "Scenariolinje", 433,
        {{"FAST1", 1, 5},       {"AAR", 6, 4},        {"PERIODE", 10, 2},   {"BILAGSNR", 12, 8},   {"BILAGSDATO", 20, 8},
         {"FORFALL", 28, 8},    {"DEBETKONTO", 36, 8}, {"DEBETRESK", 44, 12}, {"DEBETMVA", 56, 1},   {"DEBETAVD", 57, 10},
         {"RESERVE1", 67, 30},  {"KREDITKONTO", 97, 8}, {"KREDITRESK", 105, 12}, {"KREDITMVA", 117, 1}, {"KREDITAVD", 118, 10},
         {"RESERVE2", 128, 30}, {"FAKTURANR", 158, 10}, {"BILAGSART", 168, 2}, {"TEKST", 170, 20},   {"BELOP", 190, 12},
         {"FAST2", 202, 11},    {"BELOP3", 213, 13},   {"VALUTA", 226, 3},    {"FAST3", 229, 25},    {"FAST4", 254, 5},
         {"NAVN", 259, 35},     {"ADRESSE1", 294, 35}, {"ADRESSE2", 329, 35}, {"ADRESSE3", 364, 35}, {"POSTNR", 399, 8},
         {"POSTSTED", 407, 27}},
        rv::storage::CodePage::Ansi1252);
    return l;
}

void SCENARIO_KUNDER() {
    if (!running()) return;
    RegisterStep step{RegisterStep::Source::Customers, RegisterStep::Select::UntaggedAny, KUNKART_Fields::KunTag_Key,
                      &scenarioLayout(), customerLine, "", "Eksporterer kundedata...."};
    rvint::TableUse use{KUNKART};
    step.estimate = use.ok() ? KUNKART.table().records() : 1000;
    step.accept = [] { return KUN.KUNDENUMMER != 99999; };
    // Narrower than accept: a customer that passes accept but fails here is still tagged, yet gets
    // no line. Category "P" is such a case, as is category "A" with status "Kontakt". An empty
    // status counts as "Vanlig".
    step.writes = [] {
        const std::string status = KUN.KUNSTATUS.clip();
        return KUN.KUNKATEGORI.clip() == "A" && (status == "Vanlig" || status.empty());
    };
    rvfakt::registerStep(step);
}

void SCENARIO_NYEKUNDER() {
    if (!running()) return;
    RegisterStep step{RegisterStep::Source::Customers, RegisterStep::Select::UntaggedAny, KUNKART_Fields::KunTag_Key,
                      &scenarioLayout(), customerLine, "", "Eksporterer..."};
    step.estimate = 3000;
    // There is no writes condition here, so category and status do not matter: a customer with
    // KUNTAG 0 gets a line.
    step.accept = [] { return KUN.KUNTAG == 0; };
    rvfakt::registerStep(step);
}

void SCENARIO_FAKTURA() { rvfakt::journalCustomerStep(scenarioJournal()); }
void SCENARIO_HOVEDBOK() { rvfakt::journalLedgerStep(scenarioJournal()); }

}  // namespace rvexchange
