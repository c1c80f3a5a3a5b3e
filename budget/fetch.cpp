// "Hente budsjettgrunnlag": a six-step wizard that makes new lines of a version from the lines of
// another version or from the registered time, through a basis list the user may trim; the lines
// are added in one write transaction, which checks every clash again.

#include <cctype>
#include <memory>
#include <string>

#include "budget/budget.h"
#include "budget/line_runs.h"
#include "budget/model.h"
#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/base/queue.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvbudget {

using namespace rvdb;
using rv::storage::Table;
using rv::ui::Container;
using rv::ui::Event;

namespace {

// Shown at two points: when the user leaves step 5 with a marked entry, and when complete() finds
// a clash while writing.
constexpr const char* kHasErrors = " Grunnlaget inneholder linjer med feil. Rett feilene, og prøv på nytt";

// A version offered as the source (BUVQ).
struct Source {
    // The id is kept beside the record because its text form is the value of the drop list, which
    // chooseVersion() parses and looks up here.
    int year = 0;
    rv::Dec id;
    BudVer_Fields version{};
};

// An entry of the basis list (BULQ): the new line, and whether it clashes.
struct Basis {
    // Worked out afresh for the whole list by mark(); the readers that fill the list just put
    // false here.
    bool error = false;
    BudLin_Fields line{};
};

// The registered time summed per year, period, employee, customer and assignment (TRAQ).
struct Summed {
    int year = 0, period = 0;
    long employee = 0, customer = 0;
    rv::Dec assignment;
    rv::Dec hours, amount;
};
// The five fields are both the sort order and the identity of a sum: fromTransactions() looks an
// entry up by them, so a field added here splits the sums further.
const rv::QueueOrder<Summed>& summedOrder() {
    static const auto o = rv::order(rv::asc(&Summed::year), rv::asc(&Summed::period), rv::asc(&Summed::employee),
                                    rv::asc(&Summed::customer), rv::asc(&Summed::assignment));
    return o;
}

// Lines are copied field by field, so a source must use exactly the same six levels as the target;
// chooseVersion() refuses one where a single flag differs.
bool sameLevels(const BudVer_Fields& a, const BudVer_Fields& b) {
    return a.USEAVD == b.USEAVD && a.USEANS == b.USEANS && a.USEKUN == b.USEKUN && a.USEOPP == b.USEOPP && a.USEART == b.USEART &&
           a.USETAS == b.USETAS;
}

// A previous id read as an assignment number: digits only (blanks around), else none.
rv::Dec previousId(const std::string& text) {
    // Text of blanks alone is handled too: the first erase empties it, and the second then works
    // on an empty string. " 4711 " becomes 4711, while "47-11" and an eleven-digit text give 0.
    std::string t = text;
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    if (t.empty() || t.size() > 10) return rv::Dec(0);
    // The cast is needed because isdigit is undefined for negative char values, which letters such
    // as "ø" can have.
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return rv::Dec(0);
    return rv::Dec::parse(t).value_or(rv::Dec(0));
}

// The wizard's state and steps. The controls write straight into the fields below; forward() runs
// leave() for the checks of the current step and then enter() to prepare the next. Entering step 5
// turns the choices into the basis list, and complete() writes that list to the target. A zero in
// fixedEmployee or fixedAssignment means that the wizard was not opened for one.
struct Fetch {
    rv::Dec targetId;
    BudVer_Fields target{};
    long fixedEmployee = 0;
    rv::Dec fixedAssignment;

