// The object is the master of the name, address and telephone data of the employees,
// counterparties, counterparties' lawyers, contacts and the customer that point to it: a changed
// object is carried into each of them.

#include <string>
#include <vector>

#include "core/objects/objects.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"

namespace rvobjects {

using namespace rvdb;
using namespace rv::ui;

namespace {

// The positions of the records of `t` whose link field (the key's only component, set by `from`)
// holds the object, in key order.
template <class From, class Linked>
std::vector<std::string> usersOf(rv::storage::Table& t, int key, From from, Linked linked) {
    std::vector<std::string> out;
    t.clearRecord();
    from();
    if (t.setFrom(key) != 0) return out;
    while (t.next() == 0 && linked()) out.push_back(t.position(key));
    return out;
}

// Each user read by its position, the object laid over it and written with the change test: one
// that another station changed since it was read is read again and carried once more. What still
// fails goes into `failed` by its label.
template <class Apply, class Label>
void carryInto(rv::storage::Table& t, const std::vector<std::string>& users, Apply apply, Label label, std::vector<std::string>& failed) {
    for (const std::string& at : users) {
        if (t.reget(at) != 0) continue;  // gone meanwhile: nothing to carry
        apply(true);
        int rc = t.put();
        if (rc == rv::err::RecordChanged && t.reread() == 0) {
            apply(false);
            rc = t.put();
        }
        if (rc != 0) failed.push_back(label());
    }
}

}  // namespace

void OBJ_OPPDATSRC() {
    rvint::TableUse use{Objekt_Vis, Tansatt, MOT_Oppslag, Kontakt, Kun_oppslag};
    if (!use.ok()) return;
    Objekt_Vis.clearRecord();
    OBJ2.ID = GLO.TMP_ID;
    if (Objekt_Vis.get(Objekt_Vis_Record::IDKey) != 0) {
        message("Kan ikke kopiere objektinformasjonen. Objektet er ikke tilgjengelig.", "MELDING", Icon::Exclamation);
        return;
    }
    const rv::Dec id = rv::Dec(OBJ2.ID);
    std::vector<std::string> failed;
    BusyCursor busy;

    rv::storage::Table& employees = Tansatt.table();
    carryInto(
        employees,
        usersOf(employees, Tansatt_Record::OBJ_IDKey, [&] { TAN.OBJ_ID = id; }, [&] { return rv::Dec(TAN.OBJ_ID) == id; }),
        [](bool) {
            TAN.ANSATTNAVN = OBJ2.NAVN;
            TAN.ANSKORTNVN = OBJ2.SORT.clip();
            TAN.ANSADR1 = OBJ2.ADR1;
            TAN.ANSADR2 = OBJ2.ADR2;
            TAN.ANSADR3 = OBJ2.ADR3;
            TAN.ANSPOSTNR = OBJ2.POSTNR;
            TAN.ANSPOSTSTED = OBJ2.POSTSTED;
            TAN.ANSTLF = OBJ2.TLF;
            TAN.FAX = OBJ2.FAX;
            TAN.ANSMOB = OBJ2.MOBTLF;
            TAN.ANSEMAIL = OBJ2.EPOST;
            TAN.ANSPNR = OBJ2.PERSNR;
        },
        [] { return "Ansatt " + std::to_string(static_cast<long>(TAN.ANSATTNR)); }, failed);

    rv::storage::Table& counterparties = MOT_Oppslag.table();
    carryInto(
        counterparties,
        usersOf(counterparties, MOT_Oppslag_Record::OBJ_ID_MOKey, [&] { MOT1.OBJ_ID_MO = id; },
                [&] { return rv::Dec(MOT1.OBJ_ID_MO) == id; }),
        [](bool) {
            MOT1.ORGNR = OBJ2.PERSNR.blank() ? OBJ2.ORGNR.clip() : OBJ2.PERSNR.clip();
            MOT1.NAVN = OBJ2.NAVN;
            MOT1.SORT = OBJ2.SORT;
            MOT1.ADRESSE1 = OBJ2.ADR1;
            MOT1.ADRESSE = OBJ2.ADR2;
            MOT1.ADRESSE3 = OBJ2.ADR3;
            MOT1.POSTNRMOT = OBJ2.POSTNR;
            MOT1.POSTSTEDMOT = OBJ2.POSTSTED;
            MOT1.TELEFON = OBJ2.TLF;
            MOT1.TELEFAX = OBJ2.FAX;
            MOT1.MOBTLF = OBJ2.MOBTLF;
            MOT1.EMAIL = OBJ2.EPOST;
        },
        [] { return "Motpart " + rv::Dec(MOT1.NUMMER).toString(); }, failed);

    // The lawyers: whether the attention line follows too is asked per record until the user
    // answers for all; a record carried once more keeps the answer it was given.
    bool ask = true, attention = true;
    const std::string assignmentTerm = rv::shownTerm(GLO.Beoppdrag);
    carryInto(
        counterparties,
        usersOf(counterparties, MOT_Oppslag_Record::OBJ_ID_MAKey, [&] { MOT1.OBJ_ID_MA = id; },
                [&] { return rv::Dec(MOT1.OBJ_ID_MA) == id; }),
        [&](bool first) {
            MOT1.ADVOKATFIRMA = OBJ2.NAVN;
            MOT1.ADVADRESSE1 = OBJ2.ADR1;
            MOT1.ADVADRESSE = OBJ2.ADR2;
            MOT1.ADVADRESSE3 = OBJ2.ADR3;
            MOT1.POSTNRADV = OBJ2.POSTNR;
            MOT1.POSTSTEDADV = OBJ2.POSTSTED;
            if (first && ask) {
                const int answer = message(" Objektet " + OBJ2.NAVN.clip() + " er benyttet som| motparts advokat på " + assignmentTerm +
                                               " " + rv::Dec(MOT1.OPPDRAG).toString() + ".| Skal feltet Attention på motparts advokat endres?",
                                           "MELDING", Icon::Question, {"&Ja", "J&a til alle", "&Nei", "N&ei til alle"}, 3);
                attention = answer == 1 || answer == 2;
                if (answer == 2 || answer == 4) ask = false;
            }
            if (attention) MOT1.ADVOKAT = OBJ2.ATT.blank() ? OBJ2.NAVN : OBJ2.ATT;
            MOT1.ADVTELEFON = OBJ2.TLF;
            MOT1.ADVTELEFAX = OBJ2.FAX;
            MOT1.ADVMOBTLF = OBJ2.MOBTLF;
            MOT1.ASVEMAIL = OBJ2.EPOST;
        },
        [] { return "Motparts advokat " + rv::Dec(MOT1.NUMMER).toString(); }, failed);

    rv::storage::Table& contacts = Kontakt.table();
    carryInto(
        contacts, usersOf(contacts, Kontakt_Fields::OBJ_IDKey, [&] { KON.OBJ_ID = id; }, [&] { return rv::Dec(KON.OBJ_ID) == id; }),
        [](bool) {
            KON.NAVN = OBJ2.NAVN;
            KON.TELEFON = OBJ2.TLF;
            KON.FAX = OBJ2.FAX;
            KON.MOBIL = OBJ2.MOBTLF;
            KON.EMAIL = OBJ2.EPOST;
        },
        [] { return "Kontakt " + KON.NAVN.clip(); }, failed);

    // One customer: of several linked to the object, the one with the lowest number.
    rv::storage::Table& customers = Kun_oppslag.table();
    std::vector<std::string> linked;
    long lowest = 0;
    for (const std::string& at : usersOf(customers, Kun_oppslag_Record::OBJ_IDKey, [&] { KUN1.OBJ_ID = id; },
                                         [&] { return rv::Dec(KUN1.OBJ_ID) == id; })) {
        if (customers.reget(at) != 0 || (!linked.empty() && KUN1.KUNDENUMMER >= lowest)) continue;
        lowest = KUN1.KUNDENUMMER;
        linked = {at};
    }
    carryInto(
        customers, linked,
        [](bool) {
            KUN1.KUNPERSNR = OBJ2.PERSNR;
            KUN1.KUNFORETAK = OBJ2.ORGNR;
            KUN1.KUNDENAVN = OBJ2.NAVN;
            KUN1.KUNDESORT = OBJ2.SORT;
            KUN1.KUNADR1 = OBJ2.ADR1;
            KUN1.KUNADR2 = OBJ2.ADR2;
            KUN1.KUNADR3 = OBJ2.ADR3;
            KUN1.KUNPOSTNR = OBJ2.POSTNR;
            KUN1.KUNPOSSTED = OBJ2.POSTSTED;
            KUN1.KUNREVISOR = OBJ2.ATT;
            KUN1.KUNTLF = OBJ2.TLF;
            KUN1.KUNFAX = OBJ2.FAX;
            KUN1.KUNDLMOB = OBJ2.MOBTLF;
            KUN1.KUNDLEM = OBJ2.EPOST;
            KUN1.KUNTAG = 0;  // sent again to the outside systems
        },
        [] { return rv::shownTerm(GLO.Bekunde) + " " + std::to_string(static_cast<long>(KUN1.KUNDENUMMER)); }, failed);

    if (failed.empty()) return;
    std::string list;
    for (const std::string& f : failed) list += "|" + f;
    message(" Objektet " + OBJ2.NAVN.clip() + " kunne ikke kopieres til:" + list, "MELDING", Icon::Exclamation);
}

}  // namespace rvobjects
