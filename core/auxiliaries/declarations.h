#pragma once
// The browse declarations of this folder, each built once; registered by name with the folder's
// procedures (register.cpp).

namespace rvforms {
struct BrowseDecl;
}

namespace rvauxiliaries {

const rvforms::BrowseDecl& textLineSelection();
const rvforms::BrowseDecl& assignmentTypeList();
const rvforms::BrowseDecl& assignmentCategoryList();

}  // namespace rvauxiliaries
