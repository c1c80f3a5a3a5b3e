/*
 * Carries out the draft form's line deletion, split and credit note as whole transactions, and
 * reads a few totals beside them. The first three open their tables, read what they can beforehand
 * and pass a body to inTransaction, which commits on an empty answer and rolls back on any text;
 * rescaleLineRows instead joins a transaction its caller already holds. Rows pass through shared
 * record buffers such as LIN, KONT and TRD, so ids are collected first and each row is read again
 * by key before it is changed. The totals use a private table and buffer, which leaves those
 * shared ones alone.
 */
#include "invoicing/drafts/draft_writes.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "data/integrity/helpers.h"
#include "invoicing/records/draft_rules.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::storage::Table;

namespace {

using i128 = __int128;

// Narrows to the 32-bit record fields without a range check, so the number passed in must fit.
int32_t i32(long v) { return static_cast<int32_t>(v); }
std::string code(int rc) { return std::to_string(rc); }

// ---- the write fault of the tests ---------------------------------------------------------------

std::mutex hookMutex;
// Shared by all threads and guarded by hookMutex.
std::function<int(int)> writeHook;
// Counted per thread, because windows on threads of their own may write at the same time and each
// needs its own numbering from 1.
thread_local int writeNo = 0;

// Counts the write even when no hook is set. The hook is copied under the lock and called after it
// is released, so a slow hook, or one that calls setDraftWriteFault itself, does not block on
// hookMutex.
int injected() {
    ++writeNo;
    std::function<int(int)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = writeHook;
    }
    return hook ? hook(writeNo) : 0;
}

// A code from the hook returns before the table is touched, so the caller sees a failed write and
// the record stays unwritten. put and erase work the same way.
int add(const rv::storage::TableRef& t) {
    if (const int rc = injected()) return rc;
    return t.add();
}
int put(const rv::storage::TableRef& t) {
    if (const int rc = injected()) return rc;
    return t.put();
}
int erase(const rv::storage::TableRef& t) {
    if (const int rc = injected()) return rc;
    return t.erase();
}

// A KontLin row with a SET_GUID id, drawn again while another row holds it.
int addDistribution() {
    // Asked once per row, before any id is drawn, so a row counts as one write however many ids it
    // takes.
    if (const int rc = injected()) return rc;
    return addDistributionRow();
}

// One transaction over `tables` around `body`, whose text ("" when it wrote all) is the answer;
// anything but "" rolls it all back.
template <class Body>
std::string inTransaction(std::vector<Table*> tables, Body body) {
    // Restarts the numbering, so the hook's write 1 is the first write of this body.
    writeNo = 0;
    // When the transaction cannot begin, the body is not run and there is nothing to roll back.
    if (const int rc = rv::storage::beginTransaction(tables); rc != 0)
        return "Kladdene kan ikke skrives nå (en annen skriver), feilkoden er : " + code(rc);
    std::string failed = body();
    if (!failed.empty()) {
        rv::storage::rollbackTransaction();
        return failed;
    }
    // A failed commit is rolled back too, and its text tells the caller that none of the body's
    // writes stand.
    if (const int rc = rv::storage::commitTransaction(); rc != 0) {
        rv::storage::rollbackTransaction();
        return "Kladdene ble ikke skrevet, feilkoden er : " + code(rc);
    }
    return "";
}

