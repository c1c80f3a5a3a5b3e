// The adjustments register: the browse TBL_BEH over one year's Justkart rows by customer, and the
// form UPD_BEH. The firm's "Oppdragsbehandling" decides whether a row names an assignment: "Skal
// angis" always, "Skal ikke angis" never (the assignment entry disabled), otherwise as the user
// likes. A row naming an assignment takes that assignment's customer.

#include "invoicing/registers/adjustments.h"

#include <string>

#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Align;

namespace {

constexpr long kFirstYear = 1997;
constexpr int kRed = 0xFF0000;  // the names the assignment and the customer show

std::string customerTerm() { return rv::shownTerm(GLO.Bekunde); }
std::string assignmentTerm() { return rv::shownTerm(GLO.Beoppdrag); }
std::string assignmentRule() { return GLOP.F.OPPDRAGSBEH.clip(); }

// The list of the chosen year with its "Velg år:" drop list.
class AdjustmentList {
public:
    void run();

private:
    std::string yearText;
    rv::ui::DropList* years = nullptr;
};

void AdjustmentList::run() {
    FAKT.BehAar = rv::yearOf(rv::today());
    yearText = std::to_string(static_cast<long>(FAKT.BehAar));
    BrowseDecl b = adjustmentBrowse();
    b.tabs[0].caption = "Pr år/" + customerTerm();
    b.columns[1].heading = assignmentTerm() + "nr";
    b.columns[2].heading = assignmentTerm();
    b.columns[3].heading = customerTerm() + "nr";
    b.columns[4].heading = customerTerm();
    b.declare = [this](rv::ui::Container& where) {
        rv::ui::Container& head = where.group("").sideBySide();
        head.prompt("Velg år:");
        years = &head.dropList(yearText);
        for (long y : adjustmentYears()) years->row(std::to_string(y));
    };
    b.event = [this](const rv::ui::Event& e) {
        if (!years || !e.accepted(*years)) return false;
        FAKT.BehAar = std::stol(yearText);
        return true;
    };
    runBrowse(b);
}

// The form's own controls and rules.
class AdjustmentForm {
public:
    void declare(FormWindow& fw);
    void opened(FormWindow& fw);
    void event(FormWindow& fw, const rv::ui::Event& e);
    std::string okChecks();
    // The customer entry follows the assignment: disabled while one is given.
    void followAssignment(FormWindow& fw);

    rv::Decimal<9, 2> korr;  // "Korriger justering"
    Dec justAtOpening;
    Dec assignmentTakenFor;  // the assignment whose customer the row last took
    FormWindow* form = nullptr;
    rv::ui::Field *assignment = nullptr, *customer = nullptr, *balance = nullptr, *correction = nullptr;
};

void AdjustmentForm::declare(FormWindow& fw) {
    form = &fw;
    rv::ui::Window& w = fw.window();
    rv::ui::Container& tab = w.sheet().tab("Beholdningsjusteringer");
    tab.field("År :", JUS.AAR, "@N_4.0").setReadOnly();
    tab.prompt(assignmentTerm() + ":");
    assignment = &fw.entry(tab, "JUS:OPPDRAG", "@N_10.0");
    tab.prompt(customerTerm() + ":");
    customer = &fw.entry(tab, "JUS:KUNDE", "@N_6.0");
    tab.prompt("Saldo 11:");
    balance = &fw.entry(tab, "JUS:SALDO11", "@n-13`2B");
    correction = &static_cast<rv::ui::Field&>(fw.own(tab.field("Korriger justering", korr, "@n-13`2B")));
    tab.field("Samlet justering", JUS.JUST, "@n-13.2").setReadOnly();
}

void AdjustmentForm::opened(FormWindow& fw) {
    if (assignmentRule() == "Skal ikke angis") {
        assignment->disable();
        if (rv::ui::Control* b = fw.lookupButton("JUS:OPPDRAG")) b->disable();
    }
    followAssignment(fw);
}

void AdjustmentForm::followAssignment(FormWindow& fw) {
    const bool free = Dec(JUS.OPPDRAG).isZero();
    customer->enable(free);
    if (rv::ui::Control* b = fw.lookupButton("JUS:KUNDE")) b->enable(free);
}

// Accepting the correction puts the total at its value at opening plus the correction, so a second
// correction replaces the first.
void AdjustmentForm::event(FormWindow& fw, const rv::ui::Event& e) {
    if (correction && e.accepted(*correction)) {
        JUS.JUST = justAtOpening + Dec(korr);
        fw.refresh(true);
    }
}

std::string AdjustmentForm::okChecks() {
    if (assignmentRule() == "Skal angis" && Dec(JUS.OPPDRAG).isZero()) {
        rv::ui::beep();
        rv::ui::message(" I følge systemopplysninger SKAL oppdrag angis ", "A D V A R S E L ! ", rv::ui::Icon::Exclamation);
        return "JUS:OPPDRAG";
    }
    return {};
}

thread_local AdjustmentForm* currentForm = nullptr;

// After the assignment entry or its "...": a known assignment gives the row its customer, and the
// cursor goes on to the balance when the assignment is a new one (OK's round over the entries,
// meeting the same one, goes on).
void assignmentTaken(FormWindow& fw, bool fromButton) {
    AdjustmentForm* s = currentForm;
    const Dec number(JUS.OPPDRAG);
    if (!number.isZero()) {
        OPPDRAG.table().clearRecord();
        OPP.OPPDRAGNR = JUS.OPPDRAG;
        if (OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0) {
            JUS.KUNDE = OPP.OPPDRKND;
            fw.refresh(true);
            if (s) {
                s->followAssignment(fw);
                if (fromButton || number != s->assignmentTakenFor) fw.focus(*s->balance);
                s->assignmentTakenFor = number;
            }
            return;
        }
    }
    if (s) {
        s->assignmentTakenFor = number;
        s->followAssignment(fw);
    }
}

void customerTaken(FormWindow& fw, bool fromButton) {
    if (fromButton && currentForm) fw.focus(*currentForm->balance);
}

}  // namespace

