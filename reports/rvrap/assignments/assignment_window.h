#pragma once
// RAPOPPDRAGWIN, "Rapporter <oppdrag>": the assignment reports' family window (family 4 of the
// stored definitions), declared on the family-window kit (kit/family.h) with its six tabs
// (numbered 1-6 also when "&Budsjett" is hidden for an office without budgets), and the print
// step of its first tab. The other tabs print the invoice proposal, the statistics, the deviation
// report and the assignment lists by name ("not available" while one is missing). At level 1 the
// eight person ranges hold the user's own number on every tab and are disabled.
//
// The group lists start with "(alle)" for 0, so the list never shows a group the report does not
// take; a new main group clears the sub group. "Status" offers "Aktive" K, "Passive" P,
// "Arkiverte" F and "Alle" A on every tab that has it. A fresh open clears the deadline range.

#include <string>
#include <utility>
#include <vector>

namespace rvrap {

namespace kit {
struct FamilyDecl;
}

void RAPOPPDRAGWIN();
const kit::FamilyDecl& assignmentWindow();

void KJOR_OPPDRAGTRANS();  // UTSKRIFTSNIVAA: T, A, S

// The main groups (text, number) in number order, with "(alle)" for 0 first: the Diverse combo's
// texts. The group lists are the kit's mainGroupRows and subGroupRows.
std::vector<std::pair<std::string, long>> mainGroups();

}  // namespace rvrap
