// The demo office's rows of the auxiliaries: the invoice text lines that the activities name.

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
}

}  // namespace rvframe::demo