// The ids and amounts of a line's rows in their key order.
struct Row {
    Dec id, amount;
};
// Returns a snapshot, so the caller is free to move KontLin and overwrite KONT while it works
// through the rows. The walk leaves KONT on whatever row it stopped at; nothing may rely on that
// buffer afterwards.
std::vector<Row> distributionRows(long lineId) {
    std::vector<Row> rows;
    KontLin.clearRecord();
    KONT.LIN_ID = Dec(lineId);
    KontLin.setFrom(KontLin_Fields::LIN_IDKey);
    while (KontLin.next() == 0 && Dec(KONT.LIN_ID).toInt() == lineId) rows.push_back({KONT.KONT_ID, KONT.BELOP});
    return rows;
}
// The same snapshot for references, found by TRD.REF. Callers change or erase these rows, which
// would disturb a walk still running over the same key.
std::vector<Row> referenceRows(long lineId) {
    std::vector<Row> rows;
    TRAOPD.clearRecord();
    TRD.REF = i32(lineId);
    TRAOPD.setFrom(TRAOPD_Fields::Ref_key);
    while (TRAOPD.next() == 0 && TRD.REF == lineId) rows.push_back({TRD.ID, TRD.BELOP});
    return rows;
}

// Whole cents, so 12.34 becomes 1234 and the scaling can be done in exact integers.
int64_t cents(const Dec& d) { return d.withScale(2).units(); }

// a / b rounded half away from zero (b not 0).
int64_t roundedQuotient(i128 a, i128 b) {
    // With b made positive, the remainder's sign follows a alone and the rounding test can compare
    // its size directly with b.
    if (b < 0) {
        a = -a;
        b = -b;
    }
    // Integer division cuts toward zero and the remainder takes the sign of a. For -7 / 2 that
    // gives q = -3 and r = -1; twice 1 reaches 2, so q moves away from zero to -4. For 7 / 3, r =
    // 1 and 2 is below 3, so q stays 2.
    i128 q = a / b, r = a % b;
    if (2 * (r < 0 ? -r : r) >= b) q += a < 0 ? -1 : 1;
    return static_cast<int64_t>(q);
}

// Writes the rows of one table with their scaled amounts: 0 or the failed write's code.
int writeScaled(const rv::storage::TableRef& table, int key, const std::vector<Row>& rows, const std::vector<Dec>& amounts,
                bool distribution) {
    // rows and amounts run in parallel and must have the same length. The first failure stops the
    // loop with earlier rows already written, so the caller's transaction has to be rolled back.
    for (size_t i = 0; i < rows.size(); ++i) {
        table.clearRecord();
        if (distribution) KONT.KONT_ID = rows[i].id;
        else TRD.ID = rows[i].id;
        // Loads the whole record by its id, so that the put below changes the amount and keeps the
        // other fields.
        if (const int rc = table.get(key); rc != 0) return rc;
        if (distribution) KONT.BELOP = amounts[i];
        else TRD.BELOP = amounts[i];
        if (const int rc = put(table); rc != 0) return rc;
    }
    return 0;
}

}  // namespace

namespace {

// Walks the rows of `def` whose key `key` starts with `value` (set by `prime` into the private
// buffer), handing each to `each` while `same` says it is still one of them.
template <class Rec, class Prime, class Same, class Each>
int walkOwn(const rv::storage::TableDef& def, int key, Prime prime, Same same, Each each) {
    // A table object of its own has its own position and record buffer.
    Table t(def);
    if (const int rc = t.open(); rc != 0) return rc;
    // The raw record is viewed as Rec, so `def` must describe the table whose layout Rec is.
    Rec& row = *reinterpret_cast<Rec*>(t.record());
    t.clearRecord();
    prime(row);
    int rc = t.setFrom(key);
    while (rc == 0 && (rc = t.next()) == 0 && same(row)) each(row);
    t.close();
    // Running off the end of the table is a normal finish, as is meeting a row of another value,
    // which leaves rc at 0. Any other code is a read error and goes to the caller.
    return rc == rv::err::RecordNotAvailable || rc == 0 ? 0 : rc;
}

}  // namespace

