/*
 * Edits one LINJEKAR line through controls bound to the global LIN buffer. UPDLINJER keeps a
 * LineForm on its stack, hands its methods to a FormDecl as callbacks and runs the form: declare
 * builds the controls, opened fits them to the line, event answers the edits and okChecks runs at
 * OK. The callbacks share the buffers LIN, VAR, OPP, TRD and FAKT with the windows they call, so
 * values are saved or read again around those calls. On a change, the amounts remembered in opened
 * decide whether the rows behind the line follow in the save.
 */
#include "invoicing/drafts/line_form.h"

#include <string>
#include <vector>

#include "data/forms/form.h"
#include "data/integrity/tableuse.h"
#include "invoicing/drafts/draft_writes.h"
#include "invoicing/drafts/transactions.h"
#include "invoicing/records/draft_rules.h"
#include "invoicing/registers/text_lines.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Icon;

namespace {

constexpr const char* kCompulsory = "Skal angis";

struct Assignment {
    std::string text;
    Dec number;
};

// The state of one run of the form. The callbacks set in UPDLINJER hold references to it, so it
// must live until runForm returns; the control pointers are null until declare has filled them.
struct LineForm {
    bool credit = false;
    bool locked = false;    // the amount may not be changed
    bool itemFill = false;  // on from opening until OK
    rv::String<40> assignmentText;  // OPPDRAGNVN
    std::string percent;            // the percent radio's value
    // On a change, what the line's rows add up to: the distribution to the amount the line had when
    // the form opened, the references to the same or, after their window, to their total.
    Dec distributionAt, referencesAt;
    std::string rowsFailed;  // why the rows could not follow the new amount
    std::vector<Assignment> assignments;
    rv::ui::Field *itemNumber = nullptr, *amount = nullptr, *quantity = nullptr, *unit = nullptr, *rate = nullptr,
                  *discount = nullptr;
    rv::ui::Control *lookup = nullptr, *transactions = nullptr, *recalc = nullptr;
    rv::ui::Option *vat = nullptr, *percents = nullptr;
    rv::ui::Control* zeroPercent = nullptr;
    rv::ui::DropList* assignmentList = nullptr;
    rv::ui::Control *customerLabel = nullptr, *assignmentLabel = nullptr;

    static bool compulsory() { return GLOP.F.OPPDRAGSBEH.clip() == kCompulsory; }

    // The item of LIN:VARENR read again (a missing one clears the buffer): true when found.
    static bool readItem() {
        VAREKART.clearRecord();
        VAR.VARENR = LIN.VARENR;
        if (VAREKART.get(VAREKART_Fields::KEY_VARENR) == 0) return true;
        // Clearing also takes away the sought number, and okChecks reads a VAR.VARENR of 0 as "no
        // such item".
        VAREKART.clearRecord();
        return false;
    }

    // An item taken: its text, price and VAT code, then the VAT default.
    void takeItem() {
        // An unknown item number leaves the text, rate and VAT code of the line as they were.
        if (!readItem()) return;
        LIN.BESKRIVELSE = VAR.VARENAVN.clip();
        LIN.SATS = Dec(VAR.PRIS);
        LIN.MVA = VAR.MVAKODE.clip();
        vatDefault();
    }

    // Gives a line with VAT the firm's rate when its percent is 0. With a firm rate of 25, "Ja"
    // and 0 become 25, while "Ja" and a stored 24 stay 24.
    void vatDefault() {
        if (Dec(LIN.MVAPROS).isZero() && LIN.MVA.clip() == "Ja") LIN.MVAPROS = Dec(GLOP.F.MVAPROSENT);
        showPercent();
    }
    // The percent radio shows what the line holds: a line without VAT its 0, a choice of its own
    // shown only then.
    void showPercent() {
        percent = Dec(LIN.MVAPROS).toString();
        // The first call from declare comes before the 0 choice exists, hence the null check.
        if (zeroPercent) zeroPercent->hide(percent != "0");
    }

    // Overwrites whatever amount stands in the line, so the callers in event decide when a typed
    // or stored amount may go.
    static void recalculate() { LIN.BELOP = lineAmount(LIN.SATS, LIN.ANTALL, LIN.RABATT); }

