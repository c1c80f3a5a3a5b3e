// The clipboard name list of a customer (its contact persons, the objects linked to it and its
// assignments) or of an assignment (its parties, its counterparties and their lawyers, the objects
// linked to it). The text is built in memory; nothing in the data changes.

#include "core/objects/clipboard_list.h"

#include <string>

#include "core/lookups/ini_keys.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rv::ui;

// Walks the records tied to one customer or one assignment and turns each into a block of text
// lines for the clipboard. DANN_CLIPLISTEWIN fills the shared clipChoices from the globals and
// ties its controls to those fields; "OK" runs DANN_CLIPLISTE, which passes the same set to
// clipList. There the mode picks customerList or assignmentList, and both shape each record with
// clipLines. The table buffers (KUN1, OBK, OBJ2 and the rest) are shared state too: a key value is
// put in the buffer, and the read then replaces it with the record found.
ClipChoices clipChoices;

namespace {

// Compared with std::string::size(), so the limit counts bytes.
constexpr size_t kMostChars = 64000;  // what the list holds at most; the rest is cut off

bool on(const rv::String<1>& flag) { return flag == "1"; }

// Filled by position: the order must follow the members of ClipLines. All of them are bool, so two
// swapped values would still compile and tick the wrong lines.
ClipLines chosenLines(const ClipChoices& c) {
    return {on(c.NAVN), on(c.PADR), on(c.PADR2), on(c.PSTED), on(c.PEPOST), on(c.PTLF), on(c.PFAX), on(c.PMOBTLF), on(c.AVSTAND)};
}

// The customer in the Kun_oppslag buffer as an entry; false when it cannot be read.
bool lookUpCustomer(long number) {
    // The key is taken from the buffer, so it is cleared and set before the read. On success the
    // customer stays in KUN1, where the callers pick up the fields themselves.
    Kun_oppslag.table().clearRecord();
    KUN1.KUNDENUMMER = number;
    return Kun_oppslag.table().get(KUNKART_Fields::KUNDENR_KEY) == 0;
}

// The objects of the links read in `key` order from the value the caller put in the buffer, while
// `same` holds (a link whose object is gone is left out).
template <class Same>
std::string linkedObjects(int key, Same same, const ClipLines& lines) {
    // The caller clears the Objkobl buffer and sets the field that `key` sorts on, and `same` must
    // test that same field. Equal values stand together in key order, so the first link with
    // another value ends the loop.
    std::string text;
    Objkobl.table().setFrom(key);
    while (Objkobl.table().next() == 0 && same()) {
        Objekt_Vis.table().clearRecord();
        OBJ2.ID = OBK.OBJ_ID;
        // Only this link is skipped; the walk through Objkobl goes on, since the look-up uses
        // another table.
        if (Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) != 0) continue;
        text += clipLines({OBJ2.NAVN.clip(), "", OBJ2.ADR1.clip(), OBJ2.ADR3.clip(), OBJ2.POSTNR.clip(), OBJ2.POSTSTED.clip(),
                           OBJ2.EPOST.clip(), OBJ2.TLF.clip(), OBJ2.FAX.clip(), OBJ2.MOBTLF.clip()},
                          lines);
    }
    return text;
}

std::string customerList(const ClipChoices& c) {
    rvint::TableUse use{Kontakt, Kun_oppslag, Objkobl, Objekt_Vis};
    if (!use.ok()) return {};
    const ClipLines lines = chosenLines(c);
    // Kept in a local, because the reads below overwrite the buffer fields that are set from it.
    const long customer = c.number;
    std::string text;
    if (on(c.BRUK_KONTAKTPERSON)) {
        // Contact persons are listed with their customer's address, so the customer is read once
        // and KUN1 is left untouched through the loop.
        const bool address = lookUpCustomer(customer);
        Kontakt.table().clearRecord();
        KON.KUNDENUMMER = customer;
        Kontakt.table().setFrom(Kontakt_Fields::Key_Knr);
        while (Kontakt.table().next() == 0 && KON.KUNDENUMMER == customer) {
            // Without the customer's record no contact person is listed, not even by name.
            if (!address) continue;
            text += clipLines({KON.NAVN.clip(), "", KUN1.KUNADR1.clip(), KUN1.KUNADR3.clip(), KUN1.KUNPOSTNR.clip(),
                               KUN1.KUNPOSSTED.clip(), KON.EMAIL.clip(), KON.TELEFON.clip(), KON.FAX.clip(), KON.MOBIL.clip()},
                              lines);
        }
    }
    if (on(c.BRUK_AOBJEKTKU)) {
        Objkobl.table().clearRecord();
        OBK.KUN_NR = customer;
        text += linkedObjects(Objkobl_Fields::KUN_NrKey, [customer] { return OBK.KUN_NR == customer; }, lines);
    }
    return text;
}

