#pragma once
// The browse and form declarations of this folder, each built once; registered by name with the
// folder's procedures (register.cpp).

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvauxiliaries {

const rvforms::BrowseDecl& textLineSelection();
const rvforms::BrowseDecl& districtList();
const rvforms::FormDecl& districtForm();
const rvforms::BrowseDecl& customerAccessList();
const rvforms::FormDecl& customerAccessForm();
const rvforms::FormDecl& quickCustomerForm();
const rvforms::BrowseDecl& assignmentTypeList();
const rvforms::BrowseDecl& assignmentCategoryList();

}  // namespace rvauxiliaries
