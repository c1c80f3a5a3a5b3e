#pragma once
// The drop list of a customer's active assignments, as the windows that file or copy a document
// under an assignment offer it: each entry the assignment's text, carrying its number, so that a
// choice is taken by that number and never looked up again by its text.

#include <string>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/ui/control.h"

namespace rvlookup {

// What the assignment register calls active (OPPSTATUS "A"; "P" passive, "F" archived), as a
// condition over the assignment's columns.
inline constexpr const char* kActiveAssignment = "\"OPPSTATUS\" = 'A'";

// The orders of the list, each a key of the assignment table.
enum class AssignmentOrder {
    EndDate,     // OPPKUN_KEY: estimated end date, then number
    TextNoCase,  // OPPDRAG_KEY3: text, letter case aside
    Text,        // OPPDRTXT_KEY: text as written, then number
};

struct AssignmentEntry {
    rv::Dec number;  // OPPDRAGNR
    std::string text;  // OPPDRAGTXT, UTF-8, trailing blanks removed
};

// The active assignments of `customer` in `order` (none for a customer without any); false after a
// read error (told: message 35 naming the table). Reads through Oppdrag_Vis, whose buffer it leaves
// as it found it.
bool activeAssignments(long customer, AssignmentOrder order, std::vector<AssignmentEntry>& out);
// Its row of a drop list: the text and the number shown, the number as the value
// (`list.fill(entries, assignmentRow)`).
rv::ui::DropRow assignmentRow(const AssignmentEntry& entry);
// The entry of that number among them, or nullptr.
const AssignmentEntry* assignmentOf(const std::vector<AssignmentEntry>& entries, const rv::Dec& number);

}  // namespace rvlookup
