#pragma once
// Within this folder: what the quick forms (a new customer, a new assignment) share: a drop list
// that sets a number field of the record, and the rows of a code table for one.

#include <string>
#include <vector>

#include "runtime/storage/tableref.h"
#include "runtime/ui/control.h"

namespace rvforms {
class FormWindow;
}

namespace rvauxiliaries::detail {

// One drop list whose rows' values are numbers, with its prompt; `chosen` the row it shows.
struct Choice {
    rv::ui::DropList* drop = nullptr;
    rv::ui::Control* prompt = nullptr;
    std::string chosen;
    std::string stored;  // what the record's field holds (or the row shown for it)

    // Shows the row of `number`; with none, the first row when `firstWhenNone` (the field keeps
    // its value until a row is picked), else nothing.
    void show(const std::string& number, bool firstWhenNone);
    void hide(bool on);
    // The row the user picked, when it is another than the one stored: true, and it is stored.
    bool picked();
    // Its prompt and list, made in the form's window (the list one of the form's fields).
    void declare(rvforms::FormWindow& fw, const char* promptText);
};

// A code table's rows in its key's order, each record's row made by `row`, those that `keep` (when
// given) keeps; false after a read error (message 35 naming the table told).
bool codeRows(const rv::storage::TableRef& table, int key, const char* name, std::vector<rv::ui::DropRow>& rows,
              rv::ui::DropRow (*row)(), bool (*keep)() = nullptr);

}  // namespace rvauxiliaries::detail
