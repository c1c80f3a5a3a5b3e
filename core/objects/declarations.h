#pragma once
// The browse and form declarations of this folder, each built once; registered by name with the
// folder's procedures (register.cpp).

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvobjects {

const rvforms::BrowseDecl& objectSelection();
const rvforms::BrowseDecl& objectSearch();
const rvforms::BrowseDecl& objectBrowse();  // TBLOBJEKT
const rvforms::FormDecl& quickObjectForm();
const rvforms::FormDecl& cardObjectForm();
const rvforms::FormDecl& objectForm();
const rvforms::BrowseDecl& objectJournal();
const rvforms::BrowseDecl& objectDocuments();
const rvforms::BrowseDecl& objectLinks();
const rvforms::BrowseDecl& objectCategoryList();
const rvforms::FormDecl& objectLinkForm();
const rvforms::BrowseDecl& roleList();
const rvforms::FormDecl& roleForm();
const rvforms::BrowseDecl& categoryBrowse();
const rvforms::FormDecl& categoryForm();
const rvforms::BrowseDecl& allCategories();
const rvforms::BrowseDecl& objectCategories();
const rvforms::FormDecl& draftForm();
const rvforms::BrowseDecl& draftList();

}  // namespace rvobjects