// A draft without lines gives 0 and `any` false, while lines of 100 and -100 give 0 and `any`
// true. After a nonzero answer the sum may be partial and must not be used.
int draftTotal(long draft, Dec& sum, bool* any) {
    sum = Dec(0);
    if (any) *any = false;
    return walkOwn<LINJEKAR_Fields>(
        LINJEKAR.def(), LINJEKAR_Fields::KEY_ORDRE, [&](LINJEKAR_Fields& r) { r.ORDRE = i32(draft); },
        [&](LINJEKAR_Fields& r) { return r.ORDRE == draft; },
        [&](LINJEKAR_Fields& r) {
            sum += Dec(r.BELOP);
            if (any) *any = true;
        });
}

// Works like draftTotal, over the distribution rows of one line. LIN_ID is a decimal in this
// table, hence the conversion before the comparison.
int distributionTotal(long lineId, Dec& sum, bool* any) {
    sum = Dec(0);
    if (any) *any = false;
    return walkOwn<KontLin_Fields>(
        KontLin.def(), KontLin_Fields::LIN_IDKey, [&](KontLin_Fields& r) { r.LIN_ID = Dec(lineId); },
        [&](KontLin_Fields& r) { return Dec(r.LIN_ID).toInt() == lineId; },
        [&](KontLin_Fields& r) {
            sum += Dec(r.BELOP);
            if (any) *any = true;
        });
}

// The count is reset first, and after a read error it covers just the rows reached.
int referenceCount(long lineId, int& count) {
    count = 0;
    return walkOwn<TRAOPD_Fields>(
        TRAOPD.def(), TRAOPD_Fields::Ref_key, [&](TRAOPD_Fields& r) { r.REF = i32(lineId); },
        [&](TRAOPD_Fields& r) { return r.REF == lineId; }, [&](TRAOPD_Fields&) { ++count; });
}

// An empty function turns the faults off, since injected then answers 0.
void setDraftWriteFault(std::function<int(int nth)> hook) {
    std::lock_guard lock(hookMutex);
    writeHook = std::move(hook);
}

// Example: 100.00 to 50.00 over rows 33.33, 33.33 and 33.34. The quotients are 1666.5, 1666.5 and
// 1667 cents, rounded to 16.67 each and summing to 50.01; the first row takes the -0.01 and ends
// at 16.66.
std::vector<Dec> scaledAmounts(const Dec& oldAmount, const Dec& newAmount, const std::vector<Dec>& rows) {
    std::vector<Dec> out(rows.size());
    if (rows.empty()) return out;
    const int64_t o = cents(oldAmount), n = cents(newAmount);
    Dec sum;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The product of two 64-bit cent amounts can exceed 64 bits, so it is formed in 128 bits
        // before the division. An old amount of 0 skips the division and leaves each row at 0 for
        // now.
        out[i] = o == 0 ? Dec::fromUnits(0, 2) : Dec::fromUnits(roundedQuotient(static_cast<i128>(n) * cents(rows[i]), o), 2);
        sum += out[i];
    }
    // This also closes a gap between the rows and the old amount. With old 100, new 200 and rows
    // 60 and 30, scaling gives 120 and 60, and the first row rises by 20 to 140.
    out[0] += newAmount.withScale(2) - sum;
    return out;
}

std::string rescaleLineRows(const LineRescale& r) {
    writeNo = 0;
    // This routine has no rollback of its own: a failure halfway leaves scaled rows behind, which
    // only the caller's transaction can undo.
    if (!rv::storage::inTransaction()) return "Linjens fordeling og transaksjoner kan bare skrives med linjen.";
    rvint::TableUse use{KontLin, TRAOPD};
    if (!use.ok()) return "Kladdene kan ikke åpnes, feilkoden er : " + code(rv::errorCode());
    auto scale = [&](const rv::storage::TableRef& table, int key, const std::vector<Row>& rows, const Dec& old, bool distribution) {
        std::vector<Dec> amounts;
        for (const Row& row : rows) amounts.push_back(row.amount);
        return writeScaled(table, key, rows, scaledAmounts(old, r.newAmount, amounts), distribution);
    };
    // Distribution and references are tested and scaled apart because their old totals may differ:
    // 100 and 80 going to 120 need factors 1.2 and 1.5. A total already equal to the new amount
    // skips both reading and writing its rows.
    if (r.oldDistribution != r.newAmount)
        if (const int rc = scale(KontLin, KontLin_Fields::KONT_IDKey, distributionRows(r.lineId), r.oldDistribution, true))
            return "Feil ved aut. endring av fordeling, feilkoden er : " + code(rc);
    if (r.oldReferences != r.newAmount)
        if (const int rc = scale(TRAOPD, TRAOPD_Fields::TRD_IDKey, referenceRows(r.lineId), r.oldReferences, false))
            return "Feil ved aut. endring av transaksjoner, feilkoden er : " + code(rc);
    return "";
}

