/*
 * Gives other code access to the declarations that runBrowse and runForm take, without pulling in
 * their full types. Those defined in customer_access.cpp, districts.cpp and the economy files are
 * function-local statics built on the first call, so the reference stays good afterwards. A
 * procedure that needs values for one run copies the declaration and changes the copy.
 */
#pragma once
// The browse and form declarations of this folder, each built once; registered by name with the
// folder's procedures (register.cpp).

namespace rvforms {
// Incomplete types are enough for returning references; copying one or reading its members needs
// data/forms/browse.h or form.h.
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvauxiliaries {

const rvforms::BrowseDecl& textLineSelection();
const rvforms::FormDecl& textLineForm();
const rvforms::BrowseDecl& objectAssignmentList();  // TBLOPPDRAG_OBJEKT
const rvforms::BrowseDecl& assignmentStatusList();
const rvforms::FormDecl& assignmentStatusForm();
const rvforms::BrowseDecl& assignmentTypeList();
const rvforms::FormDecl& assignmentTypeForm();
const rvforms::BrowseDecl& districtList();
const rvforms::FormDecl& districtForm();
const rvforms::BrowseDecl& assignmentCategoryList();
const rvforms::FormDecl& assignmentCategoryForm();
const rvforms::BrowseDecl& categoryList();
const rvforms::FormDecl& categoryForm();
const rvforms::BrowseDecl& categorySelection();
const rvforms::FormDecl& categoryLinkForm();
// Carries the range field but no range value: TBL_KUNTILG sets that on its copy, from GLO.TMP_ID.
const rvforms::BrowseDecl& customerAccessList();
const rvforms::FormDecl& customerAccessForm();
const rvforms::BrowseDecl& assignmentAccessList();
const rvforms::FormDecl& assignmentAccessForm();
const rvforms::BrowseDecl& archiveTypeList();
const rvforms::FormDecl& archiveTypeForm();
const rvforms::BrowseDecl& locationList();
const rvforms::BrowseDecl& locationObjects();
const rvforms::FormDecl& locationForm();
const rvforms::FormDecl& archiveObjectForm();
const rvforms::FormDecl& quickCustomerForm();
const rvforms::FormDecl& quickAssignmentForm();
const rvforms::FormDecl& sourceTimeForm();
const rvforms::BrowseDecl& accountTypeList();
const rvforms::FormDecl& accountTypeForm();
// Holds no entry controls or check: UPD_OKO_TRANS adds them to a copy, because those callbacks
// refer to state that lives only during that call.
const rvforms::FormDecl& ledgerEntryForm();
const rvforms::BrowseDecl& economySummaryList();
const rvforms::BrowseDecl& economyTransactionList();
const rvforms::BrowseDecl& invoiceHistoryLines();

}  // namespace rvauxiliaries
