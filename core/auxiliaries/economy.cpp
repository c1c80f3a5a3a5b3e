// The figures of the economy of an assignment: the ledger's sums per account type, the invoiced
// amount with VAT from the invoice history, the time and expenses not invoiced yet, and the lines
// per account type with their totals.

#include "core/auxiliaries/economy.h"

#include <string>
#include <vector>

#include "data/integrity/helpers.h"
#include "data/integrity/invoice_sums.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvauxiliaries {

using namespace rvdb;

namespace {

rv::Dec two(const rv::Dec& d) { return d.rounded(2).withScale(2); }

// The records of the assignment in the buffer, by `key` (the assignment its first component): a
// seek between the assignment's bounds that decodes only `fields`, and, where given, only the
// records meeting `condition`.
void startOnAssignment(rv::storage::View& v, int key, std::vector<std::string> fields, std::string condition = {},
                       std::vector<rv::storage::SqlValue> params = {}) {
    v.order(key).range(1).reads(std::move(fields));
    if (!condition.empty()) v.where(std::move(condition), std::move(params));
    v.setFrom();
}

void readSums(EconomyFigures& f) {
    f.sums.clear();
    rv::storage::Table& t = OK_Trans.table();
    t.clearRecord();
    OKT.OPP_NR = f.assignment;
    rv::storage::View v(t);
    startOnAssignment(v, OK_Trans_Fields::OPP_NrKey, {"OKK_NR", "POST", "BELOP"});
    while (v.next() == 0 && OKT.OPP_NR == f.assignment) {
        const std::string side = OKT.POST.clip();
        if (side != "D" && side != "K") continue;
        AccountSums& s = f.sums[rv::Dec(OKT.OKK_NR)];
        (side == "D" ? s.claim : s.payment) = two((side == "D" ? s.claim : s.payment) + rv::Dec(OKT.BELOP));
    }
    for (auto i = f.sums.begin(); i != f.sums.end();)
        i = i->second.claim == rv::Dec(0) && i->second.payment == rv::Dec(0) ? f.sums.erase(i) : std::next(i);
}

void readLines(EconomyFigures& f) {
    f.lines.clear();
    f.total = AccountLine{};
    f.total.claim = f.total.payment = f.total.rest = rv::Dec::fromUnits(0, 2);
    rv::storage::Table& t = OK_Konto.table();
    t.set(OK_Konto_Fields::SortKey);
    while (t.next() == 0) {
        AccountLine l{rv::Dec(OKK.NR), static_cast<long>(OKK.SORT), OKK.NAVN.clip(), {}, {}, {}};
        const auto s = f.sums.find(l.nr);
        const AccountSums sums = s == f.sums.end() ? AccountSums{} : s->second;
        l.claim = l.nr == rv::Dec(1) ? f.invoiced : sums.claim;
        l.payment = sums.payment;
        l.rest = two(l.claim - l.payment);
        f.total.claim = two(f.total.claim + l.claim);
        f.total.payment = two(f.total.payment + l.payment);
        f.total.rest = two(f.total.rest + l.rest);
        f.lines.push_back(l);
    }
}

}  // namespace

EconomyFigures economyFigures(const rv::Dec& assignment) {
    rvint::TableUse use{OK_Trans, OK_Konto, HistFakt, TRAKART};
    EconomyFigures f;
    f.assignment = assignment;
    readSums(f);

    // Each line's amount with its VAT added to the running total as the invoice's own sums add it.
    rvint::InvoiceSums invoiced;
    rv::storage::Table& h = HistFakt.table();
    h.clearRecord();
    HIS.OPPDRAG = assignment;
    {
        rv::storage::View v(h);
        startOnAssignment(v, HistFakt_Fields::Key_Oppdrag, {"BELOP", "MVAKODE"});
        while (v.next() == 0 && HIS.OPPDRAG == assignment) invoiced.add(rv::Dec(HIS.BELOP), rvint::GET_MVASATS(HIS.MVAKODE.clip()));
    }
    f.invoiced = invoiced.total;

    rv::storage::Table& tl = TRAKART.table();
    tl.clearRecord();
    TRA.TRAOPPDRAG = assignment;
    // The lines not invoiced yet.
    rv::storage::View v(tl);
    startOnAssignment(v, TRAKART_Fields::KEY_OPPDRAG, {"TRAKAT", "TRABELOP", "TRAFANR"}, "\"TRAFANR\" = 0");
    while (v.next() == 0 && TRA.TRAOPPDRAG == assignment) {
        if (TRA.TRAFANR != 0) continue;
        rv::Dec& into = TRA.TRAKAT.clip() == "K" ? f.expenses : f.hours;
        into = two(into + rv::Dec(TRA.TRABELOP));
    }
    f.notInvoiced = two(f.hours + f.expenses);
    readLines(f);
    return f;
}

void recomputeSums(EconomyFigures& f) {
    rvint::TableUse use{OK_Trans, OK_Konto};
    readSums(f);
    readLines(f);
}

}  // namespace rvauxiliaries
