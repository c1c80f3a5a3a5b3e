/*
 * Lists the transaction references behind one draft line, totals them, and changes or resets one
 * at a time. TBL_TRANS copies the line and the credit mark from FAKT into a TransactionList, whose
 * methods the browse calls back; its form callback runs UPDATETRAOPD, where a ReferenceForm works
 * on the reference in the TRD buffer. List, form and totals share the global record buffers, so
 * code that reads other rows must restore them or copy what it needs first. Changed hours and text
 * go to the TRAUTJ row, a changed amount to the reference itself. Form and reset only mark the
 * totals as due, and the next rowShown recomputes them.
 */
#include "invoicing/drafts/transactions.h"

#include <memory>
#include <string>
#include <vector>

#include "data/forms/browse.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "invoicing/records/pending_adjustments.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Align;
using rv::ui::Icon;
namespace button = rv::ui::button;

namespace {

Dec twoPlaces(const Dec& d) { return d.rounded(2).withScale(2); }

// The adjustment hours the list shows for the row in the buffers: the waiting ones, else the stored.
Dec shownAdjustment() { return TRJ.TRANSNR != 0 && TRJ.UTJEVN != 0 ? Dec(TRJ.ANTALL) : Dec(UTJ.ANTALL); }
// TRANSNR 0 means no waiting row was joined. The TEKST flag is tested as well, because a waiting
// row may carry changed hours only, and then the transaction's own text is shown.
std::string shownText() { return TRJ.TRANSNR != 0 && TRJ.TEKST != 0 ? TRJ.TRATXT.clip() : TRA.TRATXT.clip(); }

// Keeps the buffers of the tables the totals read, and puts them back.
struct KeptBuffers {
    std::vector<std::pair<rv::storage::Table*, RecordImage>> kept;
    KeptBuffers() {
        for (rv::storage::Table* t : {&TRAKART.table(), &Utjevn.table(), &TRAUTJ.table()}) kept.push_back({t, RecordImage::of(*t)});
    }
    // Runs on every way out of the scope, so an early return added later still gives the list its
    // row back.
    ~KeptBuffers() {
        for (auto& [t, image] : kept) image.restore(*t);
    }
};

}  // namespace

// With 7.5 hours, adjustment -1.5 and rate 400 the result is 6 × 400 = 2400.00. With 2 hours and
// adjustment -3 the product is -400.00, so the result is 0.00. The sign is tested after rounding.
Dec adjustedAmount(const Dec& hours, const Dec& adjustment, const Dec& rate) {
    const Dec amount = twoPlaces((hours + adjustment) * rate);
    return amount.sign() < 0 ? Dec::fromUnits(0, 2) : amount;
}

LineTotals lineTransactionTotals(long line) {
    LineTotals totals;
    // When the tables cannot be taken into use the caller gets three zeros, the same result as for
    // a line without references.
    rvint::TableUse use{Traopd_Sum, TRAKART, Utjevn, TRAUTJ};
    if (!use.ok()) return totals;
    // Declared after `use`, so it is destroyed first: the buffers are put back while the tables
    // are still in use.
    KeptBuffers keep;
    rv::storage::Table& refs = Traopd_Sum.table();
    const int transaction = refs.def().fieldIndex("TRANSNR");
    // The line's references in their key's order, each with its transaction, its waiting change
    // and its adjustment (cleared when there is none).
    rv::storage::View v(refs);
    // The line number reaches the view only through this buffer, so REF must be set after the
    // clear and before v.set(). TRD2 is a buffer apart from TRD, which keeps the list's current
    // reference.
    Traopd_Sum.clearRecord();
    TRD2.REF = line;
    v.order(Traopd_Sum_Record::Ref_key)
        .range(1)
        .where("\"BELOP\" <> 0")
        .join(TRAKART.table(), TRAKART_Fields::KEY_ID, {{0, &refs, transaction}})
        .join(TRAUTJ.table(), TRAUTJ_Fields::Key_Trans, {{0, &refs, transaction}})
        .join(Utjevn.table(), Utjevn_Fields::Key_Ref, {{0, &refs, transaction}});
    int rc = v.set();
    v.readAhead(500);
    while (rc == 0 && v.next() == 0) {
        totals.amount += Dec(TRD2.BELOP);
        totals.hours += Dec(TRA.TRATIMER);
        // The waiting change's hours before the stored adjustment's.
        totals.adjustment += TRJ.UTJEVN != 0 ? Dec(TRJ.ANTALL) : Dec(UTJ.ANTALL);
    }
    v.close();
    rv::clearError();
    totals.amount = twoPlaces(totals.amount);
    totals.hours = twoPlaces(totals.hours);
    totals.adjustment = twoPlaces(totals.adjustment);
    return totals;
}

