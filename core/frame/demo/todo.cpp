// What the demo users find in their to-do windows besides the documents of the register and the
// tasks (tasks.cpp, where their tasks between them stand): documents active with each of them (one
// passed on with a notice, one the other handles for the responsible), with deadlines tomorrow, in
// two days and later.

#include <cstdint>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"

namespace rvframe::demo {

using namespace rvdb;

void addTodoRows() {
    const int32_t today = rv::today();
    struct Document {
        long counter;
        const char* text;
        long responsible, active, customer, assignment;
        int deadline;  // days from today, 0 none
        const char* note;
    };
    const Document documents[] = {
        {21, "Purring på bilag", 12, 12, 1010, 1001, 2, "Ring kunden"},
        {22, "Utkast til årsberetning", 12, 20, 1010, 1001, 5, "Til gjennomlesning"},
        {23, "Signert fullmakt", 20, 12, 1020, 1003, 0, ""},
        {24, "Revisjonsberetning", 20, 20, 1020, 1003, 1, "Signeres"},
        {25, "Bekreftelse fra banken", 20, 20, 1020, 1003, 0, ""},
    };
    for (const Document& d : documents)
        addRecord(DOKFIL, [&] {
            DOK.TELLER = d.counter;
            DOK.DATO = today - 3;
            DOK.REGDATO = today - 3;
            DOK.BESKRIVELSE = d.text;
            DOK.KATEGORI = "10";
            DOK.ANSATT = d.responsible;
            DOK.REGAV = d.responsible;
            DOK.KUNDE = d.customer;
            DOK.OPPDRAG = d.assignment;
            DOK.FRISTDATO = d.deadline ? today + d.deadline : 0;
            DOK.NOTAT = d.note;
            DOK.DOKUMENT_KODE = "U";
            DOK.AKTIV_ANSATT = d.active;
        });
    addRecord(MESBOX, [&] {  // Ola passes the signed authority on to Kari
        MES.MES_TELLER = 3;
        MES.DOK_TELLER = 23;
        MES.MOTTAKER = 12;
        MES.AVSENDER = 20;
        MES.DATO = today - 1;
        MES.TID = rv::makeClock(11, 5);
        MES.KORT_BESKJED = "Fullmakten er kommet i retur";
        MES.Beskrivelse = "Legg den i saken før revisjonen avsluttes.";
    });
}

}  // namespace rvframe::demo
