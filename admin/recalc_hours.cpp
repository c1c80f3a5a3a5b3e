// The new hour rate of registered time, inside the maintenance lease and one transaction: lines
// already invoiced or transferred only after a second question, and listed in a log written with
// them; the counts are told only once it is committed.

#include "admin/recalc_hours.h"

#include <vector>

#include "admin/admin.h"
#include "admin/jobs.h"
#include "core/assignments/rules/line_rules.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvadmin {

namespace st = rv::storage;
namespace tl = rvtimelines;
using namespace rvdb;
using rv::Dec;

RecalcChoices& recalcChoices() {
    static RecalcChoices kept;
    return kept;
}

namespace {

constexpr int kPlaces = 2;

// Whether the line in TRA is one of the selection (the walk has kept it to the year and to the
// periods and employees from the start).
bool selected(const RecalcChoices& c) {
    if (TRA.TRAPERIODE > c.toPeriod) return false;
    if (TRA.TRAANSATTNR < c.fromEmployee || TRA.TRAANSATTNR > c.toEmployee) return false;
    const Dec assignment = TRA.TRAOPPDRAG;
    if (assignment < Dec(c.fromAssignment) || assignment > Dec(c.toAssignment)) return false;
    if (tl::kindOfCategory(TRA.TRAKAT.clip()) == tl::Kind::Expense) return false;
    return !tl::invoiced(TRA.TRAFANR) || c.alsoInvoiced != 0;
}

bool locked() { return tl::invoiced(TRA.TRAFANR) || tl::transferred(TRA.TRAOVERDATO); }

// Walks the year's lines by DATO_KEY from (year, from-period, from-employee), calling `each` on the
// lines of the selection.
template <class Each>
int eachSelected(st::Table& t, const RecalcChoices& c, Each each) {
    t.clearRecord();
    TRA.TRAAAR = c.year;
    TRA.TRAPERIODE = c.fromPeriod;
    TRA.TRAANSATTNR = c.fromEmployee;
    int rc = t.setFrom(TRAKART_Fields::DATO_KEY);
    while (rc == 0 && (rc = t.next()) == 0 && TRA.TRAAAR == c.year)
        if (selected(c) && (rc = each()) != 0) return rc;
    return rc == 0 || rc == rv::err::RecordNotAvailable ? rv::succeeded() : rc;
}

struct NewValues {
    Dec rate, amount, cost;
};
enum class Verdict { Same, Changes, Gone, TooLarge };

// The line in TRA recalculated as the choices ask: the rate (not on a line whose amount is 0) from
// the matrix, the activity or the employee, the amount from the hours and the first adjustment, the
// cost from the employee's wages. A step without its activity or employee leaves the line alone.
Verdict recalculate(const RecalcChoices& c, NewValues& v) {
    v = {TRA.TRASATS, TRA.TRABELOP, TRA.TRASKOST};
    const bool rateStep = c.rate != 0 && !v.amount.isZero();
    const bool costStep = c.cost != 0;
    if (!rateStep && !costStep) return Verdict::Same;
    const tl::RateSources sources = tl::readRateSources(TRA.TRAOPPDRAG, TRA.TRAANSATTNR, TRA.TRAARBART);
    if (!sources.employeeFound || (rateStep && !sources.activityFound)) return Verdict::Gone;
    const Dec hours = TRA.TRATIMER;
    if (rateStep) {
        v.rate = tl::recalculatedRate(sources);
        Utjevn.clearRecord();
        UTJ.TRAREF = TRA.ID;
        const Dec adjustment = Utjevn.get(Utjevn_Fields::Key_Ref) == 0 ? Dec(UTJ.ANTALL) : Dec(0);
        rv::clearError();
        // Without an adjustment the hours as they stand (a negative line stays negative); with one,
        // the hours to invoice, never below 0.
        v.amount = ((adjustment.isZero() ? hours : tl::hoursToInvoice(hours, adjustment)) * v.rate).rounded(kPlaces);
    }
    // Overtime ("O") at the overtime wage, every other category at the hourly wage.
    if (costStep) v.cost = tl::timeCostOf(hours, TRA.TRAKAT.clip() == "O" ? "O" : "V", TRA.TRAANSATTNR);
    if (!tl::fitsAmount(v.amount) || !tl::fitsAmount(v.cost)) return Verdict::TooLarge;
    return v.rate == Dec(TRA.TRASATS) && v.amount == Dec(TRA.TRABELOP) && v.cost == Dec(TRA.TRASKOST) ? Verdict::Same
                                                                                                       : Verdict::Changes;
}

std::string amountText(const Dec& d) {
    std::string s = rv::format(d, "@n-14`2");
    return s.erase(0, s.find_first_not_of(' '));
}

// The log's line for the locked line in TRA and what it becomes.
std::string logLine(const NewValues& v) {
    std::string s = "Time " + std::to_string(static_cast<int32_t>(TRA.ID)) + ", ansatt " + std::to_string(static_cast<int32_t>(TRA.TRAANSATTNR)) +
                    ", oppdrag " + Dec(TRA.TRAOPPDRAG).toString();
    if (tl::invoiced(TRA.TRAFANR)) s += ", faktura " + std::to_string(static_cast<int32_t>(TRA.TRAFANR));
    if (tl::transferred(TRA.TRAOVERDATO)) s += ", overført " + rv::format(Dec(static_cast<int32_t>(TRA.TRAOVERDATO)), "@d6.");
    return s + ": sats " + amountText(TRA.TRASATS) + " -> " + amountText(v.rate) + ", beløp " + amountText(TRA.TRABELOP) + " -> " +
           amountText(v.amount) + ", kostpris " + amountText(TRA.TRASKOST) + " -> " + amountText(v.cost);
}

}  // namespace

