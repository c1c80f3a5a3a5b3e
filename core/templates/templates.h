#pragma once
// The windows of templates, selections and their lists that other registers call by name
// (namespace rvtemplates): so far the least of them.

#include <string>

namespace rvtemplates {

// "Kopier navneliste til utklippstavle": with GLO:TMP_S2 "KU" and GLO:TMP_ID a customer's number
// (both left as they were), the names of the customer's contact persons (when [KUN] Kontakt is "1")
// and linked objects, with the address lines and numbers ticked, copied to the clipboard on "OK".
// Another source is told as not available.
void DANN_CLIPLISTEWIN();

// What the list holds of one person or company, and which of its lines it takes.
struct ClipEntry {
    std::string name, postal, postal2, postalCode, place, email, phone, fax, mobile;
};
struct ClipLines {
    bool name = true, postal = true, postal2 = true, place = true, email = false, phone = false, fax = false,
         mobile = false, spacing = true;
};
// The entry's lines that are ticked and not blank, each ended by a lone carriage return, then one
// more for the space between entries.
std::string clipLines(const ClipEntry& e, const ClipLines& lines);

}  // namespace rvtemplates
