#pragma once
// The tax-return program's list and form declarations, which its procedures run and its
// registration resolves against the dictionary.

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvselv {

const rvforms::BrowseDecl& municipalityList();
const rvforms::FormDecl& municipalityForm();
const rvforms::BrowseDecl& postalPlaceChoice();
const rvforms::BrowseDecl& activeCustomers();
const rvforms::BrowseDecl& customerTaxpayers();
const rvforms::FormDecl& customerWindow();
const rvforms::FormDecl& taxpayerForm();

}  // namespace rvselv
