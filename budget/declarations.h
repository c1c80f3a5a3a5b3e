#pragma once
// The browse and form declarations of the budget library, each built once and registered by name
// with its procedures (register.cpp), which resolves their names. The procedures add the hooks of
// their own windows (the context handed over, the levels of the version) to a copy.

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvbudget {

const rvforms::BrowseDecl& versionBrowse();
const rvforms::FormDecl& versionForm();
const rvforms::BrowseDecl& lineList();  // in the period order; TBLBUDLIN orders a copy by its context
const rvforms::FormDecl& lineForm();    // every field; UPDATEBUDLIN keeps those of the version's levels
const rvforms::BrowseDecl& hoursList();
const rvforms::FormDecl& hoursForm();

}  // namespace rvbudget