    void declare(FormWindow& fw) {
        rv::ui::Window& w = fw.window();
        rv::ui::Container& tab = w.sheet().tab("Tekstlinje");
        tab.field("Kladdnr :", LIN.ORDRE, "@n_8").setReadOnly();
        // This text and the one of the assignment label are placeholders until opened puts in the
        // firm's own terms.
        customerLabel = &tab.prompt("Kundenr:");
        tab.entry(LIN.KUNDE, "@n_8").setReadOnly();
        tab.prompt("Tekstnr:");
        itemNumber = &fw.entry(tab, "LIN:VARENR", "@n_9");
        lookup = &tab.button("...");
        lookup->setTip("Oppslag i varekartoteket");
        tab.prompt("Beskrivelse:");
        fw.entry(tab, "LIN:BESKRIVELSE", "@s50");
        vat = &tab.option("Mva", LIN.MVA);
        vat->choice("Ja", "Ja");
        vat->choice("Nei", "Nei");
        fw.own(*vat);
        percents = &tab.option("", percent);
        percents->choice("24", "24");
        percents->choice("25", "25");
        // A line stored with another percent keeps it, shown as a choice of its own.
        showPercent();
        // Needs the percent that showPercent has just filled in. A line stored with 15 gets the
        // choices 24, 25, 15 and 0, the last one hidden.
        if (percent != "0" && percent != "24" && percent != "25") percents->choice(percent, percent);
        zeroPercent = &percents->choice("0", "0");
        showPercent();
        tab.prompt("%");
        tab.prompt("Antall:");
        quantity = &fw.entry(tab, "LIN:ANTALL", "@n-12`2");
        tab.prompt("Benevnelse:");
        unit = &fw.entry(tab, "LIN:BENEVN", "@s5");
        tab.prompt("Sats:");
        rate = &fw.entry(tab, "LIN:SATS", "@n-12`2");
        tab.prompt("Rabatt :");
        discount = &fw.entry(tab, "LIN:RABATT", "@n-7`2");
        tab.prompt("%");
        tab.prompt("Beløp:");
        amount = &fw.entry(tab, "LIN:BELOP", "@n-15`2");
        transactions = &tab.button("...");
        transactions->setTip("Endrer time/utleggstranser for linjen");
        rv::ui::Button& calculator = tab.button("");
        calculator.setIcon("calc.ico").setTip("Kalkulerer ant * sats * rab på nytt");
        recalc = &calculator;
        assignmentLabel = &tab.prompt("Oppdrag:");
        assignmentList = &tab.dropList(assignmentText);
        assignmentList->setTip("Aktive oppdrag");
        fw.own(*assignmentList);
        tab.field("", LIN.LIN_ID, "@n_8").setReadOnly();
    }

    // The customer's active assignments, in customer and number order.
    void fillAssignments() {
        // The vector and the list are filled in step, so that list row n is assignments[n - 1];
        // event relies on this to turn a chosen row into a number.
        assignments.clear();
        assignmentList->clearRows();
        OPPDRAG.clearRecord();
        OPP.OPPDRKND = LIN.KUNDE;
        OPPDRAG.table().setFrom(OPPDRAG_Fields::OPPDRAG_KEY2);
        while (OPPDRAG.next() == 0 && static_cast<long>(OPP.OPPDRKND) == static_cast<long>(LIN.KUNDE)) {
            // An inactive assignment is passed over without ending the loop, since active ones of
            // the same customer may follow.
            if (OPP.OPPSTATUS.clip() != "A") continue;
            assignments.push_back({OPP.OPPDRAGTXT.clip(), Dec(OPP.OPPDRAGNR)});
            assignmentList->row({OPP.OPPDRAGTXT.clip(), Dec(OPP.OPPDRAGNR).toString()}, OPP.OPPDRAGTXT.clip());
        }
        if (assignments.empty()) assignmentText = "";
    }

    void opened(FormWindow& fw) {
        const int request = fw.request();
        // Taken before any edit can touch the amount; the save compares against these two to see
        // what must be rescaled.
        distributionAt = referencesAt = Dec(LIN.BELOP);
        vatDefault();
        customerLabel->setText(rv::shownTerm(GLO.Bekunde) + "nr:");
        assignmentLabel->setText(rv::shownTerm(GLO.Beoppdrag) + ":");
        if (request == 2 && compulsory() && !Dec(LIN.BELOP).isZero() && Dec(LIN.OPPDRAG).isZero() && !credit) {
            rv::ui::message("Man kan ikke endre beløp på denne, kun tekst og mva håndtering!", "MERK!", Icon::Exclamation);
            for (rv::ui::Control* c : std::initializer_list<rv::ui::Control*>{itemNumber, quantity, unit, rate, discount, amount,
                                                                               assignmentList, transactions, recalc, lookup})
                c->disable();
            // Besides the disabled controls, this stops event from recalculating when a field is
            // selected, and lets okChecks pass the line without an assignment.
            locked = true;
        }
        // The transactions behind the line: the amount follows them.
        {
            TRAOPD.clearRecord();
            TRD.REF = LIN.LIN_ID;
            TRAOPD.table().setFrom(TRAOPD_Fields::Ref_key);
            // setFrom only positions, so the first record read may belong to another line and its
            // REF must be compared. A line with id 0 counts as having no transactions.
            const bool any = LIN.LIN_ID != 0 && TRAOPD.next() == 0 && static_cast<long>(TRD.REF) == static_cast<long>(LIN.LIN_ID);
            if (!any) transactions->hide();
            else recalc->disable();
        }
        if (!Dec(LIN.OPPDRAG).isZero()) {
            // The line's own assignment is read before fillAssignments, which runs through the
            // same OPP buffer and leaves another record in it.
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = LIN.OPPDRAG;
            if (OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0) {
                assignmentText = OPP.OPPDRAGTXT.clip();
                if (OPP.OPPSTATUS.clip() != "A") {
                    rv::ui::message("Oppdraget er ikke aktivt !, oppdrag settes til 0", "ADVARSEL !", Icon::Exclamation);
                    // As told: a line cannot keep an assignment the list does not offer.
                    assignmentText = "";
                    LIN.OPPDRAG = Dec(0);
                }
            }
        }
        fillAssignments();
        readItem();
        itemFill = true;
        fw.refresh(true);
    }

