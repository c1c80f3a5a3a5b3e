// The customer and employee print-outs: the two envelopes, the list of customers with missing
// information and the customer card.
//
// The old file driver's read-ahead switch for a scan ("QUICKSCAN=on" and "off") has no counterpart
// in the storage layer: its walks read ahead by themselves, in batches that grow as the scan goes on.

#include "core/customers/printouts.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/frame/session.h"
#include "data/integrity/access.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"

namespace rvcustomers {

using namespace rvdb;
using namespace rv::report;
using rv::storage::Table;
using rv::storage::View;

namespace {

// Every run here reports its progress by this step through runOptions. The fixed estimate of 500
// serves the runs that do not ask for a record count; UTSUKOMPLETT passes the customer table's own
// count instead.
constexpr int kPerTick = 25;
constexpr int kEstimate = 500;

// A procedure of the report run starts with the request globals at 0.
void starting() {
    GlobalRequest = 0;
    GlobalResponse = 0;
}

RunOptions runOptions(const char* caption, int estimate) {
    RunOptions o;
    o.caption = caption;
    o.estimate = estimate;
    o.perTick = kPerTick;
    return o;
}

// Only a run that reached the end of its records answers completed.
int responseOf(const RunResult& r) { return r.outcome == RunOutcome::Complete ? 1 : 2; }

// The link of a joined key's first component to a field of the customer.
rv::storage::JoinLink customerField(const char* field) {
    // The leading 0 is the key component the link fills. The field is looked up by its name at run
    // time, so a misspelt name is not caught when the program is built.
    return {0, &KUNKART.table(), KUNKART.def().fieldIndex(field)};
}

// The view's records one by one; a read error other than the end is told with the table's name.
RecordFeed viewFeed(View& view, const char* table) {
    // The feed holds the view by reference, so the view must outlive the run that reads through
    // it. The table name is kept as a bare pointer; the callers pass literals.
    RecordFeed feed;
    feed.read = [&view] { return view.next(); };
    feed.readError = [table](int) { rvint::STANDARDWARNING(35, table); };
    return feed;
}

// Call this after the view has its order, filter and joins, and before the first read of the feed.
void openView(View& view) {
    view.keepJoined();  // a print-out's records meet few responsibles, types and trades
    if (view.set() != 0) rvint::STANDARDWARNING(36);
}

// A number field of the customer that reads as 0: no digit but 0 in it (blank, "0", "00 00", "-").
bool readsAsZero(std::string_view text) {
    // Characters other than 1 to 9 are skipped, letters too: "ukjent" reads as zero, while "+47 0"
    // does not, because of the 4.
    for (char c : text)
        if (c >= '1' && c <= '9') return false;
    return true;
}

bool foreignCountry(const rv::String<3>& code) { return !(code.blank() || code == "NOR" || code == "NO"); }

}  // namespace

// Prints the envelope of the customer whose record the caller left in the KUNKART buffer. The
// attention question comes first, since its answer decides a line of the page; then the record is
// read again through a view, with its country joined.
void RAPKONV() {
    starting();
    rvint::TableUse use{KUNKART, Kun_oppslag, LAND};
    if (!use.ok()) {
        GlobalResponse = 2;
        return;
    }
    // Copied before the run, because the view reads its records into the same KUN buffer the
    // number comes from.
    const int32_t customer = KUN.KUNDENUMMER;  // Report:Save::KUN:KUNDENUMMER
    Kun_oppslag.clearRecord();
    // This lookup goes through the second buffer, KUN1, so the caller's KUNKART record stays as it
    // was while the user is asked. A customer not found, or one with a blank KUNREVISOR, gives no
    // question and no attention line.
    KUN1.KUNDENUMMER = customer;
    bool attention = false;
    if (Kun_oppslag.get(KUNKART_Fields::KUNDENR_KEY) == 0 && !KUN1.KUNREVISOR.blank()) {
        using namespace rv::ui;
        attention = message(" Vil du ha med| Att.: " + KUN1.KUNREVISOR.clip() + " ?", " Attention-felt", Icon::Exclamation,
                            button::Yes + button::No, button::Yes) == button::Yes;
    }

    // These three lines are handed to the band while still empty and filled by feed.print just
    // before each print. The band reads them at that moment, so they must stay alive until the run
    // is over.
    rv::String<45> postalLine;
    rv::String<35> countryLine;
    rv::String<50> attentionLine;
    Report r(kA4, Orientation::Landscape);
    r.title("Konvolutt");
    r.font({"Arial", 12, true}).area({125, 125, 7875, 7000});
    Band& detail = r.detail({-156, 10, 6656, 3927});
    detail.field(KUN.KUNDENAVN, "@s40", {2642, 2792, 0, 0});
    detail.field(KUN.KUNADR1, "@s40", {2642, 3008, 0, 0});
    detail.field(postalLine, "@s45", {2656, 3229, 3906, 260});
    detail.field(countryLine, "@s35", {2656, 3438, 3750, 260});
    detail.field(attentionLine, "@s50", {2656, 3698, 3906, 240});

    View view(KUNKART.table());
    view.order(KUNKART_Fields::KUNDENR_KEY)
        .where("\"KUNDENUMMER\" = ?", {int64_t{customer}})
        .join(LAND.table(), LAND_Fields::Key_Landkode, {customerField("KUNLAND")});
    openView(view);
    RecordFeed feed = viewFeed(view, "KUNKART");
    feed.print = [&] {
        // A blank code, "NO" or "NOR" leaves the country line empty; for any other code it takes
        // the description from the joined LAND record.
        countryLine = foreignCountry(KUN.KUNLAND) ? LAN.LANDBESKR.clip() : "";
        // Number and place are joined by two spaces: "0150" and "OSLO" give "0150  OSLO".
        postalLine = KUN.KUNPOSTNR.clip() + "  " + KUN.KUNPOSSTED.clip();
        attentionLine = attention ? "Att.: " + KUN.KUNREVISOR.clip() : "";
        r.print(detail);
    };
    const RunResult result = runDirect(r, feed, runOptions("Skriver rapport", kEstimate));
    view.close();
    GlobalResponse = responseOf(result);
}

// Unlike RAPKONV, the envelope's subject comes as an argument and not from the buffer. The lines
// are plain ANSKART fields, so nothing has to be composed before the band is printed.
void RAPKONV1(long employee) {
    starting();
    rvint::TableUse use{ANSKART};
    if (!use.ok()) {
        GlobalResponse = 2;
        return;
    }
    Report r(kA4, Orientation::Landscape);
    r.title("Konvolutt");
    r.font({"Times New Roman", 12, true}).area({1000, 2000, 6188, 7000});
    Band& detail = r.detail(4021);
    detail.field(ANS.ANSATTNAVN, "@s30", {2300, 2000, 0, 0});
    detail.field(ANS.ANSADR2, "@s30", {2292, 2240, 0, 0});
    detail.field(ANS.ANSADR1, "@s30", {2292, 2500, 0, 0});
    detail.field(ANS.ANSPOSTNR, "@s6", {2292, 2708, 0, 0});
    detail.field(ANS.ANSPOSTSTED, "@s35", {2813, 2708, 0, 0});

    View view(ANSKART.table());
    view.order(ANSKART_Fields::ANSATT_KEY).where("\"ANSATTNR\" = ?", {int64_t{employee}});
    openView(view);
    RecordFeed feed = viewFeed(view, "ANSKART");
    feed.print = [&] { r.print(detail); };
    const RunResult result = runDirect(r, feed, runOptions("Skriver rapport", kEstimate));
    view.close();
    GlobalResponse = responseOf(result);
}

// Lists the customers who lack a phone, organisation or postal number. The selection has two
// stages: the view's condition keeps to what the user may open, then feed.accept tests responsible
// employee and missing fields on each record read.
void UTSUKOMPLETT(const ResponsibleFilter& selection) {
    starting();
    rvint::TableUse use{KUNKART, ANSKART};
    if (!use.ok()) {
        GlobalResponse = 2;
        return;
    }
    // The fixed words take 36 of the 60 characters, which leaves 24 for the office's term.
    rv::String<60> title = "Oversikt " + rv::shownTerm(GLO.Bekunde) + " med manglende opplysninger";
    rv::Long runDate = rv::today();
    Report r(kA4);
    r.title(title.clip());
    r.font({"Arial", 10}).area({42, 1719, 7729, 8813});
    Band& head = r.pageHeader({52, 42, 7729, 1615});
    head.box({208, 104, 7188, 1250});
    head.field(GLOP.F.FIRMA, "@s40", {313, 177, 4063, 208}).size(12).bold();
    // This box tells the reader which fields the list is about. Its three labels mirror the three
    // tests in feed.accept, so a change to one needs the other.
    head.box({6146, 208, 1042, 1042});
    head.label("¨Mangler:", {6385, 229, 0, 0}).size(8).bold();
    head.label("Org.nr", {6469, 438, 0, 0}).size(8);
    head.label("Telefonnr", {6406, 646, 0, 0}).size(8);
    head.label("Postnr.", {6490, 854, 0, 0}).size(8);
    head.field(title, "@s60", {323, 625, 5458, 208});
    head.label("Kjørt :", {2708, 1042, 0, 0});
    head.field(runDate, "@d6", {3229, 1042, 0, 0});
    head.label("Nr", {313, 1354, 0, 0});
    head.label("Navn", {938, 1354, 0, 0});
    head.label("Sort/søk", {3438, 1354, 0, 0});
    head.label("Ansvarlig", {4583, 1354, 0, 0});
    head.line({104, 1563, 7292, 0});
    Band& detail = r.detail(313);
    detail.field(KUN.KUNDENUMMER, "@N_6.0", {73, 104, 625, 208}).right();
    detail.field(KUN.KUNDENAVN, "@s30", {833, 104, 2604, 208});
    detail.field(KUN.KUNDESORT, "@s10", {3594, 104, 0, 0});
    detail.field(ANS.ANSATTNAVN, "@s30", {4583, 104, 0, 0});
    Band& foot = r.pageFooter({417, 10667, 7000, 646});
    foot.label("Side:", {2500, 104, 0, 0});
    foot.pageNumber({3021, 104, 0, 0}, "@N_4.0");

    // Every customer, passive ones too; the responsible employee read with each (none: blank).
    // Only the customers the user may open.
    rvint::Condition openable = rvint::openableByUser(rvint::AccessOwner::Customer, KUNKART.table());
    View view(KUNKART.table());
    // KUNANSVAR has to stay among the fields read although it is not printed: the join to ANSKART
    // and the test on the responsible employee both use it.
    view.order(KUNKART_Fields::KUNDENR_KEY)
        .where(std::move(openable.sql), std::move(openable.params))
        .join(ANSKART.table(), ANSKART_Fields::ANSATT_KEY, {customerField("KUNANSVAR")})
        .reads({"KUNDENUMMER", "KUNDENAVN", "KUNDESORT", "KUNANSVAR", "KUNTLF", "KUNFORETAK", "KUNPOSTNR"});  // what it prints and tests
    openView(view);
    // With any other filter letter the customers of all responsibles are listed and
    // selection.responsible is not looked at.
    const bool oneResponsible = selection.filter == 'E' || selection.filter == 'F';
    RecordFeed feed = viewFeed(view, "KUNKART");
    // One missing field is enough. With phone "22 33 44 55" the first test fails, organisation
    // number "000000000" then reads as zero, and the customer is listed without the postal number
    // being tested.
    feed.accept = [&] {
        if (oneResponsible && KUN.KUNANSVAR != selection.responsible) return false;
        return readsAsZero(KUN.KUNTLF.ansi()) || readsAsZero(KUN.KUNFORETAK.ansi()) || readsAsZero(KUN.KUNPOSTNR.ansi());
    };
    feed.print = [&] { r.print(detail); };
    // The estimate counts the customers in the table, not the rows that pass the filters, so it is
    // an upper figure for the printed list.
    const RunResult result = runPreviewed(r, feed, runOptions("Genererer rapport", KUNKART.records()));
    view.close();
    GlobalResponse = responseOf(result);
}

// Prints one customer's card: the page header carries the customer and its looked-up names, the
// detail band one contact person per row. The four lookups are joins in the view; the contacts,
// which can be many, are walked by feed.read.
void KUNDEKORT_RAPP() {
    starting();
    rvint::TableUse use{KUNKART, Kontakt, BRANSJE, KUNTYP, ANSKART, LAND};
    if (!use.ok()) {
        GlobalResponse = 2;
        return;
    }
    const int32_t customer = KUN.KUNDENUMMER;  // Report:Save::KUN:KUNDENUMMER
    Report r(kA4);
    r.title("Kundekort");
    r.font({"Arial", 10}).area({427, 3198, 7604, 7542});
    Band& head = r.pageHeader({427, 688, 7604, 2458});
    head.label(rv::firstCharacters(rv::shownTerm(GLO.Bekunde), 10), {0, 0, 0, 0}).size(12).bold();
    head.field(KUN.KUNDESORT, "@s10", {6042, 0, 938, 208}).right().bold();
    head.line({0, 208, 6979, 0});
    head.line({3646, 208, 0, 1771});
    head.field(KUN.KUNDENUMMER, "@N_6.0", {0, 313, 625, 208}).right().size(12).bold();
    head.field(KUN.KUNDENAVN, "@s30", {729, 313, 3021, 208}).size(12).bold();
    head.field(KUN.KUNADR2, "@s40", {0, 625, 3333, 208});
    head.field(KUN.KUNADR1, "@s40", {0, 833, 3333, 208});
    head.field(KUN.KUNADR3, "@s40", {0, 1042, 3333, 208});
    head.field(KUN.KUNPOSTNR, "@s10", {0, 1250, 729, 208});
    head.field(KUN.KUNPOSSTED, "@s35", {729, 1250, 2708, 208});
    head.field(LAN.LANDBESKR, "@s35", {0, 1458, 2708, 208});
    // Labels and heights pair up by index, and the value fields below repeat the heights:
    // "Org.nr.:" is fifth, at 1146, as is KUN.KUNFORETAK. Moving a row means changing both places.
    const char* labels[] = {"Tlf.:", "Fax.:", "E-post:", "Pers.nr:", "Org.nr.:", "Ansv.:", "Type:", "Bransje:"};
    const int labelY[] = {313, 521, 729, 938, 1146, 1354, 1563, 1771};
    for (int i = 0; i < 8; ++i) head.label(labels[i], {3750, labelY[i], 0, 0}).bold();
    head.field(KUN.KUNTLF, "@s20", {4375, 313, 1927, 156});
    head.field(KUN.KUNFAX, "@s20", {4375, 521, 1667, 208});
    head.field(KUN.KUNDLEM, "@s40", {4375, 729, 2604, 208});
    head.field(KUN.KUNPERSNR, "@s11", {4375, 938, 1396, 167});
    head.field(KUN.KUNFORETAK, "@s9", {4375, 1146, 729, 208});
    head.field(ANS.ANSATTNAVN, "@s30", {4375, 1354, 2292, 208});
    head.field(KTYP.TYPEBESKRIVELSE, "@s35", {4375, 1563, 2500, 208});
    head.field(BRA.BRANSJENAVN, "@s35", {4375, 1771, 2500, 208});
    head.line({0, 1979, 6979, 0});
    head.label("Kontaktpersoner", {0, 2083, 0, 0}).bold();
    const char* heads[] = {"Navn", "Tlf.", "Fax", "Mobil", "E-post"};
    // Headings from "Tlf." on stand 11 units right of their detail fields (1938 against 1927),
    // because the detail band itself starts 10 units in.
    const int headX[] = {0, 1938, 3240, 4490, 5740};
    for (int i = 0; i < 5; ++i) head.label(heads[i], {headX[i], 2292, 0, 0}).size(8).bold();
    Band& detail = r.detail({10, 10, 7594, 146});
    detail.font("Arial", 8);
    detail.field(KON.NAVN, "@s30", {0, 0, 1979, 0});
    detail.field(KON.TELEFON, "@s20", {1927, 0, 0, 0});
    detail.field(KON.FAX, "@s20", {3229, 0, 0, 0});
    detail.field(KON.MOBIL, "@s20", {4479, 0, 0, 0});
    detail.field(KON.EMAIL, "@s40", {5729, 0, 1823, 0});
    Band& foot = r.pageFooter({427, 10771, 7094, 219});
    foot.font("Arial", 8);
    foot.field(rvframe::DAGENSDATO, "@D6", {0, 0, 0, 0});
    foot.pageNumber({6354, 0, 698, 135}, "@pSide <<<#p");

    View view(KUNKART.table());
    view.order(KUNKART_Fields::KUNDENR_KEY)
        .where("\"KUNDENUMMER\" = ?", {int64_t{customer}})
        .join(BRANSJE.table(), BRANSJE_Fields::Key_Bransje, {customerField("KUNBRANSJE")})
        .join(KUNTYP.table(), KUNTYP_Fields::Key_Typenr, {customerField("KUNTYPE")})
        .join(ANSKART.table(), ANSKART_Fields::ANSATT_KEY, {customerField("KUNANSVAR")})
        .join(LAND.table(), LAND_Fields::Key_Landkode, {customerField("KUNLAND")});
    openView(view);

    // One row per contact person of the customer, in contact order, or one with the contact's
    // fields empty when it has none.
    Table& contacts = Kontakt.table();
    // State kept between calls of feed.read: whether the contact walk is placed on the current
    // customer, and whether that customer has given a row yet.
    bool onCustomer = false, anyContact = false;
    RecordFeed feed;
    // Each call gives one row. For a customer with two contacts, calls one and two return them;
    // the third runs past the last contact, loops back and returns the view's end code, which ends
    // the run. Without contacts, the first call returns the empty row and the second asks the view
    // again.
    feed.read = [&]() -> int {
        for (;;) {
            if (!onCustomer) {
                if (int rc = view.next()) return rc;
                // The cleared record with only the customer number set is the start of the key
                // range, so the walk begins at this customer's first contact.
                contacts.clearRecord();
                KON.KUNDENUMMER = KUN.KUNDENUMMER;
                if (int rc = contacts.setFrom(Kontakt_Fields::Key_Knr)) return rc;
                onCustomer = true;
                anyContact = false;
            }
            const int rc = contacts.next();
            // The walk is not bounded by the customer and goes on into the next one's contacts, so
            // the number must be compared on each row.
            if (rc == 0 && KON.KUNDENUMMER == KUN.KUNDENUMMER) {
                anyContact = true;
                return 0;
            }
            // Reaching the end of the contact table only ends this customer's contacts. Returned
            // as it is, it would end the feed before the empty row of a customer without contacts.
            // Other errors go to the run.
            if (rc != 0 && rc != rv::err::RecordNotAvailable) return rc;
            onCustomer = false;
            if (!anyContact) {
                // The buffer may now hold another customer's contact, which would otherwise be
                // printed on this card.
                contacts.clearRecord();
                return 0;
            }
        }
    };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "KUNKART"); };
    feed.print = [&] { r.print(detail); };
    const RunResult result = runPreviewed(r, feed, runOptions("Genererer rapport", kEstimate));
    view.close();
    GlobalResponse = responseOf(result);
}

}  // namespace rvcustomers
