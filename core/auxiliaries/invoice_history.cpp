// "Vis fakturaer": the posted invoices of an assignment from the invoice history, and the lines and
// totals of the one chosen.
//
// An invoice is its customer's number and its invoice number together: with a series per employee
// two customers can have invoices of the same number, so the lines of the one chosen are those of
// its customer. Its totals are added up as the invoice itself was (rvint::InvoiceSums, at the rate
// invoicing charges), so "Totalt:" is the total the invoice was printed with.

#include <map>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "data/forms/browse.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/helpers.h"
#include "data/integrity/invoice_sums.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

namespace {

const char* const kTotal = "@n-15`2B";
const char* const kAmount = "@n-13.`2B";

struct Invoice {
    long number = 0;
    int32_t date = 0, due = 0;
};

// The lines of one invoice: its customer's rows of that number.
BrowseDecl historyLines() {
    BrowseDecl b(HistFakt, "TBL_HIS_OVERSIKT", "Vis fakturaer");
    BrowseTab tab{"", "HIS:Key_Spor", Locator::FirstChar, Stops::Fixed};
    tab.locatorField = "HIS:FAKTURANR";
    b.tabs = {tab};
    b.columns = {{"HIS:VARENR", "Tekstlinje", "@n_9B", 0, Align::Right},
                 {"HIS:BESKRIVELSE", "Beskrivelse", "@s50"},
                 {"HIS:ANTALL", "Antall", kAmount, 0, Align::Right},
                 {"HIS:SATS", "Sats", kAmount, 0, Align::Right},
                 {"HIS:RABATT", "Rabatt", "@n-6.`2B", 0, Align::Right},
                 {"HIS:BELOP", "Beløp", kAmount, 0, Align::Right},
                 {"", "Mva", "@s3", 0, Align::Left, [] { return rv::Dec(HIS.BELOP).isZero() ? std::string() : HIS.MVAKODE.clip(); }}};
    b.where = "\"KUNDENR\" = ? AND \"FAKTURANR\" = ?";
    b.selectOnly = true;
    b.popupText = [](bool, bool) { return std::string(); };
    return b;
}

}  // namespace

// The history's registration (declarations.h): the lines list of the window.
const BrowseDecl& invoiceHistoryLines() {
    static const BrowseDecl d = historyLines();
    return d;
}

void TBL_HIS_OVERSIKT() {
    GlobalResponse = 2;
    const rv::Dec assignment = rv::Dec(GLO.TMP_ID_1);
    GLO.TMP_ID_1 = 0;
    long responsible = 0;
    if (rvint::storedResponsible(rvint::AccessOwner::Assignment, assignment, responsible) &&
        !rvint::openOrTell(rvint::AccessOwner::Assignment, assignment, responsible))
        return;
    rvint::TableUse use{HistFakt, Oppdrag_Vis};
    if (!use.ok()) return;

    long customer = 0;
    if (!assignment.isZero()) {
        Oppdrag_Vis.clearRecord();
        OPP1.OPPDRAGNR = assignment;
        if (Oppdrag_Vis.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0) customer = OPP1.OPPDRKND;
    }
    // The invoices of the assignment, once each, by number.
    std::map<long, Invoice> invoices;
    {
        rv::storage::Table& h = HistFakt.table();
        h.clearRecord();
        HIS.KUNDENR = static_cast<int32_t>(customer);
        h.setFrom(HistFakt_Fields::Key_Kunde);
        int rc;
        while ((rc = h.next()) == 0 && HIS.KUNDENR == customer) {
            if (assignment.isZero() || rv::Dec(HIS.OPPDRAG) != assignment) continue;
            invoices.try_emplace(HIS.FAKTURANR, Invoice{HIS.FAKTURANR, static_cast<int32_t>(rv::Dec(HIS.FAKTDATO).toInt()),
                                                        static_cast<int32_t>(rv::Dec(HIS.FORFALLDATO).toInt())});
        }
        if (rc != 0 && rc != rv::err::RecordNotAvailable) {
            rvint::STANDARDWARNING(35, "HistFakt");
            return;
        }
    }
    rv::clearError();

    long active = 0;  // the invoice shown (Aktiv_faktura)
    rv::Dec sum = 0, vat = 0, total = 0;
    const bool roundsToKroner = GLOP.F.KONTOAVR != 0;
    auto totals = [&] {
        rvint::InvoiceSums s;
        rv::storage::Table& h = HistFakt.table();
        h.clearRecord();
        HIS.KUNDENR = static_cast<int32_t>(customer);
        HIS.FAKTURANR = static_cast<int32_t>(active);
        h.setFrom(HistFakt_Fields::Key_Spor);
        int rc;
        while ((rc = h.next()) == 0 && HIS.KUNDENR == customer && HIS.FAKTURANR == active) {
            const rv::Dec rate = rvint::GET_MVASATS(HIS.MVAKODE.clip());
            s.add(rv::Dec(HIS.BELOP), rate, !rate.isZero());
        }
        sum = (s.vatBase + s.vatFree).withScale(2);
        total = rvint::printedTotal(s.total, roundsToKroner);
        vat = (total - sum).withScale(2);
        if (rc != 0 && rc != rv::err::RecordNotAvailable) return false;
        rv::clearError();
        return true;
    };

    rv::ui::Window w("Vis fakturaer");
    rv::ui::Container& sides = w.group("").sideBySide();
    rv::ui::List& list = sides.list();
    list.column("Fakturanr", "@n_6", 0, Align::Right).column("Fakt.dato", "@d6.", 0, Align::Right).column("Forfallsdato", "@d6.", 0, Align::Right);
    list.setVisibleRows(12);
    std::vector<rv::ui::ListRow> rows;
    std::vector<long> numbers;
    for (const auto& [number, i] : invoices) {
        rows.push_back({{rv::format(rv::Dec(number), "@n_6"), rv::format(rv::Dec(i.date), "@d6."), rv::format(rv::Dec(i.due), "@d6.")}});
        numbers.push_back(number);
    }
    list.setRows(std::move(rows));
    rv::ui::Container& right = sides.group("");
    BrowseDecl d = invoiceHistoryLines();
    d.whereParams = [&] { return std::vector<rv::storage::SqlValue>{int64_t{customer}, int64_t{active}}; };
    BrowseList lines(d, w, right);
    lines.list().setSize(560, 0);  // room for the line's columns beside the invoices
    rv::ui::Container& foot = right.group("");
    foot.field("Sum:", sum, kTotal).setReadOnly();
    foot.field("Mva:", vat, kTotal).setReadOnly();
    foot.field("Totalt:", total, kTotal).setReadOnly();

    auto choose = [&](int row) {
        active = row >= 1 && row <= static_cast<int>(numbers.size()) ? numbers[static_cast<size_t>(row - 1)] : 0;
        lines.restart();
        if (!totals()) {
            rvint::STANDARDWARNING(35, "HistFakt");
            w.close();
        }
        w.display();
    };
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        switch (e.kind()) {
            case rv::ui::EventKind::OpenWindow:
                lines.refresh();
                if (!totals()) {
                    rvint::STANDARDWARNING(35, "HistFakt");
                    w.close();
                }
                w.select(list);
                break;
            case rv::ui::EventKind::GainFocus:
            case rv::ui::EventKind::Sized: lines.refresh(true); break;
            case rv::ui::EventKind::NewSelection:
                if (e.control() == &list) {
                    choose(list.selected());
                    break;
                }
                [[fallthrough]];
            default: lines.handle(e); break;
        }
    }
}

}  // namespace rvauxiliaries