// Entries come in a fixed order: parties, then counterparties with their lawyers, then linked
// objects. A table that cannot be used gives an empty list.
std::string assignmentList(const ClipChoices& c) {
    rvint::TableUse use{TILKUNDE, Kun_oppslag, MOTPART, Objkobl, Objekt_Vis};
    if (!use.ok()) return {};
    const ClipLines lines = chosenLines(c);
    const long assignment = c.number;
    std::string text;
    if (on(c.BRUK_PART)) {
        TILKUNDE.table().clearRecord();
        TIL.OPPDRAGNR = assignment;
        TILKUNDE.table().setFrom(TILKUNDE_Fields::Key_Oppdrag);
        while (TILKUNDE.table().next() == 0 && TIL.OPPDRAGNR == assignment) {
            // Each party is only a link to a customer, so KUN1 is read anew for every one; a party
            // whose customer cannot be read is left out.
            if (!lookUpCustomer(TIL.KUNDENUMMER)) continue;
            text += clipLines({KUN1.KUNDENAVN.clip(), "", KUN1.KUNADR1.clip(), KUN1.KUNADR3.clip(), KUN1.KUNPOSTNR.clip(),
                               KUN1.KUNPOSSTED.clip(), KUN1.KUNDLEM.clip(), KUN1.KUNTLF.clip(), KUN1.KUNFAX.clip(),
                               KUN1.KUNDLMOB.clip()},
                              lines);
        }
    }
    if (on(c.BRUK_MOTPART)) {
        const std::string which = c.MOTPART_VALG.clip();
        MOTPART.table().clearRecord();
        MOT.OPPDRAG = rv::Dec(assignment);
        MOTPART.table().setFrom(MOTPART_Fields::Key_Oppdrag);
        while (MOTPART.table().next() == 0 && rv::Dec(MOT.OPPDRAG) == rv::Dec(assignment)) {
            // "B" passes both this test and the next, so one counterparty gives two entries, its
            // own first and its lawyer's after it.
            if (which == "M" || which == "B")
                text += clipLines({MOT.NAVN.clip(), "", MOT.ADRESSE1.clip(), MOT.ADRESSE3.clip(), MOT.POSTNRMOT.clip(),
                                   MOT.POSTSTEDMOT.clip(), MOT.EMAIL.clip(), MOT.TELEFON.clip(), MOT.TELEFAX.clip(),
                                   MOT.MOBTLF.clip()},
                                  lines);
            // The lawyer's entry fills the second name as well, with the firm.
            if (which == "A" || which == "B")
                text += clipLines({MOT.ADVOKAT.clip(), MOT.ADVOKATFIRMA.clip(), MOT.ADVADRESSE1.clip(), MOT.ADVADRESSE3.clip(),
                                   MOT.POSTNRADV.clip(), MOT.POSTSTEDADV.clip(), MOT.ASVEMAIL.clip(), MOT.ADVTELEFON.clip(),
                                   MOT.ADVTELEFAX.clip(), MOT.ADVMOBTLF.clip()},
                                  lines);
        }
    }
    if (on(c.BRUK_AOBJEKTOP)) {
        Objkobl.table().clearRecord();
        const rv::Dec number(assignment);
        OBK.OPP_NR = number;
        // The number is captured by value, as OBK.OPP_NR changes with every link read.
        text += linkedObjects(Objkobl_Fields::OPP_NrKey, [number] { return rv::Dec(OBK.OPP_NR) == number; }, lines);
    }
    return text;
}

}  // namespace

// With the default lines, name "Firma A", code "0150" and place "Oslo" give "Firma A\r0150
// Oslo\r\r": two lines and the space after the entry.
std::string clipLines(const ClipEntry& e, const ClipLines& lines) {
    std::string out;
    auto line = [&](bool wanted, const std::string& value) {
        if (wanted && !value.empty()) out += value + '\r';
    };
    line(lines.name, e.name);
    // The second name has no choice of its own; it follows the tick for the name.
    line(lines.name, e.name2);
    line(lines.postal, e.postal);
    line(lines.postal2, e.postal2);
    // The postal code decides this line: when it is blank, the place is not written either.
    if (lines.place && !e.postalCode.empty()) out += e.postalCode + ' ' + e.place + '\r';
    line(lines.email, e.email);
    line(lines.phone, e.phone);
    line(lines.fax, e.fax);
    line(lines.mobile, e.mobile);
    // Depends on the tick alone, not on whether any line was written above.
    if (lines.spacing) out += '\r';
    return out;
}

