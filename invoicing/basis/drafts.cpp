/*
 * Builds invoice drafts from picked transactions and writes them to the draft tables. The three
 * runs at the end read their picks and feed a DraftSet, which gathers transactions into lines and
 * lines into drafts in memory. writeDrafts() then replaces the stored drafts and empties the pick
 * list in one transaction, so a failure leaves both as they were. Most functions take their input
 * from the tables' global record buffers, so the customer, assignment, transaction and text line
 * must be read before the call that uses them. The runs and writeDrafts() return an empty string
 * for success and a message otherwise.
 */
#include "invoicing/basis/drafts.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "data/integrity/tableuse.h"
#include "invoicing/records/draft_rules.h"
#include "invoicing/start/values.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::storage::Table;

namespace {

// The one writer shared by all drafts, empty until setDraftWriter() gives one. As a static within
// the function it exists from the first call, whatever the order in which files are initialised.
std::function<int(Table&)>& writer() {
    static std::function<int(Table&)> write;
    return write;
}

int addRow(Table& t) { return writer() ? writer()(t) : t.add(); }

// Only the exact code "Ja" carries the percentage; a blank or another code gives 0.
Dec vatOf(const std::string& code, const Dec& percent) { return code == "Ja" ? percent : Dec(0); }

// What a failed empty of a table of the run tells: the settlement names a draft table as its stop
// messages do, with the file error after the code.
std::string emptyFailure(const RunChoice& choice, const Table& t, int rc) {
    // The table is recognised by its address. Tables without a label here, such as TRAUTJ or the
    // pick list, get the plain message also in a settlement.
    const char* label = !choice.settlement            ? nullptr
                        : &t == &LINJEKAR.table()     ? "LIN1"
                        : &t == &HODEKART.table()     ? "HOD1"
                        : &t == &KontLin.table()      ? "KONT1"
                        : &t == &TRAOPD.table()       ? "TRAOPD1"
                                                      : nullptr;
    if (!label) return "Errorkoden er : " + std::to_string(rc);
    return std::string("Errokoden er : ") + label + " " + std::to_string(rc) + " Filerror : " + rv::errorText();
}

}  // namespace

// Replaces the way rows are added in writeDrafts(). An empty function brings back the table's own
// add().
void setDraftWriter(std::function<int(Table&)> write) { writer() = std::move(write); }

// Copies from OPPDRAG's buffer, so the assignment must have been read.
void assignmentAddress(HODEKART_Fields& h) {
    h.ADRESSE1 = OPP.OPPFAKAD1.clip();
    h.ADRESSE2 = OPP.OPPFAKAD2.clip();
    h.POSTNR = OPP.OPPFAPONR.clip();
    h.POSTSTED = OPP.OPPFAKPSTED.clip();
}

void customerAddress(HODEKART_Fields& h, long fAdr) {
    switch (fAdr) {
        case 1:
            h.ADRESSE1 = KUN.KUNADR1.clip();
            h.ADRESSE2 = KUN.KUNADR3.clip();
            break;
        case 2: h.ADRESSE1 = KUN.KUNADR2.clip(); break;
        default:
            h.ADRESSE1 = KUN.KUNADR1.clip();
            h.ADRESSE2 = KUN.KUNADR2.clip();
    }
    h.POSTNR = KUN.KUNPOSTNR.clip();
    h.POSTSTED = KUN.KUNPOSSTED.clip();
}

// Copies the settings out of the global records, so that a run keeps the same ones even if the
// globals change while it works.
RunSettings programSettings() {
    RunSettings s;
    s.fee = FAKT.Gebyr;
    s.feeItem = FAKT.GebVare;
    s.feeAmount = FAKT.GebBelop;
    s.feePercent = FAKT.GebProsent;
    s.feeOnExpenses = FAKT.GebUtl == 1;
    s.vatPercent = GLOP.F.MVAPROSENT;
    s.refOnInvoice = GLOP.F.REF_PAA_FAKT.clip() == "1";
    s.autoDistribution = GLOP.F.BRUK_AUTFORD.clip() == "1";
    s.departments = !GLOP.F.BRUKAVD.clip().empty();
    return s;
}

// By customer the number comes from the transaction in the buffer, otherwise from the assignment,
// so that record must be read first.
void DraftSet::beginDraft() {
    beginDraft(choice_.byCustomer ? static_cast<long>(TRA.TRAKUNDE) : static_cast<long>(OPP.OPPDRKND));
}

