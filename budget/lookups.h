#pragma once
// The number fields of the library's own windows that name an employee, an assignment or a
// customer: each with its "..." button and the register's selection list, called by name.

#include "runtime/base/decimal.h"
#include "runtime/ui/binding.h"

namespace rv::ui {
class Button;
class Container;
class Event;
class Field;
}  // namespace rv::ui

namespace rvbudget {

enum class Register { Employee, Assignment, Customer };

// A number typed into the field is looked up when the field is left: 0 stays (every one); a number
// that does not exist opens the selection list with it preset, where a choice replaces it and no
// choice puts the cursor back into the field (the number stays as typed). The "..." button opens
// the list with the value preset, and a choice replaces it. The caller's window keeps the register's
// table open (ANSKART, OPPDRAG, KUNKART).
class NumberLookup {
public:
    template <class T>
    NumberLookup(rv::ui::Container& where, Register what, T& variable, const char* picture)
        : NumberLookup(where, what, rv::ui::bindTo(variable), picture) {}
    NumberLookup(rv::ui::Container& where, Register what, rv::ui::Binding variable, const char* picture);

    rv::ui::Field& entry() const { return *entry_; }
    rv::ui::Button& button() const { return *button_; }
    // The field and its button together.
    void show(bool on);
    void enable(bool on);
    // True when the event was the field's being left or its button's press, now handled.
    bool handle(const rv::ui::Event& e);

    // Whether the register has that number (0 never).
    static bool exists(Register what, const rv::Dec& number);

private:
    bool choose(const rv::Dec& preset);

    Register what_;
    rv::ui::Binding value_;
    rv::ui::Field* entry_;
    rv::ui::Button* button_;
};

}  // namespace rvbudget
