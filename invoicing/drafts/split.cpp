/*
 * Asks for a customer and two amounts and passes them, with the old draft's values, to splitDraft,
 * which does the writing. Those values reach runSplit as a copy held by the thread startSplit
 * starts, or through handOver when SPLITTFAKTWIN is called by name. runSplit handles the window in
 * one event loop, where the name field shows the global KUN buffer and so depends on readCustomer
 * keeping it in step with the typed number. An item number of 0 in the firm settings switches off
 * the amount that belongs to it.
 */
#include "invoicing/drafts/split.h"

#include <string>

#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/drafts/draft_writes.h"
#include "invoicing/drafts/handover.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;

namespace {

// One slot for the whole process: a second setSplitValues before the window reads it replaces the
// first.
HandOver<SplitValues> handOver;

// The customer of that number into the KUNKART buffer; false when there is none.
bool readCustomer(long number) {
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = static_cast<int32_t>(number);
    if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0) return true;
    // Empties the name shown in the window, so an unknown number does not stand beside another
    // customer's name.
    KUNKART.clearRecord();
    return false;
}

}  // namespace

void setSplitValues(const SplitValues& v) { handOver.set(v); }
void startSplit(const SplitValues& v) {
    // The values are captured by copy, because the caller's object may be gone when the thread
    // gets to run.
    rv::ui::startThread([v] { runSplit(v); }, "SPLITTFAKTWIN", 25000);
}

void SPLITTFAKTWIN() { runSplit(handOver.get()); }

void runSplit(const SplitValues& old) {
    rvint::TableUse use{HODEKART, LINJEKAR, KUNKART, VAREKART};
    if (!use.ok()) return;
    const std::string word = rv::shownTerm(GLO.Bekunde);
    rv::Long MOD_NYKUNDE;
    rv::Decimal<11, 2> FRITTBELOP, PLIKTIGBELOP;
    KUNKART.clearRecord();

    rv::ui::Window w("Overfør til ny faktura");
    w.mdiChild(false);
    w.prompt(word + ":");
    rv::ui::Field& customer = w.entry(MOD_NYKUNDE, "@n_13");
    rv::ui::Control& lookup = w.button("...");
    lookup.setTip("Oppslag");
    w.entry(KUN.KUNDENAVN, "@s40").setReadOnly();
    w.prompt("Overfør beløp til ny faktura :");
    rv::ui::Field& free = w.field("Fritt beløp:", FRITTBELOP, "@n-15`2");
    free.setMessage("Beløp i kr");
    rv::ui::Field& liable = w.field("Pliktig beløp:", PLIKTIGBELOP, "@n-15`2");
    liable.setMessage("Beløp i kr");
    rv::ui::Control& ok = w.button("OK");
    rv::ui::Control& cancel = w.button("Avbryt");
    const long freeItem = Dec(GLOP.F.SPLITTVAREFRI).toInt(), liableItem = Dec(GLOP.F.SPLITTVAREPLIKTIG).toInt();
    // Without an item to book the free amount on, its field is closed; the liable amount is
    // treated the same way below.
    if (freeItem == 0) {
        free.disable();
        if (free.label()) free.label()->disable();
    }
    if (liableItem == 0) {
        liable.disable();
        if (liable.label()) liable.label()->disable();
    }
    w.open();
    w.select(customer);

    // A customer chosen from the selection list, only when the list completed.
    auto choose = [&]() {
        const bool chosen = rvint::selectByName("KUNVALG");
        if (chosen) MOD_NYKUNDE = KUN.KUNDENUMMER;
        // Read again in both cases: after a cancelled list KUN may hold another record, while
        // MOD_NYKUNDE still has the number typed before.
        readCustomer(MOD_NYKUNDE);
        w.display();
        return chosen;
    };
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(lookup)) {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = MOD_NYKUNDE;
            if (choose()) w.select(free.enabled() ? static_cast<rv::ui::Control&>(free) : liable);
        } else if (e.accepted(customer)) {
            // The tests run from left to right: 0 passes without a lookup, a known number is just
            // read, and an unknown one opens the list. The field is selected again only if that
            // list is cancelled.
            if (MOD_NYKUNDE != 0 && !readCustomer(MOD_NYKUNDE) && !choose()) w.select(customer);
            w.display();
        } else if (e.accepted(cancel)) {
            w.close();
        } else if (e.accepted(ok)) {
            if (GLO.ReadOnly == 1) {
                rvint::READONLYMESSAGE();
                continue;
            }
            if (MOD_NYKUNDE == 0) {
                rv::ui::message("Nytt" + word + "nr. er ikke valgt, splitt av faktura utføres ikke !", "NB");
                w.close();
                continue;
            }
            // One amount is enough; just the case where both are 0 closes the window without a
            // split.
            if (Dec(FRITTBELOP).isZero() && Dec(PLIKTIGBELOP).isZero()) {
                rv::ui::message("Beløp ikke angitt, splitt av faktura utføres ikke !", "NB");
                w.close();
                continue;
            }
            // A number left in the field after a cancelled list is still unknown here, so the
            // table is asked once more. The window stays open for another try.
            if (!readCustomer(MOD_NYKUNDE)) {
                rvint::STANDARDWARNING(11, "HOD:KUNDE", "KUNKART");
                w.select(customer);
                continue;
            }
            SplitRequest s;
            s.oldCustomer = old.MOD_GMLKUNDE;
            s.oldDraft = old.MOD_GMLORDRE;
            s.oldDate = old.MOD_GMLDATO;
            s.oldDue = old.MOD_GMLFORFALL;
            s.newCustomer = MOD_NYKUNDE;
            // An amount whose item is missing is sent as 0, whatever its variable holds.
            s.freeAmount = freeItem != 0 ? Dec(FRITTBELOP) : Dec(0);
            s.liableAmount = liableItem != 0 ? Dec(PLIKTIGBELOP) : Dec(0);
            s.freeItem = freeItem;
            s.liableItem = liableItem;
            s.vatPercent = GLOP.F.MVAPROSENT;
            s.customerWord = word;
            // An empty text means the split is written; otherwise it is the reason, shown before
            // the window closes in either case.
            const std::string failed = splitDraft(s);
            if (!failed.empty()) rv::ui::message(failed + "|Ingen kladd er endret.", "MELDING", rv::ui::Icon::Exclamation);
            w.close();
        }
    }
}

}  // namespace rvfakt