std::string deleteDraftLine(long lineId, LineReferences refs) {
    rvint::TableUse use{LINJEKAR, KontLin, TRAOPD};
    if (!use.ok()) return "Kladdene kan ikke åpnes, feilkoden er : " + code(rv::errorCode());
    return inTransaction({&LINJEKAR.table(), &KontLin.table(), &TRAOPD.table()}, [&]() -> std::string {
        LINJEKAR.clearRecord();
        LIN.LIN_ID = i32(lineId);
        if (const int rc = LINJEKAR.get(LINJEKAR_Fields::KEY_ID); rc != 0)
            return "Linjen finnes ikke lenger, feilkoden er : " + code(rc);
        // Taken from the buffer while it still holds the line just read; the write-off below needs
        // the draft number after the line is gone.
        const long draft = LIN.ORDRE;
        if (const int rc = erase(LINJEKAR); rc != 0) return "Linjen ble ikke slettet, feilkoden er : " + code(rc);
        // The list is complete before the first change. Setting TRD.REF alters the very key
        // referenceRows walks by.
        for (const Row& row : referenceRows(lineId)) {
            TRAOPD.clearRecord();
            TRD.ID = row.id;
            int rc = TRAOPD.get(TRAOPD_Fields::TRD_IDKey);
            // A failed get skips both branches and reaches the common check below with its code.
            if (rc == 0 && refs == LineReferences::Drop) rc = erase(TRAOPD);
            else if (rc == 0) {
                // For draft 512 the row ends with amount 0 and REF -512, and so no longer points
                // to the deleted line.
                TRD.BELOP = Dec(0);
                TRD.REF = i32(writeOffRef(draft));
                rc = put(TRAOPD);
            }
            if (rc != 0) return "Feil ved oppdatering av transaksjonsreferanser, feilkoden er : " + code(rc);
        }
        // Distribution rows are erased whatever `refs` says; the choice concerns references alone.
        for (const Row& row : distributionRows(lineId)) {
            KontLin.clearRecord();
            KONT.KONT_ID = row.id;
            int rc = KontLin.get(KontLin_Fields::KONT_IDKey);
            if (rc == 0) rc = erase(KontLin);
            if (rc != 0) return "Feil ved sletting av fordeling, feilkoden er : " + code(rc);
        }
        return "";
    });
}