// Starts a draft with its head filled from the customer's and the assignment's buffers. The
// customer given sets only the number; name, address and days to pay come from KUNKART's buffer,
// which must hold the same customer.
void DraftSet::beginDraft(long customer) {
    // The line being gathered belongs to the last draft in the list, so it must be closed before a
    // new one is added there.
    closeLine();
    // A first draft by customer thus gets number 2, and otherwise number 1.
    if (number_ == 0 && choice_.byCustomer) number_ = 1;
    ++number_;
    GatheredDraft d;
    HODEKART_Fields& h = d.head;
    h.ORDRE = number_;
    h.KUNDE = customer;
    h.DATO = choice_.invoiceDate;
    h.KUNDENVN = KUN.KUNDENAVN.clip();
    h.KUNDEKORTNVN = KUN.KUNDESORT.clip();
    // A due date given for the run wins. Otherwise the customer's days are added to the invoice
    // date: day 1000 and 14 days give day 1014.
    h.FORFALL = !choice_.dueDate.isZero() ? choice_.dueDate
                                           : choice_.invoiceDate + Dec(static_cast<long>(KUN.KUNFDAGER));
    const std::string mark = rv::firstCharacters(choice_.markText, 45);
    // The assignment's number and text, such as "1204 Revisjon", are used for the remark choice,
    // and in a settlement that has no marking text. In other cases the marking text is used, and
    // without one the field stays blank.
    if ((choice_.useRemark && !choice_.byCustomer) || (choice_.settlement && mark.empty()))
        h.MERKET = rv::firstCharacters(Dec(OPP.OPPDRAGNR).toString() + " " + OPP.OPPDRAGTXT.clip(), 45);
    else if (!mark.empty())
        h.MERKET = mark;
    if (choice_.byCustomer || choice_.settlement)
        ;  // no second marking line
    else if (settings_.refOnInvoice && !OPP.OPPEKS_REFNR.clip().empty())
        h.MERKET2 = "Ref.: " + OPP.OPPEKS_REFNR.clip();
    else if (choice_.useRemark)
        h.MERKET2 = OPP.TXT2.clip();
    h.STATUS = choice_.settlement ? "R" : " ";
    d.assignment = OPP.OPPDRAGNR;
    h.ATTN = choice_.byCustomer ? KUN.KUNREVISOR.clip() : OPP.OPPATTN.clip();
    // The postal code decides whether the assignment has an invoice address of its own; with the
    // code blank, its other address fields are ignored and the customer's address is used.
    if (!choice_.byCustomer && !OPP.OPPFAPONR.clip().empty()) assignmentAddress(h);
    else customerAddress(h, choice_.fAdr);
    h.KREFAKT = "Faktura";
    // Only noted here. writeDrafts() writes the opening line, with the same cut at 50 characters.
    d.opening = !rv::firstCharacters(choice_.firstLine, 50).empty();
    drafts_.push_back(std::move(d));
    open_ = true;
    gathering_ = false;
}

// Reads the text line whose number the caller has put in VAR.VARENR. When there is none the number
// is kept in the cleared record, so the draft line still carries it, with a blank name and VAT
// code.
void DraftSet::readTextLine() {
    const Dec item = VAR.VARENR;
    if (VAREKART.table().getKept(VAREKART_Fields::KEY_VARENR) != 0) {
        VAREKART.clearRecord();
        VAR.VARENR = item;
    }
}

// Adds a line that takes off what was invoiced on account earlier: 5000 becomes a line of -5000.
// The text line must be in VAREKART's buffer. The line has no transactions and no distribution
// behind it.
void DraftSet::deduct(const Dec& invoiced) {
    if (!open_) return;
    // Closed first, so the deduction comes after the last line of transactions.
    closeLine();
    if (invoiced.isZero()) return;
    GatheredDraft& d = drafts_.back();
    GatheredLine g;
    LINJEKAR_Fields& l = g.line;
    l.ORDRE = d.head.ORDRE;
    l.KUNDE = d.head.KUNDE;
    l.OPPDRAG = d.assignment;
    l.VARENR = VAR.VARENR;
    l.BESKRIVELSE = " - tidligere akontofakturert";
    l.BELOP = Dec(0) - invoiced;
    l.MVA = VAR.MVAKODE.clip();
    l.MVAPROS = vatOf(VAR.MVAKODE.clip(), settings_.vatPercent);
    l.LINTYPE = "V";
    d.lines.push_back(std::move(g));
}

