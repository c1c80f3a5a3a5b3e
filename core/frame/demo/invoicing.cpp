// The demo office's rows of invoicing: the factoring companies, the payees of sold invoices (id 1
// the office's own ledger, never offered for a transfer; DNB Factoring with its record format and
// FinansCredit without one, both in use; a company no longer used).

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"

namespace rvframe::demo {

using namespace rvdb;

void addInvoicingRows() {
    struct Company {
        long id;
        const char *name, *address, *postCode, *place, *account;
        long client, kidLength;
        const char* file;
        int inUse;
    };
    for (const Company& c : {Company{1, "Egen reskontro", "", "", "", "", 0, 0, "", 1},
                             Company{2, "DNB Factoring", "Postboks 1600 Sentrum", "0021", "OSLO", "1503.12.34567", 37, 9,
                                     "factoring\\dnb.txt", 1},
                             Company{3, "FinansCredit", "Postboks 50", "5804", "BERGEN", "5201.05.55555", 12, 9, "", 1},
                             Company{4, "Gamle Factoring", "Storgata 1", "7011", "TRONDHEIM", "", 5, 7, "", 0}})
        addRecord(Factor, [&] {
            FAC.ID = c.id;
            FAC.NAVN = c.name;
            FAC.ADRESSE1 = c.address;
            FAC.POSTNR = c.postCode;
            FAC.POSTSTED = c.place;
            FAC.BAKKONTO = c.account;
            FAC.KLINR = c.client;
            FAC.LENGDEKID = c.kidLength;
            FAC.FILNAVN = c.file;
            FAC.VISES = static_cast<uint8_t>(c.inUse);
        });
}

}  // namespace rvframe::demo
