// The conflict and duplicate search: who else the office has registered that looks like the party
// the caller handed over, read from the employees, counterparties, contacts, customers and objects
// through their look-up buffers (the callers' own buffers are not touched).

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/objects/objects.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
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
    std::string sort, name, email;                  // upper case
    std::string phone, fax, mobile, orgNo, personNo;  // their digits
    std::string shownName;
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

// A record's values; a table that has no such value leaves it out (it is not tested there).
struct Candidate {
    std::optional<std::string> sort, name, email, phone, mobile, fax, orgNo, personNo;
    std::optional<rv::Dec> object;  // the object it is linked to
};

// The label of the last test that matched, in the order of the tests; "" for none.
std::string matchedOn(const Criteria& c, const Candidate& r) {
    std::string label;
    auto same = [](const std::string& wanted, const std::optional<std::string>& has, bool asDigits) {
        if (wanted.empty() || !has) return false;
        return (asDigits ? digitsOf(*has) : upper(*has)) == wanted;
    };
    if (same(c.sort, r.sort, false)) label = "Kortnavn";
    if (!c.name.empty() && r.name) {
        const std::string name = upper(*r.name);
        if (!name.empty() && (name.find(c.name) != std::string::npos || c.name.find(name) != std::string::npos)) label = "Navn";
    }
    if (same(c.email, r.email, false)) label = "E-post";
    if (same(c.phone, r.phone, true)) label = "Telefon";
    if (same(c.mobile, r.mobile, true)) label = "Mob.tlf.";
    if (same(c.fax, r.fax, true)) label = "Fax";
    if (same(c.orgNo, r.orgNo, true)) label = "Org.nr";
    if (same(c.personNo, r.personNo, true)) label = "Pers.nr";
    return label;
}

struct Hit {
    bool sameObject = false;
    std::string name, on, ref;
    std::string customerSort, assignment, responsibleSort;
};

// The customer's sort name, and its responsible employee's short name, of a hit.
void customerOf(Hit& h, long customer, bool responsibleToo) {
    Kun_oppslag.table().clearRecord();
    KUN1.KUNDENUMMER = customer;
    if (customer == 0 || Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) != 0) return;
    h.customerSort = KUN1.KUNDESORT.clip();
    if (!responsibleToo) return;
    Tansatt.table().clearRecord();
    TAN.ANSATTNR = KUN1.KUNANSVAR;
    if (KUN1.KUNANSVAR != 0 && Tansatt.table().get(Tansatt_Record::ANSATT_KEY) == 0) h.responsibleSort = TAN.ANSKORTNVN.clip();
}

// One pass over a table in its stored order; `candidate` gives the record's values, `ownKey`
// whether it is the record searched from, `hit` what its row shows. A read error ends the pass.
template <class Values, class Own, class Row>
void pass(const rv::storage::TableRef& table, const Criteria& c, std::vector<Hit>& hits, Values candidate, Own ownKey, Row hit) {
    rv::storage::Table& t = table.table();
    t.set();
    while (t.next() == 0) {
        const Candidate r = candidate();
        std::string on = matchedOn(c, r);
        const bool sameObject = r.object && !c.object.isZero() && *r.object == c.object;
        if ((on.empty() && !sameObject) || ownKey()) continue;
        Hit h;
        h.sameObject = sameObject;
        h.on = std::move(on);
        hit(h);
        hits.push_back(std::move(h));
    }
}