std::string splitDraft(const SplitRequest& s, long* newDraft) {
    rvint::TableUse use{HODEKART, LINJEKAR, Hode, Linje, KUNKART, VAREKART};
    if (!use.ok()) return "Kladdene kan ikke åpnes, feilkoden er : " + code(rv::errorCode());
    // Read first, outside the transaction: the old draft (it may be gone), both customers, the items.
    Hode.clearRecord();
    HOD1.ORDRE = i32(s.oldDraft);
    if (Hode.get(Hode_Record::KEY_ORDRE) != 0)
        return "Kladd nr " + std::to_string(s.oldDraft) + " finnes ikke lenger, splitt av faktura utføres ikke !";
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = i32(s.oldCustomer);
    // A missing old customer does not stop the split; the name is simply left empty in the texts
    // below.
    const std::string oldName = KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0 ? KUN.KUNDENAVN.clip() : std::string();
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = i32(s.newCustomer);
    // After a failed read the buffer is cleared, so the new head gets blank customer fields and
    // not those of an earlier record.
    if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.clearRecord();
    const KUNKART_Fields customer = KUN;
    struct Item {
        std::string name, vat;
    };
    // A missing item answers empty texts. Its line is still written, with a blank VAT code and
    // therefore 0 percent.
    auto item = [](long number) {
        VAREKART.clearRecord();
        VAR.VARENR = Dec(number);
        if (VAREKART.get(VAREKART_Fields::KEY_VARENR) != 0) return Item{};
        return Item{VAR.VARENAVN.clip(), VAR.MVAKODE.clip()};
    };
    const Item free = item(s.freeItem), liable = item(s.liableItem);
    auto cut = [](std::string t, size_t n) { return t.size() > n ? t.substr(0, n) : t; };

    long number = 0;
    std::string answer = inTransaction({&HODEKART.table(), &LINJEKAR.table()}, [&]() -> std::string {
        // Adds one line to either draft. `otherName` is the customer on the opposite side: the old
        // draft's lines name the new customer, and the new draft's lines name the old one.
        auto line = [&](long draft, long cust, long itemNo, const Item& it, const std::string& otherName, const Dec& amount,
                        const char* failure) -> std::string {
            LINJEKAR.clearRecord();
            LIN.LIN_ID = i32(nextLineId());
            LIN.ORDRE = i32(draft);
            LIN.KUNDE = i32(cust);
            LIN.VARENR = Dec(itemNo);
            LIN.BESKRIVELSE = cut(it.name + " " + otherName, 50);
            LIN.BELOP = amount;
            LIN.MVA = it.vat;
            // Only the exact code "Ja" carries the VAT percent; any other text, blank included,
            // gives 0.
            LIN.MVAPROS = it.vat == "Ja" ? s.vatPercent : Dec(0);
            if (const int rc = add(LINJEKAR); rc != 0) return failure + code(rc);
            return "";
        };
        std::string e;
        // Each nonzero amount is written twice, negative on the old draft and positive on the new,
        // so the two drafts together keep their total. With 300 free and 0 liable, the old draft
        // gets one line of -300, the new one a line of 300, and no liable line is written.
        if (!s.freeAmount.isZero() &&
            !(e = line(s.oldDraft, s.oldCustomer, s.freeItem, free, customer.KUNDENAVN.clip(), -s.freeAmount,
                       " Feil ved skriv av gmlordreFritt kode : "))
                 .empty())
            return e;
        if (!s.liableAmount.isZero() &&
            !(e = line(s.oldDraft, s.oldCustomer, s.liableItem, liable, customer.KUNDENAVN.clip(), -s.liableAmount,
                       " Feil ved skriv av gmlordrePl kode : "))
                 .empty())
            return e;
        number = nextDraftNumber();
        HODEKART.clearRecord();
        HOD.ORDRE = i32(number);
        HOD.KUNDE = i32(s.newCustomer);
        HOD.KUNDENVN = customer.KUNDENAVN.clip();
        HOD.KUNDEKORTNVN = customer.KUNDESORT.clip();
        HOD.ADRESSE1 = customer.KUNADR1.clip();
        HOD.ADRESSE2 = customer.KUNADR2.clip();
        HOD.POSTNR = customer.KUNPOSTNR.clip();
        HOD.POSTSTED = customer.KUNPOSSTED.clip();
        HOD.DATO = s.oldDate;
        HOD.FORFALL = s.oldDue;
        HOD.MERKET = cut("Splittfaktura " + s.customerWord + " : " + oldName, 45);
        HOD.STATUS = "V";
        // The sign of the sum decides: 300 and -100 make a "Faktura", 300 and -500 a "Kreditnota".
        // A sum of exactly 0 also becomes a "Kreditnota".
        HOD.KREFAKT = s.freeAmount + s.liableAmount > Dec(0) ? "Faktura" : "Kreditnota";
        if (const int rc = add(HODEKART); rc != 0)
            return "Feil ved skriv av ny splittfaktura (Hode) kode : " + code(rc) + "K" + std::to_string(s.newCustomer) + "O" +
                   std::to_string(number);
        if (!s.freeAmount.isZero() &&
            !(e = line(number, s.newCustomer, s.freeItem, free, oldName, s.freeAmount, " Feil ved skriv av NyordreFritt kode : "))
                 .empty())
            return e;
        if (!s.liableAmount.isZero() &&
            !(e = line(number, s.newCustomer, s.liableItem, liable, oldName, s.liableAmount, " Feil ved skriv av NyordrePl kode : "))
                 .empty())
            return e;
        return "";
    });
    // The number is handed out only after the commit, so on failure the caller's variable keeps
    // its value.
    if (answer.empty() && newDraft) *newDraft = number;
    return answer;
}

