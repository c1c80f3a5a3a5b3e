#pragma once
// The browse and form declarations of this folder, each built once; registered by name with the
// folder's procedures (register.cpp).

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvobjects {

const rvforms::BrowseDecl& objectSelection();
const rvforms::FormDecl& quickObjectForm();
const rvforms::FormDecl& cardObjectForm();
const rvforms::FormDecl& objectLinkForm();

}  // namespace rvobjects
