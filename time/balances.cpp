// "Åpningssaldo timer for uttak" and its form: every employee's opening balances of the time bank
// for a chosen year, one row per employee and year.

#include <string>

#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "time/bank_forms.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Align;
using rv::ui::Icon;

namespace {

constexpr const char* kQuantity = "@n-10`2B";

class BalanceList {
public:
    void run();

private:
    rv::Long chosenYear;
    // Both are null until the browse calls declare, and event dereferences them without a test, so
    // declare has to run first.
    rv::ui::Control *spin = nullptr, *fetch = nullptr;
};

void BalanceList::run() {
    const rvint::TableUse use{TraUtSal, ANSKART};
    if (!use.ok()) return;
    chosenYear = rv::yearOf(rv::today());
    BrowseDecl b(TraUtSal, "TBLSALDOUTTAK", "Åpningssaldo timer for uttak");
    BrowseTab tab{"", "TUS:AarAns", Locator::FirstChar, Stops::Number};
    tab.rangeField = "TUS:AAR";
    // Asked anew through the member, so the list follows the year typed in the field above it.
    tab.rangeValue = [this] { return std::to_string(static_cast<long>(chosenYear)); };
    tab.locatorField = "TUS:ANSATTNR";
    b.tabs = {tab};
    // The false keeps a balance in the list even when its employee can no longer be found.
    b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "TUS:ANSATTNR"}}, false}};
    b.columns = {{"TUS:ANSATTNR", "Nr", "@N_4.0B", 0, Align::Right},
                 {"ANS:ANSATTNAVN", "Navn", "@s40"},
                 {"TUS:ANTALL_V", "Variabel tid", kQuantity, 0, Align::Right},
                 {"TUS:ANTALL_O", "Overtid", kQuantity, 0, Align::Right},
                 {"TUS:ANTALL_A", "Avspas.", kQuantity, 0, Align::Right},
                 {"TUS:ANTALL_F", "Ferie", kQuantity, 0, Align::Right}};
    b.noSelect = true;
    b.form = [this] {
        // Handed over before the call, because the form takes the year of a new row from
        // GLO_SaldoAar and does not let the user change it.
        TIME.GLO_SaldoAar = chosenYear;
        UPDSALDOUTTAK();
    };
    b.declare = [this](rv::ui::Container& where) {
        rv::ui::Container& head = where.group("").sideBySide();
        spin = &head.field("Velg år:", chosenYear, "@n_4");
        static_cast<rv::ui::Field*>(spin)->range(Dec(1900), Dec(2100));
        fetch = &where.button("&Hent saldi");
    };
    b.event = [this](const rv::ui::Event& e) {
        if (e.accepted(*spin)) return true;
        if (e.accepted(*fetch)) {
            TIME.GLO_SaldoAar = chosenYear;
            HENTSALDIWIN();
            return true;
        }
        return false;
    };
    runBrowse(b);
}

// Holds the form's state while runForm runs. The employee exists twice, as the text in chosen and
// as TUS.ANSATTNR: fillEmployees copies from the row to the text, and the form's event copies the
// user's choice back.
class BalanceForm {
public:
    void declare(FormWindow& f);
    void fillEmployees();
    std::string check();

    FormWindow* fw = nullptr;
    std::string chosen;  // the employee's number, as the list's value
    rv::ui::DropList* employees = nullptr;
};

void BalanceForm::declare(FormWindow& f) {
    fw = &f;
    rv::ui::Window& w = f.window();
    w.field("År:", TUS.AAR, "@n_4B").setReadOnly();
    w.prompt("Ansatt:");
    employees = &static_cast<rv::ui::DropList&>(f.own(w.dropList(chosen)));
    const std::pair<const char*, const char*> quantities[] = {
        {"Variabel tid:", "TUS:ANTALL_V"}, {"Mertid:", "TUS:ANTALL_M"}, {"Overtid:", "TUS:ANTALL_O"}, {"Avspasering:", "TUS:ANTALL_A"},
        {"Ferie:", "TUS:ANTALL_F"},        {"Sykdom:", "TUS:ANTALL_S"}, {"Sykdom m/ref.:", "TUS:ANTALL_R"}};
    for (const auto& [prompt, field] : quantities) {
        rv::ui::Control& p = w.prompt(prompt);
        rv::ui::Field& e = f.entry(w, field, "@N-10`2B");
        const std::string name = field;
        // These three are declared but hidden, so their stored values stay with the row. They
        // still count in check(): a row with 5 hours in ANTALL_M alone passes, though the form
        // shows no quantity.
        if (name == "TUS:ANTALL_M" || name == "TUS:ANTALL_S" || name == "TUS:ANTALL_R") {
            p.hide();
            e.hide();
        }
    }
}

