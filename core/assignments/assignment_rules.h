#pragma once
// What the assignment list, the assignment pickers and the assignment form share: the urgency of an
// assignment, and the employees their drop lists offer.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/forms/shared.h"
#include "runtime/storage/tableref.h"
#include "runtime/ui/control.h"

namespace rvassignments {

// Whether the assignment in the OPPDRAG buffer is urgent: it has a deadline (OPP.OPPFRIST) not
// marked done (OPP.OPPUTF 0) that is at most two days after today, passed deadlines included.
bool urgent();
// The cells (0-based) of a list row drawn red, on silver while the row is selected, when the
// assignment in the buffer is urgent.
void markUrgent(rv::ui::ListRow& row, std::initializer_list<int> cells);

// The employees that may be responsible for assignments: those whose role is "K", "O" or blank.
inline constexpr const char* kResponsibleRoles = "\"ANSVROLLE\" IN ('K', 'O', '')";
// The active employees.
inline constexpr const char* kActiveEmployees = "\"ANSAKTIV\" = 'A'";

using rvforms::addChoices;
using rvforms::Employee;
using rvforms::employeeOf;
using rvforms::employeeRows;
using rvforms::kPassiveColour;
using rvforms::readEmployees;

}  // namespace rvassignments