RecalcOutcome recalculateHours(const RecalcChoices& c, bool alsoLocked) {
    RecalcOutcome out;
    rvint::TableUse use{TRAKART, ARTKART, ANSKART, OAMATRIS, Utjevn};
    if (!use.ok()) {
        out.cause = "tabellene kunne ikke åpnes";
        rv::clearError();
        return out;
    }
    st::Table& lines = TRAKART.table();
    // The log of the locked lines is extended in the transaction of the lines (a staged write): a
    // log that cannot be written changes nothing, and a process killed anywhere leaves both or neither.
    const std::string logPath = rv::joinPath(rv::workingFolder(), "Omregn-" + std::to_string(static_cast<int32_t>(c.year)) + ".log");
    st::FileSteps files;
    std::vector<st::Table*> tables(use.tables().begin(), use.tables().end());
    if (alsoLocked) {
        if (files.join(lines) != 0) {
            out.cause = "loggfilen " + logPath + " kan ikke skrives";
            rv::clearError();
            return out;
        }
        tables.push_back(files.table());
    }
    std::string log;
    const st::TableDef& def = lines.def();
    const int rate = def.fieldIndex("TRASATS"), amount = def.fieldIndex("TRABELOP"), cost = def.fieldIndex("TRASKOST");
    int rc = st::beginTransaction(tables, 10000);
    if (rc == 0)
        rc = eachSelected(lines, c, [&] {
            ++out.read;
            NewValues v;
            switch (recalculate(c, v)) {
                case Verdict::Gone: ++out.gone; return 0;
                case Verdict::TooLarge: ++out.tooLarge; return 0;
                case Verdict::Same: return 0;  // nothing to write
                case Verdict::Changes: break;
            }
            if (locked()) {
                if (!alsoLocked) {
                    ++out.keptLocked;
                    return 0;
                }
                log += logLine(v) + "\r\n";
            }
            TRA.TRASATS = v.rate;
            TRA.TRABELOP = v.amount;
            TRA.TRASKOST = v.cost;
            if (int w = putInJob(lines, "TRAKART", {rate, amount, cost})) return w;
            ++out.changed;
            return 0;
        });
    if (rc == 0 && !log.empty()) {
        log = "Ny timesats " + rv::format(Dec(rv::today()), "@d6.") + ", endret etter fakturering eller overføring:\r\n" + log;
        if (files.write(logPath, st::WriteMode::Extend, log) != 0) {
            st::rollbackTransaction();
            rv::clearError();
            out.changed = 0;
            out.cause = "loggfilen " + logPath + " kan ikke skrives";
            return out;
        }
    }
    if (!(out.committed = commitJob(rc, out.cause))) {
        out.changed = 0;
        return out;
    }
    if (!log.empty()) {
        out.log = logPath;
        out.logFailed = files.finish() != 0;  // then the next start writes it
    }
    rv::clearError();
    return out;
}

int countLockedRecalc(const RecalcChoices& c) {
    rvint::TableUse use{TRAKART, ARTKART, ANSKART, OAMATRIS, Utjevn};
    int n = 0;
    if (use.ok())
        eachSelected(TRAKART.table(), c, [&] {
            NewValues v;
            n += locked() && recalculate(c, v) == Verdict::Changes;
            return 0;
        });
    rv::clearError();
    return n;
}