std::vector<long> adjustmentYears() {
    std::vector<long> years;
    for (long y = kFirstYear; y <= rv::yearOf(rv::today()) + 1; ++y) years.push_back(y);
    return years;
}

const BrowseDecl& adjustmentBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Justkart, "TBL_BEH", "Beholdning/Justeringer");
        BrowseTab tab("Pr år/Kunde", "JUS:Aarkun_key", Locator::FirstChar, Stops::Number);
        tab.rangeField = "JUS:AAR";
        tab.rangeValue = [] { return std::to_string(static_cast<long>(FAKT.BehAar)); };
        tab.locatorField = "JUS:KUNDE";
        b.tabs = {tab};
        b.joins = {{OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "JUS:OPPDRAG"}}, false}, {KUNKART, "KUN:KUNDENR_KEY", {{0, "JUS:KUNDE"}}, false}};
        b.columns = {{"JUS:AAR", "År", "@N_4.0", 0, Align::Right},
                     {"JUS:OPPDRAG", "Oppdrag", "@N_10.0", 0, Align::Right},
                     {"OPP:OPPKORT", "Oppdragnavn", "@s9"},
                     {"JUS:KUNDE", "Kunde", "@N_6.0", 0, Align::Right},
                     {"KUN:KUNDESORT", "Kundenavn", "@s10"},
                     {"JUS:SALDO11", "Saldo 11", "@n-13.2", 0, Align::Right},
                     {"JUS:JUST", "Samlet justering", "@n-13.2", 0, Align::Right}};
        b.noSelect = true;
        b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "&Ny|Å&pne|&Slett" : "&Ny|~Å&pne|~&Slett"); };
        b.form = UPD_BEH;
        return b;
    }();
    return d;
}

const FormDecl& adjustmentForm() {
    static const FormDecl d = [] {
        FormDecl f(Justkart, "UPD_BEH", "Ajourhold beholdninger...", "Ajourhold beholdninger...");
        f.lookups = {{"JUS:OPPDRAG", OPPDRAG, "OPP:OPPDRAG_KEY", "OPP:OPPDRAGNR", [] { rvint::selectByName("OPPDRAGVALG"); },
                      {{"OPP:OPPDRAGTXT", "@s35"}}, false, true, false, assignmentTaken, {"", 10}, kRed},
                     {"JUS:KUNDE", KUNKART, "KUN:KUNDENR_KEY", "KUN:KUNDENUMMER", [] { rvint::selectByName("KUNVALG"); },
                      {{"KUN:KUNDENAVN", "@s35"}}, false, true, false, customerTaken, {}, kRed}};
        f.freshId = {"JUS:ID", "JUS:JUS_IDKey", {}};
        f.prime = [] { JUS.AAR = FAKT.BehAar; };
        return f;
    }();
    return d;
}

void TBL_BEH() {
    AdjustmentList list;
    list.run();
}

void UPD_BEH() {
    AdjustmentForm state;
    AdjustmentForm* outer = currentForm;
    currentForm = &state;
    FormDecl f = adjustmentForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.started = [&](int) {
        // The total as the form opens, which a correction is added to.
        state.justAtOpening = Dec(JUS.JUST);
        state.assignmentTakenFor = Dec(JUS.OPPDRAG);
        return true;
    };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const rv::ui::Event& e) { state.event(fw, e); };
    f.okChecks = [&] { return state.okChecks(); };
    runForm(f);
    currentForm = outer;
}

}  // namespace rvfakt