// Takes over a finished draft and gives it the next number, on its lines as well as its head. No
// draft is open afterwards, so take() and deduct() do nothing until beginDraft() is called.
void DraftSet::add(GatheredDraft d) {
    closeLine();
    d.head.ORDRE = ++number_;
    for (GatheredLine& g : d.lines) g.line.ORDRE = number_;
    drafts_.push_back(std::move(d));
    open_ = false;
}

// Decides whether the transaction in TRAKART's buffer can go on a draft. It leaves the
// transaction's type in ARTKART's buffer, and importCustomers() picks the text line from there.
bool DraftSet::admits() const {
    if (TRA.TRAFANR != 0 || Dec(TRA.TRABELOP).isZero()) return false;
    // A zero date means no limit, and the last date itself is included.
    if (!choice_.lastDate.isZero() && Dec(static_cast<long>(TRA.TRADATO)) > choice_.lastDate) return false;
    ARTKART.clearRecord();
    ART.ARTSNR = static_cast<long>(TRA.TRAARBART);
    // A transaction whose type is not found is refused.
    if (ARTKART.table().getKept(ARTKART_Fields::ARTNR_KEY) != 0) return false;
    if (!rvtimelines::billable(ART.ARTSFAKTBAR.clip()) || ART.ARTVURD.clip() == "N") return false;
    const bool expense = rvtimelines::kindOfCategory(TRA.TRAKAT.clip()) == rvtimelines::Kind::Expense;
    // "U" takes expenses only and "T" everything but expenses; other values take both.
    if (choice_.kind == "U" && !expense) return false;
    if (choice_.kind == "T" && expense) return false;
    return true;
}

// Adds the transaction in the buffer to the open draft. The text line must be in VAREKART's buffer
// too, and without an open draft the call does nothing.
void DraftSet::take(long employee) {
    if (!open_) return;
    GatheredDraft& d = drafts_.back();
    const long item = static_cast<long>(Dec(VAR.VARENR).toInt());
    if (gathering_ && (item != currentItem_ || Dec(TRA.TRAOPPDRAG) != currentAssignment_)) closeLine();
    if (!gathering_) {
        current_ = {};
        gathering_ = true;
        currentItem_ = item;
        currentAssignment_ = TRA.TRAOPPDRAG;
    }
    const Dec amount = TRA.TRABELOP;
    // Links the line to the transaction. The ids of the link and of the line are not known until
    // writeDrafts() sets them.
    TRAOPD_Fields ref{};
    ref.TRANSNR = TRA.ID;
    ref.BELOP = amount;
    ref.ETEKST = rvtimelines::storedLongText(TRA.ID);
    current_.refs.push_back(ref);
    if (settings_.autoDistribution && VAR.OVERSTYR != 0) {
        // There is one distribution row per employee on a line, and later transactions of the same
        // employee add to its amount.
        auto row = std::find_if(current_.distribution.begin(), current_.distribution.end(),
                                [&](const KontLin_Fields& k) { return k.ANSATT == employee; });
        if (row == current_.distribution.end()) {
            KontLin_Fields k{};
            ANSKART.clearRecord();
            ANS.ANSATTNR = employee;
            // The employee's own account goes before the text line's; 0, or an employee not found,
            // means the text line's account.
            const long own = ANSKART.table().getKept(ANSKART_Fields::ANSATT_KEY) == 0 ? static_cast<long>(ANS.ANSKONTO) : 0;
            k.KONTO = own != 0 ? own : static_cast<long>(VAR.KTO);
            k.AVDELING = settings_.departments ? employee : 0;
            k.ANSATT = employee;
            current_.distribution.push_back(k);
            // Adding to the vector can move its rows, so the iterator is taken anew before it is
            // used below.
            row = current_.distribution.end() - 1;
        }
        row->BELOP = Dec(row->BELOP) + amount;
    }
    LINJEKAR_Fields& l = current_.line;
    l.ORDRE = d.head.ORDRE;
    // In a settlement the draft's customer can come from the on-account line and differ from the
    // transaction's, so the head's number is used.
    l.KUNDE = choice_.settlement ? static_cast<long>(d.head.KUNDE) : static_cast<long>(TRA.TRAKUNDE);
    l.OPPDRAG = TRA.TRAOPPDRAG;
    if (choice_.settlement) l.LINTYPE = "V";
    l.VARENR = VAR.VARENR;
    // The assignment's text needs OPPDRAG's buffer to hold this transaction's assignment;
    // importCustomers() reads it only when this choice is on.
    l.BESKRIVELSE = choice_.byCustomer && choice_.assignmentText ? OPP.OPPDRAGTXT.clip() : VAR.VARENAVN.clip();
    if (choice_.useUnit) {
        l.ANTALL = Dec(l.ANTALL) + rvtimelines::hoursToInvoice(TRA.TRATIMER, rvtimelines::storedAdjustment(TRA.ID));
        l.BENEVN = rv::firstCharacters(VAR.BENEVN.clip(), 5);
    }
    l.BELOP = Dec(l.BELOP) + amount;
    l.MVA = VAR.MVAKODE.clip();
    l.MVAPROS = vatOf(VAR.MVAKODE.clip(), settings_.vatPercent);
    // The percentage is rounded for each transaction, not on the sum: three amounts of 10.30 at 2
    // % give 3 x 0.21 = 0.63, while 30.90 at once would give 0.62. Category "K" counts only when
    // the fee applies to expenses.
    if (settings_.fee == 2 && (settings_.feeOnExpenses || TRA.TRAKAT.clip() != "K"))
        d.feeSum = d.feeSum + (amount * settings_.feePercent / Dec(100)).rounded(2);
}

