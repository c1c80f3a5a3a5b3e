#pragma once
// The clipboard name list: the names and addresses around a customer or an assignment, copied to
// the clipboard as plain text with lines ended by a lone carriage return.

#include <string>

#include "runtime/base/strings.h"

namespace rvobjects {

// The dialog's choices, one set for the process (a second dialog starts from what the last left):
// "1" ticked. MOTPART_VALG: "M" the counterparty, "A" its lawyer, "B" both.
struct ClipChoices {
    rv::String<1> BRUK_KONTAKTPERSON, BRUK_AOBJEKTKU, BRUK_PART, BRUK_MOTPART, BRUK_AOBJEKTOP, MOTPART_VALG;
    rv::String<1> NAVN, PADR, PADR2, PSTED, PEPOST, PTLF, PFAX, PMOBTLF, AVSTAND;
    rv::String<2> mode;  // "KU" or "OP"
    long number = 0;     // the customer or the assignment
};
extern ClipChoices clipChoices;

// "Kopier navneliste til utklippstavle", with GLO:TMP_S2 "KU" and GLO:TMP_ID a customer's number or
// "OP" and an assignment's (both left as they were): the sources offered (contact persons when
// [KUN] Kontakt is "1", parties and counterparties when the firm uses them) and the lines; "OK"
// builds the list and puts it on the clipboard.
void DANN_CLIPLISTEWIN();
// The list of the choices put on the clipboard (an empty text empties it).
void DANN_CLIPLISTE();
// The list the choices make, at most 64000 characters, without trailing blanks.
std::string clipList(const ClipChoices& choices);

// What the list holds of one person or company, and which of its lines it takes.
struct ClipEntry {
    std::string name, name2, postal, postal2, postalCode, place, email, phone, fax, mobile;
};
struct ClipLines {
    bool name = true, postal = true, postal2 = true, place = true, email = false, phone = false, fax = false,
         mobile = false, spacing = true;
};
// The entry's lines that are ticked and not blank, each ended by a lone carriage return, then one
// more for the space between entries.
std::string clipLines(const ClipEntry& e, const ClipLines& lines);

}  // namespace rvobjects
