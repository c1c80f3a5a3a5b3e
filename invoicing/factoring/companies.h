#pragma once
// The factoring companies (Factor): the payees of factored invoices and the receivers of the
// factoring file. TBLFACT lists them by id (a digit typed moves to the first id from it; never a
// selection list); UPDFACTOR adds, changes and deletes one, the id fixed once saved.

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvfakt {

const rvforms::BrowseDecl& companyBrowse();
const rvforms::FormDecl& companyForm();

void TBLFACT();
void UPDFACTOR();

}  // namespace rvfakt