// ---- the list ------------------------------------------------------------------------------------

namespace {

struct TransactionList {
    long line = 0;
    bool credit = false;
    // True from the start so that the first row shown computes the totals. After that, moving
    // between rows costs no new walk over the references.
    bool totalsDue = true;
    rv::ui::Button* reset = nullptr;

    void showTotals() {
        const LineTotals t = lineTransactionTotals(line);
        FAKT.OVERBELOP = t.amount;
        FAKT.OVERTIMER = t.hours;
        FAKT.OVERUTJEVN = t.adjustment;
        totalsDue = false;
    }

    void declare(rv::ui::Container& where) {
        reset = &where.button("&Nullstill");
        reset->setIcon("untagx.ico").setTip("Nullstiller denne transaksjonen permanent");
        reset->enable(!credit);
        rv::ui::Container& box = where.group("");
        box.field("Sum antall :", FAKT.OVERTIMER, "@n-13.2").setReadOnly();
        box.field("Sum utjevn.timer", FAKT.OVERUTJEVN, "@n-13.2").setReadOnly();
        box.field("Totalt :", FAKT.OVERBELOP, "@n-15.2").setReadOnly();
    }

    // The button's state is set again here because the row count is not known in declare(): a
    // credit note or an empty list keeps it disabled.
    void rowShown(int rows) {
        if (totalsDue) showTotals();
        if (reset) reset->enable(!credit && rows > 0);
    }

    // "&Nullstill": the chosen transaction's reference to 0 for good, its waiting change dropped,
    // in one write transaction; a failure is told with its code.
    bool event(const rv::ui::Event& e) {
        if (!reset || !e.accepted(*reset)) return false;
        // Copied out of the buffer because resetReference clears TRAOPD's record before it looks
        // the reference up.
        const long transaction = TRD.TRANSNR;
        if (transaction == 0) return false;
        if (rv::ui::message(" Slette(nulstille) valgt post ? ", "Velg", Icon::Information, button::Yes | button::No) != button::Yes)
            return false;
        const int rc = resetReference(transaction);
        if (rc != 0) rv::ui::message(std::to_string(rc), "MELDING", Icon::Exclamation);
        // Set after a failure too, so the totals are read afresh from what the tables then hold.
        totalsDue = true;
        return true;
    }

    // Each step runs only if the one before returned 0, and the first failing code is what the
    // caller gets. A failed begin returns at once, with nothing to roll back; a failed commit goes
    // through the rollback like the other steps. The reference row itself stays, with BELOP 0,
    // which the filters of the list and the totals leave out.
    static int resetReference(long transaction) {
        rv::storage::Table& refs = TRAOPD.table();
        if (const int rc = rv::storage::beginTransaction({&refs, &TRAUTJ.table()}); rc != 0) return rc;
        TRAOPD.clearRecord();
        TRD.TRANSNR = transaction;
        int rc = TRAOPD.get(TRAOPD_Fields::Tra_Key);
        if (rc == 0) {
            TRD.BELOP = Dec(0);
            rc = TRAOPD.put();
        }
        if (rc == 0) rc = dropPendingAdjustment(transaction);
        if (rc == 0) rc = rv::storage::commitTransaction();
        if (rc != 0) rv::storage::rollbackTransaction();
        return rc;
    }
};

}  // namespace