// Moves the gathered line onto the last draft, and does nothing when none is being gathered.
// take() gathers only while a draft is open, so there is a last draft here.
void DraftSet::closeLine() {
    if (!gathering_) return;
    gathering_ = false;
    LINJEKAR_Fields& l = current_.line;
    if (Dec(l.BELOP).isZero()) return;  // no line, and its transactions stay uninvoiced
    // The rate is worked out from the sums, so 1000 over a quantity of 3 gives 333.33. A quantity
    // of zero gives a rate of zero instead of a division by zero.
    if (choice_.useUnit)
        l.SATS = Dec(l.ANTALL).isZero() ? Dec(0) : (Dec(l.BELOP) / Dec(l.ANTALL)).rounded(2);
    drafts_.back().lines.push_back(std::move(current_));
    current_ = {};
}

// Empties the draft tables and writes the set in their place, all in one transaction. The tables
// in alsoEmpty are emptied with them; those in also.tables only take part in the transaction, for
// also.write to change.
std::string writeDrafts(DraftSet& set, const RunSettings& settings, std::vector<Table*> alsoEmpty, const AlsoWrite& also) {
    set.finish();
    rvint::TableUse use{HODEKART, LINJEKAR, Linje, TRAOPD, KontLin, TRAUTJ};
    if (!use.ok()) return "Errorkoden er : " + std::to_string(rv::errorCode());
    // The changes that waited in the drafts go with them: the new drafts find the transactions as
    // they are stored.
    std::vector<Table*> tables{&HODEKART.table(), &LINJEKAR.table(), &TRAOPD.table(), &KontLin.table(), &TRAUTJ.table()};
    tables.insert(tables.end(), alsoEmpty.begin(), alsoEmpty.end());
    std::vector<Table*> inTransaction = tables;
    inTransaction.insert(inTransaction.end(), also.tables.begin(), also.tables.end());
    // Nothing has been changed yet, so a failure here needs no rollback.
    if (const int rc = rv::storage::beginTransaction(inTransaction); rc != 0)
        return "Errorkoden er : " + std::to_string(rc);
    std::string failed;
    // Returns false so that a failing step can keep its message and leave run() in one statement.
    auto fail = [&](std::string text, int rc) {
        failed = text + std::to_string(rc);
        return false;
    };
    const RunChoice& choice = set.choice();
    // The steps sit in one function so that each failure comes out at the same place below, where
    // the rollback is done.
    auto run = [&]() -> bool {
        for (Table* t : tables)
            if (const int rc = t->empty(); rc != 0) {
                failed = emptyFailure(choice, *t, rc);
                return false;
            }
        // The fee's text line, read once.
        std::string feeName, feeVat;
        // If the fee's text line is not found, the fee line is still written, with a blank name
        // and a VAT percentage of 0.
        if (settings.fee != 0) {
            VAREKART.clearRecord();
            VAR.VARENR = settings.feeItem;
            if (VAREKART.get(VAREKART_Fields::KEY_VARENR) == 0) {
                feeName = VAR.VARENAVN.clip();
                feeVat = VAR.MVAKODE.clip();
            }
        }
        // The ids count on from the highest of each table (0: emptied above), the drafts' one rule.
        long lineId = highestLineId();
        Dec refId = highestReferenceId(), distId = highestDistributionId();
        for (const GatheredDraft& d : set.drafts()) {
            if (d.lines.empty() && !choice.settlement) continue;  // no head, no opening line, no fee line
            // Fee 1 is a fixed amount per draft, and fee 2 the sum that take() built up.
            const Dec fee = settings.fee == 1 ? settings.feeAmount : settings.fee == 2 ? d.feeSum : Dec(0);
            HODEKART.clearRecord();
            HOD = d.head;
            if (choice.settlement) {
                // The fee counts in the total: transactions of 3000, a deduction of 5000 and a fee
                // of 50 give -1950 and a credit note. A total of exactly zero stays an invoice.
                Dec total = fee;
                for (const GatheredLine& g : d.lines) total = total + Dec(g.line.BELOP);
                if (total < Dec(0)) HOD.KREFAKT = "Kreditnota";
            }
            if (const int rc = addRow(HODEKART.table()); rc != 0) return fail("Feilkode på Hodekart: ", rc);
            // Written before the other lines, so it has the lowest line id of its draft.
            if (d.opening) {
                LINJEKAR.clearRecord();
                LIN.LIN_ID = ++lineId;
                LIN.ORDRE = d.head.ORDRE;
                if (choice.byCustomer || choice.onAccount || choice.settlement) LIN.KUNDE = d.head.KUNDE;
                if (choice.onAccount || choice.settlement) LIN.MVA = "Nei";
                if (choice.settlement) LIN.LINTYPE = "T";
                LIN.BESKRIVELSE = rv::firstCharacters(choice.firstLine, 50);
                if (const int rc = addRow(LINJEKAR.table()); rc != 0)
                    return fail("Feilkode på Linjekart ved skriv førstelinje: ", rc);
            }
            for (const GatheredLine& g : d.lines) {
                LINJEKAR.clearRecord();
                LIN = g.line;
                // The new id is also what ties the transactions and the distribution rows below to
                // this line, so it must not move on until they are written.
                LIN.LIN_ID = ++lineId;
                if (const int rc = addRow(LINJEKAR.table()); rc != 0) return fail("Feilkoden på Linjekart: ", rc);
                for (const TRAOPD_Fields& r : g.refs) {
                    TRAOPD.clearRecord();
                    TRD = r;
                    TRD.ID = refId += Dec(1);
                    TRD.REF = lineId;
                    if (const int rc = addRow(TRAOPD.table()); rc != 0) return fail("Feilkode på Traopd: ", rc);
                }
                for (const KontLin_Fields& k : g.distribution) {
                    KontLin.clearRecord();
                    KONT = k;
                    KONT.KONT_ID = distId += Dec(1);
                    KONT.LIN_ID = lineId;
                    if (const int rc = addRow(KontLin.table()); rc != 0) return fail("Feilkode på KontLin: ", rc);
                }
            }
            // The fee is the draft's last line. The order of the choices matters: settlement goes
            // first, and an on-account draft without an opening line falls through to the later
            // ones.
            if (settings.fee != 0) {
                LINJEKAR.clearRecord();
                LIN.LIN_ID = ++lineId;
                LIN.ORDRE = d.head.ORDRE;
                if (choice.settlement) {
                    LIN.KUNDE = d.head.KUNDE;  // the draft's customer and assignment, no unit
                    LIN.OPPDRAG = d.assignment;
                } else if (choice.onAccount && d.opening) {
                    LIN.KUNDE = d.head.KUNDE;  // the opening line's: no assignment, no unit
                } else if (choice.byCustomer) {
                    // The draft's customer, no assignment, the unit of its first line (the
                    // opening line's blank one when there is one).
                    LIN.KUNDE = d.head.KUNDE;
                    if (!d.opening) LIN.BENEVN = d.lines.front().line.BENEVN;
                } else {
                    // There is a first line to read here: drafts without lines were passed over
                    // above, except in a settlement, which has its own branch.
                    const LINJEKAR_Fields& first = d.lines.front().line;
                    LIN.KUNDE = first.KUNDE;
                    LIN.OPPDRAG = first.OPPDRAG;
                    LIN.BENEVN = first.BENEVN;
                }
                LIN.VARENR = settings.feeItem;
                LIN.BESKRIVELSE = feeName;
                LIN.BELOP = fee;
                LIN.MVA = feeVat;
                LIN.MVAPROS = vatOf(feeVat, settings.vatPercent);
                LIN.LINTYPE = "G";
                if (const int rc = addRow(LINJEKAR.table()); rc != 0)
                    return fail(std::string(choice.settlement ? "Feil ved skriv av fakt.gebyr for kladd nr "
                                                              : "Feil ved skriv av gebyr for kladd nr ") +
                                    std::to_string(static_cast<long>(d.head.ORDRE)) + "Id : " + std::to_string(lineId) +
                                    " Kode : ",
                                rc);
            }
        }
        // Runs after the drafts but within the transaction, so if it fails the drafts are undone
        // as well.
        if (also.write)
            if (const int rc = also.write(); rc != 0) return fail("Errorkoden er : ", rc);
        return true;
    };
    // The rollback also brings back the rows that were emptied at the start.
    if (!run()) {
        rv::storage::rollbackTransaction();
        return failed;
    }
    if (const int rc = rv::storage::commitTransaction(); rc != 0) {
        rv::storage::rollbackTransaction();
        return "Errorkoden er : " + std::to_string(rc);
    }
    return "";
}