std::string creditNoteRefusal(const std::string& customerWord) {
    rvint::TableUse use{TRAKART, Hode};
    if (!use.ok()) return "Transaksjonene kan ikke leses, feilkoden er : " + code(rv::errorCode());
    const long invoice = HOD.AVREGNPOSTNR;
    const long customer = HOD.KUNDE;
    const long draft = HOD.ORDRE;
    TRAKART.clearRecord();
    TRA.TRAFANR = i32(invoice);
    TRAKART.setFrom(TRAKART_Fields::Key_FaNr);
    int found = 0;
    // Stays true only while each transaction seen has amount 0; a single nonzero amount means
    // there is still something to credit.
    bool credited = true;
    while (TRAKART.next() == 0 && TRA.TRAFANR == invoice) {
        ++found;
        // Every transaction of the invoice belongs to the draft's customer: the employee's, the
        // company's and the firm's series may give one number to invoices of two customers.
        if (TRA.TRAKUNDE != customer) return "Denne faktura tilhører en annen " + customerWord;
        if (!Dec(TRA.TRABELOP).isZero()) credited = false;
    }
    // Must come before `credited` is used, because with no transactions that flag is still true
    // from its start value.
    if (found == 0) return "Det finnes ikke time/utleggstransaksjoner for angitt fakturanr";
    // Goes through the heads from the start of the key for another credit note on the same
    // invoice. The draft's own number is skipped, so that it cannot refuse itself.
    Hode.set(Hode_Record::KEY_ORDRE);
    while (Hode.next() == 0)
        if (HOD1.ORDRE != draft && HOD1.AVREGNPOSTNR == invoice && HOD1.KREFAKT.clip() == "Kreditnota")
            return "Faktura nr " + std::to_string(invoice) + " krediteres allerede av kladd nr " +
                   std::to_string(static_cast<long>(HOD1.ORDRE));
    // Tested last, so a draft already crediting the invoice is named in preference to this
    // message.
    if (credited) return "Faktura nr " + std::to_string(invoice) + " er allerede kreditert";
    return "";
}

