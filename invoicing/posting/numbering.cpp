/*
 * Finds where the last invoice and journal numbers are kept, checks that the next ones are unused
 * and stores new ones. The source is the person's card, a company counter or the firm record, and
 * NumberSources carries that choice from the read to the write. A posting calls takeNumbers first,
 * which stores the new journal number, and later storeLastInvoice with the result, so both numbers
 * go back to the source they came from. Failures come back as log text along with a non-zero code.
 */
#include "invoicing/posting/numbering.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/lookups/counters.h"
#include "invoicing/posting/posting.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"

namespace rvfakt::posting {

using namespace rvdb;

namespace {

long personNumber() { return std::strtol(FAKT.FaktPersonNr.clip().c_str(), nullptr, 10); }

std::string trimmed(std::string s) {
    // For a string of blanks the search gives npos, and npos + 1 wraps to 0, so the whole string
    // is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A company counter: true and its value when the row exists; a read error into `error`.
bool counter(int type, long& value, std::string& error) {
    if (GLO.CCN_Filename.clip().empty()) return false;
    const std::string v = trimmed(rvlookup::GET_SYSCOUNT(type, FAKT.CCN_ID, 0));
    // GET_SYSCOUNT's text has three cases: "x" for no such counter, empty for a failed read,
    // otherwise the number. The first two both return false, so the caller has to look at `error`
    // to tell them apart; `value` is then left as it was.
    if (v == "x") return false;
    if (v.empty()) {
        error = "Telleren " + std::to_string(type) + " kan ikke leses, feilkode : " + std::to_string(rv::errorCode());
        return false;
    }
    value = std::strtol(v.c_str(), nullptr, 10);
    return true;
}

int readFirm() {
    OPL.NR = "1";
    return Opplysn.table().get(Opplysn_Fields::Nr_Key);
}

int readCard() {
    ANS.ANSATTNR = static_cast<int32_t>(personNumber());
    return ANSKART.table().get(ANSKART_Fields::ANSATT_KEY);
}

}  // namespace

NumberSources readSources() {
    NumberSources s;
    if (const int rc = readFirm(); rc != 0) {
        s.error = "Feil ved les av Opplysningskartoteket, feilkode : " + std::to_string(rc);
        return s;
    }
    // The employee series goes before the counters: when it is on, both numbers come from the card
    // and the counters are not read.
    s.employeeSeries = std::strtol(OPL.ANSATTSERIE.clip().c_str(), nullptr, 10) == 1;
    // Copied out of the record buffer before the counters are read, to serve as the fallback.
    const long firmInvoice = OPL.SISTEFAKTNR, firmJournal = OPL.SISTEJOURNALNR;
    if (s.employeeSeries) {
        if (const int rc = readCard(); rc != 0) {
            s.error = "Feil ved les av ansattkortet til " + FAKT.FaktPersonNr.clip() + ", feilkode : " + std::to_string(rc);
            return s;
        }
        s.lastInvoice = ANS.ANSFNR;
        s.lastJournal = ANS.ANSJNR;
        return s;
    }
    long value = 0;
    // Invoice and journal choose their source separately. With an invoice counter at 500, no
    // journal counter and 80 as the firm's last journal, the result is 500 and 80. A counter that
    // fails to read also falls back to the firm's value, but with `error` set, so test that before
    // using the numbers.
    s.counterInvoice = counter(rvlookup::counter::Invoice, value, s.error);
    s.lastInvoice = s.counterInvoice ? value : firmInvoice;
    s.counterJournal = counter(rvlookup::counter::Journal, value, s.error);
    s.lastJournal = s.counterJournal ? value : firmJournal;
    return s;
}

NumberSources openingSources(std::vector<std::string>& warnings) {
    NumberSources s = readSources();
    // These globals are filled even when the read failed; "x" again stands for a counter that is
    // not in use.
    FAKT.BrukSysCountFakt = s.counterInvoice ? 1 : 0;
    FAKT.BrukSysCountJour = s.counterJournal ? 1 : 0;
    FAKT.SysCountFakt = s.counterInvoice ? std::to_string(s.lastInvoice) : std::string("x");
    FAKT.SysCountJour = s.counterJournal ? std::to_string(s.lastJournal) : std::string("x");
    if (!s.error.empty()) return s;
    if (!s.employeeSeries) {
        GLOP.F.SISTEFAKTNR = static_cast<int32_t>(s.lastInvoice);
        GLOP.F.SISTEJOURNALNR = static_cast<int32_t>(s.lastJournal);
        return s;
    }
    // The ANS buffer still holds the card that readSources read, so nothing may read another card
    // in between.
    if (ANS.ANSGIRO.clip().empty())
        warnings.push_back("Det er ikke lagt inn bangironummer for " + ANS.ANSATTNAVN.clip());
    if (ANS.ANSFNR == 0)
        warnings.push_back("Det er ikke lagt inn startverdi for fakturanummer for " + ANS.ANSATTNAVN.clip());
    return s;
}

std::string checkFree(long firstInvoice, long count, long journal) {
    rv::storage::Table& h = HistFakt.table();
    // The first posted line at or after the record buffer's value of `key`: 0, the end
    // (RecordNotAvailable: nothing there), or the failure of the read, which is never "free".
    auto firstFrom = [&h](int key) {
        // The positioning can fail as well as the read, and the code of whichever fails first is
        // returned.
        const int rc = h.setFrom(key);
        return rc != 0 ? rc : h.next();
    };
    auto unread = [](int rc) { return "Feil ved les av HistFakt, feilkode : " + std::to_string(rc); };
    // The lowest posted number at or after the first: inside the range means taken.
    HistFakt.clearRecord();
    HIS.FAKTURANR = static_cast<int32_t>(firstInvoice);
    int rc = firstFrom(HistFakt_Fields::Key_FaktNr);
    if (rc != 0 && rc != rv::err::RecordNotAvailable) return unread(rc);
    // With first 101 and count 3 the range is 101 to 103: a lowest posted number of 103 is taken,
    // 104 is free. A count of 0 still checks the first number.
    if (rc == 0 && static_cast<long>(HIS.FAKTURANR) < firstInvoice + std::max(count, 1L))
        return "Systemet vil nå tildele fakturanummer som allerede er benyttet.  Dette må rettes !";
    HistFakt.clearRecord();
    HIS.JOURNALNR = static_cast<int32_t>(journal);
    // The lowest possible invoice number places the search before the journal's first line, so a
    // line of that journal is found whatever its invoice number.
    HIS.FAKTURANR = INT32_MIN;
    rc = firstFrom(HistFakt_Fields::Key_JourFakt);
    if (rc != 0 && rc != rv::err::RecordNotAvailable) return unread(rc);
    // The search may land on a later journal, which says nothing against this one, so the number
    // must be equal.
    if (rc == 0 && static_cast<long>(HIS.JOURNALNR) == journal)
        return "Systemet vil nå tildele journalnummer som allerede er benyttet.  Dette må rettes !";
    // Finding nothing is a good result here, so its end code is not left behind as an error.
    rv::clearError();
    return "";
}

namespace {

// One number stored in its source: the journal number or the last invoice number, as the one field
// of the card, the counter or the firm record read just before. 0, or the code with `failure` the
// log line. (A record the previous run wrote is free the moment its commit is: no waiting here,
// inside the posting's transaction.)
int storeOnce(const NumberSources& s, bool journal, long value, std::string& where);

int storeNumber(const NumberSources& s, bool journal, long value, std::string& failure) {
    std::string where;
    const int rc = storeOnce(s, journal, value, where);
    if (rc != 0)
        failure = std::string("Feil ved skriv av siste ") + (journal ? "journalnummer (" : "fakturanummer (") + where +
                  ") Kode " + std::to_string(rc);
    return rc;
}

int storeOnce(const NumberSources& s, bool journal, long value, std::string& where) {
    // A non-zero code here skips the read and the write below and is returned as if the write had
    // failed, with `where` still naming the source.
    int rc = injected(Write::Number);
    if (s.employeeSeries) {
        where = "ANSKART";
        // The record is read again right before the put, so that its other fields are written back
        // with their current values.
        if (rc == 0) rc = readCard();
        if (rc == 0) {
            (journal ? ANS.ANSJNR : ANS.ANSFNR) = static_cast<int32_t>(value);
            rc = ANSKART.table().put();
        }
    } else if (journal ? s.counterJournal : s.counterInvoice) {
        where = "SysCount";
        const int type = journal ? rvlookup::counter::Journal : rvlookup::counter::Invoice;
        // A failed update with no error code set gives 1, so that it cannot be taken for success.
        if (rc == 0 && rvlookup::UPDATE_SYSCOUNT(type, FAKT.CCN_ID, 0, std::to_string(value)) != 0)
            rc = rv::errorCode() != 0 ? rv::errorCode() : 1;
    } else {
        where = "Opplysn";
        // Same read before the put as for the card, since the put writes the buffer as it stands.
        if (rc == 0) rc = readFirm();
        if (rc == 0) {
            (journal ? OPL.SISTEJOURNALNR : OPL.SISTEFAKTNR) = static_cast<int32_t>(value);
            rc = Opplysn.table().put();
        }
    }
    return rc;
}

}  // namespace

int takeNumbers(TakenNumbers& taken, std::string& failure) {
    // Read afresh instead of relying on what openingSources found, as the numbers may have moved
    // since the window opened.
    taken.sources = readSources();
    const NumberSources& s = taken.sources;
    if (!s.error.empty()) {
        failure = s.error;
        // The caller tests for 0, so a failure without a code of its own is given one.
        return rv::errorCode() != 0 ? rv::errorCode() : rv::err::RecordNotAvailable;
    }
    taken.lastBefore = s.lastInvoice;
    // A last journal of 80 gives 81, which is stored at once; the invoice number is just noted in
    // `lastBefore` and stays unchanged in its source until storeLastInvoice.
    taken.journal = s.lastJournal + 1;
    return storeNumber(s, true, taken.journal, failure);
}

int storeLastInvoice(const TakenNumbers& taken, long last, std::string& failure) {
    // Uses the sources chosen by takeNumbers, which must have succeeded first; `last` is the last
    // number used, not the next free one.
    return storeNumber(taken.sources, false, last, failure);
}

}  // namespace rvfakt::posting
