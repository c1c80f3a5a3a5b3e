// The quick selection's table of parties, its four builders and its three outputs.

#include "core/templates/quick_selection.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/lookups/address_labels.h"
#include "core/templates/merge_writers.h"
#include "data/forms/shared.h"
#include "data/integrity/batched_writes.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/report/report.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"

namespace rvtemplates {

using namespace rvdb;
using rv::report::RunOutcome;

QuickChoices HUTVALG_VALG = [] {
    QuickChoices c;
    c.reset();
    return c;
}();

void QuickChoices::reset() {
    *this = QuickChoices{};
    for (rv::String<1>* on : {&name, &person, &address1, &address2, &address3, &postcode, &place}) *on = "1";
}

bool readQuickAssignment(const rv::Dec& number, QuickAssignment& out) {
    rvint::TableUse use{OPPDRAG};
    if (!use.ok()) return false;
    OPPDRAG.table().clearRecord();
    OPP.OPPDRAGNR = number;
    if (OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) return false;
    out.number = number;
    out.name = OPP.OPPDRAGTXT;  // its first 35 characters
    out.customer = OPP.OPPDRKND;
    return true;
}

namespace {

constexpr int kRowsPerBatch = 100;  // rows written in one transaction of the run's own database

// The batch run's progress window: "Processing Records", "0% Completed", "Process Completed".
rv::report::RunOptions batchOptions() {
    rv::report::RunOptions options;
    options.caption = "Processing Records";
    options.startText = "0% Completed";
    options.endText = "Process Completed";
    return options;
}

}  // namespace

QuickTable::QuickTable()
    : own_(std::make_unique<rv::storage::PrivateTables>(rv::joinPath(rv::workingFolder(), "systmp"),
                                                        std::vector<rv::storage::Table*>{&Hutvalg.table()})) {
    ok_ = own_->ok() && Hutvalg.table().create() == 0;
}

QuickTable::~QuickTable() { own_.reset(); }  // the table named back, the folder and its database gone

namespace {

// A builder's batch run over `view` (its source in its order and filter): each record that
// `takes` gives the rows `rows` adds. `expected` is what the percentage counts against.
RunOutcome buildRows(rv::storage::View& view, const char* source, int64_t expected, const std::function<bool()>& takes,
                     const std::function<void(rvint::BatchedWrites&)>& rows) {
    if (view.set() != 0) rvint::STANDARDWARNING(36);
    view.readAhead(kRowsPerBatch);  // the source read in runs, not a record at a time
    rvint::BatchedWrites writes(Hutvalg.table(), kRowsPerBatch);
    rv::report::RecordFeed feed;
    feed.read = [&view] { return view.next(); };
    if (takes) feed.accept = takes;
    feed.readError = [source](int) { rvint::STANDARDWARNING(35, source); };
    feed.print = [&] { rows(writes); };
    rv::report::RunOptions options = batchOptions();
    options.estimate = expected;
    const RunOutcome outcome = rv::report::run(feed, options);
    writes.flush();
    view.close();
    if (writes.failed() > 0) rvint::STANDARDWARNING(14);
    return outcome;
}

// A party's fields, as the record buffers hold them (Windows-1252); blank when not given.
struct Party {
    std::string_view name, person, address1, address2, address3, postcode, place, phone, fax, email;
};

// A new row of the assignment with the party's fields.
void addParty(const QuickAssignment& a, const Party& p, rvint::BatchedWrites& writes) {
    Hutvalg.table().clearRecord();
    HUT.OPPDRAGNR = a.number;
    HUT.OPPDRAGSNAVN = a.name;
    HUT.NAVN.setAnsi(p.name), HUT.PERSON.setAnsi(p.person);
    HUT.ADRESSE1.setAnsi(p.address1), HUT.ADRESSE2.setAnsi(p.address2), HUT.ADRESSE3.setAnsi(p.address3);
    HUT.POSTNR.setAnsi(p.postcode), HUT.POSTSTED.setAnsi(p.place);
    HUT.TELEFON.setAnsi(p.phone), HUT.TELEFAX.setAnsi(p.fax), HUT.EMAIL.setAnsi(p.email);
    writes.add(Hutvalg_Fields::HUT_IDKey, [] { HUT.ID = rvforms::newGuid(); });
}

// The customer in the Kun_oppslag buffer (none when it was not found: a blank row); the person is
// the attention field, or for a further customer the name again.
void addCustomer(const QuickAssignment& a, bool found, bool further, rvint::BatchedWrites& writes) {
    const KUNKART_Fields& k = KUN1;
    addParty(a, !found ? Party{} : Party{k.KUNDENAVN.ansi(), (further ? k.KUNDENAVN : k.KUNREVISOR).ansi(), k.KUNADR1.ansi(),
                                          k.KUNADR2.ansi(), k.KUNADR3.ansi(), k.KUNPOSTNR.ansi(), k.KUNPOSSTED.ansi(), k.KUNTLF.ansi(),
                                          k.KUNFAX.ansi(), k.KUNDLEM.ansi()},
             writes);
}

bool on(const rv::String<1>& choice) { return choice == "1"; }

}  // namespace

RunOutcome DANN_HUT_KUNDE(const QuickAssignment& a, const QuickChoices& c) {
    if (!on(c.customer)) return RunOutcome::Nothing;
    rvint::TableUse use{Kun_oppslag, Hutvalg};
    if (!use.ok()) return RunOutcome::Nothing;
    rv::storage::View view(Kun_oppslag.table());
    view.order(KUNKART_Fields::KUNDENR_KEY).where("\"KUNDENUMMER\" = ?", {int64_t{a.customer}});
    return buildRows(view, "Kun_oppslag", 1, {}, [&a](rvint::BatchedWrites& w) { addCustomer(a, true, false, w); });
}

RunOutcome DANN_HUT_MOTPART(const QuickAssignment& a, const QuickChoices& c) {
    const bool counterparty = on(c.counterparties), lawyer = on(c.lawyers);
    if (!counterparty && !lawyer) return RunOutcome::Nothing;
    rvint::TableUse use{MOTPART, Hutvalg};
    if (!use.ok()) return RunOutcome::Nothing;
    rv::storage::View view(MOTPART.table());
    view.order(MOTPART_Fields::Key_Oppdrag).where("\"OPPDRAG\" = ?", {a.number.toInt()});
    return buildRows(view, "MOTPART", 100, {}, [&](rvint::BatchedWrites& w) {
        const MOTPART_Fields& m = MOT;
        if (counterparty)  // the name twice: the record has no person
            addParty(a, {m.NAVN.ansi(), m.NAVN.ansi(), m.ADRESSE.ansi(), m.ADRESSE1.ansi(), m.ADRESSE3.ansi(), m.POSTNRMOT.ansi(),
                         m.POSTSTEDMOT.ansi(), m.TELEFON.ansi(), m.TELEFAX.ansi(), m.EMAIL.ansi()},
                     w);
        if (lawyer)  // also for a counterparty without a lawyer: a row of blanks
            addParty(a, {m.ADVOKATFIRMA.ansi(), m.ADVOKAT.ansi(), m.ADVADRESSE.ansi(), m.ADVADRESSE1.ansi(), m.ADVADRESSE3.ansi(),
                         m.POSTNRADV.ansi(), m.POSTSTEDADV.ansi(), m.ADVTELEFON.ansi(), m.ADVTELEFAX.ansi(), m.ASVEMAIL.ansi()},
                     w);
    });
}

RunOutcome DANN_HUT_KUNDER_OVRIGE(const QuickAssignment& a, const QuickChoices& c) {
    if (!on(c.parties)) return RunOutcome::Nothing;
    rvint::TableUse use{TILKUNDE, Kun_oppslag, Hutvalg};
    if (!use.ok()) return RunOutcome::Nothing;
    rv::storage::View view(TILKUNDE.table());
    view.order(TILKUNDE_Fields::Key_Oppdrag).where("\"OPPDRAGNR\" = ?", {a.number.toInt()});
    return buildRows(view, "KUNKART", 100, {}, [&a](rvint::BatchedWrites& w) {
        Kun_oppslag.table().clearRecord();
        KUN1.KUNDENUMMER = TIL.KUNDENUMMER;
        const bool found = Kun_oppslag.table().get(KUNKART_Fields::KUNDENR_KEY) == 0;
        addCustomer(a, found, true, w);
    });
}

RunOutcome DANN_HUT_ANDRE_OBJEKTER(const QuickAssignment& a, const QuickChoices& c) {
    if (!on(c.objects)) return RunOutcome::Nothing;
    rvint::TableUse use{Objkobl, Objekt_Vis, Hutvalg};
    if (!use.ok()) return RunOutcome::Nothing;
    const int32_t role = c.roleId;
    rv::storage::View view(Objkobl.table());
    view.order(Objkobl_Fields::OPP_NrKey).where("\"OPP_NR\" = ?", {a.number.toInt()});
    return buildRows(
        view, "Objekt_Vis", 100, [role] { return role == 0 || OBK.ROL_ID == role; },
        [&a](rvint::BatchedWrites& w) {
            Objekt_Vis.table().clearRecord();
            OBJ2.ID = OBK.OBJ_ID;
            const bool found = Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) == 0;
            const Objekt_Fields& o = OBJ2;
            addParty(a, !found ? Party{} : Party{o.NAVN.ansi(), o.ATT.ansi(), o.ADR1.ansi(), o.ADR2.ansi(), o.ADR3.ansi(), o.POSTNR.ansi(),
                                                  o.POSTSTED.ansi(), o.TLF.ansi(), o.FAX.ansi(), o.EPOST.ansi()},
                     w);
        });
}