void Omregn_frm() {
    using rv::ui::Icon;
    Get_Opplysn();
    RecalcChoices& c = recalcChoices();
    rv::ui::Window w("Beregning av ny pris/kostpris på registrerte timetransaksjoner");
    auto& pages = w.sheet().wizard();
    auto& first = pages.tab("1");
    for (const char* line : {"Starter ny beregning av sats/kostpris for timer.",
                             "Alle brukere skal være ute av Revikon før denne prosessen startes.",
                             "Programmet vil endre timesatsen for alle ikke fakturerte timer på bakgrunn av (i prioritert rekkefølge) :",
                             "1. Den sats som ligger for hver ansatt på oppdrag/sakskortet.", "2. Den sats som ligger på aktiviteten.",
                             "3. Hvis ingen av de to over, velges sats for personen.",
                             "Programmet vil, når det har funnet den nye satsen, multiplisere den med antall timer",
                             "og finne nytt beløp for timetransaksjonen dersom transaksjon ikke er nullstilt (beløp lik 0)."})
        first.prompt(line);
    auto& choices = first.group("");
    choices.check("Endre sats", c.rate);
    choices.check("Endre kostpris", c.cost);
    choices.check("Også fakturerte timer", c.alsoInvoiced);
    choices.field("År:", c.year, "@N_4.0");
    auto range = [&](std::string label, auto& from, auto& to, const char* picture) {
        auto& row = choices.group("").sideBySide();
        row.prompt(std::move(label));
        row.entry(from, picture);
        row.entry(to, picture);
    };
    range("Periode:", c.fromPeriod, c.toPeriod, "@N_2.0");
    range("Ansatt:", c.fromEmployee, c.toEmployee, "@N_4.0");
    std::string term = values().assignmentTerm;
    term.erase(term.find_last_not_of(' ') + 1);
    range(term + ":", c.fromAssignment, c.toAssignment, "@n_10");
    auto& second = pages.tab("2");
    second.prompt("Behandler timer. Vennligst vent...");
    rv::ui::Control& animation = second.image("");
    animation.hide();
    auto& third = pages.tab("3");
    third.prompt("Behandling fullført!");
    rv::Long read = 0, changed = 0, keptLocked = 0, gone = 0, tooLarge = 0;
    rv::String<255> logName;
    third.field("Timer i utvalget:", read, "@n9.").setReadOnly();
    third.field("Endret:", changed, "@n9.").setReadOnly();
    third.field("Fakturert eller overført, ikke endret:", keptLocked, "@n9.").setReadOnly();
    third.field("Aktivitet eller ansatt slettet, ikke endret:", gone, "@n9.").setReadOnly();
    third.field("Nytt beløp for stort, ikke endret:", tooLarge, "@n9.").setReadOnly();
    auto& logField = third.field("Endrede fakturerte eller overførte timer:", logName, "@s255").setReadOnly();
    auto& start = w.button("&Start").setTip("Starter beregningen");
    auto& close = w.button("&Lukk");
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(close)) break;
        if (!e.accepted(start)) continue;
        if (!beginJob()) continue;
        bool alsoLocked = false;
        if (const int n = countLockedRecalc(c); n > 0)
            alsoLocked = rv::ui::message(" " + std::to_string(n) + " av timene er allerede fakturert eller overført til regnskap." +
                                             "| Skal også disse endres? De blir i så fall listet i en loggfil.",
                                         "ADVARSEL", Icon::Exclamation, {"&Ja", "&Nei"}, 2) == 1;
        start.disable();
        pages.select(2);
        RecalcOutcome out;
        {
            JobRunning shown(w, animation);
            out = recalculateHours(c, alsoLocked);
        }
        endJob();
        if (!out.committed) {
            rv::ui::message(" Beregningen lot seg ikke fullføre: " + out.cause + ".| Ingenting er endret.", "MELDING", Icon::Exclamation);
            pages.select(1);
            start.enable();
            continue;
        }
        read = out.read;
        changed = out.changed;
        keptLocked = out.keptLocked;
        gone = out.gone;
        tooLarge = out.tooLarge;
        logName = out.log;
        logField.hide(out.log.empty());
        pages.select(3);
        w.display();
        if (out.logFailed) rv::ui::message(" Loggfilen " + out.log + " kunne ikke skrives.", "MELDING", Icon::Exclamation);
    }
}

}  // namespace rvadmin