    std::string source = "1";  // BULSRC
    // One pick in the list can arrive as more than one event; comparing the two values keeps
    // chooseVersion() from giving its warning twice.
    std::string versionChoice, handledChoice;  // the list's value, and the one last taken
    // Zero until a version with the target's levels is chosen; step 2 cannot be left with zero
    // here unless the source is the registered time.
    rv::Dec sourceVersion;
    std::string onlyActive = "1";  // VISKUNAKTIVE
    int useSel = 0;
    // Set on leaving step 2, when the limits are compulsory; the check box is then hidden, so that
    // the user cannot turn them off.
    bool selForced = false;
    Ranges ranges = Ranges::standard();
    int useV = 1, useM = 1, useO = 1, useF = 0;
    // shiftYears is the check box (1 or 0) and addYears the number of years. In newYear,
    // newPeriod, newAns and newOpp a zero means that the line keeps its own value.
    int shiftYears = 0, addYears = 1, newYear = 0, newPeriod = 0;
    long newAns = 0;
    rv::Dec newOpp;
    // "1" makes the new lines active, "0" inactive, and "2" keeps what the source line had.
    std::string newActive = "2";  // NEWAKTIV
    // True when the assignment range was preset from the previous id, which adds a sentence to the
    // note of step 3.
    bool proposed = false;

    rv::Queue<Source> versions;
    rv::Queue<Basis> basis;

    // The plain pointers below are null until declare() has run, so no method that touches a
    // control may be called before it.
    std::unique_ptr<rv::ui::Window> w;
    rv::ui::Sheet* sheet = nullptr;
    rv::ui::Button *back = nullptr, *next = nullptr, *finish = nullptr, *cancel = nullptr, *remove = nullptr;
    rv::ui::Option* sourceOption = nullptr;
    rv::ui::Control* versionPrompt = nullptr;
    rv::ui::DropList* versionList = nullptr;
    rv::ui::Check *activeOnly = nullptr, *limit = nullptr, *shift = nullptr;
    RangeControls ranged;
    Container* kinds = nullptr;
    rv::ui::Control* note = nullptr;
    rv::ui::Field* addYearsSpin = nullptr;
    rv::ui::Control *yearPrompt = nullptr, *periodPrompt = nullptr, *ansPrompt = nullptr, *oppPrompt = nullptr;
    rv::ui::Field *yearEntry = nullptr, *periodEntry = nullptr;
    std::unique_ptr<NumberLookup> ansField, oppField;
    rv::ui::Option* activeOption = nullptr;
    rv::ui::Radio* noChange = nullptr;
    rv::ui::List* list = nullptr;

    bool fromTime() const { return source == "2"; }
    int step() const { return sheet->selected(); }

    // ---- opening ----

    void defaults() {
        newAns = fixedEmployee;
        newOpp = fixedAssignment;
        if (fixedAssignment.isZero()) return;
        OPPDRAG.table().clearRecord();
        OPP.OPPDRAGNR = fixedAssignment;
        if (OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) != 0 || OPP.OPPGMLNR.clip().empty()) return;
        // A previous id that is not a plain number names no assignment of this register.
        const rv::Dec previous = previousId(OPP.OPPGMLNR.clip());
        if (previous.isZero()) return;
        ranges.assignmentFrom = ranges.assignmentTo = previous;
        proposed = true;
    }

    void fillVersions() {
        Table& t = BUV_Vis.table();
        t.set(BudVer_Fields::BUV_IDKey);
        const auto byYear = rv::order(rv::asc(&Source::year), rv::asc(&Source::id));
        while (t.next() == 0) {
            // Only active versions of the target's own type are offered. The target itself is not
            // left out, so its lines can be copied to, say, another year within the same version.
            if (BUV1.AKTIV != "1" || BUV1.TYPE != target.TYPE) continue;
            versions.entry = Source{BUV1.AAR, rv::Dec(BUV1.ID), BUV1};
            versions.add(byYear);
        }
        // The user sees the text and the number, while the value behind the row is the id.
        versionList->fill(versions, [](const Source& s) {
            return rv::ui::DropRow{{s.version.TEKST.clip(), s.version.NR.clip()}, s.id.toString()};
        });
    }