namespace {

// An output's walk of the rows in name order (equal names in the order added), counted against
// the rows: `run` runs the feed (a batch run, or a previewed report).
template <class Run>
void walkRows(const std::function<void()>& eachRow, Run run) {
    rvint::TableUse use{Hutvalg};
    if (!use.ok()) return;
    rv::storage::Table& rows = Hutvalg.table();
    rv::storage::View view(rows);
    view.order(Hutvalg_Fields::HUT_Key1);
    if (view.set() != 0) rvint::STANDARDWARNING(36);
    view.readAhead(kRowsPerBatch);
    rv::report::RecordFeed feed;
    feed.read = [&view] { return view.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "Hutvalg"); };
    feed.print = eachRow;
    rv::report::RunOptions options = batchOptions();
    options.total = [&rows] { return int64_t{rows.records()}; };
    run(feed, options);
    view.close();
}

// An output's batch run as the builders' ("Processing Records").
void batchRun(const rv::report::RecordFeed& feed, const rv::report::RunOptions& options) { rv::report::run(feed, options); }

}  // namespace

void UTVRAP1(const QuickChoices& c) {
    if (!on(c.labels)) return;
    rv::String<40> line1, line2, line3, line4;
    rv::String<45> postLine;
    rv::report::Report r;
    r.title("Etiketter");
    rv::report::Band& label = rvlookup::addressLabel(r, line1, line2, line3, line4, postLine);
    walkRows(
        [&] {
            line1 = HUT.NAVN, line2 = HUT.ADRESSE1, line3 = HUT.ADRESSE2, line4 = HUT.ADRESSE3;
            postLine = HUT.POSTNR.clip() + " " + HUT.POSTSTED.clip();
            r.print(label);
        },
        [&r](const rv::report::RecordFeed& feed, rv::report::RunOptions options) {
            options.caption = "Genererer rapport";
            options.startText = "0% ferdig";
            options.endText.clear();
            rv::report::runPreviewed(r, feed, options);
        });
}

