// What the demo users find in their to-do windows besides the stand-alone tasks: documents active
// with each of them (one passed on with a notice, one the other handles for the responsible), with
// deadlines tomorrow, in two days and later, and tasks both ways between Kari and Ola, one of them
// done, one of the audit's methodology.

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

    struct TaskRow {
        long id;
        const char* name;
        long category, responsible, performer, customer, assignment;
        int deadline;
        const char* priority;
        int doneDaysAgo;
        const char* text;
    };
    const TaskRow tasks[] = {
        {1011, "Gjennomgå årsberetning", 1, 12, 20, 1010, 1001, 2, "H", 0, "Les utkastet og noter endringer."},
        {1012, "Innhente saldobekreftelse", 2, 20, 12, 1020, 1003, 1, "M", 0, "Banken har ikke svart."},
        {1013, "Arkivere bilag", 2, 12, 12, 1010, 1002, 10, "L", 0, ""},
        {1014, "Avslutte revisjonen", 3, 20, 20, 1020, 1003, -2, "M", 1, "Alle punkter er gått gjennom."},
    };
    for (const TaskRow& t : tasks)
        addRecord(Task, [&] {
            TAS.ID = t.id;
            TAS.NAVN = t.name;
            TAS.SORT = t.name;
            TAS.TKA_ID = t.category;
            TAS.ANSVNR = t.responsible;
            TAS.AKTIVNR = t.performer;
            TAS.KUNDENR = t.customer;
            TAS.OPPDRAGNR = t.assignment;
            TAS.FRISTDATO = today + t.deadline;
            TAS.PRIORITET = t.priority;
            TAS.BRUK = "1";
            TAS.NYAV = t.responsible;
            TAS.NYDATO = today - 10;
            TAS.NYKL = rv::makeClock(8, 30);
            TAS.TILDELTAV = t.responsible;
            TAS.TILDELTDATO = today - 10;
            TAS.TILDELTKL = rv::makeClock(8, 30);
            if (t.doneDaysAgo) {
                TAS.UTFAV = t.performer;
                TAS.UTFDATO = today - t.doneDaysAgo;
                TAS.UTFKL = rv::makeClock(15, 0);
                TAS.UtfTekst = "Ferdig.";
            }
            TAS.Tekst = t.text;
        });
}

}  // namespace rvframe::demo