void TBL_TRANS() {
    TransactionList s;
    // Both values are taken before FaktType is cleared, since the credit mark would otherwise be
    // lost. The callbacks below hold `s` by reference and so are valid only until this function
    // returns.
    s.line = FAKT.TransLinje;
    s.credit = FAKT.FaktType.clip() == "K";
    FAKT.FaktType = "";
    BrowseDecl b(TRAOPD, "TBL_TRANS", "Transaksjoner for tekstlinje");
    b.mdiChild = false;
    // The adjustment and the activity are found through fields of the transaction, so TRAKART has
    // to be joined before them.
    b.joins = {{TRAKART, "TRA:KEY_ID", {{0, "TRD:TRANSNR"}}, false},
               {Utjevn, "UTJ:Key_Ref", {{0, "TRA:ID"}}, false},
               {ARTKART, "ART:ARTNR_KEY", {{0, "TRA:TRAARBART"}}, false},
               {TRAUTJ, "TRJ:Key_Trans", {{0, "TRD:TRANSNR"}}, false}};
    BrowseTab tab("", "TRD:Ref_key", Locator::None, Stops::Fixed);
    tab.rangeField = "TRD:REF";
    const std::string line = std::to_string(s.line);
    tab.rangeValue = [line] { return line; };
    b.tabs = {tab};
    // A reference of amount 0 is reset for good: shown nowhere here.
    b.where = "\"BELOP\" <> 0";
    b.columns = {{"TRA:TRAAAR", "År", "@N_4.0", 0, Align::Right},
                 {"TRA:TRAPERIODE", "Periode", "@N_2.0", 0, Align::Right},
                 {"TRA:TRADATO", "Dato", "@D6"},
                 {"ART:ARTSBESKRIV", "Aktivitet", "@s30"},
                 {"TRA:TRAANSATTNR", "Pers.", "@N_4.0", 0, Align::Right},
                 {"TRA:TRATIMER", "Antall", "@N_9.2", 0, Align::Right},
                 {"", "Utjevn.timer", "@n-13.2", 0, Align::Right, {}, shownAdjustment},
                 {"TRD:BELOP", "Beløp", "@N-_11.2", 0, Align::Right},
                 {"", "Gjelder", "", 0, Align::Left, [] { return shownText(); }},
                 {"TRD:TRANSNR", "ID", "@n13", 0, Align::Right}};
    b.noSelect = true;
    b.newHidden = true;
    b.deleteCaption = "&Utsett";
    b.openTip = "Endrer beløp på transaksjonen";
    b.deleteTip = "Fjerner denne transen fra denne fakt.";
    b.deleteIcon = "untagx.ico";
    b.form = [&s] {
        UPDATETRAOPD();
        // Marked whether or not the form saved anything; at worst the totals are computed once
        // more.
        s.totalsDue = true;
    };
    b.declare = [&s](rv::ui::Container& where) { s.declare(where); };
    b.rowShown = [&s](int rows) { s.rowShown(rows); };
    b.event = [&s](const rv::ui::Event& e) { return s.event(e); };
    b.alsoOpens = {TRANTEXT};
    runBrowse(b);
}

// ---- the form ------------------------------------------------------------------------------------

namespace {

struct ReferenceForm {
    // The transaction's stored values, and what the form started from.
    Dec storedAdjustment;
    std::string storedText;
    Dec startAdjustment;
    std::string startText;
    bool amountEntered = false;  // the focus has been in "Beløp"
    rv::ui::Field* amount = nullptr;

    // Reads the transaction, its long text, its adjustment and its waiting change; TRJ's buffer
    // then holds what the form edits (the waiting change, or the stored values).
    void read() {
        TRAKART.clearRecord();
        TRA.ID = TRD.TRANSNR;
        // If the transaction is not found, the buffer is emptied but keeps its ID, so the fields
        // read below are blank or zero and not left from another row.
        if (TRAKART.get(TRAKART_Fields::KEY_ID) != 0) {
            TRAKART.clearRecord();
            TRA.ID = TRD.TRANSNR;
        }
        TRANTEXT.clearRecord();
        TTX.TRAID = TRD.TRANSNR;
        if (TRANTEXT.get(TRANTEXT_Fields::TRAID_KEY) != 0) TRANTEXT.clearRecord();
        Utjevn.clearRecord();
        UTJ.TRAREF = TRD.TRANSNR;
        if (Utjevn.get(Utjevn_Fields::Key_Ref) != 0) Utjevn.clearRecord();
        storedAdjustment = UTJ.ANTALL;
        storedText = TRA.TRATXT.clip();
        const bool waiting = readPendingAdjustment(TRD.TRANSNR);
        // Each flag decides for its own value: a row waiting only for its text still gets the
        // stored hours here. This must come before the start values are taken, or an untouched
        // form would count as changed.
        if (!waiting || TRJ.UTJEVN == 0) TRJ.ANTALL = storedAdjustment;
        if (!waiting || TRJ.TEKST == 0) TRJ.TRATXT = storedText;
        TRJ.REF = TRD.REF;
        startAdjustment = TRJ.ANTALL;
        startText = TRJ.TRATXT.clip();
    }