// Reads the transactions and what belongs to them, then in one transaction writes head,
// references, and lines with their distribution. The HODEKART buffer must hold the head on entry
// and holds it again after the writing, whether that succeeded or not.
CreditNoteResult fetchCreditNote(bool departments, const Dec& vatPercent) {
    CreditNoteResult out;
    rvint::TableUse use{HODEKART, LINJEKAR, KontLin, TRAOPD, HjpKrnota, Linje, TRAKART, ARTKART, VAREKART, ANSKART, TRANTEXT};
    if (!use.ok()) {
        out.failure = "Kladdene kan ikke åpnes, feilkoden er : " + code(rv::errorCode());
        return out;
    }
    // Copied because the buffer is cleared before the add and again at the end.
    const HODEKART_Fields head = HOD;
    const long invoice = head.AVREGNPOSTNR;

    // The transactions with what the fetch needs of each, read before anything is written.
    struct Tx {
        long id, assignment, employee;
        Dec amount;
        long activity, item;
        std::string text;
    };
    struct ItemInfo {
        std::string name, vat;
        long account = 0;
    };
    std::vector<Tx> txs;
    std::map<long, ItemInfo> items;
    std::map<long, long> employeeAccounts;
    TRAKART.clearRecord();
    TRA.TRAFANR = i32(invoice);
    TRAKART.setFrom(TRAKART_Fields::Key_FaNr);
    while (TRAKART.next() == 0 && TRA.TRAFANR == invoice)
        txs.push_back({TRA.ID, static_cast<long>(Dec(TRA.TRAOPPDRAG).toInt()), TRA.TRAANSATTNR, TRA.TRABELOP,
                       static_cast<long>(TRA.TRAARBART), 0, {}});
    // Each transaction's activity from the walk, each activity read once.
    for (Tx& t : txs) {
        ARTKART.clearRecord();
        ART.ARTSNR = static_cast<int32_t>(t.activity);
        long item = ARTKART.table().getKept(ARTKART_Fields::ARTNR_KEY) == 0 ? static_cast<long>(ART.ARTHBKTO) : 0;
        // Items found are kept by number, so later transactions with the same item reuse the
        // entry. An item that cannot be read is set to 0 and gets no entry.
        if (item != 0 && !items.count(item)) {
            VAREKART.clearRecord();
            VAR.VARENR = Dec(item);
            if (VAREKART.get(VAREKART_Fields::KEY_VARENR) == 0) items[item] = {VAR.VARENAVN.clip(), VAR.MVAKODE.clip(), VAR.KTO};
            else item = 0;
        }
        // Reported, but not left out: the transaction still goes into the group with item 0, whose
        // line has blank item texts and no VAT percent.
        if (item == 0) out.withoutItem.push_back(t.id);
        t.item = item;
        // One lookup per employee. 0 stands for a missing employee as well as one without an
        // account, and both fall back to the item's account below.
        if (!employeeAccounts.count(t.employee)) {
            ANSKART.clearRecord();
            ANS.ANSATTNR = i32(t.employee);
            employeeAccounts[t.employee] = ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0 ? static_cast<long>(ANS.ANSKONTO) : 0;
        }
        TRANTEXT.clearRecord();
        TTX.TRAID = i32(t.id);
        if (TRANTEXT.get(TRANTEXT_Fields::TRAID_KEY) == 0) t.text = TTX.TEKST.clip();
    }

    // The groups (assignment, item) in key order, each with its line id in the order first met.
    struct Group {
        // lineId 0 marks a group that has not been numbered yet, which is what the loop over the
        // transactions tests.
        long lineId = 0, hjpId = 0;
        Dec amount;
        std::map<long, Dec> byEmployee;
        std::vector<long> employeeOrder;
    };
    std::map<std::pair<long, long>, Group> groups;
    long nextLine = 0, nextGroup = 0;

    out.failure = inTransaction({&HODEKART.table(), &LINJEKAR.table(), &KontLin.table(), &TRAOPD.table(), &HjpKrnota.table()},
                                [&]() -> std::string {
        HODEKART.clearRecord();
        HOD = head;
        if (const int rc = add(HODEKART); rc != 0) return "Kreditnotaen ble ikke skrevet (Hode), feilkoden er : " + code(rc);
        if (const int rc = HjpKrnota.empty(); rc != 0) return "Feil ved tømming av hjelpefil for kr.nota, kode : " + code(rc);
        // Asked once and then counted on in memory: the references need their line ids before any
        // of the lines has been added.
        nextLine = nextLineId();
        // The whole set of references counts on from the highest id (never the number of rows).
        Dec refId = highestReferenceId();
        for (const Tx& t : txs) {
            Group& g = groups[{t.assignment, t.item}];
            if (g.lineId == 0) {
                g.lineId = nextLine++;
                g.hjpId = nextGroup++;
            }
            // The signs are turned here and in the two amounts below. Transactions of 100 by one
            // employee and 50 by another in the same group give references of -100 and -50, a line
            // of -150 and distribution rows of -100 and -50, so all three levels agree.
            g.amount -= t.amount;
            // byEmployee sorts by employee number, so the order of first appearance is kept
            // separately for writing the distribution rows.
            if (!g.byEmployee.count(t.employee)) g.employeeOrder.push_back(t.employee);
            g.byEmployee[t.employee] -= t.amount;
            TRAOPD.clearRecord();
            refId += Dec(1);
            TRD.ID = refId;
            TRD.REF = i32(g.lineId);
            TRD.TRANSNR = i32(t.id);
            TRD.BELOP = -t.amount;
            TRD.ETEKST = t.text;
            if (const int rc = add(TRAOPD); rc != 0) return "Feil ved add til trans.ref tabell, kode : " + code(rc);
            ++out.references;
        }
        // Groups come by assignment, then item, while ids follow first appearance. If (20, 5) is
        // met first and gets line id 101, and (10, 5) gets 102, then 102 is written before 101.
        for (const auto& [key, g] : groups) {
            // A nonzero item in a key was read successfully earlier, so its entry exists; item 0
            // uses blank information and account 0.
            const ItemInfo info = key.second != 0 ? items[key.second] : ItemInfo{};
            HjpKrnota.clearRecord();
            HJP.HJP_ID = Dec(g.hjpId);
            HJP.ORDRE = head.ORDRE;
            HJP.OPPDRAGNR = Dec(key.first);
            HJP.VARENR = Dec(key.second);
            HJP.LIN_ID = i32(g.lineId);
            HJP.VARENAVN = info.name;
            HJP.MVAKODE = info.vat;
            HJP.BELOP = g.amount;
            if (const int rc = add(HjpKrnota); rc != 0) return "Feil ved add til HJPKrNota, kode : " + code(rc);
            LINJEKAR.clearRecord();
            LIN.LIN_ID = i32(g.lineId);
            LIN.ORDRE = head.ORDRE;
            LIN.KUNDE = head.KUNDE;
            LIN.VARENR = Dec(key.second);
            LIN.BESKRIVELSE = info.name;
            LIN.BELOP = g.amount;
            LIN.MVA = info.vat;
            LIN.MVAPROS = info.vat == "Ja" ? vatPercent : Dec(0);
            LIN.OPPDRAG = Dec(key.first);
            if (const int rc = add(LINJEKAR); rc != 0)
                return "Feil ved skriv av linjekartotekt kode : " + code(rc) + " Gjelder linjeref : " + std::to_string(g.lineId);
            ++out.lines;
            for (long employee : g.employeeOrder) {
                KontLin.clearRecord();
                KONT.LIN_ID = Dec(g.lineId);
                KONT.ANSATT = i32(employee);
                const long own = employeeAccounts[employee];
                // The employee's own account goes before the item's; it is 0 when neither is
                // known.
                KONT.KONTO = i32(own != 0 ? own : info.account);
                // With departments in use, the employee's number is stored as the department.
                KONT.AVDELING = i32(departments ? employee : 0);
                KONT.BELOP = g.byEmployee.at(employee);
                if (const int rc = addDistribution(); rc != 0) return "Feil ved skriv av fordeling, kode : " + code(rc);
            }
        }
        return "";
    });
    HODEKART.clearRecord();
    HOD = head;
    // The rollback removed the rows, so the counts go back to 0. withoutItem is kept, since it
    // comes from the reading stage.
    if (!out.failure.empty()) out.lines = out.references = 0;
    return out;
}

}  // namespace rvfakt