    std::string noteText() const {
        const std::string word = assignmentWord();
        // With both fixed, the note is the assignment's text, or empty when it is not found; with
        // one fixed, it tells the user to enter the same From and To, which leave() demands at
        // step 3.
        if (fixedEmployee != 0 && !fixedAssignment.isZero()) {
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = fixedAssignment;
            return OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0 ? OPP.OPPDRAGTXT.clip() : std::string();
        }
        if (fixedEmployee != 0) return "Vennligst angi samme verdi for Person i feltene Fra og Til";
        if (!fixedAssignment.isZero()) {
            std::string t = "Vennligst angi samme verdi for " + word + " i feltene Fra og Til";
            if (proposed) t += ". Tidligere ID fra " + word + " er foreslått.";
            return t;
        }
        return {};
    }

    // ---- the window ----

    void declare() {
        // The controls are bound to this object's fields by reference, so the object must stay in
        // place for as long as the window runs.
        const std::string word = assignmentWord();
        w = std::make_unique<rv::ui::Window>("Hente budsjettgrunnlag");
        w->image("wiz22.bmp");
        sheet = &w->sheet().wizard();

        Container& t1 = sheet->tab("1. Velkommen");
        t1.prompt("Velkommen til veiviser for å hente budsjettgrunnlag").setFont({{}, 14, true});
        t1.prompt("Denne veiviseren hjelper deg med å hente budsjettgrunnlag fra ulike kilder.");
        t1.prompt("Endringer som gjøres med denne veiviseren kan ikke reverseres etter at veiviseren er fullført.");
        t1.prompt("Velg Neste for å fortsette.");

        Container& t2 = sheet->tab("2. Angi kilde");
        t2.prompt("Angi kilde").setFont({{}, 0, true});
        t2.prompt("Her angir du hvor du vil hente budsjettgrunnlaget fra");
        sourceOption = &t2.option("", source);
        sourceOption->choice("Annet budsjettgrunnlag", "1");
        sourceOption->choice("Registrerte timer", "2");
        versionPrompt = &t2.prompt("Budsjettversjon:");
        versionList = &t2.dropList(versionChoice);
        activeOnly = &t2.check("Kun aktive budsjettlinjer", onlyActive).values("1", "0");

        Container& t3 = sheet->tab("3. Seleksjon");
        t3.prompt("Utvalg budsjettgrunnlag").setFont({{}, 0, true});
        t3.prompt("Her velger du eventuelle begrensninger i hvilket budsjettgrunnlag du vil behandle");
        limit = &t3.check("Begrens grunnlag", useSel).values("1", "0");
        ranged.declare(t3, ranges, (word + ":").c_str());
        ranged.group->prompt("Begrenses til");
        kinds = &ranged.group->group("").sideBySide();
        kinds->check("Vanlig tid", useV).values("1", "0");
        kinds->check("Mertid", useM).values("1", "0");
        kinds->check("Overtid", useO).values("1", "0");
        kinds->check("Ferie", useF).values("1", "0");
        note = &ranged.group->prompt(noteText());
        t3.prompt("Velg Neste for å fortsette.");

        Container& t4 = sheet->tab("4. Ny verdier + hent");
        t4.prompt("Hent grunnlag").setFont({{}, 0, true});
        t4.prompt("Her angir du evt. endring av verdier, og starter innhenting av budsjettgrunnlag");
        Container& values = t4.group("Nye verdier");
        Container& shiftRow = values.group("").sideBySide();
        shift = &shiftRow.check("Forskyv år i budsjettlinjer", shiftYears).values("1", "0");
        // A negative number moves the lines back: with -1 a line of 2024 becomes one of 2023.
        addYearsSpin = &shiftRow.spin(addYears, "@n-3", rv::Dec(-99), rv::Dec(99));
        Container& year = values.group("").sideBySide();
        yearPrompt = &year.prompt("Bruk år:");
        yearEntry = &year.entry(newYear, "@n_4");
        periodPrompt = &year.prompt("Bruk periode:");
        periodEntry = &year.entry(newPeriod, "@n_2");
        Container& ans = values.group("").sideBySide();
        ansPrompt = &ans.prompt("Bruk person:");
        ansField = std::make_unique<NumberLookup>(ans, Register::Employee, newAns, "@n_6");
        Container& opp = values.group("").sideBySide();
        oppPrompt = &opp.prompt("Bruk " + word);
        oppField = std::make_unique<NumberLookup>(opp, Register::Assignment, newOpp, "@n_10");
        values.prompt("Aktiv:");
        activeOption = &values.option("", newActive);
        activeOption->choice("Aktiv", "1");
        activeOption->choice("Ikke aktiv", "0");
        noChange = &activeOption->choice("Ingen endring", "2");
        t4.prompt("Budsjettgrunnlag vil nå bli hentet inn i en kladd som kan bearbeides før den endelige oppdatering utføres.");
        t4.prompt("Velg Neste for å velge hente inn budsjettgrunnlag.");

        Container& t5 = sheet->tab("5. BUL_Queue");
        t5.prompt("Ajourhold grunnlag").setFont({{}, 0, true});
        t5.prompt("Her kan du evt. tilpasse innholdet i budsjettgrunnlaget før du oppdaterer budsjettet.");
        list = &t5.list();
        // The ten columns must match the ten cells of showBasis() in number and order; the first
        // two hold the clash mark and the active flag.
        list->column("", "", 12).column("", "", 12).column("År", "@n_4", 20, rv::ui::Align::Right);
        list->column("Per", "@n_2", 14, rv::ui::Align::Right).column("Person", "@n_6B", 24, rv::ui::Align::Right);
        list->column("OPPDRAG", "@n_10B", 40, rv::ui::Align::Right).column("Antall", "@n-10`2B", 40, rv::ui::Align::Right);
        list->column("Sats", "@n-10`2B", 40, rv::ui::Align::Right).column("Beløp", "@n-10`2B", 40, rv::ui::Align::Right);
        list->column("Tekst", "", 60);
        // The position in this list, counted from 1, is the icon number that showBasis() gives a
        // row: clash, active, inactive.
        list->setIcons({"~no1.ico", "~huk_ja.ico", "~huk_nei.ico"});
        remove = &t5.button("&Slett");
        t5.prompt("Velg Neste for å fortsette.");

        Container& t6 = sheet->tab("6. Avslutning");
        t6.prompt("Fullfører veiviseren for å hente budsjettgrunnlag").setFont({{}, 14, true});
        t6.prompt("Du har fullført veiviseren, og kan starte oppdateringen av budsjettet.");
        t6.prompt("Velg Fullfør for å gjennomføre handlingen og avslutte veiviseren.");

        Container& buttons = w->group("").sideBySide();
        back = &buttons.button("<&Tilbake");
        next = &buttons.button("&Neste>");
        next->isDefault();
        finish = &buttons.button("&Fullfør");
        cancel = &buttons.button("&Avbryt");
    }

