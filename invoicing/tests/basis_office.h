#pragma once
// What the tests of the invoice basis's draft writer share: the activities and text lines, the
// customers and assignments of their drafts, a transaction with its row of the pick table (as the fill makes it), and the drafts' lines
// and references as text, the draft of an earlier run and a run failed at each of its writes.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "invoicing/basis/drafts.h"
#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"

namespace rvfakt::testing {

using rvframe::testing::addRow;
using rvframe::testing::records;

// A transaction: on its assignment and customer, by its activity, hours and amount, of its kind
// ("K" an expense), invoice number, date and employee.
struct Tra {
    long id, assignment, customer;
    short activity;
    const char* hours;
    const char* amount;
    const char* kind = "V";
    long invoice = 0;
    long date = 1000;
    long employee = 12;
};

// An activity: billable ("J") or not, valued ("V") or written down, under its text line.
struct Activity {
    short nr;
    const char* billable;
    const char* valuation;
    long item;
};

inline void addActivities(std::initializer_list<Activity> activities) {
    for (const Activity& a : activities)
        addRow(rvdb::ARTKART, [&] {
            using rvdb::ART;
            ART.ARTSNR = a.nr;
            ART.ARTSFAKTBAR = a.billable;
            ART.ARTVURD = a.valuation;
            ART.ARTHBKTO = a.item;
        });
}

// A text line on account 3000: its name, VAT ("Ja"/"Nei"), unit and whether the unit may be
// overridden.
struct Item {
    long nr;
    const char* name;
    const char* vat;
    const char* unit;
    int overstyr = 0;
};

inline void addItems(std::initializer_list<Item> items) {
    for (const Item& i : items)
        addRow(rvdb::VAREKART, [&] {
            using rvdb::VAR;
            VAR.VARENR = i.nr;
            VAR.VARENAVN = i.name;
            VAR.MVAKODE = i.vat;
            VAR.BENEVN = i.unit;
            VAR.OVERSTYR = static_cast<uint8_t>(i.overstyr);
            VAR.KTO = 3000;
        });
}

// A customer with its postal and visiting addresses and `days` of credit.
inline void addCustomer(long nr, const char* name, int days) {
    addRow(rvdb::KUNKART, [&] {
        using rvdb::KUN;
        KUN.KUNDENUMMER = nr;
        KUN.KUNDENAVN = name;
        KUN.KUNDESORT = "SORT";
        KUN.KUNADR1 = "Postboks 1";
        KUN.KUNADR2 = "Besøksgate 2";
        KUN.KUNADR3 = "Postlinje 3";
        KUN.KUNPOSTNR = "0150";
        KUN.KUNPOSSTED = "Oslo";
        KUN.KUNFDAGER = static_cast<uint8_t>(days);
        KUN.KUNREVISOR = "Revisor";
    });
}

// An assignment with an invoice address of its own, used when `invoicePostCode` is given.
inline void addAssignment(long nr, long customer, const char* text, const char* invoicePostCode = "",
                          const char* outsideRef = "") {
    addRow(rvdb::OPPDRAG, [&] {
        using rvdb::OPP;
        OPP.OPPDRAGNR = nr;
        OPP.OPPDRKND = customer;
        OPP.OPPDRAGTXT = text;
        OPP.OPPKORT = "K" + std::to_string(nr);
        OPP.TXT2 = "Linje to";
        OPP.OPPATTN = "Ola";
        OPP.OPPEKS_REFNR = outsideRef;
        OPP.OPPFAPONR = invoicePostCode;
        OPP.OPPFAKAD1 = "Fakturaadresse 1";
        OPP.OPPFAKAD2 = "Fakturaadresse 2";
        OPP.OPPFAKPSTED = "Bergen";
    });
}

// An on-account line of the assignment's customer (its sort name "SORT" and the number), of the
// type, for the amount on the text line 4100 + id, its VAT "Ja" or "Nei" and its own attention.
inline void addOnAccountLine(long id, long customer, long assignment, long type, const char* amount, const char* vat,
                             const char* attn = "") {
    addRow(rvdb::AKONTO, [&] {
        using rvdb::AKO;
        AKO.ID = id;
        AKO.KUNDE = customer;
        AKO.KUNDEKORT = "SORT" + std::to_string(customer);
        AKO.OPPDRAG = assignment;
        AKO.TYPE = type;
        AKO.VARENR = 4100 + id;
        AKO.BESKRIVELSE = "Akonto " + std::to_string(id);
        AKO.ANTALL = 1;
        AKO.SATS = *rv::Dec::parse(amount);
        AKO.BELOP = *rv::Dec::parse(amount);
        AKO.MVA = vat;
        AKO.ATTN = attn;
    });
}

// The transaction and its row `row` of the pick table under the text line `item`.
inline void addPickedTransaction(const Tra& t, long item, long row) {
    addRow(rvdb::TRAKART, [&] {
        using rvdb::TRA;
        TRA.ID = t.id;
        TRA.TRAOPPDRAG = t.assignment;
        TRA.TRAKUNDE = t.customer;
        TRA.TRAARBART = t.activity;
        TRA.TRATIMER = *rv::Dec::parse(t.hours);
        TRA.TRABELOP = *rv::Dec::parse(t.amount);
        TRA.TRAKAT = t.kind;
        TRA.TRAFANR = t.invoice;
        TRA.TRADATO = t.date;
        TRA.TRAANSATTNR = t.employee;
    });
    addRow(rvdb::HjpImpFa, [&] {
        using rvdb::HJP3;
        HJP3.ID = row;
        HJP3.TRAID = t.id;
        HJP3.OPPDRAG = std::to_string(t.assignment);
        HJP3.VARENR = item;
        HJP3.DATO = t.date;
        HJP3.ANSATT = t.employee;
        HJP3.KUNDE = t.customer;
    });
}

// id|draft|customer|item|text|quantity|rate|amount|vat|vat %|assignment|unit|kind
inline std::vector<std::string> draftLines() {
    using namespace rvdb;
    using rv::Dec;
    return records<std::string>(LINJEKAR, LINJEKAR_Fields::KEY_ID, [] {
        return std::to_string(static_cast<long>(LIN.LIN_ID)) + "|" + std::to_string(static_cast<long>(LIN.ORDRE)) + "|" +
               std::to_string(static_cast<long>(LIN.KUNDE)) + "|" + Dec(LIN.VARENR).toString() + "|" + LIN.BESKRIVELSE.clip() +
               "|" + Dec(LIN.ANTALL).toString() + "|" + Dec(LIN.SATS).toString() + "|" + Dec(LIN.BELOP).toString() + "|" +
               LIN.MVA.clip() + "|" + Dec(LIN.MVAPROS).toString() + "|" + Dec(LIN.OPPDRAG).toString() + "|" + LIN.BENEVN.clip() +
               "|" + LIN.LINTYPE.clip();
    });
}

// id|line|transaction|amount|text
inline std::vector<std::string> draftRefs() {
    using namespace rvdb;
    using rv::Dec;
    return records<std::string>(TRAOPD, TRAOPD_Fields::TRD_IDKey, [] {
        return Dec(TRD.ID).toString() + "|" + std::to_string(static_cast<long>(TRD.REF)) + "|" +
               std::to_string(static_cast<long>(TRD.TRANSNR)) + "|" + Dec(TRD.BELOP).toString() + "|" + TRD.ETEKST.clip();
    });
}

// The drafts hold only a draft of an earlier run (41, "Forrige kladd"), with a line and a reference.
inline void addPreviousDraft() {
    using namespace rvdb;
    {
        rvint::TableUse use{HODEKART, LINJEKAR, TRAOPD, KontLin};
        for (auto t : {&HODEKART.table(), &LINJEKAR.table(), &TRAOPD.table(), &KontLin.table()}) t->empty();
    }
    addRow(HODEKART, [] {
        HOD.ORDRE = 41;
        HOD.KUNDENVN = "Forrige kladd";
    });
    addRow(LINJEKAR, [] {
        LIN.LIN_ID = 1;
        LIN.ORDRE = 41;
        LIN.BELOP = *rv::Dec::parse("10");
    });
    addRow(TRAOPD, [] {
        TRD.ID = 1;
        TRD.REF = 1;
    });
}

// After `prepare`, `run` once whole to count the draft writer's writes (more than `least`), then
// once for each write failing with code 90, each after `prepare` again and followed by `check`. The
// draft writer writes again at the end.
inline void failEachWrite(const std::function<void()>& prepare, const std::function<std::string()>& run,
                          const std::function<void()>& check, int least) {
    prepare();
    int writes = 0;
    setDraftWriter([&](rv::storage::Table& t) {
        ++writes;
        return t.add();
    });
    ASSERT_EQ(run(), "");
    ASSERT_GT(writes, least);
    for (int failAt = 1; failAt <= writes; ++failAt) {
        SCOPED_TRACE(failAt);
        prepare();
        int n = 0;
        setDraftWriter([&](rv::storage::Table& t) { return ++n == failAt ? 90 : t.add(); });
        EXPECT_NE(run(), "");
        check();
    }
    setDraftWriter({});
}

}  // namespace rvfakt::testing