// Puts the picked transactions of one assignment on the open draft, in the order of the pick
// table's key. beginDraft() must have been called, since take() ignores transactions without a
// draft.
void takeAssignment(DraftSet& set, long a) {
    // The pick table holds the assignment as text, so the number is turned into text both to
    // position and to see where its rows end.
    const std::string key = Dec(a).toString();
    HjpImpFa.clearRecord();
    HJP3.OPPDRAG = key;
    HjpImpFa.table().setFrom(HjpImpFa_Fields::Key_Rapp2);
    while (HjpImpFa.next() == 0 && HJP3.OPPDRAG.clip() == key) {
        const long employee = HJP3.ANSATT;
        const Dec item = HJP3.VARENR;
        TRAKART.clearRecord();
        TRA.ID = static_cast<long>(Dec(HJP3.TRAID).toInt());
        if (TRAKART.get(TRAKART_Fields::KEY_ID) != 0) continue;
        // A transaction that stands on another assignment ends the walk, while one that is not
        // found or not admitted is only skipped.
        if (Dec(TRA.TRAOPPDRAG) != Dec(a)) break;
        if (!set.admits()) continue;
        VAREKART.clearRecord();
        VAR.VARENR = item;
        set.readTextLine();
        set.take(employee);
    }
}

namespace {

// The assignment's first on-account line into AKONTO's buffer; false when it has none.
bool firstOnAccountLine(long a) {
    AKONTO.clearRecord();
    AKO.OPPDRAG = a;
    AKONTO.table().setFrom(AKONTO_Fields::OPPDRAG_KEY);
    return AKONTO.next() == 0 && Dec(AKO.OPPDRAG) == Dec(a);
}

// The assignment and the customer into their buffers (cleared when missing; the assignment keeps
// its number).
void readAssignment(long a) {
    OPPDRAG.clearRecord();
    OPP.OPPDRAGNR = a;
    if (OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) {
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = a;
    }
}
void readCustomer(long customer) {
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = customer;
    if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.clearRecord();
}

// The assignment's transactions of the pick table onto the drafts; false when it is left out for
// its on-account rows.
bool gatherAssignment(DraftSet& set, const RunChoice& choice, long a) {
    // Asked before beginDraft(), so an assignment left out uses no draft number and leaves no
    // empty draft.
    if (choice.skipOnAccount && firstOnAccountLine(a)) return false;
    readAssignment(a);
    readCustomer(OPP.OPPDRKND);
    set.beginDraft();
    takeAssignment(set, a);
    return true;
}

// The settlement of one picked assignment. Its own first on-account line gives the draft its
// customer and the type whose text line takes the deduction of the assignment's history of type
// "A" (posted on-account lines); without one the draft takes the assignment's customer and gets no
// deduction. "" or what failed.
std::string settleAssignment(DraftSet& set, long a) {
    const bool onAccount = firstOnAccountLine(a);
    // Copied while AKONTO's buffer holds the line found; both are used only when there was one.
    const long type = AKO.TYPE, lineCustomer = AKO.KUNDE;
    readAssignment(a);
    const long customer = onAccount ? lineCustomer : static_cast<long>(OPP.OPPDRKND);
    readCustomer(customer);
    set.beginDraft(customer);
    takeAssignment(set, a);
    if (!onAccount) return "";
    // The assignment's history in its key's order (a condition on the column would read all of it).
    Dec invoiced;
    Table& his = HistFakt.table();
    HistFakt.clearRecord();
    HIS.OPPDRAG = a;
    his.setFrom(HistFakt_Fields::Key_Oppdrag);
    his.readAhead(20);
    int rc;
    // Sums only the rows of type "A": 3000 of "A", 800 of another type and 2000 of "A" give 5000
    // to deduct.
    while ((rc = his.next()) == 0 && Dec(HIS.OPPDRAG) == Dec(a))
        if (HIS.TYPE.clip() == "A") invoiced = invoiced + Dec(HIS.BELOP);
    // A read that fails midway would leave the sum too low and the deduction too small, so the run
    // stops.
    if (rc != 0 && rc != rv::err::RecordNotAvailable) return "Errorkoden er : HistFakt " + std::to_string(rc);
    AkntoTyp.clearRecord();
    AKN.TYPENR = type;
    if (AkntoTyp.get(AkntoTyp_Fields::Key_TypeNr) != 0) AkntoTyp.clearRecord();
    VAREKART.clearRecord();
    // The type leads to the text line, and deduct() takes the line's number and VAT code from the
    // buffer that readTextLine() fills.
    VAR.VARENR = AKN.VARENR;
    set.readTextLine();
    set.deduct(invoiced);
    return "";
}

}  // namespace

