#pragma once
// The browse and form declarations of this folder's registers, each built once. They are
// registered by name with the folder's procedures (register.cpp), which resolves their names; the
// procedures add the hooks of their own window (a list's "Vis" choice, the activity form's kind) to
// a copy.

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvassignments {

const rvforms::BrowseDecl& areaBrowse();
const rvforms::FormDecl& areaForm();
const rvforms::BrowseDecl& activityBrowse();  // kind "T"
const rvforms::BrowseDecl& expenseBrowse();   // kind "M"
const rvforms::FormDecl& activityForm();
const rvforms::BrowseDecl& activitySelection();
const rvforms::BrowseDecl& mainGroupList();
const rvforms::BrowseDecl& subGroupList();
const rvforms::FormDecl& mainGroupForm();
const rvforms::FormDecl& subGroupForm();
const rvforms::BrowseDecl& assignmentBrowse();
const rvforms::FormDecl& assignmentForm();
const rvforms::BrowseDecl& assignmentOverview();
const rvforms::BrowseDecl& customerAssignmentSelection();
const rvforms::BrowseDecl& lineList();             // TBLOPPDRAG_TIMER: the lines
const rvforms::BrowseDecl& rateList();             // TBLOPPDRAG_TIMER: the special rates
const rvforms::BrowseDecl& allowedActivityList();  // TBLOPPDRAG_TIMER: the allowed activities
const rvforms::FormDecl& lineFormDecl();
const rvforms::FormDecl& allowedActivityFormDecl();
const rvforms::BrowseDecl& allowedActivitySelection();
const rvforms::FormDecl& rateFormDecl();
const rvforms::FormDecl& partyForm();         // UPDTILKUNDE
const rvforms::FormDecl& counterpartyForm();  // UPDMOTPART

}  // namespace rvassignments
