// The bulk adds to a saved selection: the criteria, the two runs over the customer and the object
// register, and the criteria window that starts them.

#include "core/templates/selection_criteria.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "core/lookups/ini_keys.h"
#include "core/lookups/selection_lines.h"
#include "data/integrity/batched_writes.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"

namespace rvtemplates {

using namespace rvdb;

SelectionCriteria UTVALG_KRITERIER_REC;
std::vector<ChosenCategory> VALGTE_KATEGORIER;

void SelectionCriteria::reset() {
    KUNDENR_FRA = 1;
    KUNDENR_TIL = 999999;
    POSTNR_FRA_OBJ = "";
    POSTNR_TIL_OBJ = "ZZZZZZ";
    ANSVARLIG_VALG = "A";
    ANSVARLIG_NR = 0;
    AKTIV_VALG = "A";
    BRANSJENR_VALG = 0;
    TYPENR_VALG = 0;
    DISNR_VALG = "";
    KAKU_VALG = "";
    OBJEKT_ER_KUNDE = "0";
    BRUK_OBA = "A";
}

bool chooseCategory(const std::string& name, const std::string& code) {
    for (const ChosenCategory& c : VALGTE_KATEGORIER)
        if (c.OBA_NAVN == name) return false;
    const auto at = std::upper_bound(VALGTE_KATEGORIER.begin(), VALGTE_KATEGORIER.end(), code,
                                     [](const std::string& k, const ChosenCategory& c) { return k < c.VALGT_OBA_SORT; });
    VALGTE_KATEGORIER.insert(at, ChosenCategory{name, code});
    return true;
}

namespace {

constexpr int kReadsPerTick = 25;    // records read (qualifying or not) in one timer event
constexpr int kLinesPerBatch = 100;  // lines written in one transaction at most

// A postcode within the range: the space-padded ten-character texts compared byte by byte, not in
// the collation of the lists ("a" and "Æ" come after "ZZZZZZ").
bool postcodeWithin(const rv::String<10>& code, const SelectionCriteria& c) {
    return std::memcmp(c.POSTNR_FRA_OBJ.data(), code.data(), 10) <= 0 && std::memcmp(code.data(), c.POSTNR_TIL_OBJ.data(), 10) <= 0;
}

bool customerHasCategory(const rv::String<30>& category, int32_t customer) {
    rv::storage::Table& t = Kakuxref.table();
    t.clearRecord();
    KKX.KATEGORI = category;
    KKX.KUNDE = customer;
    return t.get(Kakuxref_Fields::Key_Kat_KUN) == 0;
}

bool objectHasCategory(const std::string& code, const rv::Dec& object) {
    rv::storage::Table& t = Obakobl.table();
    t.clearRecord();
    OBB.OBA_SORT = code;
    OBB.OBJ_ID = object;
    return t.get(Obakobl_Fields::Vis_OBAKey) == 0;
}

// The customer whose object it is (the first by KUN1:OBJ_IDKey), or 0.
long customerOfObject(const rv::Dec& object) {
    rv::storage::Table& t = Kun_oppslag.table();
    t.clearRecord();
    KUN1.OBJ_ID = object;
    return t.get(KUNKART_Fields::OBJ_IDKey) == 0 ? static_cast<long>(KUN1.KUNDENUMMER) : 0;
}

bool customerQualifies(const SelectionCriteria& c) {
    if (c.AKTIV_VALG == "A" && KUN.KUNKATEGORI != "A") return false;
    if (KUN.KUNDENUMMER < c.KUNDENR_FRA || KUN.KUNDENUMMER > c.KUNDENR_TIL) return false;
    if (c.BRANSJENR_VALG != 0 && KUN.KUNBRANSJE != c.BRANSJENR_VALG) return false;
    if (c.TYPENR_VALG != 0 && KUN.KUNTYPE != c.TYPENR_VALG) return false;
    if (!c.DISNR_VALG.blank() && KUN.DIS_NR != c.DISNR_VALG) return false;
    if (c.ANSVARLIG_VALG == "E" && KUN.KUNANSVAR != c.ANSVARLIG_NR) return false;
    if (!c.KAKU_VALG.blank() && !customerHasCategory(c.KAKU_VALG, KUN.KUNDENUMMER)) return false;
    return postcodeWithin(KUN.KUNPOSTNR, c);
}

// The object in the Objekt buffer; `customer` its customer's number once looked up (-1 until then).
bool objectQualifies(const SelectionCriteria& c, const std::vector<ChosenCategory>& chosen, long& customer) {
    if (!postcodeWithin(OBJ.POSTNR, c)) return false;
    const rv::Dec id(OBJ.ID);
    if (c.OBJEKT_ER_KUNDE == "K" || c.OBJEKT_ER_KUNDE == "I") {
        customer = customerOfObject(id);
        if ((customer != 0) != (c.OBJEKT_ER_KUNDE == "K")) return false;
    }
    if (c.BRUK_OBA == "E")
        return std::any_of(chosen.begin(), chosen.end(), [&](const ChosenCategory& k) { return objectHasCategory(k.VALGT_OBA_SORT, id); });
    if (c.BRUK_OBA == "K")
        return !chosen.empty() &&
               std::all_of(chosen.begin(), chosen.end(), [&](const ChosenCategory& k) { return objectHasCategory(k.VALGT_OBA_SORT, id); });
    return true;
}

// The selection may take lines from this user: it is stored, and it is his or its owner lets
// others change it (the owner's refusal told). The head buffer is the calling editor's: it is
// left as it was.
bool mayAddTo(long selection) {
    rvint::TableUse use{UTVHODE};
    if (!use.ok()) return false;
    const UTVHODE_Fields editors = UTH;
    rv::storage::Table& heads = UTVHODE.table();
    heads.clearRecord();
    UTH.UTH_ID = static_cast<int32_t>(selection);
    const bool stored = heads.get(UTVHODE_Fields::KEY_ID) == 0;
    const long owner = UTH.ANSATTNR;
    UTH = editors;
    return stored && rvlookup::ownerAllows(owner, rvlookup::SelectionStep::Open);
}

// The common frame of both runs: the walk of `view` over `walked` with the progress window, each
// record that `qualifies` put into the selection as the party `party` names, the lines in batches
// of kLinesPerBatch committed at the latest when a timer event's slice ends. GlobalResponse 1 when
// the walk reached the end, else 2; the lines written stay also after "Avbryt".
void walkIntoSelection(long selection, rv::storage::Table& walked, rv::storage::View& view, const char* name,
                       const std::function<bool()>& qualifies, const std::function<std::pair<long, rv::Dec>()>& party) {
    GlobalResponse = 2;
    if (view.set() != 0) rvint::STANDARDWARNING(36);
    view.readAhead(kReadsPerTick * 4);
    rvint::BatchedWrites writes(UTVLINJE.table(), kLinesPerBatch);
    int readThisTick = 0;
    bool ticking = false;
    rv::report::RecordFeed feed;
    feed.read = [&] {
        ++readThisTick;
        return view.next();
    };
    feed.accept = qualifies;
    feed.readError = [name](int) { rvint::STANDARDWARNING(35, name); };
    feed.print = [&] {
        // The reads before the first timer event (to the first record that qualifies) are the
        // window's opening, not the first slice's.
        if (!ticking) ticking = true, readThisTick = 0;
        const auto [customer, object] = party();
        writes.write([&] { return rvlookup::addOrCompleteLine(selection, customer, object) == rvlookup::LineAdd::Failed ? -1 : 0; });
    };
    rv::report::RunOptions options;
    options.caption = "Processing Records";
    options.perTick = kReadsPerTick;
    options.total = [&walked] { return int64_t{walked.records()}; };
    options.startText = "0% Completed";
    options.endText = "Process Completed";
    options.sliceFull = [&] {
        if (readThisTick < kReadsPerTick) return false;
        readThisTick = 0;
        writes.flush();  // no batch stays open between two timer events
        return true;
    };
    const rv::report::RunOutcome outcome = rv::report::run(feed, options);
    writes.flush();
    view.close();
    if (writes.failed() > 0) rvint::STANDARDWARNING(14);
    if (outcome == rv::report::RunOutcome::Complete) GlobalResponse = 1;
}

// The criteria as the window shows them: an optional customer criterion that the office's [KUN]
// key hides keeps its reset value, whatever the record holds.
SelectionCriteria shownCriteria() {
    using rvlookup::keyOn;
    namespace key = rvlookup::syskey;
    SelectionCriteria c = UTVALG_KRITERIER_REC;
    if (!keyOn(key::KUN_Bransje)) c.BRANSJENR_VALG = 0;
    if (!keyOn(key::KUN_Type)) c.TYPENR_VALG = 0;
    if (!keyOn(key::KUN_Kategori)) c.KAKU_VALG = "";
    if (!keyOn(key::KUN_Distrikt)) c.DISNR_VALG = "";
    return c;
}

// The run's start: a read-only user is told, and a selection that may not take lines answers 2.
bool runMayStart(long selection) {
    GlobalResponse = 2;
    if (GLO.ReadOnly) {
        rvint::READONLYMESSAGE();
        return false;
    }
    return mayAddTo(selection);
}

}  // namespace

void LEGGTILUTVLINJE() {
    const long selection = GLO.Utvalgshodenr;
    if (!runMayStart(selection)) return;
    rvint::TableUse use{KUNKART, Kakuxref, UTVLINJE};
    if (!use.ok()) return;
    const SelectionCriteria c = shownCriteria();
    rv::storage::Table& customers = KUNKART.table();
    rv::storage::View view(customers);
    view.order(KUNKART_Fields::KUNDENR_KEY);
    view.reads({"KUN:KUNDENUMMER", "KUN:KUNKATEGORI", "KUN:KUNBRANSJE", "KUN:KUNTYPE", "KUN:DIS_NR", "KUN:KUNANSVAR",
                "KUN:KUNPOSTNR", "KUN:OBJ_ID"});
    walkIntoSelection(
        selection, customers, view, "KUNKART", [&c] { return customerQualifies(c); },
        [] { return std::pair<long, rv::Dec>(KUN.KUNDENUMMER, rv::Dec(KUN.OBJ_ID)); });
}

void LEGGTILUTVLINJE_OBJ() {
    const long selection = GLO.Utvalgshodenr;
    if (!runMayStart(selection)) return;
    rvint::TableUse use{Objekt, Obakobl, Kun_oppslag, UTVLINJE};
    if (!use.ok()) return;
    const SelectionCriteria c = UTVALG_KRITERIER_REC;
    const std::vector<ChosenCategory> chosen = VALGTE_KATEGORIER;
    rv::storage::Table& objects = Objekt.table();
    rv::storage::View view(objects);
    view.order(Objekt_Fields::IDKey);
    view.reads({"OBJ:ID", "OBJ:POSTNR"});
    long customer = -1;
    walkIntoSelection(
        selection, objects, view, "Objekt",
        [&] {
            customer = -1;
            return objectQualifies(c, chosen, customer);
        },
        [&] {
            const rv::Dec id(OBJ.ID);
            return std::pair<long, rv::Dec>(customer >= 0 ? customer : customerOfObject(id), id);
        });
}

}  // namespace rvtemplates
