// The demo office's rows of the auxiliaries: the invoice text lines that the activities name, the
// districts, and the access list of a customer.

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"

namespace rvframe::demo {

using namespace rvdb;

void addAuxiliaryRows() {
    struct Line {
        long nr;
        const char* text;
        long account;
        const char* vat;
    };
    for (const Line& l : {Line{1, "Honorar revisjon", 3000, "Ja"}, Line{2, "Honorar regnskap", 3010, "Ja"},
                          Line{3, "Honorar rådgivning", 3020, "Ja"}, Line{9, "Utlegg", 3900, "Nei"}})
        addRecord(VAREKART, [&] {
            VAR.VARENR = l.nr;
            VAR.VARENAVN = l.text;
            VAR.KTO = l.account;
            VAR.MVAKODE = l.vat;
        });
    for (auto [nr, name] : {std::pair{"01", "Oslo og Akershus"}, std::pair{"02", "Vestlandet"}, std::pair{"03", "Nord-Norge"}})
        addRecord(Distrikt, [&] {
            DIS.NR = nr;
            DIS.NAVN = name;
        });
    // Ola may open Fjellbakken's card beside Kari, its responsible.
    addRecord(KunUser, [] {
        KUD.ID = 1;
        KUD.KUNDE = 1010;
        KUD.PERSON = 20;
        KUD.TILGANG = 1;
    });
}

}  // namespace rvframe::demo
