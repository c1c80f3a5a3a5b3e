// The demo office's on-account invoicing: three types, each naming the text line its settlement
// reverses against (one numbered above 255), standing on-account lines of four assignments, and
// the posted on-account invoices of two of them (with open time lines), which a settlement deducts:
// invoices 3 and 4 in journal 3, already transferred to accounting. The invoicing person Kari's own
// active assignments (1001, 1002) have none: the pick window's defaults leave out the assignments
// with on-account lines, and her first import makes drafts of hers.

#include <string>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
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
        {1, 3010, "AASEN", 1101, 2, 2, "Akonto årsoppgjør", "1", "15000", "0", "15000", "Daglig leder"},
        {2, 3130, "KVAM", 1106, 2, 2, "Akonto lønn, per måned", "1", "4500", "0", "4500", ""},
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
    struct Posted {
        long id, invoice, customer;
        const char* name;
        long assignment, item;
        const char *text, *amount, *type;
    };
    const int32_t day = rv::today() - 60;
    const Posted posted[] = {
        {4, 3, 3010, "Aasen Elektro AS", 1101, 2, "Akonto årsoppgjør", "15000", "A"},
        {5, 3, 3010, "Aasen Elektro AS", 1101, 9, "Fakturagebyr", "50", "G"},
        {6, 4, 1020, "Nordlys Regnskap", 1003, 1, "Akonto lovpålagt revisjon", "22500", "A"},
    };
    for (const Posted& p : posted)
        addRecord(HistFakt, [&] {
            HIS.ID = p.id;
            HIS.JOURNALNR = 3;
            HIS.FAKTURANR = p.invoice;
            HIS.KUNDENR = p.customer;
            HIS.KUNDENAVN = p.name;
            HIS.OPPDRAG = p.assignment;
            HIS.FAKTDATO = rv::Dec(static_cast<long>(day));
            HIS.FORFALLDATO = rv::Dec(static_cast<long>(day) + 14);
            HIS.VARENR = p.item;
            HIS.BESKRIVELSE = p.text;
            HIS.BELOP = *rv::Dec::parse(p.amount);
            HIS.MVAKODE = "250";
            HIS.OVERFREGN = "Ja";
            HIS.REGNSKAR = std::to_string(rv::yearOf(day));
            HIS.REGNPER = (rv::monthOf(day) < 10 ? "0" : "") + std::to_string(rv::monthOf(day));
            HIS.TYPE = p.type;
            HIS.KONTO = p.item == 9 ? 3600 : 3000;  // the fee on an account of its own
        });
}

}  // namespace rvframe::demo
