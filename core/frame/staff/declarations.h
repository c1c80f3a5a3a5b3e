#pragma once
// The browse and form declarations of this folder's registers, each built once. They are
// registered by name with the folder's procedures (staff::registerProcedures, register.cpp), which
// resolves their names.

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvframe::staff {

const rvforms::BrowseDecl& courseTypeBrowse();
const rvforms::FormDecl& courseTypeForm();
const rvforms::BrowseDecl& courseBrowse();
const rvforms::FormDecl& courseForm();  // UPDKURS adds the hooks of its own window to a copy
const rvforms::BrowseDecl& courseKeywords();
const rvforms::BrowseDecl& courseParticipants();
const rvforms::FormDecl& cvDetailForm();  // UPDCVDET likewise
const rvforms::BrowseDecl& cvDetailKeywords();
const rvforms::FormDecl& keywordForm();
const rvforms::BrowseDecl& activeByNumber();
const rvforms::BrowseDecl& activeEmployees();
const rvforms::BrowseDecl& allEmployees();

}  // namespace rvframe::staff