    void transactionsChosen(FormWindow& fw) {
        // FAKT carries the values both ways: the line's id and the draft's kind in, the total,
        // hours and adjustment out.
        FAKT.TransLinje = LIN.LIN_ID;
        // Every opening knows the draft's kind, also the second from the same form.
        FAKT.FaktType = credit ? "K" : "F";
        // LIN may hold edits that are not saved yet, so the whole buffer is copied before the
        // window and put back after it.
        const LINJEKAR_Fields kept = LIN;
        TBL_TRANS();
        LIN = kept;
        fw.restoreRequest();
        readItem();
        LIN.BELOP = Dec(FAKT.OVERBELOP);
        // The references already add up to this total. If the form opened at 1000 and the window
        // hands back 1200, the distribution is still scaled from 1000 to 1200 but the references
        // stay; typing 1300 afterwards makes both follow.
        referencesAt = Dec(FAKT.OVERBELOP);
        // A line without a quantity stays without one. Otherwise 6 hours and an adjustment of 1.5
        // give a quantity of 7.5.
        if (!Dec(LIN.ANTALL).isZero()) LIN.ANTALL = Dec(FAKT.OVERTIMER) + Dec(FAKT.OVERUTJEVN);
    }

    void event(FormWindow& fw, const rv::ui::Event& e) {
        if (e.accepted(*itemNumber)) {
            // On an insert the item fills the line. In other requests, or once OK has passed its
            // checks, VAR is read again but the line keeps its own text and rate.
            if (fw.request() == 1 && itemFill) takeItem();
            else readItem();
            fw.refresh(true);
        } else if (e.accepted(*lookup)) {
            // The request is a global that the called window reads, so the form's own is put back
            // as soon as the window returns.
            GlobalRequest = 4;
            TBL_VARE();
            fw.restoreRequest();
            takeItem();
            fw.refresh(true);
        } else if (e.accepted(*recalc)) {
            recalculate();
            fw.refresh(true);
        } else if (e.selected(*amount)) {
            // On an insert the amount is worked out afresh whenever its field is entered; on a
            // change the stored amount is left alone.
            if (fw.request() == 1 && !locked) {
                recalculate();
                fw.refresh(true);
            }
        } else if (e.selected(*itemNumber)) {
            if (Dec(LIN.BELOP).isZero() && !locked) {
                recalculate();
                fw.refresh(true);
            }
        } else if (e.accepted(*amount) && !e.fromAcceptAll()) {
            fw.focus(*assignmentList);
        } else if (e.accepted(*vat)) {
            // "Nei" sets the percent to 0 and vatDefault then just shows it; going back to "Ja"
            // finds that 0 and takes the firm's rate.
            if (LIN.MVA.clip() == "Nei") LIN.MVAPROS = Dec(0);
            vatDefault();
            fw.refresh(true);
        } else if (e.accepted(*percents)) {
            LIN.MVAPROS = Dec::parse(percent).value_or(Dec(0));
            showPercent();
        } else if (e.accepted(*assignmentList) || e.is(rv::ui::EventKind::NewSelection, *assignmentList)) {
            // Rows count from 1. A blank text means no assignment, and a row outside the list
            // leaves the number unchanged.
            const int row = assignmentList->current();
            if (assignmentText.blank()) LIN.OPPDRAG = Dec(0);
            else if (row >= 1 && row <= static_cast<int>(assignments.size())) LIN.OPPDRAG = assignments[row - 1].number;
        } else if (e.accepted(*transactions)) {
            transactionsChosen(fw);
            fw.refresh(true);
        }
    }

