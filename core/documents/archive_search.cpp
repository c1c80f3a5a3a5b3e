// The experience archive's search: its two runs over the registers into the run's own tables.

#include "core/documents/archive_search.h"

#include <functional>
#include <string>
#include <vector>

#include "data/integrity/batched_writes.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"

namespace rvdocuments {

using namespace rvdb;

void ArchiveCriteria::reset(int32_t today) {
    // The three persons are put aside first because the assignment below replaces the whole struct
    // with its defaults.
    const long customer = KUNDEANSV_NR, assignment = OPPANSV_NR, document = DOKANSV_NR;
    *this = ArchiveCriteria{};
    KUNDEANSV_NR = customer, OPPANSV_NR = assignment, DOKANSV_NR = document;
    // Both limits count as inside the range: with today as day 80000 the search runs from 79635 to
    // 80000, which is 366 day numbers.
    DOKDATOFRA_FILTER = today - 365;
    DOKDATOTIL_FILTER = today;
}

ArchiveTables::ArchiveTables()
    : own_(std::make_unique<rv::storage::PrivateTables>(rv::joinPath(rv::workingFolder(), "systmp"),
                                                        std::vector<rv::storage::Table*>{&TMP_OPP.table(), &TMP_DOK.table()})) {}

// Defined in this file because the header only declares PrivateTables, and a unique_ptr can delete
// its object only where the type is complete.
ArchiveTables::~ArchiveTables() { own_.reset(); }  // the tables named back, the folder gone

// To be asked before the first search; the criteria window gives up when it is false.
bool ArchiveTables::ok() const { return own_->ok(); }

namespace {

// Also the read-ahead of the register's view in search().
constexpr int kRowsPerBatch = 1000;  // hits written in one transaction of the run's own database

// "Occurs in": the criterion without its trailing blanks inside the field in upper case (the
// runtime's one upper-case table).
template <int N, int M>
bool occursIn(const rv::String<N>& text, const rv::String<M>& field) {
    // Without this cut "AVTALE" in a String<30> would be looked for together with its 24 padding
    // blanks. Only the field is turned to upper case, so the criterion must arrive in upper case:
    // "Avtale" would find nothing.
    const std::string_view t = text.ansi().substr(0, static_cast<size_t>(text.length()));
    return field.upper().ansi().find(t) != std::string_view::npos;
}

// A keyword link of the keyword on the target that `set` puts in the STIKKORD buffer.
bool carries(const rv::String<30>& keyword, int key, const std::function<void()>& set) {
    // The buffer is cleared first so that nothing from an earlier lookup stays in it; `set` then
    // fills the one target field that belongs to `key`. A get() of 0 means the link exists.
    STIKKORD.table().clearRecord();
    STI.STIKKORD = keyword;
    set();
    return STIKKORD.table().get(key) == 0;
}

// The customer criteria on `customer` (steps shared by both runs); false rejects.
bool customerMatches(const ArchiveCriteria& c, long customer) {
    if (!c.STIKKORD_KUNDE.blank() &&
        !carries(c.STIKKORD_KUNDE, STIKKORD_Fields::Key_Stikk_KUN, [customer] { STI.KUNDE = customer; }))
        return false;
    const bool byName = !c.KUNDENAVN_FILTER.blank(), byPerson = c.KUNDEANSV_FILTER == "F";
    const bool byType = c.KUNTYPE_NR != 0, byTrade = c.BRANSJE_NR != 0;
    bool found = false;
    // The customer is read once for the four criteria that need its record, and not at all when
    // none of them is set. A customer number without a record then rejects the hit.
    if (byName || byPerson || byType || byTrade) {
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = customer;
        found = KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) == 0;
        if (!found) return false;
    }
    if (byName && !occursIn(c.KUNDENAVN_FILTER, KUN.KUNDENAVN)) return false;
    if (byPerson && KUN.KUNANSVAR != c.KUNDEANSV_NR) return false;
    // The category is tested by the existence of a link record, so it needs no customer record and
    // leaves the KUN buffer as it is for the two tests below.
    if (!c.KATEGORI_KUNDE.blank()) {
        Kakuxref.table().clearRecord();
        KKX.KATEGORI = c.KATEGORI_KUNDE;
        KKX.KUNDE = customer;
        if (Kakuxref.table().get(Kakuxref_Fields::Key_Kat_KUN) != 0) return false;
    }
    if (byType && rv::Dec(KUN.KUNTYPE) != c.KUNTYPE_NR) return false;
    if (byTrade && KUN.KUNBRANSJE != c.BRANSJE_NR) return false;
    return true;
}

// The assignment's own criteria on the OPPDRAG buffer: main group and subgroup, free fields, text.
bool groupMatches(const ArchiveCriteria& c) {
    if (c.Hovegruppe_nummer == 0) return true;
    // A subgroup number counts only inside its main group: 2 and 5 accept just subgroup 5 of group
    // 2, 2 and 0 accept all of group 2, and 0 and 5 accept everything.
    return rv::Dec(OPP.OPPHGRPNR) == c.Hovegruppe_nummer && (c.UNDERGRUPPE_NR == 0 || rv::Dec(OPP.OPPUGRPNR) == c.UNDERGRUPPE_NR);
}
bool freeFieldsMatch(const ArchiveCriteria& c) {
    return c.FSTIKKORD.blank() || occursIn(c.FSTIKKORD, OPP.OPPSTIKK1) || occursIn(c.FSTIKKORD, OPP.OPPSTIKK2) ||
           occursIn(c.FSTIKKORD, OPP.OPPSTIKK3);
}
bool textMatches(const ArchiveCriteria& c) { return c.OPPDRAGSNAVN_FILTER.blank() || occursIn(c.OPPDRAGSNAVN_FILTER, OPP.OPPDRAGTXT); }

// An assignment in the OPPDRAG buffer, in the order of its tests.
bool assignmentMatches(const ArchiveCriteria& c) {
    // The responsible person is not tested here: in this run assignmentDriver() alone applies that
    // criterion.
    const rv::Dec number = OPP.OPPDRAGNR;
    if (!c.STIKKORD_OPPDRAG.blank() &&
        !carries(c.STIKKORD_OPPDRAG, STIKKORD_Fields::Key_Stikk_OPP, [&number] { STI.OPPDRAG = number; }))
        return false;
    if (!freeFieldsMatch(c) || !textMatches(c) || !groupMatches(c)) return false;
    return customerMatches(c, OPP.OPPDRKND);
}

// A document in the DOKFIL buffer, in the order of its tests.
bool documentMatches(const ArchiveCriteria& c) {
    const rv::Dec counter = DOK.TELLER, assignment = DOK.OPPDRAG;
    const long date = static_cast<long>(rv::Dec(DOK.DATO).toInt());
    if (!c.STIKKORD_DOK.blank() && !carries(c.STIKKORD_DOK, STIKKORD_Fields::Key_Stikk_DOK, [&counter] { STI.DOKTELLER = counter; }))
        return false;
    if (!c.DOKUMENTBESKRIVELSE_FILTER.blank() && !occursIn(c.DOKUMENTBESKRIVELSE_FILTER, DOK.BESKRIVELSE)) return false;
    if (!c.ARKIVKODE.blank() && !(DOK.KATEGORI == c.ARKIVKODE)) return false;
    // Tested even though the driver may have selected by date, because a person or an archive code
    // takes precedence there and then leaves the dates to this test.
    if (c.DOKDATOFRA_FILTER != 0 && date < c.DOKDATOFRA_FILTER) return false;
    if (c.DOKDATOTIL_FILTER != 0 && date > c.DOKDATOTIL_FILTER) return false;
    const long customer = DOK.KUNDE;
    if (!customerMatches(c, customer)) return false;
    if (!c.STIKKORD_OPPDRAG.blank() &&
        !carries(c.STIKKORD_OPPDRAG, STIKKORD_Fields::Key_Stikk_OPP, [&assignment] { STI.OPPDRAG = assignment; }))
        return false;
    const bool byPerson = c.TESTFILTER == "F";
    // The assignment is read only when a criterion needs its record. A document without an
    // assignment can therefore be a hit, but not once one of these four is set.
    if (byPerson || c.Hovegruppe_nummer != 0 || !c.FSTIKKORD.blank() || !c.OPPDRAGSNAVN_FILTER.blank()) {
        OPPDRAG.table().clearRecord();
        OPP.OPPDRAGNR = assignment;
        if (OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) return false;
        if (byPerson && OPP.OPPANSVAR != c.OPPANSV_NR) return false;
        if (!groupMatches(c) || !freeFieldsMatch(c) || !textMatches(c)) return false;
    }
    return true;
}

// The assignment run's driver: the responsible person's assignments, a main group's, or all, in
// that key's order.
void assignmentDriver(rv::storage::View& v, const ArchiveCriteria& c) {
    // The order of the branches matters: this is the only place where the assignment run applies
    // the person, while a main group passed over here is still tested by groupMatches().
    if (c.TESTFILTER == "F") v.order(OPPDRAG_Fields::OPPANS_KEY).where("\"OPPANSVAR\" = ?", {int64_t{c.OPPANSV_NR}});
    else if (c.Hovegruppe_nummer != 0)
        v.order(OPPDRAG_Fields::OPPHGRPNR_KEY).where("\"OPPHGRPNR\" = ?", {c.Hovegruppe_nummer.toInt()});
    else v.order(OPPDRAG_Fields::OPPDRAG_KEY);
}

// The document run's driver: the responsible person's documents, an archive code's, a date range
// (newest first), or all by counter.
void documentDriver(rv::storage::View& v, const ArchiveCriteria& c) {
    // Only the first branch that fits selects; documentMatches() tests the code and the dates
    // again, but not the document's person, so this branch must stay first. With a person, a code
    // and dates set, the view walks that person's documents and each is tested for the rest.
    if (c.DOKANSV_VALG == "F") v.order(DOKFIL_Fields::KeyAnsatt).where("\"ANSATT\" = ?", {int64_t{c.DOKANSV_NR}});
    else if (!c.ARKIVKODE.blank()) v.order(DOKFIL_Fields::KeyKategori).where("\"KATEGORI\" = ?", {c.ARKIVKODE.clip()});
    else if (c.DOKDATOFRA_FILTER != 0 || c.DOKDATOTIL_FILTER != 0)
        v.order(DOKFIL_Fields::KeyDato)
            .where("\"DATO\" >= ? AND \"DATO\" <= ?",
                   {int64_t{c.DOKDATOFRA_FILTER}, int64_t{c.DOKDATOTIL_FILTER != 0 ? c.DOKDATOTIL_FILTER : kLastDay}});
    else v.order(DOKFIL_Fields::KeyTeller);
}

// What differs between the two searches; search() does the rest alike for both. The functions work
// on the tables' shared record buffers: `matches` judges the register record just read and `fill`
// copies from it.
struct Run {
    rv::storage::TableRef register_;
    rv::storage::TableRef hits;
    const char* heading;  // "Behandler poster" / "Behandler dokumenter"
    const char* found;    // the counter's label
    std::string searching;
    std::function<void(rv::storage::View&)> driver;
    std::function<bool()> matches;
    std::function<void()> fill;  // the hit's row in the hits' buffer
};

// The one message for every way a search can fail; the caller only sees false.
void failed() {
    rv::ui::message("Søket kunne ikke fullføres: resultatet kunne ikke lagres.", "Erfaringsarkiv", rv::ui::Icon::Exclamation);
}

// Makes the hits' table anew, feeds the driver's records through `matches`, writes the accepted
// ones in batches and builds the keys last. No hits at all is still a success; any failure on the
// way removes the table.
bool search(const ArchiveCriteria& c, const Run& run) {
    rv::storage::Table& hits = run.hits.table();
    rvint::TableUse use{OPPDRAG, DOKFIL, KUNKART, STIKKORD, Kakuxref};
    // The file must be closed before it can be removed, and removed before create() makes the new
    // one.
    hits.close();
    (void)hits.removeFile();  // a run of the same window replaces its last
    if (!use.ok() || hits.create() != 0 || hits.open(0x12) != 0) {
        hits.close();
        failed();
        return false;
    }
    rv::storage::View view(run.register_.table());
    run.driver(view);
    view.readAhead(kRowsPerBatch);
    long counter = 0;
    // When the view cannot be set, the run is skipped and the common failure path below is taken.
    bool ok = view.set() == 0;
    {
        // The block ends the batched writing before the view is closed and the keys are built.
        rvint::BatchedWrites writes(hits, kRowsPerBatch);
        rv::report::RecordFeed feed;
        // The limit counts hits, not records read: with 50, the read after the 50th hit returns 33
        // in place of the next record. The hits kept are thus the first ones in the driver's
        // order.
        feed.read = [&] { return c.MAX_VIS != 0 && counter >= c.MAX_VIS ? 33 : view.next(); };
        feed.accept = run.matches;
        // A read error makes the whole search fail, so a partly read register is not shown as a
        // full result.
        feed.readError = [&ok](int) { ok = false; };
        feed.print = [&] {
            hits.clearRecord();
            run.fill();
            // The counter rises whatever the write returns; a failed write shows up in
            // writes.failed() after the flush.
            writes.write([&hits] { return hits.add(); });
            ++counter;
        };
        rv::report::RunOptions options;
        options.caption = "Danner erfaringsgrunnlag";
        options.startText = run.heading;
        options.endText = "Forbereder visning. Vent litt...";
        options.cancellable = false;
        options.lineText = run.searching;
        options.line = [&] { return std::string(run.found) + " " + std::to_string(counter); };
        if (ok) (void)rv::report::run(feed, options);
        // Writes the last, incomplete batch: 2300 hits make two batches of 1000 and this one of
        // 300. Only after it is the count of failures final.
        writes.flush();
        if (writes.failed() > 0) ok = false;
    }
    view.close();
    // The keys are built in one go when all rows are in. Without them the result counts as failed,
    // even though its rows were written.
    if (ok && (rv::faultAt("archive.search.keys") != 0 || hits.buildKeys() != 0)) ok = false;
    hits.close();
    // The table is already closed here, so the unfinished file can be removed.
    if (!ok) {
        (void)hits.removeFile();
        failed();
    }
    return ok;
}

}  // namespace

bool ERFA_OPP2_SRC(const ArchiveCriteria& c) {
    // The lambdas hold `c` by reference, which is enough because search() has finished with them
    // when it returns. Only the number is stored for a hit.
    Run run{OPPDRAG, TMP_OPP, "Behandler poster", "Antall funnet:",
            "Leter etter " + GLO.Beoppdrag.clip() + ". Vent litt...", [&c](rv::storage::View& v) { assignmentDriver(v, c); },
            [&c] { return assignmentMatches(c); }, [] { TOPP.OPPDRAGNR = OPP.OPPDRAGNR; }};
    return search(c, run);
}

bool ERFA_DOK2_SRC(const ArchiveCriteria& c) {
    // The date is stored beside the counter, so a hit carries its date without a new read of the
    // document.
    Run run{DOKFIL, TMP_DOK, "Behandler dokumenter", "Antall dokumenter funnet:", "Leter etter dokumenter. Vent litt...",
            [&c](rv::storage::View& v) { documentDriver(v, c); }, [&c] { return documentMatches(c); },
            [] {
                TDOK.TELLER = DOK.TELLER;
                TDOK.DATO = DOK.DATO;
            }};
    return search(c, run);
}

}  // namespace rvdocuments