    bool adjustmentChanged() const { return Dec(TRJ.ANTALL) != startAdjustment; }
    bool changed() const { return adjustmentChanged() || TRJ.TRATXT.clip() != startText; }

    // A changed adjustment gives the transaction's amount with it, which the reference takes.
    void recalculate() {
        // Without this test an amount typed by hand would be overwritten even when the hours were
        // left alone.
        if (!adjustmentChanged()) return;
        TRD.BELOP = adjustedAmount(TRA.TRATIMER, TRJ.ANTALL, TRA.TRASATS);
    }

    // What waits with the drafts after the save: the row when the hours or the text differ from the
    // transaction's, none otherwise.
    int writeWaiting() const {
        // Compared with the stored values, not the start values, so that an earlier waiting change
        // is kept when only the other value was edited now.
        const bool hours = Dec(TRJ.ANTALL) != storedAdjustment;
        const bool text = TRJ.TRATXT.clip() != storedText;
        if (!hours && !text) return dropPendingAdjustment(TRD.TRANSNR);
        TRJ.TRANSNR = TRD.TRANSNR;
        TRJ.REF = TRD.REF;
        TRJ.UTJEVN = hours ? 1 : 0;
        TRJ.TEKST = text ? 1 : 0;
        // With only the text changed, the transaction's own amount is carried over unrecalculated.
        TRJ.TRABELOP = hours ? adjustedAmount(TRA.TRATIMER, TRJ.ANTALL, TRA.TRASATS) : Dec(TRA.TRABELOP);
        return storePendingAdjustment();
    }

    void declare(FormWindow& fw) {
        rv::ui::Window& w = fw.window();
        rv::ui::Container& tab = w.sheet().tab("Transaksjonsbeløp");
        tab.prompt("+/- Utjevningstimer:");
        fw.own(tab.entry(TRJ.ANTALL, "@n-13`2B"));
        tab.prompt("Beløp");
        amount = &fw.entry(tab, "TRD:BELOP", "@n-13`2B");
        tab.prompt("Tekst:");
        fw.own(tab.entry(TRJ.TRATXT, "@s15"));
        fw.own(tab.textBox(TRD.ETEKST));
    }
};

}  // namespace

void UPDATETRAOPD() {
    ReferenceForm s;
    FormDecl f(TRAOPD, "UPDATETRAOPD", "", "Endrer transaksjonsbeløp");
    f.mdiChild = false;
    f.alsoOpens = {TRAKART, TRANTEXT, Utjevn, TRAUTJ};
    f.started = [&s](int request) {
        if (request == 1) {
            rv::ui::message("Du kan ikke legge til transer her, det må gjøres i RV-Time !!!", "ADVARSEL", Icon::Information);
            return false;
        }
        if (request != 3) s.read();
        return true;
    };
    f.declare = [&s](FormWindow& fw) { s.declare(fw); };
    f.event = [&s](FormWindow& fw, const rv::ui::Event& e) {
        // Entering the amount field recalculates it from the hours just typed, before the user can
        // overwrite it; the refresh shows the result.
        if (s.amount && e.selected(*s.amount)) {
            s.amountEntered = true;
            s.recalculate();
            fw.refresh(true);
        }
    };
    f.okChecks = [&s] {
        // Covers an OK given without the focus having been in the amount field. Once it has been
        // there, recalculating again would replace an amount the user typed.
        if (!s.amountEntered) s.recalculate();
        return std::string();
    };
    // Hours and short text are edited in TRJ, outside the TRAOPD record, so the form is told of
    // their changes here.
    f.alsoChanged = [&s] { return s.changed(); };
    // The reference and what waits with it, in the update's one transaction.
    f.update = [&s] { return rvint::updateRecord("TRAOPD", 1, [&s] { return s.writeWaiting() == 0; }); };
    f.remove = [] {
        // Copied before the delete and captured by value, so dropping the waiting change does not
        // depend on what TRD holds by then.
        const long transaction = TRD.TRANSNR;
        return rvint::deleteRecord("TRAOPD", "TRD:TRD_IDKey", [transaction] { return dropPendingAdjustment(transaction) == 0; });
    };
    runForm(f);
}

}  // namespace rvfakt
