// "Ny kunde": a customer made from an object of the name register in one small window, numbered
// as the customer card numbers a new customer, with the logged-in employee as its responsible.

#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// The new customer from the object `id`: its name, addresses and numbers, linked to it.
void fromObject(const rv::Dec& id) {
    Objekt.table().clearRecord();
    OBJ.ID = id;
    if (Objekt.table().get(Objekt_Fields::IDKey) != 0) return;
    KUN.KUNDENAVN = OBJ.NAVN;
    KUN.KUNDESORT = OBJ.SORT;
    KUN.KUNADR1 = OBJ.ADR1;
    KUN.KUNADR2 = OBJ.ADR2;
    KUN.KUNADR3 = OBJ.ADR3;
    KUN.KUNPOSTNR = OBJ.POSTNR;
    KUN.KUNPOSSTED = OBJ.POSTSTED;
    KUN.KUNLAND = OBJ.LAN_KODE;
    KUN.KUNREVISOR = OBJ.ATT;
    KUN.KUNTLF = OBJ.TLF;
    KUN.KUNFAX = OBJ.FAX;
    KUN.KUNDLMOB = OBJ.MOBTLF;
    KUN.KUNDLEM = OBJ.EPOST;
    KUN.KUNFORETAK = OBJ.ORGNR;
    KUN.KUNPERSNR = OBJ.PERSNR;
    KUN.OBJ_ID = OBJ.ID;
}

// Another customer that has the object already, or "".
std::string objectTakenBy() {
    if (rv::Dec(KUN.OBJ_ID).isZero()) return {};
    Kun_oppslag.table().clearRecord();
    KUN1.OBJ_ID = KUN.OBJ_ID;
    return Kun_oppslag.table().get(Kun_oppslag_Record::OBJ_IDKey) == 0 ? KUN1.KUNDENAVN.clip() : std::string();
}

}  // namespace

const FormDecl& quickCustomerForm() {
    static const FormDecl d = [] {
        FormDecl f(KUNKART, "FRMKUNDE", "Ny kunde", "Ny kunde");
        f.ditto = DittoScope::None;
        f.alsoOpens = {Objekt, Kun_oppslag, Opplysn};
        f.declare = [](FormWindow& fw) {
            Window& w = fw.window();
            w.prompt(withoutHotKey(GLO.Bekunde.clip())).setFont({.bold = true});
            w.entry(KUN.KUNDENAVN, "@s40").setReadOnly();
        };
        // Numbered and added through the customer register; it has told a failure itself.
        f.add = [] {
            rvint::callByName("ADDNEWCUSTOMER");
            return GlobalResponse == 1 ? 0 : kAddTold;
        };
        return f;
    }();
    return d;
}

// GLO:TMP_S2 "OB" with the object's id in GLO:TMP_ID. The new customer's number comes back in
// GLO:TMP_ID (and GlobalResponse 1); cancelled, GLO:TMP_ID is as the caller left it (GlobalResponse
// 2). GLO:TMP_S2 is left as it was.
void FRMKUNDE() {
    const bool fromAnObject = GLO.TMP_S2 == "OB";
    const rv::Dec object = rv::Dec(GLO.TMP_ID);
    FormDecl f = quickCustomerForm();
    f.insertTitle = "Ny " + withoutHotKey(GLO.Bekunde.clip());
    f.prime = [&] {
        KUNKART.table().clearRecord();
        if (fromAnObject) fromObject(object);
        KUN.KUNKATEGORI = "A";
        KUN.KUNSTATUS = "Vanlig";
        KUN.KUNANSVAR = GLO.LogAns;
        KUN.KUNREGNSKAPF = static_cast<int16_t>(GLO.LogAns);
        Opplysn.table().clearRecord();
        OPL.NR = "1";
        if (Opplysn.table().get(Opplysn_Fields::Nr_Key) == 0) KUN.KUNFDAGER = static_cast<uint8_t>(OPL.FORFALLSDG & 0xFF);
    };
    // One object is one customer's.
    f.started = [](int) {
        const std::string other = objectTakenBy();
        if (other.empty()) return true;
        message("Angitt objekt er allerede benyttet til " + withoutHotKey(GLO.Bekunde.clip()) + " " + other + ", og kan ikke benyttes her.",
                "Melding", Icon::Information);
        return false;
    };
    f.leaving = [](int, bool saved) {
        if (saved) GLO.TMP_ID = KUN.KUNDENUMMER;
    };
    GlobalRequest = 1;
    runForm(f);
}

}  // namespace rvauxiliaries
