// The "Gjelder:" text of a journal entry, which the journal's windows and the object form show.

#include "core/lookups/journal_context.h"

#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"

namespace rvlookup {

using namespace rvdb;

rv::Dec newJournalEntry(const std::string& kind, const std::string& subject, const std::string& note) {
    // The signature is part of the search, so the arguments here have to stay in step with
    // JournalEntry.
    if (auto entry = rv::findTyped<JournalEntry>(kJournalEntry)) return entry(kind, subject, note);
    rvint::NOTAVAILABLEMESSAGE();
    return {};
}

std::string journalContext(const JournalTies& ties) {
    rvint::TableUse use{Objekt_Vis, Kun_oppslag, Oppdrag_Vis, DOK_Oppslag};
    const std::string crlf = "\r\n";
    std::string text;
    if (!ties.object.isZero()) {
        OBJ2.ID = ties.object;
        // The lookup goes by the id just put in the buffer; any result but 0 leaves the text as it
        // was.
        if (Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) == 0) text += "Objekt: " + OBJ2.NAVN.clip() + crlf;
    }
    if (ties.customer != 0) {
        KUN1.KUNDENUMMER = ties.customer;
        if (Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) == 0) {
            const std::string line = rv::shownTerm(GLO.Bekunde) + ": " + KUN1.KUNDENAVN.clip() + crlf;
            const bool own = !ties.object.isZero() && rv::Dec(KUN1.OBJ_ID) == ties.object;
            // Here text holds at most the object line, so replacing it loses nothing else:
            // "Objekt: A" followed by customer B becomes the one line "Objekt og <term>: B". A
            // customer of another object is added below instead.
            text = own ? "Objekt og " + line : text + line;
        }
    }
    if (!ties.assignment.isZero()) {
        OPP1.OPPDRAGNR = ties.assignment;
        if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0)
            text += rv::shownTerm(GLO.Beoppdrag) + ": " + (ties.assignmentNumber ? ties.assignment.toString() + " " : "") +
                    OPP1.OPPDRAGTXT.clip() + crlf;
    }
    if (!ties.document.isZero()) {
        DOK1.TELLER = ties.document;
        if (DOK_Oppslag.table().get(DOK_Oppslag_Record::KeyTeller) == 0)
            text += "Dokument: " + rv::firstCharacters(DOK1.BESKRIVELSE.clip(), 50) + crlf;
    }
    // The cut keeps the front, so the document and assignment lines are the first to suffer, and
    // the closing CR LF may go with them.
    return rv::firstCharacters(text, 250);
}

}  // namespace rvlookup
