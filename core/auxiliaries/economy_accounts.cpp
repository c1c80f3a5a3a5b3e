// The account types of the economy per assignment ("Kontotyper"): the list and its form.
//
// An account type's number is drawn when it is first saved and never shown; its sort number is
// unique (the key refuses a second one, on insert naming OKK:SortKey, on change through the update
// routine). Account type 1 carries the invoiced amount of an assignment as its claim: it is never
// deleted, and it is made, under a name of ours, when a data folder has none, so that the ledger
// always finds it. An account type that a transaction uses is kept (the table's delete routine).

#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "core/auxiliaries/economy.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;

const char* const kInvoicedAccountName = "Fakturert honorar";

int ensureInvoicedAccount() {
    rvint::TableUse use{OK_Konto};
    rv::storage::Table& t = OK_Konto.table();
    t.clearRecord();
    OKK.NR = 1;
    if (t.get(OK_Konto_Fields::NrKey) == 0) return 0;
    // Sort number 1 when it is free, else one below the lowest, so that it leads the lists.
    long sort = 1;
    t.clearRecord();
    OKK.SORT = sort;
    if (t.get(OK_Konto_Fields::SortKey) == 0) {
        t.set(OK_Konto_Fields::SortKey);
        if (t.next() == 0) sort = static_cast<long>(OKK.SORT) - 1;
    }
    t.clearRecord();
    OKK.NR = 1;
    OKK.SORT = sort;
    OKK.NAVN = kInvoicedAccountName;
    return t.add();
}

const BrowseDecl& accountTypeList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(OK_Konto, "TBL_OKO_KONTO", "Kontotyper");
        b.tabs = {{"Sortering", "OKK:SortKey", Locator::FirstChar, Stops::Number}, {"Navn", "OKK:NavnKey"}};
        b.columns = {{"OKK:SORT", "Sort", "@n_4B", 0, rv::ui::Align::Right}, {"OKK:NAVN", "Navn", "@s40"}};
        b.noSelect = true;
        b.openIsDefault = true;
        b.form = UPD_OKO_KONTO;
        return b;
    }();
    return d;
}

const FormDecl& accountTypeForm() {
    static const FormDecl d = [] {
        FormDecl f(OK_Konto, "UPD_OKO_KONTO", "Oppdater kontotype", "Oppdater kontotype");
        FormField sort{"OKK:SORT", "Sortering:", "@n_4B"}, name{"OKK:NAVN", "Navn:", "@s40"};
        sort.message = "Sortering";
        sort.spin = FormField::Spin{rv::Dec(1), rv::Dec(9999)};
        name.message = "Navn";
        f.fields = {sort, name};
        f.keys = {{"OKK:SortKey", "OKK:SortKey"}};
        f.freshId = {"OKK:NR", "OKK:NrKey", {}};
        f.ditto = DittoScope::Thread;
        f.started = [](int request) {
            if (request != 3 || OKK.NR != rv::Dec(1)) return true;
            rv::ui::message("Denne kan ikke slettes", "MELDING", rv::ui::Icon::Information);
            return false;
        };
        return f;
    }();
    return d;
}

void TBL_OKO_KONTO() {
    ensureInvoicedAccount();
    runBrowse(accountTypeList());
}
void UPD_OKO_KONTO() { runForm(accountTypeForm()); }

}  // namespace rvauxiliaries
