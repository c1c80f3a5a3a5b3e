// The demo office's on-account invoicing: three types, each naming the text line its settlement
// reverses against (one numbered above 255), and standing on-account lines of three assignments.

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"

namespace rvframe::demo {

using namespace rvdb;

void addOnAccountRows() {
    struct Type {
        long nr;
        const char* text;
        long item;
    };
    for (const Type& t : {Type{1, "Akonto revisjon", 1}, Type{2, "Akonto regnskap", 2}, Type{300, "Akonto rådgivning", 3}})
        addRecord(AkntoTyp, [&] {
            AKN.TYPENR = t.nr;
            AKN.BESKRIVELSE = t.text;
            AKN.VARENR = t.item;
        });
    struct Line {
        long id, customer;
        const char* sort;
        long assignment, type, item;
        const char *text, *quantity, *rate, *discount, *amount, *attn;
    };
    const Line lines[] = {
        {1, 1010, "FJELLBAKK", 1001, 2, 2, "Akonto årsoppgjør", "1", "15000", "0", "15000", "Daglig leder"},
        {2, 1010, "FJELLBAKK", 1002, 2, 2, "Akonto løpende regnskap, per måned", "1", "4500", "0", "4500", ""},
        {3, 1020, "NORDLYS", 1003, 1, 1, "Akonto lovpålagt revisjon", "2", "12500", "10", "22500", "Styreleder"},
        {4, 1030, "SVENSSON", 1004, 300, 3, "Akonto skatterådgivning", "1", "3000", "0", "3000", ""},
    };
    for (const Line& l : lines)
        addRecord(AKONTO, [&] {
            AKO.ID = l.id;
            AKO.KUNDE = l.customer;
            AKO.KUNDEKORT = l.sort;
            AKO.OPPDRAG = l.assignment;
            AKO.TYPE = l.type;
            AKO.VARENR = l.item;
            AKO.BESKRIVELSE = l.text;
            AKO.ANTALL = *rv::Dec::parse(l.quantity);
            AKO.SATS = *rv::Dec::parse(l.rate);
            AKO.RABATT = *rv::Dec::parse(l.discount);
            AKO.BELOP = *rv::Dec::parse(l.amount);
            AKO.MVA = "Ja";
            AKO.ATTN = l.attn;
        });
}

}  // namespace rvframe::demo