// The driver used when a run is given none: calls one() for 0 up to count - 1 in order. The runs
// depend on that order, as lines and drafts are built from transactions that follow each other.
void everyItem(long count, const std::function<void(long)>& one) {
    for (long i = 0; i < count; ++i) one(i);
}

// Makes one draft for each assignment on the pick list, except those left out for their on-account
// rows, which are counted in leftOut.
std::string importAssignments(const RunChoice& choice, const RunSettings& settings, const Driver& drive, LeftOut* leftOut) {
    GuardCount busy(workFilesInUse);
    rvint::TableUse use{Imphjp, HjpImpFa, AKONTO, ANSKART, ARTKART, KUNKART, OPPDRAG, TRAKART, TRANTEXT, Utjevn, VAREKART};
    if (!use.ok()) return "Errorkoden er : " + std::to_string(rv::errorCode());
    DraftSet set(choice, settings);
    Table& imp = Imphjp.table();
    imp.set(Imphjp_Fields::Oppdrag_Key);
    // All the numbers are read before the work starts, because the driver needs to know how many
    // there are.
    std::vector<long> assignments;
    while (imp.next() == 0) assignments.push_back(static_cast<long>(Dec(IMP.OPPDRAGNR).toInt()));
    LeftOut left;
    (drive ? drive : Driver(everyItem))(static_cast<long>(assignments.size()), [&](long i) {
        if (!gatherAssignment(set, choice, assignments[i])) ++left.onAccount;
    });
    if (leftOut) *leftOut = left;
    // The pick list is emptied together with the writing of the drafts, so the picks are still
    // there if the writing fails.
    return writeDrafts(set, settings, {&Imphjp.table()});
}

