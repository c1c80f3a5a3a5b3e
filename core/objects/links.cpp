// "Objekt", "Rolle", "Tekst", "Deres ref." and a note: one link of an object to a customer, an
// assignment or another object, on its caller's thread.

#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// The roles by name, their ids as the values; false after a read error (message 35 told).
bool readRoles(std::vector<DropRow>& rows) {
    rv::storage::Table& t = Rolle.table();
    t.set(Rolle_Fields::NavnKey);
    int rc;
    while ((rc = t.next()) == 0) rows.push_back({{ROL.NAVN.clip()}, std::to_string(static_cast<long>(ROL.ID))});
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, "Rolle");
    return false;
}

class LinkForm {
public:
    void declare(FormWindow& fw) {
        fw_ = &fw;
        Container& w = fw.window();
        Container& object = w.group("").sideBySide();
        object.prompt("Objekt:");
        object.entry(OBJ2.NAVN, "@s40").setReadOnly();
        choose_ = &object.button("...");
        choose_->setTip("Hent objekt");
        w.prompt("Rolle:");
        role_ = &static_cast<DropList&>(fw.own(w.dropList(OBK.ROL_ID)));
        text_ = &fw.entry(w, "OBK:TEKST", "@s30");
        text_->setMessage("Tekst");
        fw.entry(w, "OBK:DREF", "@s20").setMessage("Deres referanse (til bruk i dokument)");
        w.prompt("Notat:");
        fw.entry(w, "OBK:Notat", "");
    }
    void opened(FormWindow& fw) {
        std::vector<DropRow> roles;
        if (!readRoles(roles)) {
            fw.close();
            return;
        }
        role_->fill(roles, [](const DropRow& r) { return r; });
        enableOk();
    }
    void event(FormWindow& fw, const Event& e) {
        if (e.accepted(*choose_)) {
            OBJ2.ID = OBK.OBJ_ID;
            if (rvint::selectByName("SELECTOBJEKT2")) OBK.OBJ_ID = OBJ2.ID;
            fw.restoreRequest();
            fw.refresh(true);
            enableOk();
        } else if (e.accepted(*role_)) {
            enableOk();
            if (!e.fromAcceptAll()) fw.focus(*text_);  // OK's pass over the fields goes on
        } else if (e.accepted(*text_)) {
            enableOk();
        }
    }

private:
    FormWindow* fw_ = nullptr;
    Button* choose_ = nullptr;
    DropList* role_ = nullptr;
    Field* text_ = nullptr;

    // A link is saved with its object and its role.
    void enableOk() {
        if (Control* ok = fw_->okButton()) ok->enable(!rv::Dec(OBK.OBJ_ID).isZero() && OBK.ROL_ID != 0);
    }
};

}  // namespace

const FormDecl& objectLinkForm() {
    static const FormDecl d = [] {
        FormDecl f(Objkobl, "UPDOBJKOBL", "Ny", "Endre");
        f.joins = {{Objekt_Vis, "OBJ2:IDKey", {{0, "OBK:OBJ_ID"}}}};
        f.freshId = {"OBK:ID", "OBK:OBK_IDKey", {}};
        f.alsoOpens = {Rolle};
        // A new link is of the customer, the assignment or the object its caller named.
        f.prime = [] {
            OBK.KUN_NR = rvframe::GLO_NyKunde;
            OBK.OPP_NR = rvframe::GLO_NyOppdrag;
            OBK.OBJ1_ID = GLO.TMP_ID;
            OBK.ROL_ID = 0;
        };
        return f;
    }();
    return d;
}

void UPDOBJKOBL() {
    LinkForm form;
    FormDecl f = objectLinkForm();
    f.declare = [&](FormWindow& fw) { form.declare(fw); };
    f.opened = [&](FormWindow& fw) { form.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { form.event(fw, e); };
    runForm(f);
}

}  // namespace rvobjects
