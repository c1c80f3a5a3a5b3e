/*
 * Writes Visma's import text into the calling thread's live transfer run: header lines through
 * plain(), then record lines built by callbacks. VISMA_KUNDER hands customerLine to registerStep,
 * while VISMA_FAKTURA and VISMA_HOVEDBOK hand the journal steps the record from vismaJournal(),
 * whose vismaPosting turns a posting into a voucher line. The callbacks take their values from
 * shared state as well as their arguments: KUN for the customer, EXCHANGE for journal number and
 * booking date. VISMA_HOVEDBOK writes no header, so it has to follow VISMA_FAKTURA in the same
 * run.
 */
#include "exchange/visma/exports.h"

#include <string>

#include "data/integrity/tableuse.h"
#include "exchange/easy/exports.h"
#include "exchange/values.h"
#include "invoicing/journal/journal.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/table.h"

namespace rvexchange {

using namespace rvdb;
using rv::Dec;
using rv::storage::LineBuilder;
using rv::storage::LineLayout;
using rvfakt::JournalFormat;
using rvfakt::JournalLine;
using rvfakt::Posting;
using rvfakt::RegisterStep;
using rvfakt::TransferRun;

namespace {

// Positions in vismaVoucherLayout, counted from 0, so the order here, in that layout and in the
// "@WaVo" header must stay the same. R7 stays last (17), since the layout without departments is
// made by dropping the last field.
enum Vo { BndNo, VoNo, VoDt, VoTp, Txt, DbAcCl, DbAcNo, DbTxCd, CrAcCl, CrAcNo, CrTxCd, Cur, ExRt, CurAm, Am, InvoNo, DueDt, R7 };

LineLayout quoted(const char* record, std::vector<rv::storage::LayoutField> fields) {
    return LineLayout::delimitedBy(record, ' ', std::move(fields), '"');
}

// A line of its own text (a header, or empty).
const LineLayout& plainLayout() {
    static const LineLayout l = [] {
        LineLayout layout = LineLayout::fixed("Visma", 700, {{"LINJE", 1, 700}});
        layout.trimEnd = true;
        return layout;
    }();
    return l;
}
void plain(TransferRun& run, const char* text) {
    LineBuilder b(plainLayout());
    // An empty text leaves the field unset, which is how the blank lines between sections are
    // made.
    if (*text) b.put(0, text);
    run.file.add(b);
}

const LineLayout& customerLayout() {
    static const LineLayout l =
        quoted("Actor", {{"CustNo", 0, 6}, {"Nm"}, {"Ad1"}, {"Ad2"}, {"Ad3"}, {"PNo"}, {"PArea"}, {"Phone"}});
    return l;
}

std::string number(int64_t n) { return std::to_string(n); }
// A date, "0" for day 0.
std::string date(int32_t d) { return d == 0 ? "0" : rv::storage::formatDate(d); }
// An amount: absolute, two decimals, a decimal comma.
std::string amount(const Dec& a) {
    // The sign is dropped because the debit or credit columns carry it: -12.5 becomes "12,50". An
    // amount that cannot be formatted gives an empty value.
    return rv::storage::formatAmount(a.abs(), 0, rv::storage::AmountFormat{',', 2}).value_or("");
}

void vismaPosting(LineBuilder& b, const Posting& p) {
    const JournalLine& l = p.line;
    const int32_t journal = EXCHANGE.JourNr, booked = EXCHANGE.BOKDATO;
    const bool departments = rvfakt::departmentsInUse();
    b.text(BndNo, number(journal)).text(VoTp, "11").text(Txt, "Fra Rv-Fakt").text(Cur, "47").text(ExRt, "100");
    b.text(CurAm, amount(p.amount)).text(Am, amount(p.amount));
    // Both sides start as "0"; each case below fills one of them, so a voucher line names an
    // account on one side and zeros on the other.
    std::string debitClass = "0", debitNo = "0", creditClass = "0", creditNo = "0", debitVat = "0", creditVat = "0";
    switch (p.kind) {
        case Posting::Customer: {
            // The side by the invoice total before its rounding.
            const bool debit = p.total.units() > 0;
            (debit ? debitClass : creditClass) = "1";
            (debit ? debitNo : creditNo) = number(l.customer);
            // An invoice's voucher takes its own number and date; rounding and ledger vouchers
            // take the journal number and the booking date instead.
            b.text(VoNo, number(l.invoice)).text(VoDt, date(l.date)).text(InvoNo, number(l.invoice)).text(DueDt, date(l.due));
            if (departments) {
                // R7 comes from KUN, not from the posting, so KUN must hold this line's customer
                // here; number 0 means none was found.
                if (KUN.KUNDENUMMER == 0)
                    if (TransferRun* run = rvfakt::currentTransfer())
                        run->note("Kunde " + number(l.customer) + " finnes ikke (faktura " + number(l.invoice) + "): R7 blir 0");
                b.text(R7, number(KUN.KUNANSVAR));
            }
            break;
        }
        case Posting::Rounding: {
            const bool debit = p.amount.units() > 0;  // the invoices were rounded down
            (debit ? debitClass : creditClass) = "3";
            (debit ? debitNo : creditNo) = number(rvfakt::roundingAccount());
            b.text(VoNo, number(journal)).text(VoDt, date(booked)).text(InvoNo, "0").text(DueDt, "0");
            if (departments) b.text(R7, "0");
            break;
        }
        case Posting::Ledger: {
            // The group total is the posting reversed: the account on the debit side when it is negative.
            const bool debit = p.amount.units() > 0;
            (debit ? debitClass : creditClass) = "3";
            (debit ? debitNo : creditNo) = number(l.account);
            (debit ? debitVat : creditVat) = p.vat ? "3" : "0";
            b.text(VoNo, number(journal)).text(VoDt, date(booked)).text(InvoNo, "0").text(DueDt, "0");
            if (departments) b.text(R7, number(l.department));
            break;
        }
    }
    // Written once after the switch, whichever side was chosen. The VAT codes stay "0" except for
    // a ledger posting with VAT.
    b.text(DbAcCl, debitClass).text(DbAcNo, debitNo).text(DbTxCd, debitVat);
    b.text(CrAcCl, creditClass).text(CrAcNo, creditNo).text(CrTxCd, creditVat);
}

// The customer record of the customer in KUN; a '"' in a text becomes a blank (named).
void customerLine(LineBuilder& b) {
    const auto formatted = rv::storage::formatInteger(KUN.KUNDENUMMER, 6);
    b.integer(0, KUN.KUNDENUMMER);  // refuses a number wider than six places
    // Replaces the value just set with the six-place form; when there is no such form, the outcome
    // of integer() stands.
    if (formatted) b.text(0, *formatted);
    int field = 1;
    // The order is that of customerLayout's fields 1 to 7, from Nm to Phone.
    for (const std::string_view text : {KUN.KUNDENAVN.ansi(), KUN.KUNADR1.ansi(), KUN.KUNADR2.ansi(), KUN.KUNADR3.ansi(),
                                        KUN.KUNPOSTNR.ansi(), KUN.KUNPOSSTED.ansi(), KUN.KUNDLTLF.ansi()})
        b.text(field++, rvfakt::cleanText(text));
}

TransferRun* running() { return rvfakt::liveTransfer(); }

}  // namespace

// One record per thread, its layout and rules set again at each call so that changed firm switches
// take effect. The layout is null until then. Any BRUK_DIMB other than "N", blank included, counts
// as on.
const JournalFormat& vismaJournal() {
    static thread_local JournalFormat f{"Visma", "Visma", {}, nullptr, vismaPosting};
    f.posting = &vismaVoucherLayout(rvfakt::departmentsInUse());
    exchangeRules(f, GLOP.F.BRUK_DIMB.clip() != "N", true);
    f.separators = "\"";
    return f;
}

const LineLayout& vismaVoucherLayout(bool departments) {
    static const LineLayout with = quoted(
        "WaVo", {{"BndNo"}, {"VoNo"}, {"VoDt"}, {"VoTp"}, {"Txt"}, {"DbAcCl"}, {"DbAcNo"}, {"DbTxCd"}, {"CrAcCl"}, {"CrAcNo"},
                 {"CrTxCd"}, {"Cur"}, {"ExRt"}, {"CurAm"}, {"Am"}, {"InvoNo"}, {"DueDt"}, {"R7"}});
    // A copy of the full layout less R7; vismaPosting sets R7 only when departments are in use, so
    // it never addresses the dropped field.
    static const LineLayout without = [] {
        LineLayout l = with;
        l.fields.pop_back();
        return l;
    }();
    return departments ? with : without;
}

void VISMA_KUNDER() {
    TransferRun* run = running();
    if (!run) return;
    plain(*run, "@Actor (=CustNo, Nm, Ad1, Ad2, Ad3, PNo, PArea, Phone)");
    plain(*run, "");
    RegisterStep step{RegisterStep::Source::Customers, RegisterStep::Select::UntaggedAny, KUNKART_Fields::KunTag_Key,
                      &customerLayout(), customerLine, "\"", "Eksporterer kundedata...."};
    {
        rvint::TableUse use{KUNKART};
        // The estimate falls back to 1000 when the register cannot be opened; the block ends this
        // use of the table before the step starts.
        step.estimate = use.ok() ? KUNKART.table().records() : 1000;
    }
    // Decides which customers the step handles and tags; the test below decides which of them get
    // a line. An untagged customer of category "B" is thus tagged but not written.
    step.accept = [] {
        return KUN.KUNDENUMMER != 99999 && (rvfakt::currentTransfer()->allCustomers || KUN.KUNTAG == 0);
    };
    step.writes = [] {
        const std::string status = KUN.KUNSTATUS.clip();
        return KUN.KUNKATEGORI.clip() == "A" && (status == "Vanlig" || status.empty());
    };
    rvfakt::registerStep(step);
}

void VISMA_FAKTURA() {
    TransferRun* run = running();
    if (!run) return;
    // The header must name the same columns as the voucher lines, whose layout vismaJournal()
    // picks by the same switch.
    const bool departments = rvfakt::departmentsInUse();
    plain(*run, "");
    plain(*run, "@WaBnd (BndNo,ValDt)");
    plain(*run, "");
    {
        static const LineLayout batch = quoted("WaBnd", {{"BndNo"}, {"ValDt"}});
        LineBuilder b(batch);
        b.text(0, number(EXCHANGE.JourNr)).text(1, date(EXCHANGE.BOKDATO));
        run->file.add(b);
    }
    plain(*run, "");
    plain(*run, departments ? "@WaVo (BndNo, VoNo, VoDt, VoTp, Txt, DbAcCl, DbAcNo, DbTxCd, CrAcCl, CrAcNo, CrTxCd, Cur, "
                              "ExRt, CurAm, Am, InvoNo, DueDt, R7)"
                            : "@WaVo (BndNo, VoNo, VoDt, VoTp, Txt, DbAcCl, DbAcNo, DbTxCd, CrAcCl, CrAcNo, CrTxCd, Cur, "
                              "ExRt, CurAm, Am, InvoNo, DueDt)");
    plain(*run, "");
    rvfakt::journalCustomerStep(vismaJournal());
}

void VISMA_HOVEDBOK() { rvfakt::journalLedgerStep(vismaJournal()); }

}  // namespace rvexchange
