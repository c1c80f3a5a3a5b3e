#pragma once
// What the assignment list, the assignment pickers and the assignment form share: the urgency of an
// assignment, and the employees their drop lists offer.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/storage/tableref.h"
#include "runtime/ui/control.h"

namespace rvassignments {

// The choices of an option group, each caption with the value it stores.
rv::ui::Option& addChoices(rv::ui::Option& option, std::initializer_list<std::pair<const char*, const char*>> choices);

// Whether the assignment in the OPPDRAG buffer is urgent: it has a deadline (OPP.OPPFRIST) not
// marked done (OPP.OPPUTF 0) that is at most two days after today, passed deadlines included.
bool urgent();
// The cells (0-based) of a list row drawn red, on silver while the row is selected, when the
// assignment in the buffer is urgent.
void markUrgent(rv::ui::ListRow& row, std::initializer_list<int> cells);

inline constexpr int kPassiveColour = 0xFF0000;  // red

// The employees that may be responsible for assignments: those whose role is "K", "O" or blank.
inline constexpr const char* kResponsibleRoles = "\"ANSVROLLE\" IN ('K', 'O', '')";
// The active employees.
inline constexpr const char* kActiveEmployees = "\"ANSAKTIV\" = 'A'";

struct Employee {
    long number = 0;
    std::string name, shortName;  // UTF-8
    bool active = false;
};

// The employees of `table` (ANSKART or Tansatt, one layout) that `condition` keeps, in `key`'s
// order, sorted by name when asked; false after a read error (message 35 naming the table).
bool readEmployees(const rv::storage::TableRef& table, int key, const char* condition, bool byName,
                   std::vector<Employee>& out);
// Their rows for a drop list: the name, the number as the value, red for one who is not active.
std::vector<rv::ui::DropRow> employeeRows(const std::vector<Employee>& employees);
// The employee of that number among them, or nullptr.
const Employee* employeeOf(const std::vector<Employee>& employees, long number);

}  // namespace rvassignments
