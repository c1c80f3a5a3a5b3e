// "Nytt objekt" of a customer or an employee: the object made from the card's own data, and the
// card linked to it once it is saved.

#include <string>

#include "core/lookups/ini_keys.h"
#include "core/objects/declarations.h"
#include "core/objects/objects.h"
#include "data/forms/form.h"
#include "data/integrity/field_write.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// The card the object is made from.
struct Source {
    std::string kind;  // "KU" a customer, "AN" an employee
    long number = 0;
};

// The object takes the card's name, addresses and numbers; false when the card cannot be read.
bool fillFrom(const Source& s) {
    if (s.kind == "KU") {
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = s.number;
        if (KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) != 0) return false;
        OBJ.NR = KUN.KUNDENUMMER;
        OBJ.NAVN = KUN.KUNDENAVN;
        OBJ.SORT = KUN.KUNDESORT;
        OBJ.ADR1 = KUN.KUNADR1;
        OBJ.ADR2 = KUN.KUNADR2;
        OBJ.ADR3 = KUN.KUNADR3;
        OBJ.POSTNR = KUN.KUNPOSTNR;
        OBJ.POSTSTED = KUN.KUNPOSSTED;
        OBJ.LAN_KODE = KUN.KUNLAND;
        OBJ.ATT = KUN.KUNREVISOR;
        OBJ.TLF = KUN.KUNTLF;
        OBJ.FAX = KUN.KUNFAX;
        OBJ.MOBTLF = KUN.KUNDLMOB;
        OBJ.EPOST = KUN.KUNDLEM;
        OBJ.ORGNR = KUN.KUNFORETAK;
        OBJ.PERSNR = KUN.KUNPERSNR;
        return true;
    }
    if (s.kind != "AN") return false;
    ANSKART.table().clearRecord();
    ANS.ANSATTNR = s.number;
    if (ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) != 0) return false;
    OBJ.NAVN = ANS.ANSATTNAVN;
    const rv::String<10> sort = ANS.ANSKORTNVN;  // its first ten characters
    OBJ.SORT = sort;
    OBJ.ADR1 = ANS.ANSADR1;
    OBJ.ADR2 = ANS.ANSADR2;
    OBJ.POSTNR = ANS.ANSPOSTNR;
    OBJ.POSTSTED = ANS.ANSPOSTSTED;
    OBJ.LAN_KODE = rvlookup::keyValue(rvlookup::syskey::Default_OBJ_Landkode);
    OBJ.TLF = ANS.ANSTLF;
    OBJ.FAX = ANS.FAX;
    OBJ.MOBTLF = ANS.ANSMOB;
    OBJ.EPOST = ANS.ANSEMAIL;
    OBJ.PERSNR = ANS.ANSPNR;
    return true;
}

// Another object that holds the new object's reference number, organisation or person number:
// each is told; true when any was.
bool takenElsewhere() {
    bool taken = false;
    auto test = [&](bool given, const char* text, int key, auto set) {
        if (!given) return;
        Objekt_Vis.table().clearRecord();
        set();
        if (Objekt_Vis.table().get(key) != 0 || rv::Dec(OBJ2.ID) == rv::Dec(OBJ.ID)) return;
        message(std::string(text) + OBJ2.NAVN.clip(), "MELDING", Icon::Exclamation);
        taken = true;
    };
    test(OBJ.NR != 0, " Nr finnes fra før på| ", Objekt_Vis_Record::NrKey, [] { OBJ2.NR = OBJ.NR; });
    test(!OBJ.ORGNR.blank(), " Organisasjonsnr finnes fra før på| ", Objekt_Vis_Record::OrgNrKey, [] { OBJ2.ORGNR = OBJ.ORGNR; });
    test(!OBJ.PERSNR.blank(), " Personnr finnes fra før på| ", Objekt_Vis_Record::PersNrKey, [] { OBJ2.PERSNR = OBJ.PERSNR; });
    return taken;
}

// The card points at its new object: its link alone written over the card as stored now.
void linkCard(const Source& s) {
    int rc;
    if (s.kind == "KU") {
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = s.number;
        KUN.OBJ_ID = OBJ.ID;
        rc = rvint::writeFieldsOver(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {"KUN:OBJ_ID"}, false);
        if (rc != 0)
            message("Kan ikke oppdatere " + rv::shownTerm(GLO.Bekunde) + "kartoteket.", "FEILMELDING", Icon::Exclamation);
        return;
    }
    ANSKART.table().clearRecord();
    ANS.ANSATTNR = s.number;
    ANS.OBJ_ID = OBJ.ID;
    rc = rvint::writeFieldsOver(ANSKART.table(), ANSKART_Fields::ANSATT_KEY, {"ANS:OBJ_ID"}, false);
    if (rc != 0) message("Kan ikke oppdatere ansattkartoteket.", "FEILMELDING", Icon::Exclamation);
}

}  // namespace

const FormDecl& cardObjectForm() {
    static const FormDecl d = [] {
        FormDecl f(Objekt, "FRMOBJEKT", "Nytt objekt", "Nytt objekt");
        f.freshId = {"OBJ:ID", "OBJ:IDKey", {}};
        f.ditto = DittoScope::None;
        f.alsoOpens = {Objekt_Vis, KUNKART, ANSKART};
        f.declare = [](FormWindow& fw) {
            Container& w = fw.window();
            w.prompt("Navn:");
            w.entry(OBJ.NAVN, "@s40").setReadOnly();
            Option& person = w.option("", OBJ.PERSON);
            person.choice("Juridisk person", "J");
            person.choice("Kvinne", "K");
            person.choice("Mann", "M");
            fw.own(person);
        };
        return f;
    }();
    return d;
}

void FRMOBJEKT() {
    // The card is the one named when the thread started (its starter may set these again at once).
    const Source source{GLO.TMP_S2.clip(), static_cast<long>(rv::Dec(GLO.TMP_ID).toInt())};
    rvint::TableUse use{KUNKART, ANSKART};
    FormDecl f = cardObjectForm();
    bool found = true;
    f.prime = [&] {
        Objekt.table().clearRecord();
        found = fillFrom(source);
    };
    // A number another object has: told, and the window closes without an object.
    f.opened = [&](FormWindow& fw) {
        const bool taken = takenElsewhere();
        if (taken || !found) fw.close();
    };
    f.leaving = [&](int, bool saved) {
        if (saved) linkCard(source);
    };
    GlobalRequest = 1;
    runForm(f);
}

}  // namespace rvobjects
