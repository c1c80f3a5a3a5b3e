// The demo office's invoice drafts of Kari (person 12): a draft for Fjellbakken of assignment 1001
// with the fee line of its two hour lines and the outlay line, each with the references of the time
// lines behind it (the second line's adjustment of -1 hour stored), so that the line form and the
// transactions behind a line have something to show.

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"

namespace rvframe::demo {

using namespace rvdb;

void addDraftRows() {
    // The person's work tables, named as the invoicing program names them for person 12.
    const std::string heads = GLO.HOD_Filename.clip(), lines = GLO.LIN_Filename.clip(), refs = GLO.TRD_Filename.clip();
    GLO.HOD_Filename = "HODE0012";
    GLO.LIN_Filename = "LIN0012";
    GLO.TRD_Filename = "REF0012";
    addRecord(HODEKART, [] {
        HOD.ORDRE = 1;
        HOD.KUNDE = 1010;
        HOD.KUNDENVN = "Fjellbakken Regnskap AS";
        HOD.KUNDEKORTNVN = "FJELLBAKKE";
        HOD.ADRESSE1 = "Postboks 12 Sentrum";
        HOD.POSTNR = "0101";
        HOD.POSTSTED = "OSLO";
        HOD.STATUS = " ";
        HOD.KREFAKT = "Faktura";
    });
    struct Line {
        long id, item;
        const char *text, *amount, *vat, *percent;
    };
    for (const Line& l : {Line{1, 1, "Honorar revisjon", "8625", "Ja", "25"}, Line{2, 9, "Utlegg", "100", "Nei", "0"}})
        addRecord(LINJEKAR, [&] {
            LIN.LIN_ID = l.id;
            LIN.ORDRE = 1;
            LIN.KUNDE = 1010;
            LIN.VARENR = l.item;
            LIN.BESKRIVELSE = l.text;
            LIN.BELOP = *rv::Dec::parse(l.amount);
            LIN.MVA = l.vat;
            LIN.MVAPROS = *rv::Dec::parse(l.percent);
            LIN.OPPDRAG = 1001;
        });
    // Time lines 1 and 2 (the second with one hour less to invoice) and the postage of line 3.
    struct Ref {
        long id, line, transaction;
        const char* amount;
    };
    for (const Ref& r : {Ref{1, 1, 1, "4025"}, Ref{2, 1, 2, "4600"}, Ref{3, 2, 3, "100"}})
        addRecord(TRAOPD, [&] {
            TRD.ID = r.id;
            TRD.REF = r.line;
            TRD.TRANSNR = r.transaction;
            TRD.BELOP = *rv::Dec::parse(r.amount);
        });
    GLO.HOD_Filename = heads;
    GLO.LIN_Filename = lines;
    GLO.TRD_Filename = refs;
}

}  // namespace rvframe::demo