// The active employees by number, and the row's own employee even when no longer active: a
// balance never moves to another employee because its own became passive.
void BalanceForm::fillEmployees() {
    employees->clearRows();
    // Employee number 0 means none is set yet, and the empty text then leaves the list without a
    // choice.
    chosen = TUS.ANSATTNR != 0 ? std::to_string(static_cast<long>(TUS.ANSATTNR)) : std::string();
    // Read through Tansatt, which has its own buffer TAN, so that the ANS row joined to the browse
    // is not moved by this loop.
    rv::storage::Table& t = Tansatt.table();
    t.clearRecord();
    t.set(ANSKART_Fields::ANSATT_KEY);
    int rc = 0;
    while ((rc = t.next()) == 0) {
        if (TAN.ANSAKTIV != "A" && TAN.ANSATTNR != TUS.ANSATTNR) continue;
        // On a new row TUS.ANSATTNR is 0, so a passive employee numbered 0 would pass the test
        // above; this line keeps that row out.
        if (TAN.ANSATTNR == 0) continue;
        employees->row({TAN.ANSATTNAVN.clip(), std::to_string(static_cast<long>(TAN.ANSATTNR))},
                       std::to_string(static_cast<long>(TAN.ANSATTNR)));
    }
    // The loop ends on any non-zero code, and RecordNotAvailable is the normal end. Any other code
    // means the list may lack employees, so the form is closed rather than used with it.
    if (rc != rv::err::RecordNotAvailable) {
        rvint::STANDARDWARNING(35, "ANSKART");
        fw->close();
    }
    // The normal end of the reading also leaves an error code behind, which later code could take
    // for a failure.
    rv::clearError();
    fw->window().display();
}

// Returns the name of the field that needs attention, or an empty text when there is nothing to
// object to. A missing employee is reported before missing hours.
std::string BalanceForm::check() {
    if (employees->current() == 0) {
        rv::ui::message("Ansatt ikke angitt", "MELDING", Icon::Exclamation);
        fw->focus(*employees);
        return "Ansatt";
    }
    const Dec sum = Dec(TUS.ANTALL_V) + TUS.ANTALL_M + TUS.ANTALL_O + TUS.ANTALL_F + TUS.ANTALL_A + TUS.ANTALL_S + TUS.ANTALL_R;
    if (sum.isZero()) {
        rv::ui::message("Ingen timer er angitt", "MELDING", Icon::Exclamation);
        return "TUS:ANTALL_V";
    }
    return {};
}

}  // namespace

// The temporary object lives until run() returns, which the lambdas need, as they hold its this
// pointer.
void TBLSALDOUTTAK() { BalanceList().run(); }

void UPDSALDOUTTAK() {
    // Captured by reference in the lambdas below, so it must outlive runForm, which it does as a
    // local of this function.
    BalanceForm st;
    FormDecl f(TraUtSal, "UPDSALDOUTTAK", "Ny saldo", "Endre saldo");
    f.ditto = DittoScope::Thread;
    f.freshId = {"TUS:ID", "TUS:KEY_ID", {}};
    f.keys = {{"TUS:KEY_ID", "Etter ID"}, {"TUS:AnsAarKey", "TUS:AnsAarKey"}};
    f.alsoOpens = {Tansatt};
    // The only source of the year on a new row, as the field itself is read-only.
    f.prime = [] { TUS.AAR = TIME.GLO_SaldoAar; };
    f.declare = [&st](FormWindow& w) { st.declare(w); };
    f.opened = [&st](FormWindow&) { st.fillEmployees(); };
    f.event = [&st](FormWindow&, const rv::ui::Event& e) {
        // The test for an empty text is needed because std::stol throws when it finds no digits.
        if (st.employees && e.accepted(*st.employees) && !st.chosen.empty()) TUS.ANSATTNR = std::stol(st.chosen);
    };
    f.check = [&st] { return st.check(); };
    runForm(f);
}

}  // namespace rvtime