void DANN_FLETTEFIL(const QuickChoices& c, const std::string& fileName, rv::storage::CodePage codePage) {
    if (!on(c.mergeFile)) return;
    MergeFile file(fileName, codePage, quickMergeHeader(GLO.Beoppdrag.ansi()));
    walkRows([&file] { file.add(quickMergeLine(HUT)); }, batchRun);
    file.write();  // header and lines as one file, also after "Avbryt"
}

void DANN_HUT_UTKLIPPSTAVLE(const QuickChoices& c) {
    const bool addresses = on(c.addressList), mails = on(c.mailList);
    if (!addresses && !mails) return;
    QuickTicks ticks{};
    const rv::String<1>* items[QuickItemCount] = {&c.number, &c.assignmentName, &c.name,     &c.person, &c.address1, &c.address2,
                                                  &c.address3, &c.postcode,     &c.place,    &c.phone,  &c.fax,      &c.email};
    for (int i = 0; i < QuickItemCount; ++i) ticks[i] = on(*items[i]);
    std::string text;
    walkRows(
        [&] {
            if (addresses) appendAddressLine(text, quickAddressItems(HUT, ticks));
            if (mails) appendEmail(text, HUT.EMAIL.ansi());
        },
        batchRun);
    putOnClipboard(text);  // also what a cancelled run gathered
}

void runQuickSelection(const QuickAssignment& a, const QuickChoices& c, const std::string& fileName, rv::storage::CodePage codePage) {
    DANN_HUT_KUNDE(a, c);
    DANN_HUT_MOTPART(a, c);
    DANN_HUT_KUNDER_OVRIGE(a, c);
    DANN_HUT_ANDRE_OBJEKTER(a, c);
    DANN_FLETTEFIL(c, fileName, codePage);
    DANN_HUT_UTKLIPPSTAVLE(c);
    UTVRAP1(c);
}

}  // namespace rvtemplates
