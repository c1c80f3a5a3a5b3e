#pragma once
// The methodology form (UPDMET) and the forms of its three heading levels (UPDTN1 to UPDTN3), which
// the methodology window calls on its own thread to add, change and delete the nodes of its tree.
//
// Each refuses to work under a methodology the user does not own (its responsible), whoever calls
// it; a new methodology is excepted. The methodology form takes its type, customer and assignment
// from the methodology context (rvframe::TASKHANDOVER) and clears it; its "Aktivér" asks before it
// ticks, checks a special methodology's tasks at the tick and again inside the save, and stays
// disabled once the methodology was saved active. The heading forms are one declaration over the
// three tables, each level primed from the parent heading in the parent table's buffer.

#include "core/lookups/methodology_records.h"
#include "data/forms/form.h"

namespace rvtodolist {

void UPDMET();
void UPDTN1();
void UPDTN2();
void UPDTN3();

const rvforms::FormDecl& methodologyForm();
// The heading form of level 1, 2 or 3.
const rvforms::FormDecl& headingForm(int level);
const rvforms::FormDecl& heading1Form();
const rvforms::FormDecl& heading2Form();
const rvforms::FormDecl& heading3Form();

using rvtasks::kNoMethodologyAccess;
inline constexpr const char* kIrreversible = "Dette er en ikke reversibel funksjon|Vil du aktivere metodikken?";

}  // namespace rvtodolist
