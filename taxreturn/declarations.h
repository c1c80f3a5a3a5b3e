#pragma once
// The tax-return program's list and form declarations, which its procedures run and its
// registration resolves against the dictionary, and what the taxpayer forms of both registers share.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rv::ui {
class Control;
}

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
struct FormLookup;
class FormWindow;
}  // namespace rvforms

namespace rvselv {

const rvforms::BrowseDecl& municipalityList();
const rvforms::FormDecl& municipalityForm();
const rvforms::BrowseDecl& postalPlaceChoice();
const rvforms::BrowseDecl& activeCustomers();
const rvforms::BrowseDecl& customerTaxpayers();
const rvforms::FormDecl& customerWindow();
const rvforms::FormDecl& taxpayerForm();

// The yearly register: the customers of a year's list, a customer's rows of the year and the form.
const rvforms::BrowseDecl& customersOfYear();
const rvforms::BrowseDecl& customerYearRows();
const rvforms::FormDecl& customerYearWindow();
const rvforms::FormDecl& yearRowForm();
// The year of the customer list the calling thread runs.
int32_t yearOfList();

// The active customers and a customer's window, for the fixed data or for one year's rows.
enum class CustomerWindow { Fixed, OfYear };
rvforms::BrowseDecl customerListOf(CustomerWindow which);
rvforms::FormDecl customerWindowOf(CustomerWindow which);

// The kinds of taxpayer (caption, stored value), in the order the forms show them.
const std::vector<std::pair<std::string, std::string>>& taxpayerKinds();

// The municipality and postal look-ups of a taxpayer form: the fields they are on, and, in the
// calling thread's record buffer, the field the focus goes to after a municipality chosen by its
// button, the postal number, and the place the postal look-up fills.
struct PlaceFields {
    const char* municipality;  // "SEA:SKKOMM"
    const char* postal;        // "SEA:POSTNR"
    std::function<const void*()> afterMunicipality;
    std::function<rv::Long&()> postalNumber;
    std::function<rv::String<35>&()> place;
};
std::vector<rvforms::FormLookup> placeLookups(const PlaceFields& p);

// The form's control bound to a field of its record.
rv::ui::Control* formControl(rvforms::FormWindow& f, const void* field);
// The status-bar texts of the kinds' radio buttons, in the order of taxpayerKinds().
void setKindMessages(rvforms::FormWindow& f, const std::vector<const char*>& texts);

}  // namespace rvselv