std::string settleOnAccount(const RunChoice& given, const RunSettings& settings, const Driver& drive) {
    GuardCount busy(workFilesInUse);
    RunChoice choice = given;
    choice.settlement = true;
    // Choices of the other runs are switched off, since DraftSet and writeDrafts() test them too
    // and would otherwise mix their rules into the settlement.
    choice.byCustomer = choice.onAccount = choice.skipOnAccount = choice.useRemark = false;
    rvint::TableUse use{Imphjp, HjpImpFa, AKONTO, AkntoTyp, ANSKART, ARTKART, HistFakt, KUNKART, OPPDRAG, TRAKART, TRANTEXT, Utjevn,
                        VAREKART};
    if (!use.ok()) return "Errorkoden er : " + std::to_string(rv::errorCode());
    std::vector<long> picks;
    Table& imp = Imphjp.table();
    imp.set(Imphjp_Fields::Oppdrag_Key);
    int rc;
    while ((rc = imp.next()) == 0) picks.push_back(static_cast<long>(Dec(IMP.OPPDRAGNR).toInt()));
    if (rc != rv::err::RecordNotAvailable) return "Errorkoden er : Imphjp " + std::to_string(rc);
    DraftSet set(choice, settings);
    std::string failed;
    (drive ? drive : Driver(everyItem))(static_cast<long>(picks.size()), [&](long i) {
        // The driver still calls for the remaining picks after a failure, so they are passed over
        // here and the first message is kept.
        if (failed.empty()) failed = settleAssignment(set, picks[i]);
    });
    // Returned before anything is written, so the stored drafts and the pick list are untouched.
    if (!failed.empty()) return failed;
    return writeDrafts(set, settings, {&Imphjp.table()});
}

