// The demo office's journal: two categories, the users' entries on the annual accounts' customer
// and assignment and on nobody in particular, one of them private, and two inquiries, one closed.

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"

namespace rvframe::demo {

using namespace rvdb;

// Switches inquiries on in the settings, adds the categories, then walks one table of entries that
// yields a journal record each and, for some, an inquiry record too. Dates count back from a
// single reading of today, so the entries stay recent whenever the rows are made. The ids matter
// outside this function: the document folder rows link a file to entry 900001.
void addJournalRows(const std::string& systemIni) {
    rv::putIni("Default", "UseInquiries", "1", systemIni);
    addRecord(JouKat, [] {
        JKA.ID = 1;
        JKA.NAVN = "Telefon";
    });
    addRecord(JouKat, [] {
        JKA.ID = 2;
        JKA.NAVN = "Møte";
    });
    const int32_t today = rv::today();
    struct Entry {
        long id;
        long regav;
        int32_t date;
        const char* subject;
        const char* note;
        long category;
        // False writes 0 for object, customer and assignment alike, as for entry 900003.
        bool tied;
        const char* privat;
        int callType;  // 0: no inquiry
        long closedBy;
    } entries[] = {
        {900001, 12, today - 9, "Telefon om årsoppgjøret", "Kunden ringte om fristen for årsoppgjøret.", 1, true, " ", 0, 0},
        {900002, 12, today - 6, "Møte med styret", "Gjennomgang av utkast til årsregnskap.", 2, true, " ", 0, 0},
        {900003, 12, today - 3, "Egne notater", "Husk å sjekke aksjonærregisteret.", 0, false, "1", 0, 0},
        {900004, 20, today - 2, "Spørsmål om faktura", "Kunden spør om Faktura 2041.", 1, true, " ", 40, 0},
        {900005, 12, today - 1, "Ny revisjonskunde", "Henvendelse om revisjon fra neste år.", 1, true, " ", 30, 12},
    };
    for (const Entry& e : entries) {
        addRecord(Journal, [&] {
            JOU.ID = e.id;
            JOU.DATO = e.date;
            // The last digit of the id picks the hour: 900001 gives 3600001, which is 10:00, and
            // 900005 gives 5040001, 14:00. Ids that share a last digit would share a time.
            JOU.TID = 3240001 + (e.id % 10) * 360000;  // 09:00 and on by the hour
            JOU.EMNE = e.subject;
            JOU.JKA_ID = e.category;
            JOU.OBJ_ID = e.tied ? 2001 : 0;
            JOU.KUNDENR = e.tied ? 1010 : 0;
            JOU.OPPDRAGNR = e.tied ? 1001 : 0;
            JOU.REGAV = e.regav;
            JOU.REGDATO = e.date;
            JOU.REGTID = JOU.TID;
            JOU.PRIVAT = e.privat;
            Journal_Record::Notat = e.note;
        });
        // Only 900004 and 900005 pass this point; their inquiry records reuse the journal entry's
        // id.
        if (!e.callType) continue;
        addRecord(Jouinc, [&] {
            JIC.ID = e.id;
            JIC.CALLTYPE = static_cast<int16_t>(e.callType);
            JIC.RECEIVEDBY = e.regav;
            JIC.FROMOBJ_ID = 2001;
            JIC.FROMDATE = e.date;
            JIC.PRIORITY = 5;
            JIC.CLOSEDBY = e.closedBy;
            // A closedBy of 0 leaves date, time and reply empty as well, so an inquiry is never
            // half closed. Here 900005 is closed today by 12, while 900004 stays open.
            JIC.CLOSEDDATE = e.closedBy ? today : 0;
            JIC.CLOSEDTIME = e.closedBy ? 3600001 : 0;
            Jouinc_Record::ReTXT = e.closedBy ? "Tilbud sendt." : "";
        });
    }
}

}  // namespace rvframe::demo