    // Sets the buttons as enter() would for step 1, which is never entered through enter() at the
    // start.
    void opened() {
        back->disable();
        finish->hide();
        showSource();
    }

    void showSource() {
        versionPrompt->hide(fromTime());
        versionList->hide(fromTime());
        activeOnly->hide(fromTime());
    }

    void showLimits() {
        ranged.group->hide(useSel != 1);
        // The kinds of time are tested for registered time only, so they are hidden when the
        // source is another version.
        kinds->hide(!fromTime());
    }

    // The new-value fields, as the choices of steps 2 and 3 allow them.
    void showNewValues() {
        // The fixed value is put back at each call and its field locked. It is not cleared further
        // down, because a fixed employee forces the limits on and step 3 accepts just one
        // employee.
        if (fixedEmployee != 0) {
            newAns = fixedEmployee;
            ansField->enable(false);
        }
        if (!fixedAssignment.isZero()) {
            newOpp = fixedAssignment;
            oppField->enable(false);
        }
        shift->setText(shiftYears == 1 ? "Forskyv år i budsjettlinjer med" : "Forskyv år i budsjettlinjer");
        addYearsSpin->hide(shiftYears != 1);
        // One replacement value is offered only where the selection holds one value. With
        // employees 10 to 20 the person field is hidden and newAns becomes 0, so each line keeps
        // its own employee. Without limits none of the fields is offered.
        bool yearShown = shiftYears != 1, ansShown = true, oppShown = true;
        if (useSel == 1) {
            if (!ranges.onePeriod()) yearShown = false;
            if (ranges.assignmentFrom != ranges.assignmentTo) oppShown = false;
            if (ranges.employeeFrom != ranges.employeeTo) ansShown = false;
        } else {
            yearShown = ansShown = oppShown = false;
        }
        // When the year is hidden only because the shift is ticked, the typed year and period are
        // kept; renew() ignores them meanwhile, and they show again when the tick is removed.
        if (!yearShown && (useSel != 1 || !ranges.onePeriod())) newYear = newPeriod = 0;
        if (!ansShown) newAns = 0;
        if (!oppShown) newOpp = rv::Dec(0);
        for (rv::ui::Control* c : {yearPrompt, periodPrompt}) c->hide(!yearShown);
        yearEntry->hide(!yearShown);
        periodEntry->hide(!yearShown);
        ansPrompt->hide(!ansShown);
        ansField->show(ansShown);
        oppPrompt->hide(!oppShown);
        oppField->show(oppShown);
    }

    // ---- the steps ----

    // The checks on leaving the current step; false (told) keeps the wizard there.
    bool leave() {
        switch (step()) {
            case 2:
                if (!fromTime() && sourceVersion.isZero()) {
                    inform(" Budsjettversjon må angis");
                    w->select(*versionList);
                    return false;
                }
                // Registered time is read by its range, so it needs the limits as much as a fixed
                // employee or assignment does. If the user goes back and picks a free source, the
                // check box returns, still ticked.
                selForced = fromTime() || fixedEmployee != 0 || !fixedAssignment.isZero();
                if (selForced) useSel = 1;
                return true;
            case 3:
                if (useSel != 1) return true;
                if (!rangesHold(ranges, *w, ranged)) return false;
                // Only From and To are compared, not the fixed employee: with 12 fixed, the range
                // 7 to 7 is accepted and fetches the lines of 7 as new lines of 12.
                if (fixedEmployee != 0 && ranges.employeeTo != ranges.employeeFrom) {
                    inform(" Det må angis samme verdi i Til og Fra for Person.");
                    w->select(ranged.employeeFrom->entry());
                    return false;
                }
                if (!fixedAssignment.isZero() && ranges.assignmentFrom != ranges.assignmentTo) {
                    inform(" Det må angis samme verdi i Til og Fra for " + assignmentWord() + ".");
                    w->select(ranged.assignmentFrom->entry());
                    return false;
                }
                return true;
            case 5:
                if (basis.count() == 0) {
                    warn(" Ingen poster å oppdatere");
                    return false;
                }
                // One clashing entry holds the whole list back; the user must delete it here or go
                // back and change the choices.
                for (const Basis& b : basis)
                    if (b.error) {
                        warn(kHasErrors);
                        return false;
                    }
                return true;
            default: return true;
        }
    }

    // Used in both directions, so the preparation of a step also runs when the user comes back to
    // it: step 4 sets its active choice anew and step 5 builds the list again.
    void enter(int to) {
        switch (to) {
            case 3:
                limit->hide(selForced);
                showLimits();
                break;
            case 4:
                // Registered time has no active flag to keep, so "Ingen endring" is closed for it
                // and the lines start as active.
                newActive = fromTime() ? "1" : "2";
                noChange->enable(!fromTime());
                showNewValues();
                break;
            case 5:
                build();
                break;
            default: break;
        }
        sheet->select(to);
        back->enable(to > 1);
        next->hide(to == 6);
        finish->hide(to != 6);
    }

    void forward() {
        // The checks run only on the way forward; backward() lets the user leave a step with
        // values that do not hold.
        if (step() < 6 && leave()) enter(step() + 1);
    }
    void backward() {
        if (step() > 1) enter(step() - 1);
    }

    // ---- the basis list ----

    // The new line's year, period, employee, assignment and customer from the new values.
    void renew(BudLin_Fields& l, long newCustomer) const {
        // Shifting and fixed values exclude each other. With addYears 1, a line of 2023 period 4
        // becomes 2024 period 4, and newYear and newPeriod are not looked at.
        if (shiftYears == 1) {
            l.AAR = l.AAR + addYears;
        } else {
            if (newYear != 0) l.AAR = newYear;
            if (newPeriod != 0) l.PERIODE = newPeriod;
        }
        if (newAns != 0) l.ANS_ID = newAns;
        if (!newOpp.isZero()) {
            l.OPP_ID = newOpp;
            l.KUN_ID = newCustomer;  // the customer follows the assignment
        }
        // The line now belongs to the target, and its id stays 0 until addAll() gives it a fresh
        // one.
        l.BUV_ID = targetId;
        l.ID = 0;
    }

    std::string activeOf(const std::string& sourceActive) const {
        // Inactive is stored as an empty string, not as "0".
        if (newActive == "0") return "";
        if (newActive == "1") return "1";
        return sourceActive;
    }

    // The new assignment's customer (0 when it is not there).
    long customerOfNewAssignment() const {
        // Zero also when no new assignment is given; that value is then unused, since renew() sets
        // the customer only together with the assignment.
        if (newOpp.isZero()) return 0;
        Oppdrag_Vis.table().clearRecord();
        OPP1.OPPDRAGNR = newOpp;
        return Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0 ? static_cast<long>(OPP1.OPPDRKND) : 0;
    }

    void fromVersion(long newCustomer) {
        Table& t = BUL_Vis.table();
        t.clearRecord();
        BUL1.BUV_ID = sourceVersion;
        t.setFrom(BudLin_Fields::BUL_BUV_IDKey);
        std::vector<BudLin_Fields> lines;
        // The key groups the lines by version, so the first line of another version ends the
        // reading.
        while (t.next() == 0 && rv::Dec(BUL1.BUV_ID) == sourceVersion) {
            if (onlyActive == "1" && BUL1.AKTIV != "1") continue;
            // The ranges are tested against the source line's own values, before renew() replaces
            // any of them.
            if (useSel == 1 && !ranges.holds(BUL1)) continue;
            lines.push_back(BUL1);
        }
        for (BudLin_Fields l : lines) {
            l.AKTIV = activeOf(l.AKTIV.clip());
            renew(l, newCustomer);
            basis.entry = Basis{false, l};
            basis.add();
        }
    }

    bool kindTaken(const std::string& kind) const {
        if (kind == "V") return useV == 1;
        if (kind == "M") return useM == 1;
        if (kind == "O") return useO == 1;
        if (kind == "F") return useF == 1;
        // Kinds K, A, S and R are never fetched, and V, M, O and F follow their check boxes.
        // Whatever else is registered, a blank kind included, is taken.
        return kind != "K" && kind != "A" && kind != "S" && kind != "R";
    }

    void fromTransactions(long newCustomer) {
        rv::Queue<Summed> sums;
        Table& t = TRA_Oppslag.table();
        t.clearRecord();
        TRA1.TRAAAR = ranges.yearFrom;
        TRA1.TRAPERIODE = ranges.periodFrom;
        TRA1.TRAANSATTNR = ranges.employeeFrom;
        t.setFrom(TRAKART_Fields::DATO_KEY);
        // Year and period are joined into one number to compare with: up to 2024 period 3 gives
        // 202403, so a record of period 4, 202404, ends the loop. This relies on the key running
        // by year and period.
        const long long last = static_cast<long long>(ranges.yearTo) * 100 + ranges.periodTo;
        // A version of type "A" is given hours, and one of another type amounts; the other sum
        // stays zero in the new lines.
        const bool quantities = target.TYPE == "A";
        while (t.next() == 0) {
            if (static_cast<long long>(TRA1.TRAAAR) * 100 + TRA1.TRAPERIODE > last) break;
            // The start position and the break only bound the periods; between them come records
            // of employees and assignments outside the ranges, which this drops.
            if (!ranges.holds(TRA1.TRAAAR, TRA1.TRAPERIODE, TRA1.TRAANSATTNR, rv::Dec(TRA1.TRAOPPDRAG))) continue;
            if (!kindTaken(TRA1.TRAKAT.clip())) continue;
            // The entry is first filled as a search key with zero sums. If a sum with the same
            // five fields exists, it is loaded, added to and put back, else this entry is added in
            // order: records of 3 and 4.5 hours become one entry of 7.5.
            sums.entry = Summed{static_cast<int>(TRA1.TRAAAR), TRA1.TRAPERIODE, TRA1.TRAANSATTNR, TRA1.TRAKUNDE, rv::Dec(TRA1.TRAOPPDRAG), rv::Dec(0), rv::Dec(0)};
            const bool found = sums.getSorted(summedOrder());
            if (quantities) sums.entry.hours += rv::Dec(TRA1.TRATIMER);
            else sums.entry.amount += rv::Dec(TRA1.TRABELOP);
            if (found) sums.put();
            else sums.add(summedOrder());
        }
        for (const Summed& s : sums) {
            BudLin_Fields l{};
            l.AAR = s.year;
            l.PERIODE = s.period;
            l.ANS_ID = s.employee;
            l.KUN_ID = s.customer;
            l.OPP_ID = s.assignment;
            l.ANTALL = s.hours;
            l.BELOP = s.amount;
            l.AKTIV = activeOf("");
            renew(l, newCustomer);
            basis.entry = Basis{false, l};
            basis.add();
        }
    }

    // Every entry's mark: a line of the target with its combination (active or not, any date), or
    // an earlier entry of the list with it. False when the target's lines could not be read.
    void mark() {
        for (int i = 1; i <= basis.count(); ++i) {
            basis.get(i);
            bool error = clashes(basis.entry.line, {.sameDate = false, .activeOnly = false});
            // Only earlier entries are compared, so of two equal ones the first stays clear and
            // the second is marked.
            for (int j = 1; j < i && !error; ++j) error = sameCombination(basis.at(j).line, basis.entry.line);
            basis.entry.error = error;
            basis.put();
        }
    }

    void build() {
        rv::ui::BusyCursor busy;
        basis.clear();
        // Looked up once, as the new assignment is the same for all lines.
        const long customer = customerOfNewAssignment();
        if (fromTime()) fromTransactions(customer);
        else fromVersion(customer);
        mark();
        showBasis();
    }

    void showBasis() {
        std::vector<rv::ui::ListRow> rows;
        for (const Basis& b : basis) {
            const BudLin_Fields& l = b.line;
            rv::ui::ListRow r;
            r.cells = {b.error ? "Feil" : "", l.AKTIV.clip(), std::to_string(l.AAR), std::to_string(l.PERIODE),
                       l.ANS_ID == 0 ? "" : std::to_string(l.ANS_ID), rv::Dec(l.OPP_ID).isZero() ? "" : rv::Dec(l.OPP_ID).toString(),
                       rv::format(rv::Dec(l.ANTALL), "@n-14`2B"), rv::format(rv::Dec(l.SATS), "@n-14`2B"),
                       rv::format(rv::Dec(l.BELOP), "@n-14`2B"), l.TEKST.clip()};
            // A clash takes precedence over the active flag, which still shows as text in the
            // second cell.
            r.icon = b.error ? 1 : l.AKTIV == "1" ? 2 : 3;
            rows.push_back(std::move(r));
        }
        list->setRows(std::move(rows));
    }

    void removeSelected() {
        const int at = list->selected();
        // Rows are shown in the order of the basis list, so the row number is also the entry
        // number; with no row selected nothing happens.
        if (at < 1 || at > basis.count()) return;
        if (rv::ui::message("Vil du slette denne posten?", "MELDING", rv::ui::Icon::Question, rv::ui::button::Yes | rv::ui::button::No,
                            rv::ui::button::No) != rv::ui::button::Yes)
            return;
        basis.get(at);
        basis.remove();
        // Deleting an entry can clear a later one that clashed only with it, so all the marks are
        // worked out again.
        mark();
        showBasis();
    }

    // ---- Fullfør ----

    int addAll() {
        mark();  // as the target is stored now, inside the transaction
        // All entries are checked before the first is added, so a refusal comes before anything is
        // written.
        for (const Basis& b : basis)
            if (b.error) return kRunRefused;
        Table& t = BudLin.table();
        for (const Basis& b : basis) {
            t.clearRecord();
            // Copies the whole line into the table's buffer; the fields set after it must follow,
            // or the source line's registration and change stamps would come along.
            static_cast<BudLin_Fields&>(BUL) = b.line;
            BUL.REGAV = GLO.LogAns;
            BUL.REGDATO = rv::today();
            BUL.ENDRETAV = 0;
            BUL.ENDRETDATO = 0;
            // The first add that fails ends the run, and its code goes back to writeRun() as the
            // result of the transaction.
            if (const int rc = addCopied(t, BudLin_Fields::BUL_IDKey, [] { BUL.ID = rvforms::newGuid(); }); rc != 0) return rc;
        }
        return 0;
    }

    // True when the wizard is done.
    bool complete() {
        rv::ui::BusyCursor busy;
        const int rc = writeRun([&] { return addAll(); }, 14, " Ingen budsjettlinjer er hentet.");
        // A refusal is the one result that keeps the wizard open; after any other the window
        // closes.
        if (rc == kRunRefused) {
            // Another station added a line of the same combination meanwhile: the list shows which.
            showBasis();
            warn(kHasErrors);
            enter(5);
            return false;
        }
        return true;
    }

    void event(const Event& e) {
        if (e.accepted(*next)) forward();
        else if (e.accepted(*back)) backward();
        else if (e.accepted(*finish)) {
            if (complete()) w->close();
        } else if (e.accepted(*cancel)) {
            w->close();
        } else if (e.accepted(*sourceOption)) {
            showSource();
        } else if (e.accepted(*versionList) || e.newSelection(*versionList)) {
            if (versionChoice != handledChoice) chooseVersion();
        } else if (e.accepted(*limit)) {
            showLimits();
        } else if (e.accepted(*shift)) {
            showNewValues();
        } else if (e.accepted(*remove)) {
            // The remaining events are offered to the range controls and then to the two lookups,
            // stopping at the first that takes the event as its own.
            removeSelected();
        } else if (!ranged.handle(e) && !ansField->handle(e)) {
            oppField->handle(e);
        }
    }

    void chooseVersion() {
        // Noted before the checks, so that a refused version is not refused again by the next
        // event for the same row.
        handledChoice = versionChoice;
        // Cleared first, so that a refused choice after a good one leaves no source behind and
        // step 2 cannot be left.
        sourceVersion = rv::Dec(0);
        const rv::Dec chosen = rv::Dec::parse(versionChoice).value_or(rv::Dec(0));
        for (const Source& s : versions) {
            if (s.id != chosen) continue;
            if (!sameLevels(s.version, target)) {
                warn(" Angitt budsjett er ikke på samme nivå, og kan ikke benyttes.");
                w->select(*versionList);
                return;
            }
            sourceVersion = chosen;
        }
    }

    // The order matters: defaults() sets the ranges and the flag that declare() uses for the note,
    // and fillVersions() needs both the target's type and the list that declare() makes.
    void run(const RunContext& context, const BudVer_Fields& version) {
        targetId = context.version;
        fixedEmployee = context.employee;
        fixedAssignment = context.assignment;
        target = version;
        defaults();
        declare();
        fillVersions();
        runEvents(*w, [this] { opened(); }, [this](const Event& e) { event(e); });
    }
};

}  // namespace

void HENT_BULWIN() {
    // Each run gets a new Fetch, so no choices carry over from one opening to the next; the
    // temporary lives until run() returns, which covers the window's event loop.
    startRun({TRA_Oppslag}, [](const RunContext& context, const BudVer_Fields& version) { Fetch{}.run(context, version); });
}

}  // namespace rvbudget