// A mode other than "KU" or "OP" gives an empty text.
std::string clipList(const ClipChoices& c) {
    const std::string mode = c.mode.clip();
    std::string text = mode == "KU" ? customerList(c) : mode == "OP" ? assignmentList(c) : std::string();
    // Cut before the blanks are trimmed: every line ends in a carriage return, so the text can end
    // in a blank only where the cut fell.
    if (text.size() > kMostChars) text.resize(kMostChars);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void DANN_CLIPLISTE() { setClipboard(clipList(clipChoices)); }

// Every field of the shared choices is set again before the controls are made, so no tick from an
// earlier dialog carries over.
void DANN_CLIPLISTEWIN() {
    ClipChoices& c = clipChoices;
    c.mode = GLO.TMP_S2.clip();
    c.number = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    // Cleared first, because below only the sources that apply are ticked. The list builders look
    // at these flags, not at whether a box was shown.
    c.BRUK_KONTAKTPERSON = c.BRUK_AOBJEKTKU = c.BRUK_PART = c.BRUK_MOTPART = c.BRUK_AOBJEKTOP = "";
    c.NAVN = c.PADR = c.PADR2 = c.PSTED = c.AVSTAND = "1";
    c.PEPOST = c.PTLF = c.PFAX = c.PMOBTLF = "";
    c.MOTPART_VALG = "B";
    const bool customer = c.mode == "KU", assignment = c.mode == "OP";
    // These three conditions each serve twice: they tick the source and decide whether its box is
    // visible.
    const bool contacts = customer && rvlookup::keyOn(rvlookup::syskey::KUN_Kontakt);
    const bool parties = assignment && GLOP.F.BRUKPART == "1";
    const bool counterparties = assignment && GLOP.F.BRUKMOTPART == "1";
    if (customer) c.BRUK_AOBJEKTKU = "1";
    if (contacts) c.BRUK_KONTAKTPERSON = "1";
    if (assignment) c.BRUK_AOBJEKTOP = "1";
    if (parties) c.BRUK_PART = "1";
    if (counterparties) c.BRUK_MOTPART = "1";

    Window w("Kopier navneliste til utklippstavle");
    w.mdiChild(false);
    Container& from = w.group("Kopier fra");
    from.check("Kontaktpersoner", c.BRUK_KONTAKTPERSON).hide(!contacts);
    from.check("Andre objekter", c.BRUK_AOBJEKTKU).hide(!customer);
    from.check("Parter", c.BRUK_PART).hide(!parties);
    Check& counterpartyBox = from.check("Motparter", c.BRUK_MOTPART);
    counterpartyBox.hide(!counterparties);
    from.check("Andre objekter", c.BRUK_AOBJEKTOP).hide(!assignment);
    Option& which = from.option("Inkluder fra motpart", c.MOTPART_VALG);
    which.choice("Motpart", "M");
    which.choice("Motparts advokat", "A");
    which.choice("Begge", "B");
    // At opening the choice shows only when counterparties are offered; later it follows their
    // box.
    which.hide(!on(c.BRUK_MOTPART) || !counterparties);
    Container& include = w.group("Inkluder");
    include.check("Navn", c.NAVN);
    include.check("Postadresse", c.PADR);
    include.check("Postadresse 2", c.PADR2);
    include.check("Postnr/-sted", c.PSTED);
    include.check("E-post adresse", c.PEPOST);
    include.check("Telefon nr", c.PTLF);
    include.check("Telefaks nr", c.PFAX);
    include.check("Mobiltelefon nr", c.PMOBTLF);
    include.check("Avstand mellom postene", c.AVSTAND);
    Container& buttons = w.group("").sideBySide();
    Button& ok = buttons.button("OK").isDefault();
    Button& cancel = buttons.button("Avbryt");
    w.open();
    for (const Event& e : w.events()) {
        if (e.accepted(counterpartyBox)) {
            which.hide(!on(c.BRUK_MOTPART));
        } else if (e.accepted(ok)) {
            // The controls work on clipChoices itself, so nothing has to be copied before the list
            // is built.
            DANN_CLIPLISTE();
            w.close();
        } else if (e.accepted(cancel)) {
            // Leaves the clipboard as it was.
            w.close();
        }
    }
}

}  // namespace rvobjects
