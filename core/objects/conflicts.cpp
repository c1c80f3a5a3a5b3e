// The conflict and duplicate search: who else the office has registered that looks like the party
// the caller handed over, read from the employees, counterparties, contacts, customers and objects
// through their look-up buffers (the callers' own buffers are not touched), and its printed list.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/objects/objects.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/report/printer.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rv::ui;

namespace {

constexpr int kSameColor = 0x008000;  // green

std::string digitsOf(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::string upper(const std::string& utf8) { return rv::upperText(utf8); }

// What is searched for: an empty value is not tested.
struct Criteria {
    std::string kind;
    rv::Dec object, own;
    std::string sort, name, email;                    // upper case, without trailing blanks
    std::string phone, fax, mobile, orgNo, personNo;  // their digits
    std::string shownName;                            // as handed over, without trailing blanks
    std::string user;                                 // the logged-in user's name
};

Criteria handedOver() {
    Criteria c;
    c.kind = GLO.TMP_S2.clip();
    c.object = rv::Dec(GLO.TMP_ID);
    c.own = rv::Dec(GLO.TMP_ID_2);
    c.sort = upper(GLO.TMP_S10.clip());
    c.name = upper(GLO.TMP_S40.clip());
    c.email = upper(GLO.TMP_S60.clip());
    c.phone = digitsOf(GLO.TMP_S20.clip());
    c.fax = digitsOf(GLO.TMP_S20_1.clip());
    c.mobile = digitsOf(GLO.TMP_S20_2.clip());
    c.orgNo = digitsOf(GLO.TMP_S20_3.clip());
    c.personNo = digitsOf(GLO.TMP_S20_4.clip());
    c.shownName = GLO.TMP_S40.clip();
    return c;
}

// A record's values; a table that has no such value leaves it out (it is not tested there). The
// numbers are compared by their digits, which are the same bytes in the record's Windows-1252 as
// in UTF-8: they are taken as stored, not converted.
struct Candidate {
    std::optional<std::string> sort, name, email;
    std::optional<std::string_view> phone, mobile, fax, orgNo, personNo;
    std::optional<rv::Dec> object;  // the object it is linked to
};

// Whether the digits of `stored` are exactly `wanted` (digits).
bool sameDigits(const std::string& wanted, std::string_view stored) {
    size_t at = 0;
    for (char c : stored)
        if (c >= '0' && c <= '9' && (at >= wanted.size() || wanted[at++] != c)) return false;
    return at == wanted.size();
}

// The label of the last test that matched, in the order of the tests; "" for none. A record
// without a name never matches on the name: it would stand inside every searched name.
std::string matchedOn(const Criteria& c, const Candidate& r) {
    std::string label;
    auto same = [](const std::string& wanted, const std::optional<std::string>& has) {
        return !wanted.empty() && has && upper(*has) == wanted;
    };
    auto digits = [](const std::string& wanted, const std::optional<std::string_view>& has) {
        return !wanted.empty() && has && sameDigits(wanted, *has);
    };
    if (same(c.sort, r.sort)) label = "Kortnavn";
    if (!c.name.empty() && r.name) {
        const std::string name = upper(*r.name);
        if (!name.empty() && (name.find(c.name) != std::string::npos || c.name.find(name) != std::string::npos)) label = "Navn";
    }
    if (same(c.email, r.email)) label = "E-post";
    if (digits(c.phone, r.phone)) label = "Telefon";
    if (digits(c.mobile, r.mobile)) label = "Mob.tlf.";
    if (digits(c.fax, r.fax)) label = "Fax";
    if (digits(c.orgNo, r.orgNo)) label = "Org.nr";
    if (digits(c.personNo, r.personNo)) label = "Pers.nr";
    return label;
}

// A row of the result: the record, what matched, and its customer, assignment and responsible
// employee (numbers 0 when none).
struct Hit {
    bool sameObject = false;
    std::string name, on, ref;
    long customer = 0, assignment = 0, responsible = 0;
    std::string customerSort, customerName, assignmentText, responsibleSort, responsibleName;
};

// The customer of a hit read by its number (its short name and name), and with `responsibleToo`
// its responsible employee.
void responsibleOf(Hit& h, long employee) {
    h.responsible = employee;
    Tansatt.clearRecord();
    TAN.ANSATTNR = employee;
    if (employee == 0 || Tansatt.get(Tansatt_Record::ANSATT_KEY) != 0) return;
    h.responsibleSort = TAN.ANSKORTNVN.clip();
    h.responsibleName = TAN.ANSATTNAVN.clip();
}
void customerOf(Hit& h, long customer, bool responsibleToo) {
    h.customer = customer;
    Kun_oppslag.clearRecord();
    KUN1.KUNDENUMMER = customer;
    if (customer == 0 || Kun_oppslag.get(Kun_oppslag_Record::KUNDENR_KEY) != 0) return;
    h.customerSort = KUN1.KUNDESORT.clip();
    h.customerName = KUN1.KUNDENAVN.clip();
    if (responsibleToo) responsibleOf(h, KUN1.KUNANSVAR);
}

// An object linked to a customer through an object link (the card's "Andre objekter": a contact
// person in the role Kontaktperson, say) stands with the first customer it is linked to, and
// that customer's responsible employee. The links' buffer is the caller's: kept as it was.
void linkedCustomerOf(Hit& h, const rv::Dec& object) {
    rv::storage::Table& links = Objkobl.table();
    const uint32_t size = links.def().recordSize;
    const std::vector<unsigned char> kept(links.record(), links.record() + size);
    const rv::ErrorState told = rv::errorState();
    links.clearRecord();
    OBK.OBJ_ID = object;
    long customer = 0;
    if (links.setFrom(Objkobl_Fields::OBJ_IDKey) == 0)
        while (customer == 0 && links.next() == 0 && rv::Dec(OBK.OBJ_ID) == object) customer = OBK.KUN_NR;
    std::copy(kept.begin(), kept.end(), links.record());
    rv::restoreErrorState(told);
    if (customer != 0) customerOf(h, customer, true);
}

// The search's result: its rows, and whether every pass read its table to the end.
struct Result {
    std::vector<Hit> hits;
    bool complete = true;
};

// One pass over a table in its stored order, at most as many records as it held when the pass
// began, reading only the fields named (`candidate`, `ownKey` and `hit` look at no other);
// `candidate` gives the record's values, `ownKey` whether it is the record searched from, `hit`
// what its row shows. A read error is told naming the table and ends the pass; the search then
// does not count as made.
template <class Values, class Own, class Row>
void pass(const rv::storage::TableRef& table, const char* name, std::initializer_list<const char*> fields, const Criteria& c,
          Result& out, Values candidate, Own ownKey, Row hit) {
    rv::storage::Table& t = table.table();
    std::vector<int> read;
    for (const char* f : fields) read.push_back(t.def().fieldIndex(f));
    const int count = t.records();
    int rc = count < 0 ? -1 : t.project(read);
    if (rc == 0) rc = t.set();
    t.readAhead(200);
    for (int read = 0; rc == 0 && read < count; ++read) {
        rc = t.next();
        if (rc != 0) break;
        const Candidate r = candidate();
        std::string on = matchedOn(c, r);
        const bool sameObject = r.object && !c.object.isZero() && *r.object == c.object;
        if ((on.empty() && !sameObject) || ownKey()) continue;
        Hit h;
        h.sameObject = sameObject;
        h.on = std::move(on);
        hit(h);
        out.hits.push_back(std::move(h));
    }
    if (rc != 0 && rc != 33) {
        out.complete = false;
        rvint::STANDARDWARNING(35, name);
    }
    const rv::ErrorState told = rv::errorState();
    t.project({});
    rv::restoreErrorState(told);
}

Result search(const Criteria& c) {
    Result out;
    pass(
        Tansatt, "Tansatt", {"ANSKORTNVN", "ANSATTNAVN", "ANSEMAIL", "ANSTLF", "ANSMOB", "ANSPNR", "OBJ_ID", "ANSATTNR"}, c, out,
        [] {
            return Candidate{TAN.ANSKORTNVN.clip(), TAN.ANSATTNAVN.clip(), TAN.ANSEMAIL.clip(), TAN.ANSTLF.ansi(), TAN.ANSMOB.ansi(),
                             std::nullopt, std::nullopt, TAN.ANSPNR.ansi(), rv::Dec(TAN.OBJ_ID)};
        },
        [&] { return c.kind == "AN" && !c.own.isZero() && rv::Dec(TAN.ANSATTNR) == c.own; },
        [](Hit& h) {
            h.ref = "Ansatt";
            h.name = TAN.ANSATTNAVN.clip();
        });
    pass(
        MOT_Oppslag, "MOT_Oppslag", {"SORT", "NAVN", "EMAIL", "TELEFON", "MOBTLF", "TELEFAX", "ORGNR", "OBJ_ID_MO", "NUMMER", "OPPDRAG"}, c,
        out,
        [] {
            return Candidate{MOT1.SORT.clip(), MOT1.NAVN.clip(), MOT1.EMAIL.clip(), MOT1.TELEFON.ansi(), MOT1.MOBTLF.ansi(),
                             MOT1.TELEFAX.ansi(), MOT1.ORGNR.ansi(), std::nullopt, rv::Dec(MOT1.OBJ_ID_MO)};
        },
        [&] { return c.kind == "MO" && !c.own.isZero() && rv::Dec(MOT1.NUMMER) == c.own; },
        [](Hit& h) {
            h.ref = "Motpart";
            h.name = MOT1.NAVN.clip();
            h.assignment = static_cast<long>(rv::Dec(MOT1.OPPDRAG).toInt());
            Oppdrag_Vis.clearRecord();
            OPP1.OPPDRAGNR = MOT1.OPPDRAG;
            if (Oppdrag_Vis.get(Oppdrag_Vis_Record::OPPDRAG_KEY) != 0) return;
            h.assignmentText = OPP1.OPPDRAGTXT.clip();
            const long responsible = OPP1.OPPANSVAR;
            customerOf(h, OPP1.OPPDRKND, false);
            responsibleOf(h, responsible);
        });
    pass(
        KON_Oppslag, "KON_Oppslag", {"NAVN", "EMAIL", "TELEFON", "MOBIL", "FAX", "OBJ_ID", "ID", "KUNDENUMMER"}, c, out,
        [] {
            return Candidate{std::nullopt,    KON1.NAVN.clip(), KON1.EMAIL.clip(), KON1.TELEFON.ansi(), KON1.MOBIL.ansi(),
                             KON1.FAX.ansi(), std::nullopt,     std::nullopt,      rv::Dec(KON1.OBJ_ID)};
        },
        [&] { return c.kind == "KO" && !c.own.isZero() && rv::Dec(KON1.ID) == c.own; },
        [](Hit& h) {
            h.ref = "Kontakt";
            h.name = KON1.NAVN.clip();
            customerOf(h, KON1.KUNDENUMMER, true);
        });
    pass(
        Kun_oppslag, "Kun_oppslag",
        {"KUNDESORT", "KUNDENAVN", "KUNDLEM", "KUNTLF", "KUNDLMOB", "KUNFAX", "KUNFORETAK", "KUNPERSNR", "OBJ_ID", "KUNDENUMMER",
         "KUNANSVAR"},
        c, out,
        [] {
            return Candidate{KUN1.KUNDESORT.clip(), KUN1.KUNDENAVN.clip(), KUN1.KUNDLEM.clip(),    KUN1.KUNTLF.ansi(),
                             KUN1.KUNDLMOB.ansi(),  KUN1.KUNFAX.ansi(),    KUN1.KUNFORETAK.ansi(), KUN1.KUNPERSNR.ansi(),
                             rv::Dec(KUN1.OBJ_ID)};
        },
        [&] { return c.kind == "KU" && !c.own.isZero() && rv::Dec(KUN1.KUNDENUMMER) == c.own; },
        [](Hit& h) {
            h.ref = rv::shownTerm(GLO.Bekunde);
            h.name = KUN1.KUNDENAVN.clip();
            h.customer = KUN1.KUNDENUMMER;
            h.customerSort = KUN1.KUNDESORT.clip();
            h.customerName = KUN1.KUNDENAVN.clip();
            responsibleOf(h, KUN1.KUNANSVAR);
        });
    // The objects are compared on their values only: the searched object itself is left out.
    pass(
        Objekt_Vis, "Objekt_Vis", {"SORT", "NAVN", "EPOST", "TLF", "MOBTLF", "FAX", "ORGNR", "PERSNR", "ID"}, c, out,
        [] {
            return Candidate{OBJ2.SORT.clip(), OBJ2.NAVN.clip(),  OBJ2.EPOST.clip(),  OBJ2.TLF.ansi(), OBJ2.MOBTLF.ansi(),
                             OBJ2.FAX.ansi(),  OBJ2.ORGNR.ansi(), OBJ2.PERSNR.ansi(), std::nullopt};
        },
        [&] { return !c.object.isZero() && rv::Dec(OBJ2.ID) == c.object; },
        [](Hit& h) {
            h.ref = "Objekt";
            h.name = OBJ2.NAVN.clip();
            linkedCustomerOf(h, rv::Dec(OBJ2.ID));
        });
    std::stable_sort(out.hits.begin(), out.hits.end(), [](const Hit& a, const Hit& b) { return rv::collateUtf8(a.ref, b.ref, true) < 0; });
    return out;
}

std::string termOr(const rv::String<10>& term, const char* otherwise) { return term.blank() ? otherwise : rv::shownTerm(term); }
std::string numberOrBlank(long n) { return n == 0 ? std::string() : std::to_string(n); }
// The first n characters (of Windows-1252, as the fields hold them).
std::string first(const std::string& text, size_t n) { return rv::ansiToUtf8(rv::utf8ToAnsi(text).substr(0, n)); }

// The list the window shows, for its print button (one per thread).
struct Shown {
    const Criteria* criteria = nullptr;
    const std::vector<Hit>* hits = nullptr;
};
thread_local Shown shown;

// The three lines of the detail panel: a caption, a number (blank when 0) and a name; the caption
// only while the number is not 0.
struct DetailLine {
    Control *caption, *number, *name;
    void show(const std::string& text, long n, const std::string& what) {
        caption->setText(text).hide(n == 0);
        number->setText(numberOrBlank(n));
        name->setText(what);
    }
};

}  // namespace

void KONFLIKT_SOK_VIS() {
    GlobalRequest = 0;
    GlobalResponse = 2;
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    rvint::TableUse use{KON_Oppslag, Kun_oppslag, MOT_Oppslag, Objekt_Vis, Oppdrag_Vis, Tansatt, Objkobl};
    if (!use.ok()) return;
    Criteria c = handedOver();
    Result result;
    {
        BusyCursor busy;
        Tansatt.clearRecord();
        TAN.ANSATTNR = GLO.LogAns;
        if (Tansatt.get(Tansatt_Record::ANSATT_KEY) == 0) c.user = TAN.ANSATTNAVN.clip();
        result = search(c);
    }
    const std::vector<Hit>& hits = result.hits;
    if (hits.empty()) {
        // An unfinished search is no clean one: what could not be read has been told.
        if (result.complete) message(" Ingen treff på søk", "Melding", Icon::Information);
        if (result.complete) GlobalResponse = 1;
        return;
    }
    const std::string customerTerm = termOr(GLO.Bekunde, "KUNDE"), assignmentTerm = termOr(GLO.Beoppdrag, "OPPDRAG");
    Window w("Mulige konflikter/duplikater for " + c.shownName);
    w.sideBySide();
    Container& side = w.group("");
    Button& print = side.button("Sk&riv liste");
    print.setIcon("printx.ico");
    Container& right = w.group("");
    List& list = right.list();
    list.column("", "@s5", 25)
        .column("Navn", "@s40", 114)
        .column("Treff på", "@s10", 35)
        .column("Ref", "@s10", 41)
        .column(customerTerm, "@s10", 43)
        .column(assignmentTerm, "@s40", 133)
        .column("Ansvarlig", "@s15", 60);
    list.setVisibleRows(static_cast<int>(std::clamp<size_t>(hits.size(), 5, 20)));
    std::vector<ListRow> rows;
    for (const Hit& h : hits) {
        ListRow r{{h.sameObject ? "Samme" : "", h.name, h.on, h.ref, h.customerSort, h.assignmentText, h.responsibleSort}};
        if (h.sameObject) r.colourCells(kSameColor, {0});
        rows.push_back(std::move(r));
    }
    list.setRows(std::move(rows));
    Container& detail = right.group("");
    DetailLine lines[3];
    for (DetailLine& l : lines) {
        Container& line = detail.group("").sideBySide();
        l = {&line.prompt(""), &line.prompt(""), &line.prompt("")};
        l.caption->hide();
    }
    auto showDetail = [&] {
        const int row = list.selected();
        if (row < 1 || row > static_cast<int>(hits.size())) return;
        const Hit& h = hits[static_cast<size_t>(row - 1)];
        lines[0].show(customerTerm, h.customer, h.customerName);
        lines[1].show(assignmentTerm, h.assignment, h.assignmentText);
        lines[2].show("Ansvarlig", h.responsible, h.responsibleName);
    };
    shown = {&c, &hits};
    w.open();
    for (const Event& e : w.events()) {
        if (e.kind() == EventKind::NewSelection && e.control() == &list) showDetail();
        else if (e.accepted(print)) {
            KONFLIKT_SOK_RAPP();
            w.display();
        }
    }
    shown = {};
    if (result.complete) GlobalResponse = 1;
}

void KONFLIKT_SOK_RAPP() {
    if (!shown.criteria || !shown.hits) return;
    const Criteria& c = *shown.criteria;
    const std::vector<Hit>& hits = *shown.hits;
    using namespace rv::report;
    // Millimetres on the page, in the report's thousandths of an inch.
    auto mm = [](int tenths) { return (tenths * 1000 + 127) / 254; };
    const std::string customerTerm = termOr(GLO.Bekunde, "KUNDE"), assignmentTerm = termOr(GLO.Beoppdrag, "OPPDRAG");
    std::string kindText;
    if (c.kind == "OB") kindText = " objekt";
    else if (c.kind == "AN") kindText = " ansatt";
    else if (c.kind == "KO") kindText = " kontakt";
    else if (c.kind == "KU") kindText = " " + customerTerm;
    else if (c.kind == "MO") kindText = " motpart";
    const std::string heading = first("Mulige konflikter/duplikater for" + kindText, 40);
    const std::string today = rv::format(rv::Dec(rv::today()), "@d6."), now = rv::format(rv::Dec(rv::clockNow()), "@t1");

    Report r(kA4, Orientation::Portrait);
    r.title("Mulige konflikter/duplikater");
    r.font({"Arial", 9}).area({mm(110), mm(290), mm(1850), mm(2500)});
    Band& head = r.pageHeader({mm(110), mm(110), mm(1850), mm(180)});
    head.label(heading, {0, 0, mm(1850), mm(60)}).bold().size(12);
    head.label(c.shownName, {0, mm(60), mm(1850), mm(60)}).bold().size(12);
    head.label("Ref/Navn", {0, mm(130), mm(360), mm(40)}).bold();
    head.label(first(customerTerm + "/" + assignmentTerm, 20), {mm(370), mm(130), mm(700), mm(40)}).bold();
    head.label("Ansvarlig", {mm(1080), mm(130), mm(700), mm(40)}).bold();
    head.line({mm(10), mm(170), mm(1840), 0});

    const Hit* h = nullptr;
    Band& line = r.detail(mm(140));
    line.computed([&] { return h->ref; }, {0, mm(20), mm(190), mm(40)});
    line.computed([&] { return h->name; }, {mm(190), mm(20), mm(700), mm(40)}).bold();
    line.computed([&] { return numberOrBlank(h->responsible); }, {mm(860), mm(20), mm(100), mm(40)}).right();
    line.computed([&] { return first(h->responsibleName, 30); }, {mm(1080), mm(20), mm(770), mm(40)});
    line.computed([&] { return numberOrBlank(h->customer); }, {mm(210), mm(60), mm(160), mm(40)});
    line.computed([&] { return first(h->customerName, 30); }, {mm(380), mm(60), mm(700), mm(40)});
    line.computed([&] { return numberOrBlank(h->assignment); }, {mm(130), mm(100), mm(240), mm(40)});
    line.computed([&] { return first(h->assignmentText, 30); }, {mm(380), mm(100), mm(700), mm(40)});

    Band& foot = r.pageFooter({mm(110), mm(2800), mm(1850), mm(50)}).size(8);
    foot.label(c.user, {0, 0, mm(880), mm(40)}).right();
    foot.label(today, {mm(1400), 0, mm(170), mm(40)});
    foot.label(now, {mm(1580), 0, mm(90), mm(40)});
    foot.pageNumber({mm(1670), 0, mm(180), mm(40)});

    size_t next = 0;
    RecordFeed feed;
    feed.read = [&] {
        if (next >= hits.size()) return 33;
        h = &hits[next++];
        return 0;
    };
    feed.print = [&] { r.print(line); };
    RunOptions options;
    options.caption = "Skriver liste";
    options.estimate = static_cast<int>(hits.size());
    const RunResult printed = [&] {
        BusyCursor busy;
        return runDirect(r, feed, options);
    }();
    // Only a list that reached the printer is told as printed.
    if (printed.printed) message("Liste er skrevet ut", "Melding", Icon::Information);
}

}  // namespace rvobjects
