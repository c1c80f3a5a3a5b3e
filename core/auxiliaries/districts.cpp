// The districts to which customers and assignments belong: the list and its form. Changing them
// needs the right to change fixed data; choosing from the list does not.

#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "core/frame/session.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;

namespace {
bool mayChangeFixedData() { return rvframe::TILGFASTE != 0; }
}  // namespace

// A window of its own on its caller's thread (the frame's, or a form's that chooses a district).
// In select mode it opens on the name in the Distrikt buffer: its first order is by name.
const BrowseDecl& districtList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Distrikt, "TBLDISTRIKT", "Distrikter");
        b.tabs = {{"Navn", "DIS:NavnKey"}, {"Nr", "DIS:NrKey"}};
        b.columns = {{"DIS:NR", "Nr", "@s5"}, {"DIS:NAVN", "Navn", "@s40"}};
        b.mdiChild = false;
        b.mayChange = mayChangeFixedData;
        b.form = UPDDISTRIKT;
        return b;
    }();
    return d;
}

// Code and name are both required, and each unique (the name is named first on a duplicate).
const FormDecl& districtForm() {
    static const FormDecl d = [] {
        FormDecl f(Distrikt, "UPDDISTRIKT", "Ny", "Endre");
        f.fields = {{"DIS:NR", "Nr:", "@s5"}, {"DIS:NAVN", "Navn:", "@s40"}};
        f.keys = {{"DIS:NavnKey", "DIS:NavnKey"}, {"DIS:NrKey", "DIS:NrKey"}};
        f.mdiChild = false;
        f.mayChange = mayChangeFixedData;
        f.check = [] { return std::string(DIS.NR.blank() ? "DIS:NR" : DIS.NAVN.blank() ? "DIS:NAVN" : ""); };
        return f;
    }();
    return d;
}

void TBLDISTRIKT() { runBrowse(districtList()); }
void UPDDISTRIKT() { runForm(districtForm()); }

}  // namespace rvauxiliaries
