// The demo office's methodologies: a general year-end programme of Kari's with three levels of
// headings and its tasks in days from the base date, and an active special copy of it on the audit
// of Nordlys (assignment 1003) with deadlines, performers and phases, some of it done.

#include <cstdint>
#include <utility>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"

namespace rvframe::demo {

using namespace rvdb;

// Writes the methodology rows first, then the headings and tasks of 2001 and 2002; 2003 gets its
// own row only. Rows are tied by id alone: a level 2 heading names its level 1 parent, a level 3
// heading its level 2 parent, and a task each heading above it, so a changed number must change
// everywhere it is used. Dates count from today, so they move with the day the demo is written.
void addMethodologyRows() {
    const int32_t today = rv::today();
    struct Methodology {
        long id;
        const char* type;
        const char* active;
        long customer, assignment;
        const char* name;
    };
    const Methodology methodologies[] = {
        {2001, "G", "1", 0, 0, "Årsoppgjør aksjeselskap"},
        {2002, "S", "1", 1020, 1003, "Årsoppgjør aksjeselskap"},
        {2003, "G", "", 0, 0, "Oppstart ny klient"},
    };
    for (const Methodology& m : methodologies)
        addRecord(Metodikk, [&] {
            MET.ID = m.id;
            MET.MTYPE = m.type;
            MET.AKTIV = m.active;
            MET.KUNDENR = m.customer;
            MET.OPPDRAGNR = m.assignment;
            MET.NAVN = m.name;
            MET.SORT = m.name;
            MET.MKA_ID = 1;
            MET.ANSVNR = 12;
            MET.NYAV = 12;
            MET.NYDATO = today - 30;
            MET.Tekst = "Arbeidsprogram for årsoppgjøret: planlegging, gjennomføring og avslutning.";
        });
    // The headings of both year-end programmes: level 1 by 10, level 2 by 100, level 3 by 1000 in
    // each methodology's own range.
    for (const long met : {2001L, 2002L}) {
        // Gives each programme its own block of ten thousand ids: 2001 starts at 10000 and 2002 at
        // 20000. In 2002 the level 1 headings are 20001 to 20003, level 2 are 20021 and 20022, and
        // level 3 are 20211 and 20212.
        const long base = (met - 2000) * 10000;
        const std::pair<long, const char*> level1[] = {{base + 1, "1 Planlegging"}, {base + 2, "2 Gjennomføring"}, {base + 3, "3 Avslutning"}};
        for (const auto& [id, name] : level1)
            addRecord(TaskN1, [&] {
                TN1.ID = id;
                TN1.MET_ID = met;
                TN1.NAVN = name;
                TN1.SORT = name;
            });
        const std::pair<long, const char*> level2[] = {{base + 21, "2.1 Balanse"}, {base + 22, "2.2 Resultat"}};
        for (const auto& [id, name] : level2)
            addRecord(TaskN2, [&] {
                TN2.ID = id;
                TN2.MET_ID = met;
                // Both level 2 headings belong to "2 Gjennomføring"; the other two level 1
                // headings have none.
                TN2.TN1_ID = base + 2;
                TN2.NAVN = name;
                TN2.SORT = name;
            });
        const std::pair<long, const char*> level3[] = {{base + 211, "2.1.1 Bank"}, {base + 212, "2.1.2 Kundefordringer"}};
        for (const auto& [id, name] : level3)
            addRecord(TaskN3, [&] {
                TN3.ID = id;
                TN3.MET_ID = met;
                // Both level 3 headings sit under "2.1 Balanse".
                TN3.TN2_ID = base + 21;
                TN3.NAVN = name;
                TN3.SORT = name;
            });
        // The levels are offsets from base, with 0 for no heading at that level. A step under a
        // level 3 heading repeats the two above it, as step 4 does with 2, 21 and 211.
        struct Step {
            long id, level1, level2, level3;
            const char* name;
            int days, phase;
            bool done;
        };
        const Step steps[] = {
            {1, 0, 0, 0, "Oppdragsbekreftelse", 0, 1, true},
            {2, 1, 0, 0, "Risikovurdering", 5, 1, true},
            {3, 2, 21, 0, "Avstemme balansekonti", 20, 2, false},
            {4, 2, 21, 211, "Innhente kontoutskrifter", 10, 2, true},
            {5, 2, 21, 211, "Avstemme bankinnskudd", 15, 2, false},
            {6, 2, 21, 212, "Aldersfordelt reskontro", 15, 2, false},
            {7, 2, 22, 0, "Analytisk kontroll av resultatet", 25, 3, false},
            {8, 3, 0, 0, "Revisjonsberetning", 40, 4, false},
        };
        // Both programmes share the steps; this decides whether days becomes a plain number or a
        // deadline, and whether done is used at all.
        const bool special = met == 2002;
        for (const Step& s : steps)
            addRecord(Task, [&] {
                // Tasks take 101 to 108 within the block, so step 4 of 2002 is 20104.
                TAS.ID = base + 100 + s.id;
                TAS.MET_ID = met;
                // Zero must stay zero: adding base to it would point at 10000 or 20000, which no
                // heading has.
                TAS.TN1_ID = s.level1 ? base + s.level1 : 0;
                TAS.TN2_ID = s.level2 ? base + s.level2 : 0;
                TAS.TN3_ID = s.level3 ? base + s.level3 : 0;
                TAS.NAVN = s.name;
                TAS.SORT = s.name;
                TAS.TKA_ID = 1;
                TAS.PRIORITET = s.id == 8 ? "H" : "M";
                TAS.FASE = s.phase;
                TAS.BRUK = s.id % 3 == 0 ? "1" : "0";  // most steps are the customer's, every third internal
                TAS.NYAV = 12;
                TAS.NYDATO = today - 30;
                TAS.Tekst = "Se arbeidsprogrammet for detaljer.";
                // A general task keeps its day count and stops here, so customer, assignment,
                // performer and deadline stay as the cleared record left them.
                if (!special) {
                    TAS.STARTKL = s.days;
                    return;
                }
                TAS.KUNDENR = 1020;
                TAS.OPPDRAGNR = 1003;
                TAS.ANSVNR = 12;
                // Odd steps go to employee 20, even ones to 12.
                TAS.AKTIVNR = s.id % 2 ? 20 : 12;
                // The base date is ten days ago: step 1 was due then, step 4 is due today and step
                // 8 in thirty days.
                TAS.FRISTDATO = today - 10 + s.days;
                TAS.TILDELTAV = 12;
                TAS.TILDELTDATO = today - 30;
                // Steps 1, 2 and 4 are completed by their own performer, so AKTIVNR must be set
                // before this.
                if (s.done) {
                    TAS.UTFAV = TAS.AKTIVNR;
                    TAS.UTFDATO = today - 5;
                }
            });
    }
}

}  // namespace rvframe::demo
