// The name list of a customer on the clipboard: its contact persons and the objects linked to it
// and its assignments, with the lines the user ticks.

#include <string>

#include "core/lookups/ini_keys.h"
#include "core/templates/templates.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/strings.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rv::ui;

namespace {

// Counted on the finished std::string, so the '\r' line ends and the empty lines between entries
// count towards it too.
constexpr size_t kMostChars = 64000;  // what the list holds at most; the rest is cut off

// The window's choices, one set for the process: a second window starts from what the last left.
rv::String<1> BRUK_KONTAKTPERSON, BRUK_AOBJEKTKU, NAVN, PADR, PADR2, PSTED, PEPOST, PTLF, PFAX, PMOBTLF, AVSTAND;

// A choice counts as ticked only at exactly "1"; blank or any other character is off.
bool on(const rv::String<1>& flag) { return flag == "1"; }

// The values go by position: this order must stay that of the members of ClipLines, or a tick
// would steer another line.
ClipLines chosenLines() {
    return {on(NAVN), on(PADR), on(PADR2), on(PSTED), on(PEPOST), on(PTLF), on(PFAX), on(PMOBTLF), on(AVSTAND)};
}

// The customer's contact persons, with the customer's address; then the objects linked to the
// customer and its assignments (a link whose object is gone is left out).
std::string customerList(long customer) {
    // A table that cannot be used gives an empty text rather than part of a list.
    rvint::TableUse use{Kontakt, Kun_oppslag, Objkobl, Objekt_Vis};
    if (!use.ok()) return {};
    const ClipLines lines = chosenLines();
    std::string text;
    if (on(BRUK_KONTAKTPERSON)) {
        Kun_oppslag.table().clearRecord();
        KUN1.KUNDENUMMER = customer;
        // The customer's row is read once, before the walk, since its address goes into each
        // contact's entry. When it cannot be read, the walk below still runs but adds no contact.
        const bool address = Kun_oppslag.table().get(KUNKART_Fields::KUNDENR_KEY) == 0;
        Kontakt.table().clearRecord();
        KON.KUNDENUMMER = customer;
        // The walk starts at the customer's number in the key and stops at the first row of
        // another number, so the loop must test KON.KUNDENUMMER after each next().
        Kontakt.table().setFrom(Kontakt_Fields::Key_Knr);
        while (Kontakt.table().next() == 0 && KON.KUNDENUMMER == customer) {
            if (!address) continue;
            // Name, e-mail and telephones are the contact's own; the four address values come from
            // the customer in KUN1.
            text += clipLines({KON.NAVN.clip(), KUN1.KUNADR1.clip(), KUN1.KUNADR3.clip(), KUN1.KUNPOSTNR.clip(),
                               KUN1.KUNPOSSTED.clip(), KON.EMAIL.clip(), KON.TELEFON.clip(), KON.FAX.clip(), KON.MOBIL.clip()},
                              lines);
        }
    }
    if (on(BRUK_AOBJEKTKU)) {
        Objkobl.table().clearRecord();
        OBK.KUN_NR = customer;
        Objkobl.table().setFrom(Objkobl_Fields::KUN_NrKey);
        while (Objkobl.table().next() == 0 && OBK.KUN_NR == customer) {
            Objekt_Vis.table().clearRecord();
            OBJ2.ID = OBK.OBJ_ID;
            if (Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) != 0) continue;
            text += clipLines({OBJ2.NAVN.clip(), OBJ2.ADR1.clip(), OBJ2.ADR3.clip(), OBJ2.POSTNR.clip(), OBJ2.POSTSTED.clip(),
                               OBJ2.EPOST.clip(), OBJ2.TLF.clip(), OBJ2.FAX.clip(), OBJ2.MOBTLF.clip()},
                              lines);
        }
    }
    // Cut before the blanks are trimmed: a non-empty entry ends in '\r', so blanks can stand last
    // only where the cut fell inside a line.
    if (text.size() > kMostChars) text.resize(kMostChars);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// One entry as lines ended by '\r', blank values left out. With name, place and spacing chosen,
// "Ola", "0150" and "Oslo" give "Ola\r0150 Oslo\r\r". An entry with all values blank still gives a
// lone '\r' when spacing is on.
std::string clipLines(const ClipEntry& e, const ClipLines& lines) {
    std::string out;
    auto line = [&](bool wanted, const std::string& value) {
        if (wanted && !value.empty()) out += value + '\r';
    };
    line(lines.name, e.name);
    line(lines.postal, e.postal);
    line(lines.postal2, e.postal2);
    // The postal code decides the line: a place without a code is left out, and a code without a
    // place keeps the blank after it.
    if (lines.place && !e.postalCode.empty()) out += e.postalCode + ' ' + e.place + '\r';
    line(lines.email, e.email);
    line(lines.phone, e.phone);
    line(lines.fax, e.fax);
    line(lines.mobile, e.mobile);
    if (lines.spacing) out += '\r';
    return out;
}

void DANN_CLIPLISTEWIN() {
    const std::string mode = GLO.TMP_S2.clip();
    // Taken before the window opens, so a later change of GLO.TMP_ID does not move the list to
    // another customer.
    const long number = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    if (mode != "KU") {
        rvint::NOTAVAILABLEMESSAGE();
        return;
    }
    const bool contacts = rvlookup::keyOn(rvlookup::syskey::KUN_Kontakt);
    // Every choice is set anew at each opening. With the key off, the contact box is hidden and
    // its flag blank, so customerList skips the contacts.
    BRUK_KONTAKTPERSON = contacts ? "1" : "";
    BRUK_AOBJEKTKU = "1";
    NAVN = PADR = PADR2 = PSTED = AVSTAND = "1";
    PEPOST = PTLF = PFAX = PMOBTLF = "";

    Window w("Kopier navneliste til utklippstavle");
    w.mdiChild(false);
    Container& from = w.group("Kopier fra");
    Check& contactBox = from.check("Kontaktpersoner", BRUK_KONTAKTPERSON);
    contactBox.hide(!contacts);
    from.check("Andre objekter", BRUK_AOBJEKTKU);
    Container& include = w.group("Inkluder");
    include.check("Navn", NAVN);
    include.check("Postadresse", PADR);
    include.check("Postadresse 2", PADR2);
    include.check("Postnr/-sted", PSTED);
    include.check("E-post adresse", PEPOST);
    include.check("Telefon nr", PTLF);
    include.check("Telefaks nr", PFAX);
    include.check("Mobiltelefon nr", PMOBTLF);
    include.check("Avstand mellom postene", AVSTAND);
    Container& buttons = w.group("").sideBySide();
    Button& ok = buttons.button("OK").isDefault();
    Button& cancel = buttons.button("Avbryt");
    w.open();
    for (const Event& e : w.events()) {
        if (e.accepted(ok)) {
            // The list is built only now, from the flags as the check boxes left them; "Avbryt"
            // leaves the clipboard as it was.
            setClipboard(customerList(number));
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvtemplates
