// The bank's figures shown and printed ("Oversikt uttak for ..."), and the wizard that makes a new
// year's opening balances from the remainders of an earlier year ("Hent åpningssaldi timebank").

#include <memory>
#include <string>
#include <vector>

#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "time/bank.h"
#include "time/bank_forms.h"
#include "time/bank_overview.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using rv::Dec;
using rv::ui::Icon;
namespace button = rv::ui::button;

std::string overviewTitle(long employee, const std::string& name, long period, long year) {
    return "Oversikt uttak for " + std::to_string(employee) + " " + name + " pr. periode " + rv::format(Dec(period), "N2") + "/" +
           rv::format(Dec(year), "N04");
}

// The window and the print both draw from these rows, so a figure is placed once for both. The
// order is a contract with the headings: withdrawals 0 to 3 are the period's and 4 to 7 the
// year's, both read under kWithdrawalHeads, and the five balances follow kBalanceHeads. A new
// column needs its place in the row, the heading and the loops that count to 8 or 5.
std::vector<OverviewRow> overviewRows(const BankFigures& f) {
    // The "Variabel tid" group stands for V, M, S and R; Avspasering and Ferie are only set off.
    const BankHours z;
    // The fourth balance is the year's withdrawals with their sign, as the last column is
    // available plus withdrawn: 100 available and -30 withdrawn leave 70. The group takes its own
    // sums; the other three rows take AARTOT and REST of their kind.
    return {{"Variabel tid:",
             {f.TRU_PERMSUM, f.TRU_PERUSUM, f.TRU_PERBSUM, f.TRU_PERTOTSUM, f.TRU_AARMSUM, f.TRU_AARUSUM, f.TRU_AARBSUM, f.TRU_AARTOTSUM},
             {f.OPEN_SUM, f.TRA_SUM, f.DISP_SUM, f.UTTAK_SUM, f.REST_SUM}},
            {"Overtid:",
             {f.PERM[kO], f.PERU[kO], f.PERB[kO], f.PERTOT[kO], f.AARM[kO], f.AARU[kO], f.AARB[kO], f.AARTOT[kO]},
             {f.OPEN[kO], f.TRA[kO], f.DISP[kO], f.AARTOT[kO], f.REST[kO]}},
            {"Avspasering:",
             {f.PERM[kA], z, z, f.PERTOT[kA], f.AARM[kA], z, z, f.AARTOT[kA]},
             {f.OPEN[kA], f.TRA[kA], f.DISP[kA], f.AARTOT[kA], f.REST[kA]}},
            {"Ferie:",
             {f.PERM[kF], z, z, f.PERTOT[kF], f.AARM[kF], z, z, f.AARTOT[kF]},
             {f.OPEN[kF], f.TRA[kF], f.DISP[kF], f.AARTOT[kF], f.REST[kF]}}};
}

namespace {

// Used for the entries of the window and the numbers of the print, so the two show a figure alike.
constexpr const char* kHours = "@N-10`2B";
// Four headings serve eight columns through c % 4: column 1 and column 5 both get "Utbetales",
// first for the period and then for the year.
const char* const kWithdrawalHeads[] = {"Motregnes", "Utbetales", "Utbetalt", "Sum"};
const char* const kBalanceHeads[] = {"Åpningssaldo", "Registrert", "Sum reg.", "Uttak", "Disponibelt/Rest"};

// RAPOVERSIKTUTTAK: the window's figures on paper, once for the employee's card.
void printOverview(const BankFigures& f, long employee, const std::string& title) {
    using namespace rv::report;
    // Declared before the report and the view, so it is destroyed after them and ANSKART stays in
    // use while they read it.
    rvint::TableUse use{ANSKART};
    if (!use.ok()) return;
    std::vector<OverviewRow> rows = overviewRows(f);
    Report r(kA4);
    r.title("Oversikt uttak");
    r.font({"Arial", 10}).area({500, 500, 7300, 10000});
    // The title's lambda holds this string by reference, so it has to stay in scope until
    // runPreviewed has returned.
    std::string shownTitle = title;
    rv::Long number;
    number = employee;
    Band& detail = r.detail(4200);
    detail.computed([&] { return shownTitle; }, {0, 0, 7300, 250}).size(12).bold();
    detail.field(number, "@N_4.0", {6500, 300, 800, 200}).right();
    // y runs down the band and ends at 3270 with four rows, within the height of 4200. A further
    // row is printed in both tables and takes 440, so two more would fit (4150) and a third would
    // not.
    int y = 650;
    detail.label("Uttak denne periode", {1600, y, 2800, 200}).bold();
    detail.label("Uttak hittil", {4500, y, 2800, 200}).bold();
    y += 220;
    // Eight columns, 700 apart from 1600: the last ends at 1600 + 4900 + 690 = 7190, just inside
    // the width of 7300.
    for (int c = 0; c < 8; ++c) detail.label(kWithdrawalHeads[c % 4], {1600 + c * 700, y, 690, 200}).right();
    y += 220;
    for (const OverviewRow& row : rows) {
        detail.label(row.label, {0, y, 1550, 200});
        for (int c = 0; c < 8; ++c) {
            // The number is copied into the lambda, which then does not depend on the loop's
            // variables when the band is printed.
            const Dec v = row.withdrawals[c];
            detail.computedNumber([v] { return v; }, kHours, {1600 + c * 700, y, 690, 200}).right();
        }
        y += 220;
    }
    y += 200;
    for (int c = 0; c < 5; ++c) detail.label(kBalanceHeads[c], {1600 + c * 1100, y, 1090, 200}).right();
    y += 220;
    for (const OverviewRow& row : rows) {
        detail.label(row.label, {0, y, 1550, 200});
        for (int c = 0; c < 5; ++c) {
            const Dec v = row.balances[c];
            detail.computedNumber([v] { return v; }, kHours, {1600 + c * 1100, y, 1090, 200}).right();
        }
        y += 220;
    }
    rv::Long today;
    today = rv::today();
    r.pageFooter({500, 10800, 7300, 250}).field(today, "@d6.", {0, 0, 1500, 200});

    rv::storage::View view(ANSKART.table());
    ANSKART.clearRecord();
    // The key value goes into the record before range(1) limits the view to it; set in the other
    // order, the limit would not be this employee.
    ANS.ANSATTNR = employee;
    view.order(ANSKART_Fields::ANSATT_KEY).range(1);
    if (view.set() != 0) {
        rvint::STANDARDWARNING(36);
        return;
    }
    // The figures come from f and not from the record read. The feed just decides how often the
    // band is printed: once for the card found, and not at all when there is none.
    RecordFeed feed;
    feed.read = [&] { return view.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "ANSKART"); };
    feed.print = [&] { r.print(detail); };
    RunOptions options;
    options.estimate = 500;
    options.perTick = 25;
    runPreviewed(r, feed, options);
    view.close();
}

}  // namespace

// The figures are built once, and the window and each print from it use the same result. The
// employee, period and year are copied from TIME first, so the title and the print keep to the run
// even if those globals change while the window is open.
void OVERSIKTUTTAKWIN() {
    const BankRun run{static_cast<long>(TIME.LogAns), static_cast<long>(TIME.Aar), static_cast<long>(TIME.Periode)};
    BankFigures f;
    {
        // The block ends the busy cursor and the wait window before the warning or the overview is
        // shown.
        rv::ui::BusyCursor busy;
        rv::ui::Window wait("Danner grunnlag oversikt");
        wait.prompt("Utarbeider oversikt. Vent litt...");
        wait.open();
        f = DANN_UTTAKGRUNNLAG(run);
    }
    // A failed read does not stop the overview: it opens with what was added up before the
    // failure, and this warning is what tells the user that the sums may be short.
    if (f.readError) rvint::STANDARDWARNING(35, "TraUt");
    const std::string title = overviewTitle(run.employee, f.name, run.period, run.year);
    // The entries take these elements by reference. The vector is therefore declared before the
    // window, to outlive it, and must not grow or shrink while the window is open.
    std::vector<OverviewRow> rows = overviewRows(f);
    rv::ui::Window w(title);
    rv::ui::Container& top = w.group("");
    rv::ui::Container& heads = top.group("").sideBySide();
    heads.prompt("");
    heads.prompt("Uttak denne periode");
    heads.prompt("Uttak hittil");
    rv::ui::Container& cols = top.group("").sideBySide();
    cols.prompt("");
    for (int c = 0; c < 8; ++c) cols.prompt(kWithdrawalHeads[c % 4]);
    for (OverviewRow& row : rows) {
        rv::ui::Container& line = top.group("").sideBySide();
        line.prompt(row.label);
        for (BankHours& v : row.withdrawals) line.entry(v, kHours).setReadOnly();
    }
    rv::ui::Container& bottom = w.group("");
    rv::ui::Container& heads2 = bottom.group("").sideBySide();
    heads2.prompt("");
    for (const char* h : kBalanceHeads) heads2.prompt(h);
    for (OverviewRow& row : rows) {
        rv::ui::Container& line = bottom.group("").sideBySide();
        line.prompt(row.label);
        for (BankHours& v : row.balances) line.entry(v, kHours).setReadOnly();
    }
    rv::ui::Button& print = w.button("&Skriv");
    w.open();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(print)) printOverview(f, run.employee, title);
}

// ---- the wizard ---------------------------------------------------------------------------------

namespace {

// " År er ikke angitt!" or " Ugyldig år er angitt!" for a year the wizard cannot take, else "".
std::string yearProblem(long year) {
    // Zero gets a message of its own before the range is tested. The limits themselves pass: 1900
    // and 2100 are accepted, 1899 and 2101 are not.
    if (year == 0) return " År er ikke angitt!";
    if (year < 1900 || year > 2100) return " Ugyldig år er angitt!";
    return {};
}

// One employee's remainders from the source year. `variable` is the sum of the whole "Variabel
// tid" group, so the split between V, M, S and R is not carried along.
struct Carry {
    long year = 0, employee = 0;
    std::string name;
    Dec variable, overtime, lieu, holiday;
};

// Four tabs: source year, list, new year, confirmation. The list is fetched into LISTQ on the way
// to the second tab, trimmed there by the user, and written by complete() on "Fullfør". Until then
// TraUtSal is untouched, so "Avbryt" has nothing to undo.
class BalanceWizard {
public:
    void run();

private:
    rv::Long OVERFORAAR, NYTTAAR;
    std::vector<Carry> LISTQ;
    // Created by declare(), which also fills the plain pointers below. They point at controls
    // owned by this window and are null before it, so the step methods may not run until declare()
    // has.
    std::unique_ptr<rv::ui::Window> w;
    rv::ui::Sheet* sheet = nullptr;
    rv::ui::Button *back = nullptr, *next = nullptr, *cancel = nullptr, *finish = nullptr, *refetch = nullptr, *remove = nullptr;
    rv::ui::Field *fromYear = nullptr, *toYear = nullptr;
    rv::ui::List* list = nullptr;

    int step() const { return sheet->selected(); }
    void declare();
    void showList();
    bool yearOk(rv::ui::Field& entry, long year);
    void forward();
    void backward();
    void refetchAsked();
    void fetch();
    void removeLine();
    bool complete();
};

void BalanceWizard::declare() {
    w = std::make_unique<rv::ui::Window>("Hent åpningssaldi timebank");
    w->image("wiz12.bmp");
    sheet = &w->sheet().wizard();
    rv::ui::Container& t1 = sheet->tab("1");
    t1.prompt("Velkommen til veiviser for å hente åpningssaldi timebank").setFont({{}, 14, true});
    t1.prompt("Denne veiviseren hjelper deg med å hente åpningssaldi timebank fra tidligere år.");
    fromYear = &t1.field("Hent Disponibelt/Rest fra år::", OVERFORAAR, "@n_4");
    rv::ui::Container& t2 = sheet->tab("2");
    t2.prompt("Åpningssaldi som skal opprettes").setFont({{}, 0, true});
    list = &t2.list();
    list->column("Navn", "@s40").column("Variabel tid", "@n10`2B", 0, rv::ui::Align::Right);
    list->column("Overtid", "@n10`2B", 0, rv::ui::Align::Right).column("Avspasering", "@n10`2B", 0, rv::ui::Align::Right);
    list->column("Ferie", "@n10`2B", 0, rv::ui::Align::Right);
    rv::ui::Container& listButtons = t2.group("").sideBySide();
    refetch = &listButtons.button("Hent saldi på nytt");
    remove = &listButtons.button("Slett");
    t2.prompt("Velg Neste for å fortsette når liste er riktig");
    rv::ui::Container& t3 = sheet->tab("3");
    t3.prompt("Angi år for nye saldi").setFont({{}, 0, true});
    toYear = &t3.field("Opprett åpningssaldi for år:", NYTTAAR, "@n_4");
    rv::ui::Container& t4 = sheet->tab("4");
    t4.prompt("Fullfører veiviseren for å hente åpningssaldi").setFont({{}, 0, true});
    t4.prompt("Du har fullført veiviseren, og kan starte oppdateringen.");
    t4.prompt("Velg Fullfør for å gjennomføre handlingen og avslutte veiviseren.");
    rv::ui::Container& buttons = w->group("").sideBySide();
    back = &buttons.button("<<&Tilbake");
    next = &buttons.button("&Neste>>");
    finish = &buttons.button("&Fullfør");
    cancel = &buttons.button("&Avbryt");
    // The wizard opens on its first tab, where there is nothing to finish and nowhere to go back
    // to; forward() and backward() keep the buttons in step from there.
    finish->hide();
    back->disable();
}

// Rebuilds the whole control from LISTQ in the same order. removeLine() relies on this: row n of
// the control must be element n - 1 of LISTQ, so sorting or leaving out rows here would make it
// delete the wrong employee.
void BalanceWizard::showList() {
    std::vector<rv::ui::ListRow> rows;
    for (const Carry& c : LISTQ) {
        rv::ui::ListRow row;
        row.cells = {c.name, rv::format(c.variable, "n10`2B"), rv::format(c.overtime, "n10`2B"), rv::format(c.lieu, "n10`2B"),
                     rv::format(c.holiday, "n10`2B")};
        rows.push_back(std::move(row));
    }
    list->setRows(std::move(rows));
    if (!LISTQ.empty() && list->selected() == 0) list->select(1);
}

bool BalanceWizard::yearOk(rv::ui::Field& entry, long year) {
    const std::string problem = yearProblem(year);
    if (problem.empty()) return true;
    rv::ui::message(problem, "MELDING", Icon::Exclamation);
    w->select(entry);
    return false;
}

// The year is checked before its tab is left. After the select, step() gives the new tab, so the
// tests below it concern the tab arrived at.
void BalanceWizard::forward() {
    if (step() == 1 && !yearOk(*fromYear, OVERFORAAR)) return;
    if (step() == 3 && !yearOk(*toYear, NYTTAAR)) return;
    if (step() >= 4) return;
    sheet->select(step() + 1);
    // "Tilbake" is open on tabs 3 and 4 but not on 2. The source year thus cannot be changed once
    // the list is reached, and the lines stay those of the year entered.
    back->enable(step() >= 3);
    if (step() == 2 && LISTQ.empty()) fetch();
    if (step() == 4) {
        next->hide();
        finish->unhide();
    }
}

// Leaves the years and the list as they are, so lines the user has deleted stay deleted when he
// returns to the list. The button swap of the last tab is undone here whichever tab is left.
void BalanceWizard::backward() {
    if (step() <= 1) return;
    sheet->select(step() - 1);
    back->enable(step() >= 3);
    next->unhide();
    finish->hide();
}

void BalanceWizard::refetchAsked() {
    if (OVERFORAAR == 0) {
        rv::ui::message(" År er ikke angitt!", "MELDING", Icon::Exclamation);
        return;
    }
    if (!LISTQ.empty()) {
        if (rv::ui::message(" Saldi er allerede hentet.| Vil du tømme listen og hente på nytt ?", " Hent saldi på nytt", Icon::Question,
                            button::Yes + button::No, button::No) != button::Yes)
            return;
        // fetch() appends to LISTQ. Without this the employees would be listed twice, and lines
        // the user had removed would come back beside those he kept.
        LISTQ.clear();
    }
    fetch();
}

// Every employee's remainder of the source year, passive ones too; a line for each with something
// left of the "Variabel tid" sum, overtime, time off in lieu or holiday.
void BalanceWizard::fetch() {
    {
        rv::ui::BusyCursor busy;
        rv::ui::Window wait("Danner grunnlag åpningssaldo");
        wait.prompt("Utarbeider oversikt. Vent litt...");
        wait.open();
        rv::storage::Table& ans = ANSKART.table();
        ans.clearRecord();
        ans.set(ANSKART_Fields::ANSATT_KEY);
        int rc = 0;
        while ((rc = ans.next()) == 0) {
            // The run is made inside the loop over ANSKART, and number and name are read from the
            // record after it. It must therefore leave the table's position and record as they
            // were. Period 99 takes the whole source year.
            const BankFigures f = DANN_UTTAKGRUNNLAG({static_cast<long>(ANS.ANSATTNR), static_cast<long>(OVERFORAAR), 99});
            // An employee is left out when these four are all zero. A negative remainder is
            // carried like a positive one: a sum of 0 with -3.50 hours overtime still gives a
            // line.
            if (Dec(f.REST_SUM).isZero() && Dec(f.REST[kO]).isZero() && Dec(f.REST[kA]).isZero() && Dec(f.REST[kF]).isZero()) continue;
            LISTQ.push_back({OVERFORAAR, static_cast<long>(ANS.ANSATTNR), ANS.ANSATTNAVN.clip(), f.REST_SUM, f.REST[kO], f.REST[kA], f.REST[kF]});
        }
        // The loop stops at whatever code is not 0, and the end of the table is the normal one.
        // After another code the user is warned, and the lines gathered so far are still shown.
        if (rc != rv::err::RecordNotAvailable) rvint::STANDARDWARNING(35, "ANSKART");
        rv::clearError();
    }
    showList();
}

void BalanceWizard::removeLine() {
    // Positions count from 1, and 0 means that no row is selected; row 3 is LISTQ[2]. The line
    // leaves the list alone, not the employee's card.
    const int at = list->selected();
    if (at < 1 || at > static_cast<int>(LISTQ.size())) return;
    if (rv::ui::message(" Vil du slette " + LISTQ[at - 1].name + " fra listen ?", " Slett", Icon::Question, button::Yes + button::No,
                        button::Yes) != button::Yes)
        return;
    LISTQ.erase(LISTQ.begin() + (at - 1));
    showList();
}

// The new balances, signs kept, in one transaction: an employee who already has a balance for
// the new year keeps it and is named afterwards; any other failure writes nothing.
bool BalanceWizard::complete() {
    rv::ui::BusyCursor busy;
    rv::storage::Table& t = TraUtSal.table();
    if (rv::storage::beginTransaction({&t}) != 0) {
        rvint::STANDARDWARNING(34, "TraUtSal", "Insert");
        return false;
    }
    std::string skipped;
    for (const Carry& c : LISTQ) {
        t.clearRecord();
        TUS.ANSATTNR = c.employee;
        TUS.AAR = NYTTAAR;
        // Found means that the employee has a balance for the new year: it is left as it is, and
        // the name is kept for the message at the end.
        if (t.get(TraUtSal_Fields::AnsAarKey) == 0) {
            skipped += "|" + c.name;
            continue;
        }
        t.clearRecord();
        TUS.ANSATTNR = c.employee;
        TUS.AAR = NYTTAAR;
        // The group's sum is stored under V as a whole: remainders of 10 for V, 5 for M and -2 for
        // R open the new year with 13 in ANTALL_V.
        TUS.ANTALL_V = c.variable;
        TUS.ANTALL_O = c.overtime;
        TUS.ANTALL_A = c.lieu;
        TUS.ANTALL_F = c.holiday;
        int rc = 0;
        // A new ID is tried up to three times, but just for a clash on KEY_ID. A duplicate on
        // another key would not go away with a new ID, so it leaves the loop at once.
        for (int tries = 0; tries < 3; ++tries) {
            TUS.ID = *Dec::parse(rvint::SET_GUID());
            rc = t.add();
            if (rc != rv::err::DuplicateKey || t.duplicateKey().find("KEY_ID") == std::string::npos) break;
        }
        // The lookup above found no balance, but one may have been added by someone else since.
        // That employee is skipped in the same way, and the transaction goes on.
        if (rc == rv::err::DuplicateKey) {
            skipped += "|" + c.name;
            continue;
        }
        if (rc != 0) {
            // The rollback may replace the error of the failed add, so that error is saved first
            // and put back for the warning to report.
            const rv::ErrorState failure = rv::errorState();
            rv::storage::rollbackTransaction();
            rv::restoreErrorState(failure);
            rvint::STANDARDWARNING(14, "TraUtSal");
            return false;
        }
    }
    if (rv::storage::commitTransaction() != 0) {
        rvint::STANDARDWARNING(14, "TraUtSal");
        return false;
    }
    // Shown after the commit, so the transaction is not held open while the user reads.
    if (!skipped.empty())
        rv::ui::message(" Disse har allerede åpningssaldo for " + std::to_string(static_cast<long>(NYTTAAR)) + ", og er ikke overført:" + skipped,
                        "MELDING", Icon::Information);
    LISTQ.clear();
    return true;
}

void BalanceWizard::run() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        TIME.GLO_SaldoAar = 0;
        return;
    }
    const rvint::TableUse use{ANSKART, Tansatt, TRAKART, TraUt, TraUtSal};
    if (!use.ok()) return;
    NYTTAAR = TIME.GLO_SaldoAar;
    OVERFORAAR = NYTTAAR - 1;
    // The year handed in is used up here, as in the read-only refusal above, so a later opening
    // does not start from it. 2024 proposes 2023 as source; 0 gives -1, which yearOk() refuses
    // until a year is entered.
    TIME.GLO_SaldoAar = 0;
    declare();
    w->open();
    for (const rv::ui::Event& e : w->events()) {
        if (e.accepted(*next)) forward();
        else if (e.accepted(*back)) backward();
        else if (e.accepted(*refetch)) refetchAsked();
        else if (e.accepted(*remove)) removeLine();
        else if (e.accepted(*cancel)) w->close();
        else if (e.accepted(*finish) && complete()) w->close();
    }
}

}  // namespace

void HENTSALDIWIN() { BalanceWizard().run(); }

}  // namespace rvtime