std::vector<Hit> search(const Criteria& c) {
    std::vector<Hit> hits;
    pass(
        Tansatt, c, hits,
        [] {
            return Candidate{TAN.ANSKORTNVN.clip(), TAN.ANSATTNAVN.clip(), TAN.ANSEMAIL.clip(), TAN.ANSTLF.clip(), TAN.ANSMOB.clip(),
                             std::nullopt, std::nullopt, TAN.ANSPNR.clip(), rv::Dec(TAN.OBJ_ID)};
        },
        [&] { return c.kind == "AN" && !c.own.isZero() && rv::Dec(TAN.ANSATTNR) == c.own; },
        [](Hit& h) {
            h.ref = "Ansatt";
            h.name = TAN.ANSATTNAVN.clip();
        });
    pass(
        MOT_Oppslag, c, hits,
        [] {
            return Candidate{MOT1.SORT.clip(), MOT1.NAVN.clip(), MOT1.EMAIL.clip(), MOT1.TELEFON.clip(), MOT1.MOBTLF.clip(),
                             MOT1.TELEFAX.clip(), MOT1.ORGNR.clip(), std::nullopt, rv::Dec(MOT1.OBJ_ID_MO)};
        },
        [&] { return c.kind == "MO" && !c.own.isZero() && rv::Dec(MOT1.NUMMER) == c.own; },
        [](Hit& h) {
            h.ref = "Motpart";
            h.name = MOT1.NAVN.clip();
            Oppdrag_Vis.table().clearRecord();
            OPP1.OPPDRAGNR = MOT1.OPPDRAG;
            if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) != 0) return;
            h.assignment = OPP1.OPPDRAGTXT.clip();
            customerOf(h, OPP1.OPPDRKND, false);
            Tansatt.table().clearRecord();
            TAN.ANSATTNR = OPP1.OPPANSVAR;
            if (OPP1.OPPANSVAR != 0 && Tansatt.table().get(Tansatt_Record::ANSATT_KEY) == 0) h.responsibleSort = TAN.ANSKORTNVN.clip();
        });
    pass(
        KON_Oppslag, c, hits,
        [] {
            return Candidate{std::nullopt,        KON1.NAVN.clip(), KON1.EMAIL.clip(), KON1.TELEFON.clip(), KON1.MOBIL.clip(),
                             KON1.FAX.clip(),     std::nullopt,     std::nullopt,      rv::Dec(KON1.OBJ_ID)};
        },
        [&] { return c.kind == "KO" && !c.own.isZero() && rv::Dec(KON1.ID) == c.own; },
        [](Hit& h) {
            h.ref = "Kontakt";
            h.name = KON1.NAVN.clip();
            customerOf(h, KON1.KUNDENUMMER, true);
        });
    pass(
        Kun_oppslag, c, hits,
        [] {
            return Candidate{KUN1.KUNDESORT.clip(), KUN1.KUNDENAVN.clip(), KUN1.KUNDLEM.clip(), KUN1.KUNTLF.clip(),
                             KUN1.KUNDLMOB.clip(),  KUN1.KUNFAX.clip(),    KUN1.KUNFORETAK.clip(), KUN1.KUNPERSNR.clip(),
                             rv::Dec(KUN1.OBJ_ID)};
        },
        [&] { return c.kind == "KU" && !c.own.isZero() && rv::Dec(KUN1.KUNDENUMMER) == c.own; },
        [](Hit& h) {
            h.ref = withoutHotKey(GLO.Bekunde.clip());
            h.name = KUN1.KUNDENAVN.clip();
            h.customerSort = KUN1.KUNDESORT.clip();
            Tansatt.table().clearRecord();
            TAN.ANSATTNR = KUN1.KUNANSVAR;
            if (KUN1.KUNANSVAR != 0 && Tansatt.table().get(Tansatt_Record::ANSATT_KEY) == 0) h.responsibleSort = TAN.ANSKORTNVN.clip();
        });
    // The objects are compared on their values only: the searched object itself is left out.
    pass(
        Objekt_Vis, c, hits,
        [] {
            return Candidate{OBJ2.SORT.clip(), OBJ2.NAVN.clip(),  OBJ2.EPOST.clip(), OBJ2.TLF.clip(),   OBJ2.MOBTLF.clip(),
                             OBJ2.FAX.clip(),  OBJ2.ORGNR.clip(), OBJ2.PERSNR.clip(), std::nullopt};
        },
        [&] { return !c.object.isZero() && rv::Dec(OBJ2.ID) == c.object; },
        [](Hit& h) {
            h.ref = "Objekt";
            h.name = OBJ2.NAVN.clip();
        });
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return rv::collateUtf8(a.ref, b.ref, true) < 0; });
    return hits;
}

std::string termOr(const std::string& term, const char* otherwise) { return term.empty() ? otherwise : withoutHotKey(term); }

}  // namespace

void KONFLIKT_SOK_VIS() {
    GlobalRequest = 0;
    GlobalResponse = 2;
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    const Criteria c = handedOver();
    rvint::TableUse use{Tansatt, MOT_Oppslag, KON_Oppslag, Kun_oppslag, Objekt_Vis, Oppdrag_Vis};
    if (!use.ok()) return;
    std::vector<Hit> hits;
    {
        BusyCursor busy;
        hits = search(c);
    }
    if (hits.empty()) {
        message(" Ingen treff på søk", "Melding", Icon::Information);
        return;
    }
    Window w("Mulige konflikter/duplikater for " + c.shownName);
    List& list = w.list();
    list.column("", "@s5", 25)
        .column("Navn", "@s40", 114)
        .column("Treff på", "@s10", 35)
        .column("Ref", "@s10", 41)
        .column(termOr(GLO.Bekunde.clip(), "KUNDE"), "@s10", 43)
        .column(termOr(GLO.Beoppdrag.clip(), "OPPDRAG"), "@s40", 133)
        .column("Ansvarlig", "@s15", 60);
    list.setVisibleRows(static_cast<int>(std::clamp<size_t>(hits.size(), 5, 20)));
    std::vector<ListRow> rows;
    for (const Hit& h : hits) {
        ListRow r{{h.sameObject ? "Samme" : "", h.name, h.on, h.ref, h.customerSort, h.assignment, h.responsibleSort}};
        if (h.sameObject) r.colourCells(kSameColor, {0});
        rows.push_back(std::move(r));
    }
    list.setRows(std::move(rows));
    w.open();
    for (const Event& e : w.events()) (void)e;  // the window only shows: it ends when it is closed
}

}  // namespace rvobjects
