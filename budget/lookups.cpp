/*
 * Pairs a number field with a button and checks what is typed against one of three registers.
 * handle() takes the window's events and passes them to exists(), which reads the register by its
 * key, or to choose(), which runs the selection list. Both work through the register's own record
 * buffer and overwrite what it held.
 */
#include "budget/lookups.h"

#include <functional>

#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvbudget {

using namespace rvdb;

// value_ copies the binding before entry_ moves it away. Members initialise in their declared
// order, so value_ must stay declared ahead of entry_.
NumberLookup::NumberLookup(rv::ui::Container& where, Register what, rv::ui::Binding variable, const char* picture)
    : what_(what), value_(variable), entry_(&where.boundEntry(std::move(variable), picture)), button_(&where.button("...")) {}

void NumberLookup::show(bool on) {
    entry_->hide(!on);
    button_->hide(!on);
}

void NumberLookup::enable(bool on) {
    entry_->enable(on);
    button_->enable(on);
}

namespace {

// Each register: its table, the key by number, the number in the buffer, and the selection list.
struct RegisterUse {
    rv::storage::TableRef table;
    int key;
    std::function<void(const rv::Dec&)> put;
    std::function<rv::Dec()> number;
    const char* list;
};

const RegisterUse& use(Register what) {
    // Indexed by the value of Register, so the rows must keep the enum's order.
    static const RegisterUse registers[] = {
        {ANSKART, ANSKART_Fields::ANSATT_KEY, [](const rv::Dec& n) { ANS.ANSATTNR = static_cast<long>(n.toInt()); },
         [] { return rv::Dec(ANS.ANSATTNR); }, "VELGANSATT1"},
        {OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [](const rv::Dec& n) { OPP.OPPDRAGNR = n; }, [] { return rv::Dec(OPP.OPPDRAGNR); },
         "VELGOPPDRAG3"},
        {KUNKART, KUNKART_Fields::KUNDENR_KEY, [](const rv::Dec& n) { KUN.KUNDENUMMER = static_cast<long>(n.toInt()); },
         [] { return rv::Dec(KUN.KUNDENUMMER); }, "SELECTKUNDE"},
    };
    return registers[static_cast<int>(what)];
}

}  // namespace

bool NumberLookup::exists(Register what, const rv::Dec& number) {
    if (number.isZero()) return false;
    const RegisterUse& r = use(what);
    r.table.table().clearRecord();
    r.put(number);
    return r.table.table().get(r.key) == 0;
}

bool NumberLookup::choose(const rv::Dec& preset) {
    const RegisterUse& r = use(what_);
    r.table.table().clearRecord();
    r.put(preset);
    if (!rvint::selectByName(r.list)) return false;
    // The choice is read back from the register's buffer, where the list must have left the chosen
    // record.
    value_.setNumber(r.number());
    return true;
}

bool NumberLookup::handle(const rv::ui::Event& e) {
    if (e.accepted(*button_)) {
        choose(value_.number());
        return true;
    }
    if (!e.accepted(*entry_)) return false;
    const rv::Dec typed = value_.number();
    // 0 is let through without a read, so the list opens only for a number the register lacks.
    if (typed.isZero() || exists(what_, typed)) return true;
    if (!choose(typed)) entry_->window().select(*entry_);
    return true;
}

}  // namespace rvbudget
