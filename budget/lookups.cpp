#include "budget/lookups.h"

#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvbudget {

using namespace rvdb;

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

bool NumberLookup::exists(Register what, const rv::Dec& number) {
    if (number.isZero()) return false;
    switch (what) {
        case Register::Employee:
            ANSKART.table().clearRecord();
            ANS.ANSATTNR = static_cast<long>(number.toInt());
            return ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) == 0;
        case Register::Assignment:
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = number;
            return OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0;
        case Register::Customer:
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = static_cast<long>(number.toInt());
            return KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) == 0;
    }
    return false;
}

bool NumberLookup::choose(const rv::Dec& preset) {
    switch (what_) {
        case Register::Employee:
            ANSKART.table().clearRecord();
            ANS.ANSATTNR = static_cast<long>(preset.toInt());
            if (!rvint::selectByName("VELGANSATT1")) return false;
            value_.setNumber(rv::Dec(ANS.ANSATTNR));
            return true;
        case Register::Assignment:
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = preset;
            if (!rvint::selectByName("VELGOPPDRAG3")) return false;
            value_.setNumber(rv::Dec(OPP.OPPDRAGNR));
            return true;
        case Register::Customer:
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = static_cast<long>(preset.toInt());
            if (!rvint::selectByName("SELECTKUNDE")) return false;
            value_.setNumber(rv::Dec(KUN.KUNDENUMMER));
            return true;
    }
    return false;
}

bool NumberLookup::handle(const rv::ui::Event& e) {
    if (e.accepted(*button_)) {
        choose(value_.number());
        return true;
    }
    if (!e.accepted(*entry_)) return false;
    const rv::Dec typed = value_.number();
    if (typed.isZero() || exists(what_, typed)) return true;
    if (!choose(typed)) entry_->window().select(*entry_);
    return true;
}

}  // namespace rvbudget