// Makes one draft for each run of transactions with the same customer. The rows must therefore
// come with each customer's transactions together; a customer who turned up again later would get
// a second draft.
std::string importCustomers(const RunChoice& given, const RunSettings& settings, const Driver& drive, LeftOut* leftOut) {
    GuardCount busy(workFilesInUse);
    RunChoice choice = given;
    choice.byCustomer = true;
    choice.lastDate = 0;  // the fill kept the range of periods
    rvint::TableUse use{Hjpimpkun, HjpImpFa, AKONTO, ANSKART, ARTKART, KUNKART, OPPDRAG, TRAKART, TRANTEXT, Utjevn, VAREKART};
    if (!use.ok()) return "Errorkoden er : " + std::to_string(rv::errorCode());
    struct Row {
        long tra, employee;
    };
    std::vector<Row> rows;
    Table& pick = HjpImpFa.table();
    pick.set(HjpImpFa_Fields::Key_Rapp3);
    pick.readAhead(500);
    int rc;
    while ((rc = pick.next()) == 0) rows.push_back({static_cast<long>(Dec(HJP3.TRAID).toInt()), static_cast<long>(HJP3.ANSATT)});
    if (rc != rv::err::RecordNotAvailable) return "Errorkoden er : HjpImpFa " + std::to_string(rc);
    DraftSet set(choice, settings);
    std::unordered_map<long, bool> onAccount;  // assignment: has on-account rows
    long customer = 0;
    bool started = false;
    std::string failed;
    (drive ? drive : Driver(everyItem))(static_cast<long>(rows.size()), [&](long i) {
        if (!failed.empty()) return;
        TRAKART.clearRecord();
        TRA.ID = rows[i].tra;
        // A picked transaction that cannot be read stops the whole run here, whereas
        // takeAssignment() skips it.
        if (const int code = TRAKART.get(TRAKART_Fields::KEY_ID); code != 0) {
            failed = "Stopp i les fra hjp.fil mot transkart: feil : " + std::to_string(code);
            return;
        }
        // Each assignment is looked up once and the answer kept, and the same answers give the
        // count for leftOut at the end.
        if (choice.skipOnAccount) {
            const long a = static_cast<long>(Dec(TRA.TRAOPPDRAG).toInt());
            auto known = onAccount.find(a);
            if (known == onAccount.end()) {
                AKONTO.clearRecord();
                AKO.OPPDRAG = a;
                AKONTO.table().setFrom(AKONTO_Fields::OPPDRAG_KEY);
                known = onAccount.emplace(a, AKONTO.next() == 0 && Dec(AKO.OPPDRAG) == Dec(a)).first;
            }
            if (known->second) return;
        }
        if (!set.admits()) return;
        // The text line's number comes from the type that admits() has just read, so the two
        // cannot change places.
        const long item = ART.ARTHBKTO;
        // customer starts at 0, so started is needed for a first transaction whose customer is 0
        // to get a draft. Coming after admits(), this gives no draft to a customer with nothing to
        // invoice.
        if (!started || static_cast<long>(TRA.TRAKUNDE) != customer) {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = TRA.TRAKUNDE;
            if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.clearRecord();
            customer = TRA.TRAKUNDE;
            started = true;
            set.beginDraft();
        }
        if (choice.assignmentText) {
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = TRA.TRAOPPDRAG;
            if (OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) OPPDRAG.clearRecord();
        }
        VAREKART.clearRecord();
        VAR.VARENR = item;
        set.readTextLine();
        set.take(rows[i].employee);
    });
    if (!failed.empty()) return failed;
    // Counts assignments, not transactions: five transactions on one assignment with on-account
    // rows count as 1. The map is filled only when such assignments are to be skipped, so
    // otherwise the count is 0.
    if (leftOut)
        leftOut->onAccount = static_cast<long>(std::count_if(onAccount.begin(), onAccount.end(), [](const auto& a) { return a.second; }));
    return writeDrafts(set, settings, {&Hjpimpkun.table()});
}

}  // namespace rvfakt