    // OK's own checks, before the fields are accepted once more.
    std::string okChecks() {
        readItem();
        const bool found = !Dec(VAR.VARENR).isZero();
        // A known item must have the line's VAT code; with an unknown item number only a blank
        // code passes. Item number 0 is not checked.
        if (!Dec(LIN.VARENR).isZero() && (found ? VAR.MVAKODE.clip() != LIN.MVA.clip() : !LIN.MVA.blank())) {
            rv::ui::message("Denne varen kan ikke ha denne mva.kode ! ", "ADVARSEL", Icon::Exclamation);
            return "LIN:VARENR";
        }
        if (compulsory() && !Dec(LIN.BELOP).isZero() && Dec(LIN.OPPDRAG).isZero() && !credit && !locked) {
            rv::ui::message(rv::shownTerm(GLO.Beoppdrag) + " må angis !! ", "ADVARSEL", Icon::Exclamation);
            return "LIN:OPPDRAG";
        }
        // The fields are accepted again after this. On an insert, accepting the item number would
        // otherwise copy the item's text and rate over what the person has edited.
        itemFill = false;
        if (assignmentText.blank()) LIN.OPPDRAG = Dec(0);
        return "";
    }

    // ---- the rows that follow a changed amount, in the save's own transaction ---------------------

    LineRescale rescale() const { return {static_cast<long>(LIN.LIN_ID), distributionAt, referencesAt, Dec(LIN.BELOP)}; }
    bool rowsFollow() const { return distributionAt != Dec(LIN.BELOP) || referencesAt != Dec(LIN.BELOP); }

    // Speaks up only when the references differ from the new amount and there are some, so a total
    // just taken from the transactions window gives no message.
    void tellRecalculation() const {
        if (referencesAt == Dec(LIN.BELOP)) return;
        int refs = 0;
        referenceCount(LIN.LIN_ID, refs);
        if (refs > 0) rv::ui::message("Beløp endret, rekalkulering av transaksjoner foretas !!", "MERK");
    }

    // The reason is kept in rowsFailed because the save gets just a number back; rowsRefusal
    // builds its message from it afterwards.
    int writeRows() {
        rowsFailed = rescaleLineRows(rescale());
        return rowsFailed.empty() ? 0 : 1;
    }
    WriteRefusal rowsRefusal() const {
        return {rowsFailed + "|Linjen er ikke lagret: beløp, fordeling og transaksjoner er som før.", "LIN:BELOP"};
    }
};

}  // namespace

void UPDLINJER() {
    LineForm s;
    s.credit = FAKT.FaktType.clip() == "K";
    FormDecl f(LINJEKAR, "UPDLINJER", "Legger til en tekstlinje...", "Endrer en tekstlinje....");
    f.mdiChild = false;
    f.alsoOpens = {Linje, OPPDRAG, VAREKART, TRAOPD};
    f.prime = [] {
        LIN.KUNDE = FAKT.OverfKunde;
        // The customer is used up here, so that a later insert cannot pick up this draft's
        // customer by mistake.
        FAKT.OverfKunde = 0;
        LIN.MVA = "Nei";
    };
    f.declare = [&s](FormWindow& fw) { s.declare(fw); };
    f.opened = [&s](FormWindow& fw) { s.opened(fw); };
    f.event = [&s](FormWindow& fw, const rv::ui::Event& e) { s.event(fw, e); };
    f.okChecks = [&s] { return s.okChecks(); };
    // Read before the form runs, because GlobalRequest is changed while it is open, as by the item
    // lookup.
    const bool change = GlobalRequest == 2;
    f.check = [&s, change] {
        // An item taken with code "Nei" changes LIN.MVA without passing the VAT radio's event, so
        // an earlier percent may still stand in the line.
        if (LIN.MVA.clip() == "Nei") LIN.MVAPROS = Dec(0);
        if (change) s.tellRecalculation();
        return std::string();
    };
    if (change) {
        // A new amount takes the line's distribution rows and references with it, in the line's own
        // write: all of it is written, or none.
        f.alsoOpens.push_back(KontLin);
        f.alsoChanged = [&s] { return s.rowsFollow(); };
        f.saveTransaction.alsoWrites = [&s] { return s.writeRows(); };
        f.saveTransaction.alsoWritesFailure = [&s] { return s.rowsRefusal(); };
    }
    f.keys = {{"LIN:KEY_ID", "LIN:KEY_ID"}};
    f.add = [] {
        // The id is found at the write itself, not when the form opens, so a cancelled insert uses
        // none.
        LIN.LIN_ID = nextLineId();
        return LINJEKAR.add();
    };
    f.askCancel = true;
    runForm(f);
}

}  // namespace rvfakt
