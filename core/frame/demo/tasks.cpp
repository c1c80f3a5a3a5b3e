// The demo office's stand-alone tasks: each user's to-dos on a customer, an assignment or nobody in
// particular, one of them done, with deadlines about today.

#include <cstdint>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"

namespace rvframe::demo {

using namespace rvdb;

// Customers 1010 and 1020 and assignments 1001 to 1003 are only referred to here by number; their
// rows are written elsewhere in the demo, before this call in makeDemoOffice.
void addTaskRows() {
    struct Row {
        long id;
        const char* name;
        long category, responsible, performer, customer, assignment;
        // Signed: 7 is a week ahead, -3 is three days overdue.
        int deadline;  // days from today
        const char* priority;
        int doneDaysAgo;  // 0: not done
        const char* text;
    };
    // Read once, so that the dates of all rows count from the same day even if midnight passes
    // while they are written.
    const int32_t today = rv::today();
    const Row rows[] = {
        {1001, "Avstemme bankkonti", 1, 12, 20, 1020, 1003, 2, "H", 0, "Bank og skattetrekk per 31.12."},
        {1002, "Purre regnskapsmateriale", 2, 20, 20, 1010, 0, 7, "M", 0, "Bilag for november og desember mangler."},
        {1003, "Forberede skattemelding", 3, 12, 12, 0, 0, 14, "M", 0, ""},
        {1004, "Kontrollere mva-oppgave", 3, 20, 12, 1010, 1002, -3, "L", 2, "Termin 5."},
        // Between Kari and Ola, for their to-do windows.
        {1011, "Gjennomgå årsberetning", 1, 12, 20, 1010, 1001, 2, "H", 0, "Les utkastet og noter endringer."},
        {1012, "Innhente saldobekreftelse", 2, 20, 12, 1020, 1003, 1, "M", 0, "Banken har ikke svart."},
        {1013, "Arkivere bilag", 2, 12, 12, 1010, 1002, 10, "L", 0, ""},
        {1014, "Avslutte revisjonen", 3, 20, 20, 1020, 1003, -2, "M", 1, "Alle punkter er gått gjennom."},
    };
    for (const Row& r : rows)
        addRecord(Task, [&] {
            TAS.ID = r.id;
            TAS.NAVN = r.name;
            // The sort text is the name itself, so a list ordered by it runs by name.
            TAS.SORT = r.name;
            TAS.TKA_ID = r.category;
            TAS.ANSVNR = r.responsible;
            TAS.AKTIVNR = r.performer;
            TAS.KUNDENR = r.customer;
            TAS.OPPDRAGNR = r.assignment;
            TAS.FRISTDATO = today + r.deadline;
            TAS.PRIORITET = r.priority;
            TAS.BRUK = "1";
            // The responsible also stands as the one who made and assigned the task, 20 days ago,
            // which is earlier than any deadline in the rows (the earliest is three days ago).
            TAS.NYAV = r.responsible;
            TAS.NYDATO = today - 20;
            TAS.TILDELTAV = r.responsible;
            TAS.TILDELTDATO = today - 20;
            // Since 0 means not done, a task finished today can't be written this way. Task 1004
            // was due three days ago and done two days ago, so it was finished a day late; 1014
            // likewise, due two days ago and done yesterday.
            if (r.doneDaysAgo) {
                TAS.UTFAV = r.performer;
                TAS.UTFDATO = today - r.doneDaysAgo;
            }
            TAS.Tekst = r.text;
        });
}

}  // namespace rvframe::demo
