// The form UPD_AKONTO over one standing on-account line (AKONTO). The amount is the one line amount
// of the drafts (records/draft_rules.h), computed by the calculator button, when the amount is
// entered on a new line, and when another item is taken; otherwise the typed amount stands. An item
// number changed to another item takes that item's text, VAT code and rate; the same number again,
// or 0, keeps what the user typed. "..." takes a customer or item only when one was chosen. The
// assignment list holds the customer's active assignments (and the line's own). The copy-in memory
// ("Kopierer inn siste") and the ditto record are process-wide.

#include <memory>
#include <mutex>
#include <string>

#include "data/forms/form.h"
#include "data/integrity/access.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/onaccount/onaccount.h"
#include "invoicing/records/draft_rules.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;

namespace {

// The line last saved by any form of the process, with the texts of its two lists.
struct CopyIn {
    std::mutex lock;
    AKONTO_Fields row{};
    std::string assignment, type;
};
CopyIn& copyIn() {
    static CopyIn c;
    return c;
}

std::string numberText(const Dec& d) { return d.toString(); }

// The form's own controls and what it keeps while it runs.
struct LineForm {
    rv::ui::DropList* typeList = nullptr;
    rv::ui::DropList* assignmentList = nullptr;
    rv::ui::Field* amount = nullptr;
    rv::ui::Field* text = nullptr;
    rv::ui::Control* calculate = nullptr;
    rv::ui::Control* copy = nullptr;
    std::string typeValue, assignmentValue;  // the lists' variables: the number chosen, as text
    Dec itemTaken;  // the item whose values the line holds

    void declare(FormWindow& fw) {
        rv::ui::Window& w = fw.window();
        copy = &w.toolbar().button("");
        static_cast<rv::ui::Button*>(copy)->setIcon("kopier.ico");
        copy->setTip("Kopierer inn siste");
        rv::ui::Container& tab = w.sheet().tab("Akonto");
        tab.prompt("Akontotype");
        typeList = &tab.dropList(typeValue);
        tab.prompt(rv::shownTerm(GLO.Bekunde) + ":");
        fw.entry(tab, "AKO:KUNDE", "@N_6.0");
        if (rv::ui::Control* b = fw.lookupButton("AKO:KUNDE")) b->setTip("Oppslag");
        tab.prompt(rv::shownTerm(GLO.Beoppdrag) + ":");
        assignmentList = &tab.dropList(assignmentValue);
        tab.prompt("Attn :");
        fw.entry(tab, "AKO:ATTN", "@s25");
        rv::ui::Container& g = tab.group("Tekstlinje");
        g.prompt("Tekstlinjenr:");
        fw.entry(g, "AKO:VARENR", "@N_9.0");
        if (rv::ui::Control* b = fw.lookupButton("AKO:VARENR")) b->setTip("Oppslag");
        g.prompt("Tekst:");
        text = &fw.entry(g, "AKO:BESKRIVELSE", "@s50");
        rv::ui::Option& vat = g.option("Mva", AKO.MVA);
        vat.choice("Nei", "Nei");
        vat.choice("Ja", "Ja");
        fw.own(vat);
        tab.prompt("Antall:");
        fw.entry(tab, "AKO:ANTALL", "@n-13.2");
        tab.prompt("Sats");
        fw.entry(tab, "AKO:SATS", "@n-13.2");
        tab.prompt("Rabatt :");
        fw.entry(tab, "AKO:RABATT", "@N_6.2");
        tab.prompt("Beløp:");
        amount = &fw.entry(tab, "AKO:BELOP", "@n-13.2");
        calculate = &tab.button("");
        static_cast<rv::ui::Button*>(calculate)->setIcon("kalkulator.ico");
        calculate->setTip("Beregner beløp på nytt");
    }

    void opened(FormWindow& fw) {
        itemTaken = AKO.VARENR;
        fillAssignments();
        fillTypes();
        fw.refresh(true);
    }

    // The customer's assignments by number: the active ones, and the line's own whatever its status.
    void fillAssignments() {
        assignmentList->clearRows();
        const Dec own = AKO.OPPDRAG;
        assignmentValue.clear();
        if (AKO.KUNDE != 0) {
            rvint::TableUse use{OPPDRAG};
            // Only those the user may open are offered.
            rvint::Condition offered = rvint::allOf(
                rvint::openableByUser(rvint::AccessOwner::Assignment, OPPDRAG.table()),
                {"\"OPPDRKND\" = ? AND (\"OPPSTATUS\" = 'A' OR \"OPPDRAGNR\" = ?)",
                 {static_cast<int64_t>(AKO.KUNDE), static_cast<int64_t>(own.toInt())}});
            rv::storage::View view(OPPDRAG.table());
            view.order(OPPDRAG_Fields::OPPDRAG_KEY2).where(std::move(offered.sql), std::move(offered.params));
            if (view.set() != 0) {
                rvint::STANDARDWARNING(36);
            } else {
                int rc;
                while ((rc = view.next()) == 0) assignmentList->row({OPP.OPPDRAGTXT.clip()}, numberText(OPP.OPPDRAGNR));
                if (rc != rv::err::RecordNotAvailable) rvint::STANDARDWARNING(35, "OPPDRAG");
            }
        }
        for (const rv::ui::DropRow& r : assignmentList->rows())
            if (r.value == numberText(own)) assignmentValue = r.value;
    }

    void fillTypes() {
        typeList->clearRows();
        typeValue.clear();
        rvint::TableUse use{AkntoTyp};
        rv::storage::Table& t = AkntoTyp.table();
        t.set(AkntoTyp_Fields::Key_TypeNr);
        int rc;
        while ((rc = t.next()) == 0) typeList->row({AKN.BESKRIVELSE.clip()}, std::to_string(static_cast<long>(AKN.TYPENR)));
        if (rc != rv::err::RecordNotAvailable) rvint::STANDARDWARNING(35, "AkntoTyp");
        for (const rv::ui::DropRow& r : typeList->rows())
            if (r.value == std::to_string(static_cast<long>(AKO.TYPE))) typeValue = r.value;
    }

