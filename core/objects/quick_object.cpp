// "Nytt objekt": a new object of the name register from scratch, for a window that goes on with
// it (the customer selection makes a customer of it).

#include <string>

#include "core/handover/conflict_search.h"
#include "core/lookups/ini_keys.h"
#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/form.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// The name of another object that holds the value in the key, or "".
template <class Field>
std::string heldByAnother(Field& lookupField, const Field& value, int key) {
    if (value.blank()) return {};
    Objekt_Vis.table().clearRecord();
    lookupField = value;
    return Objekt_Vis.table().get(key) == 0 && rv::Dec(OBJ2.ID) != rv::Dec(OBJ1.ID) ? OBJ2.NAVN.clip() : std::string();
}

// In the order the user is told: the name, the sort name, the numbers that are the object's own.
std::string checks() {
    auto refuse = [](const std::string& text, const char* field) {
        message(text, "MELDING", Icon::Exclamation);
        return std::string(field);
    };
    if (OBJ1.NAVN.blank()) return refuse(" Navn må fylles ut.", "OBJ1:NAVN");
    if (OBJ1.SORT.blank()) return refuse(" Sort/søk må fylles ut.", "OBJ1:SORT");
    if (std::string other = heldByAnother(OBJ2.ORGNR, OBJ1.ORGNR, Objekt_Vis_Record::OrgNrKey); !other.empty())
        return refuse(" Organisasjonsnr finnes fra før på| " + other, "OBJ1:ORGNR");
    if (std::string other = heldByAnother(OBJ2.PERSNR, OBJ1.PERSNR, Objekt_Vis_Record::PersNrKey); !other.empty())
        return refuse(" Personnr finnes fra før på| " + other, "OBJ1:PERSNR");
    return {};
}

FormField field(const char* name, const char* prompt, const char* picture, const char* message) {
    FormField f{name, prompt, picture};
    f.message = message;
    return f;
}

}  // namespace

const FormDecl& quickObjectForm() {
    static const FormDecl d = [] {
        FormDecl f(Objekt_relatert, "FRMOBJEKT1", "Nytt objekt", "Nytt objekt");
        f.fields = {field("OBJ1:NAVN", "Navn:", "@s40", "Navn"),
                    field("OBJ1:SORT", "Sort/søk:", "@s10", "Sortering"),
                    field("OBJ1:ADR2", "Besøksadr.:", "@s40", "Adresse linje 2 (besøksadresse)"),
                    field("OBJ1:ADR1", "Postadr.:", "@s40", "Adresse linje 1 (postadresse)"),
                    field("OBJ1:ADR3", "Postadr.2:", "@s40", "Adresse linje 3"),
                    field("OBJ1:POSTNR", "Postnr:", "@s10", "Postnummer"),
                    field("OBJ1:POSTSTED", "Poststed:", "@s35", "Poststed"),
                    field("OBJ1:LAN_KODE", "Land:", "@s3", "Landkode"),
                    field("OBJ1:ATT", "Attention:", "@s40", "Attention"),
                    field("OBJ1:TLF", "Tlf:", "@s20", "Telefon nr"),
                    field("OBJ1:FAX", "Fax:", "@s20", "Fax nr"),
                    field("OBJ1:MOBTLF", "Mobtlf:", "@s20", "Mobiltelefon nr"),
                    field("OBJ1:EPOST", "E-post:", "@s60", "E-post adresse"),
                    field("OBJ1:ORGNR", "Org.nr:", "@s9", "Organisasjonsnr"),
                    field("OBJ1:PERSNR", "Personnr:", "@s11", "Personnr")};
        f.freshId = {"OBJ1:ID", "OBJ1:IDKey", {}};
        f.ditto = DittoScope::None;
        f.alsoOpens = {Objekt_Vis};
        f.prime = [] {
            Objekt_relatert.table().clearRecord();
            OBJ1.LAN_KODE = rvlookup::keyValue(rvlookup::syskey::Default_OBJ_Landkode);
        };
        f.check = checks;
        f.leaving = [](int, bool saved) {
            if (!saved) return;
            GLO.TMP_ID = OBJ1.ID;
            GLO.TMP_S2 = "OK";
        };
        return f;
    }();
    return d;
}

// "Konfl&ikt": the search handed the object on screen; one that ran to its end stamps the object,
// and the stamp is saved with it.
void FRMOBJEKT1() {
    FormDecl f = quickObjectForm();
    Button* conflict = nullptr;
    f.declare = [&](FormWindow& fw) {
        conflict = &fw.window().button("Konfl&ikt");
        conflict->setTip("Konflikt-/duplikatsøk");
    };
    f.event = [&](FormWindow& fw, const Event& e) {
        if (!conflict || !e.accepted(*conflict)) return;
        if (rvhandover::searchConflicts("OB", &Objekt_relatert.table())) rvhandover::stampConflictCheck("OB", &Objekt_relatert.table());
        fw.restoreRequest();
        fw.refresh(true);
    };
    GlobalRequest = 1;
    runForm(f);
}

}  // namespace rvobjects