    void computeAmount() { AKO.BELOP = lineAmount(AKO.SATS, AKO.ANTALL, AKO.RABATT); }

    // After the customer entry or its "...": the sort name, and the customer's assignments.
    void customerTaken(FormWindow& fw, bool fromButton) {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = AKO.KUNDE;
        if (AKO.KUNDE == 0 || KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.clearRecord();
        AKO.KUNDEKORT = KUN.KUNDESORT.clip();
        fillAssignments();
        fw.refresh(true);
        if (fromButton) fw.focus(*assignmentList);
    }

    // After the item entry or its "...": another item's values, and the amount computed again.
    void itemTaken_(FormWindow& fw, bool fromButton) {
        const Dec item = AKO.VARENR;
        if (!item.isZero() && item != itemTaken) {
            VAREKART.clearRecord();
            VAR.VARENR = item;
            if (VAREKART.get(VAREKART_Fields::KEY_VARENR) == 0) {
                AKO.BESKRIVELSE = VAR.VARENAVN.clip();
                AKO.MVA = VAR.MVAKODE.clip();
                AKO.SATS = VAR.PRIS;
                computeAmount();
                itemTaken = item;
                fw.refresh(true);
            }
        }
        if (fromButton) fw.focus(*text);
    }

    void copyLast(FormWindow& fw) {
        AKONTO_Fields row;
        std::string assignment, type;
        {
            std::lock_guard<std::mutex> hold(copyIn().lock);
            row = copyIn().row;
            assignment = copyIn().assignment;
            type = copyIn().type;
        }
        if (row.TYPE == 0) {
            rv::ui::message("Ingen verdi å kopiere inn !", "MERK!", rv::ui::Icon::Information, rv::ui::button::Ok);
            return;
        }
        AKO.KUNDE = row.KUNDE;
        AKO.ORDRE = row.ORDRE;
        AKO.KUNDEKORT = row.KUNDEKORT;
        AKO.ATTN = row.ATTN;
        AKO.VARENR = row.VARENR;
        AKO.BESKRIVELSE = row.BESKRIVELSE;
        AKO.ANTALL = row.ANTALL;
        AKO.SATS = row.SATS;
        AKO.RABATT = row.RABATT;
        AKO.BELOP = row.BELOP;
        AKO.MVA = row.MVA;
        AKO.OPPDRAG = row.OPPDRAG;
        AKO.TYPE = row.TYPE;
        itemTaken = AKO.VARENR;
        fillAssignments();
        fillTypes();
        fw.readRelated();
        fw.refresh(true);
    }

    void event(FormWindow& fw, const rv::ui::Event& e) {
        if (e.accepted(*typeList)) {
            AKO.TYPE = typeValue.empty() ? 0 : std::stol(typeValue);
            fw.refresh(true);
        } else if (e.accepted(*assignmentList)) {
            AKO.OPPDRAG = Dec::parse(assignmentValue).value_or(Dec(0));
        } else if (e.accepted(*calculate)) {
            computeAmount();
            fw.refresh(true);
        } else if (e.accepted(*copy)) {
            copyLast(fw);
        } else if (e.selected(*amount) && fw.request() == 1) {
            computeAmount();
            fw.refresh(true);
        }
    }

    // At every save: the copy-in memory from the line and the lists' texts.
    void remember() {
        std::lock_guard<std::mutex> hold(copyIn().lock);
        copyIn().row = AKO;
        copyIn().assignment = assignmentList ? assignmentList->shown() : std::string();
        copyIn().type = typeList ? typeList->shown() : std::string();
    }
};

}  // namespace

void forgetOnAccountCopy() {
    std::lock_guard<std::mutex> hold(copyIn().lock);
    copyIn().row = {};
    copyIn().assignment.clear();
    copyIn().type.clear();
}

const FormDecl& onAccountForm() {
    static const FormDecl d = [] {
        FormDecl f(AKONTO, "UPD_AKONTO", "Legger til en AKONTO Post", "Endrer en AKONTO Post");
        f.freshId = {"AKO:ID", "AKO:AKO_IDKey", {}};
        f.keys = {{"AKO:AKO_IDKey", "AKO:AKO_IDKey"}};
        f.lookups = {{"AKO:KUNDE", KUNKART, "KUN:KUNDENR_KEY", "KUN:KUNDENUMMER", [] { rvint::selectByName("KUNVALG"); },
                      {{"KUN:KUNDENAVN", "@s35"}}},
                     {"AKO:VARENR", VAREKART, "VAR:KEY_VARENR", "VAR:VARENR", [] { rvint::selectByName("TBL_VARE"); }, {}}};
        f.joins = {{AkntoTyp, "AKN:Key_TypeNr", {{0, "AKO:TYPE"}}}};
        f.alsoOpens = {OPPDRAG};
        return f;
    }();
    return d;
}

void UPD_AKONTO() {
    LineForm state;
    FormDecl f = onAccountForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const rv::ui::Event& e) { state.event(fw, e); };
    f.lookups[0].after = [&](FormWindow& fw, bool fromButton) { state.customerTaken(fw, fromButton); };
    f.lookups[1].after = [&](FormWindow& fw, bool fromButton) { state.itemTaken_(fw, fromButton); };
    // Remembered before the write, as the line is saved (also when the write then fails).
    f.check = [&] {
        state.remember();
        return std::string();
    };
    runForm(f);
}

}  // namespace rvfakt
